/*
 * Edits the bill lines grid's Provider, Code and Surface cells with line edits that upper-case
 * text as it is typed, capped at 5 characters for Surface and 10 for the others. Provider and Code
 * also get auto-fill hints and a list action. The action opens from its button or from F5, and it
 * commits and closes the editor before emitting listRequested. setModelData accepts a shown hint
 * before storing, and it emits codeStored after a Code cell is stored.
 */
#include "billing/ui/bill_grid_delegate.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include "billing/ui/bill_lines_model.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/ui/kit/auto_fill.h"

namespace tolvenix::ui {

namespace {

// The column whose list a cell editor opens, kept on the editor.
constexpr const char* kListColumn = "billListColumn";

// A square icon as high as the editor's font, with the ellipsis drawn in its text colour on a
// transparent ground.
QIcon ellipsisIcon(const QWidget* editor) {
    const int side = editor->fontMetrics().height();
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(editor->palette().color(QPalette::Text));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("..."));
    return QIcon(pixmap);
}

}  // namespace

BillGridDelegate::BillGridDelegate(TFileForm& files, TAutoFillPanel* hint, QObject* parent)
    : QStyledItemDelegate(parent), m_files(files), m_hint(hint) {}

QWidget* BillGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* edit = qobject_cast<QLineEdit*>(editor);
    const int column = index.column();
    if (!edit ||
        (column != BillLinesModel::Provider && column != BillLinesModel::Code &&
         column != BillLinesModel::Surface))
        return editor;
    edit->setMaxLength(column == BillLinesModel::Surface ? 5 : 10);
    // setText moves the cursor to the end, so its position is restored. setText emits no
    // textEdited, so this handler does not call itself.
    connect(edit, &QLineEdit::textEdited, edit, [this, edit, column](const QString& text) {
        const int at = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(at);
        if (column == BillLinesModel::Provider)
            ShowAutoFill(edit, m_files.Employee.get(), TableNo::Employee, {}, AutoFillBelow,
                         m_hint);
        else if (column == BillLinesModel::Code)
            ShowAutoFill(edit, m_files.Code.get(), TableNo::Code, {}, AutoFillBelow, m_hint);
    });
    if (column == BillLinesModel::Surface) return editor;
    // Marks the editor with its column, so eventFilter knows which F5 presses open a list.
    edit->setProperty(kListColumn, column);
    QAction* list = edit->addAction(ellipsisIcon(edit), QLineEdit::TrailingPosition);
    list->setToolTip(column == BillLinesModel::Provider ? QStringLiteral("List all providers [F5]")
                                                        : QStringLiteral("List all codes [F5]"));
    // createEditor is const, while the slot calls requestList, which is not.
    auto* self = const_cast<BillGridDelegate*>(this);
    connect(list, &QAction::triggered, self,
            [self, edit, column] { self->requestList(edit, column); });
    return editor;
}

void BillGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    // A shown hint is accepted before the base class copies the editor's text into the model.
    if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && m_hint && m_hint->isVisible())
        AcceptAutoFill(edit, m_hint);
    QStyledItemDelegate::setModelData(editor, model, index);
    if (index.column() == BillLinesModel::Code) emit const_cast<BillGridDelegate*>(this)->codeStored();
}

// The typed text goes into the line and the editor closes before the list opens, so that the
// list's choice is not overwritten by the editor afterwards.
void BillGridDelegate::requestList(QWidget* editor, int column) {
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    emit listRequested(column);
}

// QStyledItemDelegate filters its editors' events. F5 on a marked editor is consumed here; every
// other event goes to the base handling.
bool BillGridDelegate::eventFilter(QObject* watched, QEvent* event) {
    auto* editor = qobject_cast<QLineEdit*>(watched);
    if (editor && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5 &&
        editor->property(kListColumn).isValid()) {
        requestList(editor, editor->property(kListColumn).toInt());
        return true;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

}  // namespace tolvenix::ui
