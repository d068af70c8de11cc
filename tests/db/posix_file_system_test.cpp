#include <gtest/gtest.h>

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
