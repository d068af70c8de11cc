#pragma once

#include <QStyledItemDelegate>
#include <functional>

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class TAutoFillPanel;

// The task list's grid columns, in order.
enum TaskColumn { TaskDone, TaskDate, TaskText, TaskProvider, TaskPatient, TaskPriority };

// The cell editors of the task list: in the "Provider" and "Patient" columns the look-up hint
// over the employees or patients under the cell (its proposal taken when the cell is left with
// the hint shown, Escape hides it) and the ellipsis button, which with F5 opens the list; the
// due date's editor passes Shift+Up/Down and "+"/"-" on to the row; the "Priority" column
// offers its choices.
class TaskGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `openList` is handed the column whose list was asked for, `moveDate` the days the due
    // date's keys ask for (the editor closes without writing first).
    TaskGridDelegate(TFileForm& files, TAutoFillPanel* hint, std::function<void(int column)> openList,
                     std::function<void(int days)> moveDate, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The ellipsis button of a provider or patient cell.
    static QRect buttonRect(const QRect& cell);
    static bool hasList(int column) { return column == TaskProvider || column == TaskPatient; }

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFileForm& m_files;
    TAutoFillPanel* m_hint;
    std::function<void(int)> m_openList;
    std::function<void(int)> m_moveDate;
};

}  // namespace tolvenix::ui
