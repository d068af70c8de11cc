/*
 * Maps a pick list's shown columns onto the fetched columns of a CursorTableModel. fetchedColumns
 * appends every calculated column's source fields after the plain columns. The constructor builds
 * m_shown so that each shown position names either a fetched column or, encoded as -1 - k,
 * calculated column k, with m_sources listing its fetched inputs. data and headerData pass plain
 * columns to the base model and compose calculated ones from their sources.
 */
#include "patients/ui/lists/list_grid_model.h"

namespace tolvenix::ui {

QList<GridColumn> ListGridModel::fetchedColumns(
    QList<GridColumn> columns, const QList<QPair<int, CalculatedColumn>>& calculated) {
    // Fields are appended in the order of `calculated`, the same order in which the constructor's
    // `fetched` counter hands out their indexes.
    for (const auto& [position, column] : calculated)
        for (const QString& field : column.fields) columns.append({field, field, true});
    return columns;
}

ListGridModel::ListGridModel(DataSource* source, QList<GridColumn> columns,
                             QList<QPair<int, CalculatedColumn>> calculated, QObject* parent)
    : CursorTableModel(source, fetchedColumns(columns, calculated), parent) {
    setReadOnly(true);
    int plain = 0;
    int fetched = int(columns.size());
    const int shownCount = int(columns.size() + calculated.size());
    // Example with 8 plain columns and calculated columns at 1 (3 fields) and 3 (2 fields):
    // m_shown becomes [0, -1, 1, -2, 2, 3, 4, 5, 6, 7], the first calculated column reads fetched
    // 8, 9 and 10, and the second reads 11 and 12.
    for (int shown = 0; shown < shownCount; ++shown) {
        bool isCalculated = false;
        for (const auto& [position, column] : calculated) {
            if (position != shown) continue;
            isCalculated = true;
            m_shown.append(-1 - int(m_calculated.size()));
            m_calculated.append(column);
            QList<int> sources;
            for (int i = 0; i < column.fields.size(); ++i) sources.append(fetched++);
            m_sources.append(sources);
        }
        if (!isCalculated) m_shown.append(plain++);
    }
}

int ListGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant ListGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= m_shown.size()) return {};
    const int column = m_shown[index.column()];
    if (column >= 0) return CursorTableModel::data(createIndex(index.row(), column), role);
    // Calculated columns answer only the display role.
    if (role != Qt::DisplayRole) return {};
    const int calculated = -1 - column;
    QStringList values;
    for (int source : m_sources[calculated])
        values.append(CursorTableModel::data(createIndex(index.row(), source)).toString());
    return m_calculated[calculated].text(values);
}

QVariant ListGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and sections out of range go to the base model unchanged.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_shown.size())
        return CursorTableModel::headerData(section, orientation, role);
    const int column = m_shown[section];
    if (column >= 0) return CursorTableModel::headerData(column, orientation, role);
    return role == Qt::DisplayRole ? QVariant(m_calculated[-1 - column].title) : QVariant();
}

Qt::ItemFlags ListGridModel::flags(const QModelIndex& index) const {
    // Every valid cell is selectable but never editable.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace tolvenix::ui
