/*
 * Builds the text pieces of the IIF import file. Line joins fields with tabs and ends each line
 * with CR LF. QuickBooksPost writes Header once, then one JournalGroup per transaction.
 */
#include "billing/export/iif_format.h"

#include <QStringList>

#include "core/text/money.h"

namespace tolvenix::iif {

namespace {

const QString kEnd = QStringLiteral("\r\n");
const QString kType = QStringLiteral("GENERAL JOURNAL");

QString Line(const QStringList& fields) {
    return fields.join(QLatin1Char('\t')) + kEnd;
}

}  // namespace

QString Header() {
    return Line({"!TRNS", "TRNSTYPE", "DATE", "ACCNT", "AMOUNT", "MEMO"}) +
           Line({"!SPL", "TRNSTYPE", "DATE", "ACCNT", "AMOUNT", "MEMO"}) + Line({"!ENDTRNS"});
}

QString Amount(double amount) {
    // The amount is rounded to cents before formatting; a result printed as "-0.00" is changed to
    // "0.00", so a zero amount always reads the same.
    const double rounded = RoundMoney(amount);
    QString text = QString::asprintf("%.2f", rounded);
    if (text == QLatin1String("-0.00")) text = QStringLiteral("0.00");
    return text;
}

QString Field(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return out;
}

QString JournalGroup(const QDate& date, const QString& debitAccount, const QString& creditAccount,
                     double amount, const QString& memo) {
    // Both lines of a group carry the same MM/dd/yy text. The SPL line takes minus the amount, so
    // a group of 50.00 debits 50.00 and credits -50.00.
    const QString day = date.toString(QStringLiteral("MM/dd/yy"));
    return Line({"TRNS", kType, day, Field(debitAccount), Amount(amount), Field(memo)}) +
           Line({"SPL", kType, day, Field(creditAccount), Amount(-amount), Field(memo)}) +
           Line({"ENDTRNS"});
}

QString Memo(const QString& client, double invoice, const QString& employee, const QString& code) {
    // The invoice is printed with no decimals; 1042.0 gives "1042".
    return QStringLiteral("Tolvenix Client: %1, Invoice %2, Employee: %3, Bill Code: %4")
        .arg(client, QString::number(invoice, 'f', 0), employee, code);
}

QString DefaultFileName(const QDate& day) {
    return day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".IIF");
}

}  // namespace tolvenix::iif
