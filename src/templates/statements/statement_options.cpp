/*
 * Turns the window's typed dates, bill bounds and minimum amounts into values for a run.
 * CheckStatementOptions reads the four dates in order and then the two minimums and the two bill
 * bounds. It stops at the first text that cannot be read and returns that error.
 */
#include "templates/statements/statement_options.h"

#include "core/text/date_helpers.h"
#include "core/text/typed_number.h"

namespace tolvenix {

db::Status ReadDate(const QString& text, bool required, QDate* date) {
    const QString typed = text.trimmed();
    // An empty date edit still shows its separators.
    const bool empty = QString(typed).remove(QLatin1Char('/')).trimmed().isEmpty();
    // An empty optional date leaves *date as it was, which is null in a fresh StatementSettings.
    if (empty && !required) return {};
    auto read = readShortDate(typed);
    if (!read || !read->isValid())
        return db::Status(db::ErrorKind::Invalid, InvalidDateText.arg(typed).toStdString());
    *date = *read;
    return {};
}

db::Status ReadBillBound(const QString& text, int* bound) {
    const TypedNumber n = ReadTypedNumber(text, TypedDecimals::Whole);
    if (!n.ok()) return db::Status(db::ErrorKind::Invalid, n.refusal.toStdString());
    *bound = n.value >= 1 && n.value <= 999999999 ? int(n.value) : 0;
    return {};
}

db::Status ReadMinimum(const QString& text, double* amount) {
    const TypedNumber n = ReadTypedNumber(text, TypedDecimals::Cents);
    if (!n.ok()) return db::Status(db::ErrorKind::Invalid, n.refusal.toStdString());
    *amount = n.value;
    return {};
}

db::Result<StatementSettings> CheckStatementOptions(const StatementOptions& options) {
    StatementSettings s;
    s.Options = options;
    // The effective date is read first, so its error wins over the later dates.
    for (auto [text, required, date] :
         {std::tuple{&options.EffectiveDate, true, &s.Effective},
          std::tuple{&options.BalanceForwardDate, false, &s.BalanceForward},
          std::tuple{&options.ServiceDates.From, false, &s.ServiceFrom},
          std::tuple{&options.ServiceDates.To, false, &s.ServiceTo}}) {
        if (db::Status st = ReadDate(*text, required, date); !st.ok()) return st;
    }
    db::Status st = ReadMinimum(options.MinAccount, &s.MinAccount);
    // Each later read runs only while the earlier ones succeeded.
    if (st) st = ReadMinimum(options.MinPatient, &s.MinPatient);
    if (st) st = ReadBillBound(options.Bills.From, &s.BillFrom);
    if (st) st = ReadBillBound(options.Bills.To, &s.BillTo);
    if (!st) return st;
    return s;
}

}  // namespace tolvenix
