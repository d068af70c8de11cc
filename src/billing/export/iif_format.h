#pragma once

#include <QDate>
#include <QString>

namespace tolvenix {

// The pieces of the accounting program's import file: tab-separated fields, CR LF line ends.
namespace iif {

// The three header lines, each with its CR LF.
QString Header();
// One general-journal transaction: TRNS with `amount` on `debitAccount`, SPL with minus it on
// `creditAccount`, ENDTRNS.
QString JournalGroup(const QDate& date, const QString& debitAccount, const QString& creditAccount,
                     double amount, const QString& memo);
// "%.2f" of an amount rounded to cents; never "-0.00".
QString Amount(double amount);
// A field value with its tabs, carriage returns and line feeds made blanks, so that it cannot
// break the file's columns or lines.
QString Field(const QString& text);
// "Tolvenix Client: %s, Invoice %d, Employee: %s, Bill Code: %s".
QString Memo(const QString& client, double invoice, const QString& employee, const QString& code);
// The default file name of a posting on `day`: yyyymmdd + ".IIF".
QString DefaultFileName(const QDate& day);

}  // namespace iif
}  // namespace tolvenix
