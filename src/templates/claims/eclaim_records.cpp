/*
 * Builds the fixed-width records of the electronic claim file. Each builder chains EClaimRecord
 * steps that append a value cut or padded to its width, then calls finish to check the total
 * length and return either the bytes or an Invalid status. The cursor helpers turn a null cursor
 * or a missing field into a blank, false or zero value, so a row that was not found still yields a
 * full-width record. The claim and line records return a failed number's status instead of writing
 * zero, and the line record refuses amounts outside 0 to 999999 cents with Overflow.
 */
#include "templates/claims/eclaim_records.h"

#include <QMap>
#include <cmath>

#include "core/data/invoice_status.h"
#include "tolvenix/db/date.h"

namespace tolvenix {

namespace {

// Blank when there is no cursor or the table has no such field, so a missing row and an absent
// column both print as spaces; otherwise the value is trimmed on both sides.
QString value(db::Cursor* c, const std::string& field) {
    if (c == nullptr || c->fieldIndex(field) < 0) return QString();
    return QString::fromStdString(c->asString(field)).trimmed();
}

bool logical(db::Cursor* c, const std::string& field) {
    return c != nullptr && c->fieldIndex(field) >= 0 && c->asBool(field);
}

// A missing cursor or field gives 0, which date() writes as six blanks.
int32_t dateOf(db::Cursor* c, const std::string& field) {
    return c != nullptr && c->fieldIndex(field) >= 0 ? c->asDate(field) : 0;
}

// Removes only parentheses, dashes and spaces, so "(12) 34-5" becomes "12345"; any other
// character, such as a dot, stays.
QString digits(const QString& phone) {
    QString out = phone;
    for (QChar ch : {QChar('('), QChar(')'), QChar('-'), QChar(' ')}) out.remove(ch);
    return out;
}

}  // namespace

// Control characters and DEL become spaces so that no value can break the record layout. The value
// is converted to the code page first, so the width counts bytes: a longer value is cut to `width`
// bytes and a shorter one is padded with spaces.
EClaimRecord& EClaimRecord::text(const QString& value, int width) {
    QString clean = value;
    for (QChar& ch : clean)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f) ch = QLatin1Char(' ');
    std::string bytes = m_codePage.fromUtf8(clean.toStdString());
    bytes.resize(size_t(width), ' ');
    m_bytes += bytes;
    return *this;
}

// The padding is computed in characters before text() cuts by bytes: "7" at width 3 becomes "  7",
// and "12345" at width 3 becomes "123" with no padding.
EClaimRecord& EClaimRecord::right(const QString& value, int width) {
    const QString cut = value.left(width);
    return text(QString(width - int(cut.size()), QLatin1Char(' ')) + cut, width);
}

// The month and day are zero-padded to two digits each, then the year modulo 100 is added, so a
// year ending in 5 contributes "05".
EClaimRecord& EClaimRecord::date(int32_t julian) {
    if (julian <= 0) return blanks(6);
    int y = 0, m = 0, d = 0;
    db::civilFromJulian(julian, &y, &m, &d);
    return text(QStringLiteral("%1%2%3")
                    .arg(m, 2, 10, QLatin1Char('0'))
                    .arg(d, 2, 10, QLatin1Char('0'))
                    .arg(y % 100, 2, 10, QLatin1Char('0')),
                6);
}

// A mismatch means the widths the builder wrote do not add up to the record's length, and it is
// reported rather than written as a shifted record.
db::Result<std::string> EClaimRecord::finish(int length) const {
    if (int(m_bytes.size()) != length)
        return db::Status{db::ErrorKind::Invalid,
                          "An electronic claim record has " + std::to_string(m_bytes.size()) +
                              " columns instead of " + std::to_string(length)};
    return m_bytes;
}

// Widths 1+46+30+30+2+9+26+14+8+2+2 make the 170 columns checked by finish.
db::Result<std::string> EClaimPracticeRecord(const db::CodePage& cp, db::Cursor* firm,
                                             const QString& facility) {
    EClaimRecord r(cp);
    r.text("5", 1).text(value(firm, "NAME"), 46).text(value(firm, "ADDRESS1"), 30);
    r.text(value(firm, "CITY"), 30).text(value(firm, "STATE"), 2).text(value(firm, "ZIP"), 9);
    r.blanks(26).text(value(firm, "PHONE"), 14).text(facility, 8).blanks(2).text("10", 2);
    return r.finish(170);
}

// The name joins first, middle and last names with single spaces, so an empty middle name leaves
// two spaces. The phone comes from the firm, not the employee. Widths
// 1+46+30+30+2+9+15+11+14+8+2+2 make 170.
db::Result<std::string> EClaimProviderRecord(const db::CodePage& cp, db::Cursor* employee,
                                             db::Cursor* firm, const QString& facility) {
    EClaimRecord r(cp);
    const QString name = value(employee, "FIRSTNAME") + ' ' + value(employee, "MIDDLE") + ' ' +
                         value(employee, "LASTNAME");
    r.text("5", 1).text(name, 46).text(value(employee, "ADDRESS1"), 30);
    r.text(value(employee, "CITY"), 30).text(value(employee, "STATE"), 2);
    r.text(value(employee, "ZIP"), 9).text(value(employee, "LICENSE"), 15);
    r.text(value(employee, "TAX_ID"), 11).text(value(firm, "PHONE"), 14).text(facility, 8);
    r.blanks(2).text("10", 2);
    return r.finish(170);
}

db::Result<std::string> EClaimPatientRecord(const db::CodePage& cp, db::Cursor* patient,
                                            db::Cursor* school, bool otherCoverage, bool estimate) {
    EClaimRecord r(cp);
    const QString status = value(patient, "STATUS");
    r.text("1", 1).text(value(patient, "LASTNAME"), 15).text(value(patient, "FIRSTNAME"), 12);
    r.text(value(patient, "MIDDLE"), 1).text(value(patient, "SEX"), 1);
    r.date(dateOf(patient, "BIRTHDATE"));
    // "COMPANY, CITY" of the school, cut to 13 bytes; blank without a school.
    r.text(school ? value(school, "COMPANY") + ", " + value(school, "CITY") : QString(), 13);
    // A blank status is written as "U".
    r.text(status.isEmpty() ? QStringLiteral("U") : status, 1);
    r.text(value(patient, "ADDRESS1"), 20).text(value(patient, "ADDRESS2"), 20).blanks(20);
    r.text(value(patient, "CITY"), 15).text(value(patient, "STATE"), 2);
    r.text(value(patient, "ZIP"), 10).right(digits(value(patient, "PHONE")), 11).blanks(1);
    // N without a school, otherwise F when FULL_TIME is set and P when it is not.
    r.text(!school ? "N" : logical(patient, "FULL_TIME") ? "F" : "P", 1).blanks(40);
    r.text("N", 1).flag(otherCoverage).blanks(2).text("X", 1);
    // An estimate puts its X in the middle of the three columns; a claim puts it in the first.
    r.text(estimate ? " X " : "X  ", 3);
    // The widths add up to 198.
    return r.finish(198);
}

db::Result<std::string> EClaimInsuredRecord(const db::CodePage& cp, int sequence, db::Cursor& bill,
                                            int n, db::Cursor* insurer, db::Cursor* insured,
                                            db::Cursor* patient, db::Cursor* employer) {
    // A relation code not in this map, blank included, is written as two blanks.
    static const QMap<QString, QString> relations = {
        {"M", "01"}, {"S", "02"}, {"P", "03"}, {"O", "04"}};
    EClaimRecord r(cp);
    // The sequence has one column, so only a one-digit number survives the cut.
    r.text("2", 1).text(QString::number(sequence), 1).text("F", 1).blanks(9);
    r.text(value(&bill, InsuranceField(n, "_ID")), 17).text(value(insurer, "COMPANY"), 25);
    r.text(value(insurer, "ADDRESS1"), 25).text(value(insurer, "ADDRESS2"), 25);
    r.text(QStringLiteral("%1, %2 %3")
               .arg(value(insurer, "CITY"), value(insurer, "STATE"), value(insurer, "ZIP")),
           25);
    r.text(value(&bill, InsuranceField(n, "_NAME")), 25)
        .text(value(&bill, InsuranceField(n, "_GROUP")), 17);
    r.text(value(insured, "LASTNAME"), 20).text(value(insured, "FIRSTNAME"), 12);
    // The sex column is taken from the patient, not the insured.
    r.text(value(insured, "MIDDLE"), 1).text(value(patient, "SEX"), 1);
    const bool info = logical(patient, "SIG_INFO"), assign = logical(patient, "SIG_ASSIGN");
    r.flag(info).flag(assign);
    // The third flag is Y when either signature flag is set.
    r.text(relations.value(value(&bill, InsuranceField(n, "_GREL")), "  "), 2).flag(info || assign);
    r.date(dateOf(insured, "BIRTHDATE")).blanks(21).text("X", 1);
    r.text(value(insured, "ADDRESS1"), 20).text(value(insured, "ADDRESS2"), 20);
    r.text(value(insured, "CITY"), 20).text(value(insured, "STATE"), 2);
    r.text(value(insured, "ZIP"), 10);
    // Both branches fill 99 columns (25+25+25+2+10+12 or blanks), so the record reaches 420
    // whether or not an employer row exists.
    if (employer) {
        r.text(value(employer, "COMPANY"), 25).text(value(employer, "ADDRESS1"), 25);
        r.text(value(employer, "CITY"), 25).text(value(employer, "STATE"), 2);
        r.text(value(employer, "ZIP"), 10).blanks(12);
    } else {
        r.blanks(99);
    }
    r.right(digits(value(insured, "PHONE")), 11);
    return r.finish(420);
}

// Widths 1+1+25+1+25+1+25+6+1+6+1+25+2+6+20+3+84 make 233.
db::Result<std::string> EClaimClaimRecord(const db::CodePage& cp, db::Cursor& bill, int n) {
    EClaimRecord r(cp);
    r.text("3", 1).flag(logical(&bill, "ACC_OCCUP")).text(value(&bill, "ACC_DESC1"), 25);
    r.flag(logical(&bill, "ACC_AUTO")).text(value(&bill, "ACC_DESC2"), 25);
    r.flag(logical(&bill, "ACC_OTHER")).text(value(&bill, "ACC_DESC3"), 25);
    r.date(dateOf(&bill, "ACC_DATE")).flag(logical(&bill, "ORTHO"));
    r.date(dateOf(&bill, "ORTHO_DATE")).flag(logical(&bill, "PROS_INIT"));
    r.text(value(&bill, "PROS_REAS"), 25);
    const db::Result<double> stored = bill.number("ORTHO_MOS");
    if (!stored) return stored.status();  // damage, never 00 months in the file
    // The cast drops the fraction, so 24.9 becomes 24.
    const int months = int(*stored);
    // The count is zero-padded to two digits and then cut to its first two, so 7 gives "07" and
    // 120 gives "12".
    r.text(QStringLiteral("%1").arg(months, 2, 10, QLatin1Char('0')).left(2), 2);
    r.date(dateOf(&bill, "CURR_DATE")).text(value(&bill, InsuranceField(n, "_PRIOR")), 20);
    r.text("D01", 3).blanks(84);
    return r.finish(233);
}

db::Result<std::string> EClaimLineRecord(const db::CodePage& cp, db::Cursor& line, db::Cursor& bill,
                                         int number, const QString& adaCode, bool estimate) {
    const db::Result<double> stored = line.number("EXTENDED");
    if (!stored) return stored.status();  // damage, never a $0.00 line in the file
    const double amount = *stored;
    const double cents = std::nearbyint(amount * 100.0);  // the default rounding: half to even
    // Cents are bounded to what six digits can hold, 0 to 999999, so 10,000.00 and above is
    // refused. The message carries the bill's invoice and the amount with two decimals.
    if (cents < 0 || cents > 999999)
        return db::Status{
            db::ErrorKind::Overflow,
            kEClaimAmountRefused.arg(value(&bill, "INVOICE")).arg(amount, 0, 'f', 2).toStdString()};
    const QString location = value(&bill, "LOCATION");
    // "O" writes two blanks, "H" writes IH, "E" writes EX, and any other location, blank included,
    // writes OL.
    const QString place = location == "O"   ? "  "
                          : location == "H" ? "IH"
                          : location == "E" ? "EX"
                                            : "OL";
    const QString tooth = value(&line, "TOOTH").toUpper();
    // A two-character tooth starting with F, L or U goes into the area column near the end and
    // leaves the tooth column blank. Any other tooth gives its first two characters,
    // right-aligned, so "3" becomes " 3". The size test comes first, so an empty tooth never reads
    // tooth[0].
    const bool area = tooth.size() == 2 && QStringLiteral("FLU").contains(tooth[0]);
    EClaimRecord r(cp);
    r.text("4", 1).text(QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')), 2);
    r.text(place, 2).right(area ? QString() : tooth.left(2), 2).text(value(&line, "SURFACE"), 5);
    // An estimate has no service date and writes six zeros in its place.
    if (estimate)
        r.text("000000", 6);
    else
        r.date(dateOf(&line, "DATE"));
    r.text(adaCode.trimmed().toUpper(), 5);
    // 25.00 gives 2500 cents and is written as "002500".
    r.text(QStringLiteral("%1").arg(qint64(cents), 6, 10, QLatin1Char('0')), 6);
    // Widths 1+2+2+2+5+6+5+6+2+16+25 make 72.
    r.text(area ? tooth : QString(), 2).blanks(16).text(value(&line, "NOTES"), 25);
    return r.finish(72);
}

}  // namespace tolvenix
