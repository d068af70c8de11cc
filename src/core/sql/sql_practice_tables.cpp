/*
 * Exposes each practice table file to SQLite as a read-only eponymous virtual table named after
 * the file. RegisterPracticeTables attaches one module per file, carrying its path. Connect opens
 * the file, turns its includable fields into declared columns and picks a usable tag for each
 * column. BestIndex chooses a plan number, Filter positions a fresh file cursor for that plan,
 * Next and Eof walk it, and ColumnValue converts the current record's field.
 */
#include "core/sql/sql_practice_tables.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>

#include "tolvenix/db/cursor.h"
#include "tolvenix/db/date.h"
#include "tolvenix/db/table.h"

namespace tolvenix {
namespace {

enum class ColumnKind { Text, Integer, Real, Date, Logical, Memo };

// field is the index among the file's fields. It differs from the column's position once an
// excluded field is skipped. tag is empty when no tag fits.
struct Column {
    int field;
    ColumnKind kind;
    std::string tag;  // a tag keyed on exactly this field, for lookups by value
};

// Set while a table's columns are declared: the authorizer sees that declaration as a CREATE.
thread_local bool g_declaring = false;

// SQLite owns this as the module's client data and frees it through the destructor given in
// RegisterPracticeTables.
struct TableSource {
    std::string path;
};

// The columns are kept in declared order, so SQLite's column index picks the entry directly.
// estimatedRows stays 0 when the file's record count is unavailable.
struct PracticeVTab : sqlite3_vtab {
    std::string path;
    std::vector<Column> columns;
    uint32_t estimatedRows = 0;
};

// Each SQL cursor owns its own file cursor, so two scans of one table, as in a self-join, keep
// separate positions.
struct PracticeVCursor : sqlite3_vtab_cursor {
    std::unique_ptr<db::Cursor> cursor;
    bool eof = true;
    bool single = false;  // a lookup by record number: one row at most
};

// rowid = ? is answered by going to the record, column = ? by the column's tag (kByTag plus the
// column number); anything else scans the file.
constexpr int kScan = 0;
constexpr int kRecordNumber = 1;
// Plan numbers above kRecordNumber encode a column: a tag lookup on column 3 becomes 2 + 3 = 5,
// which Filter turns back into column 3.
constexpr int kByTag = 2;

std::string Upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A tag whose key is the field, or starts with a text field ("PATIENT+DTOS(DATE)"); the one
// keyed on the field alone is preferred. Empty when none.
std::string TagOf(db::Cursor& cursor, const db::FieldDef& def) {
    // Only character and numeric fields get a tag, since Filter can build keys only from text and
    // numbers.
    if (def.type != db::FieldType::Char && def.type != db::FieldType::Numeric) return {};
    std::string leading;
    for (const db::IndexTagInfo& tag : cursor.table().indexTags()) {
        // Tags with a filter expression are skipped: they hold only some records, so a lookup
        // through one could miss rows.
        if (!tag.forExpression.empty()) continue;
        std::string expression = Upper(tag.expression);
        // Spaces are removed before comparing, so "patient + dtos(date)" compares as
        // "PATIENT+DTOS(DATE)".
        expression.erase(std::remove(expression.begin(), expression.end(), ' '), expression.end());
        if (expression == def.name) return tag.name;
        // Only the first tag that starts with the text field and "+" is kept, and only if no exact
        // tag is found. A numeric field never takes a compound key.
        if (def.type == db::FieldType::Char && leading.empty() &&
            expression.rfind(def.name + "+", 0) == 0) {
            leading = tag.name;
        }
    }
    return leading;
}

bool Included(const db::FieldDef& def) {
    if (def.flags & 0x01) return false;  // system fields such as _NullFlags
    switch (def.type) {
        case db::FieldType::General:
        case db::FieldType::Picture:
        case db::FieldType::Blob:
        case db::FieldType::Varbinary:
        case db::FieldType::NullFlags:
            return false;
        default:
            return true;
    }
}

ColumnKind KindOf(const db::FieldDef& def) {
    switch (def.type) {
        case db::FieldType::Numeric:
            // Example: a numeric field with 2 decimals becomes Real, and one with 0 decimals
            // becomes Integer.
            return def.decimals > 0 ? ColumnKind::Real : ColumnKind::Integer;
        case db::FieldType::Integer:
            return ColumnKind::Integer;
        case db::FieldType::Float:
        case db::FieldType::Double:
        case db::FieldType::Currency:
            return ColumnKind::Real;
        case db::FieldType::Date:
            return ColumnKind::Date;
        case db::FieldType::Logical:
            return ColumnKind::Logical;
        case db::FieldType::Memo:
            return ColumnKind::Memo;
        default:
            return ColumnKind::Text;
    }
}

const char* DeclaredType(ColumnKind kind) {
    switch (kind) {
        case ColumnKind::Integer:
        case ColumnKind::Logical:
            return "INTEGER";
        case ColumnKind::Real:
            return "REAL";
        default:
            return "TEXT";
    }
}

int Fail(sqlite3_vtab* vtab, const std::string& message) {
    sqlite3_free(vtab->zErrMsg);
    vtab->zErrMsg = sqlite3_mprintf("%s", message.c_str());
    return SQLITE_ERROR;
}

// The cursor opened here only reads the field definitions, tags and record count. It is dropped
// when Connect returns; Open opens a new one for each scan.
int Connect(sqlite3* connection, void* aux, int, const char* const*, sqlite3_vtab** out,
            char** error) {
    const auto* source = static_cast<const TableSource*>(aux);
    auto opened = db::Cursor::open(source->path, db::AccessMode::ReadOnly);
    if (!opened) {
        *error = sqlite3_mprintf("%s", opened.status().message().c_str());
        return SQLITE_ERROR;
    }
    db::Cursor& cursor = **opened;
    auto vtab = std::make_unique<PracticeVTab>();
    vtab->path = source->path;
    // Example: a text field NAME and a numeric BALANCE with 2 decimals declare CREATE TABLE
    // x("NAME" TEXT, "BALANCE" REAL); SQLite ignores the table name in a declaration.
    std::string declaration = "CREATE TABLE x(";
    for (int i = 0; i < cursor.fieldCount(); ++i) {
        const db::FieldDef& def = cursor.fieldDef(i);
        if (!Included(def)) continue;
        const Column column{i, KindOf(def), TagOf(cursor, def)};
        if (!vtab->columns.empty()) declaration += ", ";
        declaration += "\"" + def.name + "\" " + DeclaredType(column.kind);
        vtab->columns.push_back(column);
    }
    declaration += ")";
    if (auto count = cursor.recordCount()) vtab->estimatedRows = *count;
    g_declaring = true;
    const int rc = sqlite3_declare_vtab(connection, declaration.c_str());
    g_declaring = false;
    if (rc != SQLITE_OK) return rc;
    *out = vtab.release();
    return SQLITE_OK;
}

int Disconnect(sqlite3_vtab* vtab) {
    delete static_cast<PracticeVTab*>(vtab);
    return SQLITE_OK;
}

// A rowid equality wins over every other constraint, wherever it stands, because it reaches one
// record directly. omit lets SQLite skip checking the value again.
int BestIndex(sqlite3_vtab* vtab, sqlite3_index_info* info) {
    const double rows = std::max<double>(1, static_cast<PracticeVTab*>(vtab)->estimatedRows);
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.usable && c.iColumn == -1 && c.op == SQLITE_INDEX_CONSTRAINT_EQ) {
            info->idxNum = kRecordNumber;
            info->aConstraintUsage[i].argvIndex = 1;
            info->aConstraintUsage[i].omit = 1;
            info->estimatedCost = 1;
            info->estimatedRows = 1;
            info->idxFlags = SQLITE_INDEX_SCAN_UNIQUE;
            return SQLITE_OK;
        }
    }
    const auto& columns = static_cast<PracticeVTab*>(vtab)->columns;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (!c.usable || c.op != SQLITE_INDEX_CONSTRAINT_EQ || c.iColumn < 0) continue;
        if (columns[size_t(c.iColumn)].tag.empty()) continue;
        info->idxNum = kByTag + c.iColumn;
        // The tag gives every key starting with the value; SQLite checks equality itself.
        info->aConstraintUsage[i].argvIndex = 1;
        info->aConstraintUsage[i].omit = 0;
        // A tag lookup costs 20. A scan costs one per estimated record, with at least 1, so a file
        // of 5000 records costs 5000.
        info->estimatedCost = 20;
        info->estimatedRows = 10;
        return SQLITE_OK;
    }
    info->idxNum = kScan;
    info->estimatedCost = rows;
    info->estimatedRows = sqlite3_int64(rows);
    return SQLITE_OK;
}

int Open(sqlite3_vtab* vtab, sqlite3_vtab_cursor** out) {
    auto* table = static_cast<PracticeVTab*>(vtab);
    auto opened = db::Cursor::open(table->path, db::AccessMode::ReadOnly);
    if (!opened) return Fail(vtab, opened.status().message());
    auto cursor = std::make_unique<PracticeVCursor>();
    cursor->cursor = std::move(*opened);
    *out = cursor.release();
    return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* cursor) {
    delete static_cast<PracticeVCursor*>(cursor);
    return SQLITE_OK;
}

int Filter(sqlite3_vtab_cursor* base, int idxNum, const char*, int argc, sqlite3_value** argv) {
    auto* c = static_cast<PracticeVCursor*>(base);
    // single holds only when BestIndex chose the rowid plan and SQLite passed its one value.
    c->single = idxNum == kRecordNumber && argc == 1;
    if (c->single) {
        const sqlite3_int64 recno = sqlite3_value_int64(argv[0]);
        // Record numbers outside 1 to UINT32_MAX give no row instead of an error, so rowid = 0 or
        // rowid = -1 returns nothing.
        if (recno < 1 || recno > sqlite3_int64(UINT32_MAX)) {
            c->eof = true;
            return SQLITE_OK;
        }
        const db::Status s = c->cursor->goTo(uint32_t(recno));
        // A NotFound status yields no row; any other failure fails the query with its message.
        if (!s && s.kind() != db::ErrorKind::NotFound) return Fail(base->pVtab, s.message());
        c->eof = !s;
        return SQLITE_OK;
    }
    db::Cursor& cursor = *c->cursor;
    db::Status s;
    // Filter may run again on the same cursor with another value, so the tag path sets its index
    // and range each time.
    if (idxNum >= kByTag && argc == 1) {
        const Column& column = static_cast<PracticeVTab*>(base->pVtab)->columns[size_t(idxNum - kByTag)];
        s = cursor.setIndex(column.tag);
        if (s && column.kind == ColumnKind::Text) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
            std::string value = text ? text : "";
            // Padded to the field's width, the value is the key's exact leading part.
            const db::FieldDef& def = cursor.fieldDef(column.field);
            const bool ascii = std::all_of(value.begin(), value.end(),
                                           [](char ch) { return (ch & 0x80) == 0; });
            // Example: a width of 10 and the value "SMITH" seek "SMITH     ". A longer value, or
            // one with a byte above 127, is sought as given.
            if (ascii && value.size() < def.length) value.resize(def.length, ' ');
            const db::IndexKey key = db::IndexKey::text(value);
            s = cursor.setRange(key, key);
        } else if (s && sqlite3_value_numeric_type(argv[0]) != SQLITE_TEXT &&
                   sqlite3_value_type(argv[0]) != SQLITE_NULL) {
            const db::IndexKey key = db::IndexKey::number(sqlite3_value_double(argv[0]));
            s = cursor.setRange(key, key);
        } else if (s) {
            // A value that is no number cannot be sought on a number tag: scan the tag.
            s = cursor.first();
        }
    } else {
        // A range left by an earlier Filter on this cursor must be cleared before a scan, or the
        // scan would see only that range's records.
        s = cursor.clearRange();
        if (s) s = cursor.first();
    }
    if (!s) return Fail(base->pVtab, s.message());
    c->eof = cursor.eof() || cursor.isEmpty();
    return SQLITE_OK;
}

int Next(sqlite3_vtab_cursor* base) {
    auto* c = static_cast<PracticeVCursor*>(base);
    if (c->eof) return SQLITE_OK;
    if (c->single) {
        c->eof = true;
        return SQLITE_OK;
    }
    if (db::Status s = c->cursor->next(); !s) return Fail(base->pVtab, s.message());
    c->eof = c->cursor->eof();
    return SQLITE_OK;
}

int Eof(sqlite3_vtab_cursor* base) {
    return static_cast<PracticeVCursor*>(base)->eof ? 1 : 0;
}

void ResultText(sqlite3_context* context, std::string text) {
    sqlite3_result_text64(context, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

int ColumnValue(sqlite3_vtab_cursor* base, sqlite3_context* context, int index) {
    auto* c = static_cast<PracticeVCursor*>(base);
    const auto* table = static_cast<PracticeVTab*>(base->pVtab);
    const Column column = table->columns[size_t(index)];
    db::Cursor& cursor = *c->cursor;
    switch (column.kind) {
        case ColumnKind::Text:
            ResultText(context, cursor.asString(column.field));
            break;
        case ColumnKind::Integer:
        case ColumnKind::Real: {
            if (cursor.isBlank(column.field)) {
                sqlite3_result_null(context);
                break;
            }
            // Bytes that are not a number fail the query with the damage named, never a 0.
            const db::Result<double> stored = cursor.number(column.field);
            if (!stored) {
                const std::string& told = stored.status().message();
                sqlite3_result_error(context, told.c_str(), int(told.size()));
                break;
            }
            const double value = *stored;
            // Whole values below 9e18 fit in a 64-bit integer and are rounded, so 12.0 becomes 12.
            // Larger values stay REAL rather than overflow.
            if (column.kind == ColumnKind::Integer && std::fabs(value) < 9.0e18) {
                sqlite3_result_int64(context, sqlite3_int64(std::llround(value)));
            } else {
                sqlite3_result_double(context, value);
            }
            break;
        }
        case ColumnKind::Date: {
            const int32_t julian = cursor.asDate(column.field);
            // A julian day of 0 marks an empty date and becomes NULL. Other dates become text with
            // a four-digit year and two-digit month and day.
            if (julian == 0) {
                sqlite3_result_null(context);
                break;
            }
            int year = 0, month = 0, day = 0;
            db::civilFromJulian(julian, &year, &month, &day);
            char iso[16];
            std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", year, month, day);
            ResultText(context, iso);
            break;
        }
        case ColumnKind::Logical:
            sqlite3_result_int(context, cursor.asBool(column.field) ? 1 : 0);
            break;
        case ColumnKind::Memo: {
            auto text = cursor.memoText(column.field);
            if (!text) return Fail(base->pVtab, text.status().message());
            ResultText(context, std::move(*text));
            break;
        }
    }
    return SQLITE_OK;
}

int Rowid(sqlite3_vtab_cursor* base, sqlite3_int64* rowid) {
    *rowid = static_cast<PracticeVCursor*>(base)->cursor->recordNumber();
    return SQLITE_OK;
}

// Eponymous only (no xCreate): the table exists under the module's name and CREATE VIRTUAL
// TABLE cannot make another; no xUpdate: every write is refused by SQLite itself.
sqlite3_module MakeModule() {
    sqlite3_module m{};
    m.iVersion = 0;
    m.xCreate = nullptr;
    m.xConnect = Connect;
    m.xBestIndex = BestIndex;
    m.xDisconnect = Disconnect;
    m.xDestroy = Disconnect;
    m.xOpen = Open;
    m.xClose = Close;
    m.xFilter = Filter;
    m.xNext = Next;
    m.xEof = Eof;
    m.xColumn = ColumnValue;
    m.xRowid = Rowid;
    return m;
}

// The module has static lifetime because SQLite keeps its address for as long as each registration
// lives; every table shares it.
const sqlite3_module kModule = MakeModule();

}  // namespace

bool PracticeTableBeingDeclared() {
    return g_declaring;
}

int RegisterPracticeTables(sqlite3* connection, const std::vector<SqlTableFile>& tables) {
    for (const SqlTableFile& table : tables) {
        auto* source = new TableSource{table.path.toStdString()};
        // From here SQLite owns source: the destructor runs when the module goes away, and also
        // when registration fails. The first failure stops the loop and leaves earlier tables
        // registered.
        const int rc = sqlite3_create_module_v2(
            connection, table.name.toUtf8().constData(), &kModule, source,
            [](void* p) { delete static_cast<TableSource*>(p); });
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

}  // namespace tolvenix
