#pragma once

// A practice with the appointment book's tables in a temporary folder, and another
// workstation in a forked process that takes days through the same lock rule.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <memory>
#include <string>

#include "core/rules_on_post_fixture.h"
#include "core/shell/messages.h"
#include "schedule/appt_book.h"
#include "schedule/appt_rows.h"
#include "schedule/day_lock.h"
#include "tolvenix/db/fault_injecting_file_system.h"

namespace tolvenix::test {

inline constexpr int kBookDate = 20260105;  // a Monday

class BookTest : public ::testing::Test {
protected:
    BookTest()
        : m_files({TableNo::Appt, TableNo::ScheduleLock, TableNo::Patient, TableNo::Code}),
          m_book(m_files.files) {
        m_book.employee = QStringLiteral("DR1");
        m_book.date = kBookDate;
        m_book.settings = {30, 800, 1000};
    }

    db::Cursor& appt() { return m_files[TableNo::Appt]; }
    db::Cursor& locks() { return m_files[TableNo::ScheduleLock]; }
    std::string path(int table) const { return m_files.path(table); }

    // One appointment row; dates as "m/d/yyyy".
    uint32_t addAppt(Values values) {
        values.insert(values.begin(), {"EMPLOYEE", "DR1"});
        EXPECT_TRUE(addRow(appt(), values).ok());
        return appt().recordNumber();
    }
    void read() {
        ASSERT_TRUE(m_book.LoadRepeatAppts().ok());
        ASSERT_TRUE(m_book.ReadAppts().ok());
    }
    int rowAt(int time, const QString& desc = {}) const {
        for (int i = 0; i < m_book.rowCount(); ++i)
            if (m_book.rows()[i].time == time && (desc.isEmpty() || m_book.rows()[i].desc == desc))
                return i;
        return -1;
    }
    // Live ScheduleLock rows of the book's day.
    int lockRows() {
        int n = 0;
        for (db::Status s = locks().first(); s && !locks().eof(); s = locks().next())
            if (locks().asString("EMPLOYEE") == "DR1" &&
                YmdOfJulian(locks().asDate("DATE")) == kBookDate)
                ++n;
        return n;
    }

    PracticeFiles m_files;
    tolvenix::ScriptedMessages m_messages;
    ApptBook m_book;
};

// Another workstation: a forked process with its own open of the ScheduleLock file that takes
// and lets go of days on command (through pipes), or waits for a start signal first.
class LockWorkstation {
public:
    explicit LockWorkstation(const std::string& lockPath) {
        EXPECT_EQ(::pipe(m_toChild), 0);
        EXPECT_EQ(::pipe(m_toParent), 0);
        m_pid = ::fork();
        if (m_pid == 0) serve(lockPath);
    }
    ~LockWorkstation() {
        if (m_pid > 0) {
            send('Q');
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        for (int fd : {m_toChild[0], m_toChild[1], m_toParent[0], m_toParent[1]}) ::close(fd);
    }
    // 'k' held, 'l' refused (held elsewhere), 'e' another error.
    char hold() { return send('H'); }
    char release() { return send('R'); }
    // Sends the command without waiting; answer() collects the reply.
    void start() { (void)!::write(m_toChild[1], "H", 1); }
    char answer() {
        char a = 0;
        return ::read(m_toParent[0], &a, 1) == 1 ? a : 0;
    }
    void kill() {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    char send(char op) {
        if (::write(m_toChild[1], &op, 1) != 1) return 0;
        return answer();
    }
    [[noreturn]] void serve(const std::string& lockPath) {
        // A file system of its own gives the child its own opens (and so its own locks) instead
        // of the descriptions it inherited from the parent.
        db::FaultInjectingFileSystem ownFiles;
        auto opened = db::Cursor::open(lockPath, db::AccessMode::Shared, ownFiles);
        std::unique_ptr<db::Cursor> locks = opened ? std::move(*opened) : nullptr;
        char op = 0;
        while (::read(m_toChild[0], &op, 1) == 1) {
            char a = 'k';
            if (!locks) {
                a = 'e';
            } else if (op == 'H') {
                const db::Status s = HoldDay(*locks, QStringLiteral("DR1"), kBookDate);
                a = s ? 'k' : (s.kind() == db::ErrorKind::Locked ? 'l' : 'e');
            } else if (op == 'R') {
                ReleaseDayHold(*locks);
            }
            if (::write(m_toParent[1], &a, 1) != 1 || op == 'Q') break;
        }
        ::_exit(0);
    }

    int m_toChild[2] = {-1, -1};
    int m_toParent[2] = {-1, -1};
    pid_t m_pid = -1;
};

}  // namespace tolvenix::test
