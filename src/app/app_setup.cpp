/*
 * Hands the main window, the file form, the logon shell and the maintenance shell to each
 * subsystem's install call, one after another. Of these calls, only the appointment book, backup
 * and maintenance installers receive the maintenance shell, and only the patient commands receive
 * the logon shell. Billing and payment windows get only the file form, and the recipient lists get
 * nothing.
 */
#include "app/app_setup.h"

#include "backup/ui/archive/backup_commands.h"
#include "backup/ui/exchange/exchange_commands.h"
#include "billing/balance_reset.h"
#include "billing/ui/bill_warning_form.h"
#include "billing/ui/billing_windows.h"
#include "billing/ui/codes/billing_code_commands.h"
#include "billing/ui/payments/payment_windows.h"
#include "billing/ui/reports/financial_report_commands.h"
#include "core/data/file_form.h"
#include "core/ui/maintenance/maintenance_commands.h"
#include "core/ui/practice/practice_commands.h"
#include "core/ui/security/logon_shell.h"
#include "core/ui/shell/main_form.h"
#include "patients/ui/mail/comms_commands.h"
#include "patients/ui/mail/recipient_lists.h"
#include "patients/ui/patient_commands.h"
#include "patients/ui/record/record_windows.h"
#include "schedule/ui/schedule_install.h"
#include "templates/ui/claims/claim_commands.h"
#include "templates/ui/custom_report_commands.h"
#include "templates/ui/statements/statement_commands.h"

namespace tolvenix {

void InstallProgramWindows(ui::TMainForm& mainForm, TFileForm& fileForm, ui::LogonShell& logon,
                           ui::MaintenanceShell& maintenance) {
    ui::InstallAppointmentBook(mainForm, fileForm, maintenance);
    // The logon shell gets its task reminder display from the main window and the file form.
    logon.setShowTaskReminder(ui::TaskReminderShower(mainForm, fileForm));
    ui::InstallBackupCommands(mainForm, fileForm, maintenance);
    ui::InstallMaintenanceCommands(mainForm, fileForm, maintenance);
    ui::InstallPracticeCommands(mainForm, fileForm);
    ui::InstallCommsCommands(mainForm, fileForm);
    ui::InstallPatientCommands(mainForm, fileForm, logon);
    ui::InstallRecordWindows(mainForm, fileForm);
    ui::InstallRecipientLists();
    ui::InstallFinancialReportCommands(mainForm, fileForm);
    ui::InstallBillingCodeCommands(mainForm, fileForm);
    // Each balance reset question makes a new bill warning form parented to the main window and
    // returns its answer, so the main window must outlive this callback.
    InstallBalanceReset([&mainForm](const QString& earlier, const QString& later) {
        ui::TBillWarningForm form(&mainForm);
        return form.ask(earlier, later);
    });
    ui::InstallBillingWindows(fileForm);
    ui::InstallPaymentWindows(fileForm);
    ui::InstallExchangeCommands(mainForm, fileForm);
    ui::InstallCustomReportCommands(mainForm, fileForm);
    ui::InstallStatementCommands(mainForm, fileForm);
    ui::InstallClaimCommands(mainForm, fileForm);
}

}  // namespace tolvenix
