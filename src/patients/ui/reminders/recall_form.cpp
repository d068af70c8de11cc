/*
 * The reminder record window, a TRecordForm over the Recall file with one page whose tab bar is
 * hidden. It binds patient, date, reminder type, description, procedure, provider and notes to the
 * window's cursor. Each list button and Search opens its list through the record-window links and
 * is enabled only when that link is set. A choice from a list first puts the row into edit, or
 * appends one on an empty file, then writes the field through the data source. NewForPatient
 * starts a new reminder filled with a patient, client and default provider.
 */
#include "patients/ui/reminders/recall_form.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/kit/hourglass_cursor.h"
#include "core/security/session.h"
#include "core/data/engine_failure.h"
#include "core/shell/messages.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/links/memo_link.h"
#include "core/ui/shell/child_layout.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/spelling/spelling_form.h"
#include "patients/keys/key_builder.h"
#include "patients/reminders/reminder_record.h"
#include "patients/ui/record/contact_pages.h"
#include "patients/ui/record/record_links.h"

namespace tolvenix::ui {
namespace {

// Each pair joins a shown text to the code stored in RCL_TYPE; the blank entry stores a single
// space.
Choices ReminderKinds() {
    return {{QString(), QStringLiteral(" ")},
            {QStringLiteral("Reminder Only"), QStringLiteral("R")},
            {QStringLiteral("Alert on New Appointment Only"), QStringLiteral("A")},
            {QStringLiteral("Alert on New Billing Only"), QStringLiteral("B")},
            {QStringLiteral("Alert on New Appointment or Billing"), QStringLiteral("T")},
            {QStringLiteral("Alert on Patient Lookup"), QStringLiteral("L")}};
}

// Empty when there is no patient cursor, the code is blank or no patient has it (a read failure is
// reported). The lookup moves the shared Patient cursor; a code " ab12 " is found as "AB12" and
// gives "LASTNAME, FIRSTNAME MIDDLE".
QString PatientName(TFileForm& files, const QString& code) {
    if (!files.Patient || code.trimmed().isEmpty()) return QString();
    if (!FoundOrReported(FindCode(*files.Patient, "CODE", "CODE", code.trimmed().toUpper())))
        return QString();
    db::Cursor& p = *files.Patient;
    return QString::fromStdString(p.asString("LASTNAME")) + QStringLiteral(", ") +
           QString::fromStdString(p.asString("FIRSTNAME")) + QLatin1Char(' ') +
           QString::fromStdString(p.asString("MIDDLE"));
}

}  // namespace

TRecallForm::TRecallForm(TFileForm& files, QWidget* parent)
    : TRecordForm(files, Lifetime::Kept, parent) {
    setObjectName("RecallForm");
    setWindowTitle(kRecallCaption);
    // Plain Page Up and Page Down also move, as the tooltips set below announce.
    m_plainPageKeys = true;
    buildPage();
    // There is only one page, so its tab is hidden.
    PageControl1->tabBar()->hide();
    finishLayout(HelpContext);
    NavFirst->setToolTip(QStringLiteral("Go to first reminder [Ctrl + Page Up]"));
    NavPrior->setToolTip(QStringLiteral("Go to previous reminder [Page Up]"));
    NavNext->setToolTip(QStringLiteral("Go to next reminder [Page Down]"));
    NavLast->setToolTip(QStringLiteral("Go to last reminder [Ctrl + Page Down]"));
}

TRecallForm::~TRecallForm() {
    // In a destructor a virtual call goes no further than the class being destroyed; the qualified
    // call makes plain that this class's closeTables runs here.
    TRecallForm::closeTables();
}

void TRecallForm::buildPage() {
    QWidget* page = newPage(kRecallCaption);
    auto* grid = new QGridLayout;
    const RecordWindowLinks& links = recordWindowLinks();
    int row = 0;

    DBEditPatient = boundEdit(page, QStringLiteral("PATIENT"), kCodeMask);
    DBEditPatient->setObjectName("DBEditPatient");
    new AutoFillHint(DBEditPatient, m_files.Patient, TableNo::Patient, PanelAutoFill);
    // The name beside the code is refreshed when the patient edit is left.
    connect(DBEditPatient, &QLineEdit::editingFinished, this, &TRecallForm::ShowPatientName);
    auto* patientCell = new QWidget(page);
    auto* patientRow = new QHBoxLayout(patientCell);
    patientRow->setContentsMargins(0, 0, 0, 0);
    // The list button and F5 are enabled only when the choosePatient link is set.
    patientRow->addWidget(withListButton(patientCell, DBEditPatient,
                                         QStringLiteral("List all patients [F5]"),
                                         bool(links.choosePatient), [this] { pickPatient(); }));
    LabelPatient = new QLabel(patientCell);
    LabelPatient->setObjectName("LabelPatient");
    // Leaves room for about 34 average characters of the patient's name.
    LabelPatient->setMinimumWidth(LabelPatient->fontMetrics().averageCharWidth() * 34);
    patientRow->addWidget(LabelPatient, 1);
    addRow(grid, row++, 0, QStringLiteral("Patient"), patientCell);

    addRow(grid, row++, 0, QStringLiteral("Date"), dateCell(page, QStringLiteral("DATE")));
    // The combo box writes the chosen code to RCL_TYPE through the window's data source.
    DBComboBoxType = NewChoiceBox(page, m_source, QStringLiteral("RCL_TYPE"), ReminderKinds());
    DBComboBoxType->setObjectName("DBComboBoxType");
    addRow(grid, row++, 0, QStringLiteral("Reminder Type"),
           bind(DBComboBoxType, QStringLiteral("RCL_TYPE")));
    addRow(grid, row++, 0, QStringLiteral("Description"),
           boundEdit(page, QStringLiteral("DESC")));
    DBEditProcedure = boundEdit(page, QStringLiteral("PROCEDURE"), kCodeMask);
    DBEditProcedure->setObjectName("DBEditProcedure");
    new AutoFillHint(DBEditProcedure, m_files.Code, TableNo::Code, PanelAutoFill);
    // Leaving the procedure edit fills the description from the billing code.
    connect(DBEditProcedure, &QLineEdit::editingFinished, this, &TRecallForm::procedureLeft);
    addRow(grid, row++, 0, QStringLiteral("Procedure"),
           withListButton(page, DBEditProcedure, QStringLiteral("List all billing codes [F5]"),
                          bool(links.chooseBillingCode), [this] { pickProcedure(); }));
    QLineEdit* provider = boundEdit(page, QStringLiteral("EMPLOYEE"), kCodeMask);
    new AutoFillHint(provider, m_files.Employee, TableNo::Employee, PanelAutoFill);
    addRow(grid, row++, 0, QStringLiteral("Provider"),
           withListButton(page, provider, QStringLiteral("List all employees [F5]"),
                          bool(links.chooseEmployee), [this] { pickEmployee(); }));
    DBMemoNotes = new QPlainTextEdit(page);
    DBMemoNotes->setObjectName("DBMemoNotes");
    // MemoLink keeps the memo and NOTES in step; bind records the memo under NOTES so control()
    // can find it.
    new MemoLink(DBMemoNotes, m_source, QStringLiteral("NOTES"));
    bind(DBMemoNotes, QStringLiteral("NOTES"));
    DBMemoNotes->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* spell = new QAction(QStringLiteral("&Spell"), DBMemoNotes);
    spell->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // The Ctrl+S shortcut acts only while the notes have the focus.
    spell->setShortcutContext(Qt::WidgetShortcut);
    TMainForm* main = MainForm();
    // Spelling is offered only when a main window exists and its factory has the spelling window.
    spell->setEnabled(main && main->factory().hasWindow(TSpellingForm::FormNumber));
    DBMemoNotes->addAction(spell);
    connect(spell, &QAction::triggered, this, &TRecallForm::spellNotes);
    connect(DBMemoNotes, &QWidget::customContextMenuRequested, this, [this, spell](QPoint at) {
        QMenu* menu = DBMemoNotes->createStandardContextMenu();
        menu->addSeparator();
        menu->addAction(spell);
        menu->exec(DBMemoNotes->mapToGlobal(at));
        // The menu is made for each request and deleted once exec returns.
        delete menu;
    });
    addRow(grid, row, 0, QStringLiteral("Notes"), DBMemoNotes)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The notes row takes the height the other rows leave.
    grid->setRowStretch(row++, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid, 1);
    layout->addWidget(buildRecordButtons(page, false, QString()));
    // Search is enabled only when the searchReminder link is set.
    BitBtnSearch->setEnabled(bool(links.searchReminder));
}

void TRecallForm::FormSetup() {
    const HourglassCursor hourglass;
    // An empty tag and filter open the whole Recall file; a failed open has already been shown, so
    // the window is not shown.
    if (!openTable(TableNo::Recall, "", "")) return;
    // Starts on the first reminder; only a failed move is shown.
    Messages::statusError(m_source->first());
    showSetUp();
}

void TRecallForm::NewForPatient(const QString& patient, const QString& client) {
    BitBtnNewClick();
    // When New was refused or the cursor did not go into insert, nothing is filled.
    if (!m_table || m_table->state() != db::CursorState::Insert) return;
    // Each field is set on its own and a failed set is shown, so a refused CLIENT does not stop
    // PATIENT or EMPLOYEE.
    showStatus(m_source->setFieldText(QStringLiteral("CLIENT"), client));
    showStatus(m_source->setFieldText(QStringLiteral("PATIENT"), patient));
    showStatus(m_source->setFieldText(QStringLiteral("EMPLOYEE"), DefaultProvider()));
    ShowPatientName();
    // The date is the first thing to type once patient and provider are filled.
    if (QWidget* date = control(QStringLiteral("DATE"))) date->setFocus();
}

void TRecallForm::ShowPatientName() {
    LabelPatient->setText(PatientName(m_files, DBEditPatient->text()));
}

QWidget* TRecallForm::firstControl() const {
    return DBEditPatient;
}

bool TRecallForm::editRow() {
    if (!m_table) return false;
    // A row already in edit or insert is left as it is.
    if (m_source->isEditing()) return true;
    // An empty file has no row to edit, so a new one is appended instead.
    const db::Status s = m_table->isEmpty() ? m_source->append() : m_source->edit();
    showStatus(s);
    return s.ok();
}

RuleOutcome TRecallForm::postRules(db::Cursor& row) {
    return ReminderPostRules(m_files, row);
}

db::Status TRecallForm::fillNewRow(db::Cursor&) {
    // New reminder rows need nothing filled in, so this always succeeds.
    return {};
}

RuleOutcome TRecallForm::deleteRow() {
    // The delete's status becomes the outcome; the focus goes back to the patient edit either way.
    const RuleOutcome outcome = RuleOutcome::failed(m_source->deleteRecord());
    DBEditPatient->setFocus();
    return outcome;
}

void TRecallForm::refreshShared() {
    // The shared Recall cursor is refreshed so other views see the post or delete; only a failure
    // is shown.
    if (m_files.Recall) Messages::statusError(m_files.Recall->refresh());
}

void TRecallForm::afterScroll() {
    TRecordForm::afterScroll();
    // Runs the base handling first, then shows the new row's patient name.
    ShowPatientName();
}

void TRecallForm::pickPatient() {
    const ListChoice choice =
        recordWindowLinks().choosePatient(this, DBEditPatient->text().trimmed(), false);
    // Any result other than 13, or a row that cannot be put into edit, leaves the reminder
    // unchanged.
    if (choice.result != 13 || !editRow()) return;
    showStatus(m_source->setFieldText(QStringLiteral("PATIENT"), choice.code));
    ShowPatientName();
}

void TRecallForm::pickEmployee() {
    const ListChoice choice = recordWindowLinks().chooseEmployee(this, false);
    if (choice.result != 13 || !editRow()) return;
    showStatus(m_source->setFieldText(QStringLiteral("EMPLOYEE"), choice.code));
}

void TRecallForm::pickProcedure() {
    const ListChoice choice =
        recordWindowLinks().chooseBillingCode(this, DBEditProcedure->text().trimmed());
    // DESC is read from the shared Code cursor's current row, so this also needs that cursor to
    // exist.
    if (choice.result != 13 || !editRow() || !m_files.Code) return;
    showStatus(m_source->setFieldText(QStringLiteral("PROCEDURE"), choice.code));
    showStatus(m_source->setFieldText(QStringLiteral("DESC"),
                                      QString::fromStdString(m_files.Code->asString("DESC"))));
}

void TRecallForm::procedureLeft() {
    const QString code = DBEditProcedure->text().trimmed();
    // Nothing is done for a blank code, a missing billing or own cursor, or an empty reminder
    // file.
    if (code.isEmpty() || !m_files.Code || !m_table || m_table->isEmpty()) return;
    // The code is looked up as typed after trimming; not found leaves the description as it is.
    if (!FoundOrReported(FindCode(*m_files.Code, "CODE", "CODE", code))) return;
    showStatus(m_source->setFieldText(QStringLiteral("DESC"),
                                      QString::fromStdString(m_files.Code->asString("DESC"))));
}

void TRecallForm::searchClick() {
    // Pending changes must post first; a refused post or a missing link opens nothing.
    if (!postPending() || !recordWindowLinks().searchReminder) return;
    const ListChoice choice = recordWindowLinks().searchReminder(this);
    // The shared Recall cursor goes back to the DATE index after the list closes, whatever it
    // closed with.
    if (m_files.Recall) Messages::statusError(m_files.Recall->setIndex("DATE"));
    // Only a result of 13 moves the window to the chosen reminder's record number.
    if (choice.result == 13) GotoRecNo(choice.recno);
}

}  // namespace tolvenix::ui
