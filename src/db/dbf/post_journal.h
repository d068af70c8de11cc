#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "tolvenix/db/file_system.h"
#include "tolvenix/db/status.h"

namespace tolvenix::db {

enum class PostKind : uint32_t { Edit = 1, Append = 2 };

// What a journal holds.
struct PostJournalImage {
    PostKind kind = PostKind::Edit;
    uint64_t sequence = 0;
    uint32_t count = 0;        // the table's record count before the post
    uint32_t recno = 0;        // the edited row (Edit)
    std::vector<uint8_t> row;  // its bytes before the post (Edit)
    uint64_t indexSize = 0;    // the index file's length before the post (0: no index)
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> pages;  // offset, old bytes
};

// The before-images of the post in progress on one table (base name + ".tjl"), so that a post
// killed or failed half way can be undone: the row's old bytes (or, for an append, the old
// record count) and every index page as it was before the post first changed it. It is only
// written by the holder of the table's post lock; a valid journal found by the next holder
// means its writer died (or failed to undo), and is rolled back before anything else. Never
// synced: it guards against a killed program, as the posts themselves do. A post's journal is
// gathered in memory and written in one piece (write) before the post's first change.
//
// A post that marks the index while it changes it (a shared table with an index) is committed
// by the clearing of that mark, so its journal is not written again: it counts only while the
// index carries the mark. Other posts let their journal go themselves (end).
class PostJournal {
public:
    using Kind = PostKind;
    using Image = PostJournalImage;

    // What a look at the head of the journal finds.
    enum class Look { None, Pending, PendingWhileIndexMarked };

    PostJournal(FileSystem& fs, std::string path) : m_fs(fs), m_path(std::move(path)) {}

    const std::string& path() const { return m_path; }
    // Base name of a table file + ".tjl".
    static std::string pathFor(const std::string& dbfPath);

    // Starts a post: its header (and the row's old bytes); `byIndexMark`: the post is
    // committed by the clearing of the index's mark. Call look first, under the same lock.
    void begin(Kind kind, uint32_t count, uint32_t recno, const uint8_t* row, size_t rowLength,
               uint64_t indexSize, bool byIndexMark);
    bool active() const { return m_active; }
    // Keeps the old bytes at `offset` of the index before they are first overwritten in this
    // post; pages at or past the index's old length are new and need nothing.
    void savePage(uint32_t offset, const uint8_t* bytes, size_t n);
    // Writes the journal gathered since begin, in one call, before the post changes anything.
    Status write();
    bool savedOrNew(uint32_t offset) const {
        return uint64_t(offset) >= m_indexSize || m_saved.count(offset) != 0;
    }
    // The post failed: what was gathered for it is dropped (a journal already written stays
    // for its undo).
    void abandon() {
        m_active = false;
        m_buffer.clear();
    }
    // The post is complete: the journal no longer counts (for a post committed by the index's
    // mark, once that mark is cleared; nothing is written).
    Status end();
    // A journal found pending has been rolled back: it no longer counts.
    Status discard();

    // Cheap look (one read) whether a journal a writer left may be there.
    Result<Look> look();
    // The sequence number of the post begun last.
    uint64_t sequence() const { return m_sequence; }
    // The journal a writer left, if any (none when the file is absent, empty or invalidated).
    Result<std::optional<Image>> pending();

private:
    Status openFile(bool create);

    FileSystem& m_fs;
    std::string m_path;
    std::unique_ptr<File> m_file;
    bool m_active = false;
    bool m_byIndexMark = false;
    uint64_t m_sequence = 0;
    uint64_t m_lastSequence = 0;
    std::vector<uint8_t> m_buffer;  // the journal being gathered
    uint64_t m_indexSize = 0;
    std::unordered_set<uint32_t> m_saved;
};

}  // namespace tolvenix::db
