// The maintenance roads of the opening and the balance reset, on a practice opened by the real
// data module with its rules on post.
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "billing/balance_reset.h"
#include "core/data/rules/rules_on_post_messages.h"
#include "core/data/practice_table_files.h"
#include "core/data/rules/rules_on_post_install.h"
#include "core/maintenance/maintenance_roads.h"
#include "core/maintenance/maintenance_seams.h"
#include "core/maintenance/maintenance_texts.h"
#include "file_form_test_util.h"
#include "maintenance_test_support.h"
#include "other_workstation.h"
#include "qt_printing.h"
#include "tolvenix/db/date.h"

namespace tolvenix::test {
namespace {

// One line per row in failures.
std::string lines(const QStringList& rows) {
    return "\n" + rows.join('\n').toStdString();
}

class MaintenanceRoads : public PracticeTest {
protected:
    void SetUp() override {
        PracticeTest::SetUp();
        InstallBalanceReset([this](const QString& earlier, const QString& later) {
            return m_duplicateBills ? m_duplicateBills(earlier, later) : DuplicateBillAnswer{};
        });
    }
    void TearDown() override {
        Maintenance() = MaintenanceSeams{};  // they point at this test
        PracticeTest::TearDown();
    }
    std::unique_ptr<TFileForm> openWithSeams(OpeningSender sender = OpeningSender::Startup) {
        auto form = std::make_unique<TFileForm>();
        form->InstallRules = [](TFileForm& f) { InstallRulesOnPost(f); };
        InstallMaintenanceSeams(*form, m_windows);
        form->FileFormCreate(sender);
        return form;
    }
    void post(db::Cursor& c, const QMap<QString, QString>& values) {
        ASSERT_TRUE(c.append().ok());
        for (auto it = values.begin(); it != values.end(); ++it) {
            ASSERT_TRUE(c.setString(it.key().toStdString(), it.value().toStdString()).ok())
                << it.key().toStdString();
        }
        const db::Status s = c.post();
        ASSERT_TRUE(s.ok()) << s.message();
    }
    static QString date(int day) {
        char out[9] = {};
        db::julianToDbf(db::julianDay(2026, 3, day), out);
        return QString::fromLatin1(out, 8);
    }
    // field -> text of every visible row of a table, in physical order, for the given fields.
    static QStringList values(db::Cursor& c, const QStringList& fields) {
        QStringList out;
        (void)c.setIndex("");
        for (auto s = c.first(); s && !c.eof(); s = c.next()) {
            QStringList row;
            for (const QString& f : fields) {
                const int i = c.fieldIndex(f.toStdString());
                // A number never written reads as blank: compare values, not their text.
                const bool number =
                    i >= 0 && c.fieldDef(i).type == db::FieldType::Numeric && f != "INVOICE";
                row << f + "=" +
                           (number ? QString::number(c.asNumber(i), 'f', 2)
                                   : QString::fromStdString(c.asString(i)).trimmed());
            }
            out << row.join(' ');
        }
        return out;
    }

    MaintenanceWindows m_windows;
    DuplicateBillQuestion m_duplicateBills;
};

// A table that will not open: the prompt, the rebuild list with only that table, the rebuild,
// the question whether the totals follow the rows that could be read (they do, on OK), and the
// practice opens with those rows.
TEST_F(MaintenanceRoads, ADamagedTableIsRepairedAndThePracticeOpens) {
    createPractice();
    {
        auto files = openWithSeams();
        ASSERT_FALSE(files->StartupFailed);
        post(*files->Patient, {{"CODE", "P1"}, {"CLIENTTYPE", "S"}, {"CLIENT", "P1"}});
        for (int i = 1; i <= 5; ++i) {
            post(*files->Tran, {{"INVOICE", "100"},
                                {"PATIENT", "P1"},
                                {"CLIENT", "P1"},
                                {"CLIENTTYPE", "S"},
                                {"DATE", date(i)},
                                {"EXTENDED", QString::number(10 * i)}});
        }
    }
    QFile tran(tablePath(TableNo::Tran));
    auto probe = cursor(tran.fileName());
    const qint64 length = probe->table().recordLength();
    probe.reset();
    ASSERT_TRUE(tran.resize(tran.size() - 1 - length - length / 2));  // inside record 4

    TableTicks chosen{};
    m_windows.chooseTables = [&](TableTicks& ticks) {
        chosen = ticks;
        return true;
    };
    m_messages.answer(MessageAnswer::Ok);  // the opening's prompt, asked once
    m_messages.answer(MessageAnswer::Ok);  // where the copy stopped
    m_messages.answer(MessageAnswer::Ok);  // the totals from the lines copied
    auto files = openWithSeams(OpeningSender::OpenPractice);
    ASSERT_FALSE(files->StartupFailed);

    TableTicks expected{};
    expected[TableNo::Tran - 1] = true;
    EXPECT_EQ(chosen, expected);
    // The run does not ask again about the damage the opening asked about.
    ASSERT_EQ(m_messages.shown().size(), 3);
    EXPECT_EQ(m_messages.shown()[0].text, DataCorruptionMessage(TableNo::Tran));
    EXPECT_EQ(m_messages.shown()[1].text,
              MaintenanceText::CopyStoppedMessage("DATA12.dbf", 4, 5, dataFile("DATAREBUILD.OLD")));
    EXPECT_EQ(m_messages.shown()[2].text,
              MaintenanceText::ResetFromCutLinesQuestion("DATA12.dbf"));
    EXPECT_EQ(rows(*files->Tran), 3);
    ASSERT_TRUE(files->Patient->seek(db::IndexKey::text("P1")).value());
    EXPECT_EQ(files->Patient->asNumber("CHARGES"), 60) << "the totals follow the kept lines";
    EXPECT_EQ(files->Patient->asNumber("BALANCE"), 60);
}

// A practice opened through a data module with the rules on post, for the balance reset.
class BalanceResetRun : public MaintenanceRoads {
protected:
    void SetUp() override {
        MaintenanceRoads::SetUp();
        m_practice.createAll();
        m_practice.addRow(TableNo::Firm, {{"VERSION", "5004"}, {"TAX_RATE", "8.25"}});
        m_practice.openAll();
        files = &m_practice.module();
    }
    QString tablePath(int table) const { return m_practice.tableFile(table); }

    testing::TestPractice m_practice{QStringLiteral("DATA"), /*withRules=*/true};
    TFileForm* files = nullptr;
};

// Bill lines posted through the shared rules leave totals that the reset reproduces exactly.
TEST_F(BalanceResetRun, ReproducesTheTotalsTheRulesBuilt) {
    ASSERT_TRUE(files->Firm->edit() && files->Firm->setNumber("TAX_RATE", 0) &&
                files->Firm->post());
    post(*files->Contact, {{"CODE", "G1"}, {"TYPE", "G"}});
    post(*files->Contact, {{"CODE", "G2"}, {"TYPE", "G"}});
    post(*files->Patient, {{"CODE", "P1"}, {"CLIENTTYPE", "G"}, {"CLIENT", "G1"}});
    post(*files->Patient, {{"CODE", "P2"}, {"CLIENTTYPE", "G"}, {"CLIENT", "G1"}});
    post(*files->Patient, {{"CODE", "P3"}, {"CLIENTTYPE", "P"}, {"CLIENT", "P1"}});
    post(*files->Patient, {{"CODE", "P4"}, {"CLIENTTYPE", "S"}, {"CLIENT", "P4"}});
    post(*files->Code, {{"CODE", "EXAM"}, {"CODE_TYPE", "CH"}});
    post(*files->Code, {{"CODE", "PAY"}, {"CODE_TYPE", "PP"}});
    post(*files->Code, {{"CODE", "INSPAY"}, {"CODE_TYPE", "IP"}});

    const QStringList patients = {"P1", "P2", "P3", "P4"};
    const QStringList parties = {"G1", "G1", "P1", "P4"};
    const QStringList types = {"G", "G", "P", "S"};
    const QStringList codes = {"EXAM", "PAY", "INSPAY", "ADJ"};
    QRandomGenerator random(20261212);
    for (int i = 0; i < 60; ++i) {
        const int p = random.bounded(4);
        const int code = random.bounded(4);
        double amount = random.bounded(1, 30000) / 100.0;
        if (code == 1 || code == 2 || (code == 3 && random.bounded(2) == 0)) amount = -amount;
        post(*files->Tran, {{"INVOICE", QString::number(1000 + p * 10 + random.bounded(3))},
                            {"PATIENT", patients[p]},
                            {"CLIENT", parties[p]},
                            {"CLIENTTYPE", types[p]},
                            {"CODE", codes[code]},
                            {"DATE", date(1 + i % 28)},
                            {"EXTENDED", QString::number(amount, 'f', 3)}});
    }
    const QStringList billFields = {"INVOICE", "CHARGES", "PAYMENTS", "BALANCE", "TAX"};
    const QStringList patientFields = {"CODE",       "CHARGES",    "PAYMENTS",
                                       "BALANCE",    "FAMILY_FEE", "FAMILY_PAY",
                                       "FAMILY_BAL", "LAST_DATE",  "LAST_PDATE"};
    const QStringList contactFields = {"CODE", "FAMILY_FEE", "FAMILY_PAY", "FAMILY_BAL"};
    const QStringList bills = values(*files->Invoice, billFields);
    const QStringList people = values(*files->Patient, patientFields);
    const QStringList contacts = values(*files->Contact, contactFields);

    // Totals spoilt behind the rules' back.
    auto spoil = cursor(tablePath(TableNo::Patient));
    ASSERT_TRUE(spoil->first() && spoil->edit());
    ASSERT_TRUE(spoil->setNumber("CHARGES", 12345) && spoil->setNumber("FAMILY_FEE", 7));
    ASSERT_TRUE(spoil->post());
    spoil.reset();

    ASSERT_TRUE(RunBalanceReset(*files, false, m_windows));
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.lastText().toStdString();
    EXPECT_EQ(lines(values(*files->Invoice, billFields)), lines(bills));
    EXPECT_EQ(lines(values(*files->Patient, patientFields)), lines(people));
    EXPECT_EQ(lines(values(*files->Contact, contactFields)), lines(contacts));
}

// Doubled bill numbers: another patient's bill moves to a new number with its lines; the same
// patient's second row goes; the tax of a taxed bill comes back as one tax line.
TEST_F(BalanceResetRun, RepairsDoubledBillsAndRebuildsTax) {
    for (const char* code : {"A", "B"}) {
        post(*files->Patient, {{"CODE", code}, {"CLIENTTYPE", "S"}, {"CLIENT", code}});
    }
    auto bills = cursor(tablePath(TableNo::Invoice));
    for (auto [number, patient] :
         {std::pair{"1005", "A"}, {"1005", "B"}, {"1007", "A"}, {"1007", "A"}}) {
        post(*bills, {{"INVOICE", number}, {"PATIENT", patient}, {"TAX_RATE", "8.25"}});
    }
    bills.reset();
    auto lines = cursor(tablePath(TableNo::Tran));
    post(*lines, {{"INVOICE", "1005"}, {"PATIENT", "A"}, {"DATE", date(1)}, {"EXTENDED", "40"}});
    post(*lines, {{"INVOICE", "1005"},
                  {"PATIENT", "B"},
                  {"DATE", date(2)},
                  {"EXTENDED", "100"},
                  {"TAXABLE", "T"}});
    post(*lines, {{"INVOICE", "1005"}, {"PATIENT", "B"}, {"TAXFLAG", "Y"}, {"EXTENDED", "3"}});
    lines.reset();

    QStringList asked;
    m_duplicateBills = [&](const QString& earlier, const QString& later) {
        asked << earlier + " / " + later;
        return DuplicateBillAnswer{true, false};
    };
    ASSERT_TRUE(RunBalanceReset(*files, false, m_windows));
    EXPECT_EQ(asked, QStringList({"Billing: 1005, Patient: A / Billing: 1005, Patient: B",
                                  "Billing: 1007, Patient: A / Billing: 1007, Patient: A"}));
    EXPECT_EQ(values(*files->Invoice, {"INVOICE", "PATIENT", "TAXABLE", "TAX"}),
              QStringList({"INVOICE=1005 PATIENT=A TAXABLE=0.00 TAX=0.00",
                           "INVOICE=1008 PATIENT=B TAXABLE=100.00 TAX=8.25",
                           "INVOICE=1007 PATIENT=A TAXABLE=0.00 TAX=0.00"}));
    EXPECT_EQ(values(*files->Tran, {"INVOICE", "PATIENT", "CODE", "EXTENDED", "TAXFLAG"}),
              QStringList({"INVOICE=1005 PATIENT=A CODE= EXTENDED=40.00 TAXFLAG=",
                           "INVOICE=1008 PATIENT=B CODE= EXTENDED=100.00 TAXFLAG=",
                           "INVOICE=1008 PATIENT=B CODE=TAX EXTENDED=8.25 TAXFLAG=Y"}));
    ASSERT_TRUE(files->Patient->seek(db::IndexKey::text("B")).value());
    EXPECT_EQ(files->Patient->asNumber("CHARGES"), 108.25);
}

// A settled bill keeps the aging insurer it had; an open one ages as its claims say.
TEST_F(BalanceResetRun, ASettledBillKeepsItsAgingInsurer) {
    post(*files->Patient, {{"CODE", "P1"}, {"CLIENTTYPE", "S"}, {"CLIENT", "P1"}});
    for (const char* number : {"1", "2"}) {
        post(*files->Invoice, {{"INVOICE", number},
                               {"PATIENT", "P1"},
                               {"CLIENT", "P1"},
                               {"INS1_CODE", "AET"},
                               {"INS1_BILL", "T"}});
    }
    for (const char* number : {"1", "2"}) {
        post(*files->Tran,
             {{"INVOICE", number}, {"PATIENT", "P1"}, {"CLIENT", "P1"}, {"EXTENDED", "100"}});
    }
    // The insurer's payment settles bill 1, then its claim is marked paid; bill 2 stays open.
    post(*files->Tran, {{"INVOICE", "1"}, {"PATIENT", "P1"}, {"CLIENT", "P1"}, {"EXTENDED", "-100"}});
    ASSERT_TRUE(moveTo(*files->Invoice, "INVOICE", "1"));
    ASSERT_TRUE(files->Invoice->edit() && files->Invoice->setBool("INS1_PAID", true) &&
                files->Invoice->post());
    const QStringList fields = {"INVOICE", "BALANCE", "AGING_TYPE", "AGING_INS"};
    const std::string before = lines(values(*files->Invoice, fields));
    EXPECT_EQ(before, lines({"INVOICE=1 BALANCE=0.00 AGING_TYPE= AGING_INS=1",
                             "INVOICE=2 BALANCE=100.00 AGING_TYPE=I AGING_INS=1"}));

    ASSERT_TRUE(RunBalanceReset(*files, false, m_windows));
    EXPECT_EQ(lines(values(*files->Invoice, fields)), before);
}

// Lines of patients and bills that are not on file are told once per run, with counts and
// the first codes; a line held on another workstation is named and the run fails.
TEST_F(BalanceResetRun, MissingRowsAreSummedUpAndARowItCannotChangeFailsTheRun) {
    // The other program starts before any table is open: it must not share our open files.
    m_practice.closeAll();
    OtherWorkstation other;
    m_practice.openAll();
    post(*files->Patient, {{"CODE", "P1"}, {"CLIENTTYPE", "S"}, {"CLIENT", "P1"}});
    auto lines = cursor(tablePath(TableNo::Tran));
    post(*lines, {{"INVOICE", "1"}, {"PATIENT", "P1"}, {"CLIENT", "P1"}, {"EXTENDED", "10"}});
    post(*lines, {{"INVOICE", "1"}, {"PATIENT", "P1"}, {"CLIENT", "P1"}, {"EXTENDED", "20"}});
    for (const char* gone : {"GONE1", "GONE2", "GONE1", "GONE3"}) {
        post(*lines, {{"INVOICE", "2"}, {"PATIENT", gone}, {"CLIENT", gone}, {"EXTENDED", "5"}});
    }
    lines.reset();

    // Without another workstation: one warning for the whole run, and the run succeeds.
    ASSERT_TRUE(RunBalanceReset(*files, false, m_windows));
    ASSERT_EQ(m_messages.shown().size(), 1) << m_messages.lastText().toStdString();
    EXPECT_EQ(m_messages.shown()[0].kind, MessageKind::Warning);
    EXPECT_EQ(m_messages.lastText(),
              MissingRowsSummaryTitle + "\n" +
                  MissingPatientsSummaryText.arg(4).arg("GONE1, GONE2, GONE3"));

    // Another workstation holds the second line: the run names it and ends as a failure.
    m_messages.clear();
    ASSERT_TRUE(other.hold(QFile::encodeName(tablePath(TableNo::Tran)).toStdString(), 2));
    EXPECT_FALSE(RunBalanceReset(*files, false, m_windows));
    ASSERT_FALSE(m_messages.shown().isEmpty());
    EXPECT_EQ(m_messages.shown().last().kind, MessageKind::Error);
    const QString file = QFileInfo(tablePath(TableNo::Tran)).fileName();
    EXPECT_TRUE(m_messages.lastText().startsWith(
        MaintenanceText::ResetIncomplete(1, MaintenanceText::ResetRowFailed(file, 2, ""), false)
            .section(':', 0, 0)))
        << m_messages.lastText().toStdString();
    EXPECT_TRUE(m_messages.lastText().contains(file + ", record 2:"))
        << m_messages.lastText().toStdString();
    EXPECT_TRUE(m_messages.lastText().endsWith(
        "\nRun Reset Balances again when no other workstation uses the practice."))
        << m_messages.lastText().toStdString();
}

}  // namespace
}  // namespace tolvenix::test
