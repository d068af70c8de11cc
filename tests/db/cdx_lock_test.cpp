// Two real processes sharing one compound index: the write lock keeps readers out while a
// change is under way, and the change counter makes the reader drop its cached pages; a seek
// served wholly from pages in memory, with nothing finished since, needs no lock.
// Sequenced by pipes, never by sleeps.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "db/cdx/cdx_tag_iterator.h"
#include "db/cdx_test_support.h"
#include "tolvenix/db/fault_injecting_file_system.h"

namespace tolvenix::db::cdx {
namespace {

using test::TempDir;

std::string key(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "K%06d", n);
    return text;
}

class Channel {
public:
    Channel() { EXPECT_EQ(::pipe(m_fd), 0); }
    ~Channel() {
        ::close(m_fd[0]);
        ::close(m_fd[1]);
    }
    void send(const std::string& line) {
        std::string text = line + "\n";
        EXPECT_EQ(::write(m_fd[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    std::string receive() {
        std::string line;
        char c;
        while (::read(m_fd[0], &c, 1) == 1 && c != '\n') line += c;
        return line;
    }

private:
    int m_fd[2];
};

// Whether /proc/locks shows an open-file-description lock of the given kind on the CDX lock
// byte of the file.
bool lockListed(const std::string& path, const std::string& kind) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    std::ifstream locks("/proc/locks");
    std::string line;
    std::string where = ":" + std::to_string(st.st_ino) + " 2147483646 2147483646";
    while (std::getline(locks, line))
        if (line.find("OFDLCK") != std::string::npos && line.find(kind) != std::string::npos &&
            line.find(where) != std::string::npos)
            return true;
    return false;
}

// The reader's side; gives "ok" or what went wrong.
std::string reader(const std::string& path, Channel& toParent, Channel& fromParent) {
    auto opened = CdxFile::open(FileSystem::posix(), path, true);
    if (!opened) return "open: " + opened.status().message();
    CdxFile& cdx = **opened;
    cdx.setLockWait(std::chrono::milliseconds(0));
    auto it = cdx.iterate("K");
    if (!it) return "iterate: " + it.status().message();
    auto found = it->seek(key(100));
    if (!found || !*found) return "first seek failed";
    uint32_t counterBefore = cdx.changeCounter();

    // Holding the read lock keeps the writer out.
    if (!cdx.lockRead()) return "read lock refused";
    if (!lockListed(path, "READ")) return "shared lock not in /proc/locks";
    toParent.send("reading");
    if (fromParent.receive() != "write refused") return "writer got in";
    if (!cdx.unlock()) return "read lock not released";
    toParent.send("released");

    if (fromParent.receive() != "writing") return "sequence";
    if (!lockListed(path, "WRITE")) return "exclusive lock not in /proc/locks";
    // Pages not in memory (far from K000100) are read only under the lock.
    auto blocked = it->seek(key(9000));
    if (blocked.ok() || blocked.status().kind() != ErrorKind::Locked)
        return "seek during the write was not refused";
    toParent.send("refused");

    if (fromParent.receive() != "done") return "sequence";
    // The iterator stood on K000100; the writer added K000101 after it.
    Status s = it->next();
    if (!s) return "next: " + s.message();
    if (it->key() != key(101)) return "next gave " + std::string(it->key());
    if (cdx.changeCounter() == counterBefore) return "change counter did not move";
    int count = 0;
    for (s = it->first(); s && it->onEntry(); s = it->next()) ++count;
    if (!s || count != 8000) return "walk saw " + std::to_string(count) + " keys";
    for (int n = 1; n < 6000; n += 2)
        if (!*it->seek(key(n))) return "missing " + key(n);
    CdxKeySorter keys(uint16_t(key(0).size()));
    for (int n = 0; n < 10000; n += 2) keys.add(key(n), uint32_t(n + 1));
    for (int n = 1; n < 6000; n += 2) keys.add(key(n), uint32_t(100000 + n));
    keys.sort();
    s = cdx.check([&](const CdxTagInfo&) { return &keys; });
    if (!s) return "check: " + s.message();
    return "ok";
}

// The index both programs share: one tag of the even keys.
void CreateEvenKeys(const std::string& path) {
    auto created = CdxFile::create(FileSystem::posix(), path);
    ASSERT_TRUE(created.ok());
    CdxKeySorter sorter(7);
    for (int n = 0; n < 10000; n += 2) sorter.add(key(n), n + 1);
    sorter.sort();
    ASSERT_TRUE((*created)->addTag({"K", "CODE", "", false, 7, KeyType::Character}, sorter).ok());
}

// The reader's side runs in a program of its own; what it answers is its last line.
using ReaderSide = std::string (*)(const std::string&, Channel&, Channel&);
pid_t StartReader(ReaderSide side, const std::string& path, Channel& toParent,
                  Channel& fromParent) {
    const pid_t child = ::fork();
    if (child == 0) {
        toParent.send(side(path, toParent, fromParent));
        ::_exit(0);
    }
    return child;
}

void ExpectReaderOk(pid_t child, Channel& toParent) {
    EXPECT_EQ(toParent.receive(), "ok");
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
}

TEST(CdxLock, ReaderWaitsOutTheWriterAndThenSeesTheNewTree) {
    TempDir dir;
    std::string path = dir.path("shared.cdx");
    ASSERT_NO_FATAL_FAILURE(CreateEvenKeys(path));
    Channel toParent, fromParent;
    pid_t child = StartReader(reader, path, toParent, fromParent);
    ASSERT_GE(child, 0);
    auto opened = CdxFile::open(FileSystem::posix(), path, false);
    ASSERT_TRUE(opened.ok());
    CdxFile& cdx = **opened;
    cdx.setLockWait(std::chrono::milliseconds(0));

    ASSERT_EQ(toParent.receive(), "reading");
    EXPECT_EQ(cdx.lockWrite().kind(), ErrorKind::Locked);
    fromParent.send("write refused");
    ASSERT_EQ(toParent.receive(), "released");

    ASSERT_TRUE(cdx.lockWrite().ok());
    for (int n = 1; n < 6000; n += 2) ASSERT_TRUE(cdx.insertKey("K", key(n), 100000 + n).ok());
    fromParent.send("writing");
    ASSERT_EQ(toParent.receive(), "refused");
    ASSERT_TRUE(cdx.unlock().ok());
    fromParent.send("done");

    ExpectReaderOk(child, toParent);
}

// A reader's start: the index opened through `fs`, never waiting for the lock, and the pages
// down to K000100 read (under the lock) by a seek; `failed` says what went wrong, if anything.
struct ReaderStart {
    std::unique_ptr<CdxFile> cdx;
    std::optional<CdxTagIterator> it;
    std::string failed;
};
ReaderStart StartReading(FileSystem& fs, const std::string& path) {
    ReaderStart start;
    auto opened = CdxFile::open(fs, path, true);
    if (!opened) return {nullptr, std::nullopt, "open: " + opened.status().message()};
    start.cdx = std::move(*opened);
    start.cdx->setLockWait(std::chrono::milliseconds(0));
    auto it = start.cdx->iterate("K");
    if (!it) return {nullptr, std::nullopt, "iterate: " + it.status().message()};
    start.it.emplace(std::move(*it));
    auto found = start.it->seek(key(100));
    if (!found || !*found) start.failed = "first seek failed";
    return start;
}

// The reader's side of a seek made while the writer holds the write lock; "ok" or what went
// wrong.
std::string readerFromMemory(const std::string& path, Channel& toParent, Channel& fromParent) {
    ReaderStart start = StartReading(FileSystem::posix(), path);
    if (!start.failed.empty()) return start.failed;
    CdxTagIterator* it = &*start.it;
    toParent.send("read");

    if (fromParent.receive() != "writing") return "sequence";
    // Nothing finished since, and every page in memory: no lock, and the picture before the
    // writer's change, which it has not finished (K000101 is not there yet).
    auto found = it->seek(key(101));
    if (!found) return "seek from memory: " + found.status().message();
    if (*found || it->key() != key(102)) return "seek from memory found " + std::string(it->key());
    // A page not in memory is read only under the lock, which the writer holds.
    auto far = it->seek(key(9000));
    if (far.ok() || far.status().kind() != ErrorKind::Locked)
        return "a page not in memory was read without the lock";
    // Steps go from memory as far as its pages go; the step that needs another page is refused
    // the same way, and keeps the place.
    if (!it->seek(key(101))) return "seek from memory again";
    int at = 102;
    Status s;
    while ((s = it->next()) && it->onEntry()) {
        at += 2;
        if (it->key() != key(at)) return "step from memory gave " + std::string(it->key());
    }
    if (s.kind() != ErrorKind::Locked) return "a step onto a page not in memory took no lock";
    toParent.send("refused");

    if (fromParent.receive() != "done") return "sequence";
    // The change is finished: the counter moved on, so moves take the lock and see it; the
    // refused step goes on from where it stood.
    if (!(s = it->next())) return "step after the change: " + s.message();
    if (it->key() != key(at + 2)) return "the step after the change gave " + std::string(it->key());
    found = it->seek(key(101));
    if (!found) return "seek after the change: " + found.status().message();
    if (!*found) return "the finished change is not seen";
    return "ok";
}

// The writer's side: once the reader has read, it adds K000101 under the write lock, which it
// holds while the reader reads again, and lets go.
void AddKeyWhileReaderReads(ReaderSide side) {
    TempDir dir;
    std::string path = dir.path("shared.cdx");
    ASSERT_NO_FATAL_FAILURE(CreateEvenKeys(path));
    Channel toParent, fromParent;
    pid_t child = StartReader(side, path, toParent, fromParent);
    ASSERT_GE(child, 0);
    auto opened = CdxFile::open(FileSystem::posix(), path, false);
    ASSERT_TRUE(opened.ok());
    CdxFile& cdx = **opened;
    ASSERT_EQ(toParent.receive(), "read");
    ASSERT_TRUE(cdx.lockWrite().ok());
    ASSERT_TRUE(cdx.insertKey("K", key(101), 100101).ok());
    fromParent.send("writing");
    ASSERT_EQ(toParent.receive(), "refused");
    ASSERT_TRUE(cdx.unlock().ok());
    fromParent.send("done");

    ExpectReaderOk(child, toParent);
}

TEST(CdxLock, SeekFromPagesInMemoryTakesNoLockUntilAChangeIsFinished) {
    AddKeyWhileReaderReads(readerFromMemory);
}

// The reader's side of reads made while the writer holds the write lock, on a folder the file
// system calls remote; "ok" or what went wrong.
std::string readerOnARemoteFolder(const std::string& path, Channel& toParent, Channel& fromParent) {
    FaultInjectingFileSystem fs;
    fs.treatFoldersAsRemote();
    ReaderStart start = StartReading(fs, path);
    if (!start.failed.empty()) return start.failed;
    CdxTagIterator* it = &*start.it;
    toParent.send("read");

    if (fromParent.receive() != "writing") return "sequence";
    // Every page is in memory and nothing is finished since, yet each read takes the lock:
    // another machine's writes show only then.
    const std::pair<const char*, std::function<Status()>> reads[] = {
        {"seek", [&] { return it->seek(key(100)).status(); }},
        {"step", [&] { return it->next(); }},
        {"step back", [&] { return it->prior(); }},
    };
    for (const auto& [what, read] : reads)
        if (read().kind() != ErrorKind::Locked) return std::string(what) + " took no lock";
    toParent.send("refused");

    if (fromParent.receive() != "done") return "sequence";
    auto found = it->seek(key(101));
    if (!found) return "seek after the change: " + found.status().message();
    if (!*found) return "the finished change is not seen";
    return "ok";
}

TEST(CdxLock, OnARemoteFolderEveryReadTakesTheLock) {
    AddKeyWhileReaderReads(readerOnARemoteFolder);
}

}  // namespace
}  // namespace tolvenix::db::cdx
