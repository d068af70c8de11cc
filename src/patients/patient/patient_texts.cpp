/*
 * Formats the patient page's texts: ages, appointment times, insurance tab captions, the status
 * line, the last payment, the responsible party and an insurance company's name. Functions that
 * read stored amounts or search shared cursors take a FirstFailure. A failure is recorded there
 * and the text is shown blank instead of wrong, for the caller to report once. Code searches go
 * through findParty, which runs FindCode on the CODE tag and restores the shared cursor's order
 * afterwards.
 */
#include "patients/patient/patient_texts.h"


#include "core/data/row_text.h"
#include "core/text/currency_text.h"
#include "core/text/date_helpers.h"
#include "core/text/text_helpers.h"
#include "patients/keys/key_builder.h"
#include "patients/keys/shared_cursor_use.h"
#include "patients/records/party_completion.h"

namespace tolvenix {

namespace {

// Finds a code on a shared cursor's CODE tag, leaving its order as it was: found, not found,
// or the failure of the search.
db::Result<bool> findParty(db::Cursor* cursor, const QString& code) {
    // A missing cursor or a blank code counts as not found, with no search.
    if (!cursor || code.trimmed().isEmpty()) return false;
    KeptOrder kept(cursor);
    auto found = FindCode(*cursor, "CODE", "CODE", code.trimmed());
    // A restore failure replaces only a successful search's result; a failed search keeps its own
    // status.
    if (db::Status back = kept.restore(); found && !back) return back;
    return found;
}

}  // namespace

QString PatientAgeText(const QDate& birth, const QDateTime& now) {
    if (!birth.isValid() || QDateTime(birth, QTime(0, 0)) > now) return {};
    // Days count from midnight of the birth date. For example, 10 days gives "(1 weeks)" and 61
    // days gives "(8 weeks)".
    const double days = QDateTime(birth, QTime(0, 0)).secsTo(now) / 86400.0;
    if (days < 7) return QStringLiteral("(%1 days)").arg(int(days));
    if (days < 62) return QStringLiteral("(%1 weeks)").arg(int(days / 7));
    const QDate today = now.date();
    // This is the calendar month difference, less one when the birth day of the month is not yet
    // reached. Born on the 20th of January and shown on the 10th of April: 3 - 1 gives "(2
    // months)".
    int months = (today.year() * 12 + today.month()) - (birth.year() * 12 + birth.month());
    if (today.day() < birth.day()) --months;
    // From 24 months on the age is shown in whole years: 30 months gives "(2 years)".
    if (months > 23) return QStringLiteral("(%1 years)").arg(months / 12);
    return QStringLiteral("(%1 months)").arg(months);
}

QString FamilyAgeText(const QDate& birth, const QDate& today) {
    const ElapsedYmd age = ElapsedYMD(false, birth, today);
    const int months = age.years * 12 + age.months;
    if (age.years == 0 && age.months == 0) return QStringLiteral("%1 Days").arg(age.days);
    // The limit is on total months: 2 years 11 months shows "35 Months", and 3 years 0 months
    // shows "3 Years".
    if (months <= 35) return QStringLiteral("%1 Months").arg(months);
    if (age.months == 0) return QStringLiteral("%1 Years").arg(age.years);
    if (age.months == 1) return QStringLiteral("%1 Years, 1 Month").arg(age.years);
    return QStringLiteral("%1 Years, %2 Months").arg(age.years).arg(age.months);
}

QString ApptTimeString(int hhmm) {
    const int hours = hhmm / 100;
    // For example, 1315 has hour 13 and shows as 1; 0030 has hour 0 and becomes 12.
    int shown = hours > 12 ? hours - 12 : hours;
    if (shown == 0) shown = 12;  // the hour after midnight is 12 am, not 0 am
    return QStringLiteral("%1:%2 %3")
        .arg(shown)
        .arg(hhmm % 100, 2, 10, QLatin1Char('0'))
        .arg(hhmm >= 1200 ? QStringLiteral("pm") : QStringLiteral("am"));
}

QString InsuranceTabCaption(int block, const QString& code) {
    static const char* const kCaptions[] = {"&Primary Insurance", "&Secondary Insurance",
                                            "Tertiary &Insurance"};
    // The block is clamped to 1..3, so 0 captions as Primary and 5 as Tertiary.
    const QString caption = QLatin1String(kCaptions[qBound(1, block, 3) - 1]);
    // For example, block 2 with code "B2" gives "&Secondary Insurance - B2".
    return code.trimmed().isEmpty() ? caption : caption + QStringLiteral(" - ") + code.trimmed();
}

QString PatientStatusText(db::Cursor& patient) {
    // No "()" for a patient not yet coded.
    const QString code = Text(patient, "CODE");
    return JoinNameParts({Text(patient, "FIRSTNAME"), Text(patient, "MIDDLE"),
                          Text(patient, "LASTNAME"),
                          code.isEmpty() ? QString() : QStringLiteral("(%1)").arg(code)});
}

QString LastPaymentText(db::Cursor& patient, FirstFailure& failures) {
    QString result;
    const int32_t date = patient.asDate("LAST_PDATE");
    // A Julian day of 0 is taken as no date, so no date part is shown.
    if (date != 0) result = QDate::fromJulianDay(date).toString("MM/dd/yy") + "    ";
    const db::Result<double> amount = patient.number("LAST_PMT");
    if (failures.failed(amount.status())) return result;
    return result + CurrencyText(*amount);
}

std::optional<double> StoredAmountShown(const db::Cursor& row, const char* field,
                                        FirstFailure& failures) {
    const db::Result<double> amount = row.number(field);
    if (failures.failed(amount.status())) return std::nullopt;
    return *amount;
}

ResponsibleParty ResponsiblePartyOf(TFileForm& files, db::Cursor& patient, FirstFailure& failures) {
    const QString type = RowText(patient, "CLIENTTYPE").trimmed();
    const QString code = RowText(patient, "CLIENT").trimmed();
    // CLIENTTYPE "P" searches patients and "G" searches contacts. Any other value, empty included,
    // is Self with the patient's own FAMILY_BAL.
    db::Cursor* party = type == QLatin1String("P")   ? files.Patient.get()
                        : type == QLatin1String("G") ? files.Contact.get()
                                                     : nullptr;
    if (!party) return {QStringLiteral("Self"), StoredAmountShown(patient, "FAMILY_BAL", failures)};
    const db::Result<bool> found = findParty(party, code);
    // A party that could not be read is neither shown nor called invalid.
    if (failures.failed(found.status())) return {QString(), std::nullopt};
    if (!*found) return {kInvalidGuarantorSelectedText, std::nullopt};
    QString shown = RowText(*party, "CODE").trimmed() + ", " +
                    RowText(*party, "FIRSTNAME").trimmed() + " " +
                    RowText(*party, "LASTNAME").trimmed();
    // The shown form is "CODE, FIRST LAST", with " (Patient)" added for a responsible patient.
    if (type == QLatin1String("P")) shown += QStringLiteral(" (Patient)");
    return {shown, StoredAmountShown(*party, "FAMILY_BAL", failures)};
}

QString InsuranceCompanyName(TFileForm& files, const QString& code, FirstFailure& failures) {
    db::Cursor* contacts = files.Contact.get();
    // COMPANY is read from the contacts cursor as the search left it, and only when the search
    // found the code.
    return failures.found(findParty(contacts, code)) ? RowText(*contacts, "COMPANY").trimmed()
                                                     : QString();
}

}  // namespace tolvenix
