/*
 * Builds the custom report print window: a report code edit with an auto-fill list and a list
 * button, five filter rows of file, field, operator and value, and Print, Preview, Help and
 * Cancel. Every change to the code text runs reportChanged, which looks the code up as a printable
 * definition and, when it is found, refills each filter row from it. A row's file list holds the
 * definition's primary file and its non-empty secondary files, and a change of file refills that
 * row's field list. BitBtnPrintClick checks the code again and runs RunCustomReport with the five
 * filters and Settings. It then either keeps the window so a refused filter can be mended, or
 * calls DropWorkTable and closes.
 */
#include "templates/ui/custom_print_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/reports/report_writer.h"
#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/code_edit.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/reports/report_process_form.h"
#include "templates/ui/definitions/definition_editor_parts.h"
#include "templates/ui/definitions/report_list_form.h"
#include "templates/ui/label_options_form.h"
#include "core/ui/kit/window_closing.h"

namespace tolvenix::ui {
namespace {

// The position of each operator is the number stored in a definition's FltrOp and the number
// filters() hands to MakeReportFilter through currentIndex, so the order is part of the stored
// data; reportChanged maps a stored value outside 0 to 4 to 0, "equal to".
const QStringList kOperators = {QStringLiteral("equal to"), QStringLiteral("not equal to"),
                                QStringLiteral("less than"), QStringLiteral("greater than"),
                                QStringLiteral("contains")};

}  // namespace

TCustomPrintForm::TCustomPrintForm(TFileForm& files, QWidget* parent)
    : TChildForm(Lifetime::FreedOnClose, parent), m_files(files) {
    setObjectName("CustomPrintForm");
    setWindowTitle(kCustomPrintCaption);
    // Defaults to now; a caller may overwrite it before SetReportCode, as OpenWorkTableReport
    // does, and reportChanged then uses it to replace a {TODAY} filter value.
    Settings.ReportDate = Clock::instance().now();
    // Asks for the starting label row and column; returns false, with both outputs left untouched,
    // unless the dialog is accepted.
    Settings.AskLabel = [this](int* row, int* column) {
        TLabelOptionsForm dialog(this);
        if (dialog.exec() != QDialog::Accepted) return false;
        *row = dialog.row();
        *column = dialog.column();
        return true;
    };

    auto* content = new QWidget(this);
    m_panel = new TAutoFillPanel(content);
    MaskEditReport = new QLineEdit(content);
    MaskEditReport->setObjectName("MaskEditReport");
    // Ten characters, the same limit the copy dialog puts on a new report code.
    MaskEditReport->setMaxLength(10);
    MaskEditReport->setMaximumWidth(MaskEditReport->fontMetrics().averageCharWidth() * 16);
    UpperCaseAsTyped(MaskEditReport);
    // Offers matching report header codes in a list below the edit, drawn on m_panel.
    new AutoFillHint(MaskEditReport, files.ReportHeader, TableNo::ReportHeader, m_panel,
                     AutoFillBelow);
    // Fires on every keystroke as well as on SetReportCode, so the definition is looked up again
    // for each partial code.
    connect(MaskEditReport, &QLineEdit::textChanged, this, &TCustomPrintForm::reportChanged);
    SpeedButtonReport = new QToolButton(content);
    SpeedButtonReport->setObjectName("SpeedButtonReport");
    SpeedButtonReport->setText(QStringLiteral("..."));
    SpeedButtonReport->setToolTip(QStringLiteral("List all reports [F5]"));
    SpeedButtonReport->setAccessibleName(QStringLiteral("List all reports"));
    SpeedButtonReport->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButtonReport, &QToolButton::clicked, this, &TCustomPrintForm::ListReports);
    // A WidgetShortcut, so F5 lists reports only while the code edit has the focus; the button
    // itself takes no focus and stays out of the tab chain.
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), MaskEditReport);
    f5->setContext(Qt::WidgetShortcut);
    connect(f5, &QShortcut::activated, this, &TCustomPrintForm::ListReports);
    auto* reportLabel = new QLabel(QStringLiteral("&Report:"), content);
    reportLabel->setBuddy(MaskEditReport);
    CheckBox1 = new QCheckBox(QStringLiteral("&Filter Data"), content);
    CheckBox1->setObjectName("CheckBox1");
    auto* reportRow = new QHBoxLayout;
    reportRow->addWidget(reportLabel);
    reportRow->addWidget(MaskEditReport);
    reportRow->addWidget(SpeedButtonReport);
    reportRow->addSpacing(16);
    reportRow->addWidget(CheckBox1);
    reportRow->addStretch(1);

    GroupBoxFilters = new QGroupBox(QStringLiteral("Filters"), content);
    GroupBoxFilters->setObjectName("GroupBoxFilters");
    auto* grid = new QGridLayout(GroupBoxFilters);
    const QStringList headings = {QStringLiteral("File"), QStringLiteral("Field"),
                                  QStringLiteral("Operator"), QStringLiteral("Value")};
    for (int c = 0; c < headings.size(); ++c) grid->addWidget(new QLabel(headings[c], GroupBoxFilters), 0, c);
    // Exactly five rows, filling indexes 0 to 4 of the four member arrays.
    for (int row = 0; row < 5; ++row) {
        const QString n = QString::number(row + 1);
        auto* file = new QComboBox(GroupBoxFilters);
        file->setObjectName("ComboBoxFile" + n);
        // Editable, so a file name can be typed that is not in the definition's list.
        file->setEditable(true);
        file->setMinimumContentsLength(16);
        file->setAccessibleName(QStringLiteral("Filter %1 file").arg(n));
        auto* field = new QComboBox(GroupBoxFilters);
        field->setObjectName("ComboBoxField" + n);
        field->setMinimumContentsLength(12);
        field->setAccessibleName(QStringLiteral("Filter %1 field").arg(n));
        auto* op = new QComboBox(GroupBoxFilters);
        op->setObjectName("ComboBoxOperator" + n);
        op->addItems(kOperators);
        // Index -1 means no operator chosen; filters() passes that -1 on, and BitBtnPrintClick
        // sends the focus to this box when a refused row has it.
        op->setCurrentIndex(-1);
        op->setAccessibleName(QStringLiteral("Filter %1 operator").arg(n));
        auto* value = new QLineEdit(GroupBoxFilters);
        value->setObjectName("EditData" + n);
        value->setMaxLength(20);
        value->setAccessibleName(QStringLiteral("Filter %1 value").arg(n));
        // A new file refills the row's field list with no field selected; fillFiles blocks this
        // signal while it rebuilds the list.
        connect(file, &QComboBox::currentTextChanged, this, [this, row] { fillFields(row, QString()); });
        ComboBoxFile[size_t(row)] = file;
        ComboBoxField[size_t(row)] = field;
        ComboBoxOperator[size_t(row)] = op;
        EditData[size_t(row)] = value;
        grid->addWidget(file, row + 1, 0);
        grid->addWidget(field, row + 1, 1);
        grid->addWidget(op, row + 1, 2);
        grid->addWidget(value, row + 1, 3);
    }
    grid->setColumnStretch(3, 1);
    GroupBoxFilters->setVisible(false);
    connect(CheckBox1, &QCheckBox::toggled, GroupBoxFilters, &QWidget::setVisible);
    // Resizes the window to fit after the filter group is shown or hidden.
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { adjustSize(); });

    BitBtnPrint = new QPushButton(QStringLiteral("&Print"), content);
    BitBtnPrint->setObjectName("BitBtnPrint");
    BitBtnPreview = new QPushButton(QStringLiteral("Previe&w"), content);
    BitBtnPreview->setObjectName("BitBtnPreview");
    BitBtnHelp = NewHelpButton(content, 0);
    BitBtnCancel = NewRowButton(RowButton::Cancel, content);
    BitBtnCancel->setObjectName("BitBtnCancel");
    connect(BitBtnPrint, &QPushButton::clicked, this, [this] { BitBtnPrintClick(false); });
    connect(BitBtnPreview, &QPushButton::clicked, this, [this] { BitBtnPrintClick(true); });
    connect(BitBtnCancel, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {BitBtnPrint, BitBtnPreview, BitBtnHelp, BitBtnCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }

    auto* layout = new QVBoxLayout(content);
    layout->addLayout(reportRow);
    layout->addWidget(GroupBoxFilters);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // Keeps the auto-fill panel above the later siblings so its list draws over the filter rows.
    m_panel->raise();
    setWidget(content);

    // Tab order runs from the code to the Filter Data box, then across each row's file, field,
    // operator and value, then through the four buttons.
    QWidget* last = MaskEditReport;
    setTabOrder(last, CheckBox1);
    last = CheckBox1;
    for (int row = 0; row < 5; ++row) {
        for (QWidget* w : std::initializer_list<QWidget*>{ComboBoxFile[size_t(row)], ComboBoxField[size_t(row)],
                                                        ComboBoxOperator[size_t(row)], EditData[size_t(row)]}) {
            setTabOrder(last, w);
            last = w;
        }
    }
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtnPrint, BitBtnPreview, BitBtnHelp, BitBtnCancel}) {
        setTabOrder(last, w);
        last = w;
    }
    // Sets the starting state: with an empty code, Print and Preview are disabled.
    reportChanged();
}

TCustomPrintForm::~TCustomPrintForm() = default;

void TCustomPrintForm::FormSetup() {
    adjustSize();
    // At least 640 pixels wide, whatever the content asks for.
    resize(std::max(width(), 640), height());
    if (QWidget* area = mdiArea()) {
        // Centred across, its top at (screen height - 300) / 2, kept inside the frame.
        const int screenHeight = screen() ? screen()->availableGeometry().height() : area->height();
        // For example, with a screen height of 1000, an area 700 high and a form 300 high, (1000 -
        // 300) / 2 = 350 and 700 - 300 = 400, so the top is 350; a form taller than the area gives
        // a negative value, clamped to 0 below.
        const int top = std::min((screenHeight - 300) / 2, area->height() - height());
        move(std::max(0, (area->width() - width()) / 2), std::max(0, top));
    }
    show();
    raise();
    MaskEditReport->setFocus();
}

void TCustomPrintForm::SetReportCode(const QString& code) {
    // The edit's text change runs reportChanged, which loads the definition's filters.
    MaskEditReport->setText(code.trimmed().toUpper());
}

void TCustomPrintForm::ListReports() {
    // A cancelled list returns nullopt and leaves the code as it was.
    if (const std::optional<QString> code = PickReportDefinition(m_files, ReportListFilter::CustomReports, this))
        SetReportCode(*code);
}

void TCustomPrintForm::reportChanged() {
    m_definition = FindPrintableReport(m_files, MaskEditReport->text());
    const bool found = m_definition.has_value();
    // Print and Preview follow any non-empty code, found or not; BitBtnPrintClick refuses an
    // unknown code with an error box.
    BitBtnPrint->setEnabled(!MaskEditReport->text().trimmed().isEmpty());
    BitBtnPreview->setEnabled(!MaskEditReport->text().trimmed().isEmpty());
    // An unknown code leaves the filter rows as they were.
    if (!found) return;
    const ReportDefinition& d = *m_definition;
    for (int row = 0; row < 5; ++row) {
        const size_t r = size_t(row);
        fillFiles(row);
        // Setting the file text fires the field refill with no field; the next line refills again
        // to select the stored field.
        ComboBoxFile[r]->setCurrentText(d.FltrFile[r].trimmed());
        fillFields(row, d.FltrFld[r]);
        // Cleared first, so a row with no file in the definition ends with no operator.
        ComboBoxOperator[r]->setCurrentIndex(-1);
        if (!d.FltrFile[r].trimmed().isEmpty())
            ComboBoxOperator[r]->setCurrentIndex(d.FltrOp[r] < 0 || d.FltrOp[r] > 4 ? 0 : d.FltrOp[r]);
        QString value = d.FltrVal[r].trimmed();
        // The match ignores case; the value becomes the report date as month/day/four-digit year.
        if (value.compare(QLatin1String("{TODAY}"), Qt::CaseInsensitive) == 0)
            value = Settings.ReportDate.date().toString(QStringLiteral("MM/dd/yyyy"));
        EditData[r]->setText(value);
    }
    // Only ever switched on here: a definition whose first filter has no file leaves the box as
    // the user had it.
    if (!d.FltrFile[0].trimmed().isEmpty()) CheckBox1->setChecked(true);
}

void TCustomPrintForm::fillFiles(int row) {
    QComboBox* combo = ComboBoxFile[size_t(row)];
    // Blocks the text-change signal so clearing and refilling the list does not run fillFields and
    // lose the row's field.
    const QSignalBlocker block(combo);
    const QString text = combo->currentText();
    combo->clear();
    if (m_definition) {
        // The primary file comes first and is added even when blank; secondary files are added
        // only when non-empty.
        combo->addItem(m_definition->PriFile.trimmed());
        for (const QString& file : m_definition->SecFile)
            if (!file.trimmed().isEmpty()) combo->addItem(file.trimmed());
    }
    // Restores the text that was there before, even when it is not one of the new items.
    combo->setCurrentText(text);
}

void TCustomPrintForm::fillFields(int row, const QString& field) {
    QComboBox* combo = ComboBoxField[size_t(row)];
    // The fields show their descriptions; the filter keeps the field's name.
    FillFieldBox(combo, m_files, ComboBoxFile[size_t(row)]->currentText());
    // The field's name is held as the item's user data; the match ignores case, and an empty or
    // unknown name leaves no field selected (-1).
    combo->setCurrentIndex(field.trimmed().isEmpty() ? -1 : combo->findData(field.trimmed(), Qt::UserRole, Qt::MatchFixedString));
}

std::array<ReportFilter, 5> TCustomPrintForm::filters() const {
    std::array<ReportFilter, 5> out;
    for (size_t r = 0; r < 5; ++r)
        out[r] = MakeReportFilter(ComboBoxFile[r]->currentText(), ComboBoxField[r]->currentData().toString(),
                                  ComboBoxOperator[r]->currentIndex(), EditData[r]->text());
    return out;
}

void TCustomPrintForm::BitBtnPrintClick(bool preview) {
    // Checked again because Print and Preview are enabled by any non-empty code.
    if (!FindPrintableReport(m_files, MaskEditReport->text())) {
        Messages::error(kInvalidReportMessage);
        MaskEditReport->setFocus();
        return;
    }
    TReportForm writer;
    // Preview turns on both spooling and preview; Print leaves both off.
    writer.SpoolMode = preview;
    writer.PreviewMode = preview;
    // Parented to the parent widget, so the progress window stays visible after this window hides.
    TReportProcessForm progress(parentWidget());
    progress.setWindowTitle(kCustomReportCaption);
    // The window stays while the run asks its questions and goes when the records are read.
    connect(&progress, &TReportProcessForm::runStarted, this, &QWidget::hide);
    int badFilter = -1;
    // Called at once, so busy is released as the lambda returns, before progress.close() below.
    const CustomRunResult result = [&] {
        // Held only while the run pumps: the close below is this handler's own.
        BusyHandler busy(this);
        return RunCustomReport(m_files, MaskEditReport->text(), filters(), Settings, writer,
                               &progress, [&progress] { progress.close(); }, &badFilter);
    }();
    // Closed here as well, whatever result the run gave.
    progress.close();
    // A filter to mend keeps the window, with the row's operator or value to change.
    if (result == CustomRunResult::BadFilter && badFilter >= 0) {
        const size_t r = size_t(badFilter);
        CheckBox1->setChecked(true);
        // A row with no operator gets the focus on its operator; otherwise its value is selected
        // for retyping.
        if (ComboBoxOperator[r]->currentIndex() < 0) {
            ComboBoxOperator[r]->setFocus();
        } else {
            EditData[r]->setFocus();
            EditData[r]->selectAll();
        }
        return;
    }
    // Every other result, including a failed or cancelled run, drops the caller's work table and
    // closes the window.
    if (DropWorkTable) DropWorkTable();
    close();
}

}  // namespace tolvenix::ui
