/*
 * Builds the employee record window on TRecordForm: page one, page two, a notes page and an
 * insurance-ID page. FormSetup opens the employee table and, only once, the insurance-ID cursor
 * with its own DataSource. limitIds keeps that cursor's key range on the current employee's code;
 * it runs after a scroll, a delete, a new ID row and a showing of the ID page. postPending posts
 * the employee through the base and then any pending ID row. cancelPending drops both. closeTables
 * detaches and frees the ID cursor and its lookups before the base closes its tables.
 */
#include "patients/ui/employee/employee_form.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/kit/hourglass_cursor.h"
#include "core/shell/messages.h"
#include "core/text/text_helpers.h"
#include "core/ui/kit/links/check_box_link.h"
#include "core/ui/kit/links/grid_link.h"
#include "core/ui/kit/open_cell.h"
#include "core/ui/shell/child_layout.h"
#include "patients/records/employee_record.h"
#include "patients/ui/custom/custom_field_grid.h"
#include "patients/ui/images/photo_menu.h"
#include "patients/ui/employee/provider_id_grid.h"
#include "patients/ui/record/contact_pages.h"
#include "patients/ui/record/record_links.h"

namespace tolvenix::ui {

TEmployeeForm::TEmployeeForm(TFileForm& files, QWidget* parent)
    : TRecordForm(files, Lifetime::Kept, parent) {
    setObjectName("EmployeeForm");
    setWindowTitle(kEmployeeCaption);
    // Made before the pages because buildIdsPage hands it to the ID model.
    m_idSource = new DataSource(this);
    buildPageOne();
    buildPageTwo();
    buildNotesPage(QStringLiteral("Not&es"), QStringLiteral("TITLE"));
    buildIdsPage();
    setCodeCaptions(QStringLiteral("Employee Code"), QStringLiteral("Employee Code:"));
    finishLayout(HelpContext);
    NavFirst->setToolTip(QStringLiteral("Go to first employee [Ctrl + Page Up]"));
    NavPrior->setToolTip(QStringLiteral("Go to previous employee [Alt + Page Up]"));
    NavNext->setToolTip(QStringLiteral("Go to next employee [Alt + Page Down]"));
    NavLast->setToolTip(QStringLiteral("Go to last employee [Ctrl + Page Down]"));
    // The custom field definitions are loaded only after buildPageTwo has created GridCustom.
    GridCustom->loadDefinitions(files);
}

TEmployeeForm::~TEmployeeForm() {
    // Called by name because the base destructor can no longer reach this override.
    TEmployeeForm::closeTables();
}

QWidget* TEmployeeForm::buildPageOne() {
    QWidget* page = newPage(QStringLiteral("Employee Page &1"));
    auto* grid = new QGridLayout;
    int row = addCodeRow(grid, page, QStringLiteral("EMPLOYEE"), QStringLiteral(">aaaaaaaaaa;1; "));
    row = addNameRows(grid, row, page);
    // Looked up after addNameRows has created the LASTNAME edit.
    titleFromNameOnLeave(qobject_cast<QLineEdit*>(control(QStringLiteral("LASTNAME"))));
    QLineEdit* title = boundEdit(page, QStringLiteral("TITLE"));
    properCaseOnLeave(title);
    addRow(grid, row++, 0, QStringLiteral("Title and Name"), title);
    row = addAddressRows(grid, row, page, QStringLiteral(">aaaa;0; "));
    row = addPhoneRows(grid, row, page);
    addRow(grid, row++, 0, QStringLiteral("Mobile Phone"),
           withDialButton(page, phoneEdit(page, QStringLiteral("PHONE_CELL")),
                          QStringLiteral("Dial mobile phone")));
    auto* schedule = new QCheckBox(QStringLiteral("Schedule"), page);
    new CheckBoxLink(schedule, m_source, QStringLiteral("SCHEDULE"));
    bind(schedule, QStringLiteral("SCHEDULE"));
    grid->addWidget(schedule, row++, 1);
    buildPhotoPage(page, grid, QStringLiteral("&Photo..."), patients::PhotoMenuOptions{true, true});
    // Search is usable only when an employee chooser is provided.
    BitBtnSearch->setEnabled(bool(recordWindowLinks().chooseEmployee));
    return page;
}

QWidget* TEmployeeForm::buildPageTwo() {
    QWidget* page = newPage(QStringLiteral("Employee Page &2"));
    auto* grid = new QGridLayout;
    int row = 0;
    addRow(grid, row++, 0, QStringLiteral("Birth Date"),
           dateCell(page, QStringLiteral("BIRTHDATE")));
    addRow(grid, row++, 0, QStringLiteral("SS#"),
           boundEdit(page, QStringLiteral("SS"), QStringLiteral("999\\-99\\-9999;1; ")));
    addRow(grid, row++, 0, QStringLiteral("Tax ID#"), boundEdit(page, QStringLiteral("TAX_ID")));
    addRow(grid, row++, 0, QStringLiteral("License#"), boundEdit(page, QStringLiteral("LICENSE")));
    addRow(grid, row++, 0, QStringLiteral("E-mail"),
           withSendEmail(page, boundEdit(page, QStringLiteral("EMAIL"))));
    GridCustom = new CustomFieldGrid(CustomFieldOwner::employee(), page);
    GridCustom->setObjectName("GridCustom");
    GridCustom->setDataSource(m_source);
    CustomPageLayout(page, grid, GridCustom);
    return page;
}

QWidget* TEmployeeForm::buildIdsPage() {
    QWidget* page = newPage(QStringLiteral("Insu&rance ID's"));
    // The model reads rows through m_idSource, which has no cursor until FormSetup gives it one.
    IdModel = new ProviderIdModel(m_files, m_idSource, page);
    DBGridIds = new QTableView(page);
    DBGridIds->setObjectName("DBGridIds");
    DBGridIds->setAccessibleName(QStringLiteral("Insurance ID's"));
    DBGridIds->setModel(IdModel);
    // The delegate gets PanelAutoFill so that code cells can show and accept auto-fill hints.
    DBGridIds->setItemDelegate(new ProviderIdDelegate(m_files, PanelAutoFill, DBGridIds));
    // An editor opened by merely moving would hand its unchanged text back as a change.
    DBGridIds->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    DBGridIds->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGridIds->verticalHeader()->hide();
    // The ID column takes whatever width the other columns leave.
    DBGridIds->horizontalHeader()->setSectionResizeMode(ProviderIdModel::ColumnId,
                                                        QHeaderView::Stretch);
    // At least as wide as each title, whatever the header's font.
    const std::pair<int, int> widths[] = {{ProviderIdModel::ColumnCode, 110},
                                          {ProviderIdModel::ColumnName, 200},
                                          {ProviderIdModel::ColumnSignature, 190}};
    // Example: if the Name header's size hint is 230, that column gets 230; if the hint is 150, it
    // gets 200.
    for (const auto& [column, width] : widths)
        DBGridIds->setColumnWidth(
            column, std::max(width, DBGridIds->horizontalHeader()->sectionSizeHint(column)));
    new GridLink(DBGridIds, IdModel);
    m_idSource->setObjectName("DataSourceInsID");

    auto* newId = new QPushButton(QStringLiteral("&New"), page);
    newId->setObjectName("BitBtnNewId");
    auto* deleteId = new QPushButton(QStringLiteral("&Delete"), page);
    deleteId->setObjectName("BitBtnDeleteId");
    auto* list = new QPushButton(QStringLiteral("Insurance &List..."), page);
    list->setObjectName("BitBtnInsList");
    list->setToolTip(QStringLiteral("List insurance companies [F5]"));
    // Enabled only when a contact chooser is provided.
    list->setEnabled(bool(recordWindowLinks().chooseContact));
    // Not auto-default, so Enter on the page does not press any of these buttons.
    for (QPushButton* b : {newId, deleteId, list}) b->setAutoDefault(false);
    connect(newId, &QPushButton::clicked, this, &TEmployeeForm::NewIdClick);
    connect(deleteId, &QPushButton::clicked, this, &TEmployeeForm::DeleteIdClick);
    connect(list, &QPushButton::clicked, this, &TEmployeeForm::InsuranceCodeListClick);
    GridPageLayout(page, DBGridIds, {newId, deleteId, list});
    return page;
}

void TEmployeeForm::FormSetup() {
    const HourglassCursor hourglass;
    // If the employee table does not open, the form is not set up.
    if (!openTable(TableNo::Employee, "EMPLOYEE", "PILOT_STAT <> 2")) return;
    // The ID cursor is opened on the first setup only; later calls reuse it.
    if (!m_ids) {
        m_ids = openOwn(TableNo::InsuranceID);
        if (!m_ids) return;
        showStatus(m_ids->setIndex("KEY"));
        // Each new ID row is filled with the current employee's code, or an empty code when there
        // is no employee table.
        m_ids->setOnNewRecord([this](db::Cursor& row) {
            const QString code =
                m_table ? QString::fromStdString(m_table->asString("EMPLOYEE")) : QString();
            showStatus(FillNewProviderId(row, code));
        });
        // Bound after the new-row callback is installed, so rows appended through the source get
        // filled.
        m_idSource->setCursor(m_ids.get());
    }
    // Moves to the first employee; any error goes to the status line.
    Messages::statusError(m_source->first());
    showSetUp();
}

QWidget* TEmployeeForm::firstControl() const {
    return control(QStringLiteral("TITLE"));
}

QString TEmployeeForm::rowStatusText() const {
    auto text = [this](const char* field) {
        auto* edit = qobject_cast<QLineEdit*>(control(QString::fromLatin1(field)));
        return edit ? edit->text() : QString();
    };
    // Read from the edits rather than the table, so the text shows unposted typing; a missing edit
    // contributes an empty part.
    return JoinNameParts({text("FIRSTNAME"), text("MIDDLE"), text("LASTNAME")});
}

RuleOutcome TEmployeeForm::postRules(db::Cursor& row) {
    return EmployeePostRules(m_files, row);
}

db::Status TEmployeeForm::fillNewRow(db::Cursor& row) {
    return FillNewEmployee(row);
}

RuleOutcome TEmployeeForm::deleteRow() {
    // A pending ID edit is dropped before the employee goes. limitIds then re-ranges the ID cursor
    // to whatever row is now current.
    m_idSource->cancel();
    const RuleOutcome outcome = DeleteEmployee(m_files, *m_table);
    limitIds();
    return outcome;
}

void TEmployeeForm::refreshShared() {
    if (m_files.Employee) Messages::statusError(m_files.Employee->refresh());
}

bool TEmployeeForm::postPending() {
    // If the employee row fails to post, its ID row is left unposted too.
    if (!TRecordForm::postPending()) return false;
    // An identifier typed into its open cell is in no edit yet: its text comes first (a code
    // typed while the hint shows takes the hint's proposal).
    TakeOpenCell(*DBGridIds);
    // With no ID cursor, or no ID edit pending, there is nothing more to post.
    if (!m_ids || !m_idSource->isEditing()) return true;
    const db::Status s = m_idSource->post();
    if (!s) {
        showStatus(s);
        return false;
    }
    return true;
}

void TEmployeeForm::cancelPending() {
    // The ID row's pending change is dropped along with the employee's.
    if (m_ids) m_idSource->cancel();
    TRecordForm::cancelPending();
}

void TEmployeeForm::limitIds() {
    if (!m_ids) return;
    // An employee still being inserted has no code on file, so it is treated like one with none. A
    // code made only of spaces gives no rows as well.
    const QString code =
        m_table && !m_table->isEmpty() && m_table->state() != db::CursorState::Insert
            ? QString::fromStdString(m_table->asString("EMPLOYEE"))
            : QString();
    if (code.trimmed().isEmpty()) {
        // No employee on file: no identifier rows.
        showStatus(SetKeyRange(*m_ids, ProviderIdPrefix(QStringLiteral("\x01"))));
    } else {
        showStatus(SetKeyRange(*m_ids, ProviderIdPrefix(code)));
    }
    // Resynced so that the grid shows the new range.
    m_idSource->resync();
}

void TEmployeeForm::afterScroll() {
    // A pending ID row is posted before moving to another employee, whose range would hide it. A
    // failure is shown, but the scroll still goes ahead.
    if (m_ids && m_idSource->isEditing()) showStatus(m_idSource->post());
    TRecordForm::afterScroll();
    limitIds();
}

void TEmployeeForm::pageShown(int index) {
    TRecordForm::pageShown(index);
    // The range is refreshed each time the ID page is shown.
    if (index == PageIds) {
        limitIds();
        DBGridIds->setFocus();
    }
}

void TEmployeeForm::NewIdClick() {
    // No ID row is added without an employee on file, because the new row takes that employee's
    // code.
    if (!m_ids || !m_table || m_table->isEmpty() ||
        m_table->state() == db::CursorState::Insert)
        return;
    // The employee's own change stays pending: OK posts and Cancel drops both together.
    if (m_idSource->isEditing()) {
        if (db::Status s = m_idSource->post(); !s) {
            showStatus(s);
            return;
        }
    }
    // Re-ranged before the append so that the new row falls under the current employee.
    limitIds();
    showStatus(m_idSource->append());
    DBGridIds->setFocus();
}

void TEmployeeForm::DeleteIdClick() {
    // An empty cursor, or one past its end, has no row to delete.
    if (!m_ids || m_ids->isEmpty() || m_ids->eof()) return;
    if (Messages::confirm(kDeleteProviderIdQuestion, MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    // A new row not yet posted is only cancelled; there is nothing on file to delete.
    if (m_ids->state() == db::CursorState::Insert) {
        m_idSource->cancel();
        return;
    }
    // Edits pending on an existing row are dropped before it is deleted.
    m_idSource->cancel();
    showStatus(m_idSource->deleteRecord());
}

void TEmployeeForm::InsuranceCodeListClick() {
    if (!recordWindowLinks().chooseContact || !m_ids) return;
    const ListChoice choice =
        recordWindowLinks().chooseContact(this, ContactView::Insurance, false, false, false);
    // The chooser may change the Contact index; it goes back to CODE whether or not a company was
    // chosen.
    if (m_files.Contact) Messages::statusError(m_files.Contact->setIndex("CODE"));
    // Any result other than 13 leaves the ID rows as they are.
    if (choice.result != 13) return;
    // With no current row, one is appended to take the chosen code.
    if (m_ids->isEmpty() || m_ids->eof()) showStatus(m_idSource->append());
    showStatus(m_idSource->setFieldText(QStringLiteral("INS_CODE"), choice.code));
    const QModelIndex current = DBGridIds->currentIndex();
    // The cell moves to the Signature column once the code is set.
    DBGridIds->setCurrentIndex(current.siblingAtColumn(ProviderIdModel::ColumnSignature));
}

void TEmployeeForm::searchClick() {
    // Pending changes must post first; if they fail, the chooser is not opened.
    if (!postPending() || !recordWindowLinks().chooseEmployee) return;
    const ListChoice choice = recordWindowLinks().chooseEmployee(this, true);
    // The employee index goes back to EMPLOYEE after the chooser.
    if (m_files.Employee) Messages::statusError(m_files.Employee->setIndex("EMPLOYEE"));
    if (choice.result == 13) GotoRecNo(choice.recno);
}

void TEmployeeForm::closeTables() {
    // The source lets go of the cursor before the cursor is freed.
    if (m_idSource) m_idSource->setCursor(nullptr);
    m_ids.reset();
    // The model's contact lookup cursor and name cache are released too.
    if (IdModel) IdModel->releaseLookups();
    TRecordForm::closeTables();
}

bool TEmployeeForm::eventFilter(QObject* watched, QEvent* event) {
    // F5 in the Code column of the ID grid opens the insurance list and consumes the key; every
    // other event goes to the base filter.
    if (watched == DBGridIds && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5 &&
        DBGridIds->currentIndex().column() == ProviderIdModel::ColumnCode) {
        InsuranceCodeListClick();
        return true;
    }
    return TRecordForm::eventFilter(watched, event);
}

}  // namespace tolvenix::ui
