/*
 * Runs one user-written SQL query, read-only, over the practice tables and hands its rows out as
 * display text in batches. open builds a fresh in-memory connection, switches off the risky engine
 * features, registers the tables, installs the authorizer and progress handler, prepares the text
 * and steps once, so the first row waits in m_pending and the columns are known. fetch hands out
 * the pending row and steps again until the statement is done. close, called by open and the
 * destructor, finalizes the statement before the connection and clears all row and column state.
 */
#include "core/sql/sql_query.h"

#include <QFileInfo>
#include <sqlite3.h>

#include "core/data/file_form.h"

namespace tolvenix {
namespace {

// The progress handler runs about once per this many engine instructions, so a cancel request is
// seen while a long query is still running.
constexpr int kProgressSteps = 10000;

// Functions that hand out or take pointers to native code (a tokenizer's module, a library to
// load): a query that reaches them could make the program jump anywhere.
bool NativeCodeFunction(const char* name) {
    if (!name) return false;
    for (const char* refused : {"fts3_tokenizer", "load_extension"})
        if (sqlite3_stricmp(name, refused) == 0) return true;
    return false;
}

int Authorize(void*, int action, const char*, const char* function, const char*, const char*) {
    // Our own declaration of a table's columns (fixed text, no user input) passes.
    if (PracticeTableBeingDeclared()) return SQLITE_OK;
    switch (action) {
        case SQLITE_FUNCTION:
            return NativeCodeFunction(function) ? SQLITE_DENY : SQLITE_OK;
        case SQLITE_SELECT:
        case SQLITE_READ:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        default:
            return SQLITE_DENY;
    }
}

// True when the text holds nothing but blanks, semicolons and comments.
bool OnlyComments(sqlite3* connection, const char* tail) {
    // Each pass prepares the next piece: blanks, comments or a lone semicolon prepare to no
    // statement and move rest on, while a real statement or a syntax error means more than one
    // statement was written.
    while (tail && *tail) {
        sqlite3_stmt* next = nullptr;
        const char* rest = nullptr;
        const int rc = sqlite3_prepare_v2(connection, tail, -1, &next, &rest);
        if (next) sqlite3_finalize(next);
        if (rc != SQLITE_OK || next) return false;
        // When prepare consumed nothing the text cannot shrink further, so the loop stops instead
        // of repeating.
        if (rest == tail) break;
        tail = rest;
    }
    return true;
}

// NULL shows as an empty string and a BLOB as a fixed marker; integers and reals come back as
// SQLite's text of the value, decoded as UTF-8 with its byte length.
QString DisplayText(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_NULL:
            return QString();
        case SQLITE_BLOB:
            return QStringLiteral("(BLOB)");
        default:
            return QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                sqlite3_column_bytes(statement, column));
    }
}

// Only a plain table column has a declared type, and the practice tables declare numbers as
// INTEGER or REAL; an expression has none, so the first row's storage class decides, and with no
// row (SQLITE_NULL) the column is not numeric.
bool NumericType(const char* declared, int stored) {
    if (declared) {
        const QString type = QString::fromLatin1(declared).toUpper();
        return type == QLatin1String("INTEGER") || type == QLatin1String("REAL");
    }
    return stored == SQLITE_INTEGER || stored == SQLITE_FLOAT;
}

}  // namespace

std::vector<SqlTableFile> PracticeSqlTables(const TFileForm& files) {
    std::vector<SqlTableFile> tables;
    // An empty path skips its slot, so fewer than 26 tables can result; a file data04.dbf is
    // queried as DATA04.
    for (int n = 1; n <= 26; ++n) {
        const QString path = files.tableFile(n);
        if (path.isEmpty()) continue;
        tables.push_back({QFileInfo(path).completeBaseName().toUpper(), path});
    }
    return tables;
}

SqlQuery::SqlQuery() = default;

SqlQuery::~SqlQuery() {
    close();
}

void SqlQuery::setCancelCheck(std::function<bool()> cancelRequested) {
    m_cancelRequested = std::move(cancelRequested);
}

// Resetting the pointers makes a second close, or one after a failed open, do nothing.
void SqlQuery::close() {
    if (m_statement) sqlite3_finalize(m_statement);
    m_statement = nullptr;
    if (m_connection) sqlite3_close_v2(m_connection);
    m_connection = nullptr;
    m_columns.clear();
    m_pending.clear();
    m_hasPending = false;
}

// A nonzero return interrupts the running step, which fails with SQLITE_INTERRUPT and reports the
// cancelled message.
int SqlQuery::progress(void* self) {
    const auto* query = static_cast<SqlQuery*>(self);
    return query->m_cancelRequested && query->m_cancelRequested() ? 1 : 0;
}

db::Status SqlQuery::engineError(int rc) const {
    if (rc == SQLITE_AUTH) return {db::ErrorKind::ReadOnly, kSqlReadOnlyMessage.toStdString()};
    if (rc == SQLITE_INTERRUPT) return {db::ErrorKind::Invalid, kSqlCancelledMessage.toStdString()};
    const char* message = m_connection ? sqlite3_errmsg(m_connection) : sqlite3_errstr(rc);
    return {db::ErrorKind::Invalid, message};
}

db::Status SqlQuery::open(const QString& text, const std::vector<SqlTableFile>& tables) {
    close();
    int rc = sqlite3_open_v2(":memory:", &m_connection,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_PRIVATECACHE,
                             nullptr);
    if (rc != SQLITE_OK) {
        const db::Status s = engineError(rc);
        close();
        return s;
    }
    // These switches, with an attach limit of 0, take effect before any table exists, so no
    // extension, trigger or other database can be reached from the query.
    sqlite3_db_config(m_connection, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(m_connection, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(m_connection, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    sqlite3_db_config(m_connection, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(m_connection, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_limit(m_connection, SQLITE_LIMIT_ATTACHED, 0);
    rc = RegisterPracticeTables(m_connection, tables);
    // The authorizer goes on after registration; later column declarations still pass it through
    // PracticeTableBeingDeclared.
    if (rc == SQLITE_OK) rc = sqlite3_set_authorizer(m_connection, Authorize, nullptr);
    if (rc != SQLITE_OK) {
        const db::Status s = engineError(rc);
        close();
        return s;
    }
    sqlite3_progress_handler(m_connection, kProgressSteps, &SqlQuery::progress, this);

    const QByteArray utf8 = text.toUtf8();
    const char* tail = nullptr;
    // utf8 stays alive while OnlyComments reads the tail pointer into it.
    rc = sqlite3_prepare_v2(m_connection, utf8.constData(), int(utf8.size()), &m_statement, &tail);
    db::Status refused;
    if (rc != SQLITE_OK) {
        refused = engineError(rc);
    } else if (!m_statement) {
        refused = {db::ErrorKind::Invalid, kSqlEmptyQueryMessage.toStdString()};
    } else if (!OnlyComments(m_connection, tail)) {
        refused = {db::ErrorKind::Invalid, kSqlOneStatementMessage.toStdString()};
    } else if (!sqlite3_stmt_readonly(m_statement) || sqlite3_column_count(m_statement) == 0) {
        // Only a query that reads and returns rows runs.
        refused = {db::ErrorKind::ReadOnly, kSqlReadOnlyMessage.toStdString()};
    }
    if (!refused) {
        close();
        return refused;
    }

    // Stepping once here brings runtime errors out of open and fills m_pending, whose storage
    // classes type the columns without a declared type.
    if (db::Status s = step(); !s) {
        close();
        return s;
    }
    const int count = sqlite3_column_count(m_statement);
    for (int i = 0; i < count; ++i) {
        const int stored = m_hasPending ? sqlite3_column_type(m_statement, i) : SQLITE_NULL;
        m_columns.append({QString::fromUtf8(sqlite3_column_name(m_statement, i)),
                          NumericType(sqlite3_column_decltype(m_statement, i), stored)});
    }
    return {};
}

db::Status SqlQuery::step() {
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) {
        m_pending = currentRow();
        m_hasPending = true;
        return {};
    }
    // Any result other than a row ends the rows, so atEnd turns true even when the step failed.
    m_hasPending = false;
    if (rc == SQLITE_DONE) return {};
    return engineError(sqlite3_errcode(m_connection) == SQLITE_OK ? rc
                                                                    : sqlite3_errcode(m_connection));
}

QStringList SqlQuery::currentRow() const {
    QStringList row;
    const int count = sqlite3_column_count(m_statement);
    row.reserve(count);
    for (int i = 0; i < count; ++i) row.append(DisplayText(m_statement, i));
    return row;
}

db::Status SqlQuery::fetch(int count, QList<QStringList>& rows) {
    // A step error returns at once, keeping the rows already appended; a count of 0 or less
    // appends nothing.
    while (count-- > 0 && m_hasPending) {
        rows.append(m_pending);
        if (db::Status s = step(); !s) return s;
    }
    return {};
}

}  // namespace tolvenix
