/*
 * Turns the aging window's typed options into checked settings, and keeps the report form and the
 * assignment choice in the practice record. CheckAgingOptions reads every date, the minimum
 * balance and the bill bounds, and returns the first failure it meets. LoadAgingOptions and
 * SaveAgingOptions read and write the chosen report's form field and one flag character of the
 * record's OPTIONS text.
 */
#include "templates/statements/aging_options.h"

#include <tuple>

#include "templates/statements/statement_clients.h"

namespace tolvenix {

namespace {

// Position 55 of the practice's options text.
constexpr int kAssignmentFlag = 54;

// Each report has its own form field, so saving one report's form leaves the other report's form
// untouched.
const char* FormField(AgingReport report) {
    return report == AgingReport::Patient ? "AGE_FORM1" : "AGE_FORM2";
}

// The form used when the practice record names none, or when there is no practice record.
QString StockForm(AgingReport report) {
    return report == AgingReport::Patient ? QStringLiteral("PATAGING") : QStringLiteral("INSAGING");
}

}  // namespace

db::Result<AgingSettings> CheckAgingOptions(const AgingOptions& options) {
    AgingSettings s;
    s.Options = options;
    // Only the effective date is required. The loop returns at the first bad date, so the dates
    // after it are not read.
    for (auto [text, required, date] :
         {std::tuple{&options.EffectiveDate, true, &s.Effective},
          std::tuple{&options.ServiceDates.From, false, &s.ServiceFrom},
          std::tuple{&options.ServiceDates.To, false, &s.ServiceTo},
          std::tuple{&options.BillDates.From, false, &s.BillDateFrom},
          std::tuple{&options.BillDates.To, false, &s.BillDateTo}}) {
        if (db::Status st = ReadDate(*text, required, date); !st.ok()) return st;
    }
    db::Status st = ReadMinimum(options.MinBalance, &s.MinBalance);
    // Each read runs only while the ones before it succeeded, so the status returned is the first
    // failure.
    if (st) st = ReadBillBound(options.Bills.From, &s.BillFrom);
    if (st) st = ReadBillBound(options.Bills.To, &s.BillTo);
    if (!st) return st;
    return s;
}

void LoadAgingOptions(db::Cursor& firm, AgingOptions& options) {
    // The stock form is set first, so an empty practice cursor, or one at end of file, still
    // leaves a usable form code.
    options.FormCode = StockForm(options.Report);
    if (firm.eof() || firm.isEmpty()) return;
    const QString form = TrimmedField(firm, FormField(options.Report));
    if (!form.isEmpty()) options.FormCode = form;
    const QString flags = QString::fromStdString(firm.asString("OPTIONS"));
    // An OPTIONS text of 54 characters or fewer reads as not tied.
    options.TiedToAssignment = flags.size() > kAssignmentFlag && flags[kAssignmentFlag] == QLatin1Char('X');
}

db::Status SaveAgingOptions(db::Cursor& firm, const AgingOptions& options) {
    if (firm.eof() || firm.isEmpty()) return {};
    if (db::Status s = firm.edit(); !s.ok()) return s;
    // Padding to 80 lets index 54 be written even when the stored text is shorter. For example, a
    // 30-character text gains blanks up to 80, and only index 54 is changed.
    QString flags = QString::fromStdString(firm.asString("OPTIONS")).leftJustified(80, QLatin1Char(' '));
    flags[kAssignmentFlag] = options.TiedToAssignment ? QLatin1Char('X') : QLatin1Char(' ');
    db::Status s = firm.setString("OPTIONS", flags.toStdString());
    if (s.ok())
        s = firm.setString(FormField(options.Report), options.FormCode.trimmed().toUpper().toStdString());
    if (s.ok()) s = firm.post();
    // Any failure, including one from post, cancels the pending edit.
    if (!s.ok()) firm.cancel();
    return s;
}

}  // namespace tolvenix
