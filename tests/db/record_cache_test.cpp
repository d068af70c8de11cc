#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "db/dbf/record_cache.h"

using namespace tolvenix::db;

namespace {

constexpr uint32_t kLength = 10;

// Puts a block of `count` records starting at `first`, each record filled with a byte that
// tells which record and which fill it is.
std::shared_ptr<RecordBlock> put(RecordCache& cache, uint32_t first, uint8_t fill) {
    uint32_t count = cache.recordsPerBlock();
    auto b = cache.blockToFill(first, size_t(count) * kLength);
    std::memset(b->bytes.data(), fill, b->bytes.size());
    b->count = count;
    cache.insert(b);
    return b;
}

}  // namespace

// Random puts, drops, updates and clears against a plain map: every look-up must find exactly
// the blocks the model holds, with their bytes, however the probe runs were reshuffled.
TEST(RecordCache, LookUpsFollowAModelThroughInsertsDropsAndClears) {
    CacheBudget budget{size_t(1) << 30, 0};
    RecordCache cache(kLength, budget, kLength);
    std::map<uint32_t, uint8_t> model;  // block first -> fill byte
    std::mt19937 rng(7);
    // Scattered record numbers collide in the table far more than evenly spaced ones, so
    // deletions have long probe runs (wrapping round its end) to mend.
    std::vector<uint32_t> pool(700);
    for (uint32_t& r : pool) r = 1 + rng() % 2000000000;
    for (int step = 0; step < 200000; ++step) {
        uint32_t recno = pool[rng() % pool.size()];
        uint32_t first = cache.blockFirst(recno);
        switch (rng() % 10) {
            case 0:
            case 1:
            case 2:
            case 3: {
                uint8_t fill = uint8_t(rng());
                put(cache, first, fill);
                model[first] = fill;
                break;
            }
            case 4:
            case 5:
                cache.drop(recno);
                model.erase(first);
                break;
            case 6: {
                uint8_t record[kLength];
                std::memset(record, 0xEE, kLength);
                cache.update(recno, record);
                break;
            }
            case 7:
                if (rng() % 200 == 0) {
                    cache.clear();
                    model.clear();
                }
                break;
            default:
                break;
        }
        auto found = cache.find(recno);
        auto it = model.find(first);
        ASSERT_EQ(found != nullptr, it != model.end()) << "step " << step;
        if (!found) continue;
        ASSERT_TRUE(found->holds(recno));
        uint8_t byte = found->record(recno, kLength)[0];
        ASSERT_TRUE(byte == it->second || byte == 0xEE) << "step " << step;
    }
    for (auto& [first, fill] : model) ASSERT_NE(cache.find(first), nullptr);
}

TEST(RecordCache, AFullBudgetDropsTheLeastRecentlyUsedBlockAndMarksItStale) {
    CacheBudget budget{3 * 2 * kLength, 0};
    RecordCache cache(kLength, budget, 2 * kLength);
    auto one = put(cache, 1, 1);
    put(cache, 3, 3);
    put(cache, 5, 5);
    ASSERT_NE(cache.find(1), nullptr);  // now the most recently used
    one.reset();
    put(cache, 7, 7);
    EXPECT_EQ(cache.find(3), nullptr);
    EXPECT_NE(cache.find(1), nullptr);
    EXPECT_NE(cache.find(5), nullptr);
    EXPECT_NE(cache.find(7), nullptr);
    EXPECT_LE(budget.used, budget.limit);

    auto held = cache.find(5);
    cache.clear();
    EXPECT_TRUE(held->stale);
    EXPECT_FALSE(held->holds(5));
    EXPECT_EQ(cache.find(5), nullptr);
}

// A walk in file order through far more than the budget it needs keeps only its last blocks,
// reusing their memory, however large the budget; blocks read out of order are all kept.
TEST(RecordCache, AWalkInFileOrderKeepsOnlyItsLastBlocks) {
    CacheBudget budget{size_t(1) << 30, 0};
    RecordCache cache(kLength, budget, 2 * kLength);
    const size_t block = 2 * kLength;
    for (uint32_t first = 1; first < 2000; first += 2) put(cache, first, 3);
    EXPECT_LE(budget.used, 40 * block);
    EXPECT_NE(cache.find(1999), nullptr);
    EXPECT_EQ(cache.find(1), nullptr);

    cache.clear();
    for (uint32_t first = 1999; first > 1; first -= 2) put(cache, first, 4);
    EXPECT_EQ(budget.used, 999 * block);
    EXPECT_NE(cache.find(3), nullptr);
    EXPECT_NE(cache.find(1999), nullptr);
}
