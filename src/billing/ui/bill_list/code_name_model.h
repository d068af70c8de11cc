#pragma once

#include <QHash>
#include <functional>

#include "core/data/engine_failure.h"
#include "core/ui/kit/cursor_table_model.h"

namespace tolvenix::ui {

// A grid with one calculated column: the name of the code another column shows (a bill's
// patient, a fee row's schedule), looked up once per code and fetch. A look-up that fails shows
// no name; its failure is reported once a fetch, after the drawing that met it.
class CodeNameModel : public CursorTableModel {
    Q_OBJECT
public:
    // The code's name ("" when none is on file), or the failure of its search.
    using NameOf = std::function<db::Result<QString>(const QString& code)>;

    CodeNameModel(DataSource* source, QList<GridColumn> columns, int codeColumn,
                     int nameColumn, NameOf nameOf, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    int m_codeColumn;
    int m_nameColumn;
    NameOf m_nameOf;
    mutable QHash<QString, QString> m_names;
    mutable DrawnFailure m_failures{this};
};

}  // namespace tolvenix::ui
