// Bill lines whose EXTENDED holds bytes that are not a number (stray bits over the amount, the
// cents left): damage, told by row and field, never an amount of 0.00 in anyone's totals.
#include <QDir>

#include "billing/balance_reset.h"
#include "core/maintenance/maintenance_run.h"
#include "core/maintenance/maintenance_texts.h"
#include "core/maintenance/maintenance_work_files.h"
#include "core/shell/messages.h"
#include "damaged_number.h"
#include "maintenance_test_support.h"

using namespace tolvenix;
using namespace tolvenix::testing;

namespace {

constexpr int kLines = 20;
const int kDamaged[] = {7, 8, 15};

class DamagedAmounts : public ::testing::Test {
protected:
    void SetUp() override {
        practice.createAll();
        practice.addRow(TableNo::Patient, {{"CODE", "P1"},
                                           {"CLIENT", "P1"},
                                           {"CLIENTTYPE", "S"},
                                           {"CHARGES", "5000"},
                                           {"BALANCE", "5000"}});
        practice.addRow(TableNo::Invoice, {{"INVOICE", "1"}, {"PATIENT", "P1"}, {"CLIENT", "P1"}});
        practice.addRow(TableNo::Code, {{"CODE", "EXAM"}, {"CODE_TYPE", "CH"}});
        auto lines = db::Cursor::open(practice.tableFile(TableNo::Tran).toStdString(),
                                      db::AccessMode::Exclusive);
        ASSERT_TRUE(lines.ok());
        db::Cursor& c = **lines;
        const int extended = c.fieldIndex("EXTENDED");
        for (int i = 1; i <= kLines; ++i) {
            ASSERT_TRUE(c.append().ok());
            for (const auto& [field, value] : {std::pair{"INVOICE", "1"},
                                               {"PATIENT", "P1"},
                                               {"CLIENT", "P1"},
                                               {"CLIENTTYPE", "S"},
                                               {"CODE", "EXAM"},
                                               {"EXTENDED", "55"}})
                ASSERT_TRUE(c.setString(field, value).ok());
            ASSERT_TRUE(c.setDate("DATE", db::julianDay(2026, 1, 1 + i % 28)).ok());
            ASSERT_TRUE(c.post().ok());
        }
        // The amount's first bytes overwritten with 0x80 and up, its last three ("00" and
        // the point before them) kept.
        const size_t width = c.fieldDef(extended).length;
        for (int recno : kDamaged) {
            ASSERT_TRUE(c.goTo(uint32_t(recno)).ok());
            std::string bytes(reinterpret_cast<const char*>(c.recordBytes()) +
                                  c.layout().offsets[size_t(extended)],
                              width);
            for (size_t k = 0; k + 3 < width; ++k) bytes[k] = char(0x80 + recno + k);
            ASSERT_TRUE(c.edit().ok());
            ASSERT_TRUE(
                c.setStoredField(extended, reinterpret_cast<const uint8_t*>(bytes.data())).ok());
            ASSERT_TRUE(c.post().ok());
        }
        lines->reset();
        practice.openAll();
        hooks.resetBalances = [this] {
            ++resets;
            return BalanceReset(practice, progress, {}).Run(false);
        };
    }
    QMap<QString, QString> patient() { return practice.rows(TableNo::Patient).value(0); }
    QStringList texts() const {
        QStringList all;
        for (const auto& shown : messages.shown()) all << shown.text;
        return all;
    }

    TestPractice practice;
    ScriptedMessages messages;
    MaintenanceProgress progress;
    MaintenanceHooks hooks;
    int resets = 0;
};

// Rebuild Data of the bill lines: the damaged lines are named (the first by record and field)
// and left out of the new table, the old data is kept for them, and the totals follow the lines
// copied only when the user says so.
TEST_F(DamagedAmounts, RebuildLeavesTheLinesOutByNameAndAsksBeforeTheTotalsFollow) {
    messages.answer(MessageAnswer::Ok);      // the damaged record
    messages.answer(MessageAnswer::Ok);      // the lines left out, the old data kept
    messages.answer(MessageAnswer::Cancel);  // no reset from the lines copied
    MaintenanceRun run(practice, progress, hooks);
    EXPECT_TRUE(run.Process(MaintenanceMode::Rebuild, only(TableNo::Tran)));

    const QStringList shown = texts();
    EXPECT_TRUE(shown.contains(MaintenanceText::DamagedRecordWarning(
        FileDescription(TableNo::Tran), kDamaged[0], QStringLiteral("EXTENDED"))))
        << shown.join("\n").toStdString();
    EXPECT_TRUE(shown.contains(MaintenanceText::DamagedRowsLeftOutMessage(
        "DATA12.dbf", 3, practice.path("DATAREBUILD.OLD"))))
        << shown.join("\n").toStdString();
    EXPECT_TRUE(shown.contains(MaintenanceText::ResetFromCutLinesQuestion("DATA12.dbf")))
        << shown.join("\n").toStdString();
    EXPECT_EQ(resets, 0);

    const auto copied = practice.rows(TableNo::Tran);
    EXPECT_EQ(copied.size(), kLines - 3);
    for (const auto& line : copied) EXPECT_EQ(line["EXTENDED"].toDouble(), 55.0);
    EXPECT_EQ(patient()["CHARGES"].toDouble(), 5000);
    // The damaged lines are still in the old data, kept.
    auto old = db::Cursor::open(practice.path("DATAREBUILD.OLD.dbf").toStdString(),
                                db::AccessMode::ReadOnly, db::FileSystem::posix(),
                                db::IndexOpen::Ignore);
    ASSERT_TRUE(old.ok()) << old.status().message() << "\n"
                          << QDir(practice.dir()).entryList().join(" ").toStdString();
    auto held = (*old)->recordCount();
    ASSERT_TRUE(held.ok());
    EXPECT_EQ(*held, uint32_t(kLines));
    EXPECT_FALSE(WorkFiles::ResetOwed(practice.tableFile(TableNo::Tran)));
}

// Reset Balances alone: the damage is told by table, record and field, and no total changes.
TEST_F(DamagedAmounts, ResetBalancesTellsTheDamageAndChangesNoTotal) {
    const auto before = practice.snapshot();
    EXPECT_FALSE(BalanceReset(practice, progress, {}).Run(false));
    const QString said = messages.lastText();
    EXPECT_TRUE(said.contains("DATA12.dbf")) << said.toStdString();
    EXPECT_TRUE(said.contains("EXTENDED")) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("record %1").arg(kDamaged[0]))) << said.toStdString();
    practice.closeAll();
    const auto after = practice.snapshot();
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(patient()["CHARGES"].toDouble(), 5000);
}

// A bill's tax rate whose bytes are not a number stops Reset Balances with the field named: no
// bill is taxed at 0 and no total changes.
TEST(DamagedTaxRate, ResetBalancesTellsItAndChangesNoTotal) {
    TestPractice practice;
    practice.createAll();
    practice.addRow(TableNo::Patient, {{"CODE", "P1"}, {"CLIENT", "P1"}, {"CLIENTTYPE", "S"}});
    practice.addRow(TableNo::Invoice,
                    {{"INVOICE", "1"}, {"PATIENT", "P1"}, {"CLIENT", "P1"}, {"TAX_RATE", "6"}});
    practice.addRow(TableNo::Code, {{"CODE", "GOODS"}, {"CODE_TYPE", "PC"}});
    practice.addRow(TableNo::Tran, {{"INVOICE", "1"},
                                    {"PATIENT", "P1"},
                                    {"CLIENT", "P1"},
                                    {"CODE", "GOODS"},
                                    {"TAXABLE", "T"},
                                    {"EXTENDED", "100"}});
    tolvenix::test::DamageNumber(practice.tableFile(TableNo::Invoice).toStdString(), "INVOICE",
                                 "1", "TAX_RATE");
    practice.openAll();
    ScriptedMessages messages;
    MaintenanceProgress progress;
    const auto before = practice.snapshot();
    EXPECT_FALSE(BalanceReset(practice, progress, {}).Run(false));
    const QString said = messages.lastText();
    EXPECT_TRUE(said.contains("does not hold a number") && said.contains("TAX_RATE"))
        << said.toStdString();
    practice.closeAll();
    const auto after = practice.snapshot();
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
}

}  // namespace
