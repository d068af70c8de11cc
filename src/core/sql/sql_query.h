#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/sql/sql_practice_tables.h"
#include "tolvenix/db/status.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tolvenix {

class TFileForm;

inline const QString kSqlOneStatementMessage =
    QStringLiteral("Only one SQL statement can be run at a time.");
inline const QString kSqlReadOnlyMessage =
    QStringLiteral("Tolvenix SQL queries can only read the practice tables.");
inline const QString kSqlEmptyQueryMessage = QStringLiteral("There is no SQL query to run.");
inline const QString kSqlCancelledMessage = QStringLiteral("The query was cancelled.");

struct SqlColumn {
    QString name;
    bool numeric = false;  // integer or floating-point: shown and printed right-aligned
};

// The 26 tables of the open practice, each by its file's base name (DATA04, DEMO12, ...).
std::vector<SqlTableFile> PracticeSqlTables(const TFileForm& files);

// One query over the practice tables, read-only by construction: each run gets a private
// in-memory SQLite connection whose only tables are the read-only virtual tables over the
// practice files; an authorizer allows reading only (no ATTACH, PRAGMA, CREATE, INSERT,
// UPDATE, DELETE, DROP, ALTER or transactions); no database may be attached; defensive mode
// is on and extensions are off; exactly one statement runs. Rows are fetched as they are
// wanted, so the first rows show without reading the whole result.
class SqlQuery {
public:
    SqlQuery();
    ~SqlQuery();
    SqlQuery(const SqlQuery&) = delete;
    SqlQuery& operator=(const SqlQuery&) = delete;

    // Asked every few thousand steps of the engine; true stops the query (Cancelled).
    void setCancelCheck(std::function<bool()> cancelRequested);

    // Closes the previous query, then prepares and starts this one; its columns are known
    // afterwards. Errors carry the engine's message (syntax, unknown table) or one of ours.
    db::Status open(const QString& text, const std::vector<SqlTableFile>& tables);
    void close();
    bool isOpen() const { return m_statement != nullptr || !m_columns.isEmpty(); }

    const QList<SqlColumn>& columns() const { return m_columns; }
    // Appends up to `count` further rows (display texts, one per column) to `rows`.
    db::Status fetch(int count, QList<QStringList>& rows);
    bool atEnd() const { return !m_hasPending; }

private:
    db::Status step();
    db::Status engineError(int rc) const;
    QStringList currentRow() const;
    static int progress(void* self);

    sqlite3* m_connection = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    QList<SqlColumn> m_columns;
    QStringList m_pending;  // the row stepped to but not yet fetched
    bool m_hasPending = false;
    std::function<bool()> m_cancelRequested;
};

}  // namespace tolvenix
