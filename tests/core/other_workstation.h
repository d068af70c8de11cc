#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "rules_on_post_fixture.h"
#include "tolvenix/db/fault_injecting_file_system.h"

namespace tolvenix::test {

// Holds record locks the way another workstation does: its own open of the file and a lock at
// the record's offset. Commands come through a pipe, answers go back through another; the
// child uses system calls only, and the table engine for a post (through a file system object
// of its own, so it opens the files itself rather than sharing this program's opens).
class OtherWorkstation {
public:
    OtherWorkstation() {
        EXPECT_EQ(::pipe(m_toChild), 0);
        EXPECT_EQ(::pipe(m_toParent), 0);
        m_pid = ::fork();
        if (m_pid == 0) serve();
    }
    ~OtherWorkstation() {
        send({'Q', 0, {}});
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        for (int fd : {m_toChild[0], m_toChild[1], m_toParent[0], m_toParent[1]}) ::close(fd);
    }

    bool hold(const std::string& path, uint32_t recno) {
        Command c{'L', recno, {}};
        path.copy(c.path, sizeof c.path - 1);
        return send(c) == 'k';
    }
    void releaseAll() { send({'U', 0, {}}); }
    // Edits record `recno` of the table, sets a character field and posts it, as a window of
    // the other workstation does.
    bool post(const std::string& path, uint32_t recno, const std::string& field,
              const std::string& value) {
        Command c{'P', recno, {}};
        path.copy(c.path, sizeof c.path - 1);
        field.copy(c.field, sizeof c.field - 1);
        value.copy(c.value, sizeof c.value - 1);
        return send(c) == 'k';
    }

private:
    struct Command {
        char op;
        uint32_t recno;
        char path[512];
        char field[16] = {};
        char value[128] = {};
    };

    char send(const Command& c) {
        if (::write(m_toChild[1], &c, sizeof c) != sizeof c) return 0;
        char answer = 0;
        return ::read(m_toParent[0], &answer, 1) == 1 ? answer : 0;
    }

    [[noreturn]] void serve() {
        int held[8];
        int count = 0;
        Command c;
        while (::read(m_toChild[0], &c, sizeof c) == sizeof c) {
            char answer = 'k';
            if (c.op == 'L') {
                int fd = ::open(c.path, O_RDWR);
                struct flock fl = {};
                fl.l_type = F_WRLCK;
                fl.l_whence = SEEK_SET;
                fl.l_start = off_t(0x7FFFFFFE) - off_t(c.recno);
                fl.l_len = 1;
                if (fd < 0 || count == 8 || ::fcntl(fd, F_OFD_SETLK, &fl) != 0)
                    answer = 'e';
                else
                    held[count++] = fd;
            } else if (c.op == 'U') {
                while (count > 0) ::close(held[--count]);
            } else if (c.op == 'P') {
                answer = postField(c) ? 'k' : 'e';
            }
            if (::write(m_toParent[1], &answer, 1) != 1 || c.op == 'Q') break;
        }
        ::_exit(0);
    }

    static bool postField(const Command& c) {
        static db::FaultInjectingFileSystem ownOpens;
        auto cursor = db::Cursor::open(c.path, db::AccessMode::Shared, ownOpens);
        return cursor.ok() && (*cursor)->goTo(c.recno).ok() && (*cursor)->edit().ok() &&
               (*cursor)->setString(c.field, c.value).ok() && (*cursor)->post().ok();
    }

    int m_toChild[2] = {-1, -1};
    int m_toParent[2] = {-1, -1};
    pid_t m_pid = -1;
};

inline uint32_t recordOf(const std::string& path, const char* field, const std::string& key) {
    auto c = db::Cursor::open(path, db::AccessMode::ReadOnly);
    return c.ok() && moveTo(**c, field, key) ? (*c)->recordNumber() : 0;
}

}  // namespace tolvenix::test
