/*
 * Builds the pick-only reminder list over the file form's Recall cursor. The constructor sets up
 * the two sort choices and the four grid columns. showEvent binds the grid and a ReminderListFind
 * to whatever Recall cursor the file form holds when the window is shown, and applySort and
 * applyFind pass the chosen order and text to that finder. Enter in the find box, or an accept
 * with a current row, closes the window with kAccept.
 */
#include "patients/ui/lists/recall_list.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QComboBox>

#include "core/ui/kit/data_source.h"
#include "patients/ui/lists/list_grid_model.h"
#include "patients/ui/reminders/recall_form.h"

namespace tolvenix::ui {

TRecallList::TRecallList(TFileForm& files, QWidget* parent)
    : TListWindow(files, nullptr, QStringLiteral("Reminder List"), TRecallForm::HelpContext, parent) {
    setObjectName(QStringLiteral("RecallList"));
    sortBox()->addItem(QStringLiteral("Client"));
    sortBox()->addItem(QStringLiteral("Patient"));
    setGridModel(new ListGridModel(m_source,
                                   {{"CLIENT", "Guarantor"},
                                    {"PATIENT", "Patient"},
                                    {"DATE", "Date"},
                                    {"PROCEDURE", "Procedure"}},
                                   {}, this));
    setPickOnly(true);
    resize(620, 420);
}

TRecallList::~TRecallList() {
    // The grid's source is detached from the file form's Recall cursor before the finder built on
    // that cursor is freed.
    m_source->setCursor(nullptr);
    delete m_find;
}

void TRecallList::showEvent(QShowEvent* event) {
    db::Cursor* reminders = m_files.Recall.get();
    // The finder is rebuilt only when none exists yet or the file form's Recall cursor has changed
    // since the last show, so a repeated show keeps the current search. A null cursor leaves no
    // finder, and applySort and applyFind then return an empty Status.
    if (!m_find || m_source->cursor() != reminders) {
        delete m_find;
        m_find = reminders ? new ReminderListFind(*reminders) : nullptr;
        m_source->setCursor(reminders);
    }
    TListWindow::showEvent(event);
    QTableView* view = grid();
    view->setColumnWidth(0, 110);
    view->setColumnWidth(1, 110);
    view->setColumnWidth(2, 90);
    // Columns 0 to 2 take 110 + 110 + 90 = 310 pixels. The last column gets the rest of the
    // viewport less the scroll bar width and 3 pixels: a 600-pixel viewport with a 17-pixel scroll
    // bar gives 270.
    view->setColumnWidth(3, view->viewport()->width() - 310 -
                                view->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 3);
}

db::Status TRecallList::applySort(int index) {
    if (!m_find) return {};
    // The index is clamped to 0..1 for the two sort choices (Client, Patient). After the new order
    // is set, the current find text is applied again so the found row follows the new key.
    if (db::Status s = m_find->setSort(ReminderListSort(qBound(0, index, 1))); !s) return s;
    return applyFind(findEdit()->text());
}

db::Status TRecallList::applyFind(const QString& text) {
    return m_find ? m_find->find(text) : db::Status{};
}

void TRecallList::accepted() {
    // Only a current grid row closes the list as accepted; with no row, Enter does nothing.
    if (gridRowCurrent()) closeWithResult(kAccept);
}

bool TRecallList::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the find box also accepts.
    if (watched == findEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accepted();
            return true;
        }
    }
    return TListWindow::eventFilter(watched, event);
}

}  // namespace tolvenix::ui
