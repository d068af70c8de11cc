/*
 * Edits billing codes in a window of seven tabbed pages, on a code cursor and a fee cursor it
 * opens itself, each fed to a DataSource that drives the bound controls and the fee grid.
 * FormSetup opens or reopens both cursors and hooks their before-post checks. Moves, searches, new
 * codes, OK and close first call postPending, which posts the fee row and then the code and stops
 * the action when a rule refuses. Insert mode shows an editable code field for a new code and is
 * left by moves, stores, deletes and close. The fee page shows only the current code's rows and is
 * rebuilt on scrolling while it is in front.
 */
#include "billing/ui/codes/code_form.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "billing/codes/code_delete.h"
#include "billing/codes/code_rules.h"
#include "billing/fees/fee_schedules.h"
#include "billing/ui/bill_list/code_name_model.h"
#include "billing/ui/codes/code_list.h"
#include "billing/ui/fees/delete_fee_schedule_form.h"
#include "billing/ui/fees/fee_form.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/kit/hourglass_cursor.h"
#include "core/shell/help.h"
#include "core/shell/messages.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/help_context.h"
#include "billing/ui/bill_list/list_grid.h"
#include "core/ui/kit/links/field_link.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/shell/child_layout.h"
#include "patients/keys/key_builder.h"

namespace tolvenix::ui {

namespace {

// Opens a cursor of its own on the table's file in shared mode and selects index `tag`. A failed
// open is shown in the status bar and gives null, which callers check; a failed index choice is
// only shown, and the cursor is still returned.
std::unique_ptr<db::Cursor> openOwn(TFileForm& files, int table, const char* tag) {
    auto opened = db::Cursor::open(QFile::encodeName(files.tableFile(table)).toStdString(),
                                   db::AccessMode::Shared);
    if (!opened) {
        Messages::statusError(opened.status());
        return nullptr;
    }
    Messages::statusError((*opened)->setIndex(tag));
    return std::move(*opened);
}

// A Windows colour value (0x00BBGGRR) and back.
QColor colorOf(int value) {
    // For 0x00302010 this gives red 0x10, green 0x20, blue 0x30, and valueOf packs those back into
    // 0x302010; the colour's alpha is dropped.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}
int valueOf(const QColor& color) {
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

}  // namespace

TCodeForm::TCodeForm(TFileForm& files, Lifetime lifetime, QWidget* parent)
    : TChildForm(lifetime, parent), m_files(files) {
    setObjectName("CodeForm");
    setWindowTitle(kCodeFormCaption);
    auto* content = new QWidget(this);
    m_source = new DataSource(this);
    m_bound = std::make_unique<BoundControls>(m_source);
    m_panel = new TAutoFillPanel(content);

    PageControl1 = new QTabWidget(content);
    PageControl1->setObjectName("PageControl1");
    PageControl1->addTab(buildCodePage(), QStringLiteral("&Billing Code"));
    PageControl1->addTab(buildOptionsPage(), QStringLiteral("Billing &Options"));
    PageControl1->addTab(buildFeePage(), QStringLiteral("&Fee Schedule"));
    PageControl1->addTab(buildInventoryPage(), QStringLiteral("&Inventory"));
    PageControl1->addTab(buildTextPage(), QStringLiteral("Billing &Text"));
    PageControl1->addTab(buildRemindersPage(), QStringLiteral("&Reminders"));
    PageControl1->addTab(buildCompoundPage(), QStringLiteral("Co&mpound Codes"));
    connect(PageControl1, &QTabWidget::currentChanged, this, &TCodeForm::onPageChanged);

    BitBtnOK = NewRowButton(RowButton::Ok, content);
    BitBtnCancel = NewRowButton(RowButton::Cancel, content);
    auto* help = new QPushButton(QStringLiteral("&Help"), content);
    help->setEnabled(HelpAvailable());
    connect(help, &QPushButton::clicked, this, [] { ShowHelp(kCodeHelpContext); });
    SetHelpContext(this, kCodeHelpContext);
    connect(BitBtnOK, &QPushButton::clicked, this, &TCodeForm::OKClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &TCodeForm::CancelClick);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(buildNavigator());
    bottom->addStretch(1);
    for (QPushButton* b : {help, BitBtnOK, BitBtnCancel}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    StatusBar1 = new QStatusBar(content);
    StatusBar1->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(bottom);
    layout->addWidget(StatusBar1);
    m_panel->raise();
    setWidget(content);

    // A record change redraws the parts the bound controls do not cover (appointment length,
    // colour swatch, status bar); a scroll rebuilds the fee rows only while the fee page is in
    // front, and onPageChanged rebuilds them when that page is shown.
    connect(m_source, &DataSource::recordChanged, this, [this](int) { showRecord(); });
    connect(m_source, &DataSource::scrolled, this, [this] {
        if (PageControl1->currentIndex() == PageFees) showFees();
    });
    resize(760, 500);
}

// Hidden before its cursors go: hiding moves the focus out of a bound edit, which reads them.
TCodeForm::~TCodeForm() {
    hide();
}

QWidget* TCodeForm::control(const QString& field) const {
    return m_bound->control(field);
}

QWidget* TCodeForm::buildNavigator() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    struct Step {
        const char* text;
        const char* name;
        db::Status (DataSource::*step)();
        QKeySequence keys;
    } steps[] = {{"|<", "First", &DataSource::first, QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
                 {"<", "Prior", &DataSource::prior, QKeySequence(Qt::ALT | Qt::Key_PageUp)},
                 {">", "Next", &DataSource::next, QKeySequence(Qt::ALT | Qt::Key_PageDown)},
                 {">|", "Last", &DataSource::last, QKeySequence(Qt::CTRL | Qt::Key_PageDown)}};
    for (const Step& s : steps) {
        auto* b = new QToolButton(bar);
        b->setText(QString::fromLatin1(s.text));
        b->setToolTip(QString::fromLatin1(s.name));
        b->setAccessibleName(QString::fromLatin1(s.name));
        // NoFocus leaves the focus where it was when a navigator button is clicked.
        b->setFocusPolicy(Qt::NoFocus);
        // The member pointer is copied so the lambdas hold it by value rather than referring to
        // the local array.
        auto step = s.step;
        connect(b, &QToolButton::clicked, this, [this, step] { move(step); });
        auto* shortcut = new QShortcut(s.keys, this);
        connect(shortcut, &QShortcut::activated, this, [this, step] { move(step); });
        row->addWidget(b);
    }
    return bar;
}

void TCodeForm::showError(const db::Status& s) {
    // A refusal of the rules was shown by the rule's own message.
    if (!s && !s.message().empty()) Messages::statusError(s);
}

void TCodeForm::FormSetup() {
    // Set up again while open (the code list's Edit): what is typed is stored first.
    if (m_codes && !postPending()) return;
    // Both sources let go of their cursors before the old ones are replaced below, so no control
    // reads a freed cursor.
    m_source->setCursor(nullptr);
    m_feeSource->setCursor(nullptr);
    PageControl1->setCurrentIndex(PageCode);
    {
        HourglassCursor hourglass;
        m_codes = openOwn(m_files, TableNo::Code, "CODE");
        m_fees = openOwn(m_files, TableNo::FeeDetail, "BILL_CODE");
        if (m_codes) {
            m_codes->setBeforePost([this](db::Cursor& c) { return codeBeforePost(c); });
            Messages::statusError(m_codes->first());
        }
        if (m_fees) m_fees->setBeforePost([this](db::Cursor& c) { return feeBeforePost(c); });
        m_source->setCursor(m_codes.get());
        m_feeSource->setCursor(m_fees.get());
        SizeChildForm(this, nullptr, StatusBar1);
        show();
        raise();
    }
    // The window starts on an existing code; an empty code file goes straight into typing a new
    // one.
    setInsertMode(false);
    if (QWidget* desc = control("DESC")) desc->setFocus();
    if (m_codes && m_codes->isEmpty()) BitBtnNewClick();
}

// Runs the code rules against the fee cursor, telling them whether the row is new. When they pass,
// the shared code cursor is refreshed once the row is stored. On refusal the message is shown here
// and an Invalid status with an empty message is returned, which showError does not show again;
// the code field takes focus only when the outcome names a field.
db::Status TCodeForm::codeBeforePost(db::Cursor& code) {
    if (!m_fees) return {};
    RuleOutcome outcome = CodeWindowBeforePost(m_files, code, *m_fees, code.state() == db::CursorState::Insert);
    if (outcome) {
        code.setPostOutcome([this](bool stored) {
            if (stored && m_files.Code) Messages::statusError(m_files.Code->refresh());
        });
        return {};
    }
    Messages::error(outcome.message);
    if (!outcome.field.isEmpty()) {
        PageControl1->setCurrentIndex(PageCode);
        DBEditCode->setFocus();
    }
    return {db::ErrorKind::Invalid, std::string()};
}

// A write-off code must exist in the code file. It is looked up through a read-only cursor of its
// own, so neither the window's code cursor nor the shared one moves. An empty write-off code, or
// no shared code cursor, passes; open and lookup failures come back as their own statuses.
db::Status TCodeForm::feeBeforePost(db::Cursor& fee) {
    const QString writeOff = QString::fromStdString(fee.asString("WO_CODE")).trimmed();
    if (writeOff.isEmpty() || !m_files.Code) return {};
    auto opened = db::Cursor::open(
        QFile::encodeName(m_files.tableFile(TableNo::Code)).toStdString(), db::AccessMode::ReadOnly);
    if (!opened) return opened.status();
    auto found = FindCode(**opened, "CODE", "CODE", writeOff);
    if (!found) return found.status();
    if (*found) return {};
    Messages::error(kInvalidWriteOffCodeMessage);
    PageControl1->setCurrentIndex(PageFees);
    GridFees->setFocus();
    return {db::ErrorKind::Invalid, std::string()};
}

// The fee row is posted before the code, and a refusal of either stops at once with the row still
// in edit; the fee grid is refreshed after a stored code, whose rules were given the fee cursor.
bool TCodeForm::postPending() {
    if (m_feeSource->isEditing()) {
        db::Status s = m_feeSource->post();
        showError(s);
        if (!s) return false;
    }
    if (m_source->isEditing()) {
        db::Status s = m_source->post();
        showError(s);
        if (!s) return false;
        m_feeModel->refresh();
    }
    return true;
}

// Only the label's colon and which of the edit and the text is visible change; the record itself
// is untouched.
void TCodeForm::setInsertMode(bool on) {
    m_insertMode = on;
    LabelCode->setText(on ? QStringLiteral("Code") : QStringLiteral("Code:"));
    DBEditCode->setVisible(on);
    DBTextCode->setVisible(!on);
    // Out of insert mode the code is shown as text; the label names it, never the description.
    LabelCode->setBuddy(on ? static_cast<QWidget*>(DBEditCode) : DBTextCode);
}

void TCodeForm::leaveInsertMode() {
    setInsertMode(false);
}

// The pending edit is posted first so the append starts from a stored row. Insert mode is set
// before the append and stays set whatever it returns; defaults are filled only after a successful
// append, and resync redraws the controls either way.
void TCodeForm::BitBtnNewClick() {
    if (!m_codes) return;
    if (!postPending()) return;
    PageControl1->setCurrentIndex(PageCode);
    setInsertMode(true);
    db::Status s = m_source->append();
    if (s) s = SetNewCodeDefaults(*m_codes);
    showError(s);
    m_source->resync();
    DBEditCode->setFocus();
}

// A refused post leaves the row and insert mode as they were; otherwise the step runs, its failure
// is shown, and insert mode is left.
void TCodeForm::move(db::Status (DataSource::*step)()) {
    if (!m_codes || !postPending()) return;
    showError((m_source->*step)());
    leaveInsertMode();
}

// False when the post was refused, with the row and insert mode unchanged, or when the move itself
// failed.
bool TCodeForm::GotoRecNo(uint32_t recno) {
    if (!m_codes || !postPending()) return false;
    db::Status s = m_source->goTo(recno);
    leaveInsertMode();
    if (QWidget* desc = control("DESC")) desc->setFocus();
    return bool(s);
}

// A row exists when the file has rows or a new one is being typed; with none, the length and
// colour show as zero. APPT_LEN is shown as len / 100 and len % 100: 130 shows as "01:30", 45 as
// "00:45". The length edit is left alone while it has focus so a redraw does not overwrite what is
// being typed.
void TCodeForm::showRecord() {
    if (!m_codes) return;
    const bool row = !m_codes->isEmpty() || m_codes->state() == db::CursorState::Insert;
    const int len = row ? int(m_codes->asNumber("APPT_LEN")) : 0;
    if (!EditApptLen->hasFocus())
        EditApptLen->setText(QStringLiteral("%1:%2").arg(len / 100, 2, 10, QLatin1Char('0'))
                                 .arg(len % 100, 2, 10, QLatin1Char('0')));
    const int color = row ? int(m_codes->asNumber("APPT_COLOR")) : 0;
    QPalette palette = PanelColor->palette();
    // A stored colour of zero or less shows as white.
    palette.setColor(QPalette::Window, color > 0 ? colorOf(color) : QColor(Qt::white));
    PanelColor->setPalette(palette);
    const QString code = row ? QString::fromStdString(m_codes->asString("CODE")) : QString();
    // Off the code page the code is not in view, so the status bar names it with its description.
    if (PageControl1->currentIndex() != PageCode && row)
        StatusBar1->showMessage(code + QStringLiteral(", ") +
                                QString::fromStdString(m_codes->asString("DESC")));
    else
        StatusBar1->clearMessage();
}

// StepAppointmentLength reads the shown text and adds `minutes`, giving nothing for text it cannot
// read. The value goes through the data source before the edit is redrawn, so a refused write
// leaves the old text in place.
void TCodeForm::stepApptLen(int minutes) {
    const std::optional<int> stepped = StepAppointmentLength(EditApptLen->displayText(), minutes);
    if (!stepped) {
        Messages::error(kInvalidApptLengthMessage.arg(EditApptLen->displayText()));
        EditApptLen->setFocus();
        return;
    }
    const int hhmm = *stepped;
    // A code held on another workstation refuses the step as it refuses typing.
    if (const db::Status s = m_source->setFieldText("APPT_LEN", QString::number(hhmm)); !s) {
        showError(s);
        return;
    }
    EditApptLen->setText(QStringLiteral("%1:%2").arg(hhmm / 100, 2, 10, QLatin1Char('0'))
                             .arg(hhmm % 100, 2, 10, QLatin1Char('0')));
}

// Reads the typed text with a step of zero and writes only when the value differs from the stored
// one, so an unchanged edit writes nothing.
void TCodeForm::storeApptLen() {
    if (!m_codes) return;
    const std::optional<int> typed = StepAppointmentLength(EditApptLen->displayText(), 0);
    if (!typed) {
        // Told, and the stored length shown again: nothing is stored.
        Messages::error(kInvalidApptLengthMessage.arg(EditApptLen->displayText()));
        const int len = int(m_codes->asNumber("APPT_LEN"));
        EditApptLen->setText(QStringLiteral("%1:%2").arg(len / 100, 2, 10, QLatin1Char('0'))
                                 .arg(len % 100, 2, 10, QLatin1Char('0')));
        return;
    }
    if (*typed != int(m_codes->asNumber("APPT_LEN")))
        showError(m_source->setFieldText("APPT_LEN", QString::number(*typed)));
}

// A cancelled dialog gives an invalid colour and leaves the field as it was; showRecord then
// repaints the swatch from the stored value.
void TCodeForm::chooseColor() {
    if (!m_codes) return;
    const int current = int(m_codes->asNumber("APPT_COLOR"));
    const QColor chosen =
        QColorDialog::getColor(current > 0 ? colorOf(current) : QColor(Qt::white), this);
    if (!chosen.isValid()) return;
    showError(m_source->setFieldText("APPT_COLOR", QString::number(valueOf(chosen))));
    showRecord();
}

// The list leaves the shared code cursor on the chosen row. The code is written to the field the
// edit is linked to; an edit with no FieldLink only gets the focus back.
void TCodeForm::pickCodeInto(QLineEdit* edit) {
    TCodeList list(m_files, this);
    list.exec();
    if (list.ResultCode() != ResultDialog::kAccept || !m_files.Code) return;
    const QString code = QString::fromStdString(m_files.Code->asString("CODE"));
    if (FieldLink* link = FieldLink::of(edit))
        showError(m_source->setFieldText(link->fieldName(), code));
    edit->setFocus();
}

void TCodeForm::onPageChanged(int page) {
    // Leaving the first page stores a new code, so the other pages work on a row on file. The
    // first page stays in front while it is stored: a refused code never shows another page
    // (nor, on the fee page, rows of other codes).
    if (m_insertMode && page != PageCode) {
        {
            // Signals are blocked so switching tabs here does not run this handler again.
            const QSignalBlocker quiet(PageControl1);
            PageControl1->setCurrentIndex(PageCode);
        }
        if (!postPending()) return;
        leaveInsertMode();
        const QSignalBlocker quiet(PageControl1);
        PageControl1->setCurrentIndex(page);
    }
    if (page == PageFees) showFees();
    showRecord();
}

// A pending fee row is posted, then the grid is detached while AddMissingFeeRows works from the
// shared fee schedule cursor and the fee cursor is narrowed to the code's key range on BILL_CODE;
// the grid is reattached and resized afterwards. The chain stops at the first failure, and only
// that one is shown.
void TCodeForm::showFees() {
    if (!m_codes || !m_fees || !m_files.FeeSchedule) return;
    if (m_feeSource->isEditing()) showError(m_feeSource->post());
    m_feeSource->setCursor(nullptr);
    const std::string code = m_codes->isEmpty() ? std::string() : m_codes->asString("CODE");
    db::Status s = code.empty() ? db::Status{} : AddMissingFeeRows(*m_files.FeeSchedule, *m_fees, code);
    if (s) s = m_fees->setIndex("BILL_CODE");
    // No code: a range no row falls in.
    if (s) s = SetKeyRange(*m_fees, KeyBuilder().code(code.empty() ? std::string(10, '~') : code));
    showError(s);
    m_feeSource->setCursor(m_fees.get());
    m_feeModel->refresh();
    GridFees->resizeColumnsToContents();
}

// The record number is read from the shared code cursor the list left on the chosen row; the
// window's own cursor is detached while its index changes and then moved to that record.
void TCodeForm::SearchClick() {
    if (!m_codes || !postPending()) return;
    TCodeList list(m_files, this);
    list.exec();
    if (list.ResultCode() != ResultDialog::kAccept || !m_files.Code) return;
    const uint32_t row = m_files.Code->recordNumber();
    // The window takes the order the list was sorted by.
    const std::string tag = list.ComboBoxSort->currentIndex() == 1 ? "DESC" : "CODE";
    m_source->setCursor(nullptr);
    Messages::statusError(m_codes->setIndex(tag));
    m_source->setCursor(m_codes.get());
    GotoRecNo(row);
}

// No or Cancel ends without change, and a new, unstored code is just cancelled. For a stored code
// the pending edit is cancelled, not posted, and both sources are detached while DeleteBillingCode
// works on the code cursor, then reattached whatever it returns. On success the shared code cursor
// is refreshed and the controls redrawn.
void TCodeForm::DeleteClick() {
    if (!m_codes || m_codes->isEmpty()) return;
    if (Messages::confirm(kDeleteRecordQuestion, MessageButtons::YesNoCancel) != MessageAnswer::Yes)
        return;
    if (m_codes->state() == db::CursorState::Insert) {
        m_source->cancel();
        leaveInsertMode();
        return;
    }
    m_source->cancel();
    m_source->setCursor(nullptr);
    m_feeSource->setCursor(nullptr);
    RuleOutcome o = DeleteBillingCode(m_files, *m_codes);
    m_source->setCursor(m_codes.get());
    m_feeSource->setCursor(m_fees.get());
    if (!o) {
        Messages::error(o.message);
        return;
    }
    leaveInsertMode();
    if (m_files.Code) Messages::statusError(m_files.Code->refresh());
    m_source->resync();
}

// ReturnTarget is cleared after the call, so each arming hands back a code at most once.
void TCodeForm::OKClick() {
    if (!postPending()) return;
    if (ReturnTarget && m_codes && !m_codes->isEmpty())
        ReturnTarget(QString::fromStdString(m_codes->asString("CODE")));
    ReturnTarget = nullptr;
    close();
}

// Both edits are cancelled before close, fee row first, so closeEvent has nothing left to post.
void TCodeForm::CancelClick() {
    m_feeSource->cancel();
    m_source->cancel();
    close();
}

// After a schedule is made the fee rows are rebuilt and the grid moves to the first row whose
// first column matches the typed code in upper case; no match leaves the grid where showFees put
// it.
void TCodeForm::NewFeeScheduleClick() {
    if (!postPending()) return;
    TFeeForm form(m_files, this);
    form.exec();
    if (form.ResultCode() != ResultDialog::kAccept) return;
    showFees();
    const QString created = form.EditCode->text().trimmed().toUpper();
    for (int row = 0; row < m_feeModel->rowCount(); ++row)
        if (m_feeModel->index(row, 0).data().toString().trimmed() == created) {
            Messages::statusError(m_feeModel->moveToRow(row));
            break;
        }
}

// The standard schedule is refused before anything is posted. The grid is detached while the
// delete form runs, and showFees reattaches and rebuilds it whatever the form's result.
void TCodeForm::DeleteFeeScheduleClick() {
    if (!m_fees || m_fees->isEmpty() || m_fees->eof()) return;
    const QString schedule = QString::fromStdString(m_fees->asString("FEE_CODE"));
    if (schedule == kStandardFeeSchedule) {
        Messages::error(kStandardScheduleDeleteMessage);
        return;
    }
    if (!postPending()) return;
    m_feeSource->setCursor(nullptr);
    TDeleteFeeScheduleForm form(m_files, this);
    form.EditDelete->setText(schedule);
    form.EditReassign->clear();
    form.exec();
    showFees();
}

// A refused post keeps the window open. The shown code is taken before the cursors go, and the
// sources are detached before the cursors are freed; with null cursors, the next FormSetup opens
// them again. CallBack is told after the base close, with an empty string when no row was shown.
void TCodeForm::closeEvent(QCloseEvent* event) {
    if (!postPending()) {
        event->ignore();
        return;
    }
    m_lastCode = m_codes && !m_codes->isEmpty() ? QString::fromStdString(m_codes->asString("CODE"))
                                                : QString();
    leaveInsertMode();
    m_source->setCursor(nullptr);
    m_feeSource->setCursor(nullptr);
    m_codes.reset();
    m_fees.reset();
    TChildForm::closeEvent(event);
    if (CallBack) CallBack(m_lastCode);
}

}  // namespace tolvenix::ui
