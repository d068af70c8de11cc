/*
 * Runs a batch payment window. The patient, bill, codes, date, reference, amount and provider are
 * entered while no batch exists. Moving the focus into a grid calls SetData, which creates a
 * BatchPayment and switches the window to its started state. While started, the header is
 * read-only and amounts are staged per bill or, with "&View Detail", per line; each edit goes to
 * the batch, and the grids and totals are refilled from it. "&New", "Ne&xt" and "C&lose" finish
 * the batch, while "&Cancel", Escape and closing cancel it after asking. m_filling silences the
 * grid signals while the grids are refilled.
 */
#include "billing/ui/payments/apply_payments_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "billing/ui/bill_lines_model.h"
#include "billing/ui/bill_list/invoice_list.h"
#include "billing/ui/bill_options/bill_options_form.h"
#include "billing/ui/billing_windows.h"
#include "billing/ui/codes/code_list.h"
#include "billing/ui/finance/charge_run_fields.h"
#include "core/data/cursor_seek.h"
#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/data/firm_settings.h"
#include "core/data/row_text.h"
#include "core/maintenance/practice_selection.h"
#include "core/security/session.h"
#include "core/shell/messages.h"
#include "core/shell/program_end.h"
#include "core/text/currency_text.h"
#include "core/text/date_helpers.h"
#include "core/text/decimal_text.h"
#include "core/text/money.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/code_edit.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/kit/open_cell.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/kit/select_date_form.h"
#include "core/ui/kit/spin_button.h"
#include "core/ui/kit/typed_number_edit.h"
#include "core/ui/kit/window_closing.h"
#include "core/ui/shell/account_notices.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/spelling/spelling_form.h"
#include "patients/ui/record/record_links.h"

namespace tolvenix::ui {

namespace {

// Help context of the window and of its help button.
constexpr int kApplyPaymentsHelp = 32;
// Bill grid columns. Only New Payment (5) and Write-Off (6) are editable, and billEdited reacts to
// those two.
const QStringList kBillTitles = {"Bill No.",          "Date",        "Provider",  "Charges",
                                 "Previous Payments", "New Payment", "Write-Off", "Balance"};
// Line grid columns; Payment (6) and Write-Off (7) are the editable ones, handled by lineEdited.
const QStringList kLineTitles = {"Bill No.",          "Date",    "Provider",  "Procedure", "Charge",
                                 "Previous Payments", "Payment", "Write-Off", "Balance"};

// Each column as wide as its title and its figures; the spare width stays empty.
QTableWidget* Grid(QWidget* parent, const QString& name, const QStringList& titles) {
    // Starts with no rows; refreshBills and refreshLines set the count.
    auto* grid = new QTableWidget(0, int(titles.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(titles);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return grid;
}

// Only the editable flag is changed from the item's defaults, and text is always vertically
// centred.
QTableWidgetItem* Cell(const QString& text, bool editable, Qt::Alignment align = Qt::AlignLeft) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    item->setFlags(editable ? item->flags() | Qt::ItemIsEditable
                            : item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// An editable amount: the money rule's cents, without the currency's dressing.
QString Amount(double value) {
    // RoundMoney is applied before formatting, so the cell shows the staged value at two decimals.
    return FormatDecimal(RoundMoney(value), 2);
}

// Last name, a comma, first name and middle name, as offered among the reference choices.
QString Name(db::Cursor& row) {
    return Text(row, "LASTNAME") + QStringLiteral(", ") + Text(row, "FIRSTNAME") +
           QLatin1Char(' ') + Text(row, "MIDDLE");
}

}  // namespace

TApplyPaymentsForm::TApplyPaymentsForm(TFileForm& files, QWidget* parent)
    : QDialog(parent), m_files(files) {
    setWindowTitle(kApplyPaymentsCaption);
    setObjectName(QStringLiteral("TApplyPaymentsForm"));
    SetHelpContext(this, kApplyPaymentsHelp);
    auto* layout = new QVBoxLayout(this);
    auto* header = new QFormLayout;
    EditPatient = NewCodeEdit(this, QStringLiteral("EditPatient"));
    EditPatient->setMaxLength(15);
    EditBill = new QLineEdit(this);
    EditBill->setObjectName(QStringLiteral("EditBill"));
    EditPaymentCode = NewCodeEdit(this, QStringLiteral("EditPaymentCode"));
    EditWriteOffCode = NewCodeEdit(this, QStringLiteral("EditWriteOffCode"));
    EditDate = new DateEdit(this);
    EditDate->setObjectName(QStringLiteral("EditDate"));
    ComboReference = new QComboBox(this);
    ComboReference->setObjectName(QStringLiteral("ComboReference"));
    ComboReference->setEditable(true);
    EditAmount = new QLineEdit(this);
    EditAmount->setObjectName(QStringLiteral("EditAmount"));
    EditProvider = NewCodeEdit(this, QStringLiteral("EditProvider"));
    // Each edit as wide as what it holds, so that the look-up hint shows beside it.
    const int chars = EditPatient->fontMetrics().averageCharWidth();
    EditPatient->setFixedWidth(chars * 18);
    for (QLineEdit* e : {EditBill, EditPaymentCode, EditWriteOffCode, EditProvider, EditAmount})
        e->setFixedWidth(chars * 14);
    EditDate->setFixedWidth(chars * 14);
    ComboReference->setMinimumWidth(chars * 40);
    const RecordWindowLinks& links = recordWindowLinks();
    TMainForm* main = MainForm();
    // A list button is enabled only when the main form can make that list window.
    const bool codeList = main && main->factory().hasWindow(TCodeList::FormNumber);
    const bool billList = main && main->factory().hasWindow(TInvoiceList::FormNumber);
    // The patient list depends on the record links' patient chooser, not on a window of the main
    // form.
    addListRow(header, QStringLiteral("&Patient"), EditPatient,
               QStringLiteral("List all patients [F5]"), bool(links.choosePatient),
               [this] { listPatients(); });
    addListRow(header, QStringLiteral("&Bill No."), EditBill,
               QStringLiteral("List all bills [F5]"), billList, [this] { listBills(); });
    addListRow(header, QStringLiteral("Payment &Code"), EditPaymentCode,
               QStringLiteral("List all billing codes [F5]"), codeList,
               [this] { listCodes(EditPaymentCode, EditWriteOffCode); });
    addListRow(header, QStringLiteral("&Write-Off Code"), EditWriteOffCode,
               QStringLiteral("List all billing codes [F5]"), codeList,
               [this] { listCodes(EditWriteOffCode, EditDate); });
    SpinDate = new SpinButton(this);
    SpinDate->setAccessibleNames(QStringLiteral("Next day"), QStringLiteral("Previous day"));
    ButtonSelectDate = new QPushButton(QStringLiteral("..."), this);
    ButtonSelectDate->setToolTip(QStringLiteral("Select date [F5]"));
    ButtonSelectDate->setAccessibleName(QStringLiteral("Select date"));
    ButtonSelectDate->setFocusPolicy(Qt::NoFocus);
    // As wide as its "..." plus a margin.
    ButtonSelectDate->setFixedWidth(ButtonSelectDate->fontMetrics().horizontalAdvance("...") + 16);
    connect(SpinDate, &SpinButton::upClick, this, [this] { DateEditNextDay(EditDate); });
    connect(SpinDate, &SpinButton::downClick, this, [this] { DateEditPrevDay(EditDate); });
    connect(ButtonSelectDate, &QPushButton::clicked, this, &TApplyPaymentsForm::selectDate);
    // The spin and picker buttons join the list buttons, so showStarted hides them all while a
    // batch runs.
    m_listButtons.insert(m_listButtons.end(), {SpinDate, ButtonSelectDate});
    // In eventFilter, the date edit gets today on focus-in when empty, and the bill edit fills
    // patient and provider on focus-out.
    EditDate->installEventFilter(this);
    EditBill->installEventFilter(this);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(EditDate);
    dateRow->addWidget(SpinDate);
    dateRow->addWidget(ButtonSelectDate);
    dateRow->addStretch(1);
    auto* dateLabel = new QLabel(QStringLiteral("&Date"), this);
    dateLabel->setBuddy(EditDate);
    header->addRow(dateLabel, dateRow);
    header->addRow(QStringLiteral("&Reference"), ComboReference);
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(EditAmount);
    amountRow->addStretch(1);
    auto* amountLabel = new QLabel(QStringLiteral("Payment &Amount"), this);
    amountLabel->setBuddy(EditAmount);
    header->addRow(amountLabel, amountRow);
    addListRow(header, QStringLiteral("Pro&vider"), EditProvider,
               QStringLiteral("List all providers [F5]"), bool(links.chooseEmployee),
               [this] { listProviders(); });
    auto* top = new QHBoxLayout;
    top->addLayout(header);
    auto* totals = new QFormLayout;
    LabelPatient = new QLabel(this);
    LabelPatient->setObjectName(QStringLiteral("LabelPatient"));
    LabelPatient->setAccessibleName(QStringLiteral("Patient name"));
    LabelApplied = new QLabel(this);
    LabelUnapplied = new QLabel(this);
    LabelWriteOff = new QLabel(this);
    totals->addRow(LabelPatient);
    totals->addRow(QStringLiteral("Applied:"), LabelApplied);
    totals->addRow(QStringLiteral("Unapplied:"), LabelUnapplied);
    totals->addRow(QStringLiteral("Write Off:"), LabelWriteOff);
    top->addLayout(totals);
    layout->addLayout(top);

    GridBills = Grid(this, QStringLiteral("GridBills"), kBillTitles);
    GridLines = Grid(this, QStringLiteral("GridLines"), kLineTitles);
    m_grids = new QStackedWidget(this);
    m_grids->addWidget(GridBills);
    m_grids->addWidget(GridLines);
    layout->addWidget(m_grids, 1);
    MemoNotes = new QPlainTextEdit(this);
    MemoNotes->setObjectName(QStringLiteral("MemoNotes"));
    MemoNotes->setAccessibleName(QStringLiteral("Notes"));
    // Tab leaves the notes instead of typing a tab.
    MemoNotes->setTabChangesFocus(true);
    MemoNotes->setMaximumHeight(MemoNotes->fontMetrics().lineSpacing() * 4 + 12);
    // Losing the focus saves the notes through keepNotes.
    MemoNotes->installEventFilter(this);
    MemoNotes->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* spell = new QAction(QStringLiteral("&Spell"), MemoNotes);
    spell->setObjectName(QStringLiteral("ActionSpell"));
    // Ctrl+S spells only while the notes have the focus.
    spell->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    spell->setShortcutContext(Qt::WidgetShortcut);
    spell->setEnabled(main && main->factory().hasWindow(TSpellingForm::FormNumber));
    MemoNotes->addAction(spell);
    connect(spell, &QAction::triggered, this, &TApplyPaymentsForm::SpellNotes);
    // The menu is built for each request and deleted after exec returns.
    connect(MemoNotes, &QWidget::customContextMenuRequested, this, [this, spell](QPoint at) {
        QMenu* menu = MemoNotes->createStandardContextMenu();
        menu->addSeparator();
        menu->addAction(spell);
        menu->exec(MemoNotes->mapToGlobal(at));
        delete menu;
    });
    layout->addWidget(MemoNotes);
    connect(GridBills, &QTableWidget::currentCellChanged, this, [this] {
        // Refills move the current cell; m_filling keeps those moves from reloading the notes in
        // the middle of a fill.
        if (!m_filling) showCurrentRow();
    });
    connect(GridLines, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_filling) showCurrentRow();
    });
    // Before start, focus entering a grid is what starts the batch (see eventFilter).
    GridBills->installEventFilter(this);
    GridLines->installEventFilter(this);
    connect(GridBills, &QTableWidget::cellChanged, this, &TApplyPaymentsForm::billEdited);
    connect(GridLines, &QTableWidget::cellChanged, this, &TApplyPaymentsForm::lineEdited);
    // Each change of patient may offer new references, but fillReferences does nothing once a
    // reference is typed or a batch has started.
    connect(EditPatient, &QLineEdit::textChanged, this, &TApplyPaymentsForm::fillReferences);
    PanelAutoFill = new TAutoFillPanel(this);
    // Each hint watches its edit against the matching table and shows its matches in the one
    // shared panel.
    new AutoFillHint(EditPatient, m_files.Patient, TableNo::Patient, PanelAutoFill);
    new AutoFillHint(EditPaymentCode, m_files.Code, TableNo::Code, PanelAutoFill);
    new AutoFillHint(EditWriteOffCode, m_files.Code, TableNo::Code, PanelAutoFill);
    new AutoFillHint(EditProvider, m_files.Employee, TableNo::Employee, PanelAutoFill);

    auto* buttons = new QHBoxLayout;
    CheckBoxDetail = new QCheckBox(QStringLiteral("&View Detail"), this);
    CheckBoxPaid = new QCheckBox(QStringLiteral("&Show Paid"), this);
    BitBtnNew = new QPushButton(QStringLiteral("&New"), this);
    BitBtnNext = new QPushButton(QStringLiteral("Ne&xt"), this);
    BitBtnDetail = new QPushButton(QStringLiteral("&Open Bill..."), this);
    BitBtnOptions = new QPushButton(QStringLiteral("&Bill Options..."), this);
    BitBtnCancel = NewRowButton(RowButton::Cancel, this);
    BitBtnClose = NewRowButton(RowButton::Close, this, QStringLiteral("C&lose"));
    // The check boxes at the left, the buttons at their own width at the right: with most of
    // them hidden before a payment starts, the row would otherwise stretch the rest across it.
    buttons->addWidget(CheckBoxDetail);
    buttons->addWidget(CheckBoxPaid);
    buttons->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtnNew, BitBtnNext, BitBtnDetail,
                                                      BitBtnOptions, BitBtnCancel, BitBtnClose})
        buttons->addWidget(w);
    buttons->addWidget(NewHelpButton(this, kApplyPaymentsHelp));
    layout->addLayout(buttons);
    connect(BitBtnNew, &QPushButton::clicked, this, &TApplyPaymentsForm::BitBtnNewClick);
    connect(BitBtnNext, &QPushButton::clicked, this, &TApplyPaymentsForm::BitBtnNextClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &TApplyPaymentsForm::BitBtnCancelClick);
    connect(BitBtnClose, &QPushButton::clicked, this, &TApplyPaymentsForm::BitBtnCloseClick);
    connect(CheckBoxPaid, &QCheckBox::toggled, this, [this] {
        // An open cell editor is committed before the refill, so a typed amount is staged rather
        // than lost.
        takeOpenCells();
        refreshBills();
    });
    connect(CheckBoxDetail, &QCheckBox::toggled, this, [this](bool on) {
        takeOpenCells();
        // The paid choice does not apply in the line view, which lists the current bill's lines.
        CheckBoxPaid->setEnabled(!on);
        // Lines are filled only when detail is turned on; turning it off shows the bill grid as
        // last filled.
        if (on) refreshLines();
        m_grids->setCurrentWidget(on ? GridLines : GridBills);
        showCurrentRow();
    });
    connect(BitBtnDetail, &QPushButton::clicked, this, [this] {
        if (!started() || !takeOpenCells()) return;
        const uint32_t bill = currentBill();
        double number = 0;
        // bills(true) includes paid bills, so the number is found even when the grid hides them.
        for (const BatchBill& b : m_batch->bills(true))
            if (b.recno == bill) number = b.invoice;
        if (number <= 0) return;
        // ReleaseHold is called on the batch before the billing window opens the bill.
        m_batch->ReleaseHold();
        OpenBillingForBill(m_files, false, number, 0, [] {});
    });
    connect(BitBtnOptions, &QPushButton::clicked, this, &TApplyPaymentsForm::BitBtnOptionsClick);
    // Tab from the provider goes into the bill grid, which starts the batch.
    setTabOrder(EditProvider, GridBills);
    // FormSetup sets the idle state, which also hides the batch buttons.
    FormSetup();
    resize(900, 600);
}

// A batch left started (the window destroyed unclosed) keeps its staged amounts, as after a kill:
// the party's next payment clears them.
TApplyPaymentsForm::~TApplyPaymentsForm() = default;

// A batch object may exist without being started; both conditions are required.
bool TApplyPaymentsForm::started() const {
    return m_batch && m_batch->started();
}

void TApplyPaymentsForm::FormSetup() {
    // The focus goes to the patient first: left in a grid or on a button that the set-up hides,
    // it would pass to the bills' grid, whose entry starts a payment for no patient.
    EditPatient->setFocus();
    EditPatient->clear();
    EditBill->clear();
    EditDate->setDateText(shortDateText(SystemDate().date()));
    // Default codes come from the practice record. When reading it fails (reported) or there is no
    // record, the codes keep their previous text.
    if (auto firm = PracticeRecord(m_files); !ReportFailure(firm) && *firm) {
        EditPaymentCode->setText(Text(**firm, "APPLY_PMT"));
        EditWriteOffCode->setText(Text(**firm, "APPLY_WO"));
    }
    EditProvider->setText(DefaultProvider());
    ComboReference->clear();
    ComboReference->setEditText(QString());
    EditAmount->clear();
    LabelPatient->clear();
    LabelApplied->clear();
    LabelUnapplied->clear();
    LabelWriteOff->clear();
    CheckBoxDetail->setChecked(false);
    CheckBoxPaid->setChecked(false);
    // Emptying the grids raises currentCellChanged; m_filling keeps showCurrentRow out of it.
    m_filling = true;
    GridBills->setRowCount(0);
    GridLines->setRowCount(0);
    m_filling = false;
    m_notesRecno = 0;
    MemoNotes->clear();
    // With no row there are no notes, so the memo stays read-only until showCurrentRow picks a
    // row.
    MemoNotes->setReadOnly(true);
    showStarted(false);
    EditPatient->setFocus();
}

// The one switch between entry and batch state. While started, the header edits are read-only, the
// list buttons are hidden and the grid controls are shown; when not started, the reverse.
void TApplyPaymentsForm::showStarted(bool started) {
    for (QLineEdit* edit :
         {EditPatient, EditBill, EditPaymentCode, EditWriteOffCode, EditAmount, EditProvider})
        edit->setReadOnly(started);
    EditDate->setReadOnly(started);
    for (QWidget* b : m_listButtons) b->setVisible(!started);
    ComboReference->setEnabled(!started);
    for (QWidget* w :
         std::initializer_list<QWidget*>{CheckBoxDetail, CheckBoxPaid, BitBtnNew, BitBtnNext,
                                         BitBtnDetail, BitBtnOptions, BitBtnCancel})
        w->setVisible(started);
}

bool TApplyPaymentsForm::SetData() {
    BatchHeader header;
    header.patient = EditPatient->text();
    header.bill = EditBill->text();
    header.paymentCode = EditPaymentCode->text();
    header.writeOffCode = EditWriteOffCode->text();
    header.date = DateOfEdit(EditDate);
    header.reference = ComboReference->currentText();
    // The amount is checked before any batch is made, so a refusal leaves the window idle.
    const std::optional<double> amount = TypedNumberOf(EditAmount, TypedDecimals::Cents);
    if (!amount) return false;
    header.amount = *amount;
    header.provider = EditProvider->text();
    BatchField focus = BatchField::None;
    // The payment's cursors live only while it is started, so that runs needing the bill
    // files exclusively are not kept out by an idle window.
    m_batch = std::make_unique<BatchPayment>(m_files);
    // On refusal the batch is dropped again, and the focus goes to the edit named by `focus`. Any
    // other field, the write-off code and None among them, sends it to the patient.
    if (!m_batch->SetData(header, &focus)) {
        m_batch.reset();
        QWidget* target = EditPatient;
        if (focus == BatchField::Bill) target = EditBill;
        if (focus == BatchField::PaymentCode) target = EditPaymentCode;
        if (focus == BatchField::Provider) target = EditProvider;
        if (focus == BatchField::Date) target = EditDate;
        target->setFocus();
        return false;
    }
    LabelPatient->setText(m_batch->patientText());
    // The accepted amount is shown back in currency form.
    EditAmount->setText(CurrencyText(header.amount));
    showStarted(true);
    refreshBills();
    refreshTotals();
    return true;
}

void TApplyPaymentsForm::BitBtnOptionsClick() {
    // A refused open cell stops the options from opening.
    if (!started() || !takeOpenCells()) return;
    keepNotes();
    const BatchPayment::OptionRows rows = m_batch->BillOptionRows(currentBill());
    // A zero bill means there is no current bill row, and nothing opens.
    if (!rows.bill) return;
    ShowBillOptions(m_files, BillOptionsRequest{rows.bill, rows.party, rows.patient, {}}, this);
    // The options have a notes page of their own.
    m_notesRecno = 0;
    refreshBills();
    showCurrentRow();
}

void TApplyPaymentsForm::showCurrentRow() {
    // The notes of the row being left are saved before the new row's notes replace them.
    keepNotes();
    const bool line = CheckBoxDetail->isChecked();
    // The recno of the current line or bill, or 0 when no batch is started or the grid has no
    // rows.
    m_notesRecno = started() ? (line ? currentLine() : currentBill()) : 0;
    m_notesOfLine = line;
    const db::Result<QString> notes = m_notesRecno ? m_batch->Notes(m_notesRecno, line)
                                                   : db::Result<QString>(QString());
    // Notes that could not be read show empty and read-only, so nothing typed replaces them.
    const bool unread = ReportFailure(notes);
    MemoNotes->setPlainText(notes ? *notes : QString());
    MemoNotes->document()->setModified(false);
    MemoNotes->setReadOnly(m_notesRecno == 0 || unread);
    if (m_notesRecno == 0) return;
    // Each row shows its own patient's name; an empty answer leaves the label unchanged.
    if (const QString patient = m_batch->RowPatientText(m_notesRecno, line); !patient.isEmpty())
        LabelPatient->setText(patient);
    const QTableWidget* grid = line ? GridLines : GridBills;
    // currentRow() is -1 with no current cell, so row 0 is read instead; item() gives null when
    // the grid is empty.
    if (const QTableWidgetItem* bill = grid->item(std::max(0, grid->currentRow()), 0))
        EditBill->setText(bill->text());
}

// A shortcut or an accessibility action leaves the amount's editor open.
bool TApplyPaymentsForm::takeOpenCells() {
    // TakeOpenCell commits an open editor, which reaches cellAmount through cellChanged, where a
    // refused amount sets m_cellRefused. exchange returns the flag and clears it.
    m_cellRefused = false;
    TakeOpenCell(*GridBills);
    TakeOpenCell(*GridLines);
    return !std::exchange(m_cellRefused, false);
}

void TApplyPaymentsForm::keepNotes() {
    // Saves only the changed, writable notes of a real row in a started batch.
    if (!started() || m_notesRecno == 0 || MemoNotes->isReadOnly() ||
        !MemoNotes->document()->isModified())
        return;
    // Cleared before the save, so a failed save is reported once and not repeated on the next
    // focus-out unless the text changes again.
    MemoNotes->document()->setModified(false);
    if (db::Status s = m_batch->SetNotes(m_notesRecno, m_notesOfLine, MemoNotes->toPlainText()); !s)
        Messages::statusError(s);
}

void TApplyPaymentsForm::SpellNotes() {
    TMainForm* main = MainForm();
    // Needs a notes row and a main form that can make the speller.
    if (m_notesRecno == 0 || !main) return;
    auto* speller = qobject_cast<TSpellingForm*>(main->EnsureForm(TSpellingForm::FormNumber));
    if (!speller) return;
    speller->CheckMemoSpelling(MemoNotes);
    // Corrections made by the speller are saved at once.
    keepNotes();
}

void TApplyPaymentsForm::takeBillOwner() {
    // Leaving the bill edit takes the bill's owner: the patient only when none is typed, the
    // provider always.
    const auto owner = BillOwnerOf(m_files, EditBill->text());
    if (!owner) return;
    if (EditPatient->text().trimmed().isEmpty()) EditPatient->setText(owner->patient);
    EditProvider->setText(owner->provider);
}

void TApplyPaymentsForm::selectDate() {
    // The date is fixed once the batch has started.
    if (started()) return;
    QString text = EditDate->dateText();
    if (SelectDate(text)) EditDate->setDateText(text);
}

// Adds a captioned edit with its "..." list button. Only an enabled list gets the click, the F5
// filter and an entry in m_pickers.
void TApplyPaymentsForm::addListRow(QFormLayout* form, const QString& caption, QLineEdit* edit,
                                    const QString& hint, bool enabled,
                                    std::function<void()> pick) {
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    auto* button = new QPushButton(QStringLiteral("..."), this);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    button->setEnabled(enabled);
    row->addWidget(button);
    row->addStretch(1);
    auto* label = new QLabel(caption, this);
    label->setBuddy(edit);
    form->addRow(label, row);
    // Every list button, enabled or not, is hidden by showStarted.
    m_listButtons.push_back(button);
    if (!enabled) return;
    connect(button, &QPushButton::clicked, this, pick);
    edit->installEventFilter(this);
    m_pickers[edit] = std::move(pick);
}

void TApplyPaymentsForm::listPatients() {
    const RecordWindowLinks& links = recordWindowLinks();
    if (started() || !links.choosePatient) return;
    if (const auto code =
            ChosenCode(links.choosePatient(this, EditPatient->text().trimmed(), false))) {
        EditPatient->setText(*code);
        // After a patient is chosen, the bill is next.
        EditBill->setFocus();
    }
}

void TApplyPaymentsForm::listProviders() {
    const RecordWindowLinks& links = recordWindowLinks();
    if (started() || !links.chooseEmployee) return;
    if (const auto code = ChosenCode(links.chooseEmployee(this, true))) EditProvider->setText(*code);
}

void TApplyPaymentsForm::listBills() {
    TMainForm* main = MainForm();
    if (started() || !main) return;
    auto* list = qobject_cast<TInvoiceList*>(main->EnsureForm(TInvoiceList::FormNumber));
    if (!list) return;
    list->PatientCode = EditPatient->text().trimmed();
    list->exec();
    // A cancelled list, or one with no invoice, leaves the bill edit as it was.
    if (list->ResultCode() != ResultDialog::kAccept || list->Invoice <= 0) return;
    EditBill->setText(QString::number(list->Invoice));
    EditPaymentCode->setFocus();
}

void TApplyPaymentsForm::listCodes(QLineEdit* edit, QWidget* next) {
    TMainForm* main = MainForm();
    if (started() || !main || !m_files.Code) return;
    auto* list = qobject_cast<TCodeList*>(main->EnsureForm(TCodeList::FormNumber));
    if (!list) return;
    // Only payment codes are listed.
    list->PaymentsOnly = true;
    list->StartText = edit->text().trimmed();
    list->exec();
    if (list->ResultCode() != ResultDialog::kAccept) return;
    // The chosen code is read from the code table's current row, then the focus moves to `next`.
    edit->setText(Text(*m_files.Code, "CODE"));
    next->setFocus();
}

void TApplyPaymentsForm::changeEvent(QEvent* event) {
    // Back from another window (the billing window of "&Open Bill...", say): the grids show
    // the bills and lines as they now are.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && started()) {
        refreshBills();
        if (CheckBoxDetail->isChecked()) refreshLines();
        refreshTotals();
    }
    QDialog::changeEvent(event);
}

bool TApplyPaymentsForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MemoNotes && event->type() == QEvent::FocusOut) keepNotes();
    if (watched == EditBill && event->type() == QEvent::FocusOut && !started())
        takeBillOwner();
    // Before start, an empty date gets today when focused.
    if (watched == EditDate && event->type() == QEvent::FocusIn && !started() &&
        DateEditEmpty(EditDate))
        EditDate->setDateText(shortDateText(SystemDate().date()));
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        // F5 is consumed only for an edit with a picker and only before start; in every other case
        // it passes on.
        if (auto it = m_pickers.find(watched); it != m_pickers.end() && !started()) {
            it->second();
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn && (watched == GridBills || watched == GridLines) &&
        !started()) {
        // Entering a grid before start starts the batch. A refusal consumes the focus event, and
        // SetData has already moved the focus to the edit at fault.
        if (!SetData()) return true;
        QTableWidget* grid = static_cast<QTableWidget*>(watched);
        // The first row's payment cell becomes current: column 5 of the bills or column 6 of the
        // lines.
        if (grid->rowCount() > 0) grid->setCurrentCell(0, grid == GridBills ? 5 : 6);
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

// The recno is kept in column 0 under Qt::UserRole. An empty grid gives 0, since row 0 is not
// below a row count of 0.
uint32_t CurrentRecno(const QTableWidget* grid) {
    const int row = std::max(0, grid->currentRow());
    if (row >= grid->rowCount()) return 0;
    return grid->item(row, 0)->data(Qt::UserRole).toUInt();
}

}  // namespace

uint32_t TApplyPaymentsForm::currentBill() const {
    return CurrentRecno(GridBills);
}

uint32_t TApplyPaymentsForm::currentLine() const {
    return CurrentRecno(GridLines);
}

void TApplyPaymentsForm::refreshBills() {
    if (!started()) return;
    // The current bill stays current across the refill. With none yet, the batch's starting bill
    // is chosen, and row 0 when neither is listed.
    const uint32_t keep = currentBill() ? currentBill() : m_batch->startingBill();
    m_filling = true;
    const auto bills = m_batch->bills(CheckBoxPaid->isChecked());
    GridBills->setRowCount(int(bills.size()));
    int current = 0;
    for (int r = 0; r < int(bills.size()); ++r) {
        const BatchBill& b = bills[size_t(r)];
        auto* number = Cell(QString::number(b.invoice, 'f', 0), false, Qt::AlignRight);
        number->setData(Qt::UserRole, b.recno);
        GridBills->setItem(r, 0, number);
        GridBills->setItem(r, 1, Cell(shortDateText(b.date), false));
        GridBills->setItem(r, 2, Cell(b.employee, false));
        GridBills->setItem(r, 3, Cell(Amount(b.charges), false, Qt::AlignRight));
        GridBills->setItem(r, 4, Cell(Amount(b.payments), false, Qt::AlignRight));
        GridBills->setItem(r, 5, Cell(Amount(b.payment), true, Qt::AlignRight));
        GridBills->setItem(r, 6, Cell(Amount(b.writeOff), true, Qt::AlignRight));
        GridBills->setItem(r, 7, Cell(Amount(b.balance), false, Qt::AlignRight));
        if (b.recno == keep) current = r;
    }
    // The column stays on an editable one or to its right: a current column of -1 or 2 becomes 5,
    // while 6 or 7 stays.
    if (!bills.empty()) GridBills->setCurrentCell(current, std::max(GridBills->currentColumn(), 5));
    m_filling = false;
    // The notes reload only when the current bill has changed.
    if (!CheckBoxDetail->isChecked() && m_notesRecno != currentBill()) showCurrentRow();
}

void TApplyPaymentsForm::refreshLines() {
    if (!started()) return;
    m_filling = true;
    // Only the lines of the current bill are listed.
    const auto lines = m_batch->lines(currentBill());
    GridLines->setRowCount(int(lines.size()));
    for (int r = 0; r < int(lines.size()); ++r) {
        const BatchLine& l = lines[size_t(r)];
        auto* number = Cell(QString::number(l.invoice, 'f', 0), false, Qt::AlignRight);
        number->setData(Qt::UserRole, l.recno);
        GridLines->setItem(r, 0, number);
        GridLines->setItem(r, 1, Cell(shortDateText(l.date), false));
        GridLines->setItem(r, 2, Cell(l.employee, false));
        GridLines->setItem(r, 3, Cell(l.code, false));
        GridLines->setItem(r, 4, Cell(Amount(l.charge), false, Qt::AlignRight));
        GridLines->setItem(r, 5, Cell(Amount(l.previousPayments), false, Qt::AlignRight));
        GridLines->setItem(r, 6, Cell(Amount(l.payment), true, Qt::AlignRight));
        GridLines->setItem(r, 7, Cell(Amount(l.writeOff), true, Qt::AlignRight));
        GridLines->setItem(r, 8, Cell(Amount(l.balance), false, Qt::AlignRight));
    }
    m_filling = false;
    // The notes reload only when the current line has changed.
    if (CheckBoxDetail->isChecked() && m_notesRecno != currentLine()) showCurrentRow();
}

void TApplyPaymentsForm::refreshTotals() {
    if (!started()) return;
    LabelApplied->setText(CurrencyText(m_batch->applied()));
    LabelUnapplied->setText(CurrencyText(m_batch->unapplied()));
    LabelWriteOff->setText(CurrencyText(m_batch->writeOffTotal()));
}

std::optional<double> TApplyPaymentsForm::cellAmount(QTableWidget& grid, int row, int column) {
    // An amount refused by the typed-number rule marks m_cellRefused for takeOpenCells.
    const std::optional<double> amount = TypedNumberOf(grid.item(row, column)->text(), TypedDecimals::Cents);
    if (!amount) m_cellRefused = true;
    return amount;
}

void TApplyPaymentsForm::billEdited(int row, int column) {
    // Only the two amount columns are staged; m_filling excludes the refill's own setItem calls.
    if (m_filling || !started() || (column != 5 && column != 6)) return;
    const uint32_t recno = GridBills->item(row, 0)->data(Qt::UserRole).toUInt();
    // A refused amount is reported; the grid then shows the amounts still staged.
    const std::optional<double> payment = cellAmount(*GridBills, row, 5);
    // The write-off is read only when the payment passed, so one edit reports at most one refusal.
    // Both columns are sent together, whichever one was edited.
    const std::optional<double> writeOff = payment ? cellAmount(*GridBills, row, 6) : std::nullopt;
    if (payment && writeOff) ReportFailure(m_batch->SetBillAmounts(recno, *payment, *writeOff));
    // The grid is always refilled, so a refused or rejected amount is replaced by what the batch
    // still holds.
    refreshBills();
    refreshTotals();
}

void TApplyPaymentsForm::lineEdited(int row, int column) {
    if (m_filling || !started() || (column != 6 && column != 7)) return;
    const uint32_t recno = GridLines->item(row, 0)->data(Qt::UserRole).toUInt();
    const std::optional<double> payment = cellAmount(*GridLines, row, 6);
    const std::optional<double> writeOff = payment ? cellAmount(*GridLines, row, 7) : std::nullopt;
    if (payment && writeOff) ReportFailure(m_batch->SetLineAmounts(recno, *payment, *writeOff));
    refreshLines();
    // Bill totals follow their lines, so the bill grid is refilled too.
    refreshBills();
    refreshTotals();
}

void TApplyPaymentsForm::fillReferences() {
    // References are offered only before start and while none is typed.
    if (started() || !ComboReference->currentText().trimmed().isEmpty()) return;
    db::Cursor* patients = m_files.Patient.get();
    const QString code = EditPatient->text().trimmed().toUpper();
    // One failed search is reported once, and no choices are offered after it.
    bool failed = false;
    auto found = [&failed](db::Cursor& cursor, const QString& value) {
        if (failed) return false;
        auto answer = SeekKey(cursor, "CODE", TextKey(value));
        failed = ReportFailure(answer);
        // True only for a search that ran and found the key.
        return !failed && *answer;
    };
    if (!patients || code.isEmpty() || !found(*patients, code)) return;
    QStringList entries{QString(), Name(*patients)};
    const QString type = Text(*patients, "CLIENTTYPE");
    const QString client = Text(*patients, "CLIENT");
    QString party = Name(*patients);
    QStringList insurers;
    // The insurer codes are read before the client search below, because that search moves the
    // same patient cursor.
    for (const char* field : {"INS1_CODE", "INS2_CODE", "INS3_CODE"})
        insurers << Text(*patients, field);
    // For type P the paying party is the client patient. For type G it is the contact, which is
    // also added to the choices.
    if (type == QLatin1String("P") && found(*patients, client)) party = Name(*patients);
    db::Cursor* contacts = m_files.Contact.get();
    if (type == QLatin1String("G") && contacts && found(*contacts, client)) {
        party = Name(*contacts);
        entries << party;
    }
    for (const QString& insurer : insurers)
        if (contacts && !insurer.isEmpty() && found(*contacts, insurer))
            entries << Text(*contacts, "COMPANY");
    // After a failed search, the choices stay as they were.
    if (failed) return;
    ComboReference->clear();
    ComboReference->addItems(entries);
    // The list starts with an empty entry and the patient's name, and the paying party goes into
    // the edit text.
    ComboReference->setEditText(party);
}

bool TApplyPaymentsForm::finish(bool keepReference) {
    // A refused open cell keeps the batch started and returns false.
    if (!takeOpenCells()) return false;
    // Read before FormSetup clears the combo, so Next can put it back.
    const QString reference = ComboReference->currentText();
    keepNotes();
    double remainder = 0;
    // A failed Finish is reported, but the batch is still dropped and the window reset.
    if (db::Status s = m_batch->Finish(&remainder); !s) {
        Messages::statusError(s);
        Messages::error(QStringLiteral("The payment could not be written completely."));
    }
    m_batch.reset();
    AccountNotices::totalsChanged();
    // Kept for "C&lose", which asks when the last payment left money unapplied.
    m_lastUnapplied = remainder;
    FormSetup();
    // A nonzero remainder is offered as the amount of the next payment.
    if (!IsZeroMoney(remainder)) EditAmount->setText(CurrencyText(remainder));
    if (keepReference) ComboReference->setEditText(reference);
    return true;
}

void TApplyPaymentsForm::BitBtnNewClick() {
    // Finishes and starts clean; Next does the same but keeps the reference.
    if (started()) finish(false);
}

void TApplyPaymentsForm::BitBtnNextClick() {
    if (started()) finish(true);
}

void TApplyPaymentsForm::BitBtnCancelClick() {
    if (!started()) return;
    // Only Yes cancels; No and Cancel keep the batch.
    if (Messages::confirm(CancelPaymentsText, MessageButtons::YesNoCancel) != MessageAnswer::Yes)
        return;
    m_batch->Cancel();
    m_batch.reset();
    FormSetup();
}

void TApplyPaymentsForm::BitBtnCloseClick() {
    if (started() && !takeOpenCells()) return;
    // The open amount is the batch's unapplied sum, or, with no batch started, the remainder left
    // by the last finish.
    const double open = started() ? m_batch->unapplied() : m_lastUnapplied;
    if (!IsZeroMoney(open) &&
        Messages::confirm(NotFullyAppliedText, MessageButtons::YesNoCancel) != MessageAnswer::Yes)
        return;
    // On Close a started batch is finished, not cancelled.
    if (started() && !finish(false)) return;
    // Cleared so that the next opening does not ask again about this payment.
    m_lastUnapplied = 0;
    QDialog::reject();
}

// Escape comes here. A started batch is cancelled after a Yes, and any other answer keeps the
// window open.
void TApplyPaymentsForm::reject() {
    if (started()) {
        if (Messages::confirm(CancelPaymentsText, MessageButtons::YesNoCancel) !=
            MessageAnswer::Yes)
            return;
        m_batch->Cancel();
        m_batch.reset();
        FormSetup();
    }
    QDialog::reject();
}

bool TApplyPaymentsForm::event(QEvent* event) {
    // A close that PutOffCloseUnderModal puts off is ignored here and never reaches closeEvent.
    if (event->type() == QEvent::Close && PutOffCloseUnderModal(this)) {
        event->ignore();
        return true;
    }
    return QDialog::event(event);
}

void TApplyPaymentsForm::closeEvent(QCloseEvent* event) {
    if (started()) {
        // At the program's end nothing can keep the batch: it is cancelled unasked.
        if (!ProgramEndRequested() &&
            Messages::confirm(CancelPaymentsText, MessageButtons::YesNoCancel) !=
                MessageAnswer::Yes) {
            event->ignore();
            return;
        }
        // The batch is cancelled and the window reset before the close goes ahead.
        m_batch->Cancel();
        m_batch.reset();
        FormSetup();
    }
    QDialog::closeEvent(event);
}

}  // namespace tolvenix::ui
