/*
 * Builds the aging report window as two tabs, options and ranges, sharing one auto-fill hint
 * panel, and turns its widgets into an AgingOptions for printing. The report kind fixed at
 * construction decides the widgets: insurance aging adds the insurance choice, offers only two
 * aging dates and relabels the client range and the totals choice. FormSetup fills remembered
 * choices and defaults before use. options() reads every widget back, and BitBtnPrintClick hands
 * that snapshot to PrintAging through RunFromWindow.
 */
#include "templates/ui/definitions/report_list_form.h"
#include "templates/ui/statements/aging_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/data/file_form.h"
#include "core/maintenance/practice_selection.h"
#include "core/shell/clock.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/code_edit.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/help_context.h"
#include "templates/statements/aging_print.h"
#include "templates/ui/statements/statement_print_form.h"

namespace tolvenix::ui {

namespace {

// The order must match AgingInsurance and AgingDateFrom, because options() casts the combo box
// index straight to them.
const QStringList kInsuranceItems = {"Current Insurance Pending", "Primary Only", "Secondary Only", "Tertiary Only"};
const QStringList kAgingDateItems = {"Bill Date", "Service Date", "Item Aging Date"};

}  // namespace

TAgingForm::TAgingForm(TFileForm& files, AgingReport report, QWidget* parent)
    : TChildForm(Lifetime::FreedOnClose, parent), m_files(files), m_report(report) {
    setObjectName("AgingForm");
    setWindowTitle(kAgingCaption);
    auto* content = new QWidget(this);
    m_hint = new TAutoFillPanel(content);
    m_tabs = new QTabWidget(content);
    m_tabs->setObjectName("PageControl1");
    // makeOptionsTab must run before WindowButtons below, which is handed MaskEditForm, since that
    // edit is created here.
    m_tabs->addTab(makeOptionsTab(), QStringLiteral("&Options"));
    m_tabs->addTab(makeRangesTab(), QStringLiteral("&Ranges to Print"));

    WindowButtons(*this, content, m_tabs, 18, MaskEditForm, [this](bool preview) { BitBtnPrintClick(preview); });
}

TAgingForm::~TAgingForm() = default;

QWidget* TAgingForm::makeOptionsTab() {
    const bool insurance = m_report == AgingReport::Insurance;
    auto* page = new QWidget;
    auto* form = new QFormLayout;
    // The label's buddy is always the field itself; when a cell layout is given, such as a date
    // edit with its button, that layout fills the row instead.
    const auto row = [&](const QString& caption, QWidget* field, QLayout* cell = nullptr) {
        auto* label = new QLabel(caption, page);
        label->setBuddy(field);
        if (cell) form->addRow(label, cell);
        else form->addRow(label, field);
    };
    MaskEditEffectiveDate = new DateEdit(page);
    MaskEditEffectiveDate->setObjectName("MaskEditEffectiveDate");
    row(QStringLiteral("&Effective Date:"), MaskEditEffectiveDate,
        DateEditRow(page, MaskEditEffectiveDate, QStringLiteral("Effective date")));
    MaskEditForm = new QLineEdit(page);
    MaskEditForm->setObjectName("MaskEditForm");
    // Form codes are up to 9 characters, upper-cased as typed, and F5 lists the statement form
    // definitions.
    MaskEditForm->setMaxLength(9);
    MaskEditForm->setFixedWidth(MaskEditForm->fontMetrics().averageCharWidth() * 14);
    UpperCaseAsTyped(MaskEditForm);
    ListDefinitionsOnF5(MaskEditForm, m_files, ReportListFilter::StatementForms);
    row(QStringLiteral("Report &Form:"), MaskEditForm);
    MaskEditBalance = new QLineEdit(page);
    MaskEditBalance->setObjectName("MaskEditBalance");
    MaskEditBalance->setFixedWidth(MaskEditBalance->fontMetrics().averageCharWidth() * 14);
    row(QStringLiteral("&Minimum Balance:"), MaskEditBalance);
    // ComboBoxInsurance stays nullptr in patient aging; FormSetup and options() test for it.
    if (insurance) {
        ComboBoxInsurance = new QComboBox(page);
        ComboBoxInsurance->setObjectName("ComboBoxInsurance");
        ComboBoxInsurance->addItems(kInsuranceItems);
        row(QStringLiteral("&Insurance to Print:"), ComboBoxInsurance);
    }
    ComboBoxAging = new QComboBox(page);
    ComboBoxAging->setObjectName("ComboBoxAging");
    // Insurance aging keeps "Bill Date" and "Service Date". Both kinds share that prefix, so index
    // 0 or 1 means the same AgingDateFrom either way.
    ComboBoxAging->addItems(insurance ? kAgingDateItems.mid(0, 2) : kAgingDateItems);
    row(QStringLiteral("A&ging From:"), ComboBoxAging);
    CheckBoxAssign = new QCheckBox(QStringLiteral("Aging &Tied to Accept Assignment"), page);
    CheckBoxAssign->setObjectName("CheckBoxAssign");
    form->addRow(QString(), CheckBoxAssign);

    auto* include = new QGroupBox(QStringLiteral("Include"), page);
    include->setObjectName("RadioGroupInclude");
    auto* choices = new QVBoxLayout(include);
    RadioGroupInclude = new QButtonGroup(include);
    const QStringList items = {QStringLiteral("Show Each &Bill"),
                               insurance ? QStringLiteral("Show Insurance T&otals") : QStringLiteral("Show Patient T&otals"),
                               QStringLiteral("Show &Report Totals Only")};
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], include);
        // The ids 0 to 2 follow the item order and are what options() casts to AgingInclude.
        RadioGroupInclude->addButton(button, i);
        choices->addWidget(button);
    }
    // The first choice is checked, so checkedId is normally a valid id; options() still guards
    // against -1.
    RadioGroupInclude->button(0)->setChecked(true);
    choices->addStretch(1);

    auto* rowLayout = new QHBoxLayout(page);
    rowLayout->addLayout(form);
    rowLayout->addSpacing(12);
    rowLayout->addWidget(include, 0, Qt::AlignTop);
    return page;
}

QWidget* TAgingForm::makeRangesTab() {
    const bool insurance = m_report == AgingReport::Insurance;
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    Ranges = new RangeRows(m_files, this, m_hint);
    // Each entry pairs an AgingOptions member with its row spec. Date rows are 10 characters wide
    // and flagged as dates, and rows without a list get no button, F5 or hints.
    const std::vector<std::pair<TextRange AgingOptions::*, RangeRow>> rows = {
        {&AgingOptions::Clients,
         {insurance ? QStringLiteral("Range of &Insurances:") : QStringLiteral("Range of &Guarantors:"), "Client",
          insurance ? RangeList::Insurances : RangeList::Guarantors}},
        {&AgingOptions::Patients, {QStringLiteral("Pa&tients From:"), "Patient", RangeList::Patients}},
        {&AgingOptions::Bills, {QStringLiteral("&Bills From:"), "Invoice", std::nullopt}},
        {&AgingOptions::ServiceDates, {QStringLiteral("&Service Dates From:"), "Date", std::nullopt, 10, true}},
        {&AgingOptions::BillDates, {QStringLiteral("Bill &Dates From:"), "BillDate", std::nullopt, 10, true}},
        {&AgingOptions::Providers, {QStringLiteral("Pro&viders From:"), "Employee", RangeList::Employees}},
        {&AgingOptions::Type1, {QStringLiteral("Patient Type &1 From:"), "Type", RangeList::Type1}},
        {&AgingOptions::Type2, {QStringLiteral("Patient Type &2 From:"), "Category", RangeList::Type2}}};
    std::vector<RangeRow> specs;
    for (const auto& r : rows) specs.push_back(r.second);
    const std::vector<RangeRowEdits> edits = Ranges->addRows(grid, page, specs);
    // addRows returns one edit pair per spec in the same order, so the i-th member is paired with
    // the i-th row's edits.
    for (size_t i = 0; i < rows.size(); ++i) m_ranges.emplace_back(rows[i].first, edits[i]);
    // Column 4 lies past the "To" cell in column 3, so spare width goes to the right. The empty
    // last row takes spare height and keeps the rows at the top.
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

void TAgingForm::FormSetup() {
    const bool insurance = m_report == AgingReport::Insurance;
    setWindowTitle(insurance ? kInsuranceAgingReportCaption : kPatientAgingReportCaption);
    AgingOptions o;
    o.Report = m_report;
    // Without a practice the defaults of a fresh AgingOptions are shown. Only the form code and
    // the assignment tie are taken from the loaded options.
    if (m_files.Firm) LoadAgingOptions(*m_files.Firm, o);
    MaskEditForm->setText(o.FormCode);
    CheckBoxAssign->setChecked(o.TiedToAssignment);
    // The working date; before a practice has set one, today.
    const QDate working = SystemDate().date();
    MaskEditEffectiveDate->setDateText(shortDateText(working.isValid() ? working : Clock::instance().now().date()));
    // The minimum balance and aging date are reset on every setup rather than remembered.
    MaskEditBalance->setText(QStringLiteral("0.01"));
    ComboBoxAging->setCurrentIndex(0);
    ShowCentred(*this, *m_tabs);
    if (ComboBoxInsurance) ComboBoxInsurance->setFocus();
    else MaskEditForm->setFocus();
}

AgingOptions TAgingForm::options() const {
    AgingOptions o;
    o.Report = m_report;
    // Trimmed and upper-cased like the edit's own typing, so a pasted lower-case code is stored
    // the same way.
    o.FormCode = MaskEditForm->text().trimmed().toUpper();
    o.EffectiveDate = MaskEditEffectiveDate->dateText();
    o.MinBalance = MaskEditBalance->text();
    // In patient aging Insurance keeps its default value.
    if (ComboBoxInsurance) o.Insurance = AgingInsurance(ComboBoxInsurance->currentIndex());
    o.Include = AgingInclude(std::max(0, RadioGroupInclude->checkedId()));
    o.From = AgingDateFrom(ComboBoxAging->currentIndex());
    o.TiedToAssignment = CheckBoxAssign->isChecked();
    for (const auto& [option, edits] : m_ranges) {
        // Date rows are recognised by their "From" edit being a DateEdit, whose text is read
        // through dateEditText.
        const bool date = qobject_cast<DateEdit*>(edits.From) != nullptr;
        o.*option = {date ? dateEditText(edits.From) : edits.From->text(),
                     date ? dateEditText(edits.To) : edits.To->text()};
    }
    return o;
}

void TAgingForm::BitBtnPrintClick(bool preview) {
    const AgingOptions o = options();
    const StatementRunResult result = RunFromWindow(
        *this, *m_tabs, m_report == AgingReport::Insurance ? kInsuranceAgingCaption : kPatientAgingCaption, preview,
        [this, &o](TReportForm& writer, const StatementPrintSettings& settings) {
            return PrintAging(m_files, o, writer, settings);
        });
    // Focus is put back on the field that the failed run points to: the form code for Invalid, the
    // date for BadDate.
    if (result == StatementRunResult::Invalid) MaskEditForm->setFocus();
    if (result == StatementRunResult::BadDate) MaskEditEffectiveDate->setFocus();
}

}  // namespace tolvenix::ui
