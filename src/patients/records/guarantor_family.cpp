/*
 * Gives the text for a SEX value and copies the guarantor's address and home phone into each
 * patient of its family. It walks the shared patient cursor under CLIENT, limited to the
 * guarantor's CODE, and edits and posts each row. Rows locked by another workstation are counted
 * as skipped. Any other error stops the walk. The range and the CODE order are then restored, and
 * a restore failure is reported as well.
 */
#include "patients/records/guarantor_family.h"

#include "core/data/data_dictionary.h"
#include "patients/keys/key_builder.h"

namespace tolvenix {

QString SexText(const QString& sex) {
    if (sex == QLatin1String("M")) return QStringLiteral("Male");
    if (sex == QLatin1String("F")) return QStringLiteral("Female");
    return QString();
}

db::Result<FamilyAddressUpdate> UpdateFamilyAddresses(TFileForm& files, db::Cursor& guarantor) {
    db::Cursor* patients = files.Patient.get();
    if (!patients) return db::Status(db::ErrorKind::Invalid, "The patient file is not open.");
    static const char* const kFields[] = {"ADDRESS1", "ADDRESS2", "CITY", "STATE", "ZIP",
                                          "PHONE_HOME"};
    const std::string code = guarantor.asString("CODE");
    FamilyAddressUpdate result;
    db::Status status = patients->setIndex("CLIENT");
    if (status) status = SetKeyRange(*patients, KeyBuilder().code(code));
    while (status && !patients->eof() && !patients->isEmpty()) {
        // A Locked edit is counted and the walk moves on; any other kind stops it.
        if (db::Status s = patients->edit(); !s) {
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
            if (!status) {
                patients->cancel();
                break;
            }
            ++result.updated;
        }
        status = patients->next();
    }
    // The CODE order is set only when clearing the range succeeded.
    db::Status restored = patients->clearRange();
    if (restored) restored = patients->setIndex("CODE");
    // A failure of the walk is returned ahead of a failure to restore the cursor. Counts are
    // returned only when both succeeded.
    if (!status) return status;
    if (!restored) return restored;
    return result;
}

}  // namespace tolvenix
