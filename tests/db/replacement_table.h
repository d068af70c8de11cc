#pragma once

#include <string>

#include "db_test_util.h"
#include "post_kill_harness.h"

namespace tolvenix::db::testing {

// A table of 30 rows with tags (one with a FOR condition), memos and deleted rows (3, 8, 9 and
// 20), so that a whole-file replacement changes every file: `file` in `dir`.
inline std::string makeReplacementTable(TempDir& dir, const std::string& file) {
    std::string path = dir.path(file);
    EXPECT_TRUE(killharness::createHarnessTable(path).ok());
    auto c = openCursor(path);
    for (int i = 1; i <= 30; ++i) {
        EXPECT_TRUE(c->append().ok());
        EXPECT_TRUE(c->setString("CODE", "C" + std::to_string(i)).ok());
        EXPECT_TRUE(c->setString("NAME", std::string(1 + i % 5, char('A' + i % 26))).ok());
        EXPECT_TRUE(c->setNumber("AMOUNT", i * 3.5).ok());
        EXPECT_TRUE(c->setMemoText("NOTES", std::string(size_t(40 * i), char('a' + i % 26))).ok());
        EXPECT_TRUE(c->post().ok());
    }
    for (uint32_t r : {3u, 8u, 9u, 20u}) EXPECT_TRUE(c->table().setDeleted(r, true).ok());
    return path;
}

}  // namespace tolvenix::db::testing
