#pragma once

#include <QString>
#include <vector>

struct sqlite3;

namespace tolvenix {

// One practice table the SQL engine can read: its name in queries and its DBF file.
struct SqlTableFile {
    QString name;  // the file's base name, such as DATA04
    QString path;
};

// Makes each table readable in the connection under its name, through a virtual table that
// reads the DBF with the table engine (shared, read-only) and has no way to write: no
// CREATE, no INSERT, UPDATE or DELETE. A table's file opens when a query first names it.
// Field types map to: Char and Memo TEXT; Numeric with decimals, Float, Double and Currency
// REAL; Numeric without decimals and Integer INTEGER; Date ISO text (YYYY-MM-DD); Logical 0
// or 1; blank numbers and dates NULL. Picture and other binary fields are left out.
// Returns the SQLite result code of the first failure, SQLITE_OK when all were registered.
int RegisterPracticeTables(sqlite3* connection, const std::vector<SqlTableFile>& tables);

// True while a table's columns are being declared to SQLite (which runs that declaration past
// the authorizer as a CREATE TABLE).
bool PracticeTableBeingDeclared();

}  // namespace tolvenix
