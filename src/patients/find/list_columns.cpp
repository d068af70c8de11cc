/*
 * Builds list-column text from a cursor's current record. It gives a person's list name, the
 * patient list's responsible party (looked up through the shared cursors) and a contact's phone.
 */
#include "patients/find/list_columns.h"

#include "patients/keys/key_builder.h"

namespace tolvenix {

namespace {

// What an empty phone edit leaves in the field.
constexpr char kEmptyPhone[] = "(   )   -";

}  // namespace

QString ListNameText(db::Cursor& row) {
    return QString::fromStdString(row.asString("LASTNAME") + ", " + row.asString("FIRSTNAME") +
                                  " " + row.asString("MIDDLE"));
}

db::Result<QString> PatientListClientName(TFileForm& files, db::Cursor& patient) {
    const std::string type = patient.asString("CLIENTTYPE");
    if (type == "S") return QStringLiteral("(Self)");
    db::Cursor* party = type == "P"   ? files.Patient.get()
                        : type == "G" ? files.Contact.get()
                                      : nullptr;
    // Any other client type gets a blank name without a look-up.
    if (!party) return QString();
    auto found = FindCode(*party, "CODE", "CODE",
                          QString::fromStdString(patient.asString("CLIENT")).trimmed());
    if (!found) return found.status();
    return *found ? ListNameText(*party) : QString();
}

QString ContactListPhoneText(db::Cursor& contact) {
    const QString home = QString::fromStdString(contact.asString("PHONE_HOME")).trimmed();
    // A home phone counts only when it is neither blank nor the empty edit's mask; it is then
    // shown untrimmed with " H", and otherwise the main PHONE field is shown.
    if (!home.isEmpty() && home != QLatin1String(kEmptyPhone))
        return QString::fromStdString(contact.asString("PHONE_HOME")) + QStringLiteral(" H");
    return QString::fromStdString(contact.asString("PHONE"));
}

}  // namespace tolvenix
