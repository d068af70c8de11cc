/*
 * Builds the display texts of a guarantor's family window (age, sex, the address-update question
 * and the skipped-count message) and copies the guarantor's address into its family.
 * UpdateFamilyAddresses narrows the shared patient cursor to the CLIENT range of the guarantor's
 * CODE, then edits and posts each patient in turn. A patient locked elsewhere is counted and
 * passed over, while any other failure ends the walk. The range is always cleared and the CODE
 * order restored before the result is returned.
 */
#include "patients/records/family.h"

#include "core/data/data_dictionary.h"
#include "core/text/date_helpers.h"
#include "patients/keys/key_builder.h"

namespace tolvenix {

// Under a month the days are shown; up to 35 months in all, months; then years with any extra
// months. For example, 0y0m10d gives "10 Days", 0y1m gives "1 Months", 2y11m gives "35 Months",
// 3y0m gives "3 Years", 3y1m gives "3 Years, 1 Month" and 4y5m gives "4 Years, 5 Months".
QString FamilyAgeText(const QDate& birth, const QDate& today) {
    const ElapsedYmd age = ElapsedYMD(false, birth, today);
    const int months = age.years * 12 + age.months;
    if (age.years == 0 && age.months == 0) return QStringLiteral("%1 Days").arg(age.days);
    if (months <= 35) return QStringLiteral("%1 Months").arg(months);
    if (age.months == 0) return QStringLiteral("%1 Years").arg(age.years);
    if (age.months == 1) return QStringLiteral("%1 Years, 1 Month").arg(age.years);
    return QStringLiteral("%1 Years, %2 Months").arg(age.years).arg(age.months);
}

// Only an exact upper-case "M" or "F" matches, so "m" or a padded value gives blank.
QString SexText(const QString& sex) {
    if (sex == QLatin1String("M")) return QStringLiteral("Male");
    if (sex == QLatin1String("F")) return QStringLiteral("Female");
    return QString();
}

// The first and last names are used as stored, without trimming.
QString UpdateAddressesQuestion(db::Cursor& guarantor) {
    return QStringLiteral("Update all addresses from this family to be the same as ") +
           QString::fromStdString(guarantor.asString("FIRSTNAME")) + QLatin1Char(' ') +
           QString::fromStdString(guarantor.asString("LASTNAME")) + QLatin1Char('?');
}

QString FamilyAddressesSkippedMessage(int skipped) {
    return QStringLiteral(
               "%1 family member(s) could not be updated because they are in use on another "
               "workstation.")
        .arg(skipped);
}

db::Result<FamilyAddressUpdate> UpdateFamilyAddresses(TFileForm& files, db::Cursor& guarantor) {
    db::Cursor* patients = files.Patient.get();
    if (!patients) return db::Status(db::ErrorKind::Invalid, "The patient file is not open.");
    static const char* const kFields[] = {"ADDRESS1", "ADDRESS2", "CITY", "STATE", "ZIP",
                                          "PHONE_HOME"};
    const std::string code = guarantor.asString("CODE");
    FamilyAddressUpdate result;
    // Under CLIENT with the guarantor's code as the key range, the walk covers only that family's
    // patients.
    db::Status status = patients->setIndex("CLIENT");
    if (status) status = SetKeyRange(*patients, KeyBuilder().code(code));
    while (status && !patients->eof() && !patients->isEmpty()) {
        if (db::Status s = patients->edit(); !s) {
            // Only a lock held elsewhere is passed over; any other edit failure ends the walk and
            // is returned.
            if (s.kind() != db::ErrorKind::Locked) {
                status = s;
                break;
            }
            ++result.skipped;
        } else {
            for (const char* field : kFields) {
                if (status = patients->setString(field, guarantor.asString(field)); !status) break;
            }
            if (status) status = patients->post();
            // Cancelling takes the failed row out of edit. Patients posted before it stay changed.
            if (!status) {
                patients->cancel();
                break;
            }
            ++result.updated;
        }
        status = patients->next();
    }
    // This runs after a failure too, so the shared cursor is never left narrowed to one family.
    patients->clearRange();
    (void)patients->setIndex("CODE");
    // An error is returned instead of the counts, even when some patients were already updated.
    if (!status) return status;
    return result;
}

}  // namespace tolvenix
