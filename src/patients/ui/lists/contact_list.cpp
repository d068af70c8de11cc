/*
 * The address list window shows a grid over the contact table with three sorts and a view choice,
 * backed by a ContactListFind that filters, sorts and searches. The find object is made when the
 * window is shown over the files' contact cursor, and it is kept while that cursor stays the same.
 * New and edit open the guarantor, address or insurance record window that the current view calls
 * for, or hand the choice back to the caller. Closing clears the range and restores the cursor's
 * order or position.
 */
#include "patients/ui/lists/contact_list.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/data/engine_failure.h"
#include "core/shell/messages.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/shell/window_factory.h"
#include "patients/find/list_columns.h"
#include "patients/records/contact_record.h"
#include "patients/ui/lists/list_grid_model.h"
#include "patients/ui/record_window.h"

namespace tolvenix::ui {

namespace {

constexpr int kInsuranceWindow = -1;  // made for each use, not numbered

}  // namespace

TContactList::TContactList(TFileForm& files, WindowFactory* factory, QWidget* parent)
    : TListWindow(files, factory, QStringLiteral("Address List"), kHelpContext, parent) {
    setObjectName(QStringLiteral("ContactList"));
    // The item order must match ContactListSort, because applySort casts the box index to it
    // directly.
    for (const char* sort : {"Address Code", "Name", "Company"})
        sortBox()->addItem(QLatin1String(sort));
    m_viewBox = new QComboBox(this);
    m_viewBox->setObjectName(QStringLiteral("ComboBoxView"));
    // There is one entry per ContactView up to Locations, so the combo index equals the view's
    // value, which view() and setView rely on.
    for (int v = 0; v <= int(ContactView::Locations); ++v)
        m_viewBox->addItem(ContactListFind::viewText(ContactView(v)));
    addChoice(new QLabel(QStringLiteral("&View:"), this), m_viewBox);
    connect(m_viewBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { applyView(ContactView(index)); });

    // For example, LASTNAME "Smith", FIRSTNAME "Ann" and MIDDLE "B" give "Smith, Ann B".
    auto name = [](const QStringList& v) { return v[0] + ", " + v[1] + " " + v[2]; };
    auto phone = [](const QStringList& v) {
        const QString home = v[0].trimmed();
        // A home phone that is blank or only the empty mask falls back to the work phone.
        // Otherwise it is shown with " H" after it.
        return !home.isEmpty() && home != QLatin1String("(   )   -") ? v[0] + QStringLiteral(" H")
                                                                     : v[1];
    };
    setGridModel(new ListGridModel(m_source,
                                   {{"CODE", "Code"},
                                    {"COMPANY", "Company"},
                                    {"ADDRESS1", "Address"},
                                    {"CITY", "City"},
                                    {"STATE", "State"},
                                    {"ZIP", "Zip"}},
                                   {{1, {"Name", {"LASTNAME", "FIRSTNAME", "MIDDLE"}, name}},
                                    {3, {"Phone", {"PHONE_HOME", "PHONE"}, phone}}},
                                   this));
    resize(900, 480);
}

TContactList::~TContactList() {
    // The data source drops the cursor before the find object built on it is deleted.
    m_source->setCursor(nullptr);
    delete m_find;
}

void TContactList::setView(ContactView view) {
    // Signals are blocked so the index change doesn't call applyView a second time.
    const QSignalBlocker quiet(m_viewBox);
    m_viewBox->setCurrentIndex(int(view));
    applyView(view);
}

void TContactList::applyView(ContactView view) {
    // Nothing happens before the first show has made the find object, or while the window is
    // hidden; showEvent applies the view at that point.
    if (!m_find || !isVisible()) return;
    const db::Status found = m_find->setView(view);
    // New and Edit are enabled only when the record window for this view can be opened.
    const bool canOpen = recordWindowExists();
    newButton()->setEnabled(canOpen);
    editButton()->setEnabled(canOpen);
    findDone(found);
}

ContactView TContactList::view() const {
    // qMax turns the -1 index of an empty combo box into the first view.
    return ContactView(qMax(0, m_viewBox->currentIndex()));
}

void TContactList::showEvent(QShowEvent* event) {
    db::Cursor* contacts = m_files.Contact.get();
    // The find is rebuilt when there is none yet or when the files' contact cursor has changed
    // since the last show. A null cursor leaves no find, and sorting, finding and view changes
    // then do nothing.
    if (!m_find || m_source->cursor() != contacts) {
        delete m_find;
        m_find = contacts ? new ContactListFind(*contacts) : nullptr;
        m_source->setCursor(contacts);
    }
    // Only the view is taken here: the sort the showing applies finds its rows again, and
    // that answer is acted on.
    if (m_find) (void)m_find->setView(view());
    TListWindow::showEvent(event);
}

void TContactList::sizeColumns() {
    QTableView* view = grid();
    const int width = gridRoom();
    // The code and phone columns take a fifth each. Of the rest, the name gets 40% and the company
    // the remainder, so 1000 pixels give 200, 240, 360 and 200.
    view->setColumnWidth(0, width / 5);
    view->setColumnWidth(3, width / 5);
    view->setColumnWidth(1, int((width - 2 * (width / 5)) / 2.5));
    view->setColumnWidth(2, width - 2 * (width / 5) - view->columnWidth(1));
}

db::Status TContactList::applySort(int index) {
    if (!m_find) return {};
    // The index is clamped to the three sorts, and the current find text is searched again in the
    // new order.
    if (db::Status s = m_find->setSort(ContactListSort(qBound(0, index, 2))); !s) return s;
    return applyFind(findEdit()->text());
}

db::Status TContactList::applyFind(const QString& text) {
    return m_find ? m_find->find(text) : db::Status{};
}

int TContactList::targetWindow() const {
    // Address book mode always opens the address window, whatever the view.
    if (AddressBookMode) return AddressFormNumber;
    const QString letter = ContactListFind::viewLetter(view());
    if (letter == QLatin1String("G")) return GuarantorFormNumber;
    // Insurance views go through m_insuranceWindow, which is made for each use, rather than
    // through the factory.
    if (letter == QLatin1String("I")) return kInsuranceWindow;
    return AddressFormNumber;
}

bool TContactList::recordWindowExists() const {
    const int target = targetWindow();
    if (target == kInsuranceWindow) return bool(m_insuranceWindow);
    return m_factory && m_factory->hasWindow(target);
}

RecordWindow* TContactList::openRecordWindow() const {
    const int target = targetWindow();
    if (target == kInsuranceWindow) return m_insuranceWindow ? m_insuranceWindow() : nullptr;
    // dynamic_cast gives null when the factory's window is not a RecordWindow.
    return m_factory ? dynamic_cast<RecordWindow*>(m_factory->EnsureForm(target)) : nullptr;
}

void TContactList::accepted() {
    if (editOnOK(OpenOnOK)) return;
    // An empty view closes the list with nothing chosen; a find past the last row leaves it
    // open for another choice.
    if (!gridRowCurrent()) {
        if (model()->rowCount() == 0) reject();
        return;
    }
    closeWithResult(kAccept);
}

void TContactList::newOrEdit(bool isNew) {
    const std::optional<uint32_t> recno = chosenRecord(isNew);
    if (!recno) return;
    // In hand-back mode no record window opens: the caller gets the new-or-edit choice, and
    // ListRecNo gets the record number.
    if (HandBackNewEdit) {
        handBack(isNew);
        ListRecNo = *recno;
        return;
    }
    openRecord(openRecordWindow(), isNew, *recno);
}

void TContactList::deleteRow() {
    const RuleOutcome outcome = DeleteContactRecord(m_files, *m_source->cursor());
    if (!outcome) Messages::error(outcome.message);
    // The find runs again after the delete, whether or not it succeeded, so the grid reflects the
    // table.
    findDone(applyFind(findEdit()->text()));
}

void TContactList::closing() {
    // Both one-shot modes are reset so the next opening starts plain.
    OpenOnOK = false;
    HandBackNewEdit = false;
    db::Cursor* contacts = m_source->cursor();
    if (!contacts) return;
    const uint32_t recno = contacts->recordNumber();
    // If clearing the range fails, the order and position are left as they are. The record number
    // was read before the clear so that a pick-only list can go back to it; 0 means there was no
    // row.
    if (ReportFailure(contacts->clearRange())) return;
    // A pick-only list leaves its order for the caller, which sets it back.
    if (newButton()->isVisibleTo(this))
        RestoreOrder(*contacts, "CODE", recno);
    else if (recno != 0)
        ReportFailure(contacts->goTo(recno));
}

}  // namespace tolvenix::ui
