// The developer tool that writes a sample practice through the data module and its rules.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/data/data_dictionary.h"
#include "core/data/paths.h"
#include "file_form_test_util.h"
#include "sample_practice/sample_practice.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix::test {
namespace {

struct ToolRun {
    int exitCode = -1;
    QString errors;
};

ToolRun makeSamplePractice(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral(TOLVENIX_BINARY_DIR "/make-sample-practice"), arguments);
    ToolRun run;
    if (!tool.waitForFinished(120000)) return run;
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.errors = QString::fromLocal8Bit(tool.readAllStandardError());
    return run;
}

TEST(SamplePractice, RefusesBadArgumentsWithAMessage) {
    QTemporaryDir dir;
    const QStringList bad[] = {{},
                               {dir.path(), "DEMO"},
                               {dir.path(), "DE-MO", "10"},
                               {dir.path(), "DEMO", "0"},
                               {dir.path(), "DEMO", "10", "seed"}};
    for (const QStringList& arguments : bad) {
        const ToolRun run = makeSamplePractice(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.errors.startsWith("make-sample-practice: ")) << run.errors.toStdString();
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

std::unique_ptr<db::Cursor> openTable(const QString& dir, int table) {
    auto c =
        db::Cursor::open(QFile::encodeName(dir + "/" + TableFileName("DEMO", table)).toStdString(),
                         db::AccessMode::ReadOnly);
    EXPECT_TRUE(c.ok()) << c.status().message();
    return c ? std::move(*c) : nullptr;
}

// Charges and payments summed from the lines, by the party they were added to.
struct Sums {
    std::map<std::string, double> charges, payments;
};

void expectNear(double stored, double summed, const std::string& what) {
    EXPECT_LT(std::fabs(stored - summed), 0.001) << what << ": " << stored << " vs " << summed;
}

TEST(SamplePractice, WritesTheSamePracticeEveryTimeWithTotalsThatMatchTheLines) {
    QTemporaryDir first, second;
    ASSERT_EQ(makeSamplePractice({first.path(), "DEMO", "30", "7"}).exitCode, 0);
    ASSERT_EQ(makeSamplePractice({second.path(), "DEMO", "30", "7"}).exitCode, 0);
    const QStringList files = QDir(first.path()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files, QDir(second.path()).entryList(QDir::Files, QDir::Name));
    for (const QString& name : files) {
        QFile a(first.filePath(name)), b(second.filePath(name));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_TRUE(a.readAll() == b.readAll()) << name.toStdString();
    }
    const ToolRun again = makeSamplePractice({first.path(), "DEMO", "30", "7"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.errors.contains("already exists")) << again.errors.toStdString();

    std::map<std::string, std::string> codeTypes;
    for (auto codes = openTable(first.path(), TableNo::Code); !codes->eof(); (void)codes->next())
        codeTypes[codes->asString("CODE")] = codes->asString("CODE_TYPE");
    Sums patients, families, bills;
    int lines = 0;
    for (auto tran = openTable(first.path(), TableNo::Tran); !tran->eof(); (void)tran->next()) {
        const std::string type = codeTypes[tran->asString("CODE")];
        const bool payment = type == "PP" || type == "IP";
        const double h = tran->asNumber("EXTENDED");
        const std::string family =
            (tran->asString("CLIENTTYPE") == "G" ? "G:" : "P:") + tran->asString("CLIENT");
        (payment ? patients.payments : patients.charges)[tran->asString("PATIENT")] += h;
        (payment ? families.payments : families.charges)[family] += h;
        (payment ? bills.payments : bills.charges)[tran->asString("INVOICE")] += h;
        ++lines;
    }
    EXPECT_GT(lines, 30);
    int patientRows = 0;
    for (auto p = openTable(first.path(), TableNo::Patient); !p->eof(); (void)p->next()) {
        const std::string code = p->asString("CODE");
        expectNear(p->asNumber("CHARGES"), patients.charges[code], code + " charges");
        expectNear(p->asNumber("PAYMENTS"), patients.payments[code], code + " payments");
        expectNear(p->asNumber("FAMILY_FEE"), families.charges["P:" + code], code + " family");
        expectNear(p->asNumber("FAMILY_PAY"), families.payments["P:" + code], code + " family");
        expectNear(p->asNumber("BALANCE"), p->asNumber("CHARGES") + p->asNumber("PAYMENTS"), code);
        ++patientRows;
    }
    EXPECT_EQ(patientRows, 30);
    // Reminders name the responsible party as their patient does, but for one written as a
    // bill's recall is: its patient as the party, without a kind.
    std::map<std::string, std::string> parties;
    for (auto p = openTable(first.path(), TableNo::Patient); !p->eof(); (void)p->next())
        parties[p->asString("CODE")] = p->asString("CLIENTTYPE") + ":" + p->asString("CLIENT");
    int reminders = 0;
    int billRecalls = 0;
    for (auto r = openTable(first.path(), TableNo::Recall); !r->eof(); (void)r->next(), ++reminders) {
        const std::string patient = r->asString("PATIENT");
        const std::string party = r->asString("CLIENTTYPE") + ":" + r->asString("CLIENT");
        if (party == ":" + patient && parties[patient].rfind("P:", 0) == 0)
            ++billRecalls;
        else
            EXPECT_EQ(party, parties[patient]) << patient;
    }
    EXPECT_GT(reminders, 0);
    EXPECT_EQ(billRecalls, 1);
    for (auto c = openTable(first.path(), TableNo::Contact); !c->eof(); (void)c->next()) {
        if (c->asString("TYPE") != "G") continue;
        const std::string code = c->asString("CODE");
        expectNear(c->asNumber("FAMILY_FEE"), families.charges["G:" + code], code);
        expectNear(c->asNumber("FAMILY_PAY"), families.payments["G:" + code], code);
    }
    for (auto b = openTable(first.path(), TableNo::Invoice); !b->eof(); (void)b->next()) {
        const std::string number = b->asString("INVOICE");
        expectNear(b->asNumber("CHARGES"), bills.charges[number], "bill " + number);
        expectNear(b->asNumber("PAYMENTS"), bills.payments[number], "bill " + number);
        expectNear(b->asNumber("BALANCE"), b->asNumber("CHARGES") + b->asNumber("PAYMENTS"),
                   "bill " + number);
    }
}

// The rows of every table in each tag's order, by record number.
std::map<std::string, std::vector<uint32_t>> tagOrders(const QString& file) {
    std::map<std::string, std::vector<uint32_t>> orders;
    auto table = db::Cursor::open(QFile::encodeName(file).toStdString(), db::AccessMode::ReadOnly);
    EXPECT_TRUE(table.ok()) << table.status().message();
    if (!table) return orders;
    for (const std::string& tag : (*table)->indexNames()) {
        EXPECT_TRUE((*table)->setIndex(tag).ok()) << tag;
        std::vector<uint32_t>& order = orders[tag];
        for (db::Status s = (*table)->first(); s.ok() && !(*table)->eof(); s = (*table)->next())
            order.push_back((*table)->recordNumber());
    }
    return orders;
}

// The fast writer adds the lines' totals to their bills, patients and parties before the one
// post of each; the same practice posted line by line through the rules on post must come out
// the same to the byte (bills keep where they were last aged, patients their last payment, so
// the order of the lines counts), with every tag sound and in the same order.
TEST(SamplePractice, WritesTheRowsTheRulesOnPostWouldWrite) {
    QTemporaryDir fast, rowByRow;
    const QString programDir = QStringLiteral(TOLVENIX_BINARY_DIR);
    QString wroteFast, wroteRowByRow;
    {
        // The writer leaves the paths on the practice it wrote; the other tests keep theirs.
        SavedFolders kept;
        wroteFast = WriteSamplePractice(fast.path(), "DEMO", 150, 11, programDir);
        wroteRowByRow = WriteSamplePractice(rowByRow.path(), "DEMO", 150, 11, programDir, nullptr,
                                            SampleWriting::RowByRow);
    }
    ASSERT_EQ(wroteFast, "");
    ASSERT_EQ(wroteRowByRow, "");
    const QStringList files = QDir(fast.path()).entryList({"*.dbf", "*.fpt"}, QDir::Files);
    ASSERT_EQ(files, QDir(rowByRow.path()).entryList({"*.dbf", "*.fpt"}, QDir::Files));
    ASSERT_GT(files.size(), TableNo::Count);
    for (const QString& name : files) {
        QFile a(fast.filePath(name)), b(rowByRow.filePath(name));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly))
            << name.toStdString();
        QByteArray x = a.readAll(), y = b.readAll();
        // The header's date of the last change may differ if the runs straddle midnight.
        if (name.endsWith(".dbf") && x.size() > 4 && y.size() > 4) {
            x.replace(1, 3, "000");
            y.replace(1, 3, "000");
        }
        EXPECT_TRUE(x == y) << name.toStdString();
    }
    int tags = 0;
    for (int table = 1; table <= TableNo::Count; ++table) {
        const QString name = TableFileName("DEMO", table);
        auto opened = db::Table::open(QFile::encodeName(fast.filePath(name)).toStdString(),
                                      db::AccessMode::ReadOnly);
        ASSERT_TRUE(opened.ok()) << name.toStdString();
        const db::Status checked = (*opened)->checkIndex();
        EXPECT_TRUE(checked.ok()) << name.toStdString() << ": " << checked.message();
        opened->reset();
        const auto orders = tagOrders(fast.filePath(name));
        EXPECT_EQ(orders, tagOrders(rowByRow.filePath(name))) << name.toStdString();
        tags += int(orders.size());
    }
    EXPECT_GT(tags, TableNo::Count);
}

// The book opens on today with appointments in it: the sample is dated around the day it is
// made, its appointments in the weeks after it and its bills in the year before it.
TEST(SamplePractice, IsDatedAroundTheDayItIsMade) {
    QTemporaryDir dir;
    const QDate before = QDate::currentDate();
    ASSERT_EQ(makeSamplePractice({dir.path(), "DEMO", "20", "3"}).exitCode, 0);
    const QDate after = QDate::currentDate();  // the run may pass midnight
    int appointments = 0;
    for (auto a = openTable(dir.path(), TableNo::Appt); !a->eof(); (void)a->next(), ++appointments) {
        const QDate day = QDate::fromJulianDay(a->asDate("DATE"));
        EXPECT_GE(day, before);
        EXPECT_LE(day, after.addDays(41));
    }
    EXPECT_GT(appointments, 0);
    for (auto b = openTable(dir.path(), TableNo::Invoice); !b->eof(); (void)b->next()) {
        const QDate day = QDate::fromJulianDay(b->asDate("DATE"));
        EXPECT_LT(day, after);
        EXPECT_GE(day, before.addDays(-366));
    }
}

// The sample's people carry their full names as the program writes them on post ("Last, First
// Middle"), so lists that show the stored full name beside names the program made agree; its
// insurance companies are companies, their full name the company's.
TEST(SamplePractice, FullNamesAreWrittenLastNameFirst) {
    QTemporaryDir dir;
    ASSERT_EQ(makeSamplePractice({dir.path(), "DEMO", "12", "3"}).exitCode, 0);
    auto expected = [](db::Cursor& row) {
        return QString::fromStdString(row.asString("LASTNAME") + ", " + row.asString("FIRSTNAME") +
                                      " " + row.asString("MIDDLE"))
            .trimmed()
            .toStdString();
    };
    int people = 0;
    for (auto p = openTable(dir.path(), TableNo::Patient); !p->eof(); (void)p->next(), ++people)
        EXPECT_EQ(p->asString("FULLNAME"), expected(*p)) << p->asString("CODE");
    int insurers = 0;
    for (auto c = openTable(dir.path(), TableNo::Contact); !c->eof(); (void)c->next()) {
        if (c->asString("TYPE") == "I") {
            EXPECT_EQ(c->asString("FULLNAME"), c->asString("COMPANY")) << c->asString("CODE");
            EXPECT_FALSE(c->asBool("INDIVIDUAL")) << c->asString("CODE");
            ++insurers;
        }
        if (c->asString("TYPE") != "G") continue;
        EXPECT_EQ(c->asString("FULLNAME"), expected(*c)) << c->asString("CODE");
        ++people;
    }
    EXPECT_GE(people, 12);
    EXPECT_GT(insurers, 0);
}

// The size of the largest bill-line file anywhere under `dir` (hidden folders included).
qint64 billLinesWritten(const QString& dir) {
    qint64 largest = 0;
    QDirIterator files(dir, {"*" + TableFileName("", TableNo::Tran)},
                       QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) largest = std::max(largest, QFileInfo(files.next()).size());
    return largest;
}

// Killed while the bill lines are being written, the tool leaves no practice at all (never one
// whose rows its indexes do not know); run again, it writes the whole practice as a run that was
// never killed does.
TEST(SamplePractice, AKilledRunLeavesNoHalfWrittenPractice) {
    QTemporaryDir killed, whole;
    const QStringList arguments = {killed.path(), "DEMO", "600", "3"};
    {
        QProcess tool;
        tool.start(QStringLiteral(TOLVENIX_BINARY_DIR "/make-sample-practice"), arguments);
        ASSERT_TRUE(tool.waitForStarted());
        // The lines go to the file in pieces of a megabyte: killed after the first piece.
        while (billLinesWritten(killed.path()) < (1 << 20) && !tool.waitForFinished(2)) {
        }
        ASSERT_EQ(tool.state(), QProcess::Running) << "the run ended before the kill";
        tool.kill();
        ASSERT_TRUE(tool.waitForFinished());
    }
    if (QFile::exists(killed.filePath(TableFileName("DEMO", TableNo::Firm)))) {
        for (int table = 1; table <= TableNo::Count; ++table) {
            auto opened = db::Table::open(
                QFile::encodeName(killed.filePath(TableFileName("DEMO", table))).toStdString(),
                db::AccessMode::Shared);
            ASSERT_TRUE(opened.ok()) << table << ": " << opened.status().message();
            const db::Status checked = (*opened)->checkIndex();
            EXPECT_TRUE(checked.ok()) << table << ": " << checked.message();
        }
    }

    ASSERT_EQ(makeSamplePractice(arguments).exitCode, 0);
    ASSERT_EQ(makeSamplePractice({whole.path(), "DEMO", "600", "3"}).exitCode, 0);
    const QStringList files = QDir(whole.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(
        QDir(killed.path())
            .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        files);
    for (const QString& name : files) {
        QFile a(killed.filePath(name)), b(whole.filePath(name));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_TRUE(a.readAll() == b.readAll()) << name.toStdString();
    }
}

}  // namespace
}  // namespace tolvenix::test
