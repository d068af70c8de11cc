/*
 * Holds the main window's menu layout, its speed-button bar and the rights each command asks for
 * as constant tables, and hands them out through three lookups. MainMenuLines and SpeedButtonLines
 * return views of whole tables in their written order, while CommandRights searches the rights
 * table for one command. All three tables have static storage, so the spans returned stay valid
 * for the whole run and no lookup changes any state.
 */
#include "core/ui/shell/main_menu.h"

namespace tolvenix::ui {
namespace {

using C = Command;

// One line per menu entry: nesting level, caption, command and shortcut text. As the indentation
// shows, level 0 opens a menu on the bar, level 1 is an item under the last level-0 line, and
// level 2 sits under the last level-1 line whose command is None (Reminders holds Reminder File,
// Print Reminders and E-mail Reminders). kSeparator lines carry None too. In captions "&" marks
// the mnemonic letter and "&&" shows a plain ampersand. An empty shortcut means the item has no
// key.
constexpr MenuLine kMenu[] = {
    {0, "&File", C::None, ""},
    {1, "&Practice Information", C::PracticeInformation, ""},
    {1, "Providers && &Employees", C::ProvidersEmployees, ""},
    {1, kSeparator, C::None, ""},
    {1, "&Open Practice", C::OpenPractice, "Ctrl+O"},
    {1, kSeparator, C::None, ""},
    {1, "&System Security and Passwords", C::SystemSecurity, ""},
    {1, "&Default Patient Settings", C::DefaultPatientSettings, ""},
    {1, "De&fault System Date", C::DefaultSystemDate, ""},
    {1, kSeparator, C::None, ""},
    {1, "&Log Off", C::LogOff, ""},
    {1, "E&xit", C::Exit, ""},
    {0, "&Edit", C::None, ""},
    {1, "Cu&t", C::Cut, "Ctrl+X"},
    {1, "&Copy", C::Copy, "Ctrl+C"},
    {1, "&Paste", C::Paste, "Ctrl+V"},
    {0, "&Lists", C::None, ""},
    {1, "&Patients", C::ListPatients, "Ctrl+P"},
    {1, "&Guarantors", C::ListGuarantors, "Ctrl+G"},
    {1, "&Insurance Companies", C::ListInsuranceCompanies, "Ctrl+I"},
    {1, "&Addresses", C::ListAddresses, "Ctrl+R"},
    {1, "&Billing Codes", C::ListBillingCodes, "Ctrl+B"},
    {1, "&Tasks", C::ListTasks, "Ctrl+K"},
    {0, "&Activities", C::None, ""},
    {1, "&Transaction Entry", C::TransactionEntry, "Ctrl+T"},
    {1, "&Batch Payments", C::BatchPayments, "Ctrl+Y"},
    {1, "&Estimates", C::Estimates, "Ctrl+E"},
    {1, "Claims &Management", C::ClaimsManagement, ""},
    {1, kSeparator, C::None, ""},
    {1, "&Appointments", C::Appointments, "Ctrl+A"},
    {1, "&Reminders", C::None, ""},
    {2, "&Reminder File", C::ReminderFile, ""},
    {2, "&Print Reminders", C::PrintReminders, ""},
    {2, "&E-mail Reminders", C::EmailReminders, ""},
    {1, kSeparator, C::None, ""},
    {1, "Print Insurance &Forms", C::PrintInsuranceForms, "Ctrl+F"},
    {1, "E&lectronic Claims", C::ElectronicClaims, ""},
    {1, "Print &Statements", C::PrintStatements, "Ctrl+S"},
    {1, kSeparator, C::None, ""},
    {1, "&Generate Finance Charges", C::GenerateFinanceCharges, ""},
    {1, "Generate &Contract Payments", C::GenerateContractPayments, ""},
    {1, "A&djust Fee Schedule", C::AdjustFeeSchedule, ""},
    {1, kSeparator, C::None, ""},
    {1, "Receive I&nventory", C::ReceiveInventory, ""},
    {0, "&Reports", C::None, ""},
    {1, "&Day Sheet", C::DaySheet, ""},
    {1, "&Bank Deposit Sheet", C::BankDepositSheet, ""},
    {1, "Transaction &Journal", C::TransactionJournal, ""},
    {1, "&Practice Analysis", C::PracticeAnalysis, ""},
    {1, "Patient &Ledger", C::PatientLedger, ""},
    {1, "Patient &Aging", C::PatientAging, ""},
    {1, "&Insurance Aging", C::InsuranceAging, ""},
    {1, "I&nsurance Payment Analysis", C::InsurancePaymentAnalysis, ""},
    {1, kSeparator, C::None, ""},
    {1, "SQL &Queries", C::SqlQueries, ""},
    {1, kSeparator, C::None, ""},
    {1, "In&ventory", C::None, ""},
    {2, "&Item List", C::InventoryItemList, ""},
    {2, "&Reorder Report", C::InventoryReorderReport, ""},
    {2, "&Cost of Goods Sold", C::InventoryCostOfGoodsSold, ""},
    {1, "List&s", C::None, ""},
    {2, "&Patients", C::ReportListPatients, ""},
    {2, "&Guarantors", C::ReportListGuarantors, ""},
    {2, "&Insurance Companies", C::ReportListInsuranceCompanies, ""},
    {2, "&Other Companies", C::ReportListOtherCompanies, ""},
    {2, "&Contacts", C::ReportListContacts, ""},
    {2, "&Procedure Codes", C::ReportListProcedureCodes, ""},
    {2, "&Billing Codes", C::ReportListBillingCodes, ""},
    {1, "Lab&els", C::None, ""},
    {2, "&Patients", C::LabelsPatients, ""},
    {2, "&Guarantors", C::LabelsGuarantors, ""},
    {2, "&Insurance Companies", C::LabelsInsuranceCompanies, ""},
    {2, "&Contacts", C::LabelsContacts, ""},
    {1, kSeparator, C::None, ""},
    {1, "Design &Custom Reports", C::DesignCustomReports, ""},
    {1, "Design Statements && Insurance &Forms", C::DesignStatementsForms, ""},
    {1, "Print Custom &Reports", C::PrintCustomReports, ""},
    {0, "&Graph", C::None, ""},
    {1, "&Practice Analysis", C::GraphPracticeAnalysis, ""},
    {1, "&Billing by Employee", C::GraphBillingByEmployee, ""},
    {1, "&Receipts by Employee", C::GraphReceiptsByEmployee, ""},
    {0, "&Utilities", C::None, ""},
    {1, "&Backup Data Files", C::BackupDataFiles, ""},
    {1, "&Restore Data Files", C::RestoreDataFiles, ""},
    {1, kSeparator, C::None, ""},
    {1, "Rebuild &Indexes", C::RebuildIndexes, ""},
    {1, "Rebuild &Data", C::RebuildData, ""},
    {1, "&Pack Data", C::PackData, ""},
    {1, "R&eset Balances", C::ResetBalances, ""},
    {1, kSeparator, C::None, ""},
    {1, "Post to &QuickBooks", C::PostToQuickBooks, ""},
    {1, kSeparator, C::None, ""},
    {1, "&Add New Forms", C::AddNewForms, ""},
    {1, "Add &New CDT Codes", C::AddNewCdtCodes, ""},
    {1, kSeparator, C::None, ""},
    {1, "I&mport Data", C::ImportData, ""},
    {1, "E&xport Data", C::ExportData, ""},
    {1, kSeparator, C::None, ""},
    {1, "Display &Version", C::DisplayVersion, ""},
};

// One line per speed button: a group number from 1 to 7, the hint text and the command it runs.
// Buttons in the same group follow each other. SendEmail, Calculator and Help have no menu line,
// so these buttons are their only entry here. The Reminders button runs ReminderFile, the same
// command as the menu's Reminder File item.
constexpr SpeedButtonLine kButtons[] = {
    {1, "Cut", C::Cut},
    {1, "Copy", C::Copy},
    {1, "Paste", C::Paste},
    {2, "Patients", C::ListPatients},
    {2, "Names and Addresses", C::ListAddresses},
    {2, "Providers and Employees", C::ProvidersEmployees},
    {3, "Appointments", C::Appointments},
    {3, "Tasks", C::ListTasks},
    {3, "Reminders", C::ReminderFile},
    {4, "Patient Billing", C::TransactionEntry},
    {4, "Apply Payments", C::BatchPayments},
    {4, "Print Insurance Claims", C::PrintInsuranceForms},
    {5, "Billing Codes", C::ListBillingCodes},
    {5, "Graphs & Charts", C::GraphPracticeAnalysis},
    {5, "Send E-mail", C::SendEmail},
    {6, "Back up data files", C::BackupDataFiles},
    {6, "Calculator", C::Calculator},
    {6, "Help", C::Help},
    {7, "Temporary Log Off", C::LogOff},
};

// Ties one command to the rights numbers it asks for, at most two.
struct RightsLine {
    Command command;
    // The right that is always present for a listed command.
    int first;
    int second;  // -1: none
};

// The rights numbers are passed on as they stand; several commands share one (44 covers most
// Utilities items and SQL Queries, 39 all list and label reports). Only PrintReminders (19, 39)
// and ElectronicClaims (21, 20) name a second right. Commands with no line here, such as Cut, Open
// Practice, Log Off, Exit, Backup Data Files, Bank Deposit Sheet, Insurance Payment Analysis and
// Display Version, get an empty list from CommandRights.
constexpr RightsLine kRights[] = {
    {C::PracticeInformation, 1, -1},
    {C::ProvidersEmployees, 2, -1},
    {C::SystemSecurity, 4, -1},
    {C::DefaultPatientSettings, 6, -1},
    {C::ListPatients, 6, -1},
    {C::ListGuarantors, 7, -1},
    {C::ListInsuranceCompanies, 7, -1},
    {C::ListAddresses, 7, -1},
    {C::ListBillingCodes, 8, -1},
    {C::ListTasks, 10, -1},
    {C::TransactionEntry, 13, -1},
    {C::BatchPayments, 16, -1},
    {C::Estimates, 13, -1},
    {C::ClaimsManagement, 13, -1},
    {C::Appointments, 18, -1},
    {C::ReminderFile, 19, -1},
    {C::PrintReminders, 19, 39},
    {C::EmailReminders, 19, -1},
    {C::PrintInsuranceForms, 20, -1},
    {C::ElectronicClaims, 21, 20},
    {C::PrintStatements, 24, -1},
    {C::GenerateFinanceCharges, 22, -1},
    {C::GenerateContractPayments, 23, -1},
    {C::AdjustFeeSchedule, 25, -1},
    {C::ReceiveInventory, 26, -1},
    {C::DaySheet, 28, -1},
    {C::TransactionJournal, 30, -1},
    {C::PracticeAnalysis, 31, -1},
    {C::SqlQueries, 44, -1},  // it reads every table, the employees' rights included
    {C::PatientLedger, 32, -1},
    {C::PatientAging, 33, -1},
    {C::InsuranceAging, 34, -1},
    {C::InventoryItemList, 36, -1},
    {C::InventoryReorderReport, 36, -1},
    {C::InventoryCostOfGoodsSold, 36, -1},
    {C::ReportListPatients, 39, -1},
    {C::ReportListGuarantors, 39, -1},
    {C::ReportListInsuranceCompanies, 39, -1},
    {C::ReportListOtherCompanies, 39, -1},
    {C::ReportListContacts, 39, -1},
    {C::ReportListProcedureCodes, 39, -1},
    {C::ReportListBillingCodes, 39, -1},
    {C::LabelsPatients, 39, -1},
    {C::LabelsGuarantors, 39, -1},
    {C::LabelsInsuranceCompanies, 39, -1},
    {C::LabelsContacts, 39, -1},
    {C::DesignCustomReports, 37, -1},
    {C::DesignStatementsForms, 38, -1},
    {C::PrintCustomReports, 39, -1},
    {C::GraphPracticeAnalysis, 41, -1},
    {C::GraphBillingByEmployee, 42, -1},
    {C::GraphReceiptsByEmployee, 43, -1},
    {C::RestoreDataFiles, 45, -1},
    {C::RebuildIndexes, 44, -1},
    {C::RebuildData, 44, -1},  // it rewrites every table, as Pack does
    {C::PackData, 44, -1},
    {C::ResetBalances, 44, -1},
    {C::PostToQuickBooks, 44, -1},
    {C::AddNewForms, 44, -1},
    {C::AddNewCdtCodes, 44, -1},
    {C::ImportData, 44, -1},
    {C::ExportData, 44, -1},
};

}  // namespace

// Returns a view of every menu line in the order written; the array converts to a span of its full
// length.
std::span<const MenuLine> MainMenuLines() {
    return kMenu;
}

// Returns a view of every speed-button line in bar order.
std::span<const SpeedButtonLine> SpeedButtonLines() {
    return kButtons;
}

// Searches the table from the top and stops at the first line for the command, so the first right
// always comes before the second. For example, ElectronicClaims gives {21, 20},
// PracticeInformation gives {1}, and a command with no line falls through the loop.
QList<int> CommandRights(Command command) {
    for (const RightsLine& line : kRights) {
        if (line.command != command) continue;
        QList<int> rights{line.first};
        // A negative second value means there is no second right, so it is left out and the list
        // holds one entry.
        if (line.second >= 0) rights.append(line.second);
        return rights;
    }
    // An empty list here means the table names no right for the command.
    return {};
}

}  // namespace tolvenix::ui
