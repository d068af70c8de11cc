/*
 * Validates and completes a reminder before it is posted, and decides which reminders count as
 * alerts of a given kind. check reads everything it needs into Found without writing anything.
 * ReminderPostRules therefore either refuses with no field changed, or writes CLIENT, CLIENTTYPE
 * and DESC and then applies RecallBeforePost. PostReminder runs those rules and posts only when
 * the row is not in Browse state.
 */
#include "patients/reminders/reminder_record.h"

#include "core/data/row_text.h"
#include "core/data/rules/rules_on_post.h"
#include "patients/keys/key_builder.h"

namespace tolvenix {

namespace {

// The patient's responsible party and the billing code's description, read before any field
// of the reminder changes.
struct Found {
    RuleOutcome refusal;
    std::string clientType;
    std::string client;
    std::string description;
};

// A Found carrying only a refusal; its strings stay empty.
Found refused(const RuleOutcome& refusal) {
    Found f;
    f.refusal = refusal;
    return f;
}

Found check(TFileForm& files, db::Cursor& row) {
    Found f;
    const QString patient = Text(row, "PATIENT");
    // A blank patient or a missing Patient table counts as not on file and is refused. Past that
    // refusal, the Patient cursor exists and sits on the patient's row when it is read below.
    auto onFile = patient.isEmpty() || !files.Patient
                      ? db::Result<bool>(false)
                      : FindCode(*files.Patient, "CODE", "CODE", patient);
    if (!onFile) return refused(RuleOutcome::failed(onFile.status()));
    if (!*onFile) return refused(RuleOutcome::refuse(kInvalidRecallPatientMessage, "PATIENT"));
    f.clientType = files.Patient->asString("CLIENTTYPE");
    f.client = files.Patient->asString("CLIENT");
    // A DATE read as 0 counts as missing and is refused.
    if (row.asDate("DATE") == 0)
        return refused(RuleOutcome::refuse(kInvalidRecallDateMessage, "DATE"));
    f.description = row.asString("DESC");
    const QString procedure = Text(row, "PROCEDURE");
    if (!procedure.isEmpty()) {
        // Without a Code table a procedure cannot be matched, so it is refused as invalid.
        auto code =
            files.Code ? FindCode(*files.Code, "CODE", "CODE", procedure) : db::Result<bool>(false);
        if (!code) return refused(RuleOutcome::failed(code.status()));
        if (!*code)
            return refused(RuleOutcome::refuse(kInvalidRecallProcedureMessage, "PROCEDURE"));
        // The billing code's DESC fills only a blank description; a description that was typed is
        // kept.
        if (QString::fromStdString(f.description).trimmed().isEmpty())
            f.description = files.Code->asString("DESC");
    }
    if (QString::fromStdString(f.description).trimmed().isEmpty())
        return refused(RuleOutcome::refuse(kMissingRecallDescriptionMessage, "PROCEDURE"));
    return f;
}

}  // namespace

RuleOutcome ReminderPostRules(TFileForm& files, db::Cursor& row) {
    const Found f = check(files, row);
    // RuleOutcome converts to true when ok, so this returns only a refusal.
    if (!f.refusal) return f.refusal;
    for (auto [field, value] :
         {std::pair{"CLIENT", &f.client}, std::pair{"CLIENTTYPE", &f.clientType},
          std::pair{"DESC", &f.description}})
        if (db::Status s = row.setString(field, *value); !s) return RuleOutcome::failed(s);
    // ALERT: the data module's rule for reminders.
    return RuleOutcome::failed(RecallBeforePost(files, row));
}

RuleOutcome PostReminder(TFileForm& files, db::Cursor& row) {
    // A row in Browse state has nothing pending, so there is nothing to check or post.
    if (row.state() == db::CursorState::Browse) return {};
    if (RuleOutcome o = ReminderPostRules(files, row); !o) return o;
    return RuleOutcome::failed(row.post());
}

bool AlertShownFor(const QString& rclType, const QString& kind) {
    // An empty kind is never shown. For example, rclType "T" shows for kind "A" but not for kind
    // "L", while rclType "L" shows only for "L".
    if (rclType.isEmpty()) return false;
    return rclType == kind || (rclType == QLatin1String("T") && kind != QLatin1String("L"));
}

}  // namespace tolvenix
