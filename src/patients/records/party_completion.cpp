/*
 * Completes a patient row from the responsible party and the insured parties it names. CLIENTTYPE
 * "P" looks the party up in the shared patient cursor and "G" in the contact cursor. A blank
 * address takes the party's address and home phone, and a patient party also passes on its
 * insurance blocks. Block fields are named INS<n>_<field>. A browsing row is put into edit only
 * just before its first change.
 */
#include "patients/records/party_completion.h"

#include "patients/keys/key_builder.h"

namespace tolvenix {

namespace {

// For example, block 2 and "GUAR" give "INS2_GUAR".
std::string blockField(int block, const char* field) {
    return "INS" + std::to_string(block) + "_" + field;
}

QString trimmed(db::Cursor& row, std::string_view field) {
    return QString::fromStdString(row.asString(field)).trimmed();
}

// A row already in edit or insert is left in that state; only a browsing row is put into edit.
db::Status ensureEdit(db::Cursor& row) {
    return row.state() == db::CursorState::Browse ? row.edit() : db::Status{};
}

}  // namespace

// Sets fields without starting an edit, so `patient` must already be in edit or insert.
// CompleteFromResponsibleParty sees to that. Blocks 1 to 3 are handled, and the first failing
// setter ends the copy.
db::Status CopyFamilyInsurance(db::Cursor& patient, db::Cursor& party) {
    const std::string partyCode = party.asString("CODE");
    for (int n = 1; n <= 3; ++n) {
        // A block without a company is no policy to share: it stays as the patient has it (a
        // new patient's own, self-insured), so a company typed there later is insured by the
        // patient, not by the relative.
        if (trimmed(party, blockField(n, "CODE")).isEmpty()) continue;
        for (const char* field : {"CODE", "NAME", "ID", "GROUP"})
            if (db::Status s =
                    patient.setString(blockField(n, field), party.asString(blockField(n, field)));
                !s)
                return s;
        // Insured is whom the family patient's block names, never a self-insured block under
        // someone else's ID.
        const std::string kind = party.asString(blockField(n, "GTYPE"));
        // For example, a party block with GTYPE "S" gives the patient GTYPE "P" and GUAR set to
        // the party's own CODE. GTYPE "G" with GUAR "X" is copied as "G" and "X".
        const bool named = kind == "P" || kind == "G";
        if (db::Status s = patient.setString(blockField(n, "GTYPE"), named ? kind : "P"); !s)
            return s;
        if (db::Status s = patient.setString(
                blockField(n, "GUAR"), named ? party.asString(blockField(n, "GUAR")) : partyCode);
            !s)
            return s;
        // Every copied block gets GREL "O", whatever relation the party's block held.
        if (db::Status s = patient.setString(blockField(n, "GREL"), "O"); !s) return s;
    }
    return {};
}

db::Status CompleteFromResponsibleParty(TFileForm& files, db::Cursor& patient) {
    // A patient who already has a first address line keeps all of its address and insurance.
    if (!trimmed(patient, "ADDRESS1").isEmpty()) return {};
    const std::string type = patient.asString("CLIENTTYPE");
    db::Cursor* party = type == "P"   ? files.Patient.get()
                        : type == "G" ? files.Contact.get()
                                      : nullptr;
    if (!party) return {};
    // FindCode moves the shared party cursor onto the match. Without a match the row is not put
    // into edit and stays unchanged.
    auto found = FindCode(*party, "CODE", "CODE", trimmed(patient, "CLIENT"));
    if (!found) return found.status();
    if (!*found) return {};
    if (db::Status s = ensureEdit(patient); !s) return s;
    for (const char* field : {"ADDRESS1", "ADDRESS2", "CITY", "STATE", "ZIP", "PHONE_HOME"})
        if (db::Status s = patient.setString(field, party->asString(field)); !s) return s;
    // Insurance is copied only from a patient party, never from a guarantor contact.
    return type == "P" ? CopyFamilyInsurance(patient, *party) : db::Status{};
}

db::Status ConfirmInsuredParty(db::Cursor& patient, int block) {
    // Only a self block ("S") is changed; its insured becomes the patient's own CODE.
    if (patient.asString(blockField(block, "GTYPE")) != "S") return {};
    if (db::Status s = ensureEdit(patient); !s) return s;
    return patient.setString(blockField(block, "GUAR"), patient.asString("CODE"));
}

db::Result<QString> InsuredPartyText(TFileForm& files, db::Cursor& patient, int block) {
    const std::string kind = patient.asString(blockField(block, "GTYPE"));
    db::Cursor* insured = kind == "P"   ? files.Patient.get()
                          : kind == "G" ? files.Contact.get()
                                        : nullptr;
    // A GTYPE other than "P" or "G" is shown as "(Self)". When the row is being edited, its
    // relation is also set to "M" here, so this display call changes the row.
    if (kind != "P" && kind != "G") {
        if (patient.state() != db::CursorState::Browse)
            if (db::Status s = patient.setString(blockField(block, "GREL"), "M"); !s) return s;
        return QStringLiteral("(Self)");
    }
    // A closed file and a code not on file both give the invalid-guarantor text.
    if (!insured) return kInvalidGuarantorSelectedText;
    auto found = FindCode(*insured, "CODE", "CODE", trimmed(patient, blockField(block, "GUAR")));
    if (!found) return found.status();
    if (!*found) return kInvalidGuarantorSelectedText;
    const QString name = QString::fromStdString(insured->asString("FIRSTNAME") + " " +
                                                insured->asString("LASTNAME"));
    return name + (kind == "P" ? QStringLiteral(" (Patient)") : QStringLiteral("(Guarantor)"));
}

}  // namespace tolvenix
