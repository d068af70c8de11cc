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
