#pragma once

// Which steps a crash loop cuts a piece of work at. Cutting at every one of its writes, renames
// and deletions takes minutes on a busy machine, so a test run cuts at one step in each block of
// `stride` steps, drawn afresh each run from a seed: over many runs every step is cut. The seed
// is printed with the loop's failures; to repeat a run, or to cut at every step:
//     TOLVENIX_CRASH_SEED=<seed> build/tests/db_tests --gtest_filter=<test>
//     TOLVENIX_CRASH_STEPS=all build/tests/db_tests --gtest_filter=<test>
// (backup_tests for the archive's loops).
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace tolvenix::db::testing {

class CrashSteps {
public:
    explicit CrashSteps(int stride) {
        const char* all = std::getenv("TOLVENIX_CRASH_STEPS");
        m_stride = all && std::string(all) == "all" ? 1 : stride;
        const char* seed = std::getenv("TOLVENIX_CRASH_SEED");
        m_seed = seed && *seed ? std::strtoull(seed, nullptr, 10) : std::random_device{}();
    }

    // Whether step `step` (from 1) of the loop `loop` is cut: one step in each block of
    // `stride`. Loops nested in one another pass their own `loop`, so that they draw apart.
    bool cuts(int step, uint64_t loop = 0) const {
        if (m_stride <= 1) return true;
        const uint64_t block = uint64_t(step - 1) / uint64_t(m_stride);
        return uint64_t(step - 1) % uint64_t(m_stride) == mix(m_seed, loop, block) % uint64_t(m_stride);
    }

    // For SCOPED_TRACE: how to run this loop's cuts again.
    std::string repeat() const {
        return m_stride <= 1 ? "every step cut"
                             : "one step in " + std::to_string(m_stride) +
                                   " cut, TOLVENIX_CRASH_SEED=" + std::to_string(m_seed) +
                                   " repeats the draw";
    }

    int stride() const { return m_stride; }
    uint64_t seed() const { return m_seed; }

private:
    // splitmix64 over the seed, the loop and the block.
    static uint64_t mix(uint64_t seed, uint64_t loop, uint64_t block) {
        uint64_t z = seed + 0x9E3779B97F4A7C15ull * (1 + block + (loop << 32));
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    int m_stride = 1;
    uint64_t m_seed = 0;
};

}  // namespace tolvenix::db::testing
