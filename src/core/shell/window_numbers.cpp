/*
 * Maps window numbers to each window's global name and starting caption through one fixed table.
 * FindWindowNumber searches the table linearly and hands out a pointer into it; the table lives
 * for the whole program. WindowCaption builds on FindWindowNumber and turns a missing number into
 * an empty caption.
 */
#include "core/shell/window_numbers.h"

#include <array>

namespace tolvenix {
namespace {

// The array's size must equal the number of entries listed. A larger size would add zero-filled
// entries with number 0, which FindWindowNumber(0) would then match. Entries run in ascending
// order with gaps for numbers that have no window, such as 2 and 9 to 13; the search does not rely
// on that order.
constexpr std::array<WindowNumber, 51> kWindows{{
    {1, "ApptDetailForm", "Appointment Detail"},
    {3, "ReindexForm", "Rebuilding Data File Indexes"},
    {4, "ScheduleForm", "Daily Appointments & Tasks"},
    {5, "EmployeeList", "List Employees"},
    {6, "EmployeeForm", "Employee File"},
    {7, "AddressForm", "Address File"},
    {8, "ContactList", "Address List"},
    {14, "CodeList", "Billing Code List"},
    {17, "TaskForm", "Tasks"},
    {18, "ResourceForm", "Schedule Options"},
    {19, "GotoDateForm", "Schedule Date"},
    {20, "ApptSearchForm", "Search Appointments"},
    {21, "ApptSearchPauseForm", "Appointment Found"},
    {26, "TranJournalForm", "   "},
    {30, "PracticeForm", "Practice Information"},
    {31, "GraphForm", "View Graph"},
    {32, "CodeForm", "Billing Codes"},
    {33, "CustomReportForm", "Design Custom Report"},
    {35, "NewReportForm", "Enter Report Code to Create"},
    {36, "ReportListForm", "Custom Reports"},
    {37, "ApptRepeatForm", "Repeat Appointment"},
    {38, "SelectDateForm", "Select Date"},
    {40, "SpellingForm", "SpellingForm"},
    {48, "CustomFormForm", "Design Custom Form"},
    {50, "AboutForm", "About Tolvenix"},
    {54, "AgingForm", "Aging Report"},
    {55, "ApptMonthForm", "Monthly Appointments & Tasks"},
    {57, "CustomStatementForm", "Custom Form Definitions"},
    {58, "PrintCustomStatementForm", "   "},
    {61, "GroupApptForm", "Group Schedule"},
    {62, "ApptWeekForm", "Weekly Appointments"},
    {63, "TaskDetailForm", "Edit Task Detail"},
    {64, "QuickBooksPostForm", "Post to QuickBooks"},
    {66, "TaskRemindForm", "Task Reminder"},
    {69, "PatientForm", "Patient File"},
    {70, "PatientList", "Patient List"},
    {71, "InvoiceList", "Invoice List"},
    {72, "RecallForm", "Reminders"},
    {75, "FinanceChargeForm", "Generate Finance Charges"},
    {78, "ItemListForm", "Print Inventory Item List"},
    {79, "ReceiveInventoryForm", "Receive Inventory"},
    {85, "ApplyPaymentsForm", "Apply Batch Payments"},
    {88, "ApptPasteForm", "Paste Appointment"},
    {89, "BillOptionsForm", "Billing Options"},
    {90, "PrintInsuranceForm", "Print Insurance Claims"},
    {91, "BillingForm", "Patient Billing"},
    {92, "DictationForm", "Tolvenix Dictation"},
    {93, "SearchFreeApptForm", "Search for Free Appointment"},
    {94, "ApptBookForm", "Open Time Found"},
    {95, "RebuildForm", "Rebuild Data Files"},
    {96, "GuarantorForm", "Guarantor File"},
}};

}  // namespace

// Example: 92 stops at its own entry, while 2 runs through every entry and answers nullptr. The
// first match wins, so a duplicated number would hide its second entry.
const WindowNumber* FindWindowNumber(int number) {
    for (const WindowNumber& w : kWindows) {
        if (w.number == number) return &w;
    }
    return nullptr;
}

// Captions are read as Latin-1. A caption made of blanks, as for 26 and 58, keeps its spaces and
// is not treated as empty.
QString WindowCaption(int number) {
    const WindowNumber* w = FindWindowNumber(number);
    return w ? QString::fromLatin1(w->caption) : QString();
}

}  // namespace tolvenix
