#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include "core/sql/sql_query.h"

namespace tolvenix::ui {

// The rows of an open SQL query for the read-only result grid, fetched in batches as the grid
// scrolls down (never the whole result at once). Numeric columns are right-aligned.
class SqlResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kFetchBatch = 200;

    explicit SqlResultModel(SqlQuery& query, QObject* parent = nullptr);

    // The query was opened or closed: the grid starts again from its first row.
    void reset();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

    // Fetches the next batch; false with the engine's error when fetching failed.
    db::Status fetchBatch();
    const QStringList& row(int index) const { return m_rows[index]; }

private:
    SqlQuery& m_query;
    QList<QStringList> m_rows;
    QList<SqlColumn> m_columns;
};

}  // namespace tolvenix::ui
