/*
 * Owns one compound index file shared with other processes, guarded by a one-byte range lock at
 * kLockOffset that is taken shared or exclusive and counted so that calls can nest. On each
 * outermost lock, sync compares the header's change counter and free-list head with the values
 * this process last saw or wrote; on a difference it drops the page cache and decodes the tag
 * directory into m_tags again. The last unlock after changes moves the counter on. A multi-step
 * post sets a header mark, and a later shared lock that finds it calls the dead-writer handler, if
 * one is set, before reading.
 */
#include "cdx_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <thread>

#include "cdx_check.h"
#include "cdx_tag_iterator.h"
#include "cdx_undo.h"
#include "dbf/short_lock.h"

namespace tolvenix::db::cdx {

namespace {

// Tag names are kept in upper case, so lookups by any spelling go through this byte-wise
// conversion.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Directory keys are names padded with spaces to kDirectoryKeyLength; validTagName keeps names
// from being longer.
std::string directoryKey(const std::string& name) {
    std::string key = name;
    key.resize(kDirectoryKeyLength, ' ');
    return key;
}

// The practice's own tags use hyphens ("DONE-CLNT"), which the directory stores like any letter.
bool validTagName(const std::string& name) {
    // A name must fit a directory key (1 to kDirectoryKeyLength characters), start with a letter
    // or underscore, and continue with letters, digits, underscores or hyphens, so "2X" and "A.B"
    // both fail.
    if (name.empty() || name.size() > kDirectoryKeyLength) return false;
    if (!std::isalpha(static_cast<unsigned char>(name[0])) && name[0] != '_') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

}  // namespace

// m_readsWithoutLock is true only when fs.localFolder says the index's folder is local; otherwise
// unchangedSinceLock always answers false.
CdxFile::CdxFile(FileSystem& fs, std::unique_ptr<File> file, std::string path, bool readOnly,
                 size_t cachePages)
    : m_pager(std::move(file), path, cachePages),
      m_readOnly(readOnly),
      m_readsWithoutLock(fs.localFolder(std::filesystem::path(path).parent_path().string())) {}

CdxFile::~CdxFile() {
    // Nobody is left to tell; closing the file lets the kernel drop the lock in any case.
    while (m_lockDepth > 0) (void)unlock();
}

Result<std::unique_ptr<CdxFile>> CdxFile::create(FileSystem& fs, const std::string& path,
                                                 size_t cachePages) {
    auto file = fs.open(path, OpenMode::CreateNew);
    if (!file) return file.status();
    std::unique_ptr<CdxFile> cdx(new CdxFile(fs, std::move(*file), path, false, cachePages));
    TagHeader header;
    // The new file is the directory's header followed, at kHeaderSize, by the directory's empty
    // root leaf, all written in one call.
    header.root = kHeaderSize;
    header.keyLength = kDirectoryKeyLength;
    header.options = kOptionCompact | kOptionCompound | kOptionDirectory;
    uint8_t bytes[kHeaderSize + kPageSize];
    encodeTagHeader(header, bytes);
    Node root;
    root.offset = kHeaderSize;
    root.root = true;
    root.keyLength = kDirectoryKeyLength;
    encodeNode(root, {kDirectoryKeyLength, 0x20}, bytes + kHeaderSize);
    Status s = cdx->m_pager.file().write(0, bytes, sizeof bytes);
    if (!s) return s;
    // Taking and dropping a read lock runs sync, which loads the empty directory and records the
    // counter and free-list head; with nothing dirty, the unlock writes nothing.
    if (!(s = cdx->lockRead())) return s;
    if (!(s = cdx->unlock())) return s;
    return cdx;
}

Result<std::unique_ptr<CdxFile>> CdxFile::open(FileSystem& fs, const std::string& path,
                                               bool readOnly, size_t cachePages) {
    if (!fs.exists(path))
        return Status(ErrorKind::IndexMissing, "Index file " + path + " is missing");
    auto file = fs.open(path, readOnly ? OpenMode::ReadOnly : OpenMode::ReadWrite);
    if (!file) return file.status();
    std::unique_ptr<CdxFile> cdx(new CdxFile(fs, std::move(*file), path, readOnly, cachePages));
    Status s = cdx->lockRead();
    if (!s) return s;
    // A damaged root shows on open rather than on the first seek. Not while the file carries a
    // post's mark: under the read lock that is a writer that died in its post, which may have
    // pointed a tag at a new root page it never wrote, and the table's opening undoes that post
    // next. A read-only opening cannot undo it, and keeps the check.
    uint8_t head[kPageSize];
    if (!(s = cdx->m_pager.readAny(0, head))) return s;
    // m_tags was already filled by the sync inside lockRead, so the loop below can load each tag's
    // root.
    const bool deadWriter = !readOnly && readLe32(head + kHeaderPostMarkOffset) == kPostMark;
    // The loop stops at the first tag whose root fails to load.
    for (size_t i = 0; !deadWriter && s && i < cdx->m_tags.size(); ++i) {
        Node node;
        s = cdx->treeOf(cdx->m_tags[i]).loadRoot(&node);
    }
    // The lock is released even when a root failed; in that case the root's error is returned
    // rather than the unlock's.
    Status u = cdx->unlock();
    if (!s) return s;
    if (!u) return u;
    return cdx;
}

Status CdxFile::lockRead() {
    return enterLock(LockMode::Shared);
}

Status CdxFile::lockWrite() {
    if (m_readOnly) return {ErrorKind::ReadOnly, "Index file " + path() + " is open read-only"};
    return enterLock(LockMode::Exclusive);
}

// Locks nest: an inner lock of the same or a weaker mode only counts; a write lock cannot be
// taken inside a read lock.
Status CdxFile::enterLock(LockMode mode) {
    // For example, lockWrite then lockRead raises the depth to 2 and keeps exclusive mode, while
    // lockRead then lockWrite fails without touching the depth.
    if (m_lockDepth > 0) {
        if (mode == LockMode::Exclusive && m_lockMode != LockMode::Exclusive)
            return {ErrorKind::Invalid, "Index file " + path() + " is locked for reading only"};
        ++m_lockDepth;
        return {};
    }
    // Only the outermost call touches the file lock, and depth and mode are set only once acquire
    // succeeds, so a failed lock leaves the object unlocked.
    Status s = acquire(mode);
    if (s) {
        m_lockDepth = 1;
        m_lockMode = mode;
    }
    return s;
}

Status CdxFile::unlock() {
    if (m_lockDepth == 0) return {ErrorKind::Invalid, "Index file " + path() + " is not locked"};
    // Inner unlocks only count down; the header update and the range release happen on the last
    // one.
    if (--m_lockDepth > 0) return {};
    Status result = finishChanges();
    Status s = m_pager.file().unlockRange(kLockOffset, 1);
    // The range is released even when the header write failed, and that failure is the one
    // returned.
    return result.ok() ? s : result;
}

Status CdxFile::settleMarkedPost() {
    // Does nothing while this process holds the lock, since sync already saw the header, or when
    // no handler is set to undo a post; without a shared view it also returns quietly.
    if (m_lockDepth > 0 || !m_deadWriterHandler) return {};
    const uint8_t* view = m_pager.file().headView();
    if (!view) return {};
    // The mark is read from the mapping without any lock, and its bytes are then decoded low byte
    // first, as the header stores them.
    uint32_t mark = __atomic_load_n(reinterpret_cast<const uint32_t*>(view + kHeaderPostMarkOffset),
                                    __ATOMIC_ACQUIRE);
    if (readLe32(reinterpret_cast<const uint8_t*>(&mark)) != kPostMark) return {};
    // Under the shared lock, acquire finds the mark and runs the dead-writer handler.
    if (Status s = lockRead(); !s) return s;
    return unlock();
}

Status CdxFile::markPostInProgress() {
    uint8_t page[kPageSize];
    Status s = m_pager.readAny(0, page);
    if (!s) return s;
    // The counter moves on as the post begins, so the next sync in another process drops its
    // cache.
    m_counter = readBe32(page + kHeaderCounterOffset) + 1;
    writeBe32(page + kHeaderCounterOffset, m_counter);
    writeLe32(page + kHeaderPostMarkOffset, kPostMark);
    if (!(s = m_pager.writePage(0, page))) return s;
    // While the mark is set, changed() no longer sets m_dirty, so no unlock clears the mark
    // through finishChanges; only endPost does.
    m_postMarked = true;
    m_dirty = false;
    ++m_generation;
    return {};
}

Status CdxFile::endPost() {
    // Without a mark this is an ordinary end of changes.
    if (!m_postMarked) return finishChanges();
    m_postMarked = false;
    m_dirty = false;
    return clearPostMark();
}

Status CdxFile::clearPostMark() {
    uint8_t page[kPageSize];
    Status s = m_pager.readAny(0, page);
    // With no mark on disk nothing is written, and the read's status is returned.
    if (!s || readLe32(page + kHeaderPostMarkOffset) != kPostMark) return s;
    writeLe32(page + kHeaderPostMarkOffset, 0);
    // The counter moves on again as the post ends: rows another program read while it was
    // under way (after the counter moved as it began) are read again.
    m_counter = readBe32(page + kHeaderCounterOffset) + 1;
    writeBe32(page + kHeaderCounterOffset, m_counter);
    // Remembering the head and counter this process wrote keeps its own next sync from treating
    // them as another process's change.
    m_freeHead = readLe32(page + kHeaderFreeListOffset);
    return m_pager.writeHeaderPage(page);
}

Status CdxFile::finishChanges() {
    // Writes only after changed() was called outside a post.
    if (!m_dirty) return {};
    uint8_t page[kPageSize];
    Status result = m_pager.readAny(0, page);
    if (result) {
        m_counter = readBe32(page + kHeaderCounterOffset) + 1;
        m_freeHead = readLe32(page + kHeaderFreeListOffset);
        writeBe32(page + kHeaderCounterOffset, m_counter);
        // Also clears any post mark, so ordinary changes leave the header unmarked.
        writeLe32(page + kHeaderPostMarkOffset, 0);
        result = m_pager.writeHeaderPage(page);
    }
    // On failure m_dirty stays set, so the next outermost unlock tries the header write again.
    if (result) m_dirty = false;
    return result;
}

void CdxFile::abandonHeld() {
    // Only the file's size is read again here; the next read of a page meets the same fault.
    (void)m_pager.dropHeld();
    // With m_loaded false, the next sync reloads the directory even when the counter and free-list
    // head match.
    m_loaded = false;
    ++m_generation;
}

Status CdxFile::rollBack(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& pages,
                         uint64_t size) {
    Status restored = restoreSavedPages(m_pager.file(), pages, size);
    // The cache is dropped even when the restore failed, since the file may no longer match what
    // it holds.
    m_pager.dropCache();
    if (!restored) return restored;
    if (Status s = m_pager.refreshSize(); !s) return s;
    // Everyone's cached pages may be stale now: the counter moves on when the lock goes.
    m_postMarked = false;
    // Clearing m_postMarked lets the last unlock go through finishChanges, which also clears any
    // mark left on disk.
    m_dirty = true;
    ++m_generation;
    uint8_t head[kPageSize];
    if (Status s = m_pager.readAny(0, head); !s) return s;
    m_freeHead = readLe32(head + kHeaderFreeListOffset);
    return loadDirectory();
}

Status CdxFile::acquire(LockMode mode) {
    for (int attempt = 0;; ++attempt) {
        // Each attempt gets its own m_lockWait, during which the lock is tried about every
        // millisecond.
        auto deadline = std::chrono::steady_clock::now() + m_lockWait;
        for (;;) {
            Status s = m_pager.file().lockRange(kLockOffset, 1, mode);
            if (s) break;
            // Only contention is retried; any other error returns at once, and running out of time
            // becomes a Locked error.
            if (s.kind() != ErrorKind::Locked || std::chrono::steady_clock::now() >= deadline)
                return s.kind() == ErrorKind::Locked
                           ? Status(ErrorKind::Locked,
                                    "Index file " + path() + " is locked by another workstation")
                           : s;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        bool marked = false;
        Status s = sync(&marked);
        // A mark seen under a read lock is a dead writer's (a live one would hold the write
        // lock): its post is undone before anything is read.
        if (s && marked && mode == LockMode::Shared && m_deadWriterHandler && attempt < 3) {
            // Up to three times, the lock is dropped, the handler runs with this object still
            // unlocked, and the lock is taken again; on the fourth pass a mark is accepted and the
            // shared lock kept.
            releaseLock(m_pager.file(), kLockOffset, 1);
            if (Status undone = m_deadWriterHandler(); !undone) return undone;
            continue;
        }
        // A failed sync leaves no lock behind.
        if (!s) releaseLock(m_pager.file(), kLockOffset, 1);
        return s;
    }
}

// The free-list head and the change counter as the file has them now, without the lock (from
// the file's shared view, else one read); false when the file is too short to hold them.
Result<bool> CdxFile::readHeaderWords(uint8_t head[16]) {
    // Writes the two words into head at their own header offsets, both within the first 16 bytes,
    // so callers decode it like a header read.
    if (const uint8_t* view = m_pager.file().headView()) {
        // Aligned word loads: a header another program is writing reads old or new per word.
        for (uint32_t at : {kHeaderFreeListOffset, kHeaderCounterOffset}) {
            uint32_t word =
                __atomic_load_n(reinterpret_cast<const uint32_t*>(view + at), __ATOMIC_ACQUIRE);
            std::memcpy(head + at, &word, sizeof word);
        }
        return true;
    }
    size_t got = 0;
    if (Status s = m_pager.file().read(0, head, 16, &got); !s) return s;
    return got == 16;
}

Result<bool> CdxFile::unchangedSinceLock() {
    // Answers false, not an error, when the directory was never loaded or the folder is not local.
    if (!m_loaded || !m_readsWithoutLock) return false;
    uint8_t head[16] = {};
    auto complete = readHeaderWords(head);
    // A read error passes through as an error, and a file too short for the header gives false.
    if (!complete || !*complete) return complete;
    // Equal words mean that no one else finished changes since this process last synced or wrote
    // the header.
    return readBe32(head + kHeaderCounterOffset) == m_counter &&
           readLe32(head + kHeaderFreeListOffset) == m_freeHead;
}

Result<uint32_t> CdxFile::counterOnDisk() {
    uint8_t head[16] = {};
    auto complete = readHeaderWords(head);
    if (!complete) return complete.status();
    // Unlike unchangedSinceLock, a file too short for the header counts as corruption here.
    if (!*complete) return m_pager.corrupt("the header cannot be read");
    return readBe32(head + kHeaderCounterOffset);
}

Result<bool> CdxFile::postMarkOnDisk() {
    return postMarked(m_pager.file());
}

// Drops what is cached when another process wrote since this one last looked.
Status CdxFile::sync(bool* postMarked) {
    // The words from the shared view where there is one (no system call; the lock just taken
    // orders them after every write of the last holder), else read.
    const uint8_t* view = m_pager.file().headView();
    // Sized to reach the end of the post-mark word, the last of the three; a short read leaves the
    // mark unseen.
    uint8_t head[kHeaderPostMarkOffset + 4] = {};
    size_t got = 0;
    Status s;
    if (view) {
        for (uint32_t at : {kHeaderFreeListOffset, kHeaderCounterOffset, kHeaderPostMarkOffset}) {
            uint32_t word =
                __atomic_load_n(reinterpret_cast<const uint32_t*>(view + at), __ATOMIC_ACQUIRE);
            std::memcpy(head + at, &word, sizeof word);
        }
        got = sizeof head;
    } else if (!(s = m_pager.file().read(0, head, sizeof head, &got))) {
        return s;
    }
    *postMarked = got == sizeof head && readLe32(head + kHeaderPostMarkOffset) == kPostMark;
    uint32_t counter = readBe32(head + kHeaderCounterOffset);
    uint32_t freeHead = readLe32(head + kHeaderFreeListOffset);
    // Fast path: when the directory is loaded and both words match what was last seen, the cache
    // stays.
    if (m_loaded && counter == m_counter && freeHead == m_freeHead) return {};
    if (!(s = m_pager.refreshSize())) return s;
    // A valid index holds at least the directory header and its root page, and is a whole number
    // of pages long.
    if (m_pager.fileSize() < kHeaderSize + kPageSize || m_pager.fileSize() % kPageSize != 0)
        return m_pager.corrupt("the file length " + std::to_string(m_pager.fileSize()) +
                               " is not that of an index");
    m_pager.dropCache();
    // The first load is not counted as a foreign change.
    if (m_loaded) ++m_foreignChanges;
    m_counter = counter;
    m_freeHead = freeHead;
    ++m_generation;
    // m_loaded stays false if loadDirectory fails, so the next sync retries the whole reload.
    m_loaded = false;
    if (!(s = loadDirectory())) return s;
    m_loaded = true;
    return {};
}

Status CdxFile::loadDirectory() {
    uint8_t bytes[kHeaderSize];
    Status s = m_pager.readHeader(0, bytes);
    if (!s) return s;
    TagHeader header;
    std::string why;
    if (!decodeTagHeader(bytes, &header, &why)) return m_pager.corrupt("directory header: " + why);
    if (header.keyLength != kDirectoryKeyLength)
        return m_pager.corrupt("the tag directory has key length " +
                               std::to_string(header.keyLength));
    std::vector<CdxTagInfo> tags;
    CdxTree dir = directory();
    Node leaf;
    // Starts at the leaf that edge(false) gives and follows right links; each leaf entry pairs a
    // name key with the offset of that tag's header as its record number.
    if (!(s = dir.edge(false, &leaf))) return s;
    for (size_t pages = 0;; ++pages) {
        // More leaves than the file has pages can only mean a loop of right links.
        if (pages > m_pager.fileSize() / kPageSize)
            return m_pager.corrupt("the tag directory pages form a cycle");
        for (size_t i = 0; i < leaf.count(); ++i) {
            CdxTagInfo info;
            const char* k = reinterpret_cast<const char*>(leaf.key(i));
            info.name = std::string(k, kDirectoryKeyLength);
            // Trailing spaces and NULs are removed, so a space-padded "NAME" becomes "NAME"; an
            // all-blank key becomes the empty name, because npos + 1 is 0.
            info.name.erase(info.name.find_last_not_of(std::string(" \0", 2)) + 1);
            info.headerOffset = leaf.recnos[i];
            // A header must be page aligned, lie wholly inside the file, and start no earlier than
            // kHeaderSize, after the directory's own header.
            if (info.headerOffset % kPageSize != 0 ||
                uint64_t{info.headerOffset} + kHeaderSize > m_pager.fileSize() ||
                info.headerOffset < kHeaderSize)
                return m_pager.corrupt("tag " + info.name + " has its header outside the file");
            if (!(s = m_pager.readHeader(info.headerOffset, bytes))) return s;
            if (!decodeTagHeader(bytes, &header, &why))
                return m_pager.corrupt("tag " + info.name + ": " + why);
            info.keyExpression = header.keyExpression;
            info.forExpression = header.forExpression;
            info.keyLength = header.keyLength;
            info.descending = header.descending;
            info.options = header.options;
            auto stated = m_keyTypes.find(info.name);
            // A type given through setKeyType or addTag wins; otherwise the type is guessed from
            // the keys.
            info.keyType = stated != m_keyTypes.end() ? stated->second : guessKeyType(info);
            tags.push_back(std::move(info));
        }
        if (leaf.right == kNoPage) break;
        if (!(s = dir.load(leaf.right, &leaf))) return s;
    }
    // m_tags is replaced only after every tag has decoded, so a failure leaves the previous list
    // in place.
    m_tags = std::move(tags);
    return {};
}

// Text keys hold no control characters; binary keys of the usual widths start with the
// sign-flipped high byte or hold zero bytes.
KeyType CdxFile::guessKeyType(const CdxTagInfo& info) {
    // Only 4- and 8-byte keys can be taken as Integer or Numeric.
    if (info.keyLength != 4 && info.keyLength != 8) return KeyType::Character;
    Node leaf;
    // The probe decodes with space padding, the pad used for character keys.
    CdxTree tree(m_pager, info.headerOffset, {info.keyLength, 0x20});
    if (!tree.edge(false, &leaf)) return KeyType::Character;
    // The first binary-looking key in the first leaf decides: "ABCD" stays Character, while a
    // first byte of 0x80 or a zero byte makes a 4-byte key Integer. An unreadable or empty leaf
    // gives Character.
    for (size_t i = 0; i < leaf.count(); ++i) {
        const uint8_t* k = leaf.key(i);
        bool binary =
            k[0] >= 0x80 || std::any_of(k, k + info.keyLength, [](uint8_t b) { return b < 0x20; });
        if (binary) return info.keyLength == 4 ? KeyType::Integer : KeyType::Numeric;
    }
    return KeyType::Character;
}

const CdxTagInfo* CdxFile::find(std::string_view name) const {
    // Lookup ignores case: the name is upper-cased and compared with the stored upper-case names.
    std::string wanted = upper(name);
    for (const CdxTagInfo& info : m_tags)
        if (info.name == wanted) return &info;
    return nullptr;
}

void CdxFile::changed() {
    // Inside a post the header is written by endPost instead; the generation moves on either way.
    if (!m_postMarked) m_dirty = true;
    ++m_generation;
}

Result<std::vector<CdxTagInfo>> CdxFile::tags() {
    Scope scope(*this);
    Status s = scope.acquire(LockMode::Shared);
    if (!s) return s;
    // The list is copied while the lock is held, so the copy stays consistent after the lock is
    // released.
    std::vector<CdxTagInfo> copy = m_tags;
    if (!(s = scope.release({}))) return s;
    return copy;
}

Result<CdxTagInfo> CdxFile::tag(std::string_view name) {
    Scope scope(*this);
    Status s = scope.acquire(LockMode::Shared);
    if (!s) return s;
    const CdxTagInfo* info = find(name);
    if (!info)
        return scope.release({ErrorKind::NotFound, "Tag " + upper(name) + " is not in " + path()});
    CdxTagInfo copy = *info;
    if (!(s = scope.release({}))) return s;
    return copy;
}

Status CdxFile::setKeyType(std::string_view name, KeyType type) {
    std::string wanted = upper(name);
    // Kept even for a tag not yet in the directory, so loadDirectory applies it once the tag
    // appears; this call always succeeds.
    m_keyTypes[wanted] = type;
    for (CdxTagInfo& info : m_tags)
        if (info.name == wanted && info.keyType != type) {
            info.keyType = type;
            m_pager.dropCache();  // nothing decoded with the old pad may linger
            ++m_generation;
        }
    return {};
}

Status CdxFile::addTag(const CdxTagDefinition& definition, CdxKeySource& keys) {
    std::string name = upper(definition.name);
    if (!validTagName(name))
        return {ErrorKind::Invalid, "\"" + definition.name + "\" is not a valid tag name"};
    if (definition.keyLength < 1 || definition.keyLength > kMaxKeyLength)
        return {ErrorKind::Invalid, "Key length " + std::to_string(definition.keyLength) +
                                        " of tag " + name + " is out of range"};
    // Both expressions plus two more bytes must fit in one page.
    if (definition.keyExpression.size() + definition.forExpression.size() + 2 > kPageSize)
        return {ErrorKind::Invalid, "The expressions of tag " + name + " are too long"};
    Scope scope(*this);
    Status s = scope.acquire(LockMode::Exclusive);
    if (!s) return s;
    // Marked as changed before the first write, so the last unlock moves the counter on even when
    // a later step fails.
    changed();
    // Stored before the closing loadDirectory, which takes the type from m_keyTypes rather than
    // guessing it.
    m_keyTypes[name] = definition.keyType;
    CdxTagInfo info;
    info.name = name;
    info.keyExpression = definition.keyExpression;
    info.forExpression = definition.forExpression;
    info.keyLength = definition.keyLength;
    info.keyType = definition.keyType;
    info.descending = definition.descending;
    // The header and the root get fresh space; a header spans two pages, and freeTag frees both.
    info.headerOffset = m_pager.allocateHeader();
    TagHeader header;
    header.keyLength = definition.keyLength;
    header.options = static_cast<uint8_t>(kOptionCompact | kOptionCompound |
                                          (definition.forExpression.empty() ? 0 : kOptionHasFor));
    header.descending = definition.descending;
    header.keyExpression = definition.keyExpression;
    header.forExpression = definition.forExpression;
    auto root = m_pager.allocatePage();
    if (!root) return scope.release(root.status());
    header.root = *root;
    uint8_t bytes[kHeaderSize];
    encodeTagHeader(header, bytes);
    if (!(s = m_pager.writeHeader(info.headerOffset, bytes))) return scope.release(s);
    Node empty;
    empty.offset = *root;
    empty.root = true;
    empty.keyLength = definition.keyLength;
    uint8_t page[kPageSize];
    // An empty root leaf is written before build fills the tree from keys.
    encodeNode(empty, shapeOf(info), page);
    if (!(s = m_pager.writePage(empty.offset, page))) return scope.release(s);
    if (!(s = treeOf(info).build(keys))) return scope.release(s);

    // The new tag is complete before the directory points at it.
    std::string key = directoryKey(name);
    CdxTree dir = directory();
    if (!(s = dir.insert(reinterpret_cast<const uint8_t*>(key.data()), info.headerOffset)))
        return scope.release(s);
    // find still searches the list from before this call, so a match here is the old tag of that
    // name. Its directory entry is told apart from the new one by its header offset, which is the
    // record number, and its pages go to the free list.
    if (const CdxTagInfo* old = find(name)) {
        CdxTagInfo gone = *old;
        if (!(s = dir.remove(reinterpret_cast<const uint8_t*>(key.data()), gone.headerOffset)) ||
            !(s = freeTag(gone)))
            return scope.release(s);
    }
    // Reloading the directory gives m_tags the new tag and drops the replaced one.
    return scope.release(loadDirectory());
}

Status CdxFile::freeTag(const CdxTagInfo& info) {
    // The tree's pages and the two header pages go to the free list; a failure part way stops the
    // freeing.
    std::vector<uint32_t> pages;
    Status s = treeOf(info).collectPages(&pages);
    if (!s) return s;
    pages.push_back(info.headerOffset);
    pages.push_back(info.headerOffset + kPageSize);
    for (uint32_t page : pages)
        if (!(s = m_pager.freePage(page))) return s;
    return {};
}

Status CdxFile::removeTag(std::string_view name) {
    Scope scope(*this);
    Status s = scope.acquire(LockMode::Exclusive);
    if (!s) return s;
    const CdxTagInfo* found = find(name);
    if (!found)
        return scope.release({ErrorKind::NotFound, "Tag " + upper(name) + " is not in " + path()});
    CdxTagInfo info = *found;
    changed();
    std::string key = directoryKey(info.name);
    // The directory entry goes before the pages are freed, so the directory never names a tag
    // whose pages are already free.
    if (!(s = directory().remove(reinterpret_cast<const uint8_t*>(key.data()),
                                 info.headerOffset)) ||
        !(s = freeTag(info)))
        return scope.release(s);
    // The stated key type goes with the tag, so a later tag of the same name is given a type or
    // guessed afresh.
    m_keyTypes.erase(info.name);
    return scope.release(loadDirectory());
}

Status CdxFile::insertKey(std::string_view name, std::string_view key, uint32_t recno) {
    return changeKey(name, key, recno, true);
}

Status CdxFile::deleteKey(std::string_view name, std::string_view key, uint32_t recno) {
    return changeKey(name, key, recno, false);
}

Status CdxFile::changeKey(std::string_view name, std::string_view key, uint32_t recno,
                          bool insert) {
    Scope scope(*this);
    Status s = scope.acquire(LockMode::Exclusive);
    if (!s) return s;
    const CdxTagInfo* info = find(name);
    if (!info)
        return scope.release({ErrorKind::NotFound, "Tag " + upper(name) + " is not in " + path()});
    // Keys must be exactly the tag's length; no padding is done here.
    if (key.size() != info->keyLength)
        return scope.release({ErrorKind::Invalid, "Key for tag " + info->name + " has " +
                                                      std::to_string(key.size()) + " bytes"});
    changed();
    CdxTree tree = treeOf(*info);
    const auto* bytes = reinterpret_cast<const uint8_t*>(key.data());
    // Inserts and removals work on the (key, recno) pair, so the same key can stand for several
    // records.
    return scope.release(insert ? tree.insert(bytes, recno) : tree.remove(bytes, recno));
}

Result<CdxTagIterator> CdxFile::iterate(std::string_view name) {
    // The name is checked under a shared lock that is released before the iterator is returned;
    // the iterator keeps this file and the stored upper-case name.
    auto info = tag(name);
    if (!info) return info.status();
    return CdxTagIterator(this, info->name);
}

Status CdxFile::check(const CdxExpectedKeys& expected, size_t* lostPages) {
    Scope scope(*this);
    Status s = scope.acquire(LockMode::Shared);
    if (!s) return s;
    CdxChecker checker(m_pager);
    s = checker.run(m_tags, expected);
    // Filled even when a check fails; the checker counts lost pages only after every check has
    // passed, so a failure gives 0.
    if (lostPages) *lostPages = checker.lostPages();
    return scope.release(s);
}

}  // namespace tolvenix::db::cdx
