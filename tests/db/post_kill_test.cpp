// Writers killed at random moments in their posts (see post_kill_harness.h); the
// post-kill-harness tool runs the same rounds for as long as one likes.
#include "crash_steps.h"
#include "db_test_util.h"
#include "post_kill_harness.h"

using namespace tolvenix::db;
using namespace tolvenix::db::testing;

TEST(PostKill, EveryPostThatReturnedIsThereAndNoneIsHalfThere) {
    TempDir dir;
    std::string path = dir.path("killed.dbf");
    ASSERT_TRUE(killharness::createHarnessTable(path).ok());
    killharness::Model model;
    // Rounds from a seed drawn afresh each run; TOLVENIX_CRASH_SEED repeats a run's rounds.
    const CrashSteps draw(1);
    SCOPED_TRACE("rounds drawn from TOLVENIX_CRASH_SEED=" + std::to_string(draw.seed()));
    const auto first = uint32_t(draw.seed() % 1000000);
    int posts = 0, uncertain = 0;
    for (uint32_t round = first; round < first + 30; ++round) {
        auto result = killharness::runRound(path, model, 2, round);
        posts += result.posts;
        uncertain += result.uncertain;
        for (const std::string& fault : result.faults)
            ADD_FAILURE() << "round " << round << ": " << fault;
        if (!result.faults.empty()) break;
    }
    EXPECT_GT(posts, 100);
    EXPECT_GT(uncertain, 10) << "the kills should cut posts";
    if (!haveDbfread()) GTEST_SKIP() << "python3-dbfread is not installed";
    auto cursor = openCursor(path);
    ASSERT_NE(cursor, nullptr);
    expectSameRows(readWithEngine(*cursor), readWithDbfread(path), "killed.dbf");
}

// The parent's model of what a writer posted holds the values as the table stores them: a long
// run's codes grow past the CODE field, and the table keeps what fits.
TEST(PostKill, TheModelHoldsThePostedValuesAsTheTableReadsThem) {
    TempDir dir;
    std::string path = dir.path("model.dbf");
    ASSERT_TRUE(killharness::createHarnessTable(path).ok());
    const killharness::Op posted{
        'A', 0, {"W2_517_1234", std::string(34, 'Q'), "12.50", std::string(20, 'm'), false}};
    auto c = openCursor(path);
    ASSERT_TRUE(c->append().ok());
    ASSERT_TRUE(c->setString("CODE", posted.row.code).ok());
    ASSERT_TRUE(c->setString("NAME", posted.row.name).ok());
    ASSERT_TRUE(c->setNumber("AMOUNT", 12.5).ok());
    ASSERT_TRUE(c->setMemoText("NOTES", posted.row.memo).ok());
    ASSERT_TRUE(c->post().ok());
    auto transcript = killharness::parseTranscript(killharness::line(posted) + "D 1\n");
    ASSERT_EQ(transcript.done.size(), 1u);
    std::string error;
    auto read = killharness::readRow(*c, 1, &error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(transcript.done[0].first.row, *read);
}
