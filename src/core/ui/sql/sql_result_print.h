#pragma once

#include <QString>

class QTableView;
class QWidget;

namespace tolvenix::ui {

class SqlResultModel;

inline const QString kQueryResultEmptyMessage = QStringLiteral("The query result is empty.");

// Prints every row of the result straight to the printer through the report writer: the
// grid's font, one heading cell per column with the field's name over a rule, each column as
// wide as in the grid, numbers right-aligned; a progress window with `caption` lets the user
// cancel. An empty result only says so.
void PrintSqlResult(QTableView* grid, SqlResultModel& model, const QString& caption,
                    QWidget* parent);

}  // namespace tolvenix::ui
