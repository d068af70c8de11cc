#pragma once

#include <QStyledItemDelegate>

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class TAutoFillPanel;

// The cell editors of the bill lines grid: upper-case codes, and in the "Provider" and
// "Billing Code" columns the as-you-type hint on the employee or billing-code file, whose
// proposal the cell takes when it is left with the hint shown, and an ellipsis button (or F5)
// that asks for the column's list once the typed text is in the line.
class BillGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    BillGridDelegate(TFileForm& files, TAutoFillPanel* hint, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

signals:
    // The list of the column's cell is wanted; the cell editor is already closed.
    void listRequested(int column);
    // The text of a "Billing Code" cell editor was given to the line (or refused, and told).
    // It comes amid the view's commit: nothing may read the grid again then.
    void codeStored();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void requestList(QWidget* editor, int column);

    TFileForm& m_files;
    TAutoFillPanel* m_hint;
};

}  // namespace tolvenix::ui
