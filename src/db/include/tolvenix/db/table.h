#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tolvenix/db/codepage.h"
#include "tolvenix/db/field.h"
#include "tolvenix/db/file_system.h"
#include "tolvenix/db/status.h"

namespace tolvenix::db {

class MemoFile;
class RecordCache;
struct RecordBlock;

enum class AccessMode { Shared, Exclusive, ReadOnly };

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
    // one included, has the file open.
    static Result<std::shared_ptr<Table>> open(const std::string& path, AccessMode mode,
                                               FileSystem& fs = FileSystem::posix());
    // Memory the page caches of all tables of the process may use together (8 MB unless set);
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

    // The block holding `recno` through the page cache.
    Result<std::shared_ptr<const RecordBlock>> block(uint32_t recno);
    // Reads a record from the file, bypassing the cache (and refreshing it).
    Status readRecord(uint32_t recno, uint8_t* out);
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

    // Record locks are counted per process: the first lock takes the file lock, the last unlock
    // releases it. Another program's lock gives Locked.
    Status lockRecord(uint32_t recno);
    void unlockRecord(uint32_t recno);
    bool recordLocked(uint32_t recno) const { return m_recordLocks.count(recno) != 0; }

    // Memo values by block number (0 = empty). Corrupt when the pointer or chain is broken.
    Result<std::string> readMemo(uint32_t block, bool* binary = nullptr);
    Result<uint32_t> writeMemo(uint32_t oldBlock, std::string_view bytes, bool binary);

    // Header byte 28 bit 0x01: the table has a structural compound index.
    Status setStructuralIndexFlag(bool on);

    void addObserver(TableObserver* observer);
    void removeObserver(TableObserver* observer);

private:
    Table(FileSystem& fs, std::string path);
    Status load(AccessMode mode);
    Status readHeaderCount(uint32_t* count);
    Status writeHeaderCount(uint32_t count);

    FileSystem& m_fs;
    std::string m_path;
    std::unique_ptr<File> m_file;
    std::unique_ptr<MemoFile> m_memo;
    std::unique_ptr<RecordCache> m_cache;
    RecordLayout m_layout;
    CodePage m_codePage;
    uint8_t m_version = 0x03;
    uint8_t m_flags = 0;
    uint16_t m_headerLength = 0;
    uint32_t m_recordCount = 0;
    uint64_t m_fileSize = 0;
    bool m_exclusive = false;
    bool m_writable = false;
    std::map<uint32_t, int> m_recordLocks;
    std::vector<TableObserver*> m_observers;
};

}  // namespace tolvenix::db
