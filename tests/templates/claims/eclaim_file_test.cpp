// An electronic claim run end to end: the file's records per claim, an existing file appended
// to, replaced or left alone, a claim refused for an amount, and the facility's file path.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

#include "claim_practice.h"
#include "core/damaged_number.h"
#include "platform/claims/claims_facility.h"
#include "templates/claims/claim_print.h"
#include "templates/claims/eclaim_file.h"

namespace tolvenix::test {
namespace {

QStringList recordTypes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<none>")};
    QStringList types;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.isEmpty()) types << QString::fromLatin1(line.left(2));
    return types;
}

class EClaimFileTest : public ::testing::Test {
protected:
    ClaimPractice p;
    ClaimRunOptions options;
    QString path;

    void SetUp() override {
        options.Type = ClaimType::DentalElectronic;
        p.add(TableNo::Firm, {{{"NAME", "Maple Street Dental"}}});
        path = QString::fromStdString(p.practice.path(TableNo::Firm)).section('/', 0, -2) +
               "/FAC001.REC";
        // Bill 7 has a secondary; bill 8 only a primary.
        p.bill(7, {{"INS2_CODE", "METLIFE"}, {"INS2_BILL", "T"}, {"INS2_GUAR", "P1"}});
        p.lines(7, {{{"CODE", "D1110"}, {"EXTENDED", "80"}}, {{"CODE", "D0120"}, {"EXTENDED", "20"}}});
        p.bill(8);
        p.lines(8, {{{"CODE", "D1110"}, {"EXTENDED", "80"}}});
    }

    // One run into the file; the count, or -1 when the file prompt was cancelled.
    int run(ExistingFileChoice choice, QStringList* refusals = nullptr,
            ClaimRunResult* out = nullptr) {
        EClaimFile file(p.practice.files, QStringLiteral("FAC001"));
        bool asked = false;
        auto opened = file.open(path, [&] {
            asked = true;
            return choice;
        });
        EXPECT_TRUE(opened.ok()) << opened.status().message();
        if (!*opened) return -1;
        const ClaimRunResult result = p.run(options, file);
        EXPECT_TRUE(file.commit().ok());
        if (refusals) *refusals = file.refusals();
        if (out) *out = result;
        return result.Claims;
    }
};

TEST_F(EClaimFileTest, RecordsPerClaimAndAnExistingFileIsNeverReplacedSilently) {
    EXPECT_EQ(run(ExistingFileChoice::Cancel), 3);  // no file yet: nothing is asked
    const QStringList first = {"5M", "5 ", "1S", "21", "22", "3N", "40", "40",   // bill 7, INS1
                               "5 ", "1S", "21", "22", "3N", "40", "40",         // bill 7, INS2
                               "5 ", "1S", "21", "3N", "40"};                    // bill 8
    const QStringList types = recordTypes(path);
    EXPECT_EQ(types, first);

    // Cancel leaves the file as it was; Append adds claims without a practice record; Replace
    // starts again.
    p.bill(9);
    p.lines(9, {{{"CODE", "D1110"}, {"EXTENDED", "10"}}});
    EXPECT_EQ(run(ExistingFileChoice::Cancel), -1);
    EXPECT_EQ(recordTypes(path), first);
    EXPECT_EQ(run(ExistingFileChoice::Append), 4);
    EXPECT_EQ(recordTypes(path).size(), first.size() + 20 - 1 + 5);
    EXPECT_EQ(run(ExistingFileChoice::Replace), 4);
    EXPECT_EQ(recordTypes(path).size(), first.size() + 5);
}

TEST_F(EClaimFileTest, ClaimWithAnAmountTheFileCannotHoldIsRefusedAndNotMarked) {
    p.bill(9);
    p.lines(9, {{{"CODE", "D1110"}, {"EXTENDED", "10000"}}});
    QStringList refusals;
    ClaimRunResult result;
    EXPECT_EQ(run(ExistingFileChoice::Replace, &refusals, &result), 3);
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals[0].contains("bill 9")) << refusals[0].toStdString();
    EXPECT_EQ(recordTypes(path).size(), 20);  // nothing of bill 9
    EXPECT_EQ(result.FlaggedBills.size(), 2u);
    EXPECT_EQ(p.field(9, "PRINT_FLAG"), "N");
}

// A number the run reads for the file whose bytes are not a number stops the run with the
// table and field named, and no part of the file goes out: a new file is not left behind, an
// existing one keeps its bytes, and no bill is marked as billed.
TEST_F(EClaimFileTest, AStoredNumberThatIsNoNumberSendsNoPartOfTheFile) {
    struct Case {
        const char* what;
        int table;
        const char* field;
        bool existing;  // a file from before, replaced by a whole run
    };
    const Case cases[] = {
        {"a bill's months of treatment, new file", TableNo::Invoice, "ORTHO_MOS", false},
        {"a bill's months of treatment, replacing", TableNo::Invoice, "ORTHO_MOS", true},
        {"a line's amount, new file", TableNo::Tran, "EXTENDED", false},
        {"a line's amount, replacing", TableNo::Tran, "EXTENDED", true},
    };
    const QByteArray before = "an earlier file\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClaimPractice q;
        q.add(TableNo::Firm, {{{"NAME", "Maple Street Dental"}}});
        q.bill(7);
        q.lines(7, {{{"CODE", "D1110"}, {"EXTENDED", "80"}}});
        q.bill(8);
        q.lines(8, {{{"CODE", "D0120"}, {"EXTENDED", "20"}}});
        // Bill 8 is met after bill 7's claim is made.
        DamageNumber(q.practice.path(c.table), c.table == TableNo::Tran ? "CODE" : "INVOICE",
                     c.table == TableNo::Tran ? "D0120" : "8", c.field);
        const QString file =
            QString::fromStdString(q.practice.path(TableNo::Firm)).section('/', 0, -2) +
            "/FAC002.REC";
        QFile::remove(file);
        if (c.existing) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(before) == before.size());
        }
        ClaimPrintSettings settings;
        settings.Today = int32_t(QDate(2026, 3, 9).toJulianDay());
        const ClaimPrintOutcome out = WriteElectronicClaims(
            q.practice.files, options, file, QStringLiteral("FAC002"),
            [] { return ExistingFileChoice::Replace; }, settings);
        EXPECT_EQ(out.Result, ClaimPrintResult::Failed);
        const std::string told = out.Error.message();
        EXPECT_TRUE(told.find("does not hold a number") != std::string::npos &&
                    told.find(c.field) != std::string::npos)
            << told;
        QFile f(file);
        if (c.existing) {
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), before);
        } else {
            EXPECT_FALSE(f.exists());
        }
        EXPECT_EQ(q.field(7, "PRINT_FLAG"), "N");
        QFile::remove(file);
    }
}

// A disk that fills while the run's file is written: the file that was there stays as it was,
// whether the run was to replace it or to be added to it, and no bill is marked.
TEST(EClaimFullDisk, AFileThatCannotBeWrittenWholeStaysAsItWas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString disk = dir.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    const std::string mount = "mount -t tmpfs -o size=64k tmpfs " + disk.toStdString();
    if (std::system((mount + " >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here";
    struct Unmount {
        std::string at;
        ~Unmount() { (void)!std::system(("umount " + at + " >/dev/null 2>&1").c_str()); }
    } unmount{disk.toStdString()};

    ClaimPractice q;
    q.add(TableNo::Firm, {{{"NAME", "Maple Street Dental"}}});
    // Enough claims that the run's records take more than the one page the old file frees.
    for (int bill = 1; bill <= 12; ++bill) {
        q.bill(bill);
        q.lines(bill, {{{"CODE", "D1110"}, {"EXTENDED", "80"}},
                       {{"CODE", "D0120"}, {"EXTENDED", "20"}}});
    }
    const QString file = disk + "/FAC003.REC";
    const QByteArray before = QByteArray(4094, 'E') + "\r\n";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(before) == before.size());
        ASSERT_TRUE(f.flush());
        f.close();
        // The rest of the disk is taken.
        QFile filler(disk + "/FILLER");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'F');
        while (filler.write(block) == block.size()) {
        }
    }
    ClaimRunOptions options;
    options.Type = ClaimType::DentalElectronic;
    ClaimPrintSettings settings;
    settings.Today = int32_t(QDate(2026, 3, 9).toJulianDay());
    for (ExistingFileChoice choice : {ExistingFileChoice::Replace, ExistingFileChoice::Append}) {
        SCOPED_TRACE(choice == ExistingFileChoice::Replace ? "replacing" : "adding to it");
        const ClaimPrintOutcome out =
            WriteElectronicClaims(q.practice.files, options, file, QStringLiteral("FAC003"),
                                  [choice] { return choice; }, settings);
        EXPECT_EQ(out.Result, ClaimPrintResult::Failed);
        EXPECT_NE(out.Error.message().find("FAC003.REC"), std::string::npos)
            << out.Error.message();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        EXPECT_EQ(q.field(1, "PRINT_FLAG"), "N");
    }
}

TEST(ClaimsFacilityTest, FilePathRefusesBlankAndEscapingIds) {
    struct Case {
        const char* id;
        const char* folder;
        const char* path;  // empty: refused
        const QString* message;
    };
    const Case cases[] = {
        {"FAC001", "/data/claims", "/data/claims/FAC001.REC", nullptr},
        {" FAC001 ", "/data/claims/", "/data/claims/FAC001.REC", nullptr},
        {"", "/data/claims", "", &platform::kFacilityNotFound},
        {"FAC001", " ", "", &platform::kFacilityNotFound},
        {"../x", "/data/claims", "", &platform::kFacilityRefused},
        {"a/b", "/data/claims", "", &platform::kFacilityRefused},
        {"a\\b", "/data/claims", "", &platform::kFacilityRefused},
        {"..", "/data/claims", "", &platform::kFacilityRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QString message;
        EXPECT_EQ(platform::ClaimFilePath({c.id, c.folder}, &message).toStdString(), c.path);
        EXPECT_EQ(message.toStdString(), c.message ? c.message->toStdString() : std::string());
    }
}

}  // namespace
}  // namespace tolvenix::test
