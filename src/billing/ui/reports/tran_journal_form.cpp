/*
 * Implements the options window for the financial reports and graphs. It has two tabs of code
 * ranges, date ranges, a line filter, notes text and report check boxes. The report kind is taken
 * from Tag, and FormSetup uses it to reset every field and choose the caption, check boxes,
 * guarantor or insurer label, and help. Print and Preview read the fields into TranJournalOptions,
 * hide the window, and then either run the report with a throttled progress window or compute
 * graph data for the graph window. The window then closes, which frees it. F5 in an edit runs that
 * edit's pick list through eventFilter and the m_f5 table, and AutoFillHint offers hints while
 * typing.
 */
#include "billing/ui/reports/tran_journal_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "billing/reports/financial_lines.h"
#include "billing/reports/financial_reports.h"
#include "billing/reports/graph_data.h"
#include "billing/ui/reports/graph_form.h"
#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/maintenance/practice_selection.h"
#include "core/reports/report_writer.h"
#include "core/shell/help.h"
#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/text/field_text.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/code_edit.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/kit/select_date_form.h"
#include "core/ui/kit/spin_button.h"
#include "core/ui/kit/window_closing.h"
#include "core/ui/kit/typed_number_edit.h"
#include "core/ui/reports/report_process_form.h"
#include "core/ui/shell/child_layout.h"

namespace tolvenix::ui {
namespace {

// Code edits accept up to 15 characters.
constexpr int kCodeLength = 15;
// Any range made with this length is treated as digits and not upper-cased; this covers the bill
// and general ledger ranges.
constexpr int kBillLength = 10;

// Lets the progress window run the message loop at most every 20 ms: often enough for Cancel,
// rarely enough that a run of millions of lines is not slowed by it.
class ThrottledProgress : public ReportRunProgress {
public:
    explicit ThrottledProgress(TReportProcessForm& form) : m_form(form) { m_since.start(); }
    // Within 20 ms of the last full check, the stored cancel flag is returned without processing
    // events; after that the timer restarts and the form does a full check.
    bool Cancelled() override {
        if (m_since.elapsed() < 20) return m_form.CancelFlag();
        m_since.restart();
        return m_form.Cancelled();
    }
    // Forwards the start of the run to the progress window.
    void Started() override { m_form.Started(); }

private:
    TReportProcessForm& m_form;
    QElapsedTimer m_since;
};

QLineEdit* NewRangeEdit(QWidget* parent, const QString& name, int maxLength, bool digits) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    // A bill number is read as a typed number when the report starts; codes are upper case.
    if (!digits) UpperCaseAsTyped(edit);
    return edit;
}

QToolButton* NewListButton(QWidget* parent, const QString& name, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QStringLiteral("..."));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    // The list button takes no focus, so Tab moves from edit to edit and F5 is the keyboard way to
    // reach a list.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

CodeRange Range(const RangeEdits& r) {
    // Both ends are trimmed; an empty end stays empty.
    return {r.from->text().trimmed(), r.to->text().trimmed()};
}

}  // namespace

TTranJournalForm::TTranJournalForm(TFileForm& files, TranJournalPickLists picks,
                                   std::function<TGraphForm*()> graphWindow, QWidget* parent)
    : TChildForm(Lifetime::FreedOnClose, parent),
      m_files(files),
      m_picks(std::move(picks)),
      m_graphWindow(std::move(graphWindow)) {
    setObjectName("TranJournalForm");
    auto* content = new QWidget(this);
    PageControl1 = new QTabWidget(content);
    PageControl1->setObjectName("PageControl1");
    PageControl1->addTab(buildOptionsTab(), QStringLiteral("Report &Options"));
    PageControl1->addTab(buildRangesTab(), QStringLiteral("Additional &Ranges"));
    m_autoFill = new TAutoFillPanel(content);

    BitBtnPrint = new QPushButton(QStringLiteral("&Print"), content);
    BitBtnPreview = new QPushButton(QStringLiteral("Previe&w"), content);
    BitBtnHelp = new QPushButton(QStringLiteral("&Help"), content);
    BitBtnCancel = NewRowButton(RowButton::Cancel, content);
    BitBtnPrint->setDefault(true);
    connect(BitBtnPrint, &QPushButton::clicked, this, [this] { BitBtnPrintClick(false); });
    connect(BitBtnPreview, &QPushButton::clicked, this, [this] { BitBtnPrintClick(true); });
    connect(BitBtnHelp, &QPushButton::clicked, this, [this] {
        // A negative help context means the report has no help page, and the button then does
        // nothing.
        const int context = ReportInfo(report()).helpContext;
        if (context >= 0) ShowHelp(context);
    });
    connect(BitBtnCancel, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {BitBtnPrint, BitBtnPreview, BitBtnHelp, BitBtnCancel}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    setWidget(content);

    // Where each list's choice sends the focus after a "To:" edit, and the hints while typing.
    struct Wiring {
        RangeEdits& edits;
        const RangePicker& picker;
        // Where focus goes after a choice from the "To:" list; a null target leaves focus where it
        // is.
        QWidget* next;
        // The table and table number that AutoFillHint searches for hints.
        HintTable table;
        int tableNumber;
        // An extra filter passed unchanged to AutoFillHint; it is empty for most rows.
        QString type;
    };
    // This table reads the edit pointers made by the tab builders above, so it must come after the
    // tabs are built.
    const Wiring wiring[] = {
        {Employees, m_picks.employees, Providers.from, files.Employee, TableNo::Employee, {}},
        {Providers, m_picks.providers, MaskEditDate1, files.Employee, TableNo::Employee, {}},
        {Guarantors, m_picks.guarantors, Patients.from, files.Contact, TableNo::Contact, "G"},
        {Patients, m_picks.patients, BillingCodes.from, files.Patient, TableNo::Patient, {}},
        {BillingCodes, m_picks.billingCodes, FeeSchedules.from, files.Code, TableNo::Code, {}},
        {FeeSchedules, m_picks.feeSchedules, Invoices.from, files.FeeSchedule,
         TableNo::FeeSchedule, {}},
        {Types1, m_picks.patientType1, nullptr, files.Lookup, TableNo::Lookup, "1"},
        {Types2, m_picks.patientType2, nullptr, files.Lookup, TableNo::Lookup, "2"},
    };
    for (const Wiring& w : wiring) {
        RangeEdits& r = w.edits;
        // The guarantor row is found by address because its list changes with the report.
        const bool guarantors = &r == &Guarantors;
        const RangePicker* picker = &w.picker;
        // The lambda copies the row's pointers and keeps a pointer to its picker. The picker is
        // chosen at click time, so the guarantor row follows whatever report Tag holds then.
        auto open = [this, picker, guarantors, r, next = w.next](bool from) {
            const RangePicker& p = guarantors && Tag == int(FinancialReport::InsurancePaymentAnalysis)
                                       ? m_picks.insurers
                                       : *picker;
            // A From choice also fills a blank To and moves focus to To; a To choice moves focus
            // to the next row's first edit.
            if (from)
                pick(p, r.from, r.to, r.to);
            else
                pick(p, r.to, nullptr, next);
        };
        // A row without a picker has both list buttons disabled; FormSetup later re-enables the
        // guarantor buttons for each report.
        r.fromButton->setEnabled(bool(w.picker));
        r.toButton->setEnabled(r.fromButton->isEnabled());
        connect(r.fromButton, &QToolButton::clicked, this, [open] { open(true); });
        connect(r.toButton, &QToolButton::clicked, this, [open] { open(false); });
        // Each edit is paired with its action, and eventFilter runs that action when F5 is pressed
        // in the edit.
        m_f5 << qMakePair(r.from, std::function<void()>([open] { open(true); }))
             << qMakePair(r.to, std::function<void()>([open] { open(false); }));
        for (QLineEdit* e : {r.from, r.to})
            new AutoFillHint(e, w.table, w.tableNumber, m_autoFill, AutoFillRight, w.type);
    }
    // F5 in the notes and general-ledger edits lists the billing codes for "Billing Codes From:".
    for (QLineEdit* e : {MaskEditNotes, GLAccounts.from, GLAccounts.to}) {
        // The action fills the billing code range, not the edit in which F5 was pressed.
        m_f5 << qMakePair(e, std::function<void()>([this] {
                    pick(m_picks.billingCodes, BillingCodes.from, BillingCodes.to, BillingCodes.to);
                }));
    }
    // Every edit in the F5 table sends its events through this form's eventFilter.
    for (auto& [edit, action] : m_f5) edit->installEventFilter(this);
    resize(sizeHint().expandedTo(QSize(560, 400)));
}

TTranJournalForm::~TTranJournalForm() = default;

// Lays one range out in grid columns 0–5: caption, From edit, list button, "To:", To edit and list
// button. For example, the name "Employee" gives MaskEditEmployee1, SpeedButtonEmployee1,
// MaskEditEmployee2 and SpeedButtonEmployee2.
RangeEdits TTranJournalForm::addRange(QGridLayout* grid, int row, const QString& caption,
                                      const QString& name, int maxLength) {
    QWidget* page = grid->parentWidget();
    RangeEdits r;
    r.label = new QLabel(caption, page);
    r.from = NewRangeEdit(page, "MaskEdit" + name + "1", maxLength, maxLength == kBillLength);
    r.fromButton = NewListButton(page, "SpeedButton" + name + "1", QStringLiteral("List [F5]"));
    auto* toLabel = new QLabel(QStringLiteral("To:"), page);
    r.to = NewRangeEdit(page, "MaskEdit" + name + "2", maxLength, maxLength == kBillLength);
    r.toButton = NewListButton(page, "SpeedButton" + name + "2", QStringLiteral("List [F5]"));
    r.label->setBuddy(r.from);
    toLabel->setBuddy(r.to);
    // chopped(1) drops the caption's trailing colon, so "Patients From:" gives the accessible name
    // "Patients From to".
    r.to->setAccessibleName(caption.chopped(1) + QStringLiteral(" to"));
    grid->addWidget(r.label, row, 0);
    grid->addWidget(r.from, row, 1);
    grid->addWidget(r.fromButton, row, 2);
    grid->addWidget(toLabel, row, 3, Qt::AlignRight);
    grid->addWidget(r.to, row, 4);
    grid->addWidget(r.toButton, row, 5);
    return r;
}

// Builds a From and a To date edit, each with a day spinner and a calendar button. It returns the
// From edit and stores the To edit through toEdit.
DateEdit* TTranJournalForm::addDates(QGridLayout* grid, int row, const QString& caption,
                                     const QString& name, DateEdit** toEdit) {
    QWidget* page = grid->parentWidget();
    auto* label = new QLabel(caption, page);
    grid->addWidget(label, row, 0);
    DateEdit* edits[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto* edit = new DateEdit(page);
        edit->setObjectName(QStringLiteral("MaskEdit%1%2").arg(name).arg(i + 1));
        auto* spin = new SpinButton(page);
        spin->setAccessibleNames(QStringLiteral("Next day"), QStringLiteral("Previous day"));
        // The spinner's up and down buttons move the date one day forward or back.
        connect(spin, &SpinButton::upClick, edit, [edit] { DateEditNextDay(edit); });
        connect(spin, &SpinButton::downClick, edit, [edit] { DateEditPrevDay(edit); });
        auto* calendar = NewListButton(page, QStringLiteral("SpeedButton%1%2").arg(name).arg(i + 1),
                                       QStringLiteral("Select a date [F5]"));
        edits[i] = edit;
        // The lambda reads *toEdit at click time. By then the loop below has stored the To edit
        // there, so a date chosen for From moves focus on to To.
        connect(calendar, &QToolButton::clicked, this, [edit, i, toEdit] {
            QString text = edit->dateText();
            // If the user cancels the calendar, the date is left unchanged.
            if (!SelectDate(text)) return;
            edit->setDateText(text);
            if (i == 0 && *toEdit) (*toEdit)->setFocus();
        });
        auto* box = new QHBoxLayout;
        box->setSpacing(1);
        box->addWidget(edit);
        box->addWidget(spin);
        box->addWidget(calendar);
        if (i == 0) {
            label->setBuddy(edit);
            grid->addLayout(box, row, 1, 1, 2);
        } else {
            auto* toLabel = new QLabel(QStringLiteral("To:"), page);
            toLabel->setBuddy(edit);
            edit->setAccessibleName(caption.chopped(1) + QStringLiteral(" to"));
            grid->addWidget(toLabel, row, 3, Qt::AlignRight);
            grid->addLayout(box, row, 4, 1, 2);
        }
    }
    *toEdit = edits[1];
    return edits[0];
}

QWidget* TTranJournalForm::buildOptionsTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    Employees = addRange(grid, 0, QStringLiteral("Employees From:"), "Employee", kCodeLength);
    Providers = addRange(grid, 1, QStringLiteral("Providers From:"), "Provider", kCodeLength);
    Employees.fromButton->setToolTip(QStringLiteral("List all employee codes [F5]"));
    Providers.fromButton->setToolTip(QStringLiteral("List all providers [F5]"));
    // Service, bill and entry dates take grid rows 2 to 4, between the employee and provider rows
    // and the filter.
    MaskEditDate1 = addDates(grid, 2, QStringLiteral("Service Dates From:"), "Date", &MaskEditDate2);
    MaskEditBillDate1 =
        addDates(grid, 3, QStringLiteral("Bill Dates From:"), "BillDate", &MaskEditBillDate2);
    MaskEditEntryDate1 =
        addDates(grid, 4, QStringLiteral("Entry Dates From:"), "EntryDate", &MaskEditEntryDate2);
    auto* includeLabel = new QLabel(QStringLiteral("Include:"), page);
    ComboBoxFilter = new QComboBox(page);
    ComboBoxFilter->setObjectName("ComboBoxFilter");
    ComboBoxFilter->addItems(kIncludeItems);
    includeLabel->setBuddy(ComboBoxFilter);
    grid->addWidget(includeLabel, 5, 0);
    grid->addWidget(ComboBoxFilter, 5, 1, 1, 2);
    auto* notesLabel = new QLabel(QStringLiteral("Notes Containing:"), page);
    MaskEditNotes = new QLineEdit(page);
    MaskEditNotes->setObjectName("MaskEditNotes");
    notesLabel->setBuddy(MaskEditNotes);
    grid->addWidget(notesLabel, 6, 0);
    grid->addWidget(MaskEditNotes, 6, 1, 1, 5);
    CheckBoxProviderTotals = new QCheckBox(QStringLiteral("Subtotal by Provider"), page);
    CheckBoxAR = new QCheckBox(QStringLiteral("Calculate Total Accounts Receivable"), page);
    CheckBoxTotalsOnly = new QCheckBox(QStringLiteral("Totals Only"), page);
    CheckBoxNotes = new QCheckBox(QStringLiteral("Print Notes"), page);
    grid->addWidget(CheckBoxProviderTotals, 7, 1, 1, 2);
    grid->addWidget(CheckBoxAR, 7, 3, 1, 3);
    grid->addWidget(CheckBoxTotalsOnly, 8, 1, 1, 2);
    grid->addWidget(CheckBoxNotes, 8, 3, 1, 3);
    // The stretch row keeps the fields packed at the top when the window is taller.
    grid->setRowStretch(9, 1);
    return page;
}

QWidget* TTranJournalForm::buildRangesTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    Guarantors = addRange(grid, 0, kRangeOfGuarantors, "Client", kCodeLength);
    Patients = addRange(grid, 1, QStringLiteral("Patients From:"), "Patient", kCodeLength);
    Invoices = addRange(grid, 2, QStringLiteral("Bills From:"), "Invoice", kBillLength);
    // Bills and general ledger accounts have no list buttons and no pick-list wiring.
    Invoices.fromButton->hide();
    Invoices.toButton->hide();
    Types1 = addRange(grid, 3, QStringLiteral("Patient Type 1 From:"), "Type", kCodeLength);
    Types2 = addRange(grid, 4, QStringLiteral("Patient Type 2 From:"), "Category", kCodeLength);
    FeeSchedules = addRange(grid, 5, QStringLiteral("Fee Schedules From:"), "Fee", kCodeLength);
    BillingCodes = addRange(grid, 6, QStringLiteral("Billing Codes From:"), "Code", kCodeLength);
    GLAccounts = addRange(grid, 7, QStringLiteral("General Ledger Accounts:"), "GL", kBillLength);
    GLAccounts.fromButton->hide();
    GLAccounts.toButton->hide();
    grid->setRowStretch(8, 1);
    return page;
}

// F5 runs the pick list of the edit it was pressed in and is consumed. Shift+F5 in a patient type
// edit, and every other event, is passed on to the default handling.
bool TTranJournalForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool typeEdit = watched == Types1.from || watched == Types1.to ||
                              watched == Types2.from || watched == Types2.to;
        if (!(typeEdit && (key->modifiers() & Qt::ShiftModifier))) {
            // A linear search of the F5 table, which stops at the first match.
            for (auto& [edit, action] : m_f5) {
                if (edit != watched) continue;
                action();
                return true;
            }
        }
    }
    return TChildForm::eventFilter(watched, event);
}

void TTranJournalForm::pick(const RangePicker& picker, QLineEdit* edit, QLineEdit* to,
                            QWidget* next) {
    // A row with no list, or a list closed without a choice, leaves the edits as they are.
    if (!picker) return;
    const std::optional<QString> chosen = picker(this);
    if (!chosen) return;
    edit->setText(*chosen);
    // A To edit that already holds text keeps it, so an upper bound typed earlier is not
    // overwritten.
    if (to && to->text().trimmed().isEmpty()) to->setText(*chosen);
    if (next) next->setFocus();
}

// Resets the whole window for the report kind in Tag; Tag must be set before this is called.
void TTranJournalForm::FormSetup() {
    const FinancialReport kind = report();
    const FinancialReportInfo& info = ReportInfo(kind);
    const bool insurers = kind == FinancialReport::InsurancePaymentAnalysis;
    // The insurance payment analysis uses the same row for insurance companies and lists insurers
    // in it.
    Guarantors.label->setText(insurers ? kInsuranceCompanies : kRangeOfGuarantors);
    const bool listed = bool(insurers ? m_picks.insurers : m_picks.guarantors);
    Guarantors.fromButton->setEnabled(listed);
    Guarantors.toButton->setEnabled(listed);
    // All four check boxes are hidden first, and only the ones the report uses are shown again
    // below.
    for (QCheckBox* c : {CheckBoxProviderTotals, CheckBoxAR, CheckBoxTotalsOnly, CheckBoxNotes})
        c->hide();
    // Print Notes is left checked even when it is hidden, so reports other than the day sheet and
    // journal read it as checked.
    CheckBoxNotes->setChecked(true);
    CheckBoxAR->setChecked(false);
    CheckBoxTotalsOnly->setChecked(false);
    setWindowTitle(info.caption);
    if (kind == FinancialReport::DaySheet || kind == FinancialReport::TransactionJournal) {
        CheckBoxNotes->show();
        CheckBoxProviderTotals->show();
        CheckBoxAR->show();
        CheckBoxAR->setChecked(true);
        if (kind == FinancialReport::TransactionJournal) CheckBoxTotalsOnly->show();
    }
    // A report without help gets context 0 and a disabled Help button.
    SetHelpContext(this, info.helpContext < 0 ? 0 : info.helpContext);
    BitBtnHelp->setEnabled(info.helpContext >= 0 && HelpAvailable());
    PageControl1->setCurrentIndex(0);
    // Every range edit is cleared, on both tabs.
    for (RangeEdits* r : {&Employees, &Providers, &Guarantors, &Patients, &Invoices, &Types1,
                          &Types2, &FeeSchedules, &BillingCodes, &GLAccounts}) {
        r->from->clear();
        r->to->clear();
    }
    MaskEditNotes->clear();
    for (DateEdit* d : {MaskEditDate1, MaskEditDate2, MaskEditBillDate1, MaskEditBillDate2,
                        MaskEditEntryDate1, MaskEditEntryDate2})
        d->setDateText(QString());
    CheckBoxProviderTotals->setChecked(true);
    if (kind == FinancialReport::DaySheet) {
        // The day sheet defaults both service dates to today's system date; every other report
        // starts with blank dates.
        const QString today = shortDateText(SystemDate().date());
        MaskEditDate1->setDateText(today);
        MaskEditDate2->setDateText(today);
    }
    ComboBoxFilter->setCurrentIndex(0);
    resize(sizeHint().expandedTo(QSize(560, 400)));
    CenterChildForm(this);
    show();
    // Focus starts on the first field of the options tab, which is made current just above.
    Employees.from->setFocus();
}

// Reads the fields into options. A date that does not read shows its error, switches to the first
// tab, focuses the date and returns no options; a bill number that does not read also returns no
// options.
std::optional<TranJournalOptions> TTranJournalForm::Options() {
    TranJournalOptions o;
    o.report = report();
    // These edits are trimmed in place, so the patient type 2 and fee schedule values read below
    // are already trimmed.
    for (RangeEdits* r : {&Guarantors, &Patients, &Employees, &Providers, &Invoices, &Types2,
                          &BillingCodes, &FeeSchedules}) {
        r->from->setText(r->from->text().trimmed());
        r->to->setText(r->to->text().trimmed());
    }
    struct Dates {
        DateEdit* from;
        DateEdit* to;
        DateRange* range;
    };
    for (const Dates& d : {Dates{MaskEditDate1, MaskEditDate2, &o.serviceDates},
                           Dates{MaskEditBillDate1, MaskEditBillDate2, &o.billDates},
                           Dates{MaskEditEntryDate1, MaskEditEntryDate2, &o.entryDates}}) {
        for (DateEdit* e : {d.from, d.to}) {
            auto julian = readDateText(e->dateText());
            // The first bad date stops the whole read; the later dates are not checked.
            if (!julian.ok()) {
                PageControl1->setCurrentIndex(0);
                e->setFocus();
                Messages::statusError(julian.status());
                return std::nullopt;
            }
            (e == d.from ? d.range->from : d.range->to) = *julian;
        }
    }
    o.employees = Range(Employees);
    o.providers = Range(Providers);
    o.include = IncludeLines(ComboBoxFilter->currentIndex());
    o.notes = MaskEditNotes->text();
    o.providerTotals = CheckBoxProviderTotals->isChecked();
    o.accountsReceivable = CheckBoxAR->isChecked();
    o.totalsOnly = CheckBoxTotalsOnly->isChecked();
    o.printNotes = CheckBoxNotes->isChecked();
    o.guarantors = Range(Guarantors);
    o.patients = Range(Patients);
    for (QLineEdit* e : {Invoices.from, Invoices.to}) {
        // A blank bill edit is skipped and keeps its default in the options.
        if (e->text().trimmed().isEmpty()) continue;
        const std::optional<double> bill = TypedNumberOf(e, TypedDecimals::Whole);
        if (!bill) return std::nullopt;
        (e == Invoices.from ? o.billFrom : o.billTo) = qlonglong(*bill);
    }
    // Patient types and fee schedules are upper-cased; the other codes are passed as typed,
    // already upper-cased while typing.
    o.patientType1 = {Types1.from->text().trimmed().toUpper(), Types1.to->text().trimmed().toUpper()};
    o.patientType2 = {Types2.from->text().toUpper(), Types2.to->text().toUpper()};
    o.feeSchedules = {FeeSchedules.from->text().toUpper(), FeeSchedules.to->text().toUpper()};
    o.billingCodes = Range(BillingCodes);
    o.glAccounts = Range(GLAccounts);
    return o;
}

void TTranJournalForm::BitBtnPrintClick(bool preview) {
    const std::optional<TranJournalOptions> options = Options();
    // If the options do not read, the window stays open for a correction.
    if (!options) return;
    // The window is hidden before the run, so it does not sit behind the progress window.
    hide();
    if (IsGraph(options->report))
        runGraph(*options, preview);
    else
        runReport(*options, preview);
    // Closing frees the window, whatever the run's outcome.
    close();
}

void TTranJournalForm::runReport(const TranJournalOptions& options, bool preview) {
    BusyHandler busy(this);
    // The progress window is parented to this window's parent because this window is hidden.
    TReportProcessForm progress(parentWidget());
    progress.setWindowTitle(ReportInfo(options.report).progressCaption);
    ThrottledProgress polls(progress);
    const ReportDestination destination{
        preview ? ReportDestination::Kind::Preview : ReportDestination::Kind::Printer, {}};
    // The progress object lets the run poll for Cancel and signal its start.
    const FinancialRunResult run = RunFinancialReport(m_files, options, destination, &polls);
    progress.close();
    // The error is shown only after the progress window has closed.
    if (!run.status.ok()) Messages::statusError(run.status);
}

void TTranJournalForm::runGraph(const TranJournalOptions& options, bool preview) {
    // With no graph window available, a graph run does nothing.
    TGraphForm* graph = m_graphWindow ? m_graphWindow() : nullptr;
    if (!graph) return;
    auto lines = FinancialLines::Open(m_files, options);
    if (!lines.ok()) {
        Messages::statusError(lines.status());
        return;
    }
    const auto practice = PracticeReportSettings::FromFirm(m_files);
    // The run stops if the practice settings could not be read.
    if (ReportFailure(practice)) return;
    BusyHandler busy(this);
    TReportProcessForm progress(parentWidget());
    progress.setWindowTitle(ReportInfo(options.report).progressCaption);
    // Started is called here directly, before the graph calculation begins.
    progress.Started();
    ThrottledProgress polls(progress);
    const GraphOutcome outcome = CalculateGraphData(**lines, *practice, &polls);
    progress.close();
    if (!outcome.status.ok()) {
        Messages::statusError(outcome.status);
        return;
    }
    // A cancelled run ends without any message.
    if (outcome.cancelled) return;
    // A graph run that found no qualifying line says so, as every printing run does.
    if (outcome.data.points.empty()) {
        Messages::information(kNothingToPrintMessage);
        return;
    }
    graph->LoadGraph(outcome.data);
    // FormSetup switches the graph window back to the pie chart.
    graph->FormSetup();
    if (preview) {
        graph->ShowGraph();
    } else {
        // Without a preview the chart shown is always the pie chart, which is printed after the
        // print dialog. The window is then closed, which hides it for reuse.
        graph->BitBtnPrintClick();
        graph->close();
    }
}

}  // namespace tolvenix::ui
