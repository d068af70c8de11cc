#pragma once

// A child process that ends on the spot at a chosen change to a file, as if killed there, for
// tests that cut a piece of work at each of its writes, renames and deletions in turn.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "tolvenix/db/fault_injecting_file_system.h"
#include "tolvenix/db/table.h"

namespace tolvenix::db::testing {

// Runs `work` in a child process that ends at its `crashAt`-th change to a file: 1 when the
// work finished first, 0 when the crash came, 3 when the work failed by itself, -1 when the
// child ended some other way.
inline int runCrashing(int crashAt, const std::function<bool(FileSystem&)>& work,
                       bool renamesOnly = false) {
    pid_t pid = ::fork();
    if (pid == 0) {
        FaultInjectingFileSystem fs;
        if (renamesOnly)
            fs.crashAtRename(crashAt);
        else
            fs.crashAtChange(crashAt);
        ::_exit(work(fs) ? 1 : 3);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The same, ending at the `renameAt`-th rename (a step of a swap of whole files).
inline int runCrashingAtRename(int renameAt, const std::function<bool(FileSystem&)>& work) {
    return runCrashing(renameAt, work, true);
}

// Opens `path` in `mode` after a crashed child: the dead child's hold on its files may outlive
// it by a moment on a busy machine, so an open refused as in use is tried again, every 10 ms, up
// to `tries` times.
inline Result<std::shared_ptr<Table>> openOnceLetGo(const std::string& path, AccessMode mode,
                                                    int tries) {
    auto opened = Table::open(path, mode);
    for (int wait = 0; !opened && opened.status().kind() == ErrorKind::InUse && wait < tries;
         ++wait) {
        ::usleep(10000);
        opened = Table::open(path, mode);
    }
    return opened;
}

}  // namespace tolvenix::db::testing
