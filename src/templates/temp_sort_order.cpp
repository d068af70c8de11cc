/*
 * Builds a temporary sorted order over a table's records by writing each record's key and record
 * number, in key order, into a work table named TMPIDX00 to TMPIDX99 in the data directory.
 * SortKeyExpression turns a list of field names into one key expression. build evaluates that key
 * for every accepted record, gathers the keys in sorted runs that spill when full, merges them
 * into the work table, and reopens it read-only. recordAt, first, last, next and prior then answer
 * record numbers by row, with 0 meaning no record; rowOf finds a record's row by binary search
 * over key and record number. The destructor deletes the work table.
 */
#include "templates/temp_sort_order.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <vector>

#include "templates/sort_runs.h"
#include "tolvenix/db/expression.h"
#include "tolvenix/db/record_scan.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix {
namespace {

// Keys evaluated longer than this are cut to this many characters in the sort table's KEY field,
// e.g. a 300-character expression stores 240.
constexpr int kMaxKeyLength = 240;

// Whole numbers get a 12-wide STR, other numbers a 20-wide STR with 5 decimals, so text comparison
// of the key follows numeric order for values that fit the width.
bool isWhole(const db::FieldDef& def) {
    return def.type == db::FieldType::Integer ||
           (def.type == db::FieldType::Numeric && def.decimals == 0);
}

// The table of the first free number, created exclusively; its path without extension.
db::Result<QString> createSortTable(const QString& dataDir, const std::vector<db::FieldDef>& fields) {
    // Numbers already holding a .cdx or .dbf file are skipped, so a table left by an earlier run
    // only moves the next run on to a higher number.
    for (int n = 0; n < 100; ++n) {
        const QString base = QDir(dataDir).filePath(QString::asprintf("TMPIDX%02d", n));
        const std::string baseName = QFile::encodeName(base).toStdString();
        if (!db::findTableFile(db::FileSystem::posix(), baseName, "cdx").empty() ||
            !db::findTableFile(db::FileSystem::posix(), baseName, "dbf").empty())
            continue;
        db::Status s = db::createTable(baseName + ".dbf", fields);
        // A create that finds the file already there means another process took this number
        // between the check and the create.
        if (s.kind() == db::ErrorKind::Exists) continue;  // another workstation took it
        if (!s) return s;
        return base;
    }
    return db::Status(db::ErrorKind::Exists, "Every temporary sort file TMPIDX00 to TMPIDX99 is in use.");
}

// A record number as the sort table stores it: right-aligned in ten characters.
void putRecordText(uint8_t* at, uint32_t recno) {
    // Fills digits from the right, then blanks the rest; e.g. 42 becomes eight spaces and "42",
    // and 0 becomes nine spaces and "0".
    int i = 10;
    do {
        at[--i] = uint8_t('0' + recno % 10);
        recno /= 10;
    } while (recno != 0);
    std::memset(at, ' ', size_t(i));
}

}  // namespace

std::optional<QString> SortKeyExpression(const db::Cursor& table, const QStringList& fields,
                                         QString* missing) {
    QStringList parts;
    for (const QString& name : fields) {
        // Blank entries are skipped; an all-blank list gives an empty expression.
        if (name.trimmed().isEmpty()) continue;
        const QString field = name.trimmed().toUpper();
        const int index = table.fieldIndex(field.toStdString());
        // The first unknown field stops the build and is reported through missing, upper-cased and
        // trimmed.
        if (index < 0) {
            *missing = field;
            return std::nullopt;
        }
        const db::FieldDef& def = table.fieldDef(index);
        if (isWhole(def)) {
            // E.g. a NAME character field and an AGE field of whole numbers give
            // "NAME+STR(AGE,12)".
            parts << QStringLiteral("STR(%1,12)").arg(field);
        } else if (def.type == db::FieldType::Logical) {
            parts << QStringLiteral("TRANSFORM(%1,'L')").arg(field);
        } else if (def.type == db::FieldType::Numeric || def.type == db::FieldType::Float ||
                   def.type == db::FieldType::Double || def.type == db::FieldType::Currency) {
            parts << QStringLiteral("STR(%1,20,5)").arg(field);
        } else if (def.type == db::FieldType::Date) {
            parts << QStringLiteral("DTOS(%1)").arg(field);
        } else {
            parts << field;
        }
    }
    return parts.join(QLatin1Char('+'));
}

db::Result<std::unique_ptr<TempSortOrder>> TempSortOrder::build(
    db::Cursor& table, const QString& keyExpression, const QString& dataDir,
    const std::function<bool()>& accept, size_t runBytes) {
    auto expression = db::Expression::compile(keyExpression.toStdString(), table.layout(),
                                              table.table().codePage());
    if (!expression) return expression.status();
    // Clamped to 1..240: an expression reporting length 0 still gets a one-character KEY field.
    const size_t keyLength = std::min<size_t>(std::max<size_t>(expression->keyLength(), 1), kMaxKeyLength);
    std::vector<db::FieldDef> fields(2);
    fields[0] = {"KEY", db::FieldType::Char, uint16_t(keyLength), 0, 0};
    fields[1] = {"RECNO", db::FieldType::Numeric, 10, 0, 0};

    auto created = createSortTable(dataDir, fields);
    if (!created) return created.status();
    std::unique_ptr<TempSortOrder> order(new TempSortOrder(std::move(*expression)));
    order->m_keyLength = keyLength;
    order->m_path = *created;
    // The last path component, e.g. "TMPIDX03".
    order->m_base = QDir(*created).dirName();
    const std::string dbf = QFile::encodeName(*created).toStdString() + ".dbf";

    // One pass over the records gathers the keys in runs; a full run is sorted and set aside.
    SortRun run(keyLength);
    // How many entries fit in runBytes; if each entry took 100 bytes, a runBytes of 1,000,000
    // gives runs of 10,000 entries.
    const size_t runEntries = std::max<size_t>(1, runBytes / run.bytesFor(1));
    // Reserving no more than the table's record count keeps a small table from allocating a full
    // run.
    run.reserve(std::min<size_t>(runEntries, table.table().recordCount()));
    SpilledRuns spilled(run.width());
    std::vector<uint8_t> key(std::max<size_t>(order->m_key.keyLength(), 1));
    db::Status gathered;
    auto gather = [&](const uint8_t* record, uint32_t recno) {
        // After a failed spill the remaining records are ignored; the failure is returned once the
        // pass ends.
        if (!gathered) return;
        order->m_key.evaluateKey(record, key.data());
        run.add(key.data(), recno);
        if (run.count() == runEntries) gathered = spilled.spill(run);
    };
    // Without an order, filter or test the keys are read straight from the file.
    if (!table.order() && table.filter().empty() && !accept) {
        if (db::Status s = db::scanRecords(table.table(), gather); !s) return s;
    } else {
        db::Status walked;
        // The cursor walk honours the table's order and filter, and accept is asked with the
        // cursor on each row.
        for (walked = table.first(); walked && !table.eof() && !table.isEmpty();
             walked = table.next())
            if (!accept || accept()) gather(table.recordBytes(), table.recordNumber());
        // Rows not read would be missing from the sorted order, not merely at its end.
        if (!walked) return walked;
    }
    if (!gathered) return gathered;
    // Only the last, partly filled run is sorted here; spilled runs were sorted when set aside.
    run.sort();

    // The rows go into the table in key order, in one bulk write.
    {
        // Scoped so the exclusive cursor is closed before the table is reopened read-only below.
        auto sort = db::Cursor::open(dbf, db::AccessMode::Exclusive);
        if (!sort) return sort.status();
        db::Table& out = (*sort)->table();
        const db::RecordLayout& layout = out.layout();
        // Bytes outside the KEY and RECNO fields stay blanks for every appended row.
        std::vector<uint8_t> row(layout.recordLength, uint8_t(' '));
        auto putEntry = [&](const uint8_t* entry) -> db::Status {
            std::memcpy(row.data() + layout.offsets[0], entry, keyLength);
            putRecordText(row.data() + layout.offsets[1], EntryRecord(entry, keyLength));
            uint32_t written = 0;
            return out.appendRecord(row.data(), &written);
        };
        if (db::Status s = out.beginBulkAppend(); !s) return s;
        // Each entry comes out of the merge in key order, so the table's record numbers are the
        // sorted rows.
        if (db::Status s = spilled.merge(run, putEntry); !s) return s;
        if (db::Status s = out.endBulkAppend(); !s) return s;
    }
    auto sorted = db::Cursor::open(dbf, db::AccessMode::ReadOnly);
    if (!sorted) return sorted.status();
    order->m_sorted = std::move(*sorted);
    order->m_rows = order->m_sorted->table().recordCount();
    return order;
}

TempSortOrder::~TempSortOrder() {
    m_sorted.reset();
    // A work file left behind costs nothing: the next run takes the next free number.
    if (!m_path.isEmpty()) (void)db::deleteTableFiles(QFile::encodeName(m_path).toStdString());
}

db::Result<uint32_t> TempSortOrder::recordAt(uint32_t row) {
    // Row 0 and rows past the end answer 0, which callers read as the order's end.
    if (row == 0 || row > m_rows) return 0u;
    db::Cursor& c = *m_sorted;
    if (c.recordNumber() != row) {
        // Moving to the very next row uses next; any other row is a direct goTo.
        db::Status s = c.recordNumber() + 1 == row && !c.eof() ? c.next() : c.goTo(row);
        if (!s) return s;
        // A cursor that did not land on the row is treated as the end rather than a failure.
        if (c.recordNumber() != row) return 0u;
    }
    m_row = row;
    // Field 1 is RECNO, the source table's record number for this row.
    return uint32_t(c.asNumber(1));
}

db::Result<uint32_t> TempSortOrder::rowOf(uint32_t recno, const uint8_t* record) {
    // When recno is the record of the last row read, as in a sequential walk, no search is needed.
    if (m_row != 0) {
        auto at = recordAt(m_row);
        if (!at) return at;
        if (*at == recno) return m_row;
    }
    // Without the record's bytes the key cannot be rebuilt, so the record counts as not held.
    if (!record) return 0u;
    std::vector<uint8_t> wanted(std::max<size_t>(m_key.keyLength(), 1) + 4);
    m_key.evaluateKey(record, wanted.data());
    // The four bytes after the key make equal keys distinct by record number, matching how the
    // merged rows were ordered.
    PutEntryRecord(wanted.data() + m_keyLength, recno);
    // Rows are in (key, record) order: a binary search finds the record's row.
    const size_t keyOffset = m_sorted->layout().offsets[0];
    std::vector<uint8_t> have(m_keyLength + 4);
    uint32_t low = 1, high = m_rows;
    while (low <= high) {
        const uint32_t mid = low + (high - low) / 2;
        auto at = recordAt(mid);
        // A failed read, or a row out of reach, ends the search with that answer.
        if (!at || *at == 0) return at;
        std::memcpy(have.data(), m_sorted->recordBytes() + keyOffset, m_keyLength);
        PutEntryRecord(have.data() + m_keyLength, *at);
        const int cmp = std::memcmp(have.data(), wanted.data(), m_keyLength + 4);
        if (cmp == 0) return mid;
        if (cmp < 0) low = mid + 1;
        else high = mid - 1;
    }
    return 0u;
}

db::Result<uint32_t> TempSortOrder::first() {
    return recordAt(1);
}

db::Result<uint32_t> TempSortOrder::last() {
    return recordAt(m_rows);
}

db::Result<uint32_t> TempSortOrder::step(uint32_t recno, const uint8_t* record, int by) {
    // A row that could not be read is the step's failure, never the order's end.
    const auto found = rowOf(recno, record);
    if (!found) return found;
    const uint32_t row = *found;
    if (row == 0) return 0u;
    // Stepping back from the first row is the order's start, answered as 0.
    if (by < 0 && row == 1) return 0u;
    return recordAt(uint32_t(int64_t(row) + by));
}

db::Result<uint32_t> TempSortOrder::next(uint32_t recno, const uint8_t* record) {
    return step(recno, record, 1);
}

db::Result<uint32_t> TempSortOrder::prior(uint32_t recno, const uint8_t* record) {
    return step(recno, record, -1);
}

bool TempSortOrder::contains(uint32_t recno, const uint8_t* record) {
    // The order's question has no room for a failure: a row that cannot be read counts as not
    // held (the order's steps answer the failure).
    const auto row = rowOf(recno, record);
    return row.ok() && *row != 0;
}

}  // namespace tolvenix
