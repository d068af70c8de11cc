/*
 * Provides a fixture for the financial report tests that writes a small practice of real tables
 * afresh in each SetUp: firm, two employees, eight codes, four patients, four bills and thirteen
 * lines. The add helper appends through a separate shared cursor and then refreshes the practice's
 * own cursor, so later reads see the row. RunToText and RunToPdf drive RunFinancialReport to a
 * text file or a PDF printer. RunToText keeps the raw bytes of its last run. Free helpers pull
 * amounts out of report text, and CancelAfter stands in for a progress window that cancels after a
 * given number of polls.
 */
#pragma once

// A small practice of real tables for the financial reports, with a fixed clock and its own
// data folder (for the spool and the text files), and helpers that run a report.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <functional>

#include "billing/reports/financial_lines.h"
#include "billing/reports/financial_reports.h"
#include "core/qt_printing.h"
#include "core/report_test_support.h"
#include "core/reports/report_printer.h"
#include "core/rules_on_post_fixture.h"
#include "core/security/session.h"
#include "tolvenix/db/date.h"

namespace tolvenix::test {

// Golden files of the billing reports, beside these tests.
inline void ExpectBillingGolden(const QString& name, const QByteArray& actual) {
    ExpectGolden(QStringLiteral("../../billing/reports/golden/") + name, actual);
}

// A progress window stand-in: answers Cancel from the given poll on (0: never).
class CancelAfter : public ReportRunProgress {
public:
    explicit CancelAfter(int polls = 0) : m_cancelAt(polls) {}
    // Polls are counted only when a limit is set. With polls = 3, the first two calls return false
    // and the third and every later call return true. With 0, the answer is always false and
    // polls() stays 0.
    bool Cancelled() override { return m_cancelAt > 0 && ++m_polls >= m_cancelAt; }
    int polls() const { return m_polls; }

private:
    int m_cancelAt;
    int m_polls = 0;
};

// Lets tests write expected dates as year, month and day; they compare as db::julianDay numbers.
inline int32_t Day(int y, int m, int d) {
    return db::julianDay(y, m, d);
}

// The amount of a "%m" text: "$1,234.50", "($12.00)".
inline double CurrencyValue(const QString& text) {
    QString t = text.trimmed();
    const bool negative = t.startsWith('(');
    t.remove(QRegularExpression("[($,)]"));
    return negative ? -t.toDouble() : t.toDouble();
}

// The words of the first text line holding `label` (after `from`), from the label on.
inline QStringList WordsAfter(const QString& text, const QString& label, int from = 0) {
    const int at = int(text.indexOf(label, from));
    // A missing label records a non-fatal failure and returns the single word "0", so the caller
    // can go on.
    if (at < 0) {
        ADD_FAILURE() << "no line with " << label.toStdString();
        return {QStringLiteral("0")};
    }
    // The line runs to the next newline, or to the end of the text when there is none (mid with
    // -1).
    const int end = int(text.indexOf('\n', at));
    // Runs of whitespace split the line and empty words are dropped, so the label's own words come
    // first. A label of "Total Payments:" yields "Total" and "Payments:", followed by the amounts.
    return text.mid(at, end < 0 ? -1 : end - at)
        .split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

// The first amount printed after `label` on its line.
inline double AmountAfter(const QString& text, const QString& label, int from = 0) {
    const QStringList words = WordsAfter(text, label, from);
    // Only words starting with "$" or "($" count as amounts, so plain numbers such as counts on
    // the same line are skipped.
    for (const QString& w : words)
        if (w.startsWith('$') || w.startsWith("($")) return CurrencyValue(w);
    // With no such word, a failure is recorded and 0 is returned.
    ADD_FAILURE() << "no amount after " << label.toStdString();
    return 0;
}

class FinancialPracticeTest : public ReportTest {
protected:
    // files binds to practice.files. This works because practice is declared before files, so it
    // is built first.
    FinancialPracticeTest()
        // The look-up table for the options window's patient-type hints; the reports read none.
        : practice({TableNo::Firm, TableNo::Employee, TableNo::Patient, TableNo::Code,
                    TableNo::Invoice, TableNo::Tran, TableNo::Contact, TableNo::Lookup}),
          files(practice.files) {}

    void SetUp() override {
        ReportTest::SetUp();
        ClearLogon();
        writePractice();
    }
    void TearDown() override {
        // Clears the printer dialogs hook, so a printer installed during a test does not outlive
        // it.
        ReportPrinterDialogs::install(nullptr);
        ReportTest::TearDown();
    }

    // Opens a second, shared cursor on the table file and appends the row. It then refreshes the
    // practice's own cursor on that table so it sees the new row. An ASSERT here returns only from
    // add, not from the calling test.
    void add(int table, const Values& values) {
        auto c = db::Cursor::open(practice.path(table), db::AccessMode::Shared);
        ASSERT_TRUE(c.ok());
        db::Status s = addRow(**c, values);
        ASSERT_TRUE(s.ok()) << s.message();
        ASSERT_TRUE(practice[table].refresh().ok());
    }

    // Writes one line with the patient as both client and patient and client type "S". The line's
    // date doubles as its user date, and the user defaults to FRONT.
    void line(const QString& invoice, const QString& item, const QString& date,
              const QString& patient, const QString& provider, const QString& code,
              const QString& type, const QString& units, const QString& extended,
              const QString& user = "FRONT", const QString& notes = "") {
        add(TableNo::Tran, {{"INVOICE", invoice},
                            {"ITEM", item},
                            {"DATE", date},
                            {"CLIENTTYPE", "S"},
                            {"CLIENT", patient},
                            {"PATIENT", patient},
                            {"EMPLOYEE", provider},
                            {"CODE", code},
                            {"CODE_TYPE", type},
                            {"UNITS", units},
                            {"EXTENDED", extended},
                            {"USER_CODE", user},
                            {"USER_DATE", date},
                            {"NOTES", notes}});
    }

    // Three patients, four bills on file and one line whose bill is missing, in March 2026.
    void writePractice() {
        add(TableNo::Firm, {{"NAME", "Maple Street Dental"},
                            {"OPTIONS1", "Springfield office"},
                            {"INV_COST", "Standard"},
                            {"GRAPH1", "Diagnostic"},
                            {"GRAPH2", "Preventive"},
                            {"GRAPH3", "Restorative"}});
        add(TableNo::Employee, {{"EMPLOYEE", "DRADAMS"}, {"FIRSTNAME", "Helen"}, {"LASTNAME", "Adams"}});
        add(TableNo::Employee, {{"EMPLOYEE", "HYGCOLE"},
                                {"FIRSTNAME", "Laura"},
                                {"MIDDLE", "M"},
                                {"LASTNAME", "Cole"}});
        // Each code carries its type, GL account, graph category, inventory flag and standard and
        // average costs. Only CROWN and BRUSH are inventory items with nonzero costs.
        struct Code {
            const char *code, *desc, *type, *gl, *cat, *inventory, *std, *avg;
        };
        const Code codes[] = {
            {"EXAM", "Periodic exam", "CH", "4000", "1", "F", "0", "0"},
            {"PROPHY", "Cleaning, adult", "CH", "4010", "2", "F", "0", "0"},
            {"CROWN", "Porcelain crown", "CH", "4020", "3", "T", "250", "240"},
            {"BRUSH", "Toothbrush", "PC", "4100", "0", "T", "2", "1.5"},
            {"PAY", "Patient payment", "PP", "1000", "0", "F", "0", "0"},
            {"INSPAY", "Insurance payment", "IP", "1010", "0", "F", "0", "0"},
            {"ADJ", "Adjustment charge", "CA", "4900", "0", "F", "0", "0"},
            {"WO", "Insurance write-off", "WO", "4950", "0", "F", "0", "0"}};
        for (const Code& c : codes)
            add(TableNo::Code, {{"CODE", c.code},
                                {"DESC", c.desc},
                                {"CODE_TYPE", c.type},
                                {"GL", c.gl},
                                {"GL_INV", "1300"},
                                {"GL_COGS", "5000"},
                                {"GRAPH_CAT", c.cat},
                                {"INVENTORY", c.inventory},
                                {"STD_COST", c.std},
                                {"AVG_COST", c.avg}});
        struct Patient {
            const char *code, *first, *last, *type1, *balance;
        };
        // BAL_FLAG is "T" for every patient with a nonzero balance. It is "F" only for GRAY000001,
        // whose balance is 0.00 and who has no bills or lines.
        for (const Patient& p : {Patient{"SMITH00001", "John", "Smith", "A", "219.00"},
                                 Patient{"JONES00001", "Mary", "Jones", "B", "103.00"},
                                 Patient{"BROWN00001", "Ann", "Brown", "A", "55.00"},
                                 Patient{"GRAY000001", "Tom", "Gray", "A", "0.00"}})
            add(TableNo::Patient, {{"CODE", p.code},
                                   {"FIRSTNAME", p.first},
                                   {"LASTNAME", p.last},
                                   {"TYPE1", p.type1},
                                   {"FEE_CODE", "0"},
                                   {"BALANCE", p.balance},
                                   {"BAL_FLAG", QString(p.balance) == "0.00" ? "F" : "T"}});
        // Bill 1001's insurer 1 is billed and paid, 1002's is billed and unpaid, and 1003 has no
        // insurer. 1004 is dated in February, with insurer 2 billed and paid.
        add(TableNo::Invoice, {{"INVOICE", "1001"}, {"PATIENT", "SMITH00001"}, {"DATE", "3/2/2026"},
                               {"INS1_CODE", "INS001"}, {"INS1_BILL", "T"}, {"INS1_PAID", "T"}});
        add(TableNo::Invoice, {{"INVOICE", "1002"}, {"PATIENT", "JONES00001"}, {"DATE", "3/5/2026"},
                               {"INS1_CODE", "INS002"}, {"INS1_BILL", "T"}, {"INS1_PAID", "F"}});
        add(TableNo::Invoice, {{"INVOICE", "1003"}, {"PATIENT", "BROWN00001"}, {"DATE", "3/9/2026"}});
        add(TableNo::Invoice, {{"INVOICE", "1004"}, {"PATIENT", "SMITH00001"}, {"DATE", "2/20/2026"},
                               {"INS1_CODE", "INS001"}, {"INS2_CODE", "INS003"},
                               {"INS2_BILL", "T"}, {"INS2_PAID", "T"}});
        // The balances agree with the lines. SMITH00001 owes 55 + 1100 - 55 - 800 - 100 = 200 on
        // 1001, plus 95 - 76 = 19 on 1004, which is 219. JONES00001 owes 95 + 8 = 103.
        line("1001", "1", "3/2/2026", "SMITH00001", "DRADAMS", "EXAM", "CH", "1", "55.00");
        line("1001", "2", "3/2/2026", "SMITH00001", "DRADAMS", "CROWN", "CH", "1", "1100.00");
        // Payment lines reuse the item number of a charge line on the same bill, so item numbers
        // repeat within a bill.
        line("1001", "1", "3/2/2026", "SMITH00001", "DRADAMS", "PAY", "PP", "1", "-55.00", "FRONT",
             "Paid by check 1234 at the front desk, thank you");
        line("1001", "2", "3/20/2026", "SMITH00001", "DRADAMS", "INSPAY", "IP", "1", "-800.00");
        line("1001", "2", "3/20/2026", "SMITH00001", "DRADAMS", "WO", "WO", "1", "-100.00");
        // This line alone is entered by a lower-case user code; every other line uses FRONT.
        line("1002", "1", "3/5/2026", "JONES00001", "HYGCOLE", "PROPHY", "CH", "1", "95.00",
             "hygcole");
        line("1002", "2", "3/5/2026", "JONES00001", "HYGCOLE", "BRUSH", "PC", "4", "8.00");
        line("1003", "1", "3/9/2026", "BROWN00001", "DRADAMS", "EXAM", "CH", "1", "55.00");
        line("1003", "1", "3/9/2026", "BROWN00001", "DRADAMS", "PAY", "PP", "1", "-30.00");
        line("1003", "2", "3/9/2026", "BROWN00001", "DRADAMS", "ADJ", "CA", "1", "10.00");
        line("1004", "1", "2/20/2026", "SMITH00001", "HYGCOLE", "PROPHY", "CH", "1", "95.00");
        line("1004", "1", "3/9/2026", "SMITH00001", "HYGCOLE", "INSPAY", "IP", "1", "-76.00");
        // Bill 9999 has no bill row. BROWN00001's 55.00 balance counts this 20.00 on top of 55 -
        // 30 + 10 = 35 on bill 1003.
        line("9999", "1", "3/9/2026", "BROWN00001", "DRADAMS", "EXAM", "CH", "1", "20.00");
    }

    // Runs the report of `options` into a text file and gives its text.
    QString RunToText(const TranJournalOptions& options, ReportRunProgress* progress = nullptr) {
        // Any earlier report.txt is removed first, so a run that writes nothing cannot pass on
        // stale text.
        const QString file = path("report.txt");
        QFile::remove(file);
        FinancialRunResult run = RunFinancialReport(
            files, options, {ReportDestination::Kind::TextFile, file}, progress);
        EXPECT_TRUE(run.begun);
        EXPECT_TRUE(run.status.ok()) << run.status.message();
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        // The raw bytes are kept for the caller, and they are decoded as Latin-1 so each byte maps
        // to one character.
        m_lastBytes = in.readAll();
        return QString::fromLatin1(m_lastBytes);
    }

    // Runs the report straight to a PDF file and gives its path.
    QString RunToPdf(const TranJournalOptions& options, const QString& name) {
        // The PdfReportPrinter is installed as the printer dialogs only for this run, so the
        // Printer destination prints into the PDF. Only run.begun is checked, not the run's
        // status.
        const QString pdf = path(name);
        PdfReportPrinter printer(pdf);
        ReportPrinterDialogs::install(&printer);
        FinancialRunResult run =
            RunFinancialReport(files, options, {ReportDestination::Kind::Printer, {}}, nullptr);
        ReportPrinterDialogs::install(nullptr);
        EXPECT_TRUE(run.begun);
        return pdf;
    }

    static TranJournalOptions Options(FinancialReport report) {
        TranJournalOptions o;
        o.report = report;
        // accountsReceivable starts true only for the day sheet and the transaction journal; every
        // other report starts with it false.
        o.accountsReceivable =
            report == FinancialReport::DaySheet || report == FinancialReport::TransactionJournal;
        return o;
    }

    PracticeFiles practice;
    TFileForm& files;
    QByteArray m_lastBytes;
};

}  // namespace tolvenix::test
