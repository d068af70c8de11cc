// Writers killed at random moments in their posts (see post_kill_harness.h); the
// post-kill-harness tool runs the same rounds for as long as one likes.
#include "db_test_util.h"
#include "post_kill_harness.h"

using namespace tolvenix::db;
using namespace tolvenix::db::testing;

TEST(PostKill, EveryPostThatReturnedIsThereAndNoneIsHalfThere) {
    TempDir dir;
    std::string path = dir.path("killed.dbf");
    ASSERT_TRUE(killharness::createHarnessTable(path).ok());
    killharness::Model model;
    int posts = 0, uncertain = 0;
    for (uint32_t round = 1; round <= 150; ++round) {
        auto result = killharness::runRound(path, model, 2, round);
        posts += result.posts;
        uncertain += result.uncertain;
        for (const std::string& fault : result.faults)
            ADD_FAILURE() << "round " << round << ": " << fault;
        if (!result.faults.empty()) break;
    }
    EXPECT_GT(posts, 100);
    EXPECT_GT(uncertain, 20) << "the kills should cut posts";
    if (!haveDbfread()) GTEST_SKIP() << "python3-dbfread is not installed";
    auto cursor = openCursor(path);
    ASSERT_NE(cursor, nullptr);
    expectSameRows(readWithEngine(*cursor), readWithDbfread(path), "killed.dbf");
}
