#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cdx/cdx_file.h"
#include "tolvenix/db/expression.h"
#include "tolvenix/db/table.h"

namespace tolvenix::db {

// One tag with its expressions compiled against the table.
struct IndexTag {
    std::string name;
    std::string keyText;
    std::string forText;
    Expression key;
    std::optional<Expression> condition;  // the FOR expression
    uint16_t keyLength = 0;
    cdx::KeyType type = cdx::KeyType::Character;
    bool descending = false;
    // The record bytes the key and the FOR condition are computed from.
    std::vector<std::pair<uint32_t, uint32_t>> bytesRead;
    // The record bytes the key is made of as they are (see Expression::keyPieces); empty when
    // it is computed otherwise.
    std::vector<std::pair<uint32_t, uint32_t>> keyPieces;

    // Whether two versions of a record may differ in this tag.
    bool differs(const uint8_t* before, const uint8_t* after) const {
        for (const auto& [at, length] : bytesRead)
            if (std::memcmp(before + at, after + at, length) != 0) return true;
        return false;
    }
    // Whether the record belongs in the tag, and its key (keyLength bytes).
    bool holds(const uint8_t* record) const {
        return !condition || condition->evaluateLogical(record);
    }
    void keyOf(const uint8_t* record, uint8_t* out) const { key.evaluateKey(record, out); }
    // Whether the record belongs in the tag with the key `entry` (keyLength bytes); `scratch`
    // receives its key when it is computed. A key made of the record's bytes as they are is
    // compared in place, without computing it.
    bool carries(const uint8_t* record, const uint8_t* entry, uint8_t* scratch) const {
        if (!holds(record)) return false;
        if (!keyPieces.empty()) {
            const uint8_t* at = entry;
            bool same = true;
            for (const auto& [from, length] : keyPieces) {
                same = same && std::memcmp(record + from, at, length) == 0;
                at += length;
            }
            if (same) return true;
        }
        keyOf(record, scratch);
        return std::memcmp(scratch, entry, keyLength) == 0;
    }
    // Whether the record's entry in the tag changes from one version to the other: `was` and
    // `is` tell whether it is in the tag before and after, with its keys in oldKey and newKey.
    bool entryChanges(const uint8_t* before, const uint8_t* after, bool* was, bool* is,
                      uint8_t* oldKey, uint8_t* newKey) const {
        if (!differs(before, after)) return false;
        *was = holds(before);
        *is = holds(after);
        if (*was) keyOf(before, oldKey);
        if (*is) keyOf(after, newKey);
        if (*was && *is) return std::memcmp(oldKey, newKey, keyLength) != 0;
        return *was || *is;
    }
};

// The structural compound index of one table: the CDX file and its tags compiled against the
// table's layout. Keeps keys current for the table's writes.
class StructuralIndex {
public:
    // Opens the index of `table` at `path`: IndexMissing when absent, IndexCorrupt when the file
    // is damaged or a tag's expression does not fit the table. An exclusive table holds the
    // index's write lock while it is open (nobody else may read it), saving a lock per change.
    static Result<std::shared_ptr<StructuralIndex>> open(Table& table, const std::string& path);
    // A new, empty index file (Exists when one is there).
    static Result<std::shared_ptr<StructuralIndex>> create(Table& table, const std::string& path);
    ~StructuralIndex();
    StructuralIndex(const StructuralIndex&) = delete;
    StructuralIndex& operator=(const StructuralIndex&) = delete;

    cdx::CdxFile& file() { return *m_file; }
    const std::string& path() const { return m_file->path(); }
    const std::vector<std::shared_ptr<const IndexTag>>& tags() const { return m_tags; }
    std::shared_ptr<const IndexTag> find(std::string_view name) const;

    // Builds the given tags from the rows in one pass over the table (a later tag of a name
    // replaces an earlier one) and proves the file against the keys they were built from.
    Status build(const std::vector<IndexTagInfo>& tags);
    // Structure of every tag plus exactly the rows' keys.
    Status check();

    // Key maintenance for one written record, all tags under one write lock. On failure the
    // error is returned; the post's journal puts back what was changed.
    Status recordAppended(uint32_t recno, const uint8_t* record);
    Status recordChanged(uint32_t recno, const uint8_t* before, const uint8_t* after);
    // Whether any tag's entry for a record changes from one version to the other.
    bool entriesChange(const uint8_t* before, const uint8_t* after) const;

    // Closes the file (before it is deleted or replaced); the object is unusable afterwards.
    // Fails when the index's last write (its change counter) fails.
    Status close();

private:
    StructuralIndex(Table& table, std::unique_ptr<cdx::CdxFile> file);
    Status loadTags();
    Status checkLocked();
    Status collectKeys(const std::vector<std::shared_ptr<const IndexTag>>& tags,
                       std::vector<cdx::CdxKeySorter>* sorters);
    Status checkAgainst(const std::vector<std::shared_ptr<const IndexTag>>& tags,
                        const std::vector<cdx::CdxKeySorter>& sorters);
    Result<std::shared_ptr<IndexTag>> compile(const std::string& name, const std::string& key,
                                              const std::string& condition, bool descending);

    Table& m_table;
    std::unique_ptr<cdx::CdxFile> m_file;
    std::vector<std::shared_ptr<const IndexTag>> m_tags;
    bool m_heldForExclusive = false;
};

}  // namespace tolvenix::db
