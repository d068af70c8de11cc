// Tables written by FoxPro, Visual FoxPro and dBase read the same in our engine as in
// python3-dbfread.
#include <filesystem>

#include "db_test_util.h"

using namespace tolvenix::db;
using namespace tolvenix::db::testing;

namespace {

class FixtureTables : public ::testing::TestWithParam<const char*> {};

TEST_P(FixtureTables, ReadLikeDbfread) {
    if (!haveDbfread()) GTEST_SKIP() << "/usr/bin/python3 lacks dbfread";
    TempDir dir;
    std::filesystem::path source = std::filesystem::path(TOLVENIX_FIXTURES_DIR) / "xbase";
    std::filesystem::path rel(GetParam());
    for (auto& entry : std::filesystem::directory_iterator(source / rel.parent_path())) {
        if (!entry.is_regular_file()) continue;
        auto target = std::filesystem::path(dir.dir()) / entry.path().filename();
        std::filesystem::copy_file(entry.path(), target);
        std::filesystem::permissions(target, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    }
    std::string path = dir.path(rel.filename().string());

    auto cursor = Cursor::open(path, AccessMode::ReadOnly);
    ASSERT_TRUE(cursor.ok()) << cursor.status().message();
    auto ours = readWithEngine(**cursor);
    auto theirs = readWithDbfread(path);
    ASSERT_GT(ours.size(), 0u);
    expectSameRows(ours, theirs, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Xbase, FixtureTables,
                         ::testing::Values("dbase_03.dbf", "dbase_30.dbf", "dbase_31.dbf",
                                           "dbase_83.dbf", "dbase_f5.dbf", "cp1251.dbf",
                                           "foxprodb/calls.dbf", "foxprodb/contacts.dbf",
                                           "foxprodb/setup.dbf", "foxprodb/types.dbf"));

}  // namespace
