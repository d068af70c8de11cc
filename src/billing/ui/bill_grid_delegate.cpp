#include "billing/ui/bill_grid_delegate.h"

#include <QLineEdit>

#include "billing/ui/bill_lines_model.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/ui/kit/auto_fill.h"

namespace tolvenix::ui {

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
    return editor;
}

void BillGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && m_hint && m_hint->isVisible())
        AcceptAutoFill(edit, m_hint);
    QStyledItemDelegate::setModelData(editor, model, index);
}

}  // namespace tolvenix::ui
