// Long runs of the killed-writer check of the table engine's posts:
//   post-kill-harness [rounds] [writers] [folder]
// Each round starts writer processes on one table with several tags and memos, kills each at a
// random moment, and checks every row and the index. Prints the faults found; exit code 1 when
// there were any.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/post_kill_harness.h"

int main(int argc, char** argv) {
    namespace kh = tolvenix::db::killharness;
    int rounds = argc > 1 ? std::atoi(argv[1]) : 1000;
    int writers = argc > 2 ? std::atoi(argv[2]) : 3;
    std::string folder;
    if (argc > 3) {
        folder = argv[3];
    } else {
        char pattern[] = "/tmp/post_kill_XXXXXX";
        folder = ::mkdtemp(pattern);
    }
    std::string path = folder + "/killed.dbf";
    if (auto s = kh::createHarnessTable(path); !s) {
        std::fprintf(stderr, "%s\n", s.message().c_str());
        return 2;
    }
    kh::Model model;
    int posts = 0, cut = 0, faults = 0;
    for (int round = 1; round <= rounds; ++round) {
        auto result = kh::runRound(path, model, writers, uint32_t(round));
        posts += result.posts;
        cut += result.uncertain;
        for (const std::string& fault : result.faults) {
            std::printf("round %d: %s\n", round, fault.c_str());
            ++faults;
        }
        if (round % 50 == 0)
            std::printf("%d rounds, %d posts, %d cut by a kill, %d faults\n", round, posts, cut,
                        faults);
        std::fflush(stdout);
    }
    std::printf("done: %d rounds, %d posts, %d cut by a kill, %d faults (table in %s)\n", rounds,
                posts, cut, faults, folder.c_str());
    if (argc <= 3 && faults == 0) std::filesystem::remove_all(folder);
    return faults == 0 ? 0 : 1;
}
