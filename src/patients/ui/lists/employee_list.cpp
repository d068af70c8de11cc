/*
 * Runs the employee pick list over the file form's shared employee cursor. The constructor fills
 * two sort items and a two-column grid, and showEvent binds the data source and an
 * EmployeeListFind to whatever cursor the form holds when the list is shown. The base class's sort
 * and find boxes then drive applySort and applyFind. New and Edit read the grid row again before
 * opening window 6, and closing puts the shared cursor back in employee-code order on its current
 * record.
 */
#include "patients/ui/lists/employee_list.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QComboBox>

#include "core/data/engine_failure.h"
#include "core/shell/messages.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/shell/window_factory.h"
#include "patients/records/employee_record.h"
#include "patients/ui/lists/list_grid_model.h"
#include "patients/ui/record_window.h"

namespace tolvenix::ui {

TEmployeeList::TEmployeeList(TFileForm& files, WindowFactory* factory, QWidget* parent)
    : TListWindow(files, factory, QStringLiteral("List Employees"), 5, parent) {
    setObjectName(QStringLiteral("EmployeeList"));
    sortBox()->addItem(QStringLiteral("Employee Code"));
    sortBox()->addItem(QStringLiteral("Name"));
    setGridModel(new ListGridModel(m_source, {{"EMPLOYEE", "Employee"}, {"TITLE", "Name"}}, {},
                                   this));
    resize(560, 420);
}

TEmployeeList::~TEmployeeList() {
    m_source->setCursor(nullptr);
    delete m_find;
}

// The list lives on the stack for one modal exec. Any result but kAccept, or a form with no
// employee cursor, gives nullopt. Otherwise the code is read from the shared cursor, which the
// list itself moves.
std::optional<QString> TEmployeeList::pick(TFileForm& files, QWidget* parent) {
    TEmployeeList list(files, nullptr, parent);
    list.setPickOnly(true);
    list.exec();
    if (list.ResultCode() != kAccept || !files.Employee) return std::nullopt;
    return QString::fromStdString(files.Employee->asString("EMPLOYEE")).trimmed();
}

void TEmployeeList::showEvent(QShowEvent* event) {
    db::Cursor* employees = m_files.Employee.get();
    // The find is rebuilt whenever the form's cursor differs from the one the source shows, so a
    // reopened cursor is never searched through an old find. A null cursor leaves m_find null, and
    // every sort and find then returns an empty status.
    if (!m_find || m_source->cursor() != employees) {
        delete m_find;
        m_find = employees ? new EmployeeListFind(*employees) : nullptr;
        m_source->setCursor(employees);
    }
    TListWindow::showEvent(event);
}

void TEmployeeList::sizeColumns() {
    QTableView* view = grid();
    view->setColumnWidth(0, 110);
    // The name column takes the rest of the visible width, so both columns end at the grid's right
    // edge.
    view->setColumnWidth(1, gridRoom() - 110);
}

db::Status TEmployeeList::applySort(int index) {
    if (!m_find) return {};
    // Sort indexes outside 0..1 are clamped. A failed sort change returns its status without
    // finding again.
    if (db::Status s = m_find->setSort(EmployeeListSort(qBound(0, index, 1))); !s) return s;
    return applyFind(findEdit()->text());
}

db::Status TEmployeeList::applyFind(const QString& text) {
    return m_find ? m_find->find(text) : db::Status{};
}

db::Status TEmployeeList::shown() {
    // Only a nonblank StartText positions the list; otherwise the sort's own find stands.
    if (!m_find || StartText.trimmed().isEmpty()) return {};
    return m_find->start(StartText, EmployeeListSort(qMax(0, sortBox()->currentIndex())));
}

bool TEmployeeList::recordWindowExists() const {
    return m_factory && m_factory->hasWindow(EmployeeFormNumber);
}

void TEmployeeList::accepted() {
    if (editOnOK(OpenOnOK) || !gridRowCurrent()) return;
    closeWithResult(kAccept);
}

void TEmployeeList::newOrEdit(bool isNew) {
    // The grid row is read again; a row that cannot be read is not opened.
    if (db::Cursor* employees = m_source->cursor(); employees && ReportFailure(employees->refresh()))
        return;
    // chosenRecord may turn isNew true when the view has no rows, so Edit on an empty list starts
    // a new employee.
    const std::optional<uint32_t> recno = chosenRecord(isNew);
    if (!recno) return;
    if (CloseFirst) CloseFirst->close();
    openRecord(m_factory ? dynamic_cast<RecordWindow*>(m_factory->EnsureForm(EmployeeFormNumber))
                         : nullptr,
               isNew, *recno);
}

void TEmployeeList::deleteRow() {
    const RuleOutcome outcome = DeleteEmployee(m_files, *m_source->cursor());
    if (!outcome) Messages::error(outcome.message);
    rowsMoved();
}

void TEmployeeList::closing() {
    OpenOnOK = false;
    StartText.clear();
    CloseFirst = nullptr;
    db::Cursor* employees = m_source->cursor();
    // A pick-only list hides New, so it leaves the shared cursor's order as it was.
    if (employees && newButton()->isVisibleTo(this)) {
        const uint32_t recno = employees->recordNumber();
        RestoreOrder(*employees, "EMPLOYEE", recno);
    }
}

}  // namespace tolvenix::ui
