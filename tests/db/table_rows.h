#pragma once

// Every row of a table as the kill harness's model holds rows, read through a fresh cursor, so
// a test can compare the whole table with what it expects before or after a post.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_test_util.h"
#include "post_kill_harness.h"

namespace tolvenix::db::testing {

inline std::vector<killharness::Row> rowsOf(const std::string& path) {
    auto c = openCursor(path);
    std::vector<killharness::Row> rows;
    if (!c) return rows;
    auto count = c->recordCount();
    for (uint32_t r = 1; count && r <= *count; ++r) {
        std::string error;
        auto row = killharness::readRow(*c, r, &error);
        EXPECT_TRUE(row.has_value()) << error;
        if (row) rows.push_back(*row);
    }
    return rows;
}

}  // namespace tolvenix::db::testing
