#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tolvenix/db/file_system.h"

using namespace tolvenix::db;

TEST(PosixFileSystem, OpenFileDescriptionLocksConflictWithinOneProcess) {
    auto dir = std::filesystem::temp_directory_path() / "tolvenix_fs_test";
    std::filesystem::create_directories(dir);
    std::string path = (dir / "T.DBF").string();
    std::filesystem::remove(path);
    FileSystem& fs = FileSystem::posix();
    auto a = fs.open(path, OpenMode::CreateNew);
    ASSERT_TRUE(a.ok()) << a.status().message();
    auto b = fs.open(path, OpenMode::ReadWrite);
    ASSERT_TRUE(b.ok());
    ASSERT_TRUE((*a)->lockRange(0x7FFFFFFE - 5, 1, LockMode::Exclusive).ok());
    EXPECT_EQ((*b)->lockRange(0x7FFFFFFE - 5, 1, LockMode::Exclusive).kind(), ErrorKind::Locked);
    EXPECT_TRUE((*b)->lockRange(0x7FFFFFFE - 6, 1, LockMode::Exclusive).ok());
    ASSERT_TRUE((*a)->lockOpenMode(LockMode::Shared).ok());
    EXPECT_EQ((*b)->lockOpenMode(LockMode::Exclusive).kind(), ErrorKind::InUse);
    EXPECT_EQ(fs.open(path, OpenMode::CreateNew).status().kind(), ErrorKind::Exists);
    EXPECT_EQ(resolvePathCase(fs, dir.string(), "t.dbf"), path);
    std::filesystem::remove_all(dir);
}

// The view is what cursors poll for another program's index changes: it must show a write made
// through a different open as soon as that write returns, and only exist for files long enough.
TEST(PosixFileSystem, HeadViewFollowsWritesThroughAnotherOpen) {
    auto dir = std::filesystem::temp_directory_path() / "tolvenix_head_view_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    FileSystem& fs = FileSystem::posix();
    auto writer = fs.open((dir / "I.CDX").string(), OpenMode::CreateNew);
    ASSERT_TRUE(writer.ok());
    std::string page(File::kHeadViewBytes, 'a');
    ASSERT_TRUE((*writer)->write(0, page.data(), page.size()).ok());
    auto reader = fs.open((dir / "I.CDX").string(), OpenMode::ReadOnly);
    ASSERT_TRUE(reader.ok());
    const uint8_t* view = (*reader)->headView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view[8], 'a');
    ASSERT_TRUE((*writer)->write(8, "XYZ", 3).ok());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view) + 8, 3), "XYZ");

    auto shortFile = fs.open((dir / "S.CDX").string(), OpenMode::CreateNew);
    ASSERT_TRUE(shortFile.ok());
    ASSERT_TRUE((*shortFile)->write(0, "short", 5).ok());
    EXPECT_EQ((*shortFile)->headView(), nullptr);
    ASSERT_TRUE((*shortFile)->write(0, page.data(), page.size()).ok());
    EXPECT_NE((*shortFile)->headView(), nullptr);
    std::filesystem::remove_all(dir);
}

// Writes to a file's head may go in through a view of it: other opens read them at once, they
// are in the file when the writer is killed straight after, writes past the first view and past
// the file's end go in whole (the latter growing the file), and an open for reading only refuses
// them (rather than faulting on its view).
TEST(PosixFileSystem, HeadWritesReachOtherOpensAndOutliveAKilledWriter) {
    auto dir = std::filesystem::temp_directory_path() / "tolvenix_head_write_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "I.CDX").string();
    FileSystem& fs = FileSystem::posix();
    {
        auto file = fs.open(path, OpenMode::CreateNew);
        ASSERT_TRUE(file.ok());
        std::string pages(2 * File::kHeadViewBytes, 'a');
        ASSERT_TRUE((*file)->write(0, pages.data(), pages.size()).ok());
    }
    auto reader = fs.open(path, OpenMode::ReadOnly);
    ASSERT_TRUE(reader.ok());
    const uint8_t* view = (*reader)->headView();
    ASSERT_NE(view, nullptr);
    auto readAt = [&](uint64_t at, size_t n) {
        std::string out(n, '\0');
        size_t got = 0;
        EXPECT_TRUE((*reader)->read(at, out.data(), n, &got).ok());
        out.resize(got);
        return out;
    };

    pid_t pid = ::fork();
    if (pid == 0) {
        auto writer = FileSystem::posix().open(path, OpenMode::ReadWrite);
        bool ok = writer.ok() && (*writer)->writeHead(8, "XYZ", 3).ok() &&
                  (*writer)->writeHead(File::kHeadViewBytes - 4, "01234567", 8).ok() &&
                  (*writer)->writeHead(700, "window", 6).ok() &&
                  (*writer)->writeHead(2 * File::kHeadViewBytes - 2, "grown", 5).ok();
        if (ok) ::kill(::getpid(), SIGKILL);
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view) + 8, 3), "XYZ");
    EXPECT_EQ(readAt(8, 3), "XYZ");
    EXPECT_EQ(readAt(File::kHeadViewBytes - 5, 10), "a01234567a");
    EXPECT_EQ(readAt(699, 8), "awindowa");
    EXPECT_EQ(readAt(2 * File::kHeadViewBytes - 3, 10), "agrown");

    auto writer = fs.open(path, OpenMode::ReadWrite);
    ASSERT_TRUE(writer.ok());
    ASSERT_TRUE((*writer)->writeHead(100, "QQ", 2).ok());
    EXPECT_EQ(readAt(99, 4), "aQQa");
    EXPECT_EQ(view[100], 'Q');
    EXPECT_FALSE((*reader)->writeHead(100, "RR", 2).ok());
    EXPECT_EQ(readAt(100, 2), "QQ");
    std::filesystem::remove_all(dir);
}

// Reads of pages a caller comes back to may come from a mapping of the file: they must still
// show another open's writes at once, find what was appended, and give a short read (not a
// crash) where another program cut the file short under the mapping.
TEST(PosixFileSystem, SmallReadsFollowWritesGrowthAndAFileCutShort) {
    auto dir = std::filesystem::temp_directory_path() / "tolvenix_small_reads_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "L.DBF").string();
    FileSystem& fs = FileSystem::posix();
    auto writer = fs.open(path, OpenMode::CreateNew);
    ASSERT_TRUE(writer.ok());
    auto byteAt = [](uint64_t at) { return char('a' + at / 4096 % 26); };
    std::string data(64 * 1024, ' ');
    for (size_t i = 0; i < data.size(); ++i) data[i] = byteAt(i);
    ASSERT_TRUE((*writer)->write(0, data.data(), data.size()).ok());
    auto reader = fs.open(path, OpenMode::ReadWrite);
    ASSERT_TRUE(reader.ok());
    File& r = **reader;

    auto readAt = [&](uint64_t at, size_t n) {
        std::string out(n, '\0');
        size_t got = 0;
        EXPECT_TRUE(r.readAgain(at, out.data(), n, &got).ok());
        out.resize(got);
        return out;
    };
    for (int round = 0; round < 2; ++round)
        for (uint64_t at = 0; at < data.size(); at += 4000)
            ASSERT_EQ(readAt(at, 94), data.substr(at, 94)) << at;

    ASSERT_TRUE((*writer)->write(1000, "CHANGED", 7).ok());
    EXPECT_EQ(readAt(998, 11), "aaCHANGEDaa");

    std::string tail(8192, 'z');
    ASSERT_TRUE((*writer)->write(data.size(), tail.data(), tail.size()).ok());
    for (int round = 0; round < 40; ++round)
        ASSERT_EQ(readAt(data.size() + 100, 50), std::string(50, 'z')) << round;
    EXPECT_EQ(readAt(data.size() - 2, 4), std::string(2, byteAt(data.size() - 1)) + "zz");

    std::filesystem::resize_file(path, 10000);
    EXPECT_EQ(readAt(40000, 94), "");
    EXPECT_EQ(readAt(9990, 94), data.substr(9990, 10));
    EXPECT_EQ(readAt(5000, 10), data.substr(5000, 10));

    ASSERT_TRUE(r.truncate(4096).ok());
    EXPECT_EQ(readAt(8000, 10), "");
    EXPECT_EQ(readAt(4090, 10), data.substr(4090, 6));
    std::filesystem::remove_all(dir);
}

// Reads without a lock only where the folder's file system is known to be local: types not on
// the list (here the kernel's own, standing in for a network mount) and folders that cannot be
// looked at take the lock.
TEST(PosixFileSystem, OnlyKnownLocalFileSystemsCountAsLocal) {
    FileSystem& fs = FileSystem::posix();
    const struct {
        std::string folder;
        bool local;
    } cases[] = {
        {std::filesystem::temp_directory_path().string(), true},
        {"/dev/shm", true},
        {"/proc", false},
        {"/sys", false},
        {"/no/such/folder", false},
    };
    for (const auto& each : cases)
        EXPECT_EQ(fs.localFolder(each.folder), each.local) << each.folder;
}
