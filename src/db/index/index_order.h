#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cdx/cdx_tag_iterator.h"
#include "index/structural_index.h"
#include "tolvenix/db/cursor.h"
#include "tolvenix/db/record_order.h"

namespace tolvenix::db {

// A cursor's order along one tag of the structural index, optionally limited to a range of
// keys, and within it to the keys that hold a given part at a given offset. Keeps one tag
// iterator; when asked to move from a row it is not on (the row's key changed, or it was never
// there), it finds the row's place by (key, record number) again.
class IndexOrder : public RecordOrder {
public:
    static Result<std::unique_ptr<IndexOrder>> open(Table& table,
                                                    std::shared_ptr<StructuralIndex> index,
                                                    std::string_view tagName);

    const IndexTag& tag() const { return *m_tag; }
    const StructuralIndex* index() const { return m_index.get(); }

    Result<uint32_t> first() override;
    Result<uint32_t> last() override;
    Result<uint32_t> next(uint32_t recno, const uint8_t* record) override;
    Result<uint32_t> prior(uint32_t recno, const uint8_t* record) override;
    // The record numbers of the order from its first entry to its last, the rows unread (a walk
    // of the order alone). A record met twice is IndexCorrupt once the walk, made again under
    // the read lock, meets it twice there too (before, another program's post may have moved
    // its key ahead of the walk).
    Result<std::vector<uint32_t>> recordNumbers();
    bool contains(uint32_t recno, const uint8_t* record) override;

    // The key bytes of `key` for this tag; `pad` fills a character key up to the key length.
    Result<std::string> encode(const IndexKey& key, bool pad) const;
    // Bounds as key bytes (a shorter character bound is a prefix; empty = none), and of the
    // keys between them only those whose bytes from `partAt` on begin with `part` (empty = all).
    // Invalid when the part reaches past the key.
    Status setRange(std::string low, std::string high, size_t partAt = 0, std::string part = {});
    void clearRange();
    const std::string& low() const { return m_low; }
    const std::string& high() const { return m_high; }
    size_t partAt() const { return m_partAt; }
    const std::string& part() const { return m_part; }
    // The record of the first entry, in the order, that does not come before `key`, lies in the
    // range and holds the part; 0 when none.
    Result<uint32_t> seek(std::string_view key);
    // The key of the entry the order last gave.
    std::string_view currentKey() const { return m_it.key(); }
    // Whether `record`, the row of the entry the order last gave (read after it; nullptr when
    // the file holds no such row), carries that entry's key. False when it does not and another
    // program's post may have changed the row after the entry was read: the move is to be made
    // again under the read lock. IndexCorrupt, naming the index file, when nothing explains the
    // difference (no post has begun since the entry was read, or the lock is held): the entry
    // points at a row that is not its own.
    Result<bool> rowAgrees(const uint8_t* record);
    // The index's read lock, under which no post comes between an entry and its row.
    Status lockRead() { return m_index->file().lockRead(); }
    Status unlock() { return m_index->file().unlock(); }

private:
    IndexOrder(Table& table, std::shared_ptr<StructuralIndex> index,
               std::shared_ptr<const IndexTag> tag, cdx::CdxTagIterator it);
    bool afterStart(std::string_view key) const;
    bool beforeEnd(std::string_view key) const;
    // The entry the iterator reached by a move (forward or back in the order), or one further
    // on that holds the part.
    Result<uint32_t> current(const Status& moved, bool forward);
    // From a key inside the range without the part on to the next one, in the direction of the
    // move, that has it (or past the range, or off the entries).
    Status skipToPart(bool forward);
    // Whether the iterator stands on (the record's key, recno); moves it to that place if not.
    // *exact tells whether the entry itself was found there.
    Status placeOn(uint32_t recno, const uint8_t* record, bool* exact);
    // Reads the rows again when another program wrote the index since the last look.
    Status noteForeignChanges();
    // The walk of recordNumbers(); *twice tells that it stopped at a record met before.
    Result<std::vector<uint32_t>> walkEntries(bool* twice);
    // IndexCorrupt for the entry the order last gave, naming the index file.
    Status damaged(std::string_view what) const;
    // After a move forwards that reached an entry: the rows of entries ahead in the leaf in hand
    // that lie in the range (and hold the part) are asked for before the walk needs them (see
    // Table::readAhead): all of the next few when the move placed the walk anew (`fresh`),
    // else the one that many entries on, so that the walk keeps that many rows on their way.
    // What the move gives is passed on unchanged.
    Result<uint32_t> readingAhead(Result<uint32_t> moved, bool fresh);

    Table& m_table;
    std::shared_ptr<StructuralIndex> m_index;
    std::shared_ptr<const IndexTag> m_tag;
    cdx::CdxTagIterator m_it;
    std::string m_low;
    std::string m_high;
    size_t m_partAt = 0;
    std::string m_part;
    std::vector<uint8_t> m_key;
    uint64_t m_foreign = 0;
};

}  // namespace tolvenix::db
