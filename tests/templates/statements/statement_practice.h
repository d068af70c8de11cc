/*
 * Test fixture holding a seeded practice and a recording output for statement runs. SetUp fills
 * each table. run() checks the options, drives one StatementRun with a fixed clock into a
 * RecordingStatementOutput, and then writes the billing log. The recorder turns each callback into
 * a line of text, paired with a snapshot of the run's totals, and accounts() reduces that log to
 * the account codes that got a statement total.
 */
#pragma once

// A small practice for statement and ledger runs: a family (Anna Smith pays for Ben), a patient
// with a quote in her name, a patient whose guarantor is in the address book, bills and lines
// at the aging edges (each aged against its responsible party or its insurer), payments of
// both kinds, and an output that records the sections a run prints with the totals at that
// moment.

#include "core/data/data_dictionary.h"
#include "template_test_support.h"
#include "templates/statements/statement_run.h"

namespace tolvenix::test {

// The sections a run prints, one text each: the tag and what the section would show.
class RecordingStatementOutput : public StatementOutput {
public:
    // Set by run() for one run and cleared after it. Every callback except pagePrinted and
    // pointsLeft dereferences it.
    StatementRun* run = nullptr;
    QStringList sections;
    // Kept in step with sections: each callback that adds a line also pushes the run's current
    // totals, so at() can use one index for both.
    std::vector<StatementTotals> totals;  // at each section
    // Returned as the room left on the page; nothing here changes it.
    double left = 720;
    int pages = 0;
    bool printedAny = false;

    void PrintSection(const QString& tag) override {
        printedAny = true;
        QString text = tag;
        StatementClients& c = run->clients();
        // Tags carry only their opening bracket. The added text names the line, account, payment
        // or appointment so a test can tell sections apart.
        if (tag == QLatin1String("[BILLDETAIL"))
            text += QStringLiteral(" %1 #%2 %3").arg(TrimmedField(c.line(), "PATIENT"))
                        .arg(c.line().asNumber("INVOICE")).arg(c.line().asNumber("EXTENDED"), 0, 'f', 2);
        else if (tag == QLatin1String("[CLIENTNAME") || tag == QLatin1String("[STATEMENTTOTAL") ||
                 tag == QLatin1String("[AGINGTOTAL"))
            text += QLatin1Char(' ') + TrimmedField(c.client(), "CODE");
        else if (tag == QLatin1String("[PAYMENTDETAIL") && run->payment())
            text += QStringLiteral(" %1 %2").arg(run->payment()->CODE).arg(run->payment()->EXTENDED, 0, 'f', 2);
        else if (tag == QLatin1String("[BILLSUBTOTAL"))
            text += QStringLiteral(" %1").arg(run->totals().InvoiceCharges, 0, 'f', 2);
        else if (tag == QLatin1String("[APPOINTMENTDETAIL") && run->appointment())
            text += QLatin1Char(' ') + TrimmedField(*run->appointment(), "DESC");
        sections << text;
        totals.push_back(run->totals());
    }
    bool pagePrinted() override { return printedAny; }
    void PageBreak() override {
        ++pages;
        sections << QStringLiteral("--page--");
        totals.push_back(run->totals());
    }
    void PrintHeading() override { sections << QStringLiteral("--heading--"); totals.push_back(run->totals()); }
    double pointsLeft() override { return left; }
    bool textFile() override { return false; }
    void printCancelled() override { sections << kPrintingCancelled; totals.push_back(run->totals()); }

    // The totals at the first section with the tag that names the account.
    StatementTotals at(const QString& section) const {
        // indexOf matches whole entries, so callers pass the full text such as "[STATEMENTTOTAL
        // P1", and the first match wins.
        const int i = int(sections.indexOf(section));
        EXPECT_GE(i, 0) << section.toStdString() << " not in " << sections.join('|').toStdString();
        // A missing section fails the check above and yields empty totals rather than indexing out
        // of range.
        return i < 0 ? StatementTotals{} : totals[size_t(i)];
    }
};

class StatementPracticeTest : public ReportTest {
protected:
    PracticeFiles practice{{TableNo::Firm, TableNo::Employee, TableNo::Patient, TableNo::Contact,
                            TableNo::Code, TableNo::Invoice, TableNo::Tran, TableNo::Appt,
                            TableNo::BillHistory, TableNo::ReportHeader, TableNo::Estimate,
                            TableNo::EstimateDetail}};

    void SetUp() override {
        ReportTest::SetUp();
        add(TableNo::Firm, {{{"NAME", "Maple Street Dental"}, {"MESSAGE1", "Thank you"},
                             {"MESSAGE2", "Over 30 days"}, {"MESSAGE3", "Over 60 days"},
                             {"MESSAGE4", "Over 90 days"}, {"MESSAGE5", "Over 120 days"}}});
        add(TableNo::Employee, {{{"EMPLOYEE", "DR1"}, {"LASTNAME", "Hale"}}});
        add(TableNo::Code, {{{"CODE", "CLEAN"}, {"CODE_TYPE", "CH"}, {"DESC", "Cleaning"}},
                            {{"CODE", "CROWN"}, {"CODE_TYPE", "CH"}, {"DESC", "Crown"}},
                            {{"CODE", "PAY"}, {"CODE_TYPE", "PP"}, {"DESC", "Patient payment"}},
                            {{"CODE", "INSPAY"}, {"CODE_TYPE", "IP"}, {"DESC", "Insurance payment"}}});
        // Balances agree with the bills below: Anna's 180 is bill 1's 70 plus bill 2's 110, and
        // her family balance of 230 adds Ben's 50. Dan's account is Gail, kept in the contact
        // table as G1.
        add(TableNo::Patient,
            {{{"CODE", "P1"}, {"LASTNAME", "Smith"}, {"FIRSTNAME", "Anna"}, {"ZIP", "02101"},
              {"ADDRESS1", "4 Elm Road"}, {"CITY", "Boston"}, {"STATE", "MA"},
              {"CLIENTTYPE", "S"}, {"CLIENT", "P1"}, {"BALANCE", "180"}, {"FAMILY_BAL", "230"}, {"TYPE1", "REG"}},
             {{"CODE", "P2"}, {"LASTNAME", "Smith"}, {"FIRSTNAME", "Ben"}, {"ZIP", "02101"},
              {"CLIENTTYPE", "P"}, {"CLIENT", "P1"}, {"BALANCE", "50"}, {"TYPE1", "REG"}},
             {{"CODE", "P3"}, {"LASTNAME", "O'Brien"}, {"FIRSTNAME", "Cara"}, {"ZIP", "30301"},
              {"ADDRESS1", "77 Peach Lane"}, {"CITY", "Atlanta"}, {"STATE", "GA"},
              {"CLIENTTYPE", "S"}, {"CLIENT", "P3"}, {"BALANCE", "100"}, {"TYPE1", "REG"}},
             {{"CODE", "P4"}, {"LASTNAME", "Green"}, {"FIRSTNAME", "Dan"}, {"ZIP", "60601"},
              {"CLIENTTYPE", "G"}, {"CLIENT", "G1"}, {"BALANCE", "40"}, {"TYPE1", "REG"}}});
        add(TableNo::Contact, {{{"CODE", "G1"}, {"TYPE", "G"}, {"LASTNAME", "Green"},
                                {"FIRSTNAME", "Gail"}, {"ZIP", "60601"}, {"FAMILY_BAL", "40"},
                                {"ADDRESS1", "9 Lake Drive"}, {"CITY", "Chicago"}, {"STATE", "IL"}}});
        // Bills: 1 and 2 Anna's, 3 Ben's, 4 Cara's (insurance billed, not paid), 5 Dan's.
        add(TableNo::Invoice,
            {{{"INVOICE", "1"}, {"CLIENT", "P1"}, {"PATIENT", "P1"}, {"DATE", "11/9/2025"}, {"EMPLOYEE", "DR1"},
              {"CHARGES", "100"}, {"PAYMENTS", "-30"}, {"BALANCE", "70"}, {"BILL_PAT", "T"},
              {"CLIENTTYPE", "S"}, {"AGING_TYPE", "P"}, {"AGING_CODE", "P1"}, {"AGING_SUB", "P1"}},
             {{"INVOICE", "2"}, {"CLIENT", "P1"}, {"PATIENT", "P1"}, {"DATE", "2/8/2026"}, {"EMPLOYEE", "DR1"},
              {"CHARGES", "110"}, {"BALANCE", "110"}, {"BILL_PAT", "T"},
              {"CLIENTTYPE", "S"}, {"AGING_TYPE", "P"}, {"AGING_CODE", "P1"}, {"AGING_SUB", "P1"}},
             {{"INVOICE", "3"}, {"CLIENT", "P1"}, {"PATIENT", "P2"}, {"DATE", "1/8/2026"}, {"EMPLOYEE", "DR1"},
              {"CHARGES", "50"}, {"BALANCE", "50"}, {"BILL_PAT", "T"},
              {"CLIENTTYPE", "P"}, {"AGING_TYPE", "P"}, {"AGING_CODE", "P1"}, {"AGING_SUB", "P2"}},
             {{"INVOICE", "4"}, {"CLIENT", "P3"}, {"PATIENT", "P3"}, {"DATE", "2/7/2026"}, {"EMPLOYEE", "DR1"},
              {"CHARGES", "400"}, {"BALANCE", "400"}, {"BILL_PAT", "T"}, {"INS1_BILL", "T"},
              {"INS1_CODE", "INSCO"}, {"DEDUCTIBLE", "50"},
              {"CLIENTTYPE", "S"}, {"AGING_TYPE", "I"}, {"AGING_CODE", "INSCO"}, {"AGING_SUB", "P3"}, {"AGING_INS", "1"}},
             {{"INVOICE", "5"}, {"CLIENT", "G1"}, {"PATIENT", "P4"}, {"DATE", "3/1/2026"}, {"EMPLOYEE", "DR1"},
              {"CHARGES", "40"}, {"BALANCE", "40"}, {"BILL_PAT", "T"},
              {"CLIENTTYPE", "G"}, {"AGING_TYPE", "P"}, {"AGING_CODE", "G1"}, {"AGING_SUB", "P4"}}});
        // Each line's aging date is its service date. Against 3/9/2026 the bills are 120, 29, 60,
        // 30 and 8 days old, so bill 1 falls in bucket 4 and bill 4 in bucket 1. Bill 4's line
        // adds PAT_RESP 80 and DEDUCT.
        add(TableNo::Tran,
            {line("P1", "P1", 1, "11/9/2025", "CLEAN", 100), line("P1", "P1", 1, "12/1/2025", "PAY", -30),
             line("P1", "P1", 2, "2/8/2026", "CROWN", 110), line("P1", "P2", 3, "1/8/2026", "CLEAN", 50),
             line("P3", "P3", 4, "2/7/2026", "CROWN", 400, {{"PAT_RESP", "80"}, {"DEDUCT", "T"}}),
             line("G1", "P4", 5, "3/1/2026", "CLEAN", 40)});
    }

    // The type and description are looked up from the code, so an unknown code gets empty ones.
    // AMOUNT equals EXTENDED for one unit, and extra fields are appended after the standard ones.
    static Values line(const char* client, const char* patient, int invoice, const char* date,
                       const char* code, double extended, const Values& more = {}) {
        static const QMap<QString, QString> types{
            {"CLEAN", "CH"}, {"CROWN", "CH"}, {"PAY", "PP"}, {"INSPAY", "IP"}};
        static const QMap<QString, QString> descriptions{
            {"CLEAN", "Cleaning"}, {"CROWN", "Crown"}, {"PAY", "Payment - thank you"},
            {"INSPAY", "Insurance payment"}};
        Values v{{"CLIENT", client}, {"PATIENT", patient}, {"INVOICE", QString::number(invoice)},
                 {"DATE", date}, {"AGE_DATE", date}, {"CODE", code}, {"CODE_TYPE", types.value(code)},
                 {"DESC", descriptions.value(code)},
                 {"EMPLOYEE", "DR1"}, {"AMOUNT", QString::number(extended)}, {"UNITS", "1"},
                 {"EXTENDED", QString::number(extended)}};
        v.insert(v.end(), more.begin(), more.end());
        return v;
    }

    // Adds rows through its own shared cursor, then moves the fixture's cursor for that table to
    // its first row. A failed ASSERT here ends only this helper, not the calling SetUp.
    void add(int table, std::initializer_list<Values> rows) {
        auto c = db::Cursor::open(practice.path(table), db::AccessMode::Shared);
        ASSERT_TRUE(c.ok()) << c.status().message();
        for (const Values& row : rows) {
            db::Status s = addRow(**c, row);
            ASSERT_TRUE(s.ok()) << table << ": " << s.message();
        }
        ASSERT_TRUE(practice[table].first());
    }

    // Only the effective date and the paid-bills choice are set, and every other option keeps its
    // default.
    static StatementOptions Options() {
        StatementOptions o;
        o.EffectiveDate = QStringLiteral("3/9/2026");
        o.Paid = PaidBills::All;
        return o;
    }

    // One run; the sections printed, in order.
    QStringList run(const StatementOptions& options, RecordingStatementOutput* out = nullptr,
                    bool preview = false, std::function<bool()> cancelled = {}) {
        // Options that fail the check record the failure and return no sections, so a run never
        // starts with them.
        auto settings = CheckStatementOptions(options);
        EXPECT_TRUE(settings.ok()) << settings.status().message();
        if (!settings) return {};
        // A fixed clock keeps anything stamped with the current time the same on every run.
        settings->Now = QDateTime(QDate(2026, 3, 9), QTime(10, 30));
        RecordingStatementOutput local;
        // Without a caller's recorder a local one is used, and its sections are returned by value.
        RecordingStatementOutput& o = out ? *out : local;
        StatementRun r(practice.files, *settings);
        r.Preview = preview;
        r.Cancelled = std::move(cancelled);
        // The recorder needs the run before the first callback and drops it afterward, because the
        // run object ends with this call.
        o.run = &r;
        db::Status s = r.run(o);
        // The billing log is written only after a successful run.
        if (s) s = r.writeBillingLog();
        EXPECT_TRUE(s.ok()) << s.message();
        o.run = nullptr;
        return o.sections;
    }

    // The accounts a run prints statements for, in order.
    QStringList accounts(const StatementOptions& options) {
        // filter keeps entries containing the tag, and removing the prefix leaves each account
        // code.
        return run(options).filter(QStringLiteral("[STATEMENTTOTAL")).replaceInStrings("[STATEMENTTOTAL ", "");
    }
};

}  // namespace tolvenix::test
