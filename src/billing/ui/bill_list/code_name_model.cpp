#include "billing/ui/bill_list/code_name_model.h"

namespace tolvenix::ui {

CodeNameModel::CodeNameModel(DataSource* source, QList<GridColumn> columns, int codeColumn,
                                   int nameColumn, NameOf nameOf, QObject* parent)
    : CursorTableModel(source, std::move(columns), parent),
      m_codeColumn(codeColumn),
      m_nameColumn(nameColumn),
      m_nameOf(std::move(nameOf)) {
    // A name may change between two showings of the list.
    connect(this, &QAbstractItemModel::modelReset, this, [this] {
        m_names.clear();
        m_failures.newPass();
    });
}

QVariant CodeNameModel::data(const QModelIndex& index, int role) const {
    if (index.column() != m_nameColumn || (role != Qt::DisplayRole && role != Qt::EditRole))
        return CursorTableModel::data(index, role);
    const QString code = CursorTableModel::data(this->index(index.row(), m_codeColumn), role)
                             .toString()
                             .trimmed();
    if (code.isEmpty() || !m_nameOf) return QString();
    auto found = m_names.constFind(code);
    if (found != m_names.constEnd()) return *found;
    // A failed search is kept as no name, so the fetch asks it once.
    const db::Result<QString> name = m_nameOf(code);
    const QString shown = m_failures.failed(name.status()) ? QString() : *name;
    m_names.insert(code, shown);
    return shown;
}

}  // namespace tolvenix::ui
