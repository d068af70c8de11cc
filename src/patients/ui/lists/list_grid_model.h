#pragma once

#include <functional>

#include "core/ui/kit/cursor_table_model.h"

namespace tolvenix::ui {

// A column a list draws from other fields of its row (a name put together, a phone chosen).
struct CalculatedColumn {
    QString title;
    QStringList fields;  // the fields it is made from, read with the row
    std::function<QString(const QStringList& values)> text;
};

// The cursor table model of a pick list: the plain field columns first, then the calculated
// ones at the places given, each made from fields fetched with the row (never read again from
// the table as the grid scrolls).
class ListGridModel : public CursorTableModel {
    Q_OBJECT
public:
    // `calculated` pairs a column position (in the shown order) with its column.
    ListGridModel(DataSource* source, QList<GridColumn> columns,
                  QList<QPair<int, CalculatedColumn>> calculated, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    static QList<GridColumn> fetchedColumns(QList<GridColumn> columns,
                                            const QList<QPair<int, CalculatedColumn>>& calculated);
    // Shown column -> fetched column, or -1 - the index of a calculated column.
    QList<int> m_shown;
    QList<CalculatedColumn> m_calculated;
    QList<QList<int>> m_sources;  // fetched columns of each calculated column's fields
};

}  // namespace tolvenix::ui
