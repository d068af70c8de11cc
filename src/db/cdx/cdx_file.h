#pragma once

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cdx_format.h"
#include "cdx_key_source.h"
#include "cdx_pager.h"
#include "cdx_tree.h"
#include "tolvenix/db/file_system.h"

namespace tolvenix::db::cdx {

struct CdxTagInfo {
    std::string name;  // upper case, at most 10 characters
    std::string keyExpression;
    std::string forExpression;  // empty when the tag holds every record
    uint16_t keyLength = 0;
    KeyType keyType = KeyType::Character;
    bool descending = false;
    uint8_t options = 0;  // header byte 14 (0x01 unique, 0x04 candidate, 0x08 has FOR)
    uint32_t headerOffset = 0;
};

struct CdxTagDefinition {
    std::string name;
    std::string keyExpression;
    std::string forExpression;
    bool descending = false;
    uint16_t keyLength = 0;
    KeyType keyType = KeyType::Character;
};

// For the structural check: the (key, recno) pairs a tag must hold, sorted; null when the tag
// is not to be compared.
using CdxExpectedKeys = std::function<const CdxKeySorter*(const CdxTagInfo& tag)>;

class CdxTagIterator;

// One compound index file: the tag directory and one B-tree per tag.
//
// Locking: every read takes the shared lock on byte 0x7FFFFFFE of the file and every change
// the exclusive one, unless the caller already holds them through lockRead()/lockWrite()
// (a post holds the write lock across the changes of all tags). On acquiring, the change
// counter at header offset 8 tells whether another process wrote since: then the page cache
// and the tag list are dropped and re-read. Releasing the write lock after a change bumps
// the counter.
class CdxFile {
public:
    static constexpr size_t kDefaultCachePages = 256;

    // A new, empty compound index; Exists when the file is already there.
    static Result<std::unique_ptr<CdxFile>> create(FileSystem& fs, const std::string& path,
                                                   size_t cachePages = kDefaultCachePages);
    // IndexMissing when the file does not exist, IndexCorrupt when its header, directory or
    // a tag's root page is damaged.
    static Result<std::unique_ptr<CdxFile>> open(FileSystem& fs, const std::string& path,
                                                 bool readOnly,
                                                 size_t cachePages = kDefaultCachePages);
    ~CdxFile();

    const std::string& path() const { return m_pager.path(); }
    bool readOnly() const { return m_readOnly; }

    // Tags in directory (name) order, re-read when another process changed the file.
    Result<std::vector<CdxTagInfo>> tags();
    Result<CdxTagInfo> tag(std::string_view name);
    // The file does not record key types; opening guesses them from the first keys. The
    // cursor states the real type from the compiled key expression.
    Status setKeyType(std::string_view tag, KeyType type);

    // Adds a tag filled from keys in ascending order, replacing a tag of the same name.
    Status addTag(const CdxTagDefinition& definition, CdxKeySource& keys);
    Status removeTag(std::string_view name);
    // `key` is exactly the tag's key length.
    Status insertKey(std::string_view tag, std::string_view key, uint32_t recno);
    Status deleteKey(std::string_view tag, std::string_view key, uint32_t recno);

    // An iterator over one tag; it must not outlive this file.
    Result<CdxTagIterator> iterate(std::string_view tag);

    // The journal of the table's posts (see CdxPager::setJournal).
    void setJournal(PostJournal* journal) { m_pager.setJournal(journal); }
    // The file's length now (under the write lock: before a post changes it). Known without a
    // look at the file: taking the lock re-reads it whenever another program changed the file.
    uint64_t currentSize() const { return m_pager.fileSize(); }
    // Under the write lock: a post's page writes are held from now until writeHeld, so its
    // journal can take all their before-images in one write first.
    void holdWrites() { m_pager.holdWrites(); }
    Status writeHeld() { return m_pager.writeHeld(); }
    // A post that failed before or while its held pages were written: they are forgotten, and
    // everything known about the file is read again.
    void abandonHeld();
    // Under the write lock: marks the file as being changed by a post and moves the change
    // counter on (once for the whole post), for readers that come after a writer that died.
    Status markPostInProgress();
    // Under the write lock: the mark goes, which commits the post (see PostJournal).
    Status endPost();
    // Under the write lock: clears the mark a writer left when it died after its post was
    // complete.
    Status clearPostMark();
    // Without a lock, from the file's shared view: when a post's mark is there, takes the read
    // lock once (waiting for a live writer, undoing a dead one's post).
    Status settleMarkedPost();
    // Under the write lock: bumps the change counter now when anything changed, so a post's
    // last write to the index is done before its journal is let go.
    Status finishChanges();
    // Called when a read lock finds the mark of a writer that died: undoes its post (taking the
    // write lock itself); the read lock is then taken again.
    void setDeadWriterHandler(std::function<Status()> handler) {
        m_deadWriterHandler = std::move(handler);
    }
    // Under the write lock: puts back pages saved by a post that did not finish and cuts the
    // file to its length before it (see cdx_undo.h); the post's mark goes when the lock does.
    Status rollBack(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& pages,
                    uint64_t size);

    // Nested calls count; a write lock cannot be taken inside a read lock.
    Status lockRead();
    Status lockWrite();
    Status unlock();
    // Whether this program holds the read or the write lock now.
    bool locked() const { return m_lockDepth > 0; }
    // How long lockRead/lockWrite retry before reporting Locked (default 2 s).
    void setLockWait(std::chrono::milliseconds wait) { m_lockWait = wait; }
    // Whole-file open mode (shared or exclusive open) for the cursor.
    Status lockOpenMode(LockMode mode) { return m_pager.file().lockOpenMode(mode); }

    // Without taking the lock (a look at the header through the file's shared view, else one
    // read): whether no other program has finished a change since this one last held the lock,
    // so what it holds in memory from then is still a consistent picture of the file. False
    // when nothing is loaded yet, and always on a network file system, where another machine's
    // change shows only once the lock is taken.
    Result<bool> unchangedSinceLock();
    // Without taking the lock, as above: the change counter the file holds now (every post of
    // a row of the table moves it on).
    Result<uint32_t> counterOnDisk();
    // The same from the file's shared view alone, for the checks made for every row read: no
    // system call and no status; nothing when the file has no view, or lies on a network file
    // system (where the view may lag until a lock is taken).
    std::optional<uint32_t> counterInView() {
        if (!m_readsWithoutLock) return std::nullopt;
        const uint8_t* view = m_pager.file().headView();
        if (!view) return std::nullopt;
        return viewedWord(view, kHeaderCounterOffset);
    }
    // Without taking the lock, as above: whether the file carries a post's in-progress mark.
    Result<bool> postMarkOnDisk();
    // Under the write lock: a change to the table that touched no key (a deletion mark) still
    // moves the counter on, at once, so other programs re-read their rows.
    Status noteTableChange() {
        m_dirty = true;
        return finishChanges();
    }

    // Changes whenever anything cached about the file may be stale (own or others' writes).
    uint64_t generation() const { return m_generation; }
    uint32_t changeCounter() const { return m_counter; }
    // Counts the times a lock found that another process had written since (records read
    // alongside the index may be stale then too).
    uint64_t foreignChanges() const { return m_foreignChanges; }

    // Proves the structure of every tag (see cdx_check.h); IndexCorrupt naming the first fault.
    // *lostPages receives the number of pages nothing uses.
    Status check(const CdxExpectedKeys& expected = {}, size_t* lostPages = nullptr);

private:
    friend class CdxTagIterator;

    // Holds the file lock for one operation unless the caller already holds it.
    class Scope {
    public:
        explicit Scope(CdxFile& file) : m_file(file) {}
        ~Scope() {
            // Left unreleased only by an operation that failed: its own failure is the answer.
            if (m_held) (void)m_file.unlock();
        }
        Status acquire(LockMode mode) {
            Status s = mode == LockMode::Shared ? m_file.lockRead() : m_file.lockWrite();
            m_held = s.ok();
            return s;
        }
        // Ends the operation, keeping its error first and else the unlock's.
        Status release(Status result) {
            m_held = false;
            Status s = m_file.unlock();
            return result.ok() ? s : result;
        }

    private:
        CdxFile& m_file;
        bool m_held = false;
    };

    CdxFile(FileSystem& fs, std::unique_ptr<File> file, std::string path, bool readOnly,
            size_t cachePages);
    // A big-endian word of the header read from the file's shared view in one aligned load, so
    // that a header another program is writing reads old or new.
    static uint32_t viewedWord(const uint8_t* view, uint32_t at) {
        const uint32_t word =
            __atomic_load_n(reinterpret_cast<const uint32_t*>(view + at), __ATOMIC_ACQUIRE);
        uint8_t b[4];
        std::memcpy(b, &word, sizeof word);
        return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
    }
    Status acquire(LockMode mode);
    Status enterLock(LockMode mode);
    Status sync(bool* postMarked);
    Result<bool> readHeaderWords(uint8_t head[16]);
    Status loadDirectory();
    KeyType guessKeyType(const CdxTagInfo& info);
    const CdxTagInfo* find(std::string_view name) const;
    CdxTree treeOf(const CdxTagInfo& info) {
        return CdxTree(m_pager, info.headerOffset, shapeOf(info));
    }
    static KeyShape shapeOf(const CdxTagInfo& info) {
        return {info.keyLength, padByte(info.keyType)};
    }
    CdxTree directory() { return CdxTree(m_pager, 0, {kDirectoryKeyLength, 0x20}); }
    Status freeTag(const CdxTagInfo& info);
    // Adds or removes one key of a tag under the write lock.
    Status changeKey(std::string_view name, std::string_view key, uint32_t recno, bool insert);
    void changed();

    CdxPager m_pager;
    bool m_readOnly;
    // Reads may go without the lock (see unchangedSinceLock): only on a local file system.
    bool m_readsWithoutLock;
    std::vector<CdxTagInfo> m_tags;
    std::map<std::string, KeyType> m_keyTypes;  // stated by setKeyType, kept across reloads
    bool m_loaded = false;
    uint32_t m_counter = 0;
    uint32_t m_freeHead = 0;
    uint64_t m_generation = 0;
    uint64_t m_foreignChanges = 0;
    int m_lockDepth = 0;
    LockMode m_lockMode = LockMode::Shared;
    bool m_dirty = false;
    bool m_postMarked = false;  // the counter moved on when the post began
    std::chrono::milliseconds m_lockWait{2000};
    std::function<Status()> m_deadWriterHandler;
};

}  // namespace tolvenix::db::cdx
