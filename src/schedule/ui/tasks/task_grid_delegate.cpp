/*
 * Supplies the task grid's cell editors and the ellipsis button of the provider and patient
 * columns. createEditor picks a priority combo, a date editor or the default editor, and tags each
 * line or date editor with its column in a dynamic property, because eventFilter only sees the
 * widget. setModelData turns the editor back into cell text. paint draws the button, editorEvent
 * catches clicks on it, and eventFilter handles the editor's keys. Lists and date steps run
 * through the two callbacks only after the editor has been closed without writing.
 */
#include "schedule/ui/tasks/task_grid_delegate.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/date_edit.h"
#include "schedule/ui/book_fields.h"

namespace tolvenix::ui {

namespace {

// Used both to place the painted button and to narrow the editor, so the two always line up.
constexpr int kButtonWidth = 18;
// Name of the dynamic property that carries the column number from createEditor to eventFilter.
const char* const kColumnProperty = "taskColumn";

// The first choice is blank, so index 0 stands for "no priority" and is where unknown text lands.
const QStringList& priorityChoices() {
    static const QStringList choices{QString(), QStringLiteral("Critical"), QStringLiteral("High"),
                                     QStringLiteral("Medium"), QStringLiteral("Low")};
    return choices;
}

}  // namespace

TaskGridDelegate::TaskGridDelegate(TFileForm& files, TAutoFillPanel* hint,
                                   std::function<void(int)> openList,
                                   std::function<void(int)> moveDate, QObject* parent)
    : QStyledItemDelegate(parent), m_files(files), m_hint(hint), m_openList(std::move(openList)),
      m_moveDate(std::move(moveDate)) {}

// The button fills the cell's right end at full height: a cell whose right() is 199 gets a button
// from 182 to 199.
QRect TaskGridDelegate::buttonRect(const QRect& cell) {
    return QRect(cell.right() - kButtonWidth + 1, cell.top(), kButtonWidth, cell.height());
}

QWidget* TaskGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    const int column = index.column();
    if (column == TaskPriority) {
        auto* box = new QComboBox(parent);
        box->addItems(priorityChoices());
        return box;
    }
    if (column == TaskDate) {
        // The due date is typed into the date mask; its step keys belong to the row.
        auto* date = new DateEdit(parent);
        date->setKeyDownHandled(false);
        date->setFrame(false);
        date->setProperty(kColumnProperty, column);
        return date;
    }
    // Any column other than priority and date gets the default editor, which is a line edit for
    // text data.
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* edit = qobject_cast<QLineEdit*>(editor);
    // Only line edits are tagged; a default editor of another type gets no property and is ignored
    // by eventFilter.
    if (edit) edit->setProperty(kColumnProperty, column);
    // Columns without a list keep the plain default editor with no length limit.
    if (!edit || !hasList(column)) return editor;
    edit->setMaxLength(10);
    // textEdited fires only for typing, not for the setText below, so forcing upper case does not
    // re-enter this handler.
    connect(edit, &QLineEdit::textEdited, edit, [this, edit, column](const QString& text) {
        // setText puts the cursor at the end, so it is saved and restored to let typing continue
        // mid-text.
        const int at = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(at);
        if (!m_hint) return;
        // The provider column looks up the employee file; every other list column (the patient
        // column) looks up the patient file.
        if (column == TaskProvider)
            ShowAutoFill(edit, m_files.Employee.get(), TableNo::Employee, {}, AutoFillBelowRight,
                         m_hint);
        else
            ShowAutoFill(edit, m_files.Patient.get(), TableNo::Patient, {}, AutoFillBelowRight,
                         m_hint);
    });
    return editor;
}

void TaskGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // indexOf gives -1 for text not among the choices; std::max turns that into the blank
        // entry.
        const int at = priorityChoices().indexOf(index.data(Qt::EditRole).toString().trimmed());
        box->setCurrentIndex(std::max(at, 0));
        return;
    }
    if (auto* date = qobject_cast<DateEdit*>(editor)) {
        date->setDateText(index.data(Qt::EditRole).toString().trimmed());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TaskGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // The blank choice writes an empty string.
        model->setData(index, box->currentText());
        return;
    }
    if (auto* date = qobject_cast<DateEdit*>(editor)) {
        // The empty mask ("  /  /    ") is no date.
        const QString text = date->dateText();
        // Removing the slashes and spaces leaves nothing for the empty mask, which is written as a
        // null string; any other text is written trimmed.
        model->setData(index, QString(text).remove(QLatin1Char('/')).trimmed().isEmpty()
                                  ? QString()
                                  : text.trimmed());
        return;
    }
    // The hint shown when the cell is left gives its proposal.
    if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && m_hint && m_hint->isVisible())
        AcceptAutoFill(edit, m_hint);
    // Runs after AcceptAutoFill, so the text written to the model already includes the hint's
    // proposal.
    QStyledItemDelegate::setModelData(editor, model, index);
}

void TaskGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    // The ellipsis button stays uncovered beside the editor.
    if (hasList(index.column()))
        editor->setGeometry(editor->geometry().adjusted(0, 0, -kButtonWidth, 0));
}

void TaskGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    // The button is painted only on selected cells of the two list columns.
    if (!hasList(index.column()) || !(option.state & QStyle::State_Selected)) return;
    QStyleOptionButton button;
    button.rect = buttonRect(option.rect);
    button.text = QStringLiteral("...");
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    const QWidget* widget = option.widget;
    // Without a view widget the application style draws the button.
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
}

bool TaskGridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    // A left click inside the button rectangle opens the list and is consumed, so the base
    // delegate never sees it.
    if (event->type() == QEvent::MouseButtonPress && hasList(index.column()) && m_openList) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            buttonRect(option.rect).contains(mouse->position().toPoint())) {
            m_openList(index.column());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool TaskGridDelegate::eventFilter(QObject* watched, QEvent* event) {
    // The view routes each editor's events through here. Keys that are not handled fall through to
    // the base filter, which handles Tab, Enter and Escape.
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Escape hides the hint, then goes on to the base filter, which closes the editor.
        if (key->key() == Qt::Key_Escape && m_hint) m_hint->hide();
        const QVariant column = edit->property(kColumnProperty);
        // Only the date column checks for step keys; zero means the key is not one of them.
        const int days = column.toInt() == TaskDate ? StepKeyOf(*key, true) : 0;
        if (days != 0 && m_moveDate) {
            // The editor is closed without writing, and the step is queued so that it acts on the
            // row once the editor is gone.
            emit closeEditor(edit, QAbstractItemDelegate::RevertModelCache);
            QMetaObject::invokeMethod(this, [this, days] { m_moveDate(days); }, Qt::QueuedConnection);
            return true;
        }
        // F5 without Shift on a provider or patient editor. Shift+F5 goes to the base filter.
        if (key->key() == Qt::Key_F5 && !(key->modifiers() & Qt::ShiftModifier) &&
            hasList(column.toInt()) && m_openList) {
            // The editor closes without writing; the list's choice goes into the row.
            if (m_hint) m_hint->hide();
            emit closeEditor(edit, QAbstractItemDelegate::RevertModelCache);
            QMetaObject::invokeMethod(
                this, [this, c = column.toInt()] { m_openList(c); }, Qt::QueuedConnection);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

}  // namespace tolvenix::ui
