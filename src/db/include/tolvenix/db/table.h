#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tolvenix/db/codepage.h"
#include "tolvenix/db/field.h"
#include "tolvenix/db/file_swap.h"
#include "tolvenix/db/file_system.h"
#include "tolvenix/db/status.h"

namespace tolvenix::db {

class MemoFile;
enum class MemoKind;
class PostJournal;
struct PostJournalImage;
enum class PostKind : uint32_t;
class RecordCache;
class StructuralIndex;
struct RecordBlock;

enum class AccessMode { Shared, Exclusive, ReadOnly };

// Whether opening a table opens its structural index too. Ignore is for the roads that rebuild
// the index (repair, creation): the table opens even when its index is missing or damaged, and
// keys are not kept until addIndexTag or reindex makes a sound index.
enum class IndexOpen { Structural, Ignore };

// One tag of the structural index as the table knows it.
struct IndexTagInfo {
    std::string name;  // upper case
    std::string expression;
    std::string forExpression;  // empty when every row is in the tag
    bool descending = false;
};

// Told about every record this process writes, after the record is on disk (the index side
// keeps its tags in step through this). A failure is reported to the writer; the row stays
// stored.
class TableObserver {
public:
    virtual ~TableObserver() = default;
    virtual Status recordAppended(uint32_t recno, const uint8_t* record) = 0;
    virtual Status recordChanged(uint32_t recno, const uint8_t* before, const uint8_t* after) = 0;
    // Delete (deleted = true) or recall of a record; the key bytes are unchanged.
    virtual Status deletionChanged(uint32_t recno, const uint8_t* record, bool deleted) = 0;
};

// One open DBF (and its memo file) shared by every cursor of this process on that file: one
// open of each file, one record-lock table, one page cache. Locks between programs are
// open-file-description locks at the FoxPro offsets: record n at 0x7FFFFFFE - n, the header
// (appends) at 0x7FFFFFFE; opens take flock(LOCK_SH) or flock(LOCK_EX) on the DBF and memo file.
class Table {
public:
    // Shared or exclusive open of `path` (ReadOnly counts as shared); the file name may differ
    // from the one on disk in letter case. Exclusive is refused (InUse) while any program, this
    // one included, has the file open. When header byte 28 says the table has a structural index
    // (same base name, .cdx in any letter case), it opens too: IndexMissing when the file is
    // absent, IndexCorrupt when it is damaged or a tag's expression does not fit the table.
    static Result<std::shared_ptr<Table>> open(const std::string& path, AccessMode mode,
                                               FileSystem& fs = FileSystem::posix(),
                                               IndexOpen index = IndexOpen::Structural);
    // For the road that copies a damaged table's rows out (a repair): opens `path` exclusively
    // and read-only, without its index, on every row the file holds, taking the layout from the
    // field list where the header's own numbers disagree with it; a field of an unknown type
    // reads as text, and when the memo file cannot be read every memo reads blank. `notes` gets
    // a line for each thing set right. recordCount() is the rows held; the header's own count
    // may say more (a file cut short, or a damaged count).
    static Result<std::shared_ptr<Table>> openSalvaged(const std::string& path, FileSystem& fs,
                                                       std::vector<std::string>* notes);
    // What a killed pack, rewrite or restore of the table at `path` left beside it, as an
    // opening clears it without opening the table: an interrupted swap is settled first (its
    // new files may be all that is left of the table), then the new files that never took the
    // table's place are deleted. Nothing is touched while another program (or cursor) holds
    // the table exclusively: it may be writing those very files. `heldHere`: the caller holds
    // the table alone through an open of its own, which would look like another's.
    static Status clearReplacementLeftovers(const std::string& path, FileSystem& fs,
                                            bool heldHere = false);
    // Whether there is anything for clearReplacementLeftovers to settle or delete.
    static bool hasReplacementLeftovers(const std::string& path, FileSystem& fs);
    // Memory the page caches of all tables of the process may use together (32 MB unless set);
    // each table may go over it by the one block it is reading.
    static void setCacheBudget(size_t bytes);

    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const std::string& path() const { return m_path; }
    bool exclusive() const { return m_exclusive; }
    bool writable() const { return m_writable; }
    uint8_t version() const { return m_version; }
    uint8_t tableFlags() const { return m_flags; }
    const RecordLayout& layout() const { return m_layout; }
    // Index of a field by name (any letter case), -1 when the table has none. Rules on post
    // look fields up by name on every row: the names are hashed once, not compared one by one.
    int fieldIndex(std::string_view name) const;
    const CodePage& codePage() const { return m_codePage; }
    uint32_t recordLength() const { return m_layout.recordLength; }
    bool hasMemoFile() const { return m_memo != nullptr; }
    FileSystem& fileSystem() { return m_fs; }

    // The record count last read from the header.
    uint32_t recordCount() const { return m_recordCount; }
    // Re-reads the header count (another program may have appended).
    Result<uint32_t> refreshRecordCount();
    // Forgets cached records and re-reads the count, so other programs' writes become visible.
    Status refresh();
    // Moves on whenever a row held in memory may differ from the file: after every post of this
    // program and whenever a post of another one is noticed (which also drops the cached
    // records). Noticing costs a look at a change counter every post moves on (the index's,
    // else one in the table's header) through a shared view of the file, without a system call.
    uint64_t rowGeneration();

    // How a row is reached. Walks in file order read large blocks, rows met in an index's order
    // small ones, and a row on its own (by number) just itself, so a random row costs one small
    // read. Walks in an index's order come back to the same parts of the file again and again:
    // their reads may come from a mapping of it.
    enum class RowAccess { FileOrder, Single, IndexOrder };
    // The block holding `recno` through the page cache.
    Result<std::shared_ptr<const RecordBlock>> block(uint32_t recno,
                                                     RowAccess access = RowAccess::FileOrder);
    // The rows `recnos`, which an index walk reaches soon, are asked into the processor's cache
    // now where the file's mapping holds them (File::readSoon): the walk's waits on memory for
    // rows far apart in the file then overlap with its own work instead of coming one by one.
    // Only a hint: nothing is read into the record caches (none of their budget is used),
    // nothing is locked, and nothing can fail; the walk reads each row as before.
    void readAhead(const uint32_t* recnos, size_t count);
    // Reads a record from the file, bypassing the cache (and refreshing it).
    Status readRecord(uint32_t recno, uint8_t* out);
    // Reads `count` rows from record `first` on in one read from the file the table has open,
    // past the record cache (passes over a whole table); Corrupt when the file holds fewer.
    Status readRows(uint32_t first, uint32_t count, uint8_t* out);
    // Writes a record's fields in place (not its delete mark); `before` is the record as it was
    // (for observers and to put it back when the write fails). `stored` tells whether the row
    // reached the file even when an observer then failed.
    Status writeRecord(uint32_t recno, const uint8_t* before, const uint8_t* after,
                       bool* stored = nullptr);
    // Appends under the header lock: re-reads the count, writes the record, the EOF mark and the
    // new count. `recno` gets the new record number once the row is stored (0 when not), even
    // when an observer then failed.
    Status appendRecord(const uint8_t* record, uint32_t* recno);
    // Sets or clears the delete mark of a record under its record lock.
    Status setDeleted(uint32_t recno, bool deleted);

    // A bulk load (an import into a table opened exclusively): from here until
    // endBulkAppend the appended rows are gathered and written, with their keys, in large
    // pieces (and before anything reads the table), not one by one. Until they are written a
    // killed program loses them, as it would an unfinished transaction, and so does a table
    // closed before endBulkAppend. Invalid unless exclusive.
    Status beginBulkAppend();
    // Writes what is gathered and ends the bulk load.
    Status endBulkAppend();
    // Writes what a bulk load has gathered so far (anything reading the table or its index
    // does this first).
    Status flushBulk();

    // Record locks are counted per process: the first lock takes the file lock, the last unlock
    // releases it. Another program's lock gives Locked.
    Status lockRecord(uint32_t recno);
    void unlockRecord(uint32_t recno);
    bool recordLocked(uint32_t recno) const { return m_recordLocks.count(recno) != 0; }
    // One lock over records 1 to `count` at once (a long pass that must not meet a row held
    // elsewhere asks once instead of per row); Locked when another program holds any of them.
    // This program's own record locks meanwhile are not counted against it.
    Status lockRecordRange(uint32_t count);
    void unlockRecordRange(uint32_t count);

    // Memo values by block number (0 = empty). Corrupt when the pointer or chain is broken.
    Result<std::string> readMemo(uint32_t block, bool* binary = nullptr);
    // Stores a value in new blocks (never over an old value) and gives the first; Corrupt
    // while the memo file's header is damaged (see checkMemoFile).
    Result<uint32_t> writeMemo(std::string_view bytes, bool binary);
    // Without reading any value: whether the memo file's header agrees with its length (a file
    // that lost its beginning or its end is Corrupt). Sound when the table has no memo file.
    Status checkMemoFile();

    // The journal of this table's posts (null when opened read-only).
    PostJournal* postJournal() { return m_journal.get(); }
    // Undoes a post that a killed program (or a failed write) left half done, if any. Opening
    // does this; so does every post before it changes anything.
    Status settleJournal();
    // For a reader of the index that found a dead writer's mark: undoes its post, if the
    // journal still holds it, and clears the mark.
    Status settleDeadWriter();

    // Header byte 28 bit 0x01: the table has a structural compound index.
    Status setStructuralIndexFlag(bool on);

    void addObserver(TableObserver* observer);
    void removeObserver(TableObserver* observer);

    // ---- the structural index ----
    // Keys of every tag are kept current by every post of this process (append, edit; a
    // deleted row keeps its keys, as other xBase programs expect), under the index's write lock
    // while the record (or, for an append, the header) lock is held. The row is written first;
    // when the index update fails, the keys already changed are put back, the row is restored
    // (an append is taken back) and the post returns the error.
    bool hasIndex() const { return m_index != nullptr; }
    // The open structural index (null when none), for cursors.
    const std::shared_ptr<StructuralIndex>& structuralIndex() const { return m_index; }
    // Tags in the index's (name) order; empty when the table has no index.
    std::vector<IndexTagInfo> indexTags() const;
    // Adds a tag built from the table's rows (a tag of the same name is replaced), creating the
    // index file and setting header byte 28 when there is none. Needs exclusive use.
    Status addIndexTag(std::string_view name, std::string_view keyExpression, bool descending,
                       std::string_view forExpression = {});
    // Adds several tags in one pass over the rows (a later tag of a name replaces an earlier
    // one); the new tags are read back and proved against the keys they were built from.
    Status addIndexTags(const std::vector<IndexTagInfo>& tags);
    // Drops the structural index: clears header byte 28 and deletes the .cdx. Needs exclusive use.
    Status deleteIndexFile();
    // Writes the index afresh from the rows with the tags it has. Needs exclusive use.
    // SyncNow: written beside the old index, synced and renamed over it, so a crash leaves one
    // whole index or the other. WithItsSet: for a table that is itself a new file of a set its
    // caller syncs and swaps in whole (a maintenance run's copy), written the same way but not
    // synced, as the set's own sync covers it.
    enum class IndexSync { SyncNow, WithItsSet };
    Status reindex(IndexSync sync = IndexSync::SyncNow);
    // Removes deleted rows for good: copies the live rows together, rebuilds the memo file
    // without the blocks nothing uses any more, and rebuilds every tag, all in new files that
    // replace the old ones only when complete (a crash leaves the old table or the new one).
    // Needs exclusive use.
    Status pack();
    // Changes the rows of a table in one go (a run that changes most of them): each row, deleted
    // ones included, is given in file order to `change`, which may alter its bytes (not the
    // delete mark, nor a memo pointer to a block not on file); the rows are written to a new file
    // beside the old one, the index is built afresh from them, and both are synced and swapped
    // in by renames, as a pack does (a crash leaves the old table or the new one). The memo file
    // stays. An error from `change` leaves the table as it was. Needs exclusive use.
    using RowChange = std::function<Status(uint32_t recno, uint8_t* record)>;
    Status rewriteRows(const RowChange& change);
    // The same in two steps, for several tables whose rewrites are swapped in as one set (each
    // all old or all new): stageRewrite writes the new files and adds their renames and this
    // table's journal to `set`, and the table reads its new rows from then on; endRewrite
    // follows the set's swapInFiles, whose status is `swapped`, and settles the table on its
    // new files (or back on its old ones when nothing was renamed).
    Status stageRewrite(const RowChange& change, SwapSet& set);
    Status endRewrite(Status swapped);
    // Proves every tag sound and holding exactly the rows' keys (recomputed from the table,
    // deleted rows included, FOR conditions applied). IndexCorrupt naming the first fault.
    Status checkIndex();

private:
    Table(FileSystem& fs, std::string path);
    Status openIndex(IndexOpen index);
    std::string indexPath() const;
    Status requireExclusive(const char* what) const;
    // The post lock makes this program the table's only writer for one post: the index's write
    // lock when the table has an index, else the header lock (`headerHeld`: already taken).
    Status lockPost(bool headerHeld);
    void unlockPost(bool headerHeld);
    Status lockIndexFile();
    Status openIndexLockFile();
    // Whether the journal holds a post still to be undone (see PostJournal); `ownPost`: this
    // program's post that just failed, whatever the index's mark says.
    Result<bool> journalPending(bool ownPost);
    // Under the post lock: rolls back the journal of a post that did not finish.
    Status undoPendingPost(bool ownPost);
    // Starts a post under the post lock: its journal and the index's in-progress mark, held in
    // memory with the index changes that follow until writePost.
    Status beginPost(PostKind kind, uint32_t count, uint32_t recno, const uint8_t* row);
    // Writes what the post gathered: the journal (one call), then the index pages; the table's
    // own writes follow.
    Status writePost();
    // Ends a post: its last index write, then the commit (the journal let go, or the index's
    // mark cleared). A failed post is undone.
    Status finishPost(Status result);
    Status rollBack(const PostJournalImage& image);
    // Settles a swap of whole files (a pack, a rewrite, a restore, a set over several tables)
    // that a crash cut short and whose journal lies beside the table (before it is loaded).
    static Status settleReplacement(FileSystem& fs, const std::string& dbfPath);
    // Deletes new files of a replacement that never took the table's place (with the table
    // held), and copies an earlier restore left beside it.
    Status removeReplacementLeftovers();
    Status rollBackIndexFile(const PostJournalImage& image);
    // Keep every record cache in step with this process's writes.
    void cacheUpdate(uint32_t recno, const uint8_t* record, uint32_t from = 0);
    void cacheDrop(uint32_t recno);
    void cacheClear();
    // The change counter other programs' posts move on, as the files hold it now.
    Result<uint32_t> changeMarker();
    // The same from a shared view of the file alone, as every row read looks at it: no system
    // call and no status; nothing when there is no view.
    std::optional<uint32_t> viewedChangeMarker();
    // Under the post lock: a table without an index moves its header's change counter on.
    Status bumpChangeMarker();
    // Under the post lock: moves on whichever counter other programs check their rows against
    // (the index's, else the table header's), before and again after a row is written: before,
    // so a writer killed in between leaves no one trusting a stale row; after, so a row another
    // program read in between is not trusted either.
    Status noteRowChange();
    // `salvageNotes`: the salvage road of openSalvaged, which takes notes of what it set right.
    Status load(AccessMode mode, std::vector<std::string>* salvageNotes = nullptr);
    Status loadMemo(MemoKind kind, LockMode lock, std::vector<std::string>* salvageNotes);
    // For a salvaged table whose memo header lost its block size: the usual block size under
    // which the rows' memo pointers lead to sound values, 0 when none does.
    uint32_t guessMemoBlockSize(const std::string& memoPath, MemoKind kind);
    // Whether the file holds whole rows after the counted ones that are not left behind an end
    // mark (a header count lower than the rows: damage that would hide them).
    Result<bool> rowsBeyondCount(uint32_t count);
    Status checkRowsBeyondCount();
    Status readHeaderCount(uint32_t* count);
    Status writeHeaderCount(uint32_t count);

    FileSystem& m_fs;
    std::string m_path;
    std::unique_ptr<File> m_file;
    std::unique_ptr<MemoFile> m_memo;
    std::unique_ptr<PostJournal> m_journal;
    std::unique_ptr<File> m_indexLock;  // the index file while the table is open without it
    std::unique_ptr<File> m_rowsBeforeRewrite;  // a staged rewrite's old rows, until its swap
    std::unique_ptr<RecordCache> m_cache;
    std::unique_ptr<RecordCache> m_pointCache;
    std::unique_ptr<RecordCache> m_rowCache;  // rows reached by number, one to a block
    uint32_t m_lastIndexRead = 0;  // the row an index walk last read from the file
    std::array<RecordCache*, 3> caches() const {
        return {m_cache.get(), m_pointCache.get(), m_rowCache.get()};
    }
    RecordLayout m_layout;
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> m_fieldByName;
    CodePage m_codePage;
    uint8_t m_version = 0x03;
    uint8_t m_flags = 0;
    uint16_t m_headerLength = 0;
    uint32_t m_recordCount = 0;
    uint64_t m_fileSize = 0;
    uint32_t m_seenMarker = 0;  // the change counter the cached rows were read under
    uint64_t m_rowGeneration = 1;
    bool m_exclusive = false;
    bool m_writable = false;
    std::map<uint32_t, int> m_recordLocks;
    std::vector<TableObserver*> m_observers;
    std::shared_ptr<StructuralIndex> m_index;
    bool m_salvaged = false;    // opened by openSalvaged: its count is the rows held
    bool m_blankMemos = false;  // salvaged without its unreadable memo file
    bool m_bulk = false;
    std::vector<uint8_t> m_bulkRows;  // appended rows not yet written, after the file's count
};

}  // namespace tolvenix::db
