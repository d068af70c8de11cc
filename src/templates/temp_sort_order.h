#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "tolvenix/db/cursor.h"
#include "tolvenix/db/expression.h"
#include "tolvenix/db/record_order.h"

namespace tolvenix {

// The sort key of a column report over the primary file's fields, most significant first:
// whole numbers as STR(field,12), logicals as TRANSFORM(field,'L'), other numbers as
// STR(field,20,5), dates as DTOS(field), text by name. A field the table does not have is
// named in `missing` and gives no expression.
std::optional<QString> SortKeyExpression(const db::Cursor& table, const QStringList& fields,
                                         QString* missing);

// The order of a column report's records: a temporary table "TMPIDX%2.2d" in the data
// directory holding each record's key and number, its rows written in key order (records of
// one key by record number). The number is the first free one from 00 to 99 and its files are
// created exclusively, so two workstations never share one and a file in use is never reused;
// the files are removed when the order is destroyed.
//
// The keys are sorted in memory in runs of at most `runBytes`; longer files are sorted run by
// run into an unnamed scratch file and merged, so neither the build nor the walk holds the
// whole file in memory. The walk reads the table's rows in turn.
class TempSortOrder : public db::RecordOrder {
public:
    static constexpr size_t kRunBytes = size_t(32) << 20;

    // Builds the order over the visible records of `table` (its filter and range apply; its
    // order does not matter, though the physical one reads the file in one pass). `accept` may
    // pass over records (nullptr: all).
    static db::Result<std::unique_ptr<TempSortOrder>> build(
        db::Cursor& table, const QString& keyExpression, const QString& dataDir,
        const std::function<bool()>& accept = {}, size_t runBytes = kRunBytes);
    ~TempSortOrder() override;

    QString baseName() const { return m_base; }  // "TMPIDX04"

    db::Result<uint32_t> first() override;
    db::Result<uint32_t> last() override;
    db::Result<uint32_t> next(uint32_t recno, const uint8_t* record) override;
    db::Result<uint32_t> prior(uint32_t recno, const uint8_t* record) override;
    bool contains(uint32_t recno, const uint8_t* record) override;

private:
    explicit TempSortOrder(db::Expression key) : m_key(std::move(key)) {}
    // The record number in sort row `row` (from 1); 0 outside the rows.
    db::Result<uint32_t> recordAt(uint32_t row);
    // The sort row of a record, found by its key; 0 when the order does not hold it, the
    // failure when a row of the order could not be read.
    db::Result<uint32_t> rowOf(uint32_t recno, const uint8_t* record);
    db::Result<uint32_t> step(uint32_t recno, const uint8_t* record, int by);

    db::Expression m_key;
    size_t m_keyLength = 0;  // as stored, at most 240
    QString m_path;  // the table's path without extension
    QString m_base;
    std::unique_ptr<db::Cursor> m_sorted;
    uint32_t m_rows = 0;
    uint32_t m_row = 0;  // the sort row last given out
};

}  // namespace tolvenix
