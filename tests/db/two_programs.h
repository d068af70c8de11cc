#pragma once

// Two real programs on one table, sequenced by pipes: the parent and a forked child.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace tolvenix::db::testing {

class Channel {
public:
    Channel() {
        if (::pipe(m_toChild) != 0 || ::pipe(m_toParent) != 0) ADD_FAILURE() << "pipe";
    }
    ~Channel() {
        for (int fd : {m_toChild[0], m_toChild[1], m_toParent[0], m_toParent[1]}) ::close(fd);
    }
    void tellChild(char c) { (void)!::write(m_toChild[1], &c, 1); }
    void tellParent(char c) { (void)!::write(m_toParent[1], &c, 1); }
    char fromParent() { return read(m_toChild[0]); }
    char fromChild() { return read(m_toParent[0]); }

private:
    static char read(int fd) {
        char c = 0;
        return ::read(fd, &c, 1) == 1 ? c : '\0';
    }
    int m_toChild[2];
    int m_toParent[2];
};

// Runs `child` in a forked process; its return value is the exit code.
template <class F>
pid_t spawn(F child) {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(child());
    return pid;
}

inline int exitCode(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

}  // namespace tolvenix::db::testing
