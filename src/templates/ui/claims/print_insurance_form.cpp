/*
 * Builds and runs the insurance-claim window, which covers dental paper, dental electronic and
 * medical paper claims. The window has an Options tab and a Ranges tab. FormSetup loads the
 * remembered choices from the practice record and shows the window. BitBtnPrintClick collects the
 * typed choices through options(), then checks the electronic claim file and the claim form, saves
 * the choices and may create a label table. It then runs either the electronic writer or the paper
 * printer, prints labels afterwards and closes the window. The questions the run asks and the
 * label printing go through the function members AskFileName, AskExistingFile and PrintLabels. The
 * constructor sets these to the claim dialogs, and callers may replace them. SetSingleBill narrows
 * a run to one bill for the billing windows.
 */
#include "templates/ui/definitions/report_list_form.h"
#include "core/ui/kit/row_button.h"
#include "templates/ui/claims/print_insurance_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/data/file_form.h"
#include "core/data/firm_settings.h"
#include "core/data/paths.h"
#include "core/maintenance/practice_selection.h"
#include "core/reports/report_text_file.h"
#include "core/reports/report_writer.h"
#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/code_edit.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/kit/typed_number_edit.h"
#include "platform/claims/claims_facility.h"
#include "platform/scanning/scanner_settings.h"
#include "templates/claims/label_table.h"
#include "templates/ui/claims/claim_dialogs.h"
#include "templates/ui/claims/insurance_labels.h"

namespace tolvenix::ui {

namespace {

// The index order matters: options() casts the index to ClaimType, and the code tests index 1 for
// Dental Electronic and index 2 for Medical Paper.
const QStringList kTypeItems = {"Dental Paper", "Dental Electronic", "Medical Paper"};
// The index is passed to ClaimRunOptions::Insurance as a plain int, so the order of these items is
// part of its meaning.
const QStringList kInsuranceItems = {"All Insurance", "Primary Only", "Secondary Only", "Tertiary Only"};
// The index is cast to ClaimReprint. Index 0 disables the reprint dates, and SetSingleBill picks
// index 2.
const QStringList kReprintItems = {"Print Pending Only", "Reprint All Unpaid", "Reprint All Claims"};

// The practice-record field of each check box.
const struct {
    const char* field;
    QCheckBox* TPrintInsuranceForm::*box;
} kFirmChecks[] = {
    {"INS_IP", &TPrintInsuranceForm::CheckBoxInsPmt}, {"INS_PP", &TPrintInsuranceForm::CheckBoxPatPmt},
    {"INS_LBL", &TPrintInsuranceForm::CheckBoxLabels}, {"INS_PLAIN", &TPrintInsuranceForm::CheckBoxPlain},
    {"INS_LOG", &TPrintInsuranceForm::CheckBoxLog},   {"INS_NOTES", &TPrintInsuranceForm::CheckBoxNotes},
};

QCheckBox* check(QWidget* parent, const char* caption, const char* name) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// An edit without a valid date sets no bound.
int32_t julian(const DateEdit* edit) {
    const db::Result<QDate> date = readShortDate(edit->dateText());
    // A 0 Julian day stands for "no bound". Real Julian days of current dates, about 2.4 million,
    // fit in int32_t.
    return date.ok() && date->isValid() ? int32_t(date->toJulianDay()) : 0;
}

// The bill-date spin buttons: a day on or back, the working date when the edit holds no date.
void stepBillDate(QLineEdit* edit, int days) {
    // Focus moves to the edit first, so after a click on a spin button the edit holds focus.
    edit->setFocus();
    const db::Result<QDate> date = readShortDate(dateEditText(edit));
    const bool valid = date.ok() && date->isValid();
    // A blank or invalid edit jumps to the working date instead of stepping. For example, a blank
    // edit and a forward step give today's working date, not tomorrow.
    setDateEditText(edit, shortDateText(valid ? date->addDays(days) : SystemDate().date()));
}

const QString kNotABillNumber = QStringLiteral("\"%1\" is not a bill number");

// A bill number of the range as typed, 0 when blank; told and nullopt when it is none.
std::optional<uint32_t> billNumber(QLineEdit* edit) {
    // Non-numbers are refused by TypedNumberOf, and a blank edit comes back as 0.
    const std::optional<double> n = TypedNumberOf(edit, TypedDecimals::Whole);
    if (!n) return std::nullopt;
    // The range 0 to 999,999,999 fits in uint32_t. For example, "-5" and "1000000000" are both
    // refused, and the edit gets focus.
    if (*n < 0 || *n > 999999999) {
        Messages::error(kNotABillNumber.arg(edit->text().trimmed()));
        edit->setFocus();
        return std::nullopt;
    }
    return uint32_t(*n);
}

// Gives an empty string when no practice record is open or the cursor is past its end.
QString firmText(TFileForm& files, const char* field) {
    return files.Firm && !files.Firm->eof() ? QString::fromStdString(files.Firm->asString(field)).trimmed()
                                            : QString();
}

}  // namespace

// The pages are built first because the connections below need ComboBoxType. BitBtnPreview must
// exist before ComboBoxTypeChange can run.
TPrintInsuranceForm::TPrintInsuranceForm(TFileForm& files, QWidget* parent)
    : TChildForm(Lifetime::FreedOnClose, parent), m_files(files) {
    setObjectName("PrintInsuranceForm");
    setWindowTitle(kPrintInsuranceCaption);
    auto* content = new QWidget(this);
    PageControl = new QTabWidget(content);
    PageControl->setObjectName("PageControl");
    PageControl->addTab(makeOptionsPage(), QStringLiteral("&Options"));
    PageControl->addTab(makeRangesPage(), QStringLiteral("&Ranges to Print"));

    BitBtnPrint = new QPushButton(QStringLiteral("&Print Claims"), content);
    BitBtnPrint->setObjectName("BitBtnPrint");
    BitBtnPreview = new QPushButton(QStringLiteral("Previe&w Claims"), content);
    BitBtnPreview->setObjectName("BitBtnPreview");
    BitBtnFacility = new QPushButton(QStringLiteral("Claims Facilit&y..."), content);
    BitBtnFacility->setObjectName("BitBtnFacility");
    // Dental Electronic has a page of its own.
    QPushButton* help = NewWindowHelpButton(content);
    auto* cancel = NewRowButton(RowButton::Cancel, content);
    cancel->setObjectName("BitBtnCancel");
    connect(BitBtnPrint, &QPushButton::clicked, this, [this] { BitBtnPrintClick(false); });
    connect(BitBtnPreview, &QPushButton::clicked, this, [this] { BitBtnPrintClick(true); });
    // The facility dialog is modal and lives on the stack with this window as its parent. The
    // claim run reads the saved facility again on each Print.
    connect(BitBtnFacility, &QPushButton::clicked, this, [this] { TClaimsFacilityForm(this).exec(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnFacility);
    buttons->addStretch(1);
    for (QPushButton* b : {BitBtnPrint, BitBtnPreview, help, cancel}) buttons->addWidget(b);
    // Keeps these buttons from becoming the default button when they take focus, so Enter in an
    // edit does not press one.
    for (QPushButton* b : {BitBtnPrint, BitBtnPreview, BitBtnFacility, help, cancel}) b->setAutoDefault(false);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);
    setWidget(content);
    // ComboBoxTypeChange reloads the claim form code and turns Preview on or off whenever the type
    // changes.
    connect(ComboBoxType, &QComboBox::currentIndexChanged, this, [this] { ComboBoxTypeChange(); });
    // The help page follows the claim type.
    connect(ComboBoxType, &QComboBox::currentIndexChanged, this,
            [this](int type) { SetHelpContext(this, type == 1 ? 33 : 12); });
    // The starting help page matches the initial type, Dental Paper.
    SetHelpContext(this, 12);

    // The default hooks open the claim dialogs with this window as their parent. PrintLabels
    // captures m_files, so the labels use this window's files.
    AskFileName = [this](QString* name) { return AskClaimFileName(this, name); };
    AskExistingFile = [this](bool cancellable) { return AskExistingClaimsFile(this, cancellable); };
    PrintLabels = [this](InsuranceLabelTable& labels, bool electronic) {
        return PrintInsuranceLabels(m_files, labels, electronic, this);
    };
}

TPrintInsuranceForm::~TPrintInsuranceForm() = default;

// The page has no parent until addTab adopts it into PageControl.
QWidget* TPrintInsuranceForm::makeOptionsPage() {
    auto* page = new QWidget;
    ComboBoxType = new QComboBox(page);
    ComboBoxType->setObjectName("ComboBoxType");
    ComboBoxType->addItems(kTypeItems);
    MaskEditForm = NewUpperCodeEdit(page, "MaskEditForm", 9);
    // F5 in the claim form edit lists the statement-form definitions.
    ListDefinitionsOnF5(MaskEditForm, m_files, ReportListFilter::StatementForms);
    ComboBoxInsurance = new QComboBox(page);
    ComboBoxInsurance->setObjectName("ComboBoxInsurance");
    ComboBoxInsurance->addItems(kInsuranceItems);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Claim &Type:"), ComboBoxType);
    form->addRow(QStringLiteral("Claim &Form:"), MaskEditForm);
    form->addRow(QStringLiteral("&Insurance:"), ComboBoxInsurance);

    auto* reprint = new QGroupBox(QStringLiteral("Reprint Claims"), page);
    ComboBoxReprint = new QComboBox(reprint);
    ComboBoxReprint->setObjectName("ComboBoxReprint");
    ComboBoxReprint->addItems(kReprintItems);
    MaskEditReprintDate1 = new DateEdit(reprint);
    MaskEditReprintDate1->setObjectName("MaskEditReprintDate1");
    MaskEditReprintDate2 = new DateEdit(reprint);
    MaskEditReprintDate2->setObjectName("MaskEditReprintDate2");
    auto* reprintForm = new QFormLayout(reprint);
    reprintForm->addRow(QStringLiteral("R&eprint:"), ComboBoxReprint);
    auto* from = new QLabel(QStringLiteral("Dates Last Printe&d From:"), reprint);
    from->setBuddy(MaskEditReprintDate1);
    reprintForm->addRow(from, DateEditRow(reprint, MaskEditReprintDate1, "Dates last printed from"));
    auto* to = new QLabel(QStringLiteral("To:"), reprint);
    to->setBuddy(MaskEditReprintDate2);
    reprintForm->addRow(to, DateEditRow(reprint, MaskEditReprintDate2, "Dates last printed to"));
    // Dates last printed bound only the reprints.
    connect(ComboBoxReprint, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index 0, Print Pending Only, ignores the last-printed dates, so both date edits are
        // greyed out.
        MaskEditReprintDate1->setEnabled(index != 0);
        MaskEditReprintDate2->setEnabled(index != 0);
    });
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(reprint);
    left->addStretch(1);

    CheckBoxInsPmt = check(page, "Show Ins&urance Payments", "CheckBoxInsPmt");
    CheckBoxPatPmt = check(page, "Show Patient Pay&ments", "CheckBoxPatPmt");
    CheckBoxLabels = check(page, "Print Insurance &Labels", "CheckBoxLabels");
    CheckBoxPlain = check(page, "Print on Plain P&aper", "CheckBoxPlain");
    CheckBoxLog = check(page, "Create Billing Lo&g", "CheckBoxLog");
    CheckBoxNotes = check(page, "Include &Notes", "CheckBoxNotes");
    CheckBoxEstimate = check(page, "Print E&stimates", "CheckBoxEstimate");
    auto* boxes = new QVBoxLayout;
    for (QCheckBox* b : {CheckBoxInsPmt, CheckBoxPatPmt, CheckBoxLabels, CheckBoxPlain, CheckBoxLog,
                         CheckBoxNotes, CheckBoxEstimate})
        boxes->addWidget(b);
    boxes->addStretch(1);
    auto* row = new QHBoxLayout(page);
    row->addLayout(left);
    row->addSpacing(16);
    row->addLayout(boxes);
    return page;
}

// Every row gives a from and a to edit. The member pointer says which ClaimRunOptions bounds the
// row fills. Bill numbers and bill dates have no pointer: they are kept in their own members and
// read separately by options().
QWidget* TPrintInsuranceForm::makeRangesPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    const struct {
        const char* caption;
        const char* name;
        ClaimBounds ClaimRunOptions::*bounds;
    } rows[] = {
        {"&Insurances From:", "Insurance", &ClaimRunOptions::Insurers},
        {"Range of &Guarantors:", "Guarantor", &ClaimRunOptions::Guarantors},
        {"Range of Pa&tients:", "Patient", &ClaimRunOptions::Patients},
        {"Range of &Bill Numbers:", "Invoice", nullptr},
        {"Range of Bill &Dates:", "Date", nullptr},
        {"Range of Pro&viders:", "Employee", &ClaimRunOptions::Providers},
        {"Range of Patient Types &1:", "Type", &ClaimRunOptions::Types1},
        {"Range of Patient Types &2:", "Category", &ClaimRunOptions::Types2},
        {"Range of Insurance Typ&es:", "InsType", &ClaimRunOptions::InsuranceTypes},
    };
    int r = 0;
    for (const auto& row : rows) {
        const QString caption = QString::fromUtf8(row.caption);
        // Strips the mnemonic and colon for accessible names. For example, "Range of &Bill
        // Numbers:" gives "Range of Bill Numbers from" and "Range of Bill Numbers to".
        const QString plain = QString(caption).remove('&').remove(':');
        QWidget *from, *to;
        QLayout *fromCell = nullptr, *toCell = nullptr;
        const QString name = QString::fromUtf8(row.name);
        // The date row places a DateEditRow layout with stepBillDate spin buttons in the grid, not
        // the bare edit.
        if (name == QLatin1String("Date")) {
            m_dateFrom = new DateEdit(page);
            m_dateTo = new DateEdit(page);
            m_dateFrom->setObjectName("MaskEditDate1");
            m_dateTo->setObjectName("MaskEditDate2");
            fromCell = DateEditRow(page, m_dateFrom, plain + " from", stepBillDate);
            toCell = DateEditRow(page, m_dateTo, plain + " to", stepBillDate);
            from = m_dateFrom;
            to = m_dateTo;
        } else {
            // The object names come from the row name. For example, "Insurance" gives
            // MaskEditInsurance1 and MaskEditInsurance2.
            auto* f = NewUpperCodeEdit(page, QStringLiteral("MaskEdit%1%2").arg(name).arg(1), 10);
            auto* t = NewUpperCodeEdit(page, QStringLiteral("MaskEdit%1%2").arg(name).arg(2), 10);
            if (name == QLatin1String("Invoice")) {
                m_invoiceFrom = f;
                m_invoiceTo = t;
            } else {
                // Only the code ranges go into m_ranges, which options() copies into the matching
                // bounds.
                m_ranges.push_back({f, t, row.bounds});
            }
            from = f;
            to = t;
        }
        from->setAccessibleName(plain + " from");
        to->setAccessibleName(plain + " to");
        auto* label = new QLabel(caption, page);
        label->setBuddy(from);
        auto* toLabel = new QLabel(QStringLiteral("To:"), page);
        toLabel->setBuddy(to);
        // The grid columns are: 0 caption, 1 from, 2 "To:", 3 to.
        grid->addWidget(label, r, 0, Qt::AlignRight);
        if (fromCell) grid->addLayout(fromCell, r, 1); else grid->addWidget(from, r, 1);
        grid->addWidget(toLabel, r, 2, Qt::AlignRight);
        if (toCell) grid->addLayout(toCell, r, 3); else grid->addWidget(to, r, 3);
        ++r;
    }
    // The empty column 4 and the row after the last one take the spare space, so the fields stay
    // packed at the top left.
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(r, 1);
    return page;
}

void TPrintInsuranceForm::FormSetup() {
    ComboBoxType->setCurrentIndex(0);
    ComboBoxInsurance->setCurrentIndex(0);
    ComboBoxReprint->setCurrentIndex(0);
    // setCurrentIndex(0) emits no change signal when the index is already 0. For that reason the
    // reprint dates are disabled here directly, and ComboBoxTypeChange is called below.
    MaskEditReprintDate1->setEnabled(false);
    MaskEditReprintDate2->setEnabled(false);
    for (const auto& c : kFirmChecks)
        (this->*c.box)->setChecked(m_files.Firm && !m_files.Firm->eof() && m_files.Firm->asBool(c.field));
    ComboBoxTypeChange();
    adjustSize();
    if (QWidget* area = mdiArea())
        move(std::max(0, (area->width() - width()) / 2), std::max(0, (area->height() - height()) / 2));
    show();
    raise();
    PageControl->setCurrentIndex(0);
    MaskEditForm->setFocus();
}

// For example, Dental Paper with a blank INS_FORM shows DENTAL, while Medical Paper with a blank
// MED_FORM stays blank.
void TPrintInsuranceForm::ComboBoxTypeChange() {
    const int type = ComboBoxType->currentIndex();
    QString form = firmText(m_files, type == 2 ? "MED_FORM" : "INS_FORM");
    // Until the practice chooses a dental claim form, the stock one is offered.
    if (form.isEmpty() && type != 2) form = QStringLiteral("DENTAL");
    MaskEditForm->setText(form);
    // Electronic claims have no preview.
    BitBtnPreview->setEnabled(type != 1);
}

// The estimate choice is set here and hidden, so the user cannot change it. "Reprint All Claims"
// includes the bill even if it was printed before. The bill is truncated to a whole number; for
// example, 1234.0 fills both bill edits with "1234".
void TPrintInsuranceForm::SetSingleBill(double bill, bool estimate) {
    CheckBoxEstimate->setChecked(estimate);
    CheckBoxEstimate->setVisible(false);
    ComboBoxReprint->setCurrentIndex(2);
    const QString number = QString::number(qint64(bill));
    m_invoiceFrom->setText(number);
    m_invoiceTo->setText(number);
}

// Gives nullopt only when a bill number is refused. Dates and code ranges are never refused; a bad
// date just sets no bound.
std::optional<ClaimRunOptions> TPrintInsuranceForm::options() const {
    ClaimRunOptions o;
    o.Type = ClaimType(ComboBoxType->currentIndex());
    o.Insurance = ComboBoxInsurance->currentIndex();
    o.Reprint = ClaimReprint(ComboBoxReprint->currentIndex());
    o.InsurancePayments = CheckBoxInsPmt->isChecked();
    o.PatientPayments = CheckBoxPatPmt->isChecked();
    o.Notes = CheckBoxNotes->isChecked();
    o.Log = CheckBoxLog->isChecked();
    o.Estimates = CheckBoxEstimate->isChecked();
    o.ReprintFrom = julian(MaskEditReprintDate1);
    o.ReprintTo = julian(MaskEditReprintDate2);
    o.DateFrom = julian(m_dateFrom);
    o.DateTo = julian(m_dateTo);
    const std::optional<uint32_t> from = billNumber(m_invoiceFrom);
    // The to edit is checked only when the from edit passes, so at most one bill-number error is
    // shown.
    const std::optional<uint32_t> to = from ? billNumber(m_invoiceTo) : std::nullopt;
    if (!to) return std::nullopt;
    o.InvoiceFrom = *from;
    o.InvoiceTo = *to;
    for (const Range& r : m_ranges)
        o.*r.bounds = {r.From->text().trimmed().toUpper(), r.To->text().trimmed().toUpper()};
    return o;
}

void TPrintInsuranceForm::saveOptions() {
    // Uses the same field choice as ComboBoxTypeChange, so the next run offers the form code used
    // in this one.
    const char* formField = ComboBoxType->currentIndex() == 2 ? "MED_FORM" : "INS_FORM";
    // The choices are only remembered; a failure to store them is told and stops nothing.
    StoreFirmSettings(m_files, [&](db::Cursor& firm) {
        db::Status s = firm.setString(formField, MaskEditForm->text().trimmed().toStdString());
        for (const auto& c : kFirmChecks)
            if (s) s = firm.setBool(c.field, (this->*c.box)->isChecked());
        return s;
    });
}

// Returns false so a caller can use it in a condition. Here it is only called as a statement.
bool TPrintInsuranceForm::refuseForm() {
    Messages::error(kInvalidInsuranceForm);
    PageControl->setCurrentIndex(0);
    MaskEditForm->setFocus();
    return false;
}

void TPrintInsuranceForm::BitBtnPrintClick(bool preview) {
    const std::optional<ClaimRunOptions> typed = options();
    if (!typed) return;
    const ClaimRunOptions& o = *typed;
    const bool electronic = o.Type == ClaimType::DentalElectronic;
    platform::ClaimsFacility facility;
    QString claimFile;
    // For electronic claims, the facility and claim file path are checked first. A refusal here
    // leaves the window open with nothing written.
    if (electronic) {
        facility = platform::ReadClaimsFacility(*platform::WorkstationSettings());
        QString message;
        claimFile = platform::ClaimFilePath(facility, &message);
        if (claimFile.isEmpty()) {
            Messages::error(message);
            return;
        }
    }
    // The form is checked before anything is written.
    auto form = FindClaimForm(m_files, MaskEditForm->text().trimmed());
    if (!form.ok()) {
        Messages::statusError(form.status());
        return;
    }
    if (!*form) {
        refuseForm();
        return;
    }
    // The choices are saved only once the form is known to be valid, so a refused run remembers
    // nothing.
    saveOptions();
    std::unique_ptr<InsuranceLabelTable> labels;
    if (CheckBoxLabels->isChecked()) {
        // The label table is created only when labels are wanted. If it cannot be created, the
        // window stays open and nothing is printed.
        auto created = InsuranceLabelTable::create(DataDir());
        if (!created.ok()) {
            Messages::statusError(created.status());
            return;
        }
        labels = std::move(*created);
    }

    ClaimPrintSettings settings;
    settings.PlainPaper = CheckBoxPlain->isChecked();
    settings.ConfirmFile = AskFileName;
    settings.ConfirmMarking = [] { return Messages::confirm(kConfirmClaimMarking) == MessageAnswer::Yes; };
    settings.Today = int32_t(Clock::instance().now().date().toJulianDay());  // the computer's date, not the working date
    settings.Labels = labels.get();
    // From here on, every path ends in close(). Only the early returns above leave the window open
    // for a correction.
    hide();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ClaimPrintOutcome out;
    // A text output in the electronic-claims mode (a claim form's file, the labels after an
    // electronic run) asks before it adds to an existing file.
    SetAppendQuestion([this](const QString&) { return AskExistingFile(false) == ExistingFileChoice::Append; });
    if (electronic) {
        // The claim file question can be cancelled, so the user may stop the whole electronic run
        // there.
        out = WriteElectronicClaims(m_files, o, claimFile, facility.Id,
                                    [this] { return AskExistingFile(true); }, settings);
    } else {
        TReportForm writer;
        // A preview both spools and previews, while Print does neither.
        writer.SpoolMode = preview;
        writer.PreviewMode = preview;
        out = PrintPaperClaims(m_files, o, **form, writer, settings);
    }
    QApplication::restoreOverrideCursor();
    if (out.Result == ClaimPrintResult::Failed) {
        Messages::statusError(out.Error);
        // A failed run reports its error and also the status in FlagsLeft.
        Messages::statusError(out.Run.FlagsLeft);
    }
    if (!out.Refusals.isEmpty()) Messages::error(out.Refusals.join(QLatin1Char('\n')));
    // Labels print only after a finished run. The append question is still installed, so a label
    // text file can ask about an existing file.
    if (out.Result == ClaimPrintResult::Done && labels) runLabels(*labels, electronic);
    SetAppendQuestion({});
    // The count of processed claims is shown only for finished runs that wrote a text file.
    if (out.Result == ClaimPrintResult::Done && out.TextFile)
        Messages::information(kClaimsProcessed.arg(out.Run.Claims));
    close();
}

void TPrintInsuranceForm::runLabels(InsuranceLabelTable& labels, bool electronic) {
    // PrintLabels may have been replaced by an empty function, so it is tested first. Its result
    // is not used.
    if (PrintLabels) PrintLabels(labels, electronic);
}

}  // namespace tolvenix::ui
