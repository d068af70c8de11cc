#include "tolvenix/db/table.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "byte_order.h"
#include "dbf/dbf_header.h"
#include "dbf/field_codec.h"
#include "dbf/memo_file.h"
#include "dbf/post_journal.h"
#include "dbf/record_cache.h"
#include "dbf/short_lock.h"
#include "index/structural_index.h"

namespace tolvenix::db {
namespace {

// Small enough that a long scan's recycled blocks stay in the processor's cache; the operating
// system's page cache holds the rest of the file.
// The small blocks of rows reached through an index have a share of their own (an eighth):
// such rows are mostly read once, and each new block would otherwise take fresh memory (a page
// fault per block or two) until the whole budget was in use. Rows reached by number, one to a
// block, have a smaller one, so their many blocks' bookkeeping stays small too.
constexpr size_t kBudget = 32 * 1024 * 1024;
constexpr size_t kPointShare = 8;
constexpr size_t kRowShare = 64;
CacheBudget g_cacheBudget{kBudget - kBudget / kPointShare - kBudget / kRowShare, 0};
CacheBudget g_pointBudget{kBudget / kPointShare, 0};
CacheBudget g_rowBudget{kBudget / kRowShare, 0};

// The process-wide table of open files, so every cursor on one file shares one Table. Like the
// rest of the engine it serves one thread. Never destroyed, so tables closed during exit still
// find it.
struct Registry {
    std::map<std::pair<FileSystem*, std::string>, std::weak_ptr<Table>> tables;
};
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

std::string canonicalPath(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::weakly_canonical(std::filesystem::path(path), ec);
    if (ec) return std::filesystem::absolute(path, ec).lexically_normal().string();
    return p.string();
}

std::string memoPathFor(FileSystem& fs, const std::string& dbfPath, MemoKind kind) {
    std::filesystem::path p(dbfPath);
    std::string name = p.stem().string() + (kind == MemoKind::Dbt ? ".dbt" : ".fpt");
    return resolvePathCase(fs, p.parent_path().string(), name);
}

}  // namespace

void Table::setCacheBudget(size_t bytes) {
    g_cacheBudget.limit = bytes - bytes / kPointShare - bytes / kRowShare;
    g_pointBudget.limit = bytes / kPointShare;
    g_rowBudget.limit = bytes / kRowShare;
}

Table::Table(FileSystem& fs, std::string path) : m_fs(fs), m_path(std::move(path)) {}

Table::~Table() {
    // Rows of a bulk load that endBulkAppend never wrote are dropped, as a killed program would
    // lose them: nothing is written here, where a failure would be told to nobody.
    Registry& r = registry();
    auto it = r.tables.find({&m_fs, canonicalPath(m_path)});
    if (it != r.tables.end() && it->second.expired()) r.tables.erase(it);
}

Result<std::shared_ptr<Table>> Table::open(const std::string& requested, AccessMode mode,
                                           FileSystem& fs, IndexOpen index) {
    std::filesystem::path p(requested);
    std::string path = fs.exists(requested)
                           ? requested
                           : resolvePathCase(fs, p.parent_path().string(), p.filename().string());
    Registry& r = registry();
    auto key = std::make_pair(&fs, canonicalPath(path));
    if (auto it = r.tables.find(key); it != r.tables.end()) {
        if (auto open = it->second.lock()) {
            if (mode == AccessMode::Exclusive || open->m_exclusive)
                return Status(ErrorKind::InUse, "Table " + path + " is in use");
            if (mode == AccessMode::Shared && !open->m_writable)
                return Status(ErrorKind::ReadOnly, "Table " + path + " is read-only");
            return open;
        }
        r.tables.erase(it);
    }
    if (fs.exists(journalOf(path))) {
        // Settled only while no other program holds the table exclusively: that program may
        // be writing this very set.
        auto probe = fs.open(path, OpenMode::ReadOnly);
        if (probe)
            if (Status s = (*probe)->lockOpenMode(LockMode::Shared); !s) return s;
        if (Status s = settleReplacement(fs, path); !s) return s;
    }
    std::shared_ptr<Table> table(new Table(fs, path));
    if (Status s = table->load(mode); !s) return s;
    if (table->m_writable)
        if (Status s = table->removeReplacementLeftovers(); !s) return s;
    if (Status s = table->openIndex(index); !s) return s;
    if (Status s = table->settleJournal(); !s) return s;
    if (table->m_index && table->m_writable && !table->m_exclusive)
        if (Status s = table->m_index->file().settleMarkedPost(); !s) return s;
    // Only now: a dead writer's append undone above leaves its row behind the end mark.
    if (Status s = table->checkRowsBeyondCount(); !s) return s;
    if (auto marker = table->changeMarker()) table->m_seenMarker = *marker;
    r.tables[key] = table;
    return table;
}

Result<std::shared_ptr<Table>> Table::openSalvaged(const std::string& requested, FileSystem& fs,
                                                   std::vector<std::string>* notes) {
    std::filesystem::path p(requested);
    std::string path = fs.exists(requested)
                           ? requested
                           : resolvePathCase(fs, p.parent_path().string(), p.filename().string());
    std::shared_ptr<Table> table(new Table(fs, path));
    if (Status s = table->load(AccessMode::Exclusive, notes); !s) return s;
    return table;
}

Result<bool> Table::rowsBeyondCount(uint32_t count) {
    const uint64_t end = m_headerLength + uint64_t(count) * m_layout.recordLength;
    if (m_fileSize < end + m_layout.recordLength) return false;
    uint8_t mark = 0;
    size_t got = 0;
    if (Status s = m_file->read(end, &mark, 1, &got); !s) return s;
    return got == 1 && mark != dbf::kEof;
}

Status Table::checkRowsBeyondCount() {
    auto beyond = rowsBeyondCount(m_recordCount);
    if (!beyond || !*beyond) return beyond.status();
    // Another program's append writes its row before the count: asked again under the lock
    // appends hold.
    if (!m_exclusive) {
        if (Status s = lockBriefly(*m_file, dbf::kHeaderLock, 1); !s) return s;
        beyond = refreshRecordCount().status();
        if (beyond) beyond = rowsBeyondCount(m_recordCount);
        releaseLock(*m_file, dbf::kHeaderLock, 1);
        if (!beyond || !*beyond) return beyond.status();
    }
    return {ErrorKind::Corrupt, "Table " + m_path + " is damaged: the header counts " +
                                    std::to_string(m_recordCount) +
                                    " records, fewer than the file holds"};
}

Status Table::load(AccessMode mode, std::vector<std::string>* salvageNotes) {
    m_exclusive = mode == AccessMode::Exclusive;
    auto file = m_fs.open(m_path, salvageNotes ? OpenMode::ReadOnly : OpenMode::ReadWrite);
    m_writable = file.ok() && !salvageNotes;
    if (!file && mode == AccessMode::ReadOnly && file.status().kind() == ErrorKind::ReadOnly)
        file = m_fs.open(m_path, OpenMode::ReadOnly);
    if (!file) return file.status();
    m_file = std::move(*file);
    LockMode lock = m_exclusive ? LockMode::Exclusive : LockMode::Shared;
    if (Status s = m_file->lockOpenMode(lock); !s) return s;

    // The header before the size: another program appending writes its row before the new
    // count, so a count read first never exceeds the size read after.
    std::vector<uint8_t> head(65535 + 1);
    size_t got = 0;
    if (Status s = m_file->read(0, head.data(), head.size(), &got); !s) return s;
    auto size = m_file->size();
    if (!size) return size.status();
    m_fileSize = *size;
    auto header = salvageNotes
                      ? dbf::salvageHeader(head.data(), got, m_fileSize, m_path, salvageNotes)
                      : dbf::parseHeader(head.data(), got, m_fileSize, m_path);
    if (!header) return header.status();
    m_layout = header->layout;
    for (size_t i = 0; i < m_layout.fields.size(); ++i)
        m_fieldByName.try_emplace(m_layout.fields[i].name, int(i));  // the first of a name
    m_codePage = CodePage(m_layout.codePageMark);
    m_version = header->version;
    m_flags = header->tableFlags;
    m_headerLength = header->headerLength;
    m_recordCount = header->recordCount;
    m_salvaged = salvageNotes != nullptr;
    if (m_salvaged) {
        // Every whole row the file holds, whatever the header counts.
        const uint64_t held =
            m_fileSize > m_headerLength ? (m_fileSize - m_headerLength) / m_layout.recordLength : 0;
        const uint32_t declared = m_recordCount;
        if (declared > held) m_recordCount = uint32_t(held);
        auto beyond = rowsBeyondCount(declared);
        if (!beyond) return beyond.status();
        if (declared < held && *beyond) {
            m_recordCount = uint32_t(std::min<uint64_t>(held, 0xFFFFFFFEu));
            salvageNotes->push_back("the header counts " + std::to_string(declared) +
                                    " records, fewer than the " + std::to_string(held) +
                                    " the file holds; all are read");
        }
    }
    if (header->memoKind != MemoKind::None)
        if (Status s = loadMemo(header->memoKind, lock, salvageNotes); !s) return s;
    if (m_writable) m_journal = std::make_unique<PostJournal>(m_fs, PostJournal::pathFor(m_path));
    m_cache = std::make_unique<RecordCache>(m_layout.recordLength, g_cacheBudget);
    m_pointCache = std::make_unique<RecordCache>(m_layout.recordLength, g_pointBudget, 2048);
    m_rowCache = std::make_unique<RecordCache>(m_layout.recordLength, g_rowBudget, 1);
    return {};
}

Status Table::loadMemo(MemoKind kind, LockMode lock, std::vector<std::string>* salvageNotes) {
    std::string memoPath = memoPathFor(m_fs, m_path, kind);
    auto opened = [&]() -> Result<std::unique_ptr<MemoFile>> {
        if (!m_fs.exists(memoPath))
            return Status(ErrorKind::Corrupt, "Table " + m_path + " is damaged: its memo file " +
                                                  memoPath + " is missing");
        auto memoFile = m_fs.open(memoPath, m_writable ? OpenMode::ReadWrite : OpenMode::ReadOnly);
        if (!memoFile) return memoFile.status();
        if (Status s = (*memoFile)->lockOpenMode(lock); !s) return s;
        return MemoFile::open(std::move(*memoFile), kind, memoPath, m_exclusive);
    }();
    if (opened) {
        m_memo = std::move(*opened);
        return {};
    }
    if (!salvageNotes || opened.status().kind() != ErrorKind::Corrupt) return opened.status();
    if (const uint32_t blockSize = guessMemoBlockSize(memoPath, kind)) {
        auto memoFile = m_fs.open(memoPath, OpenMode::ReadOnly);
        if (!memoFile) return memoFile.status();
        if (Status s = (*memoFile)->lockOpenMode(lock); !s) return s;
        auto guessed = MemoFile::open(std::move(*memoFile), kind, memoPath, m_exclusive, blockSize);
        if (guessed) {
            m_memo = std::move(*guessed);
            salvageNotes->push_back("its memo file cannot be read as it is (" +
                                    opened.status().message() + "); its values are read in blocks of " +
                                    std::to_string(blockSize) + " bytes, under which the rows' memo "
                                    "pointers lead to sound values");
            return {};
        }
    }
    salvageNotes->push_back("its memo file cannot be read (" + opened.status().message() +
                            "); every memo reads blank");
    m_blankMemos = true;
    return {};
}

uint32_t Table::guessMemoBlockSize(const std::string& memoPath, MemoKind kind) {
    // The memo pointers of the first rows that have them (enough to tell the sizes apart).
    constexpr size_t kSample = 200;
    std::vector<uint32_t> blocks;
    std::vector<uint8_t> row(m_layout.recordLength);
    for (uint32_t recno = 1; recno <= m_recordCount && blocks.size() < kSample; ++recno) {
        size_t got = 0;
        const uint64_t offset = m_headerLength + uint64_t(recno - 1) * m_layout.recordLength;
        if (!m_file->read(offset, row.data(), row.size(), &got) || got != row.size()) break;
        for (size_t f = 0; f < m_layout.fields.size(); ++f) {
            const FieldDef& def = m_layout.fields[f];
            if (!def.isMemo()) continue;
            if (uint32_t block = field_codec::readMemoBlock(def, row.data() + m_layout.offsets[f]))
                blocks.push_back(block);
        }
    }
    if (blocks.empty() || kind != MemoKind::Fpt) return 0;
    // FoxPro's default first, then the other sizes programs write.
    static const uint32_t kSizes[] = {64,   512,  32,   16,    128,   256, 1024, 2048,
                                      4096, 8192, 16384, 32768, 65536, 8,  4,    2,   1};
    uint32_t best = 0;
    size_t bestSound = 0;
    for (const uint32_t size : kSizes) {
        auto file = m_fs.open(memoPath, OpenMode::ReadOnly);
        if (!file) return 0;
        auto memo = MemoFile::open(std::move(*file), kind, memoPath, m_exclusive, size);
        if (!memo) continue;
        size_t sound = 0;
        for (const uint32_t block : blocks) {
            auto type = MemoType::Text;
            if ((*memo)->read(block, &type) && uint32_t(type) <= uint32_t(MemoType::Object))
                ++sound;
        }
        if (sound > bestSound) {
            best = size;
            bestSound = sound;
        }
    }
    // Most of the values, not a stray one a wrong size happens to meet.
    return bestSound * 2 > blocks.size() ? best : 0;
}

Status Table::readHeaderCount(uint32_t* count) {
    uint8_t b[4];
    size_t got = 0;
    if (Status s = m_file->read(dbf::kCountOffset, b, 4, &got); !s) return s;
    if (got != 4) return {ErrorKind::Corrupt, "Table " + m_path + " is damaged: no header"};
    *count = le32(b);
    return {};
}

Result<uint32_t> Table::refreshRecordCount() {
    if (m_salvaged) return m_recordCount;  // nobody else has the file; its header is not to go by
    if (Status s = flushBulk(); !s) return s;
    // A post another program left half done (it died) is undone before its rows are counted.
    if (m_index && !m_exclusive)
        if (Status s = m_index->file().settleMarkedPost(); !s) return s;
    uint32_t count = 0;
    if (Status s = readHeaderCount(&count); !s) return s;
    auto size = m_file->size();
    if (!size) return size.status();
    m_fileSize = *size;
    // A count beyond the file's end (damage after opening) keeps only the readable rows.
    uint64_t readable =
        m_fileSize > m_headerLength ? (m_fileSize - m_headerLength) / m_layout.recordLength : 0;
    m_recordCount = uint32_t(std::min<uint64_t>(count, readable));
    return m_recordCount;
}

Status Table::refresh() {
    // On a network file system this machine may keep rows older than the file's.
    if (Status s = m_file->dropCachedPages(); !s) return s;
    if (m_memo)
        if (Status s = m_memo->file().dropCachedPages(); !s) return s;
    if (auto marker = changeMarker()) m_seenMarker = *marker;
    cacheClear();
    return refreshRecordCount().status();
}

std::optional<uint32_t> Table::viewedChangeMarker() {
    if (m_index) return m_index->file().counterInView();
    const uint8_t* view = m_file->headView();
    if (!view) return std::nullopt;
    uint32_t word = __atomic_load_n(
        reinterpret_cast<const uint32_t*>(view + dbf::kChangeCounterOffset), __ATOMIC_ACQUIRE);
    uint8_t b[4];
    std::memcpy(b, &word, sizeof word);
    return le32(b);
}

Result<uint32_t> Table::changeMarker() {
    // Nobody else writes a table held exclusively (whose files a failed post may shorten
    // below the shared view).
    if (m_exclusive) return m_seenMarker;
    if (auto viewed = viewedChangeMarker()) return *viewed;
    if (m_index) return m_index->file().counterOnDisk();
    uint8_t b[4];
    size_t got = 0;
    if (Status s = m_file->read(dbf::kChangeCounterOffset, b, 4, &got); !s) return s;
    if (got != 4) return Status(ErrorKind::Corrupt, "Table " + m_path + " is damaged: no header");
    return le32(b);
}

Status Table::noteRowChange() {
    if (m_index && !m_exclusive)
        if (Status s = m_index->file().noteTableChange(); !s) return s;
    return bumpChangeMarker();
}

Status Table::bumpChangeMarker() {
    if (m_index || m_exclusive) return {};
    uint8_t b[4];
    size_t got = 0;
    if (Status s = m_file->read(dbf::kChangeCounterOffset, b, 4, &got); !s) return s;
    if (got != 4) return {ErrorKind::Corrupt, "Table " + m_path + " is damaged: no header"};
    uint32_t next = le32(b) + 1;
    for (int i = 0; i < 4; ++i) b[i] = uint8_t(next >> (8 * i));
    if (Status s = m_file->write(dbf::kChangeCounterOffset, b, 4); !s) return s;
    m_seenMarker = next;
    return {};
}

uint64_t Table::rowGeneration() {
    if (m_exclusive) return m_rowGeneration;
    // Looked at for every row read: the shared view answers without building a status.
    if (auto viewed = viewedChangeMarker(); viewed && *viewed == m_seenMarker)
        return m_rowGeneration;
    auto marker = changeMarker();
    if (!marker || *marker != m_seenMarker) {
        if (marker) m_seenMarker = *marker;
        cacheClear();
    }
    return m_rowGeneration;
}

Result<std::shared_ptr<const RecordBlock>> Table::block(uint32_t recno, RowAccess access) {
    if (Status s = flushBulk(); !s) return s;
    if (recno == 0 || recno > m_recordCount)
        return Status(ErrorKind::NotFound, "Record " + std::to_string(recno) + " does not exist");
    if (auto b = m_cache->find(recno); b && b->holds(recno))
        return std::shared_ptr<const RecordBlock>(b);
    const bool point = access != RowAccess::FileOrder;
    // An index walk that follows the file (rows written in its order) reads its neighbours next:
    // a small block serves them. One that jumps all over the file (a patient's lines) reads its
    // rows alone, as a block would be copied for one row.
    bool alone = access == RowAccess::Single;
    if (access == RowAccess::IndexOrder) {
        const uint32_t near = 2 * m_pointCache->recordsPerBlock();
        alone = recno + near < m_lastIndexRead || recno > m_lastIndexRead + near;
        m_lastIndexRead = recno;
    }
    RecordCache& cache = !point ? *m_cache : alone ? *m_rowCache : *m_pointCache;
    if (point)
        for (RecordCache* c : {m_pointCache.get(), m_rowCache.get()})
            if (auto b = c->find(recno); b && b->holds(recno))
                return std::shared_ptr<const RecordBlock>(b);
    uint32_t first = cache.blockFirst(recno);
    uint32_t want = std::min(cache.recordsPerBlock(), m_recordCount - first + 1);
    size_t length = m_layout.recordLength;
    auto b = cache.blockToFill(first, size_t(want) * length);
    size_t got = 0;
    uint64_t offset = m_headerLength + uint64_t(b->first - 1) * length;
    Status s = access == RowAccess::IndexOrder
                   ? m_file->readAgain(offset, b->bytes.data(), b->bytes.size(), &got)
                   : m_file->read(offset, b->bytes.data(), b->bytes.size(), &got);
    if (!s) return s;
    b->count = uint32_t(got / length);
    if (!b->holds(recno))
        return Status(ErrorKind::Corrupt, "Table " + m_path + " is damaged: record " +
                                              std::to_string(recno) + " cannot be read");
    cache.insert(b);
    return std::shared_ptr<const RecordBlock>(b);
}

// Through the table's own open file: while a rewrite builds the index of its new rows, that is
// the new file, not the one at the table's path.
Status Table::readRows(uint32_t first, uint32_t count, uint8_t* out) {
    if (count == 0) return {};
    const uint32_t length = m_layout.recordLength;
    const size_t bytes = size_t(count) * length;
    const uint64_t offset = m_headerLength + uint64_t(first - 1) * length;
    size_t got = 0;
    if (Status s = m_file->read(offset, out, bytes, &got); !s) return s;
    if (got != bytes)
        return {ErrorKind::Corrupt, "Table " + m_path + " is damaged: record " +
                                        std::to_string(first + got / length) + " cannot be read"};
    return {};
}

Status Table::readRecord(uint32_t recno, uint8_t* out) {
    if (Status s = flushBulk(); !s) return s;
    if (recno == 0 || recno > m_recordCount)
        return {ErrorKind::NotFound, "Record " + std::to_string(recno) + " does not exist"};
    size_t got = 0;
    uint64_t offset = m_headerLength + uint64_t(recno - 1) * m_layout.recordLength;
    if (Status s = m_file->read(offset, out, m_layout.recordLength, &got); !s) return s;
    if (got != m_layout.recordLength)
        return {ErrorKind::Corrupt, "Table " + m_path + " is damaged: record " +
                                        std::to_string(recno) + " cannot be read"};
    cacheUpdate(recno, out);
    return {};
}

Status Table::setDeleted(uint32_t recno, bool deleted) {
    if (!m_writable) return {ErrorKind::ReadOnly, "Table " + m_path + " is read-only"};
    if (Status s = flushBulk(); !s) return s;
    if (Status s = lockRecord(recno); !s) return s;
    // Under the post lock, so a dead writer's post of this row is undone before, never after.
    std::vector<uint8_t> rec(m_layout.recordLength);
    Status s = lockPost(false);
    if (s) {
        s = readRecord(recno, rec.data());
        // Other programs learn of the mark through the change counter.
        if (s) s = noteRowChange();
        if (s) {
            uint8_t flag = deleted ? '*' : ' ';
            uint64_t offset = m_headerLength + uint64_t(recno - 1) * m_layout.recordLength;
            s = m_file->write(offset, &flag, 1);
            if (s) {
                // The mark stands whatever this write does; when it goes in, those who read
                // the row meanwhile read it again.
                (void)noteRowChange();
                rec[0] = flag;
                cacheUpdate(recno, rec.data());
            }
        }
        unlockPost(false);
    }
    unlockRecord(recno);
    if (!s) return s;
    Status result;
    for (TableObserver* o : m_observers)
        if (Status os = o->deletionChanged(recno, rec.data(), deleted); !os && result.ok())
            result = os;
    return result;
}

Status Table::lockRecord(uint32_t recno) {
    if (auto it = m_recordLocks.find(recno); it != m_recordLocks.end()) {
        ++it->second;
        return {};
    }
    if (!m_exclusive) {
        Status s = m_file->lockRange(dbf::kHeaderLock - recno, 1, LockMode::Exclusive);
        if (s.kind() == ErrorKind::Locked)
            return {ErrorKind::Locked, "Record " + std::to_string(recno) + " of " + m_path +
                                           " is in use on another workstation"};
        if (!s) return s;
    }
    m_recordLocks[recno] = 1;
    return {};
}

Status Table::lockRecordRange(uint32_t count) {
    if (m_exclusive || count == 0) return {};
    Status s = m_file->lockRange(dbf::kHeaderLock - count, count, LockMode::Exclusive);
    if (s.kind() == ErrorKind::Locked)
        return {ErrorKind::Locked, "Records of " + m_path + " are in use on another workstation"};
    return s;
}

void Table::unlockRecordRange(uint32_t count) {
    if (m_exclusive || count == 0) return;
    releaseLock(*m_file, dbf::kHeaderLock - count, count);
    // This program's own record locks in the range went with it: they are taken again.
    for (const auto& [recno, held] : m_recordLocks)
        if (recno <= count)
            // Released a moment ago by this descriptor, so another program could only take it
            // in between; then its own edit check refuses our later post of the row.
            (void)m_file->lockRange(dbf::kHeaderLock - recno, 1, LockMode::Exclusive);
}

void Table::unlockRecord(uint32_t recno) {
    auto it = m_recordLocks.find(recno);
    if (it == m_recordLocks.end()) return;
    if (--it->second > 0) return;
    m_recordLocks.erase(it);
    if (!m_exclusive) releaseLock(*m_file, dbf::kHeaderLock - recno, 1);
}

Result<std::string> Table::readMemo(uint32_t block, bool* binary) {
    if (binary) *binary = false;
    if (block == 0 || m_blankMemos) return std::string();
    if (!m_memo) return Status(ErrorKind::Corrupt, "Table " + m_path + " has no memo file");
    MemoType type = MemoType::Text;
    auto data = m_memo->read(block, &type);
    if (binary) *binary = type != MemoType::Text;
    return data;
}

Result<uint32_t> Table::writeMemo(std::string_view bytes, bool binary) {
    if (!m_memo) return Status(ErrorKind::Invalid, "Table " + m_path + " has no memo file");
    if (!m_writable) return Status(ErrorKind::ReadOnly, "Table " + m_path + " is read-only");
    return m_memo->write(bytes, binary ? MemoType::Picture : MemoType::Text);
}

Status Table::checkMemoFile() {
    return m_memo && !m_blankMemos ? m_memo->checkHeader() : Status();
}

Status Table::setStructuralIndexFlag(bool on) {
    if (!m_writable) return {ErrorKind::ReadOnly, "Table " + m_path + " is read-only"};
    uint8_t flags = on ? (m_flags | 0x01) : (m_flags & ~0x01);
    if (Status s = m_file->write(dbf::kFlagsOffset, &flags, 1); !s) return s;
    m_flags = flags;
    return {};
}

Status Table::writeHeaderCount(uint32_t count) {
    uint8_t h[7];
    dbf::stampToday(h);
    for (int i = 0; i < 4; ++i) h[3 + i] = uint8_t(count >> (8 * i));
    return m_file->write(1, h, sizeof h);
}

Status Table::beginBulkAppend() {
    if (!m_exclusive || !m_writable)
        return {ErrorKind::Invalid, "A bulk load needs table " + m_path + " opened exclusively"};
    m_bulk = true;
    return {};
}

Status Table::endBulkAppend() {
    Status s = flushBulk();
    m_bulk = false;
    return s;
}

void Table::cacheUpdate(uint32_t recno, const uint8_t* record, uint32_t from) {
    for (RecordCache* cache : caches()) cache->update(recno, record, from);
}

void Table::cacheDrop(uint32_t recno) {
    for (RecordCache* cache : caches()) cache->drop(recno);
}

int Table::fieldIndex(std::string_view name) const {
    if (const auto it = m_fieldByName.find(name); it != m_fieldByName.end()) return it->second;
    return m_layout.findField(name);  // asked in another letter case
}

void Table::cacheClear() {
    for (RecordCache* cache : caches()) cache->clear();
    ++m_rowGeneration;
}

void Table::addObserver(TableObserver* observer) {
    m_observers.push_back(observer);
}

void Table::removeObserver(TableObserver* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer),
                      m_observers.end());
}

}  // namespace tolvenix::db
