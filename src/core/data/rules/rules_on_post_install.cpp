/*
 * Attaches each rule to the before-post hook of its shared cursor; a cursor that is not open gets
 * none.
 */
#include "core/data/rules/rules_on_post_install.h"

#include "core/data/rules/rules_on_post.h"

namespace tolvenix {

namespace {

using Rule = db::Status (*)(TFileForm&, db::Cursor&);

void install(TFileForm& files, std::unique_ptr<db::Cursor>& cursor, Rule rule) {
    if (!cursor) return;
    // The lambda keeps a reference to files and a copy of the rule pointer, so files must outlive
    // the hook.
    cursor->setBeforePost([&files, rule](db::Cursor& row) { return rule(files, row); });
}

}  // namespace

void InstallRulesOnPost(TFileForm& files) {
    install(files, files.Tran, TranBeforePost);
    install(files, files.Invoice, InvoiceBeforePost);
    install(files, files.Patient, PatientBeforePost);
    install(files, files.Contact, ContactBeforePost);
    install(files, files.Code, CodeBeforePost);
    install(files, files.Recall, RecallBeforePost);
    install(files, files.Task, TaskBeforePost);
    install(files, files.Appt, ApptBeforePost);
    install(files, files.Employee, EmployeeBeforePost);
}

}  // namespace tolvenix
