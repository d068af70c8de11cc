#pragma once

#include <QString>
#include <memory>
#include <QStringList>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "tolvenix/db/cursor.h"
#include "tolvenix/db/record_order.h"

namespace tolvenix {

// The sort key of a column report over the primary file's fields, most significant first:
// whole numbers as STR(field,12), logicals as TRANSFORM(field,'L'), other numbers as
// STR(field,20,5), dates as DTOS(field), text by name. A field the table does not have is
// named in `missing` and gives no expression.
std::optional<QString> SortKeyExpression(const db::Cursor& table, const QStringList& fields,
                                         QString* missing);

// The order of a column report's records: a temporary sorted table "TMPIDX%2.2d" in the data
// directory holding each record's key and number, with the compound index tag "TEMPINDX" on
// the key. The number is the first free one from 00 to 99 and its files are created
// exclusively, so two workstations never share one and a file in use is never reused; the files
// are removed when the order is destroyed.
class TempSortOrder : public db::RecordOrder {
public:
    // Builds the order over the visible records of `table` (its filter and range apply; its
    // order does not matter). `accept` may pass over records (nullptr: all).
    static db::Result<std::unique_ptr<TempSortOrder>> build(
        db::Cursor& table, const QString& keyExpression, const QString& dataDir,
        const std::function<bool()>& accept = {});
    ~TempSortOrder() override;

    QString baseName() const { return m_base; }  // "TMPIDX04"

    db::Result<uint32_t> first() override;
    db::Result<uint32_t> last() override;
    db::Result<uint32_t> next(uint32_t recno, const uint8_t* record) override;
    db::Result<uint32_t> prior(uint32_t recno, const uint8_t* record) override;
    bool contains(uint32_t recno, const uint8_t* record) override;

private:
    TempSortOrder() = default;
    db::Result<uint32_t> step(uint32_t recno, int by);

    QString m_path;  // the table's path without extension
    QString m_base;
    std::vector<uint32_t> m_records;
    std::unordered_map<uint32_t, size_t> m_position;
};

}  // namespace tolvenix
