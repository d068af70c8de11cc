/*
 * Implements a record-editing child window over one database table: TRecordForm opens a cursor on
 * a numbered table, hands it to a DataSource, and builder methods bind line edits, a code cell, a
 * notes memo, a photo and date cells to named fields on the tabs of PageControl1. Actions that
 * leave the current row, such as navigation, New, OK, close and email, first call postPending,
 * which posts through the source so that beforePost can run the post rules; a refusal shows its
 * message and switches to the tab of the failing field. The code cell shows an edit in insert mode
 * and a read-only label in edit mode. An application-wide event filter turns Page Up/Down into
 * record moves, and building must end with finishLayout, which lays out the shared buttons and
 * status line.
 */
#include "patients/ui/record/record_form.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/ui/kit/buddy_row.h"
#include "core/data/file_form.h"
#include "core/data/paths.h"
#include "core/kit/hourglass_cursor.h"
#include "core/reports/report_printer.h"
#include "core/shell/file_dialogs.h"
#include "core/shell/help.h"
#include "core/shell/messages.h"
#include "core/text/edit_masks.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/kit/select_date_form.h"
#include "core/ui/kit/spin_button.h"
#include "core/ui/kit/links/label_link.h"
#include "core/data/rules/rules_on_post.h"
#include "core/ui/kit/links/line_edit_link.h"
#include "core/ui/kit/phone_edit.h"
#include "core/ui/kit/proper_case_edit.h"
#include "core/ui/kit/links/memo_link.h"
#include "core/ui/shell/child_layout.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/spelling/spelling_form.h"
#include "patients/records/photo_fit.h"
#include "patients/ui/custom/custom_field_grid.h"
#include "patients/ui/dialing/dial_form.h"
#include "patients/ui/images/photo_frame.h"
#include "patients/ui/images/photo_menu.h"
#include "patients/ui/mail/comms_commands.h"
#include "patients/ui/record/contact_pages.h"
#include "patients/ui/record/record_links.h"

namespace tolvenix::ui {
namespace {

const QString kMemoFileFilter = QStringLiteral("Text Files (*.txt);;All Files (*)");

// Tool buttons that take no focus, so clicking one leaves the keyboard focus in the field being
// edited; the hint serves as both tooltip and accessible name.
QToolButton* NavButton(QWidget* parent, const QString& text, const QString& hint,
                       const char* name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// setAutoDefault(false) keeps a focused push button from becoming the default that Enter in a
// field would press.
QPushButton* Button(QWidget* parent, const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// Capitalises before the field link stores the text (filters run newest first).
class ProperCaseOnLeave : public QObject {
public:
    // Parented to the edit, so the filter is deleted with it.
    explicit ProperCaseOnLeave(QLineEdit* edit) : QObject(edit), m_edit(edit) {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Only text changed since it was last set (isModified) is recased; returning false lets
        // the focus-out reach the edit and its remaining filters.
        if (event->type() == QEvent::FocusOut && m_edit->isModified()) ProperCaseEdit(m_edit);
        return false;
    }

private:
    QLineEdit* m_edit;
};

}  // namespace

// Creates only the frame: the data source, the tab widget, Help/OK/Cancel, four navigation buttons
// and the status label. Pages and fields are added afterwards through the builder methods, and
// finishLayout must run last to put these shared widgets into a layout.
TRecordForm::TRecordForm(TFileForm& files, Lifetime lifetime, QWidget* parent)
    : TChildForm(lifetime, parent), m_files(files) {
    m_source = new DataSource(this);
    auto* content = new QWidget(this);
    m_panel = new QWidget(content);
    m_panel->setObjectName("PanelContent");
    // The client area takes the workspace colour; the panel's own roles keep its text dark.
    m_panel->setBackgroundRole(QPalette::Window);
    m_panel->setForegroundRole(QPalette::WindowText);
    PageControl1 = new QTabWidget(m_panel);
    PageControl1->setObjectName("PageControl1");
    PanelAutoFill = new TAutoFillPanel(m_panel);

    BitBtnHelp = Button(m_panel, QStringLiteral("&Help"), "BitBtnHelp");
    BitBtnOK = Button(m_panel, QStringLiteral("&OK"), "BitBtnOK");
    BitBtnCancel = Button(m_panel, QStringLiteral("&Cancel"), "BitBtnCancel");
    SetRowButton(BitBtnOK, RowButton::Ok);
    SetRowButton(BitBtnCancel, RowButton::Cancel);
    NavFirst = NavButton(m_panel, QStringLiteral("|<"), QStringLiteral("Go to first record [Ctrl + Page Up]"), "NavFirst");
    NavPrior = NavButton(m_panel, QStringLiteral("<"), QStringLiteral("Go to previous record [Alt + Page Up]"), "NavPrior");
    NavNext = NavButton(m_panel, QStringLiteral(">"), QStringLiteral("Go to next record [Alt + Page Down]"), "NavNext");
    NavLast = NavButton(m_panel, QStringLiteral(">|"), QStringLiteral("Go to last record [Ctrl + Page Down]"), "NavLast");
    StatusBar1 = new QLabel(m_panel);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setFrameShape(QFrame::StyledPanel);
    // Six pixels above one line of text leave room for the panel frame.
    StatusBar1->setMinimumHeight(StatusBar1->fontMetrics().height() + 6);

    connect(BitBtnOK, &QPushButton::clicked, this, &TRecordForm::OKClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &TRecordForm::CancelClick);
    connect(BitBtnHelp, &QPushButton::clicked, this, [this] { ShowHelp(m_helpContext); });
    // Step codes for navigate: 0 first, 1 prior, 2 next, 3 last.
    connect(NavFirst, &QToolButton::clicked, this, [this] { navigate(0); });
    connect(NavPrior, &QToolButton::clicked, this, [this] { navigate(1); });
    connect(NavNext, &QToolButton::clicked, this, [this] { navigate(2); });
    connect(NavLast, &QToolButton::clicked, this, [this] { navigate(3); });
    connect(PageControl1, &QTabWidget::currentChanged, this, &TRecordForm::pageChanged);
    // Every cursor move of the source refreshes the status line and, on later tabs, the shown
    // page.
    connect(m_source, &DataSource::scrolled, this, [this] { afterScroll(); });

    // The hidden "Page &1" button.
    auto* pageOne = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_1), this);
    connect(pageOne, &QShortcut::activated, this, [this] { PageControl1->setCurrentIndex(0); });
    // Filtering the whole application lets page keys pressed in any child be seen before that
    // child handles them; eventFilter keeps only this window's widgets, and the destructor removes
    // the filter.
    qApp->installEventFilter(this);
    setWidget(content);
}

TRecordForm::~TRecordForm() {
    qApp->removeEventFilter(this);
    // m_table is destroyed with the members, before the source, a child object, is deleted, so the
    // source is detached first.
    m_source->setCursor(nullptr);
}

// Linear, case-insensitive search over the bound controls: control("city") finds a widget bound as
// CITY, the first binding of a field wins, and an unbound field gives nullptr.
QWidget* TRecordForm::control(const QString& field) const {
    for (const auto& [name, widget] : m_controls) {
        if (name.compare(field, Qt::CaseInsensitive) == 0) return widget;
    }
    return nullptr;
}

QString TRecordForm::statusText() const {
    return StatusBar1->text();
}

// ---- building

QWidget* TRecordForm::newPage(const QString& caption) {
    auto* page = new QWidget(PageControl1);
    PageControl1->addTab(page, caption);
    return page;
}

QWidget* TRecordForm::bind(QWidget* control, const QString& field) {
    // An unnamed control is named DBEdit plus the field, e.g. DBEditCITY; a name set beforehand is
    // kept.
    if (control->objectName().isEmpty()) control->setObjectName(QStringLiteral("DBEdit") + field);
    // Duplicate fields are appended as well, but control() only ever returns the first.
    m_controls.append({field, control});
    return control;
}

QLineEdit* TRecordForm::boundEdit(QWidget* parent, const QString& field, const QString& mask,
                                  QLineEdit* edit) {
    // Callers may pass a subclassed edit such as a DateEdit or PhoneEdit; otherwise a plain one is
    // created.
    if (!edit) edit = new QLineEdit(parent);
    // An empty mask leaves the edit free; a non-empty one is converted from edit-mask syntax to a
    // Qt input mask.
    if (!mask.isEmpty()) edit->setInputMask(inputMaskFromEditMask(mask));
    new LineEditLink(edit, m_source, field);
    bind(edit, field);
    return edit;
}

QLabel* TRecordForm::addRow(QGridLayout* grid, int row, int column, const QString& caption,
                            QWidget* control, int span) {
    auto* label = new QLabel(caption, control->parentWidget());
    // A composite cell (edit with its buttons) lends its first edit to the label.
    QWidget* buddy = control;
    // A plain QLineEdit is its own buddy; for a wrapper widget the first QLineEdit found among its
    // descendants is used, and without one the wrapper itself stays the buddy.
    if (!qobject_cast<QLineEdit*>(control)) {
        if (auto* edit = control->findChild<QLineEdit*>()) buddy = edit;
    }
    SetLabelBuddy(label, buddy);
    grid->addWidget(label, row, column);
    // The label takes column `column` and the control starts one column right spanning span
    // columns, so a row fills span + 1 columns.
    grid->addWidget(control, row, column + 1, 1, span);
    return label;
}

// Stacks a masked edit and a selectable label bound to the same field; the label shows at first
// and InsertModeOn switches to the edit. The stack copies the edit's size policy and height cap so
// the row height does not change when the two swap. A non-null m_codeStack is what the mode
// switches and New use to tell that the form has a code cell.
QWidget* TRecordForm::buildCodeCell(QWidget* parent, const QString& field, const QString& mask) {
    auto* stack = new QStackedWidget(parent);
    DBEditCode = boundEdit(stack, field, mask);
    // Replaces the DBEdit plus field name that bind just gave it, so the name does not depend on
    // the field.
    DBEditCode->setObjectName("DBEditCode");
    DBTextCode = new QLabel(stack);
    DBTextCode->setObjectName("DBTextCode");
    DBTextCode->setTextInteractionFlags(Qt::TextSelectableByMouse);
    new LabelLink(DBTextCode, m_source, field);
    stack->addWidget(DBEditCode);
    stack->addWidget(DBTextCode);
    stack->setCurrentWidget(DBTextCode);
    stack->setSizePolicy(DBEditCode->sizePolicy());
    stack->setMaximumHeight(DBEditCode->sizeHint().height());
    m_codeStack = stack;
    LabelCode = new QLabel(parent);
    LabelCode->setObjectName("LabelCode");
    LabelCode->setBuddy(DBEditCode);
    return stack;
}

// The code row always goes to grid row 0; the returned 1 is the next free row.
int TRecordForm::addCodeRow(QGridLayout* grid, QWidget* page, const QString& field,
                            const QString& mask) {
    QWidget* code = buildCodeCell(page, field, mask);
    grid->addWidget(LabelCode, 0, 0);
    grid->addWidget(code, 0, 1);
    return 1;
}

void TRecordForm::setCodeCaptions(const QString& insertCaption, const QString& editCaption) {
    m_insertCaption = insertCaption;
    m_editCaption = editCaption;
    LabelCode->setText(editCaption);
    // The accessible name is the insert caption with every colon removed, e.g. "New Code:" becomes
    // "New Code".
    DBEditCode->setAccessibleName(QString(insertCaption).remove(':'));
}

// printTitleField names the field whose edit text titles printed notes; the memo is bound to NOTES
// and takes all spare width beside the button column.
QWidget* TRecordForm::buildNotesPage(const QString& caption, const QString& printTitleField) {
    m_printTitleField = printTitleField;
    QWidget* page = newPage(caption);
    DBMemoNotes = new QPlainTextEdit(page);
    DBMemoNotes->setObjectName("DBMemoNotes");
    DBMemoNotes->setAccessibleName(QStringLiteral("Notes"));
    new MemoLink(DBMemoNotes, m_source, QStringLiteral("NOTES"));
    bind(DBMemoNotes, QStringLiteral("NOTES"));
    auto* import = Button(page, QStringLiteral("&Import"), "BitBtnImport");
    auto* exportButton = Button(page, QStringLiteral("E&xport"), "BitBtnExport");
    auto* spelling = Button(page, QStringLiteral("&Spelling"), "BitBtnSpelling");
    auto* print = Button(page, QStringLiteral("&Print"), "BitBtnPrint");
    TMainForm* main = MainForm();
    // Spelling stays disabled unless there is a main window able to create the spelling window.
    spelling->setEnabled(main && main->factory().hasWindow(TSpellingForm::FormNumber));
    connect(import, &QPushButton::clicked, this, &TRecordForm::importNotes);
    connect(exportButton, &QPushButton::clicked, this, &TRecordForm::exportNotes);
    connect(spelling, &QPushButton::clicked, this, &TRecordForm::spellNotes);
    connect(print, &QPushButton::clicked, this, &TRecordForm::printNotes);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {import, exportButton, spelling, print}) buttons->addWidget(b);
    buttons->addStretch(1);
    auto* row = new QHBoxLayout(page);
    row->addWidget(DBMemoNotes, 1);
    row->addLayout(buttons);
    return page;
}

QWidget* TRecordForm::buildRecordButtons(QWidget* parent, bool withPhoto,
                                         const QString& photoCaption) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    BitBtnSearch = Button(box, QStringLiteral("&Search"), "BitBtnSearch");
    row->addWidget(BitBtnSearch);
    // BitBtnPhoto exists only when withPhoto is true; buildPhotoPage depends on it.
    if (withPhoto) {
        BitBtnPhoto = Button(box, photoCaption, "BitBtnPhoto");
        row->addWidget(BitBtnPhoto);
    }
    BitBtnNew = Button(box, QStringLiteral("&New"), "BitBtnNew");
    BitBtnDelete = Button(box, QStringLiteral("&Delete"), "BitBtnDelete");
    row->addWidget(BitBtnNew);
    row->addWidget(BitBtnDelete);
    row->addStretch(1);
    connect(BitBtnSearch, &QPushButton::clicked, this, [this] { searchClick(); });
    connect(BitBtnNew, &QPushButton::clicked, this, [this] { BitBtnNewClick(); });
    connect(BitBtnDelete, &QPushButton::clicked, this, &TRecordForm::DeleteClick);
    return box;
}

QWidget* TRecordForm::withDialButton(QWidget* parent, QLineEdit* edit, const QString& hint) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    edit->setParent(box);
    // Wide enough for a number shaped like (000)000-0000, plus 16 pixels for margins.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("(000)000-0000")) + 16);
    row->addWidget(edit, 1);
    // The number goes to the dialer as it stands in the edit.
    auto* dial = new QToolButton(box);
    dial->setText(QStringLiteral("Dial"));
    dial->setToolTip(hint);
    dial->setAccessibleName(hint);
    dial->setFocusPolicy(Qt::NoFocus);
    connect(dial, &QToolButton::clicked, this, [edit] { DialNumber(edit->text()); });
    row->addWidget(dial);
    return box;
}

QWidget* TRecordForm::withSendEmail(QWidget* parent, QLineEdit* edit) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    edit->setParent(box);
    row->addWidget(edit, 1);
    auto* send = Button(box, QStringLiteral("Send E-mail"), "BitBtnEmail");
    send->setFocusPolicy(Qt::NoFocus);
    // Disabled without a main window, since sendEmail needs one to open the mail window.
    send->setEnabled(MainForm() != nullptr);
    connect(send, &QPushButton::clicked, this, &TRecordForm::sendEmail);
    row->addWidget(send);
    return box;
}

// Posts pending edits first, so code and address come from the saved row; a refused post opens
// nothing. Employees are keyed by EMPLOYEE, all other kinds by CODE. With no table or an empty
// table both strings stay empty and the mail window opens without them.
void TRecordForm::sendEmail() {
    TMainForm* main = MainForm();
    if (!main || !postPending()) return;
    const bool employee = emailRecipientKind() == RecipientKind::Employee;
    QString code, address;
    if (m_table && !m_table->isEmpty()) {
        code = QString::fromStdString(m_table->asString(employee ? "EMPLOYEE" : "CODE")).trimmed();
        address = QString::fromStdString(m_table->asString("EMAIL")).trimmed();
    }
    OpenEmailWindow(*main, emailRecipientKind(), code, address);
}

// When enabled is false the button shows greyed and neither the click nor F5 is wired. pick runs
// after focus moves to the edit, so it acts on that field.
QWidget* TRecordForm::withListButton(QWidget* parent, QLineEdit* edit, const QString& hint,
                                     bool enabled, std::function<void()> pick) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    edit->setParent(box);
    row->addWidget(edit, 1);
    auto* button = new QToolButton(box);
    button->setText(QStringLiteral("..."));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setFocusPolicy(Qt::NoFocus);
    button->setEnabled(enabled);
    row->addWidget(button);
    if (enabled) {
        auto run = [edit, pick] {
            edit->setFocus();
            pick();
        };
        connect(button, &QToolButton::clicked, this, run);
        auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), edit);
        // WidgetShortcut limits F5 to this edit, so several list edits on one page each keep their
        // own F5.
        f5->setContext(Qt::WidgetShortcut);
        connect(f5, &QShortcut::activated, this, run);
    }
    return box;
}

QWidget* TRecordForm::dateCell(QWidget* parent, const QString& field) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* edit = new DateEdit(box);
    // The date edit passes through boundEdit, so it is linked and bound like any other field.
    boundEdit(box, field, QStringLiteral("!99/99/9999;1; "), edit);
    auto* spin = new SpinButton(box);
    spin->setToolTip(QStringLiteral("Select next/previous date [Shift-Up/Shift-Down]"));
    auto* calendar = new QToolButton(box);
    calendar->setText(QStringLiteral("..."));
    calendar->setToolTip(QStringLiteral("Select date [F5]"));
    calendar->setAccessibleName(calendar->toolTip());
    calendar->setFocusPolicy(Qt::NoFocus);
    row->addWidget(edit, 1);
    row->addWidget(spin, 0, Qt::AlignVCenter);
    row->addWidget(calendar);
    // The spin button is capped at the edit's height so it does not make the row taller.
    spin->setMaximumHeight(edit->sizeHint().height());
    // Each control brings the row into editing and stores the date it shows.
    auto step = [this, edit, field](bool up) {
        // editRow puts the row into edit state; if that fails (no table or the source refuses) the
        // date is left unchanged.
        if (!editRow()) return;
        up ? DateEditNextDay(edit) : DateEditPrevDay(edit);
        // The new date is written to the field at once, and a failure is reported through
        // showStatus.
        showStatus(m_source->setFieldText(field, dateEditText(edit)));
    };
    connect(spin, &SpinButton::upClick, this, [step] { step(true); });
    connect(spin, &SpinButton::downClick, this, [step] { step(false); });
    auto pick = [this, edit, field] {
        edit->setFocus();
        QString text = dateEditText(edit);
        // The dialog starts from the edit's text; cancelling, or failing to enter edit state,
        // leaves the field alone.
        if (!SelectDate(text) || !editRow()) return;
        showStatus(m_source->setFieldText(field, text));
    };
    connect(calendar, &QToolButton::clicked, this, pick);
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), edit);
    f5->setContext(Qt::WidgetShortcut);
    connect(f5, &QShortcut::activated, this, pick);
    return box;
}

void TRecordForm::properCaseOnLeave(QLineEdit* edit) {
    new ProperCaseOnLeave(edit);
}

// On leaving the zip, GetCityFromZip receives the trimmed zip, the city text on screen and the
// cursor, and its status is shown.
void TRecordForm::cityFromZipOnLeave(QLineEdit* zip) {
    connect(zip, &QLineEdit::editingFinished, this, [this, zip] {
        if (!m_table || m_table->isEmpty()) return;
        auto* city = qobject_cast<QLineEdit*>(control(QStringLiteral("CITY")));
        const QString cityText = city ? city->text() : QString();
        const db::CursorState before = m_table->state();
        showStatus(GetCityFromZip(m_files, zip->text().trimmed(), cityText, *m_table));
        // The controls are refreshed from the row only when the call changed the cursor state or
        // the shown city was blank; otherwise a typed city stays on screen as it is.
        if (m_table->state() != before || cityText.trimmed().isEmpty()) m_source->resync();
    });
}

// Recasing is installed first; its focus-out filter runs before the edit emits editingFinished.
// Only while editing and only when TITLE is blank is TITLE set to FIRSTNAME, MIDDLE and LASTNAME
// joined by single spaces, read from the cursor, e.g. John, A, Smith give John A Smith.
void TRecordForm::titleFromNameOnLeave(QLineEdit* lastName) {
    properCaseOnLeave(lastName);
    connect(lastName, &QLineEdit::editingFinished, this, [this] {
        if (!m_table || !m_source->isEditing()) return;
        if (!QString::fromStdString(m_table->asString("TITLE")).trimmed().isEmpty()) return;
        const QString title = QString::fromStdString(m_table->asString("FIRSTNAME")) +
                              QLatin1Char(' ') +
                              QString::fromStdString(m_table->asString("MIDDLE")) +
                              QLatin1Char(' ') +
                              QString::fromStdString(m_table->asString("LASTNAME"));
        showStatus(m_source->setFieldText(QStringLiteral("TITLE"), title));
    });
}

// Fills three rows from row and returns the next free one; Middle takes a one-letter mask, and
// Last Name gets no recasing here (titleFromNameOnLeave adds it).
int TRecordForm::addNameRows(QGridLayout* grid, int row, QWidget* page) {
    QLineEdit* first = boundEdit(page, QStringLiteral("FIRSTNAME"));
    properCaseOnLeave(first);
    addRow(grid, row++, 0, QStringLiteral("First Name"), first);
    addRow(grid, row++, 0, QStringLiteral("Middle"),
           boundEdit(page, QStringLiteral("MIDDLE"), QStringLiteral(">a;1; ")));
    QLineEdit* last = boundEdit(page, QStringLiteral("LASTNAME"));
    addRow(grid, row++, 0, QStringLiteral("Last Name"), last);
    return row;
}

int TRecordForm::addAddressRows(QGridLayout* grid, int row, QWidget* page,
                                const QString& stateMask) {
    for (const char* field : {"ADDRESS1", "ADDRESS2", "CITY"}) {
        QLineEdit* edit = boundEdit(page, QString::fromLatin1(field));
        properCaseOnLeave(edit);
        // field[7] is the digit of ADDRESS1 or ADDRESS2, giving Address 1 and Address 2; CITY is
        // told apart by its first letter.
        const QString caption = field[0] == 'C' ? QStringLiteral("City")
                                                : QStringLiteral("Address ") + QChar(field[7]);
        addRow(grid, row++, 0, caption, edit);
    }
    addRow(grid, row++, 0, QStringLiteral("State"),
           boundEdit(page, QStringLiteral("STATE"), stateMask));
    QLineEdit* zip = boundEdit(page, QStringLiteral("ZIP"));
    // Zip is not recased; leaving it looks up the city.
    cityFromZipOnLeave(zip);
    addRow(grid, row++, 0, QStringLiteral("Zip"), zip);
    return row;
}

QLineEdit* TRecordForm::phoneEdit(QWidget* parent, const QString& field) {
    return boundEdit(parent, field, QString(), new PhoneEdit(parent));
}

// The work phone shares its row with the extension; the label buddy is set to the phone edit
// explicitly, so it does not depend on which edit findChild meets first in the wrapper.
int TRecordForm::addPhoneRows(QGridLayout* grid, int row, QWidget* page) {
    auto* work = new QWidget(page);
    auto* workRow = new QHBoxLayout(work);
    workRow->setContentsMargins(0, 0, 0, 0);
    QLineEdit* phone = phoneEdit(work, QStringLiteral("PHONE"));
    workRow->addWidget(withDialButton(work, phone, QStringLiteral("Dial work phone")), 1);
    auto* extLabel = new QLabel(QStringLiteral("Ext."), work);
    QLineEdit* ext = boundEdit(work, QStringLiteral("PHONE_EXT"));
    // Caps the extension at about eight average characters.
    ext->setMaximumWidth(ext->fontMetrics().averageCharWidth() * 8);
    extLabel->setBuddy(ext);
    ext->setAccessibleName(QStringLiteral("Ext."));
    workRow->addWidget(extLabel);
    workRow->addWidget(ext);
    addRow(grid, row, 0, QStringLiteral("Work Phone"), work)->setBuddy(phone);
    phone->setAccessibleName(QStringLiteral("Work Phone"));
    ++row;
    QLineEdit* home = phoneEdit(page, QStringLiteral("PHONE_HOME"));
    addRow(grid, row++, 0, QStringLiteral("Home Phone"),
           withDialButton(page, home, QStringLiteral("Dial home phone")));
    return row;
}

// Must run after every page is built. The bottom row is right-aligned by its leading stretch:
// Help, OK, Cancel, then the four navigation buttons, with the status line beneath.
void TRecordForm::finishLayout(int helpContext) {
    m_helpContext = helpContext;
    SetHelpContext(this, helpContext);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtnHelp, BitBtnOK, BitBtnCancel, NavFirst,
                                                      NavPrior, NavNext, NavLast}) {
        bottom->addWidget(w);
    }
    auto* layout = new QVBoxLayout(m_panel);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(bottom);
    layout->addWidget(StatusBar1);
    // PanelAutoFill is not in the layout; raising it keeps it drawn above the laid-out widgets.
    PanelAutoFill->raise();
    // The panel takes its size hint but at least 640x420, and the window is made 40x60 larger than
    // the panel.
    m_panel->resize(m_panel->sizeHint().expandedTo(QSize(640, 420)));
    resize(m_panel->size() + QSize(40, 60));
    // Combo heights are evened out only once every control exists.
    AdjustComboHeights(this);
}

void TRecordForm::buildPhotoPage(QWidget* page, QGridLayout* grid, const QString& photoCaption,
                                 const patients::PhotoMenuOptions& options) {
    ImagePhoto = new patients::PhotoFrame(m_source, QStringLiteral("PICTURE"), false, page);
    ImagePhoto->setObjectName("ImagePhoto");
    ImagePhoto->setAccessibleName(QStringLiteral("Photo"));
    QWidget* buttons = buildRecordButtons(page, true, photoCaption);
    PhotoMenu1 = new patients::PhotoMenu(m_source, QStringLiteral("PICTURE"), options, this);
    // attachButton needs BitBtnPhoto, which buildRecordButtons has just created with withPhoto
    // true.
    PhotoMenu1->attachButton(BitBtnPhoto);
    PhotoMenu1->attachFrame(ImagePhoto);
    // The frame keeps the height of the page's grid; the photo takes its own size inside it.
    auto* frameBox = new QWidget(page);
    frameBox->setFixedSize(kPhotoFrameSide, kPhotoFrameSide);
    auto* frameLayout = new QVBoxLayout(frameBox);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(ImagePhoto, 0, Qt::AlignRight | Qt::AlignTop);
    PhotoPageLayout(page, grid, frameBox, buttons);
}

// ---- cursors

std::unique_ptr<db::Cursor> TRecordForm::openOwn(int tableNumber) {
    auto opened = db::Cursor::open(
        QFile::encodeName(AssignTableFile(m_files, tableNumber)).toStdString(),
        db::AccessMode::Shared);
    if (!opened) {
        showStatus(opened.status());
        return nullptr;
    }
    return std::move(*opened);
}

// An already open table is kept and true returned, without applying tag or filter again. An empty
// tag keeps the default order and an empty filter sets none. If the index or filter fails, the
// cursor is dropped so a later call can try again. The hooks are set before the source receives
// the cursor, so posts run through beforePost and new rows through fillNewRow.
bool TRecordForm::openTable(int tableNumber, const char* tag, const char* filter) {
    if (m_table) return true;
    m_table = openOwn(tableNumber);
    if (!m_table) return false;
    db::Status s = *tag ? m_table->setIndex(tag) : db::Status();
    if (s && *filter) s = m_table->setFilter(filter);
    if (!s) {
        showStatus(s);
        m_table.reset();
        return false;
    }
    m_table->setBeforePost([this](db::Cursor& row) { return beforePost(row); });
    m_table->setOnNewRecord([this](db::Cursor& row) { showStatus(fillNewRow(row)); });
    m_source->setCursor(m_table.get());
    return true;
}

// The source is detached before the cursor it points to is destroyed.
void TRecordForm::closeTables() {
    m_source->setCursor(nullptr);
    m_table.reset();
}

// Setting m_refusalShown tells postPending the message has already appeared, so the Invalid status
// returned here is not shown a second time.
db::Status TRecordForm::beforePost(db::Cursor& row) {
    const RuleOutcome outcome = postRules(row);
    if (outcome) return {};
    m_refusalShown = true;
    showOutcome(outcome);
    return db::Status(db::ErrorKind::Invalid, outcome.message.toStdString());
}

// A passing outcome does nothing. A failure shows its message, then, if it names a bound field,
// switches to the tab holding that control with signals blocked so pageChanged does not try to
// post again, records the tab in m_lastPage, and focuses the control when the window is visible.
void TRecordForm::showOutcome(const RuleOutcome& outcome) {
    if (outcome) return;
    Messages::error(outcome.message);
    if (outcome.field.isEmpty()) return;
    QWidget* target = control(outcome.field);
    if (!target) return;
    for (int i = 0; i < PageControl1->count(); ++i) {
        if (PageControl1->widget(i)->isAncestorOf(target)) {
            const QSignalBlocker block(PageControl1);
            PageControl1->setCurrentIndex(i);
            m_lastPage = i;
        }
    }
    if (isVisible()) {
        raise();
        target->setFocus();
    }
}

// Successful statuses are ignored, so callers can pass every status through without testing it.
void TRecordForm::showStatus(const db::Status& status) {
    if (!status) showOutcome(RuleOutcome::failed(status));
}

// ---- actions

bool TRecordForm::postPending() {
    if (GridCustom) GridCustom->endEdit();
    if (!m_table || !m_source->isEditing()) return true;
    m_refusalShown = false;
    const db::Status s = m_source->post();
    if (!s) {
        if (!m_refusalShown) showStatus(s);
        return false;
    }
    refreshShared();
    return true;
}

bool TRecordForm::editRow() {
    if (!m_table) return false;
    const db::Status s = m_source->edit();
    showStatus(s);
    return s.ok();
}

// A refused post keeps the current row. A move past either end puts the cursor back on the last or
// first row, and NotFound, as on an empty table, is not reported. Leaving a new row returns the
// form to edit mode.
void TRecordForm::navigate(int step) {
    if (!m_table) return;
    if (!postPending()) return;
    db::Status s;
    switch (step) {
        case 0: s = m_source->first(); break;
        case 1: s = m_source->prior(); break;
        case 2: s = m_source->next(); break;
        default: s = m_source->last(); break;
    }
    // At either end the cursor stays on the row it had.
    if (m_table->eof()) s = m_source->last();
    else if (m_table->bof()) s = m_source->first();
    if (!s && s.kind() != db::ErrorKind::NotFound) showStatus(s);
    if (m_insertMode) EditModeOn();
}

bool TRecordForm::GotoRecNo(uint32_t recno) {
    if (!m_table || !postPending()) return false;
    const db::Status s = m_source->goTo(recno);
    showStatus(s);
    // afterScroll runs whatever the outcome, so the status line matches the row the cursor ends
    // on.
    afterScroll();
    return s.ok();
}

// Posts, enters insert mode, shows the first tab without firing pageChanged, appends a row, then
// focuses the code edit if there is a code cell, otherwise the first control.
void TRecordForm::BitBtnNewClick() {
    if (!m_table) return;
    if (!postPending()) return;
    if (!m_insertMode) InsertModeOn();
    {
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(0);
        m_lastPage = 0;
    }
    const db::Status s = m_source->append();
    showStatus(s);
    if (QWidget* focus = m_codeStack ? DBEditCode : firstControl()) focus->setFocus();
}

// A row still being inserted is only cancelled, so nothing on file is deleted. For a stored row,
// pending edits are discarded before deleteRow runs and its outcome is shown. In both cases the
// form returns to edit mode and the controls, shared views and status line are refreshed.
void TRecordForm::DeleteClick() {
    if (!m_table || m_table->isEmpty()) return;
    if (Messages::confirm(kDeleteRecordQuestion, MessageButtons::YesNoCancel) !=
        MessageAnswer::Yes)
        return;
    if (m_table->state() == db::CursorState::Insert) {
        m_source->cancel();
    } else {
        if (GridCustom) GridCustom->endEdit();
        m_source->cancel();
        showOutcome(deleteRow());
    }
    EditModeOn();
    m_source->resync();
    refreshShared();
    afterScroll();
}

void TRecordForm::OKClick() {
    if (!postPending()) return;
    close();
}

void TRecordForm::cancelPending() {
    if (GridCustom) GridCustom->endEdit();
    if (m_table) m_source->cancel();
}

void TRecordForm::CancelClick() {
    cancelPending();
    close();
}

// Opens on the first tab without firing pageChanged; the custom grid shows only when it has rows
// to show.
void TRecordForm::showSetUp() {
    {
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(0);
        m_lastPage = 0;
    }
    if (GridCustom) GridCustom->setVisible(GridCustom->rowsShown() > 0);
    BitBtnHelp->setEnabled(HelpAvailable());
    SizeChildForm(this, m_panel, nullptr);
    show();
    raise();
    afterScroll();
    if (QWidget* first = firstControl()) first->setFocus();
}

// Without a code cell only the flag changes.
void TRecordForm::InsertModeOn() {
    m_insertMode = true;
    if (!m_codeStack) return;
    LabelCode->setText(m_insertCaption);
    m_codeStack->setCurrentWidget(DBEditCode);
    DBEditCode->setFocus();
}

// Focus moves only while the first tab shows and the window is visible, so calls made during setup
// or from another tab do not take focus.
void TRecordForm::EditModeOn() {
    m_insertMode = false;
    if (m_codeStack) {
        LabelCode->setText(m_editCaption);
        m_codeStack->setCurrentWidget(DBTextCode);
    }
    if (PageControl1->currentIndex() == 0 && isVisible()) {
        if (QWidget* first = firstControl()) first->setFocus();
    }
}

// Changing tabs while a new row is being inserted posts it first. On refusal, if showOutcome did
// not move to the field's tab, the previous tab is put back with signals blocked so this handler
// does not run again.
void TRecordForm::pageChanged(int index) {
    if (m_table && m_table->state() == db::CursorState::Insert) {
        if (!postPending()) {
            // The refusal has shown the page of the field to mend.
            if (PageControl1->currentIndex() == index) {
                const QSignalBlocker block(PageControl1);
                PageControl1->setCurrentIndex(m_lastPage);
            }
            return;
        }
    }
    if (m_insertMode) EditModeOn();
    m_lastPage = index;
    // The status line is cleared on the first tab; afterScroll sets it again on the next cursor
    // move.
    if (index == 0) StatusBar1->clear();
    pageShown(index);
}

void TRecordForm::pageShown(int index) {
    if (index == 0) {
        if (QWidget* first = firstControl()) first->setFocus();
    } else if (GridCustom && GridCustom->parentWidget() &&
               PageControl1->widget(index)->isAncestorOf(GridCustom)) {
        // Focus goes to the page itself rather than a grid cell.
        PageControl1->widget(index)->setFocus();
        GridCustom->viewport()->update();
    }
}

QString TRecordForm::rowStatusText() const {
    // The status line shows FULLNAME, or nothing when there is no table or no row.
    return m_table && !m_table->isEmpty() ? QString::fromStdString(m_table->asString("FULLNAME"))
                                          : QString();
}

void TRecordForm::afterScroll() {
    StatusBar1->setText(rowStatusText());
    const int page = PageControl1->currentIndex();
    // pageShown runs only for tabs after the first, so a scroll does not move focus on the first
    // tab.
    if (page > 0) pageShown(page);
}

// ---- notes

void TRecordForm::importNotes() {
    FileDialogs* dialogs = FileDialogs::instance();
    if (!dialogs || !m_table) return;
    const QString name = dialogs->openFileName(QStringLiteral("Import"), DataDir(), kMemoFileFilter,
                                               QStringLiteral("txt"));
    if (name.isEmpty()) return;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        Messages::error(QStringLiteral("The file could not be read: ") + name);
        return;
    }
    const QString text = QString::fromLocal8Bit(file.readAll());
    if (!editRow()) return;
    QApplication::clipboard()->setText(text);
    DBMemoNotes->setFocus();
    DBMemoNotes->insertPlainText(text);
}

// Writes the memo's current text, saved or not, encoded with the local 8-bit codec; a failed open
// or write shows one error naming the file.
void TRecordForm::exportNotes() {
    FileDialogs* dialogs = FileDialogs::instance();
    if (!dialogs) return;
    const QString name = dialogs->saveFileName(QStringLiteral("Export"), DataDir(), kMemoFileFilter,
                                               QStringLiteral("txt"));
    if (name.isEmpty()) return;
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(DBMemoNotes->toPlainText().toLocal8Bit()) < 0) {
        Messages::error(QStringLiteral("The file could not be written: ") + name);
    }
}

void TRecordForm::spellNotes() {
    if (!m_table) return;
    // A browsed row is put into edit state first; if that fails nothing is checked.
    if (m_table->state() == db::CursorState::Browse && !editRow()) return;
    // A new row is checked once it is on file.
    if (m_table->state() != db::CursorState::Edit) return;
    TMainForm* main = MainForm();
    if (auto* speller = main ? qobject_cast<TSpellingForm*>(main->EnsureForm(TSpellingForm::FormNumber))
                             : nullptr) {
        speller->CheckMemoSpelling(DBMemoNotes);
    }
}

void TRecordForm::printNotes() {
    ReportPrinterDialogs* dialogs = ReportPrinterDialogs::instance();
    if (!dialogs) return;
    std::unique_ptr<QPagedPaintDevice> device = dialogs->setupPrinter();
    if (!device) return;
    QString title;
    // The title comes from the line edit bound to printTitleField; a missing or non-line-edit
    // control leaves it empty.
    if (auto* edit = qobject_cast<QLineEdit*>(control(m_printTitleField))) title = edit->text();
    // The document name is set only when the device is a QPrinter.
    if (auto* printer = dynamic_cast<QPrinter*>(device.get())) {
        printer->setDocName(title + QStringLiteral(" Notes"));
    }
    QTextDocument document(DBMemoNotes->toPlainText());
    document.print(device.get());
}

// ---- window

void TRecordForm::closeEvent(QCloseEvent* event) {
    if (!postPending()) {
        event->ignore();
        return;
    }
    if (m_insertMode) EditModeOn();
    const QString code =
        m_table && !m_table->isEmpty() && DBTextCode ? DBTextCode->text().trimmed() : QString();
    closeTables();
    StartCode.clear();
    if (m_callBack.armed()) m_callBack.ReturnValue(code);
    // With FreeOnClose the window is deleted after closing; otherwise it is only hidden.
    if (FreeOnClose) setAttribute(Qt::WA_DeleteOnClose);
    TChildForm::closeEvent(event);
}

void TRecordForm::resizeEvent(QResizeEvent* event) {
    TChildForm::resizeEvent(event);
    // The content panel is re-centred after each resize.
    CenterContentPanel(this, m_panel, nullptr, nullptr);
}

// Ctrl+PgUp/PgDn go to the first/last row and Alt+PgUp/PgDn to the prior/next one; bare PgUp/PgDn
// also move prior/next when m_plainPageKeys is set. Shift is masked out, so Shift+Ctrl+PgUp counts
// as Ctrl+PgUp. Handled keys return true so the focused control never sees them; any other
// combination passes on.
bool TRecordForm::eventFilter(QObject* watched, QEvent* event) {
    // The window sees the page keys first, in any of its controls.
    if (event->type() != QEvent::KeyPress || !isVisible()) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Key presses in other windows' widgets are passed on untouched.
    if (!widget || (widget != this && !isAncestorOf(widget))) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_PageUp && key->key() != Qt::Key_PageDown) return false;
    const bool up = key->key() == Qt::Key_PageUp;
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::AltModifier | Qt::ControlModifier);
    if (GridCustom) GridCustom->endEdit();
    if (mods == Qt::ControlModifier) {
        navigate(up ? 0 : 3);
    } else if (mods == Qt::AltModifier || (mods == Qt::NoModifier && m_plainPageKeys)) {
        navigate(up ? 1 : 2);
    } else {
        return false;
    }
    return true;
}

}  // namespace tolvenix::ui
