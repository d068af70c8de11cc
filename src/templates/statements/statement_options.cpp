#include "templates/statements/statement_options.h"

#include "core/text/date_helpers.h"
#include "core/text/text_helpers.h"

namespace tolvenix {

db::Status ReadDate(const QString& text, bool required, QDate* date) {
    const QString typed = text.trimmed();
    // An empty date edit still shows its separators.
    const bool empty = QString(typed).remove(QLatin1Char('/')).trimmed().isEmpty();
    if (empty && !required) return {};
    auto read = readShortDate(typed);
    if (!read || !read->isValid())
        return db::Status(db::ErrorKind::Invalid, InvalidDateText.arg(typed).toStdString());
    *date = *read;
    return {};
}

int BillBound(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

db::Result<StatementSettings> CheckStatementOptions(const StatementOptions& options) {
    StatementSettings s;
    s.Options = options;
    for (auto [text, required, date] :
         {std::tuple{&options.EffectiveDate, true, &s.Effective},
          std::tuple{&options.BalanceForwardDate, false, &s.BalanceForward},
          std::tuple{&options.ServiceDates.From, false, &s.ServiceFrom},
          std::tuple{&options.ServiceDates.To, false, &s.ServiceTo}}) {
        if (db::Status st = ReadDate(*text, required, date); !st.ok()) return st;
    }
    s.MinAccount = StrToAmount(options.MinAccount.trimmed());
    s.MinPatient = StrToAmount(options.MinPatient.trimmed());
    s.BillFrom = BillBound(options.Bills.From);
    s.BillTo = BillBound(options.Bills.To);
    return s;
}

}  // namespace tolvenix
