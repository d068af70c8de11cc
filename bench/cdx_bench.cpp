// Times the compound index: a reindex (bottom-up build of a sorted key stream), single-key
// inserts and deletes, seeks and a full walk, each in wall-clock and CPU time (every thread).
// Usage: cdx_bench [rows] (default 1000000).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "../src/db/cdx/cdx_tag_iterator.h"
#include "bench_support.h"

using namespace tolvenix::db;
using namespace tolvenix::db::cdx;

namespace {

// Wall-clock and CPU seconds since it was made.
struct Since {
    // Both clocks are read when a Since is made, so `start = {}` restarts wall and CPU time
    // together.
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double cpuMs = tolvenix::bench::cpuMillisecondsSoFar();

    double wallSeconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    }
    double cpuSeconds() const { return (tolvenix::bench::cpuMillisecondsSoFar() - cpuMs) / 1000; }
};

std::string nameKey(uint32_t n) {
    // Multiplying wraps modulo 2^32 and the remainder scatters keys, which may repeat: n=1 gives
    // 2654435761 % 1000003 = 427799, so "PATIENT427799".
    std::string key = "PATIENT" + std::to_string(n * 2654435761u % 1000003u);
    // Padded with spaces to the tag's key length of 20; at most 14 characters come before, so
    // nothing is cut.
    key.resize(20, ' ');
    return key;
}

int fail(const Status& s) {
    std::fprintf(stderr, "%s\n", s.message().c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    uint32_t rows = argc > 1 ? static_cast<uint32_t>(std::atol(argv[1])) : 1000000;
    std::string dir = (std::filesystem::temp_directory_path() / "tolvenix-cdx-bench").string();
    // Removes what an earlier run left, including one that stopped on an error.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string path = dir + "/bench.cdx";
    auto created = CdxFile::create(FileSystem::posix(), path);
    if (!created) return fail(created.status());
    CdxFile& cdx = **created;

    Since start;
    CdxKeySorter sorter(20);
    for (uint32_t r = 1; r <= rows; ++r) sorter.add(nameKey(r), r);
    sorter.sort();
    // The sort's share is kept so the build's time is the total less it.
    const double sorted = start.wallSeconds(), sortedCpu = start.cpuSeconds();
    Status s = cdx.addTag({"NAME", "UPPER(NAME)", "", false, 20, KeyType::Character}, sorter);
    if (!s) return fail(s);
    std::printf("reindex %u keys: sort %.3f s (CPU %.3f s), build %.3f s (CPU %.3f s), file %ju bytes\n",
                rows, sorted, sortedCpu, start.wallSeconds() - sorted, start.cpuSeconds() - sortedCpu,
                static_cast<uintmax_t>(std::filesystem::file_size(path)));

    std::mt19937 rng(1);
    const uint32_t edits = 100000;
    start = {};
    // All inserts share this one write lock; the deletes below take none themselves.
    if (!(s = cdx.lockWrite())) return fail(s);
    for (uint32_t i = 1; i <= edits; ++i)
        if (!(s = cdx.insertKey("NAME", nameKey(rng()), rows + i))) return fail(s);
    if (!(s = cdx.unlock())) return fail(s);
    std::printf("insert %u keys under one lock: %.3f s (CPU %.3f s)\n", edits, start.wallSeconds(),
                start.cpuSeconds());

    start = {};
    for (uint32_t i = 1; i <= 10000; ++i) {
        // The same row can be drawn twice, so its second delete finds nothing; NotFound is let
        // through for that.
        uint32_t r = 1 + rng() % rows;
        if (!(s = cdx.deleteKey("NAME", nameKey(r), r)) && s.kind() != ErrorKind::NotFound)
            return fail(s);
    }
    std::printf("delete 10000 keys, each under its own lock: %.3f s (CPU %.3f s)\n",
                start.wallSeconds(), start.cpuSeconds());

    auto it = cdx.iterate("NAME");
    if (!it) return fail(it.status());
    start = {};
    for (uint32_t i = 0; i < edits; ++i) {
        // A seek that finds no equal key is not an error here; only a failed status stops.
        auto found = it->seek(nameKey(rng()));
        if (!found) return fail(found.status());
    }
    std::printf("seek %u keys: %.3f s (CPU %.3f s)\n", edits, start.wallSeconds(), start.cpuSeconds());

    start = {};
    if (!(s = cdx.lockRead())) return fail(s);
    size_t walked = 0;
    // Counts the rows built, plus the inserts, less the deletes that found their key.
    for (s = it->first(); s && it->onEntry(); s = it->next()) ++walked;
    // Unlocks before either status is looked at, so a failed walk still releases the read lock.
    const Status unlocked = cdx.unlock();
    if (!s) return fail(s);
    if (!unlocked) return fail(unlocked);
    std::printf("walk %zu keys: %.3f s (CPU %.3f s)\n", walked, start.wallSeconds(), start.cpuSeconds());

    start = {};
    if (!(s = cdx.check())) return fail(s);
    std::printf("structural check: %.3f s (CPU %.3f s)\n", start.wallSeconds(), start.cpuSeconds());
    std::filesystem::remove_all(dir);
    return 0;
}
