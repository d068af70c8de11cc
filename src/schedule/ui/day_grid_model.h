#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QStyledItemDelegate>
#include <QTableView>

namespace tolvenix {
class ApptBook;
}

namespace tolvenix::ui {

// A colour value as stored (blue in the high byte, red in the low one) and back.
QColor ColorFromValue(int value);
int ValueFromColor(const QColor& color);
// Rows inside a longer appointment that have no colour of their own.
inline const QColor kContinuationColor = ColorFromValue(0x99FFFF);

// The day grid over the book's day list: time, appointment with its status, and the patient's
// work, home and mobile phones. Only the appointment column is edited, and only while the day
// is held and the row is not an occurrence of a series.
class DayGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit DayGridModel(ApptBook& book, QObject* parent = nullptr);

    // Re-reads the rows' phones and locations after the book read its day.
    void reload();
    // Repaints one row whose values changed in the list (the rows themselves stay).
    void rowChanged(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The time column's two parts: "h:mm" (or a ditto mark) and "am"/"pm" on the hour.
    QString timeText(int row) const;
    QString amPmText(int row) const;
    QString appointmentText(int row) const;

private:
    struct Extra {
        QString phones[3];
        QString location;
    };
    ApptBook& m_book;
    QList<Extra> m_extra;
};

// The day view's grids, which tell whether a cell is being typed in.
class DayGridView : public QTableView {
    Q_OBJECT

public:
    using QTableView::QTableView;
    bool isEditing() const { return state() == EditingState; }
};

// Draws the time column: the time right-aligned, am/pm on the hour, the bell of an alarm.
class DayTimeDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace tolvenix::ui
