// Random damage to a multi-level compound index: every operation must end with a status,
// never a crash or an endless walk.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "db/cdx/cdx_tag_iterator.h"
#include "db/cdx_test_support.h"

namespace tolvenix::db::cdx {
namespace {

using test::TempDir;

// Reads the whole file as raw bytes; binary mode keeps every byte as it is on disk. A file that
// cannot be opened gives an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Truncates before writing, so a damaged copy cut shorter than the last round's fully replaces it
// and leaves no old tail behind.
void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs everything a cursor would do; fails the test only on an endless walk.
void exercise(const std::string& path, std::mt19937& rng) {
    auto opened = CdxFile::open(FileSystem::posix(), path, false);
    if (!opened) {
        // A failed open passes only as IndexCorrupt. Any other kind fails the test through a
        // non-fatal EXPECT, so the rounds go on.
        EXPECT_TRUE(opened.status().kind() == ErrorKind::IndexCorrupt) << opened.status().message();
        return;
    }
    CdxFile& cdx = **opened;
    auto tags = cdx.tags();
    if (!tags) return;
    for (const CdxTagInfo& tag : *tags) {
        auto it = cdx.iterate(tag.name);
        if (!it) continue;
        // The read lock is taken once for both walks, as a cursor's batch would; seek, insert and
        // delete below run after it is released.
        if (!cdx.lockRead()) continue;  // one lock for the whole walk, as a cursor's batch
        int steps = 0;
        // A walk ends on the first failing status or on leaving the entries. The good file's
        // largest tag has 6000 entries, so 100000 steps can only mean a cycle. The fatal ASSERT
        // leaves exercise, and the caller stops on HasFatalFailure.
        for (Status s = it->first(); s && it->onEntry(); s = it->next())
            ASSERT_LT(++steps, 100000) << "endless walk";
        steps = 0;
        for (Status s = it->last(); s && it->onEntry(); s = it->prior())
            ASSERT_LT(++steps, 100000) << "endless walk";
        (void)cdx.unlock();
        // A key of the tag's full length. The insert and the delete with record 7 go through both
        // the add path and the remove path.
        std::string key(tag.keyLength, 'A');
        (void)it->seek(key);
        (void)cdx.insertKey(tag.name, key, 7);
        (void)cdx.deleteKey(tag.name, key, 7);
        // A random first byte gives a key that may or may not be in the tag, so the delete also
        // meets the case where nothing matches.
        key[0] = static_cast<char>(rng());
        (void)cdx.deleteKey(tag.name, key, 1);
    }
    (void)cdx.check();
    (void)cdx.removeTag((*tags).empty() ? "X" : (*tags)[0].name);
}

// Builds a sound index with two tags, 6000 unique character keys and 3000 numeric keys, then
// damages copies of its bytes 500 times.
TEST(CdxDamage, RandomlyFlippedBytesNeverCrashOrLoop) {
    TempDir dir;
    std::string original = dir.path("good.cdx");
    {
        auto created = CdxFile::create(FileSystem::posix(), original);
        ASSERT_TRUE(created.ok());
        CdxKeySorter names(12);
        for (uint32_t r = 1; r <= 6000; ++r)
            names.add(test::padded("N" + std::to_string(r * 7919 % 6000), 12), r);
        names.sort();
        ASSERT_TRUE(
            (*created)->addTag({"NAME", "NAME", "", false, 12, KeyType::Character}, names).ok());
        CdxKeySorter amounts(8);
        // r % 500 - 250.5 runs from -249.5 (r=1) to -250.5 (r=500), so each of the 500 values is
        // added six times and the tag holds duplicates.
        for (uint32_t r = 1; r <= 3000; ++r) amounts.add(test::numericKey(r % 500 - 250.5), r);
        amounts.sort();
        ASSERT_TRUE(
            (*created)->addTag({"AMOUNT", "AMOUNT", "", true, 8, KeyType::Numeric}, amounts).ok());
    }
    std::string good = readAll(original);
    // A fixed seed makes every round's damage repeatable; SCOPED_TRACE reports the round that
    // failed.
    std::mt19937 rng(99);
    std::string path = dir.path("bad.cdx");
    for (int round = 0; round < 500; ++round) {
        SCOPED_TRACE(round);
        std::string bytes = good;
        int flips = 1 + static_cast<int>(rng() % 6);
        for (int i = 0; i < flips; ++i) {
            // Mostly node headers and entry areas, where damage changes the structure.
            size_t page = rng() % (bytes.size() / 512);
            size_t at = page * 512 + (rng() % 2 ? rng() % 32 : rng() % 512);
            bytes[at] = static_cast<char>(rng());
        }
        // Every 25th round, counting round 0, also cuts the file to a random shorter length,
        // possibly zero, after the flips.
        if (round % 25 == 0) bytes.resize(rng() % bytes.size());
        writeAll(path, bytes);
        exercise(path, rng);
        if (HasFatalFailure()) return;
    }
}

// Fails every write from the Nth on with DiskFull, as a full disk does.
class FullDisk : public FileSystem {
public:
    // failFrom is the number of the first write that fails. The count lives here and each Faulty
    // holds a reference to it, so the count spans every file opened through this system, and the
    // FullDisk must outlive those files.
    explicit FullDisk(int failFrom) : m_left(failFrom) {}

    Result<std::unique_ptr<File>> open(const std::string& path, OpenMode mode) override {
        auto file = FileSystem::posix().open(path, mode);
        if (!file) return file.status();
        // Every other call passes straight to the POSIX file system; only writes are counted.
        return std::unique_ptr<File>(new Faulty(std::move(*file), m_left));
    }
    Status remove(const std::string& p) override { return FileSystem::posix().remove(p); }
    Status rename(const std::string& a, const std::string& b) override {
        return FileSystem::posix().rename(a, b);
    }
    bool exists(const std::string& p) override { return FileSystem::posix().exists(p); }
    Result<std::vector<std::string>> list(const std::string& d) override {
        return FileSystem::posix().list(d);
    }

private:
    class Faulty : public File {
    public:
        Faulty(std::unique_ptr<File> file, int& left) : m_file(std::move(file)), m_left(left) {}
        Status read(uint64_t o, void* b, size_t n, size_t* got) override {
            return m_file->read(o, b, n, got);
        }
        Status write(uint64_t o, const void* d, size_t n) override {
            // Decrements before it tests. With failFrom 1 the very first write fails; with
            // failFrom 4 the fourth does. Every later write fails too, because the count only goes
            // on falling.
            if (--m_left <= 0) return {ErrorKind::DiskFull, "No space left on device"};
            return m_file->write(o, d, n);
        }
        Result<uint64_t> size() override { return m_file->size(); }
        Status truncate(uint64_t l) override { return m_file->truncate(l); }
        Status lockRange(uint64_t o, uint64_t l, LockMode m) override {
            return m_file->lockRange(o, l, m);
        }
        Status unlockRange(uint64_t o, uint64_t l) override { return m_file->unlockRange(o, l); }
        Status lockOpenMode(LockMode m) override { return m_file->lockOpenMode(m); }

    private:
        std::unique_ptr<File> m_file;
        int& m_left;
    };
    int m_left;
};

TEST(CdxDamage, AFullDiskComesBackAsDiskFull) {
    // failAt takes 1, 4, …, 58: twenty runs, each on a fresh index.
    for (int failAt = 1; failAt <= 60; failAt += 3) {
        SCOPED_TRACE(failAt);
        TempDir dir;
        std::string path = dir.path("t.cdx");
        {
            // The index is built through the plain POSIX system, so only writes made by the
            // inserts below reach the failing count.
            auto created = CdxFile::create(FileSystem::posix(), path);
            ASSERT_TRUE(created.ok());
            CdxKeySorter keys(10);
            for (uint32_t r = 1; r <= 3000; ++r)
                keys.add(test::padded(std::to_string(r * 7), 10), r);
            keys.sort();
            ASSERT_TRUE(
                (*created)->addTag({"K", "K", "", false, 10, KeyType::Character}, keys).ok());
        }
        FullDisk disk(failAt);
        auto cdx = CdxFile::open(disk, path, false);
        ASSERT_TRUE(cdx.ok());
        Status s;
        // Stops at the first failing insert. 400 inserts must reach the failAt'th write, or the
        // status stays ok and the expectation fails.
        for (uint32_t r = 3001; r <= 3400 && s.ok(); ++r)
            s = (*cdx)->insertKey("K", test::padded(std::to_string(r % 977), 10), r);
        EXPECT_EQ(s.kind(), ErrorKind::DiskFull) << s.message();
        // Closes the index written through FullDisk before the file is opened again through POSIX.
        cdx->reset();
        auto again = CdxFile::open(FileSystem::posix(), path, true);
        if (!again) continue;  // damage found on open is a fine outcome
        std::mt19937 rng(1);
        // exercise opens the file on its own, with a fresh seed, so each run probes the same way.
        exercise(path, rng);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace tolvenix::db::cdx
