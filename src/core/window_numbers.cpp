/*
 * Keeps a fixed table relating window numbers to each form's class name, object name and caption.
 * FindWindowNumber scans it from the start and returns the first entry with the number, and
 * WindowCaption turns that entry's caption into a QString. The numbers run in ascending order with
 * none repeated, though the lookup does not rely on order. Entry 40 agrees with
 * TSpellingForm::FormNumber and with the object name that form sets.
 */
#include "core/window_numbers.h"

#include <array>

namespace tolvenix {
namespace {

// The size must equal the number of entries: more fails to compile, and fewer leaves entries built
// from empty braces at the end, which FindWindowNumber also visits. Adding a window means adding
// one entry and raising this count.
constexpr std::array<WindowNumber, 51> kWindows{{
    {1, "TApptDetailForm", "ApptDetailForm", "Appointment Detail"},
    {3, "TReindexForm", "ReindexForm", "Rebuilding Data File Indexes"},
    {4, "TScheduleForm", "ScheduleForm", "Daily Appointments & Tasks"},
    {5, "TEmployeeList", "EmployeeList", "List Employees"},
    {6, "TEmployeeForm", "EmployeeForm", "Employee File"},
    {7, "TAddressForm", "AddressForm", "Address File"},
    {8, "TContactList", "ContactList", "Address List"},
    {14, "TCodeList", "CodeList", "Billing Code List"},
    {17, "TTaskForm", "TaskForm", "Tasks"},
    {18, "TResourceForm", "ResourceForm", "Schedule Options"},
    {19, "TGotoDateForm", "GotoDateForm", "Schedule Date"},
    {20, "TApptSearchForm", "ApptSearchForm", "Search Appointments"},
    {21, "TApptSearchPauseForm", "ApptSearchPauseForm", "Appointment Found"},
    {26, "TTranJournalForm", "TranJournalForm", "   "},
    {30, "TPracticeForm", "PracticeForm", "Practice Information"},
    {31, "TGraphForm", "GraphForm", "View Graph"},
    {32, "TCodeForm", "CodeForm", "Billing Codes"},
    {33, "TCustomReportForm", "CustomReportForm", "Design Custom Report"},
    {35, "TNewReportForm", "NewReportForm", "Enter Report Code to Create"},
    {36, "TReportListForm", "ReportListForm", "Custom Reports"},
    {37, "TApptRepeatForm", "ApptRepeatForm", "Repeat Appointment"},
    {38, "TSelectDateForm", "SelectDateForm", "Select Date"},
    {40, "TSpellingForm", "SpellingForm", "SpellingForm"},
    {48, "TCustomFormForm", "CustomFormForm", "Design Custom Form"},
    {50, "TAboutForm", "AboutForm", "About Tolvenix"},
    {54, "TAgingForm", "AgingForm", "Aging Report"},
    {55, "TApptMonthForm", "ApptMonthForm", "Monthly Appointments & Tasks"},
    {57, "TCustomStatementForm", "CustomStatementForm", "Custom Form Definitions"},
    {58, "TPrintCustomStatementForm", "PrintCustomStatementForm", "   "},
    {61, "TGroupApptForm", "GroupApptForm", "Group Schedule"},
    {62, "TApptWeekForm", "ApptWeekForm", "Weekly Appointments"},
    {63, "TTaskDetailForm", "TaskDetailForm", "Edit Task Detail"},
    {64, "TQuickBooksPostForm", "QuickBooksPostForm", "Post to QuickBooks"},
    {66, "TTaskRemindForm", "TaskRemindForm", "Task Reminder"},
    {69, "TPatientForm", "PatientForm", "Patient File"},
    {70, "TPatientList", "PatientList", "Patient List"},
    {71, "TInvoiceList", "InvoiceList", "Invoice List"},
    {72, "TRecallForm", "RecallForm", "Reminders"},
    {75, "TFinanceChargeForm", "FinanceChargeForm", "Generate Finance Charges"},
    {78, "TItemListForm", "ItemListForm", "Print Inventory Item List"},
    {79, "TReceiveInventoryForm", "ReceiveInventoryForm", "Receive Inventory"},
    {85, "TApplyPaymentsForm", "ApplyPaymentsForm", "Apply Batch Payments"},
    {88, "TApptPasteForm", "ApptPasteForm", "Paste Appointment"},
    {89, "TBillOptionsForm", "BillOptionsForm", "Billing Options"},
    {90, "TPrintInsuranceForm", "PrintInsuranceForm", "Print Insurance Claims"},
    {91, "TBillingForm", "BillingForm", "Patient Billing"},
    {92, "TDictationForm", "DictationForm", "Tolvenix Dictation"},
    {93, "TSearchFreeApptForm", "SearchFreeApptForm", "Search for Free Appointment"},
    {94, "TApptBookForm", "ApptBookForm", "Open Time Found"},
    {95, "TRebuildForm", "RebuildForm", "Rebuild Data Files"},
    {96, "TGuarantorForm", "GuarantorForm", "Guarantor File"},
}};

}  // namespace

// The pointer is into the static table, so it stays valid for the whole run; a number with no
// entry, such as 2, gives null.
const WindowNumber* FindWindowNumber(int number) {
    for (const WindowNumber& w : kWindows) {
        if (w.number == number) return &w;
    }
    return nullptr;
}

QString WindowCaption(int number) {
    const WindowNumber* w = FindWindowNumber(number);
    // Captions are narrow strings read as Latin-1; an unknown number gives a null QString, while
    // entries 26 and 58 give three spaces, not an empty string.
    return w ? QString::fromLatin1(w->caption) : QString();
}

}  // namespace tolvenix
