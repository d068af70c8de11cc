/*
 * Runs the patient record window. The constructor builds eleven tab pages (nine through their
 * builders, with the chart and images set up here), the bottom button row and the status bar.
 * FormSetup opens the window's own cursors, places the patient cursor on the start code or record,
 * and shows the window. Every move off a row (navigation, search, new, a page change, close) goes
 * through leaveRow or postPatient, so a pending edit is posted through the patient rules before
 * the cursor moves, and a refusal stops the move. TablePatientAfterScroll refreshes the header
 * after each move, and ChangePageControl fills the page being entered; m_filling holds both
 * handlers off while the code itself changes page or cursor.
 */
#include "patients/ui/patient/patient_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/data/rules/rules_on_post.h"
#include "core/text/currency_text.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/kit/proper_case_edit.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/shell/account_notices.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/shell/child_layout.h"
#include "core/ui/shell/window_factory.h"
#include "patients/patient/patient_texts.h"
#include "patients/records/patient_delete.h"
#include "patients/records/patient_record.h"
#include "patients/records/person_code.h"
#include "patients/ui/chart/tooth_chart_panel.h"
#include "patients/ui/custom/custom_field_grid.h"
#include "patients/ui/images/image_collection_view.h"
#include "patients/ui/images/photo_frame.h"
#include "patients/ui/lists/patient_list.h"
#include "patients/ui/patient/field_rows.h"

namespace tolvenix::ui {

namespace {

// The four moves shared by the shortcut keys and the navigator buttons; navigate treats any value
// other than First, Prior and Next as Last.
enum Move { First, Prior, Next, Last };

// Gives blank when there is no cursor, as before openTables or after closeTables.
QString rowTextOrBlank(db::Cursor* row, const char* field) {
    return row ? QString::fromStdString(row->asString(field)) : QString();
}

// One of the window's own cursors, on `tag`; the failure when it cannot be opened or ordered
// (a page would otherwise show a patient with no lines, bills or reminders).
db::Result<std::unique_ptr<db::Cursor>> openOwn(TFileForm& files, int table, const char* tag) {
    // Opened shared so other windows can hold the same file; when opening or setting the index
    // fails, only the status is returned, never the cursor.
    auto opened = db::Cursor::open(QFile::encodeName(AssignTableFile(files, table)).toStdString(),
                                   db::AccessMode::Shared);
    if (!opened) return opened.status();
    if (db::Status s = (*opened)->setIndex(tag); !s) return s;
    return std::move(*opened);
}

}  // namespace

// A function-local static, so one installed dialog serves every patient window; an empty function
// means none is installed, and FormSetup then disables the client button.
PartyDialog& TPatientForm::partyDialogHook() {
    static PartyDialog dialog;
    return dialog;
}

// Replaces the dialog for all windows at once; an open window's client button follows only at its
// next FormSetup.
void TPatientForm::setPartyDialog(PartyDialog dialog) {
    partyDialogHook() = std::move(dialog);
}

TPatientForm::TPatientForm(TFileForm& files, WindowFactory* factory, Lifetime lifetime,
                           QWidget* parent)
    : TChildForm(lifetime, parent),
      m_files(files),
      m_factory(factory),
      m_dsPatient(new DataSource(this)),
      m_dsImage(new DataSource(this)) {
    setObjectName(QStringLiteral("PatientForm"));
    setWindowTitle(kPatientFileCaption);
    FreeOnClose = lifetime == Lifetime::FreedOnClose;
    m_callBack.Clear();

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("PanelContent"));
    auto* layout = new QVBoxLayout(m_content);
    m_pages = new QTabWidget(m_content);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(m_pages, 1);

    // Each page's caption with its accelerator, its object name and its builder; a null builder
    // leaves the page empty for the chart and images code below.
    struct PageDef {
        const char* caption;
        const char* name;
        void (TPatientForm::*build)(QWidget*);
    };
    const PageDef pages[] = {
        {"Page &1", "TabSheetPage1", &TPatientForm::buildPageOne},
        {"Page &2", "TabSheetPage2", &TPatientForm::buildPageTwo},
        {"Page &3", "TabSheetCustom", &TPatientForm::buildPageThree},
        {"&Family", "TabSheetFamily", &TPatientForm::buildFamilyPage},
        {"&Billing", "TabSheetBilling", &TPatientForm::buildBillingPage},
        {"Char&t", "TabSheetChart", nullptr},
        {"Not&es", "TabSheetNotes", &TPatientForm::buildNotesPage},
        {"&Ledger", "TabSheetHistory", &TPatientForm::buildLedgerPage},
        {"Re&minders", "TabSheetRecall", &TPatientForm::buildRecallPage},
        {"&Appointments", "TabSheetAppts", &TPatientForm::buildApptPage},
        {"Ima&ges", "TabSheetImages", nullptr},
    };
    // Created before the loop, so it already exists while the page builders run.
    m_autoFill = new TAutoFillPanel(m_content);
    for (const PageDef& def : pages) {
        auto* page = new QWidget(m_pages);
        page->setObjectName(QLatin1String(def.name));
        m_pages->addTab(page, QLatin1String(def.caption));
        // A pointer-to-member call: each builder receives the page it fills.
        if (def.build) (this->*def.build)(page);
    }
    // The chart and the image collection.
    {
        // Pages are found by object name, so this does not depend on their order in the table
        // above.
        QWidget* chartPage = page(QStringLiteral("TabSheetChart"));
        auto* chartLayout = new QVBoxLayout(chartPage);
        m_chart = new ToothChartPanel(chartPage);
        chartLayout->addWidget(m_chart);
        // The images page gets only an empty layout here; openImages adds the collection view to
        // it once the image cursor exists.
        new QVBoxLayout(page(QStringLiteral("TabSheetImages")));
        m_chart->setDataSources(m_dsPatient, m_dsImage);
    }
    // buildButtons creates m_navigator, which the next line needs.
    buildButtons();
    // The navigator's parent is the button row, so this adds the whole bottom row to the content.
    layout->addWidget(m_navigator->parentWidget());
    m_statusBar = new QStatusBar(m_content);
    m_status = new QLabel(m_statusBar);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->addWidget(m_status, 1);
    m_statusBar->setSizeGripEnabled(false);
    layout->addWidget(m_statusBar);
    setWidget(m_content);

    // m_targetPage is the page last entered; the tab handler reads it before overwriting it, which
    // is how it knows the chart is being left.
    m_targetPage = m_pages->widget(0);
    connect(&AccountNotices::instance(), &AccountNotices::accountsChanged, this,
            &TPatientForm::rereadTotals);
    // While the code switches pages itself (m_filling), nothing is posted or filled.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_filling) return;
        // Leaving the chart saves its edits.
        if (m_targetPage == page(QStringLiteral("TabSheetChart")) && m_dsPatient->isEditing() &&
            m_dsPatient->state() == DataSetState::Edit)
            (void)postPatient();  // a refused save has shown its box and keeps the edit
        m_targetPage = m_pages->widget(index);
        ChangePageControl();
    });
    // Moves made while filling are ignored; FormSetup calls TablePatientAfterScroll itself once
    // the cursor is placed.
    connect(m_dsPatient, &DataSource::scrolled, this, [this] {
        if (!m_filling) TablePatientAfterScroll();
    });

    const struct {
        QKeySequence keys;
        Move move;
    } keys[] = {{QKeySequence(Qt::ALT | Qt::Key_PageUp), Prior},
                {QKeySequence(Qt::ALT | Qt::Key_PageDown), Next},
                {QKeySequence(Qt::CTRL | Qt::Key_PageUp), First},
                {QKeySequence(Qt::CTRL | Qt::Key_PageDown), Last}};
    for (const auto& key : keys) {
        auto* shortcut = new QShortcut(key.keys, m_content);
        // WidgetWithChildrenShortcut keeps the keys to this window's content, so another open
        // patient window does not catch them.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, move = key.move] {
            // In default-settings mode only the template row is edited, so the keys do nothing;
            // FormSetup disables the navigator buttons for the same mode.
            if (!m_defaultSettings) navigate(move);
        });
    }
    resize(900, 640);
}

// The images view goes before the data sources lose their cursors; the cursors themselves are
// destroyed with the unique_ptr members after this body.
TPatientForm::~TPatientForm() {
    delete m_images;
    m_dsPatient->setCursor(nullptr);
    m_dsImage->setCursor(nullptr);
}

// Linear search by object name; null when no page has that name.
QWidget* TPatientForm::page(const QString& objectName) const {
    for (int i = 0; i < m_pages->count(); ++i)
        if (m_pages->widget(i)->objectName() == objectName) return m_pages->widget(i);
    return nullptr;
}

void TPatientForm::buildButtons() {
    auto* row = new QWidget(m_content);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    SetHelpContext(this, kHelpContext);
    m_help = NewHelpButton(row, kHelpContext);
    m_help->setObjectName(QStringLiteral("BitBtnHelp"));
    m_ok = NewRowButton(RowButton::Ok, row);
    m_ok->setObjectName(QStringLiteral("BitBtnOK"));
    m_cancel = NewRowButton(RowButton::Cancel, row);
    m_cancel->setObjectName(QStringLiteral("BitBtnCancel"));
    connect(m_ok, &QPushButton::clicked, this, &TPatientForm::BitBtnOKClick);
    connect(m_cancel, &QPushButton::clicked, this, &TPatientForm::BitBtnCancelClick);
    m_navigator = new QWidget(row);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    auto* nav = new QHBoxLayout(m_navigator);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(1);
    const struct {
        Qt::ArrowType arrow;
        const char* text;
        const char* hint;
        Move move;
    } buttons[] = {
        {Qt::NoArrow, "|<", "Go to first patient [Ctrl + Page Up]", First},
        {Qt::LeftArrow, "", "Go to previous patient [Alt + Page Up]", Prior},
        {Qt::RightArrow, "", "Go to next patient [Alt + Page Down]", Next},
        {Qt::NoArrow, ">|", "Go to last patient [Ctrl + Page Down]", Last},
    };
    for (const auto& b : buttons) {
        auto* button = new QToolButton(m_navigator);
        button->setArrowType(b.arrow);
        button->setText(QLatin1String(b.text));
        button->setToolTip(QLatin1String(b.hint));
        // The hint up to " [" is the accessible name: "Go to first patient [Ctrl + Page Up]" reads
        // "Go to first patient".
        button->setAccessibleName(QString::fromLatin1(b.hint).section(QLatin1String(" ["), 0, 0));
        // Clicking a navigator button leaves focus on the field that had it.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, move = b.move] { navigate(move); });
        nav->addWidget(button);
    }
    layout->addWidget(m_help);
    layout->addStretch(1);
    layout->addWidget(m_ok);
    layout->addWidget(m_cancel);
    layout->addWidget(m_navigator);
}

// Opens every own cursor once; on any failure closeTables runs, so the window is either fully open
// or holds no cursor, and the patient cursor is stored only on success.
db::Status TPatientForm::openTables() {
    if (m_opened) return {};
    auto patients = openOwn(m_files, TableNo::Patient, "CODE");
    db::Status s = patients.status();
    if (s) s = openImages();
    if (s) s = reopenPageTables();
    if (!s) {
        closeTables();
        return s;
    }
    m_tablePatient = std::move(*patients);
    // Every post of the window's row runs the patient rules, then writes the chart back.
    m_tablePatient->setBeforePost([this](db::Cursor& row) -> db::Status {
        m_refusal = PatientPostRules(m_files, row, m_defaultSettings);
        if (!m_refusal) return {db::ErrorKind::Invalid, m_refusal.message.toStdString()};
        if (m_chart && m_chart->buffers().belongsTo(row)) return m_chart->buffers().writeBack(row);
        return {};
    });
    // Outside default-settings mode the template patient "0" is filtered out; a filter failure is
    // only reported on the status bar.
    if (!m_defaultSettings) Messages::statusError(m_tablePatient->setFilter("CODE <> '0'"));
    m_dsPatient->setCursor(m_tablePatient.get());
    m_opened = true;
    return {};
}

db::Status TPatientForm::openImages() {
    // The image collection works on one cursor for its whole life: it is made with the cursor
    // when the window opens its tables, again for another practice's file.
    const QString path = AssignTableFile(m_files, TableNo::Images);
    // The same file already open keeps its cursor and view.
    if (m_tableImage && m_imagesPath == path) return {};
    // The view goes before the cursor it works on, and the data source is detached before that
    // cursor is reset.
    delete m_images;
    m_images = nullptr;
    m_dsImage->setCursor(nullptr);
    m_tableImage.reset();
    auto opened = openOwn(m_files, TableNo::Images, "KEY");
    if (!opened) return opened.status();
    m_tableImage = std::move(*opened);
    m_imagesPath = path;
    m_dsImage->setCursor(m_tableImage.get());
    QWidget* imagesPage = page(QStringLiteral("TabSheetImages"));
    m_images = new patients::ImageCollectionView(m_dsImage, imagesPage);
    m_images->setFiles(&m_files);
    imagesPage->layout()->addWidget(m_images);
    return {};
}

db::Status TPatientForm::reopenPageTables() {
    // Estimates switch the line and bill cursors to the estimate tables; before the ledger page
    // exists m_estimates is null and the bill tables are used.
    const bool estimates = m_estimates && m_estimates->isChecked();
    const std::pair<std::unique_ptr<db::Cursor>*, int> pages[] = {
        {&m_tableTran, estimates ? TableNo::EstimateDetail : TableNo::Tran},
        {&m_tableInvoice, estimates ? TableNo::Estimate : TableNo::Invoice},
        {&m_tableRecall, TableNo::Recall},
        {&m_tableAppt, TableNo::Appt}};
    db::Status first;
    // All four are attempted even after a failure; a failed one is left null and only the first
    // failure is returned.
    for (const auto& [cursor, table] : pages) {
        auto opened = openOwn(m_files, table, "PATIENT");
        if (!opened && first) first = opened.status();
        *cursor = opened ? std::move(*opened) : nullptr;
    }
    return first;
}

void TPatientForm::closeTables() {
    // A closed window holds no table: the runs and backup take them exclusively.
    delete m_images;
    m_images = nullptr;
    // Each data source is cleared before its cursor is reset, so no source points at a destroyed
    // cursor.
    m_dsImage->setCursor(nullptr);
    m_tableImage.reset();
    m_dsPatient->setCursor(nullptr);
    m_tablePatient.reset();
    m_tableTran.reset();
    m_tableInvoice.reset();
    m_tableRecall.reset();
    m_tableAppt.reset();
    m_opened = false;
}

void TPatientForm::setPagesShown() {
    for (const char* name : {"TabSheetFamily", "TabSheetChart", "TabSheetNotes", "TabSheetHistory",
                             "TabSheetRecall", "TabSheetAppts", "TabSheetImages"}) {
        // Seven pages are hidden in default-settings mode, leaving the three record pages and
        // Billing.
        m_pages->setTabVisible(m_pages->indexOf(page(QLatin1String(name))), !m_defaultSettings);
    }
}

void TPatientForm::FormSetup() {
    // Set up again while open (a list's Edit): the row being changed is posted first.
    if (m_opened && !leaveRow()) return;
    // m_filling holds off the tab and scroll handlers until the cursor is placed.
    m_filling = true;
    setPagesShown();
    if (db::Status s = openTables(); !s) {
        m_filling = false;
        Messages::statusError(s);
        return;
    }
    m_pages->setCurrentIndex(0);
    m_targetPage = m_pages->widget(0);
    db::Cursor& patients = *m_tablePatient;
    Messages::statusError(patients.setIndex("CODE"));
    bool placed = false;
    // The start code is cut to 20 characters before trimming, so leading spaces count: "  A1" is
    // searched as "A1".
    if (!StartCode.trimmed().isEmpty() && !m_defaultSettings) {
        auto found = patients.seek(db::IndexKey::text(StartCode.left(20).trimmed().toStdString()));
        placed = !ReportFailure(found) && *found;
        // The window then takes the order of the shared patient cursor, on the row found.
        const uint32_t record = patients.recordNumber();
        if (m_files.Patient) Messages::statusError(patients.setIndex(m_files.Patient->indexName()));
        if (placed) Messages::statusError(patients.goTo(record));
    }
    // With no code found, StartRecord (1 or more) is used, otherwise the first row.
    if (!placed) {
        if (StartRecord >= 1)
            GotoRecNo(patients, StartRecord);
        else
            Messages::statusError(patients.first());
    }
    if (m_defaultSettings) {
        const RuleOutcome opened = OpenDefaultPatientRecord(m_files, patients);
        if (!opened) Messages::error(opened.message);
    }
    m_navigator->setEnabled(!m_defaultSettings);
    m_clientButton->setEnabled(bool(partyDialogHook()));
    m_filling = false;
    m_dsPatient->resync();
    EditMode();
    if (m_customGrid) m_customGrid->loadDefinitions(m_files);
    if (m_images) m_images->setUp();
    CheckBoxEstimateClick();
    TablePatientAfterScroll();
    // The child is sized around its content at the content's natural size.
    m_content->resize(m_content->sizeHint().expandedTo(QSize(960, 640)));
    SizeChildForm(this, m_content, nullptr);
    show();
    raise();
    if (mdiArea()) mdiArea()->setActiveSubWindow(this);
    // Focus goes to the last name in every case.
    m_lastName->setFocus();
}

// A refused post leaves the window on its row and returns false; otherwise the result is whether
// the record was reached.
bool TPatientForm::GotoRecord(uint32_t recordNumber) {
    if (!m_tablePatient || !leaveRow()) return false;
    const bool there = GotoRecNo(*m_tablePatient, int(recordNumber));
    m_dsPatient->resync();
    return there;
}

void TPatientForm::refreshSharedPatient() {
    if (m_files.Patient) Messages::statusError(m_files.Patient->refresh());
}

bool TPatientForm::postPatient() {
    // The custom grid's open cell is committed first so its value is part of the row.
    if (m_customGrid) m_customGrid->endEdit();
    if (!m_dsPatient->isEditing()) return true;
    const bool wasNew = m_dsPatient->state() == DataSetState::Insert;
    // Cleared so a failure that is not from the rules (m_refusal still ok) shows the engine's own
    // text.
    m_refusal = {};
    const db::Status s = m_dsPatient->post();
    if (!s) {
        const QString message =
            m_refusal.ok() ? FailureText(s) : m_refusal.message;
        const QString field = m_refusal.field;
        // Page one is shown when a field is named or a new row fails, since the code edit lives
        // there.
        if (!field.isEmpty() || wasNew) showPageOne();
        Messages::error(message.isEmpty() ? RuleOutcome::failed(s).message : message);
        QWidget* control =
            field.isEmpty() ? nullptr : m_content->findChild<QWidget*>(ControlName(field));
        // A new row's refused CODE with no control of that name focuses the code edit itself.
        if (!control && wasNew && field == QLatin1String("CODE")) control = m_codeEdit;
        // Only a control visible within the content takes focus, so a field on a hidden page is
        // not focused.
        if (control && control->isVisibleTo(m_content)) control->setFocus();
        return false;
    }
    // The chart follows the new row to its posted position before the header is refreshed.
    if (wasNew && m_chart) m_chart->buffers().followPostedRow(*m_tablePatient);
    refreshSharedPatient();
    // A posted new row leaves insert mode: the code turns back into read-only text.
    if (wasNew) EditMode();
    TablePatientAfterScroll();
    return true;
}

bool TPatientForm::leaveRow() {
    if (m_customGrid) m_customGrid->endEdit();
    // Outside insert mode the code is shown as text before the post.
    if (m_codeEdit->isVisible() && m_dsPatient->state() != DataSetState::Insert) EditMode();
    return postPatient();
}

void TPatientForm::navigate(int how) {
    if (!m_tablePatient || !leaveRow()) return;
    if (m_codeEdit->isVisible()) EditMode();
    switch (how) {
        case First:
            Messages::statusError(m_dsPatient->first());
            break;
        case Prior:
            Messages::statusError(m_dsPatient->prior());
            break;
        case Next:
            Messages::statusError(m_dsPatient->next());
            break;
        default:
            Messages::statusError(m_dsPatient->last());
            break;
    }
}

// The responsible-party line stays shown in both: a new row has its party too (a new family
// member's is the family's), and a hidden line reads as no guarantor.
void TPatientForm::InsertMode() {
    // Insert shows the code as an editable, focused field; EditMode shows it as read-only text.
    m_codeEdit->show();
    m_codeText->hide();
    m_codeEdit->setFocus();
}

void TPatientForm::EditMode() {
    m_codeEdit->hide();
    m_codeText->show();
    // Focus moves to the search button only on page one and only when it is visible.
    if (m_pages->currentIndex() == 0 && m_search->isVisible()) m_search->setFocus();
}

void TPatientForm::showPageOne() {
    m_targetPage = m_pages->widget(0);
    // The switch is made with m_filling set, so the tab handler neither posts nor fills the page.
    m_filling = true;
    m_pages->setCurrentIndex(0);
    m_filling = false;
}

void TPatientForm::BitBtnNewClick() {
    if (!m_tablePatient) return;
    // The chart is told of the new row first, before any pending row is posted.
    if (m_chart) m_chart->newRow();
    showPageOne();
    if (m_codeEdit->isVisible() || m_dsPatient->isEditing()) {
        // A pending row is posted first; a refusal abandons the new row.
        if (!postPatient()) return;
    }
    // Cancel goes back to the patient shown now, not to whichever row precedes the new one.
    const uint32_t shown = m_tablePatient->isEmpty() ? 0 : m_tablePatient->recordNumber();
    InsertMode();
    if (db::Status s = m_dsPatient->append(); !s) {
        Messages::error(RuleOutcome::failed(s).message);
        EditMode();
        return;
    }
    // Set only after the append succeeds, so a failed append keeps the previous return record.
    m_returnRecord = int(shown);
    if (db::Status s = FillNewPatient(m_files, *m_tablePatient); !s)
        Messages::error(RuleOutcome::failed(s).message);
    auto proposed = ProposePatientCode(m_files);
    if (proposed && !proposed->isEmpty())
        Messages::statusError(m_tablePatient->setString("CODE", proposed->toStdString()));
    // Called after FillNewPatient and the code write, which change the row outside the bound
    // controls.
    m_dsPatient->fieldWritten(-1, nullptr);
    TablePatientAfterScroll();
    // With a proposed code, focus goes to the first name; without one the user types the code.
    if (proposed && !proposed->isEmpty())
        page(QStringLiteral("TabSheetPage1"))
            ->findChild<QWidget*>(ControlName(QStringLiteral("FIRSTNAME")))
            ->setFocus();
    else
        m_codeEdit->setFocus();
}

void TPatientForm::BitBtnDeleteClick() {
    if (!m_tablePatient || m_tablePatient->isEmpty()) return;
    // Only Yes deletes; No and Cancel both leave the row as it is.
    if (Messages::confirm(kDeleteRecordQuestion, MessageButtons::YesNoCancel) != MessageAnswer::Yes)
        return;
    // A row never posted is only cancelled; nothing is deleted from the file.
    if (m_dsPatient->state() == DataSetState::Insert) {
        m_dsPatient->cancel();
    } else {
        if (m_dsPatient->isEditing()) m_dsPatient->cancel();
        const RuleOutcome outcome = DeletePatient(m_files, *m_tablePatient);
        if (!outcome) {
            Messages::error(outcome.message);
            return;
        }
    }
    EditMode();
    refreshSharedPatient();
    m_dsPatient->resync();
    const bool sharedEmpty = !m_files.Patient || m_files.Patient->isEmpty();
    // The window closes when no patient remains or in default-settings mode.
    if (sharedEmpty || m_defaultSettings) close();
}

void TPatientForm::BitBtnSearchClick() {
    if (!leaveRow()) return;
    if (m_codeEdit->isVisible()) EditMode();
    TPatientList list(m_files, nullptr, this);
    list.KeepOrder = true;
    list.setPickOnly(true);
    list.exec();
    if (list.ResultCode() == ResultDialog::kAccept && m_files.Patient) {
        // The picked row is reached through the shared cursor's index and record number, so the
        // window takes that order.
        Messages::statusError(m_tablePatient->setIndex(m_files.Patient->indexName()));
        GotoRecNo(*m_tablePatient, int(m_files.Patient->recordNumber()));
        m_dsPatient->resync();
        TablePatientAfterScroll();
    }
    // The shared cursor is put back on CODE whether or not a patient was picked.
    if (m_files.Patient) Messages::statusError(m_files.Patient->setIndex("CODE"));
}

void TPatientForm::BitBtnOKClick() {
    if (!postPatient()) return;
    // The image row's post failure is only reported on the status bar, and the window still
    // closes.
    if (m_dsImage->isEditing()) Messages::statusError(m_dsImage->post());
    close();
}

void TPatientForm::BitBtnCancelClick() {
    if (m_customGrid) m_customGrid->endEdit();
    // Cancel on any other page discards the edit and returns to page one without closing.
    if (m_pages->currentIndex() != 0) {
        if (m_dsPatient->isEditing()) m_dsPatient->cancel();
        showPageOne();
        return;
    }
    if (m_dsPatient->state() == DataSetState::Insert) {
        m_dsPatient->cancel();
        // A cancelled insert returns to the patient shown when New was pressed: New pressed on
        // record 42 comes back to 42; with 0 recorded it steps back one row.
        if (m_returnRecord > 0) {
            GotoRecNo(*m_tablePatient, m_returnRecord);
            m_returnRecord = 0;
        } else {
            Messages::statusError(m_tablePatient->prior());
        }
        m_dsPatient->resync();
        EditMode();
        // An empty file has no patient to show, so the window closes.
        if (m_tablePatient->isEmpty()) close();
        return;
    }
    if (m_dsPatient->isEditing()) m_dsPatient->cancel();
    close();
}

void TPatientForm::closeEvent(QCloseEvent* event) {
    // FormCloseQuery: a pending row is posted; a refusal keeps the window open.
    if (m_opened && !postPatient()) {
        event->ignore();
        return;
    }
    // FormClose
    StartCode.clear();
    StartRecord = 0;
    // Read before closeTables drops the cursor; the callback gets the trimmed code, or blank when
    // there was no cursor.
    const QString code = rowTextOrBlank(m_tablePatient.get(), "CODE").trimmed();
    EditMode();
    showPageOne();
    closeTables();
    TChildForm::closeEvent(event);
    m_callBack.ReturnValue(code);
}

bool TPatientForm::eventFilter(QObject* watched, QEvent* event) {
    // F5 runs the picker registered for the watched edit and swallows the key; an edit without one
    // passes it on.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        if (auto it = m_pickers.constFind(watched); it != m_pickers.constEnd()) {
            (*it)();
            return true;
        }
    } else if (event->type() == QEvent::Resize &&
               (watched == m_ledgerLines || watched == m_ledgerBills)) {
        // The ledger columns are resized with their grids; the event still goes on to the base
        // filter.
        sizeLedgerColumns();
    } else if (event->type() == QEvent::FocusOut) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && m_properCase.contains(edit)) ProperCaseEdit(edit);
        // Leaving the zip edit first writes the controls into the row, then fills the city from
        // the zip; a city written there is announced to the controls.
        if (edit && edit == m_zip && m_tablePatient && m_dsPatient->isActive()) {
            Messages::statusError(m_dsPatient->updateRecord());
            if (GetCityFromZip(m_files, m_zip->text(), m_city->text(), *m_tablePatient))
                m_dsPatient->fieldWritten(-1, nullptr);
        }
    }
    return TChildForm::eventFilter(watched, event);
}

void TPatientForm::refreshInsuranceNames(FirstFailure* failures) {
    // Failures go to the caller's collector when one is given, otherwise to this local one
    // reported at the end.
    FirstFailure own;
    // Blocks 1 to 3 read INS1_CODE to INS3_CODE; a block without a company label is skipped.
    for (int n = 0; n < 3; ++n) {
        if (!m_insCompany[n]) continue;
        const QString code =
            rowTextOrBlank(m_tablePatient.get(), ("INS" + std::to_string(n + 1) + "_CODE").c_str());
        m_insCompany[n]->setText(InsuranceCompanyName(m_files, code, failures ? *failures : own));
    }
    own.report();
}

QString TPatientForm::insuranceTabText(int block) const {
    return m_insurance ? m_insurance->tabText(block - 1) : QString();
}

void TPatientForm::TablePatientAfterScroll() {
    db::Cursor* row = m_tablePatient.get();
    if (!row) return;
    // What could not be read shows blank; the first failure is reported once the page is
    // filled.
    FirstFailure failures;
    refreshInsuranceNames(&failures);
    // An empty file in insert mode still has a row: the one being typed.
    const bool hasRow = !row->isEmpty() || row->state() == db::CursorState::Insert;
    const ResponsibleParty party = hasRow ? ResponsiblePartyOf(m_files, *row, failures)
                                          : ResponsibleParty{QString(), std::nullopt};
    m_labelClient->setText(party.text);
    // Without a family balance both family labels show blank.
    const QString familyBalance = party.familyBalance ? CurrencyText(*party.familyBalance) : "";
    m_labelFamilyBalance->setText(familyBalance);
    m_ledgerFamilyBalance->setText(familyBalance);
    // A balance whose bytes are not a number shows blank, never $0.00.
    const std::optional<double> balance =
        hasRow ? StoredAmountShown(*row, "BALANCE", failures) : std::nullopt;
    m_labelBalance->setText(balance ? CurrencyText(*balance) : QString());
    m_labelLastPayment->setText(hasRow ? LastPaymentText(*row, failures) : QString());
    // Reported once, after all header values are read.
    failures.report();
    // The ledger page repeats the header's balance and last payment exactly as shown there.
    m_ledgerBalance->setText(m_labelBalance->text());
    m_ledgerLastPayment->setText(m_labelLastPayment->text());
    m_codeText->setText(rowTextOrBlank(row, "CODE").trimmed());
    referralHintFor(rowTextOrBlank(row, "REF_TYPE"));
    for (int n = 1; n <= 3; ++n) {
        m_insurance->setTabText(
            n - 1, InsuranceTabCaption(
                       n, rowTextOrBlank(row, ("INS" + std::to_string(n) + "_CODE").c_str())));
        DBEditInsCodeChange(n);
    }
    // A page other than page one is refilled for the new row, unless the code is filling.
    if (m_targetPage != m_pages->widget(0) && !m_filling) ChangePageControl();
    // Dates are Julian day numbers; 0 means no birth date and leaves the age blank.
    const int32_t birth = hasRow ? row->asDate("BIRTHDATE") : 0;
    m_labelAge->setText(birth ? PatientAgeText(QDate::fromJulianDay(birth),
                                               Clock::instance().now())
                              : QString());
    const QString status = hasRow ? PatientStatusText(*row) : QString();
    m_status->setText(status);
    // Default-settings mode always shows its own caption; otherwise the status is appended after "
    // - " when there is one.
    setWindowTitle(m_defaultSettings ? kDefaultPatientCaption
                   : status.isEmpty()  ? kPatientFileCaption
                                       : kPatientFileCaption + QStringLiteral(" - ") + status);
}

void TPatientForm::ChangePageControl() {
    // A new row is posted before another page shows its data; a refusal keeps page one.
    if (m_dsPatient->state() == DataSetState::Insert) {
        if (!postPatient()) {
            showPageOne();
            return;
        }
        EditMode();
    }
    // The page being entered is filled by its object name; a page not named here needs nothing.
    QWidget* target = m_targetPage;
    const QString name = target ? target->objectName() : QString();
    if (name == QLatin1String("TabSheetCustom")) {
        m_customGrid->viewport()->update();
    } else if (name == QLatin1String("TabSheetBilling")) {
        m_insurance->setCurrentIndex(0);
    } else if (name == QLatin1String("TabSheetHistory")) {
        fillLedger();
    } else if (name == QLatin1String("TabSheetAppts")) {
        fillAppts();
    } else if (name == QLatin1String("TabSheetRecall")) {
        fillRecalls();
    } else if (name == QLatin1String("TabSheetFamily")) {
        fillFamily();
    } else if (name == QLatin1String("TabSheetChart")) {
        if (m_chart) m_chart->ReadChartData();
    } else if (name == QLatin1String("TabSheetImages")) {
        if (m_images && m_tablePatient)
            m_images->showPatient(rowTextOrBlank(m_tablePatient.get(), "CODE").trimmed());
    }
}

}  // namespace tolvenix::ui
