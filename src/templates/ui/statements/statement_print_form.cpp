/*
 * Builds the statement and patient-ledger print window, along with helpers that the
 * statement-template windows share. The constructor builds an options tab and a ranges tab,
 * records their controls in Controls, puts them above the button row through WindowButtons, and
 * then loads the stored options. Print and Preview call BitBtnPrintClick. It reads the controls
 * back into a StatementOptions through options() and runs PrintStatements inside RunFromWindow.
 * RunFromWindow hides the window behind a progress window, then either shows it again after a
 * refusal the user can correct or closes it. Check boxes and ranges are tied to StatementOptions
 * fields by member pointers, so load and options() walk the same lists.
 */
#include "templates/ui/definitions/report_list_form.h"
#include "core/ui/kit/row_button.h"
#include "templates/ui/statements/statement_print_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/data/file_form.h"
#include "core/reports/report_writer.h"
#include "core/shell/clock.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/code_edit.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/reports/report_process_form.h"
#include "templates/statements/statement_firm_options.h"
#include "templates/statements/statement_print.h"
#include "core/ui/kit/window_closing.h"

namespace tolvenix::ui {

namespace {

// Each list's order is its enum's order: options() casts the current index straight into
// StatementSort, PaidBills, PaymentChoice, SubtotalChoice and LedgerShow, so reordering items
// changes what is printed.
const QStringList kSortItems = {"Patient/Guarantor Code", "Zip Code", "Last Name, First Name"};
const QStringList kSubtotalItems = {"No Subtotals", "Subtotal by Patient", "Subtotal by Bill No."};
const QStringList kPaidItems = {"Unpaid Bills Only", "Upaid Bills Plus Current Bills", "All Bills"};
const QStringList kPaymentItems = {"Include All Payments", "Include Insurance Payments",
                                   "Include Patient Payments", "Exclude All Payments"};
const QStringList kStatementAgingItems = {"Bill Date (Balance Forward)", "Bill Date (Open Item)",
                                          "Service Date", "Item Aging Date"};
// The ledger has three aging items against the statement's four; options() maps these indexes onto
// AgingFrom.
const QStringList kLedgerAgingItems = {"Bill Date", "Service Date", "Item Aging Date"};
const QStringList kLedgerShowItems = {"Show Ledger and Aging", "Show Ledger Only", "Show Aging Only"};

// The new box is parented to the page and starts on its first item.
QComboBox* Combo(QWidget* parent, const QString& name, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

}  // namespace

// Holds every control the window reads back. Controls that belong to the other mode stay null:
// Effective, BalanceForward, Paid and Payments in a ledger, and Show in a statement. load and
// options() test these before use.
struct TPrintCustomStatementForm::Controls {
    QLineEdit* Form = nullptr;
    DateEdit *Effective = nullptr, *BalanceForward = nullptr;
    QLineEdit *MinAccount = nullptr, *MinPatient = nullptr;
    QComboBox *Sort = nullptr, *Paid = nullptr, *Payments = nullptr, *Subtotals = nullptr,
              *Aging = nullptr, *Show = nullptr;
    std::vector<std::pair<bool StatementOptions::*, QCheckBox*>> Checks;
    // Searches Checks in order by member pointer. It gives null when the option has no box in this
    // mode, for example CombineSplitPayments in a ledger.
    QCheckBox* check(bool StatementOptions::*option) const {
        for (const auto& [o, box] : Checks)
            if (o == option) return box;
        return nullptr;
    }
    // Ties one range row's two edits to the TextRange field they fill.
    struct Range {
        TextRange StatementOptions::*option;
        QLineEdit *From, *To;
    };
    std::vector<Range> Ranges;
};

TPrintCustomStatementForm::TPrintCustomStatementForm(TFileForm& files, StatementMode mode, bool estimates,
                                                     QWidget* parent)
    : TChildForm(Lifetime::FreedOnClose, parent), m_files(files), m_mode(mode), m_estimates(estimates),
      m_c(std::make_unique<Controls>()) {
    setObjectName("PrintCustomStatementForm");
    const bool ledger = mode == StatementMode::Ledger;
    setWindowTitle(ledger ? kPrintLedgerCaption : kPrintStatementsCaption);
    auto* content = new QWidget(this);
    // RangeRows must exist before the tabs, because makeRangesTab adds its rows through it; its
    // auto-fill panel is parented to content.
    m_rangeRows = new RangeRows(files, this, new TAutoFillPanel(content));
    m_tabs = new QTabWidget(content);
    m_tabs->setObjectName(ledger ? "PageControlLedger" : "PageControlStatement");
    m_tabs->addTab(makeOptionsTab(), QStringLiteral("&Options"));
    m_tabs->addTab(makeRangesTab(), QStringLiteral("&Ranges to Print"));

    // WindowButtons needs m_c->Form, so it runs after makeOptionsTab has created that edit.
    WindowButtons(*this, content, m_tabs, ledger ? 18 : 13, m_c->Form, [this](bool preview) { BitBtnPrintClick(preview); });
    // The stored options load last, once every control exists, with today's date from the shared
    // clock.
    load(LoadStatementOptions(*files.Firm, mode, estimates, Clock::instance().now().date()));
}

TPrintCustomStatementForm::~TPrintCustomStatementForm() = default;

QWidget* TPrintCustomStatementForm::makeOptionsTab() {
    const bool ledger = m_mode == StatementMode::Ledger;
    auto* page = new QWidget;
    auto* form = new QFormLayout;
    Controls& c = *m_c;
    c.Form = NewUpperCodeEdit(page, ledger ? "MaskEditLedgerForm" : "MaskEditForm", 10);
    // F5 in the form edit lists the stored definitions, filtered to statement forms.
    ListDefinitionsOnF5(c.Form, m_files, ReportListFilter::StatementForms);
    form->addRow(ledger ? QStringLiteral("Report &Form:") : QStringLiteral("Statement &Form:"), c.Form);
    // Only statements get the effective and balance-forward dates; a ledger gets the Show combo
    // instead.
    if (!ledger) {
        c.Effective = new DateEdit(page);
        c.Effective->setObjectName("MaskEditEffective");
        auto* effective = new QLabel(QStringLiteral("&Effective Date:"), page);
        effective->setBuddy(c.Effective);
        form->addRow(effective, DateEditRow(page, c.Effective, "Effective date"));
        c.BalanceForward = new DateEdit(page);
        c.BalanceForward->setObjectName("MaskEditBalanceForward");
        auto* forward = new QLabel(QStringLiteral("Balance Forwar&d Date:"), page);
        forward->setBuddy(c.BalanceForward);
        form->addRow(forward, DateEditRow(page, c.BalanceForward, "Balance forward date"));
    } else {
        c.Show = Combo(page, "ComboBoxLedgerAging", kLedgerShowItems);
        form->addRow(QStringLiteral("Patient &Aging:"), c.Show);
    }
    c.MinAccount = new QLineEdit(page);
    c.MinAccount->setObjectName("EditMinAccount");
    c.MinPatient = new QLineEdit(page);
    c.MinPatient->setObjectName("EditMinPatient");
    // Caps both minimum edits at about 16 average characters of their own font.
    for (QLineEdit* e : {c.MinAccount, c.MinPatient})
        e->setMaximumWidth(e->fontMetrics().averageCharWidth() * 16);
    form->addRow(QStringLiteral("Minimum Account &Balance:"), c.MinAccount);
    form->addRow(QStringLiteral("Minimum Pa&tient Owed:"), c.MinPatient);
    c.Sort = Combo(page, "ComboBoxSort", kSortItems);
    form->addRow(ledger ? QStringLiteral("&Sort Patients By:") : QStringLiteral("&Sort Statements By:"), c.Sort);
    if (!ledger) {
        c.Paid = Combo(page, "ComboBoxPaid", kPaidItems);
        form->addRow(QStringLiteral("Print Pa&id Bills:"), c.Paid);
        c.Payments = Combo(page, "ComboBoxPayments", kPaymentItems);
        form->addRow(QStringLiteral("Print Pa&yments:"), c.Payments);
    }
    c.Subtotals = Combo(page, "ComboBoxSubtotals", kSubtotalItems);
    form->addRow(ledger ? QStringLiteral("Print S&ubtotals:") : QStringLiteral("S&ubtotals:"), c.Subtotals);
    c.Aging = Combo(page, "ComboBoxAging", ledger ? kLedgerAgingItems : kStatementAgingItems);
    form->addRow(QStringLiteral("A&ging From:"), c.Aging);

    // Each pair ties a caption to the bool it reads and writes. The order here is the box's order
    // in the column and in Checks.
    const std::vector<std::pair<const char*, bool StatementOptions::*>> checks =
        ledger ? std::vector<std::pair<const char*, bool StatementOptions::*>>{
                     {"Combine Fami&ly Members", &StatementOptions::CombineFamily},
                     {"Page Brea&k Between Patients", &StatementOptions::PageBreakBetweenPatients},
                     {"Show Patient/Insurance Respo&nsibility", &StatementOptions::Responsibility},
                     {"Include Not&es", &StatementOptions::IncludeNotes},
                     {"Include Pa&id Bills", &StatementOptions::IncludePaidBills}}
               : std::vector<std::pair<const char*, bool StatementOptions::*>>{
                     {"Balance Forward For&mat", &StatementOptions::BalanceForward},
                     {"Combine Fami&ly Members", &StatementOptions::CombineFamily},
                     {"Combi&ne Split Patient Payments", &StatementOptions::CombineSplitPayments},
                     {"Summari&ze Patient Payments", &StatementOptions::SummarizePatientPayments},
                     {"Summarize Insurance Payments", &StatementOptions::SummarizeInsurancePayments},
                     {"Show Patient/Insurance Responsibility", &StatementOptions::Responsibility},
                     {"Show Future &Appointments", &StatementOptions::FutureAppointments},
                     {"Show Notes", &StatementOptions::IncludeNotes},
                     {"Show Dunning Messages", &StatementOptions::DunningMessages},
                     {"Create Billing Log", &StatementOptions::BillingLog},
                     {"Print Estimates", &StatementOptions::Estimates}};
    auto* boxes = new QVBoxLayout;
    for (const auto& [caption, option] : checks) {
        auto* box = new QCheckBox(QString::fromUtf8(caption), page);
        // For example, "Combine Fami&ly Members" gives the object name
        // "CheckBoxCombineFamilyMembers".
        box->setObjectName(QStringLiteral("CheckBox") + QString::fromUtf8(caption).remove('&').remove(' ').remove('/'));
        c.Checks.emplace_back(option, box);
        boxes->addWidget(box);
    }
    boxes->addStretch(1);
    // Only the statement set has these boxes; in a ledger, c.check would give null.
    if (!ledger) {
        QCheckBox* split = c.check(&StatementOptions::CombineSplitPayments);
        QCheckBox* patient = c.check(&StatementOptions::SummarizePatientPayments);
        // Checking Combine Split forces Summarize Patient on, and unchecking Summarize Patient
        // forces Combine Split off, so Combine Split is never left on by itself.
        connect(split, &QCheckBox::toggled, patient, [patient](bool on) {
            if (on) patient->setChecked(true);
        });
        connect(patient, &QCheckBox::toggled, split, [split](bool on) {
            if (!on) split->setChecked(false);
        });
        // The billing window decides the estimates; the box is never the user's.
        c.check(&StatementOptions::Estimates)->setVisible(false);
        // The billing log box is hidden for an estimates run, but load still sets it and options()
        // still reads it.
        c.check(&StatementOptions::BillingLog)->setVisible(!m_estimates);
    }
    auto* row = new QHBoxLayout(page);
    row->addLayout(form);
    row->addSpacing(12);
    row->addLayout(boxes);
    return page;
}

QWidget* TPrintCustomStatementForm::makeRangesTab() {
    const bool ledger = m_mode == StatementMode::Ledger;
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // Each row pairs a StatementOptions range field with its row spec. Bills and Service Dates
    // have no pick list, and Service Dates is a pair of date edits.
    std::vector<std::pair<TextRange StatementOptions::*, RangeRow>> rows = {
        {&StatementOptions::Guarantors, {"&Guarantors From:", "Guarantor", RangeList::Guarantors}},
        {&StatementOptions::Patients, {"Pa&tients From:", "Patient", RangeList::Patients}},
        {&StatementOptions::Bills, {"&Bills From:", "Bill", std::nullopt}},
        {&StatementOptions::ServiceDates, {"&Service Dates From:", "Service", std::nullopt, 10, true}},
        {&StatementOptions::Providers, {"Pro&viders From:", "Provider", RangeList::Employees}},
        {&StatementOptions::Type1, {"Patient Type &1 From:", "Type1", RangeList::Type1}},
        {&StatementOptions::Type2, {"Patient Type &2 From:", "Type2", RangeList::Type2}}};
    if (!ledger) {
        // Statements add last-name rows (20 long) and zip rows after the seven rows both modes
        // share.
        rows.push_back({&StatementOptions::LastNames, {"Patient &Last Names From:", "LastName", std::nullopt, 20}});
        rows.push_back({&StatementOptions::Zips, {"Patient &Zip Codes From:", "Zip", std::nullopt}});
    }
    std::vector<RangeRow> specs;
    for (const auto& r : rows) specs.push_back(r.second);
    // addRows gives the edits in row order, so edits[i] belongs to rows[i].
    const std::vector<RangeRowEdits> edits = m_rangeRows->addRows(grid, page, specs);
    for (size_t i = 0; i < rows.size(); ++i) m_c->Ranges.push_back({rows[i].first, edits[i].From, edits[i].To});
    // Column 4 takes the spare width and a new empty row takes the spare height, which keeps the
    // rows packed at the top left.
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

// Sort, Paid, Payments, Aging and the ranges are not set here. The combos stay on their first
// items and the range edits keep whatever addRows gave them until SetRanges.
void TPrintCustomStatementForm::load(const StatementOptions& o) {
    Controls& c = *m_c;
    c.Form->setText(o.FormCode);
    if (c.Effective) c.Effective->setDateText(o.EffectiveDate);
    if (c.BalanceForward) c.BalanceForward->setDateText(o.BalanceForwardDate);
    c.MinAccount->setText(o.MinAccount);
    c.MinPatient->setText(o.MinPatient);
    c.Subtotals->setCurrentIndex(int(o.Subtotals));
    if (c.Show) c.Show->setCurrentIndex(int(o.Ledger));
    // The coupling made in makeOptionsTab fires as each box is set. If stored Combine Split is on
    // and Summarize Patient is off, Combine Split first turns Summarize Patient on. Setting
    // Summarize Patient off then turns Combine Split off again, so both end off.
    for (auto& [option, box] : c.Checks) box->setChecked(o.*option);
    // The Estimates box shows the window's own flag, replacing the stored value the loop just set.
    if (QCheckBox* estimates = c.check(&StatementOptions::Estimates)) estimates->setChecked(m_estimates);
}

void TPrintCustomStatementForm::FormSetup() {
    ShowCentred(*this, *m_tabs);
    m_c->Form->setFocus();
}

void TPrintCustomStatementForm::SetRanges(const QString& guarantor, const QString& patient, const QString& bill) {
    // Only the guarantor, patient and bill rows are touched. Both edits get the same trimmed
    // value, so the range covers that one code; an empty bill clears both bill edits.
    for (Controls::Range& r : m_c->Ranges) {
        QString value;
        if (r.option == &StatementOptions::Guarantors) value = guarantor;
        else if (r.option == &StatementOptions::Patients) value = patient;
        else if (r.option == &StatementOptions::Bills) value = bill;
        else continue;
        r.From->setText(value.trimmed());
        r.To->setText(value.trimmed());
    }
}

StatementOptions TPrintCustomStatementForm::options() const {
    const Controls& c = *m_c;
    StatementOptions o;
    o.Mode = m_mode;
    o.Estimates = m_estimates;
    o.FormCode = c.Form->text().trimmed();
    // A ledger is read as of today with no balance forward.
    o.EffectiveDate = c.Effective ? c.Effective->dateText() : shortDateText(Clock::instance().now().date());
    o.BalanceForwardDate = c.BalanceForward ? c.BalanceForward->dateText() : QString();
    o.MinAccount = c.MinAccount->text();
    o.MinPatient = c.MinPatient->text();
    o.Sort = StatementSort(c.Sort->currentIndex());
    // In a ledger these combos are null, so Paid and Payments keep StatementOptions' own defaults.
    if (c.Paid) o.Paid = PaidBills(c.Paid->currentIndex());
    if (c.Payments) o.Payments = PaymentChoice(c.Payments->currentIndex());
    o.Subtotals = SubtotalChoice(c.Subtotals->currentIndex());
    // The ledger's aging items mean the statement's "Bill Date (Balance Forward)", "Service Date"
    // and "Item Aging Date".
    const int aging = c.Aging->currentIndex();
    // In a ledger, index 0 stays 0, 1 becomes 2 and 2 becomes 3, which skips the statement's
    // open-item entry at 1.
    o.Aging = m_mode == StatementMode::Ledger ? AgingFrom(aging == 0 ? 0 : aging + 1) : AgingFrom(aging);
    if (c.Show) o.Ledger = LedgerShow(c.Show->currentIndex());
    for (const auto& [option, box] : c.Checks) o.*option = box->isChecked();
    // This is set again after the loop, which copies each box into o, Estimates among them in
    // statement mode.
    o.Estimates = m_estimates;
    for (const Controls::Range& r : c.Ranges) {
        // Service dates are read through dateEditText; the other ranges take the edit text
        // untrimmed.
        const bool date = r.option == &StatementOptions::ServiceDates;
        o.*r.option = {date ? dateEditText(r.From) : r.From->text(), date ? dateEditText(r.To) : r.To->text()};
    }
    return o;
}

void WindowButtons(TChildForm& window, QWidget* content, QTabWidget* tabs, int helpContext, QLineEdit* form,
                   const std::function<void(bool)>& print) {
    auto* printButton = new QPushButton(QStringLiteral("&Print"), content);
    printButton->setObjectName("BitBtnPrint");
    auto* preview = new QPushButton(QStringLiteral("Previe&w"), content);
    preview->setObjectName("BitBtnPreview");
    QPushButton* help = NewHelpButton(content, helpContext);
    auto* cancel = NewRowButton(RowButton::Cancel, content);
    cancel->setObjectName("BitBtnCancel");
    QObject::connect(printButton, &QPushButton::clicked, &window, [print] { print(false); });
    QObject::connect(preview, &QPushButton::clicked, &window, [print] { print(true); });
    QObject::connect(cancel, &QPushButton::clicked, &window, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Every button has autoDefault cleared, and then Print alone is made the default.
    for (QPushButton* b : {printButton, preview, help, cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    printButton->setDefault(true);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    // content becomes the window's widget only after its layout is complete.
    window.setWidget(content);
    // Nothing can be printed without a form.
    const auto formChanged = [form, printButton, preview] {
        const bool any = !form->text().trimmed().isEmpty();
        printButton->setEnabled(any);
        preview->setEnabled(any);
    };
    QObject::connect(form, &QLineEdit::textChanged, &window, formChanged);
    // This runs once now. In the statement window it runs before load, so both buttons start
    // disabled, and load's setText on the form edit enables them through textChanged.
    formChanged();
}

void ShowCentred(TChildForm& window, QTabWidget& tabs) {
    // adjustSize comes first so the width and height used for centring are the laid-out size.
    window.adjustSize();
    // The offsets are clamped at 0: with an 800-wide area and a 900-wide window, (800 - 900) / 2 =
    // -50 becomes 0, so an oversized window sits at the left edge.
    if (QWidget* area = window.mdiArea())
        window.move(std::max(0, (area->width() - window.width()) / 2), std::max(0, (area->height() - window.height()) / 2));
    window.show();
    window.raise();
    tabs.setCurrentIndex(0);
}

StatementRunResult RunFromWindow(TChildForm& window, QTabWidget& tabs, const QString& caption, bool preview,
                                 const std::function<StatementRunResult(TReportForm&, const StatementPrintSettings&)>& run) {
    TReportForm writer;
    // A preview both spools and previews, while a print does neither.
    writer.SpoolMode = preview;
    writer.PreviewMode = preview;
    StatementPrintSettings settings;
    settings.Preview = preview;
    settings.Now = Clock::instance().now();
    // Returns false on Cancel and leaves name unchanged; on OK it writes the edited text back
    // through the pointer.
    settings.ConfirmFile = [&window](QString* name) {
        QInputDialog dialog(&window);
        dialog.setWindowTitle(QStringLiteral("Electronic File Creation"));
        dialog.setLabelText(QStringLiteral("File name:"));
        dialog.setTextValue(*name);
        // Wide enough for its title and a path.
        dialog.setMinimumWidth(dialog.fontMetrics().averageCharWidth() * 48);
        if (dialog.exec() != QDialog::Accepted) return false;
        *name = dialog.textValue();
        return true;
    };
    TReportProcessForm progress(window.parentWidget());
    progress.setWindowTitle(caption);
    // The run polls this to learn whether the user cancelled in the progress window.
    settings.Cancelled = [&progress] { return progress.Cancelled(); };
    // The window hides only when the run reports it has started, so a run that stops before
    // starting leaves the window in place.
    settings.Started = [&window, &progress] {
        window.hide();
        progress.Started();
    };
    // The immediately invoked lambda limits busy's lifetime to the run call, so it is released
    // before progress.close().
    const StatementRunResult result = [&] {
        // Held only while the run pumps: the close below is this run's own.
        BusyHandler busy(&window);
        return run(writer, settings);
    }();
    progress.close();
    // Every other result, including success, closes the window.
    if (result == StatementRunResult::Invalid || result == StatementRunResult::BadDate) {
        // The user corrects the form code or the date and tries again.
        window.show();
        tabs.setCurrentIndex(0);
    } else {
        window.close();
    }
    return result;
}

void TPrintCustomStatementForm::BitBtnPrintClick(bool preview) {
    // The options are read before RunFromWindow hides the window. The lambda holds o by reference,
    // which stays valid because the run ends within the call.
    const StatementOptions o = options();
    const StatementRunResult result =
        RunFromWindow(*this, *m_tabs, m_mode == StatementMode::Ledger ? kLedgerCaption : kStatementsCaption, preview,
                      [this, &o](TReportForm& writer, const StatementPrintSettings& settings) {
                          return PrintStatements(m_files, o, writer, settings);
                      });
    // After a correctable refusal, RunFromWindow has shown the window again on its options tab,
    // and the focus goes to the form code there.
    if (result == StatementRunResult::Invalid || result == StatementRunResult::BadDate) m_c->Form->setFocus();
}

}  // namespace tolvenix::ui
