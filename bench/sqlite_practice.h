/*
 * Copies a practice's table files into SQLite and reads single numbers back. Sql owns one
 * connection opened read-write in WAL mode and hands failures of its open and exec calls to die.
 * loadSql reads each numbered table file through a read-only cursor and creates a table named t
 * plus its number, with REAL columns for numbers and dates and TEXT for the rest. It inserts every
 * row through one prepared statement and builds index statements from each tag's key with
 * columnsOf, all inside one transaction.
 */
#pragma once

// A practice's tables in SQLite for the benchmarks that compare with it: one SQLite table per
// table file holding every row the table shows, and an index per tag on the columns its key
// reads.

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/data/data_dictionary.h"
#include "tolvenix/db/cursor.h"
#include "tolvenix/db/table.h"

namespace tolvenix::bench {

class Sql {
public:
    // `vfs`: SQLite's default one unless named.
    explicit Sql(const std::string& path, const char* vfs = nullptr) {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs) !=
            SQLITE_OK)
            die("sqlite open");
        // Freed pages are left as they are (see the top).
        exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA secure_delete=OFF;");
    }
    ~Sql() { sqlite3_close(m_db); }
    // Runs one or more statements separated by semicolons without reading rows; SQLite's message
    // and the failing text go to die.
    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
            die(QStringLiteral("sqlite: %1 in %2").arg(error).arg(QString::fromStdString(sql)));
    }
    sqlite3* db() { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// name is t plus the table number, columns the field names in file order, and schema looks like
// "CODE" TEXT, "BALANCE" REAL.
struct SqlTable {
    std::string name;
    std::vector<std::string> columns;
    std::vector<std::string> indexes;  // CREATE INDEX statements
    std::string schema;                // the column list of CREATE TABLE
};

// Types stored as REAL and bound as doubles; Date gets a REAL column too but is bound through
// asDate, so it stays out of this test.
inline bool isNumber(db::FieldType type) {
    return type == db::FieldType::Numeric || type == db::FieldType::Float ||
           type == db::FieldType::Integer || type == db::FieldType::Double ||
           type == db::FieldType::Currency;
}

// The columns a tag's key expression reads, in order of first use.
inline std::vector<std::string> columnsOf(const std::string& expression,
                                   const std::set<std::string>& fields) {
    // Splits on anything but letters, digits and underscore, upper-cases each word, and keeps each
    // field once in first-use order: UPPER(lastname)+FIRSTNAME+LASTNAME with fields LASTNAME and
    // FIRSTNAME gives LASTNAME, FIRSTNAME, and UPPER is dropped.
    std::vector<std::string> out;
    std::string word;
    auto flush = [&] {
        if (fields.count(word) && std::find(out.begin(), out.end(), word) == out.end())
            out.push_back(word);
        word.clear();
    };
    for (char ch : expression) {
        if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_') {
            word += char(std::toupper(static_cast<unsigned char>(ch)));
        } else {
            flush();
        }
    }
    flush();
    return out;
}

// Loads every table of the practice in `dir` (its files named with `prefix`), and, when
// `indexes`, creates an index per tag on the columns its key reads; either way each table's
// index statements are in its `indexes`.
inline std::vector<SqlTable> loadSql(Sql& sql, const QString& dir, const QString& prefix,
                                     bool indexes = true) {
    std::vector<SqlTable> tables;
    // One transaction around every CREATE and INSERT, so rows are not committed one at a time.
    sql.exec("BEGIN");
    for (int table = 1; table <= TableNo::Count; ++table) {
        const QString file = dir + "/" + TableFileName(prefix, table);
        // Missing table files are skipped, so the result holds only the files present, in
        // table-number order.
        if (!QFileInfo::exists(file)) continue;
        auto c = db::Cursor::open(file.toStdString(), db::AccessMode::ReadOnly);
        if (!c) die(QString::fromStdString(c.status().message()));
        db::Cursor& rows = **c;
        SqlTable t;
        t.name = "t" + std::to_string(table);
        std::set<std::string> fields;
        for (int i = 0; i < rows.fieldCount(); ++i) {
            const db::FieldDef& f = rows.fieldDef(i);
            t.columns.push_back(f.name);
            fields.insert(f.name);
            const bool number = isNumber(f.type) || f.type == db::FieldType::Date;
            // Names are double-quoted so a name SQLite would read as a keyword is still a column
            // name.
            t.schema += (i ? ", \"" : "\"") + f.name + (number ? "\" REAL" : "\" TEXT");
        }
        sql.exec("CREATE TABLE " + t.name + " (" + t.schema + ")");
        // n rises only for tags that yield columns, so indexes on table 4 are named t4_1, t4_2
        // with no gap for a skipped tag.
        int n = 0;
        for (const db::IndexTagInfo& tag : rows.table().indexTags()) {
            const std::vector<std::string> cols = columnsOf(tag.expression, fields);
            if (cols.empty()) continue;
            std::string list;
            for (const std::string& col : cols) list += (list.empty() ? "\"" : ", \"") + col + "\"";
            t.indexes.push_back("CREATE INDEX " + t.name + "_" + std::to_string(++n) + " ON " +
                                t.name + " (" + list + ")");
        }
        std::string marks;
        for (size_t i = 0; i < t.columns.size(); ++i) marks += i ? ",?" : "?";
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2(sql.db(),
                               ("INSERT INTO " + t.name + " VALUES (" + marks + ")").c_str(), -1,
                               &insert, nullptr) != SQLITE_OK)
            die("sqlite insert");
        for (db::Status s = rows.first(); s && !rows.eof(); s = rows.next()) {
            for (int i = 0; i < rows.fieldCount(); ++i) {
                const db::FieldDef& f = rows.fieldDef(i);
                if (isNumber(f.type)) {
                    sqlite3_bind_double(insert, i + 1, rows.asNumber(i));
                } else if (f.type == db::FieldType::Date) {
                    sqlite3_bind_double(insert, i + 1, rows.asDate(i));
                } else if (f.type == db::FieldType::Memo) {
                    auto text = rows.memoText(i);
                    // A memo without text is stored as an empty string, not NULL.
                    const std::string value = text ? *text : std::string();
                    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because value
                    // is gone at the end of this branch, before the step.
                    sqlite3_bind_text(insert, i + 1, value.data(), int(value.size()),
                                      SQLITE_TRANSIENT);
                } else {
                    const std::string value = rows.asString(i);
                    sqlite3_bind_text(insert, i + 1, value.data(), int(value.size()),
                                      SQLITE_TRANSIENT);
                }
            }
            if (sqlite3_step(insert) != SQLITE_DONE) die("sqlite insert");
            // Reset lets the statement insert the next row; every binding is overwritten before
            // that step.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        // Indexes are made after the rows are in, so each is built over the full table at once.
        if (indexes)
            for (const std::string& index : t.indexes) sql.exec(index);
        tables.push_back(t);
    }
    sql.exec("COMMIT");
    return tables;
}

// The one number a statement answers.
inline long long query(Sql& sql, const std::string& text) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(sql.db(), text.c_str(), -1, &s, nullptr) != SQLITE_OK)
        die(QStringLiteral("sqlite: %1 in %2")
                .arg(sqlite3_errmsg(sql.db()), QString::fromStdString(text)));
    const int rc = sqlite3_step(s);
    // Read before finalize, which frees the row; rc is kept so its check can follow the finalize.
    const long long value = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW) die(QStringLiteral("sqlite: no answer to %1").arg(QString::fromStdString(text)));
    return value;
}

}  // namespace tolvenix::bench
