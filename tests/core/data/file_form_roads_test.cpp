// The opening's roads through the maintenance runs: the data update, the repair of a table that
// will not open and the older dBase set.

#include <QFileInfo>

#include "core/data/practice_table_files.h"
#include "file_form_test_util.h"
#include "tolvenix/db/table.h"

namespace tolvenix::test {
namespace {

class OpeningRoads : public PracticeTest {
protected:
    // Sets one numeric firm field, and ADMIN when given, through a cursor of its own, and posts.
    void setFirm(const char* field, double version, const char* admin = nullptr) {
        auto firm = cursor(tablePath(TableNo::Firm));
        ASSERT_TRUE(firm->edit());
        ASSERT_TRUE(firm->setNumber(field, version));
        if (admin) {
            ASSERT_TRUE(firm->setString("ADMIN", admin));
        }
        ASSERT_TRUE(firm->post());
    }
    std::string firmText(const char* field) {
        // A fresh cursor on the firm file reads what was last posted, independent of any opening's
        // cursors.
        return cursor(tablePath(TableNo::Firm))->asString(field);
    }
    void damage(int table) {
        // The table number is padded to two digits, so table 12 damages DATA12.cdx.
        QFile cdx(dataFile(QStringLiteral("DATA%1.cdx").arg(table, 2, 10, QChar('0'))));
        ASSERT_TRUE(cdx.open(QIODevice::ReadWrite));
        // Overwriting the first 1024 bytes with 0xFF makes the index unreadable.
        cdx.write(QByteArray(1024, '\xFF'));
    }
};

TEST_F(OpeningRoads, UpdateWithoutTheMaintenanceRunsFailsAndKeepsTheVersion) {
    createPractice();
    // Version 5003 is below the current 5004, so the opening needs a data update.
    setFirm("VERSION", 5003);
    auto files = open();
    EXPECT_TRUE(files->StartupFailed);
    // With no updateData hook set, the start fails with the update-unavailable message and the
    // version stays 5003.
    EXPECT_EQ(m_messages.lastText(), kUpdateUnavailableMessage);
    EXPECT_EQ(m_splashReleases, 1);
    EXPECT_EQ(firmText("VERSION"), "5003");
}

TEST_F(OpeningRoads, RefusedOrFailedUpdateKeepsTheVersion) {
    createPractice();
    setFirm("VERSION", 5003);
    QList<int> ticked;
    // The hook records the table list it is handed and reports failure.
    Maintenance().updateData = [&](const QList<int>& tables) {
        ticked = tables;
        return false;
    };
    auto files = open();
    EXPECT_TRUE(files->StartupFailed);
    // From 5003 only the Tran table is handed to the update.
    EXPECT_EQ(ticked, QList<int>({TableNo::Tran}));
    EXPECT_EQ(firmText("VERSION"), "5003");
}

TEST_F(OpeningRoads, CompletedUpdateWritesTheNewVersion) {
    createPractice();
    struct Case {
        int version;
        const char* billServiceAfter;
        const char* adminAfter;
        QList<int> tables;
    };
    // Older versions hand more tables to the update. Only from 3005 does ADMIN's text move into
    // BILL_SERV and ADMIN get cleared, while 3010 keeps ADMIN.
    const Case cases[] = {
        {5003, "", "ADMIN TEXT", {TableNo::Tran}},
        {5001, "", "ADMIN TEXT", {TableNo::Tran, TableNo::Contact}},
        {3005, "ADMIN TEXT", "", {12, 16, 10, 13}},
        {3010, "", "ADMIN TEXT", {12, 16, 10, 13}},
    };
    for (const Case& c : cases) {
        // Each case starts from its version with ADMIN set to the same text.
        setFirm("VERSION", c.version, "ADMIN TEXT");
        QList<int> ticked;
        Maintenance().updateData = [&](const QList<int>& tables) {
            // The rebuild has the tables to itself.
            EXPECT_TRUE(db::Table::open(QFile::encodeName(tablePath(TableNo::Firm)).toStdString(),
                                        db::AccessMode::Exclusive)
                            .ok());
            ticked = tables;
            return true;
        };
        auto files = open();
        EXPECT_FALSE(files->StartupFailed) << c.version;
        EXPECT_EQ(ticked, c.tables) << c.version;
        EXPECT_EQ(firmText("VERSION"), "5004");
        EXPECT_EQ(firmText("BILL_SERV"), c.billServiceAfter) << c.version;
        EXPECT_EQ(firmText("ADMIN"), c.adminAfter) << c.version;
        // The firm row is put back to version 5004 with ADMIN and BILL_SERV blank, so the next
        // case starts clean.
        setFirm("VERSION", 5004, "");
        auto firm = cursor(tablePath(TableNo::Firm));
        ASSERT_TRUE(firm->edit());
        ASSERT_TRUE(firm->setBlank("BILL_SERV"));
        ASSERT_TRUE(firm->post());
    }
}

TEST_F(OpeningRoads, DamagedTableIsNamedInCapitalsAndCancelEndsTheStart) {
    createPractice();
    damage(TableNo::Tran);
    m_messages.answer(MessageAnswer::Cancel);
    auto files = open();
    EXPECT_TRUE(files->StartupFailed);
    ASSERT_EQ(m_messages.shown().size(), 1);
    // DataCorruptionMessage names the table in capitals; Tran is BILLING ITEM DETAIL.
    EXPECT_EQ(m_messages.shown()[0].text, DataCorruptionMessage(TableNo::Tran));
    EXPECT_TRUE(m_messages.shown()[0].text.contains("\nFile: BILLING ITEM DETAIL\n"));
    EXPECT_EQ(m_messages.shown()[0].buttons, MessageButtons::OkCancel);
    // OpeningTable keeps the number of the table whose opening failed.
    EXPECT_EQ(files->OpeningTable, TableNo::Tran);
    EXPECT_EQ(m_splashReleases, 1);
}

TEST_F(OpeningRoads, RepairWithoutTheMaintenanceRunsFailsTheStart) {
    createPractice();
    damage(TableNo::Tran);
    m_messages.answer(MessageAnswer::Ok);
    auto files = open();
    EXPECT_TRUE(files->StartupFailed);
    // Agreeing to repair with no repairTable hook set fails with the repair-unavailable message.
    EXPECT_EQ(m_messages.lastText(), kRepairUnavailableMessage);
}

TEST_F(OpeningRoads, CompletedRepairOpensEveryTableAgain) {
    createPractice();
    damage(TableNo::Tran);
    QList<int> repaired;
    // The hook deletes the DATA12 files and creates the table and its indexes anew, reporting
    // success only when both steps succeed.
    Maintenance().repairTable = [&](int table) {
        repaired << table;
        return DeleteTableFiles(dataFile("DATA12")).ok() &&
               bool(CreateTableAndIndexes("DATA12.dbf", table));
    };
    m_messages.answer(MessageAnswer::Ok);
    auto files = open();
    EXPECT_FALSE(files->StartupFailed);
    EXPECT_EQ(repaired, QList<int>({TableNo::Tran}));
    // The damage prompt is the only message; a successful repair adds none.
    EXPECT_EQ(m_messages.shown().size(), 1);
    // After the repair the opening opens these tables, and the six listed next stay closed.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 15, 16, 17, 19, 20, 21, 23, 26})
        EXPECT_TRUE(files->isOpen(n)) << n;
    for (int n : {9, 14, 18, 22, 24, 25}) EXPECT_FALSE(files->isOpen(n)) << n;
}

TEST_F(OpeningRoads, CancelledRepairFailsTheStart) {
    createPractice();
    damage(TableNo::Tran);
    // A repair hook that returns false fails the start.
    Maintenance().repairTable = [](int) { return false; };
    m_messages.answer(MessageAnswer::Ok);
    EXPECT_TRUE(open()->StartupFailed);
}

TEST_F(OpeningRoads, OlderDBaseSetGoesThroughTheConversion) {
    // An empty DATA02.MDX file is what marks the older dBase set.
    QFile(dataFile("DATA02.MDX")).open(QIODevice::WriteOnly);
    auto files = open();
    EXPECT_TRUE(files->StartupFailed);
    // With no convertFromDBase hook the start fails with the conversion-unavailable message.
    EXPECT_EQ(m_messages.lastText(), kConversionUnavailableMessage);

    int conversions = 0;
    Maintenance().convertFromDBase = [&] {
        ++conversions;
        return false;
    };
    m_messages.clear();
    EXPECT_TRUE(open()->StartupFailed);
    // The conversion hook is called once, and its failure shows no message of its own.
    EXPECT_EQ(conversions, 1);
    EXPECT_TRUE(m_messages.shown().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(dataFile("DATA02.MDX")));
    // The marker file is all that remains; a failed conversion creates no practice files.
    EXPECT_EQ(dataFiles(), QStringList({"DATA02.MDX"}));
}

}  // namespace
}  // namespace tolvenix::test
