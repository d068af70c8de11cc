#include "templates/temp_sort_order.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <queue>
#include <vector>

#include "tolvenix/db/expression.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix {
namespace {

constexpr int kMaxKeyLength = 240;
constexpr size_t kReadBytes = size_t(256) << 10;  // what a merge reads of one run at a time

bool isWhole(const db::FieldDef& def) {
    return def.type == db::FieldType::Integer ||
           (def.type == db::FieldType::Numeric && def.decimals == 0);
}

// The table of the first free number, created exclusively; its path without extension.
db::Result<QString> createSortTable(const QString& dataDir, const std::vector<db::FieldDef>& fields) {
    for (int n = 0; n < 100; ++n) {
        const QString base = QDir(dataDir).filePath(QString::asprintf("TMPIDX%02d", n));
        const std::string baseName = QFile::encodeName(base).toStdString();
        if (!db::findTableFile(db::FileSystem::posix(), baseName, "cdx").empty() ||
            !db::findTableFile(db::FileSystem::posix(), baseName, "dbf").empty())
            continue;
        db::Status s = db::createTable(baseName + ".dbf", fields);
        if (s.kind() == db::ErrorKind::Exists) continue;  // another workstation took it
        if (!s) return s;
        return base;
    }
    return db::Status(db::ErrorKind::Exists, "Every temporary sort file TMPIDX00 to TMPIDX99 is in use.");
}

void putRecord(uint8_t* at, uint32_t recno) {
    at[0] = uint8_t(recno >> 24);
    at[1] = uint8_t(recno >> 16);
    at[2] = uint8_t(recno >> 8);
    at[3] = uint8_t(recno);
}

// Sort entries: the stored key, then the record number big-endian, so that comparing whole
// entries orders by key and then by record number.
class SortRun {
public:
    explicit SortRun(size_t keyLength) : m_keyLength(keyLength), m_width(keyLength + 4) {}
    size_t width() const { return m_width; }
    size_t bytes() const { return m_bytes.size(); }
    bool empty() const { return m_bytes.empty(); }
    void reserve(size_t bytes) { m_bytes.reserve(bytes); }
    void add(const uint8_t* key, uint32_t recno) {
        m_bytes.insert(m_bytes.end(), key, key + m_keyLength);
        m_bytes.resize(m_bytes.size() + 4);
        putRecord(m_bytes.data() + m_bytes.size() - 4, recno);
    }
    std::vector<const uint8_t*> sorted() const {
        std::vector<const uint8_t*> entries;
        entries.reserve(m_bytes.size() / m_width);
        for (size_t at = 0; at < m_bytes.size(); at += m_width) entries.push_back(m_bytes.data() + at);
        const size_t width = m_width;
        std::sort(entries.begin(), entries.end(),
                  [width](const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, width) < 0; });
        return entries;
    }
    void clear() { m_bytes.clear(); }

private:
    size_t m_keyLength, m_width;
    std::vector<uint8_t> m_bytes;
};

uint32_t entryRecord(const uint8_t* entry, size_t keyLength) {
    const uint8_t* n = entry + keyLength;
    return uint32_t(n[0]) << 24 | uint32_t(n[1]) << 16 | uint32_t(n[2]) << 8 | uint32_t(n[3]);
}

// Runs sorted one by one into an unnamed scratch file (gone when closed, whatever happens),
// then read back together in order.
class SpilledRuns {
public:
    explicit SpilledRuns(size_t width) : m_width(width) {}
    ~SpilledRuns() {
        if (m_file) std::fclose(m_file);
    }
    db::Status spill(const SortRun& run) {
        if (!m_file && !(m_file = std::tmpfile()))
            return db::Status(db::ErrorKind::Io, "The report's sort could not make a scratch file.");
        const auto entries = run.sorted();
        m_runs.push_back({m_end, entries.size()});
        for (const uint8_t* entry : entries)
            if (std::fwrite(entry, 1, m_width, m_file) != m_width)
                return db::Status(db::ErrorKind::Io, "The report's sort could not write its scratch file.");
        m_end += uint64_t(entries.size()) * m_width;
        if (std::fflush(m_file) != 0)
            return db::Status(db::ErrorKind::Io, "The report's sort could not write its scratch file.");
        return {};
    }
    bool empty() const { return m_runs.empty(); }

    // Every entry of every run in order.
    db::Status merge(const std::function<db::Status(const uint8_t*)>& putEntry) {
        struct Reader {
            uint64_t at;
            size_t left;
            std::vector<uint8_t> buffer;
            size_t pos = 0;
            const uint8_t* current() const { return buffer.data() + pos; }
        };
        std::vector<Reader> readers;
        const size_t perRead = std::max<size_t>(1, kReadBytes / m_width);
        auto fill = [&](Reader& r) -> bool {
            const size_t n = std::min(r.left, perRead);
            r.buffer.resize(n * m_width);
            r.pos = 0;
            size_t got = 0;
            while (got < r.buffer.size()) {
                const ssize_t k = ::pread(fileno(m_file), r.buffer.data() + got, r.buffer.size() - got,
                                          off_t(r.at + got));
                if (k <= 0) return false;
                got += size_t(k);
            }
            r.at += got;
            r.left -= n;
            return true;
        };
        for (const Run& run : m_runs) {
            Reader r{run.offset, run.count, {}};
            if (!fill(r)) return readError();
            readers.push_back(std::move(r));
        }
        const size_t width = m_width;
        auto later = [&](size_t a, size_t b) {
            return std::memcmp(readers[a].current(), readers[b].current(), width) > 0;
        };
        std::priority_queue<size_t, std::vector<size_t>, decltype(later)> heap(later);
        for (size_t i = 0; i < readers.size(); ++i)
            if (!readers[i].buffer.empty()) heap.push(i);
        while (!heap.empty()) {
            const size_t i = heap.top();
            heap.pop();
            Reader& r = readers[i];
            if (db::Status s = putEntry(r.current()); !s) return s;
            r.pos += m_width;
            if (r.pos == r.buffer.size()) {
                if (r.left == 0) continue;
                if (!fill(r)) return readError();
            }
            heap.push(i);
        }
        return {};
    }

private:
    static db::Status readError() {
        return db::Status(db::ErrorKind::Io, "The report's sort could not read its scratch file.");
    }
    struct Run {
        uint64_t offset;
        size_t count;
    };
    size_t m_width;
    std::FILE* m_file = nullptr;
    uint64_t m_end = 0;
    std::vector<Run> m_runs;
};

// Every record of a table not marked deleted, in file order, read straight from the file in
// large pieces: the cursor's walk would copy each row through the record cache first.
db::Status scanFile(db::Table& table, const std::function<void(const uint8_t*, uint32_t)>& visit) {
    if (db::Status s = table.flushBulk(); !s) return s;
    auto count = table.refreshRecordCount();
    if (!count) return count.status();
    auto file = table.fileSystem().open(table.path(), db::OpenMode::ReadOnly);
    if (!file) return file.status();
    const db::Status damaged(db::ErrorKind::Corrupt, "Table " + table.path() + " is damaged");
    uint8_t head[12];
    size_t got = 0;
    if (db::Status s = (*file)->read(0, head, sizeof head, &got); !s) return s;
    if (got != sizeof head) return damaged;
    const uint64_t headerLength = uint64_t(head[8]) | uint64_t(head[9]) << 8;
    const size_t length = table.recordLength();
    const uint32_t perPiece = uint32_t(std::max<size_t>(1, kReadBytes * 4 / length));
    std::vector<uint8_t> piece(size_t(perPiece) * length);
    for (uint32_t first = 1; first <= *count; first += perPiece) {
        const uint32_t n = std::min(perPiece, *count - first + 1);
        const size_t bytes = size_t(n) * length;
        if (db::Status s = (*file)->read(headerLength + uint64_t(first - 1) * length, piece.data(), bytes, &got); !s)
            return s;
        if (got != bytes) return damaged;
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* record = piece.data() + size_t(i) * length;
            if (record[0] != '*') visit(record, first + i);
        }
    }
    return {};
}

}  // namespace

std::optional<QString> SortKeyExpression(const db::Cursor& table, const QStringList& fields,
                                         QString* missing) {
    QStringList parts;
    for (const QString& name : fields) {
        if (name.trimmed().isEmpty()) continue;
        const QString field = name.trimmed().toUpper();
        const int index = table.fieldIndex(field.toStdString());
        if (index < 0) {
            *missing = field;
            return std::nullopt;
        }
        const db::FieldDef& def = table.fieldDef(index);
        if (isWhole(def)) {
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
    const size_t fullLength = std::max<size_t>(expression->keyLength(), 1);
    const size_t keyLength = std::min<size_t>(fullLength, kMaxKeyLength);
    std::vector<db::FieldDef> fields(2);
    fields[0] = {"KEY", db::FieldType::Char, uint16_t(keyLength), 0, 0};
    fields[1] = {"RECNO", db::FieldType::Numeric, 10, 0, 0};

    auto created = createSortTable(dataDir, fields);
    if (!created) return created.status();
    std::unique_ptr<TempSortOrder> order(new TempSortOrder(std::move(*expression)));
    order->m_keyLength = keyLength;
    order->m_path = *created;
    order->m_base = QDir(*created).dirName();
    const std::string dbf = QFile::encodeName(*created).toStdString() + ".dbf";

    // One pass over the records gathers the keys in runs; a full run is sorted and set aside.
    SortRun run(keyLength);
    run.reserve(std::min(runBytes, size_t(table.table().recordCount()) * run.width()));
    SpilledRuns spilled(run.width());
    std::vector<uint8_t> key(fullLength);
    db::Status gathered;
    auto gather = [&](const uint8_t* record, uint32_t recno) {
        if (!gathered) return;
        order->m_key.evaluateKey(record, key.data());
        run.add(key.data(), recno);
        if (run.bytes() + run.width() > runBytes) {
            gathered = spilled.spill(run);
            run.clear();
        }
    };
    if (!table.order() && table.filter().empty() && !accept) {
        if (db::Status s = scanFile(table.table(), gather); !s) return s;
    } else {
        for (db::Status s = table.first(); s && !table.eof() && !table.isEmpty(); s = table.next())
            if (!accept || accept()) gather(table.recordBytes(), table.recordNumber());
    }
    if (!gathered) return gathered;

    // The rows go into the table in key order, in one bulk write.
    {
        auto sort = db::Cursor::open(dbf, db::AccessMode::Exclusive);
        if (!sort) return sort.status();
        db::Table& out = (*sort)->table();
        const db::RecordLayout& layout = out.layout();
        std::vector<uint8_t> row(layout.recordLength, uint8_t(' '));
        auto putEntry = [&](const uint8_t* entry) -> db::Status {
            std::memcpy(row.data() + layout.offsets[0], entry, keyLength);
            char number[16];
            std::snprintf(number, sizeof number, "%10u", entryRecord(entry, keyLength));
            std::memcpy(row.data() + layout.offsets[1], number, 10);
            uint32_t written = 0;
            return out.appendRecord(row.data(), &written);
        };
        if (db::Status s = out.beginBulkAppend(); !s) return s;
        if (spilled.empty()) {
            for (const uint8_t* entry : run.sorted())
                if (db::Status s = putEntry(entry); !s) return s;
        } else {
            if (!run.empty())
                if (db::Status s = spilled.spill(run); !s) return s;
            run.clear();
            if (db::Status s = spilled.merge(putEntry); !s) return s;
        }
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
    if (!m_path.isEmpty()) db::deleteTableFiles(QFile::encodeName(m_path).toStdString());
}

db::Result<uint32_t> TempSortOrder::recordAt(uint32_t row) {
    if (row == 0 || row > m_rows) return 0u;
    db::Cursor& c = *m_sorted;
    if (c.recordNumber() != row) {
        db::Status s = c.recordNumber() + 1 == row && !c.eof() ? c.next() : c.goTo(row);
        if (!s) return s;
        if (c.recordNumber() != row) return 0u;
    }
    m_row = row;
    return uint32_t(c.asNumber(1));
}

uint32_t TempSortOrder::rowOf(uint32_t recno, const uint8_t* record) {
    if (m_row != 0) {
        auto at = recordAt(m_row);
        if (at && *at == recno) return m_row;
    }
    if (!record) return 0;
    std::vector<uint8_t> wanted(std::max<size_t>(m_key.keyLength(), 1) + 4);
    m_key.evaluateKey(record, wanted.data());
    putRecord(wanted.data() + m_keyLength, recno);
    // Rows are in (key, record) order: a binary search finds the record's row.
    const size_t keyOffset = m_sorted->layout().offsets[0];
    std::vector<uint8_t> have(m_keyLength + 4);
    uint32_t low = 1, high = m_rows;
    while (low <= high) {
        const uint32_t mid = low + (high - low) / 2;
        auto at = recordAt(mid);
        if (!at || *at == 0) return 0;
        std::memcpy(have.data(), m_sorted->recordBytes() + keyOffset, m_keyLength);
        putRecord(have.data() + m_keyLength, *at);
        const int cmp = std::memcmp(have.data(), wanted.data(), m_keyLength + 4);
        if (cmp == 0) return mid;
        if (cmp < 0) low = mid + 1;
        else high = mid - 1;
    }
    return 0;
}

db::Result<uint32_t> TempSortOrder::first() {
    return recordAt(1);
}

db::Result<uint32_t> TempSortOrder::last() {
    return recordAt(m_rows);
}

db::Result<uint32_t> TempSortOrder::step(uint32_t recno, const uint8_t* record, int by) {
    const uint32_t row = rowOf(recno, record);
    if (row == 0) return 0u;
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
    return rowOf(recno, record) != 0;
}

}  // namespace tolvenix
