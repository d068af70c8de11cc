/*
 * Reads and writes the statement window's remembered choices on the practice record's cursor. Two
 * tables pair each remembered check box field with a StatementOptions flag, one table per mode, so
 * loading and saving walk the same pairs. Loading fills the date defaults from today first and
 * returns only those when the cursor has no row. Saving edits the row and sets each field through
 * a step that runs only while every earlier step has succeeded. It then posts, and cancels the
 * edit on any failure.
 */
#include "templates/statements/statement_firm_options.h"

#include <functional>

#include "core/text/date_helpers.h"
#include "templates/statements/statement_clients.h"

namespace tolvenix {

namespace {

// A remembered check box and the option it sets, per mode.
struct Flag {
    // The practice record's field that holds the check box.
    const char* field;
    // A pointer to the StatementOptions flag, read and written as o.*option.
    bool StatementOptions::*option;
};
// CombineFamily, IncludeNotes and Responsibility also sit in the ledger table under other fields,
// so each mode remembers them on its own.
constexpr Flag kStatementFlags[] = {
    {"STMT_BAL", &StatementOptions::BalanceForward},
    {"STMT_FAM", &StatementOptions::CombineFamily},
    {"STMT_ITEM", &StatementOptions::CombineSplitPayments},
    {"STMT_PPMT", &StatementOptions::SummarizePatientPayments},
    {"STMT_IPMT", &StatementOptions::SummarizeInsurancePayments},
    {"STMT_RESP", &StatementOptions::Responsibility},
    {"STMT_APPT", &StatementOptions::FutureAppointments},
    {"STMT_NOTES", &StatementOptions::IncludeNotes},
    {"STMT_MSG", &StatementOptions::DunningMessages},
    {"STMT_LOG", &StatementOptions::BillingLog},
};
constexpr Flag kLedgerFlags[] = {
    {"LEDGR_PAID", &StatementOptions::IncludePaidBills},
    {"LEDGR_FAM", &StatementOptions::CombineFamily},
    {"LEDGR_NOTE", &StatementOptions::IncludeNotes},
    {"LEDGR_PAGE", &StatementOptions::PageBreakBetweenPatients},
    {"LEDGR_RESP", &StatementOptions::Responsibility},
};

// The stored number is cut to an int, and anything negative or not below count falls back to the
// first item; with count 3, a stored 5 gives item 0.
template <typename E>
E Choice(db::Cursor& firm, const char* field, int count) {
    const int n = int(firm.asNumber(field));
    return E(n >= 0 && n < count ? n : 0);
}

// Two decimals, so a stored 12.5 shows as "12.50".
QString Amount(db::Cursor& firm, const char* field) {
    return QString::asprintf("%.2f", firm.asNumber(field));
}

}  // namespace

StatementOptions LoadStatementOptions(db::Cursor& firm, StatementMode mode, bool estimates,
                                      const QDate& today) {
    StatementOptions o;
    o.Mode = mode;
    o.EffectiveDate = shortDateText(today);
    o.BalanceForwardDate = shortDateText(today.addDays(-30));
    // No practice row: only the mode and the two dates are set.
    if (firm.eof() || firm.isEmpty()) return o;
    if (mode == StatementMode::Ledger) {
        o.FormCode = TrimmedField(firm, "LEDGR_FORM");
        if (o.FormCode.isEmpty()) o.FormCode = QStringLiteral("LEDGER");
        o.Subtotals = Choice<SubtotalChoice>(firm, "LEDGR_SUB", 3);
        o.Ledger = Choice<LedgerShow>(firm, "LEDGR_AGE", 3);
        // Each ledger flag is set from its field.
        for (const Flag& f : kLedgerFlags) o.*f.option = firm.asBool(f.field);
        return o;
    }
    o.Estimates = estimates;
    o.FormCode = TrimmedField(firm, estimates ? "STMT_FORM2" : "STMT_FORM1");
    // Until the practice chooses a form, the stock one is offered.
    if (o.FormCode.isEmpty() && !estimates) o.FormCode = QStringLiteral("STATEMENT");
    if (!estimates) {
        o.MinAccount = Amount(firm, "STMT_MIN");
        o.MinPatient = Amount(firm, "STMT_PMIN");
    }
    o.Subtotals = Choice<SubtotalChoice>(firm, "STMT_SUB", 3);
    // Every statement flag is loaded; the next line then turns IncludeNotes back on when its field
    // is blank.
    for (const Flag& f : kStatementFlags) o.*f.option = firm.asBool(f.field);
    // Notes show until the practice has said otherwise.
    if (firm.isBlank("STMT_NOTES")) o.IncludeNotes = true;
    // Estimates never keep the billing log, whatever the record holds.
    if (estimates) o.BillingLog = false;
    return o;
}

db::Status SaveStatementOptions(db::Cursor& firm, const StatementOptions& o) {
    // No row: nothing is written and success is returned.
    if (firm.eof() || firm.isEmpty()) return {};
    db::Status s = firm.edit();
    // Once a step fails, s keeps that failure and every later step is skipped.
    const auto set = [&s](const std::function<db::Status()>& step) {
        if (s.ok()) s = step();
    };
    if (o.Mode == StatementMode::Ledger) {
        set([&] { return firm.setString("LEDGR_FORM", o.FormCode.trimmed().toUpper().toStdString()); });
        set([&] { return firm.setNumber("LEDGR_SUB", int(o.Subtotals)); });
        set([&] { return firm.setNumber("LEDGR_AGE", int(o.Ledger)); });
        // The lambda captures f by reference, which holds because set calls it at once.
        for (const Flag& f : kLedgerFlags) set([&] { return firm.setBool(f.field, o.*f.option); });
    } else {
        set([&] {
            return firm.setString(o.Estimates ? "STMT_FORM2" : "STMT_FORM1",
                                  o.FormCode.trimmed().toUpper().toStdString());
        });
        if (!o.Estimates) {
            // Saved after the run's check has read them: a text that is no amount is not saved.
            for (const auto& minimum :
                 {std::pair{"STMT_MIN", &o.MinAccount}, std::pair{"STMT_PMIN", &o.MinPatient}}) {
                double amount = 0;
                set([&] {
                    db::Status read = ReadMinimum(*minimum.second, &amount);
                    // A text that is no amount returns ReadMinimum's error, which skips every
                    // later step and leads to the cancel below, so nothing of this save is kept.
                    return read ? firm.setNumber(minimum.first, amount) : read;
                });
            }
        }
        set([&] { return firm.setNumber("STMT_SUB", int(o.Subtotals)); });
        for (const Flag& f : kStatementFlags) set([&] { return firm.setBool(f.field, o.*f.option); });
    }
    // Posts only when the edit and every set succeeded.
    if (s.ok()) s = firm.post();
    // Any failure, the post's included, cancels the edit.
    if (!s) firm.cancel();
    return s;
}

}  // namespace tolvenix
