#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

namespace tolvenix {
class ApptViewBook;
}

namespace tolvenix::ui {

// The week and group grids over the view book: the time column and one column per view
// column, each cell its description with the status suffix, in its colour (pale yellow within
// an appointment without a colour of its own).
class ViewGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ViewGridModel(ApptViewBook& view, QObject* parent = nullptr);

    // Re-reads the cells' locations after the view book read its columns.
    void reload();
    void setTitles(const QString& timeTitle, const QStringList& titles);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The time column's text: "h:mm" with "am"/"pm" on the hour, a ditto mark for a repeated
    // time, nothing in an untimed row.
    QString timeText(int row) const;
    // A cell's text: the description and the status suffix.
    QString cellText(int column, int row) const;

private:
    ApptViewBook& m_view;
    QList<QList<QString>> m_locations;  // [column][row]
    QString m_timeTitle;
    QStringList m_titles;
};

}  // namespace tolvenix::ui
