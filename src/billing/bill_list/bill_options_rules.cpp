#include "billing/bill_list/bill_options_rules.h"

#include <functional>

#include "core/data/invoice_status.h"
#include "patients/keys/key_builder.h"
#include "patients/keys/shared_cursor_use.h"

namespace tolvenix {

namespace {

// Looks a code up on a shared cursor of the data module, which keeps its order; `read` takes
// what it needs from the row found. False when the code is not on file, the failure of the
// search when it could not be made.
db::Result<bool> findOn(db::Cursor* cursor, const char* tag, const char* field,
                        const QString& code, const std::function<void(db::Cursor&)>& read = {}) {
    if (!cursor || code.trimmed().isEmpty()) return false;
    KeptOrder kept(cursor);
    auto found = FindCode(*cursor, tag, field, code.trimmed());
    if (found && *found && read) read(*cursor);
    if (db::Status back = kept.restore(); found && !back) return back;
    return found;
}

QString personName(db::Cursor& row) {
    return QString::fromStdString(row.asString("LASTNAME")) + QStringLiteral(", ") +
           QString::fromStdString(row.asString("FIRSTNAME")) + QStringLiteral(" ") +
           QString::fromStdString(row.asString("MIDDLE"));
}

}  // namespace

db::Result<bool> ProviderOnFile(TFileForm& files, const QString& provider) {
    return findOn(files.Employee.get(), "EMPLOYEE", "EMPLOYEE", provider);
}

QString InsurerGroupCaption(int insurer, const QString& code) {
    static const char* const kCaptions[] = {"&Primary Insurance", "&Secondary Insurance",
                                            "Tertiar&y Insurance"};
    const QString caption = QString::fromLatin1(kCaptions[insurer - 1]);
    return code.trimmed().isEmpty() ? caption : caption + QStringLiteral(" - ") + code.trimmed();
}

QString InsuredName(TFileForm& files, const QString& kind, const QString& code,
                    FirstFailure& failures) {
    db::Cursor* table = kind.trimmed() == u"G" ? files.Contact.get() : files.Patient.get();
    QString name;
    failures.failed(findOn(table, "CODE", "CODE", code,
                           [&](db::Cursor& row) { name = personName(row); }).status());
    return name;
}

db::Status UpdatePatientFromBill(db::Cursor& bill, db::Cursor* party, db::Cursor* patient) {
    if (party && party->state() != db::CursorState::Browse)
        if (db::Status s = party->post(); !s) return s;
    db::Status s;
    if (patient) {
        s = patient->edit();
        // The copy runs either way round: here the patient takes the bill's blocks.
        if (s) s = CopyInsuranceFields(*patient, bill);
        if (s) s = patient->post();
        if (!s) patient->cancel();
    }
    if (party && !party->isEmpty() && !party->eof())
        if (db::Status held = party->edit(); !held && s) return held;
    return s;
}

}  // namespace tolvenix
