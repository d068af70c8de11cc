#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "cdx/cdx_format.h"
#include "cdx/cdx_undo.h"
#include "dbf/dbf_header.h"
#include "dbf/post_journal.h"
#include "dbf/record_cache.h"
#include "dbf/short_lock.h"
#include "index/structural_index.h"
#include "tolvenix/db/table.h"

// The posts of a table (edit, append, a bulk load's pieces), each atomic: under the post lock
// the index changes are worked out first and held, then a journal of every before-image is
// written in one piece before the first change, so a post that is killed or fails half way is
// undone, by this program at once or by the next one to take the lock, and every reader sees
// the row, the count and the keys all as before or all as after.
namespace tolvenix::db {

Status Table::lockPost(bool headerHeld) {
    if (m_index) {
        if (Status s = m_index->file().lockWrite(); !s) return s;
    } else if (!m_exclusive) {
        if (!headerHeld)
            if (Status s = lockBriefly(*m_file, dbf::kHeaderLock, 1); !s) return s;
        // Opened without its index (a repair road): the index's write lock is still the one
        // other programs post under, so it is taken too.
        if (Status s = lockIndexFile(); !s) {
            if (!headerHeld) releaseLock(*m_file, dbf::kHeaderLock, 1);
            return s;
        }
    }
    Status s = undoPendingPost(false);
    if (!s) unlockPost(headerHeld);
    // The one writer now: rows cached before another program's post are dropped here, so
    // those cached after it can be kept in step with this post.
    if (s) rowGeneration();
    return s;
}

void Table::unlockPost(bool headerHeld) {
    // This program's post is in the cached rows already; other cursors read their rows again.
    ++m_rowGeneration;
    if (m_index) {
        // finishPost wrote the index's changes: what is left is the lock's release.
        (void)m_index->file().unlock();
        // The counter as this post left it (a later change is another program's).
        m_seenMarker = m_index->file().changeCounter();
        return;
    }
    if (m_indexLock) releaseLock(*m_indexLock, cdx::kLockOffset, 1);
    if (!m_exclusive && !headerHeld) releaseLock(*m_file, dbf::kHeaderLock, 1);
}

Status Table::openIndexLockFile() {
    if (m_indexLock) return {};
    std::string path = indexPath();
    if (!m_fs.exists(path)) return {};
    auto file = m_fs.open(path, OpenMode::ReadWrite);
    if (!file) return file.status();
    m_indexLock = std::move(*file);
    return {};
}

Status Table::lockIndexFile() {
    if (!(m_flags & 0x01)) return {};
    if (Status s = openIndexLockFile(); !s || !m_indexLock) return s;
    return lockBriefly(*m_indexLock, cdx::kLockOffset, 1);
}

Status Table::settleJournal() {
    if (!m_journal) return {};
    auto maybe = journalPending(false);
    if (!maybe) return maybe.status();
    if (!*maybe) return {};
    // Under the post lock: a live writer still holding it finishes (or undoes) its own post.
    if (Status s = lockPost(false); !s) return s;
    unlockPost(false);
    return {};
}

Status Table::settleDeadWriter() {
    // While the index is still being opened the table's opening settles it afterwards.
    if (!m_index) return {};
    if (Status s = lockPost(false); !s) return s;
    Status s = m_index ? m_index->file().clearPostMark() : Status();
    unlockPost(false);
    return s;
}

Result<bool> Table::journalPending(bool ownPost) {
    auto look = m_journal->look();
    if (!look) return look.status();
    switch (*look) {
        case PostJournal::Look::None:
            return false;
        case PostJournal::Look::Pending:
            return true;
        case PostJournal::Look::PendingWhileIndexMarked:
            break;
    }
    // The failed write of this program's own post may have been the very one clearing the mark.
    if (ownPost) return true;
    if (m_index) return m_index->file().postMarkOnDisk();
    // Opened without its index (a repair road): the mark is read from the file itself. With no
    // index file there is nothing half done to undo: the post's row went in one write.
    if (Status s = openIndexLockFile(); !s) return s;
    if (!m_indexLock) return false;
    return cdx::postMarked(*m_indexLock);
}

Status Table::undoPendingPost(bool ownPost) {
    auto maybe = journalPending(ownPost);
    if (!maybe) return maybe.status();
    if (!*maybe) return {};
    auto image = m_journal->pending();
    if (!image) return image.status();
    if (!*image) return {};
    // Another post's journal when this one's was never written.
    if (ownPost && (*image)->sequence != m_journal->sequence()) return {};
    return rollBack(**image);
}

Status Table::beginPost(PostKind kind, uint32_t count, uint32_t recno, const uint8_t* row) {
    const uint64_t indexSize = m_index ? m_index->file().currentSize() : 0;
    m_journal->begin(kind, count, recno, row, row ? m_layout.recordLength : 0, indexSize,
                     m_index && !m_exclusive);
    if (!m_index) return {};
    m_index->file().holdWrites();
    return m_exclusive ? Status() : m_index->file().markPostInProgress();
}

Status Table::writePost() {
    Status s = m_journal->write();
    // The index's header page goes first among its pages: its mark and counter tell readers a
    // post is under way before any key changes.
    if (s && m_index) s = m_index->file().writeHeld();
    if (s) s = bumpChangeMarker();
    return s;
}

Status Table::finishPost(Status result) {
    // A table without an index moves its counter on again now its rows are written (one with
    // an index does so as its post mark is cleared): see noteRowChange.
    if (result && !m_index) result = bumpChangeMarker();
    if (result && m_index && !m_exclusive) result = m_index->file().finishChanges();
    // The commit: once the journal is let go the post stands, or, for a post that marked the
    // index, once the mark is cleared (its journal then counts no more without a write of its
    // own).
    if (result) result = m_journal->end();
    if (result && m_index && !m_exclusive) result = m_index->file().endPost();
    if (!result) {
        // Undone now when the files let us; else the journal stays for the next writer.
        if (m_index) m_index->file().abandonHeld();
        m_journal->abandon();
        cacheClear();
        // `result` is the answer; an undo the files refuse now is done by the next writer.
        (void)undoPendingPost(true);
    }
    return result;
}

Status Table::rollBack(const PostJournalImage& image) {
    const size_t length = m_layout.recordLength;
    Status s;
    if (image.indexSize != 0)
        s = m_index ? m_index->file().rollBack(image.pages, image.indexSize)
                    : rollBackIndexFile(image);
    if (!s) return s;
    if (image.kind == PostKind::Append) {
        uint8_t count[4];
        for (int i = 0; i < 4; ++i) count[i] = uint8_t(image.count >> (8 * i));
        uint64_t end = m_headerLength + uint64_t(image.count) * length;
        uint8_t eof = dbf::kEof;
        // The count goes back first; the file is only cut short when no other program has it
        // open (one opening now could otherwise read the old count and then a shorter file).
        // Bytes left after the end mark are overwritten by the next append.
        if (!(s = m_file->write(dbf::kCountOffset, count, sizeof count))) return s;
        if (!(s = m_file->write(end, &eof, 1))) return s;
        if (m_exclusive)
            if (auto size = m_file->size(); size && *size > end + 1)
                if (!(s = m_file->truncate(end + 1))) return s;
        m_recordCount = image.count;
    } else if (image.row.size() == length && image.recno != 0) {
        uint64_t offset = m_headerLength + uint64_t(image.recno - 1) * length;
        if (!(s = m_file->write(offset, image.row.data(), length))) return s;
    }
    cacheClear();
    // The journal goes only once everything is back: an undo cut short is done again by the
    // next one to come, and the index keeps its mark until then.
    if (!(s = m_journal->discard())) return s;
    if (image.indexSize != 0 && !m_index && m_indexLock) s = cdx::clearUndoneMark(*m_indexLock);
    return s;
}

// The index pages of a post undone while the table is open without its index (a repair road):
// straight to the file, under its write lock (taken by lockPost, or here when exclusive).
Status Table::rollBackIndexFile(const PostJournalImage& image) {
    if (Status s = openIndexLockFile(); !s || !m_indexLock) return s;
    return cdx::restoreSavedPages(*m_indexLock, image.pages, image.indexSize);
}

Status Table::writeRecord(uint32_t recno, const uint8_t* before, const uint8_t* after,
                          bool* stored) {
    if (stored) *stored = false;
    if (!m_writable) return {ErrorKind::ReadOnly, "Table " + m_path + " is read-only"};
    if (Status s = flushBulk(); !s) return s;
    if (recno == 0 || recno > m_recordCount)
        return {ErrorKind::NotFound, "Record " + std::to_string(recno) + " does not exist"};
    const size_t length = m_layout.recordLength;
    uint64_t offset = m_headerLength + uint64_t(recno - 1) * length;
    if (Status s = lockPost(false); !s) return s;
    // The journal keeps the row as the file has it (its delete mark may have changed since
    // `before` was read). Under this program's record lock the cached copy is the file's: no
    // other program changes the row, and taking the post lock dropped the cache if a dead
    // writer's post of it was undone.
    std::vector<uint8_t> old(length);
    size_t got = 0;
    Status s;
    if (m_exclusive || recordLocked(recno))
        for (RecordCache* cache : caches())
            if (auto b = cache->find(recno); got == 0 && b && b->holds(recno)) {
                std::memcpy(old.data(), b->record(recno, uint32_t(length)), length);
                got = length;
            }
    if (got == 0) s = m_file->read(offset, old.data(), length, &got);
    if (s && got != length)
        s = {ErrorKind::Corrupt, "Table " + m_path + " is damaged: record " +
                                     std::to_string(recno) + " cannot be read"};
    if (s) s = beginPost(PostKind::Edit, m_recordCount, recno, old.data());
    if (s && m_index) s = m_index->recordChanged(recno, before, after);
    if (s) s = writePost();
    // The delete mark is left alone: only setDeleted changes it, so a cursor of this process
    // posting a row another one deleted meanwhile does not bring it back.
    if (s) s = m_file->write(offset + 1, after + 1, length - 1);
    if (s) cacheUpdate(recno, after, 1);
    s = finishPost(s);
    unlockPost(false);
    if (!s) {
        cacheDrop(recno);
        return s;
    }
    if (stored) *stored = true;
    Status result;
    for (TableObserver* o : m_observers)
        if (Status os = o->recordChanged(recno, before, after); !os && result.ok()) result = os;
    return result;
}

Status Table::appendRecord(const uint8_t* record, uint32_t* recno) {
    *recno = 0;
    if (!m_writable) return Status(ErrorKind::ReadOnly, "Table " + m_path + " is read-only");
    if (m_bulk) {
        constexpr size_t kBulkBytes = 1 << 20;
        if (m_recordCount == 0xFFFFFFFFu)
            return Status(ErrorKind::Overflow, "Table " + m_path + " is full");
        m_bulkRows.insert(m_bulkRows.end(), record, record + m_layout.recordLength);
        ++m_recordCount;
        *recno = m_recordCount;
        if (m_bulkRows.size() >= kBulkBytes) return flushBulk();
        return {};
    }
    if (!m_exclusive)
        if (Status s = lockBriefly(*m_file, dbf::kHeaderLock, 1); !s) return s;
    std::function<void()> unlock = [this] {
        if (!m_exclusive) releaseLock(*m_file, dbf::kHeaderLock, 1);
    };
    if (Status s = lockPost(true); !s) {
        unlock();
        return s;
    }
    unlock = [this, headerUnlock = unlock] {
        unlockPost(true);
        headerUnlock();
    };
    // The count is read only now: a dead writer's append undone above may have lowered it.
    uint32_t count = m_recordCount;
    if (!m_exclusive) {
        if (Status s = readHeaderCount(&count); !s) {
            unlock();
            return s;
        }
    }
    if (count == 0xFFFFFFFFu) {
        unlock();
        return Status(ErrorKind::Overflow, "Table " + m_path + " is full");
    }
    size_t length = m_layout.recordLength;
    uint64_t offset = m_headerLength + uint64_t(count) * length;
    if (offset + length + 1 > 0x7FFFFFFEu - uint64_t(count) - 1) {
        unlock();
        return Status(ErrorKind::Overflow, "Table " + m_path + " has reached its size limit");
    }
    // The new row is locked until its keys are in, so another program that sees the new count
    // cannot edit the row before the index knows it.
    if (m_index) {
        if (Status s = lockRecord(count + 1); !s) {
            unlock();
            return s;
        }
        unlock = [this, count, postUnlock = unlock] {
            unlockRecord(count + 1);
            postUnlock();
        };
    }
    // The keys go in while the header lock keeps other appends out.
    Status s = beginPost(PostKind::Append, count, 0, nullptr);
    if (s && m_index) s = m_index->recordAppended(count + 1, record);
    if (s) s = writePost();
    std::vector<uint8_t> out(length + 1);
    std::memcpy(out.data(), record, length);
    out[length] = dbf::kEof;
    if (s) s = m_file->write(offset, out.data(), out.size());
    if (s) s = writeHeaderCount(count + 1);
    s = finishPost(s);
    unlock();
    if (!s) return s;
    m_recordCount = count + 1;
    m_fileSize = std::max<uint64_t>(m_fileSize, offset + length + 1);
    cacheDrop(m_recordCount);
    *recno = m_recordCount;
    Status result;
    for (TableObserver* o : m_observers)
        if (Status os = o->recordAppended(m_recordCount, record); !os && result.ok()) result = os;
    return result;
}

// Writes the gathered rows in one piece, then the count, then their keys, as one post: on
// failure the file goes back to the rows it had, and the gathered ones are dropped.
Status Table::flushBulk() {
    if (m_bulkRows.empty()) return {};
    const size_t length = m_layout.recordLength;
    std::vector<uint8_t>& rows = m_bulkRows;  // kept with its capacity for the next rows
    uint32_t added = uint32_t(rows.size() / length);
    uint32_t count = m_recordCount - added;
    uint64_t offset = m_headerLength + uint64_t(count) * length;
    rows.push_back(dbf::kEof);
    Status s = lockPost(true);
    if (s) {
        s = beginPost(PostKind::Append, count, 0, nullptr);
        for (uint32_t i = 0; s && m_index && i < added; ++i)
            s = m_index->recordAppended(count + 1 + i, rows.data() + size_t(i) * length);
        if (s) s = writePost();
        if (s) s = m_file->write(offset, rows.data(), rows.size());
        if (s) s = writeHeaderCount(m_recordCount);
        s = finishPost(s);
        unlockPost(true);
    }
    if (!s) {
        m_recordCount = count;
        rows.clear();
        return s;
    }
    m_fileSize = std::max<uint64_t>(m_fileSize, offset + rows.size());
    cacheDrop(count + 1);
    cacheDrop(m_recordCount);
    for (uint32_t i = 0; s && i < added; ++i)
        for (TableObserver* o : m_observers)
            if (s) s = o->recordAppended(count + 1 + i, rows.data() + size_t(i) * length);
    rows.clear();
    return s;
}

}  // namespace tolvenix::db
