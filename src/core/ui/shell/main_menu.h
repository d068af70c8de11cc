#pragma once

#include <QList>
#include <QString>
#include <span>

namespace tolvenix::ui {

// Everything the main window's menu items and speed buttons can do.
enum class Command {
    None,
    // File
    PracticeInformation,
    ProvidersEmployees,
    OpenPractice,
    SystemSecurity,
    DefaultPatientSettings,
    DefaultSystemDate,
    LogOff,
    Exit,
    // Edit
    Cut,
    Copy,
    Paste,
    // Lists
    ListPatients,
    ListGuarantors,
    ListInsuranceCompanies,
    ListAddresses,
    ListBillingCodes,
    ListTasks,
    // Activities
    TransactionEntry,
    BatchPayments,
    Estimates,
    ClaimsManagement,
    Appointments,
    ReminderFile,
    PrintReminders,
    EmailReminders,
    PrintInsuranceForms,
    ElectronicClaims,
    PrintStatements,
    GenerateFinanceCharges,
    GenerateContractPayments,
    AdjustFeeSchedule,
    ReceiveInventory,
    // Reports
    DaySheet,
    BankDepositSheet,
    TransactionJournal,
    PracticeAnalysis,
    PatientLedger,
    PatientAging,
    InsuranceAging,
    InsurancePaymentAnalysis,
    SqlQueries,
    InventoryItemList,
    InventoryReorderReport,
    InventoryCostOfGoodsSold,
    ReportListPatients,
    ReportListGuarantors,
    ReportListInsuranceCompanies,
    ReportListOtherCompanies,
    ReportListContacts,
    ReportListProcedureCodes,
    ReportListBillingCodes,
    LabelsPatients,
    LabelsGuarantors,
    LabelsInsuranceCompanies,
    LabelsContacts,
    DesignCustomReports,
    DesignStatementsForms,
    PrintCustomReports,
    // Graph
    GraphPracticeAnalysis,
    GraphBillingByEmployee,
    GraphReceiptsByEmployee,
    // Utilities
    BackupDataFiles,
    RestoreDataFiles,
    RebuildIndexes,
    RebuildData,
    PackData,
    ResetBalances,
    PostToQuickBooks,
    AddNewForms,
    AddNewCdtCodes,
    ImportData,
    ExportData,
    DisplayVersion,
    // Speed buttons only
    SendEmail,
    Calculator,
    Help,
};

// One line of the menu: depth 0 is a menu of the bar, a line without a command opens a
// submenu of the lines below it that are one deeper; a line whose caption is kSeparator divides
// the groups of its menu.
inline constexpr const char kSeparator[] = "-";
struct MenuLine {
    int depth;
    const char* caption;
    Command command;
    const char* shortcut;
};

struct SpeedButtonLine {
    int group;  // 1 to 7, divided by thin bars
    const char* hint;
    Command command;
};

std::span<const MenuLine> MainMenuLines();
std::span<const SpeedButtonLine> SpeedButtonLines();

// The rights a command asks, in order; the first refused one stops it.
QList<int> CommandRights(Command command);

}  // namespace tolvenix::ui
