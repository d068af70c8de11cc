/*
 * Serves the rows of a SqlQuery, which it references but does not own, to the result grid. reset()
 * empties the rows and takes the query's columns; fetchBatch appends up to kFetchBatch rows at a
 * time, and the view calls fetchMore while canFetchMore holds.
 */
#include "core/ui/sql/sql_result_model.h"

#include "core/shell/messages.h"

namespace tolvenix::ui {

SqlResultModel::SqlResultModel(SqlQuery& query, QObject* parent)
    : QAbstractTableModel(parent), m_query(query) {}

void SqlResultModel::reset() {
    beginResetModel();
    m_rows.clear();
    m_columns = m_query.columns();
    endResetModel();
}

int SqlResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SqlResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant SqlResultModel::data(const QModelIndex& index, int role) const {
    // A row shorter than the column count shows empty cells, since value() gives an empty string
    // past its end.
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    if (role == Qt::DisplayRole) return m_rows[index.row()].value(index.column());
    if (role == Qt::TextAlignmentRole) {
        const bool numeric = m_columns.value(index.column()).numeric;
        return int((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

QVariant SqlResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row numbers on the vertical header and unknown sections come from the base class.
    if (orientation != Qt::Horizontal || section >= m_columns.size()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role == Qt::DisplayRole) return m_columns[section].name;
    if (role == Qt::TextAlignmentRole) {
        return int((m_columns[section].numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

bool SqlResultModel::canFetchMore(const QModelIndex& parent) const {
    // With no columns the view asks for no rows, whatever the query says.
    return !parent.isValid() && !m_columns.isEmpty() && !m_query.atEnd();
}

void SqlResultModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid()) return;
    if (db::Status s = fetchBatch(); !s) Messages::statusError(s);
}

db::Status SqlResultModel::fetchBatch() {
    QList<QStringList> batch;
    const db::Status s = m_query.fetch(kFetchBatch, batch);
    // Rows that a failed fetch still returned are kept; with 200 rows loaded and 200 more, rows
    // 200 to 399 are announced.
    if (!batch.isEmpty()) {
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + batch.size()) - 1);
        m_rows.append(batch);
        endInsertRows();
    }
    return s;
}

}  // namespace tolvenix::ui
