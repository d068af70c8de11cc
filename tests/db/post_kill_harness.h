#pragma once

// Writers killed at random moments: child processes append, edit and delete rows with memos in
// a table with several tags (one with a FOR condition) while the parent kills them; after each
// round the parent opens the table and proves that every post that returned is there with its
// exact values, that the post in progress when the kill came is all there or not at all, and
// that the index holds exactly the rows' keys. Used by the tests (a short run) and by the
// post-kill-harness tool (long runs).
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tolvenix/db/cursor.h"
#include "tolvenix/db/table.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix::db::killharness {

struct Row {
    std::string code, name, amount, memo;
    bool deleted = false;
    bool operator==(const Row& o) const {
        if (deleted && o.deleted) return true;  // a deleted row shows no values
        return code == o.code && name == o.name && amount == o.amount && memo == o.memo &&
               deleted == o.deleted;
    }
};

inline std::string describe(const Row& r) {
    return r.code + "|" + r.name + "|" + r.amount + "|memo " + std::to_string(r.memo.size()) +
           (r.deleted ? "|deleted" : "");
}

// For test failure messages.
inline void PrintTo(const Row& row, std::ostream* out) {
    *out << describe(row);
}

// One operation as a child announces it before posting.
struct Op {
    char kind = 'A';  // A append, E edit, X delete
    uint32_t recno = 0;
    Row row;
};

// The widths of the table's text fields: the table keeps what fits of a longer value.
constexpr size_t kCodeWidth = 10;
constexpr size_t kNameWidth = 30;

inline Status createHarnessTable(const std::string& path) {
    if (Status s = createTable(
            path, *parseFieldList("CODE,Char," + std::to_string(kCodeWidth) + ";NAME,Char," +
                                  std::to_string(kNameWidth) + ";AMOUNT,Numeric,10,2;NOTES,Memo;"));
        !s)
        return s;
    auto table = Table::open(path, AccessMode::Exclusive);
    if (!table) return table.status();
    if (Status s = (*table)->addIndexTag("CODE", "CODE", false); !s) return s;
    if (Status s = (*table)->addIndexTag("NAME", "UPPER(NAME)", false); !s) return s;
    if (Status s = (*table)->addIndexTag("RICH", "AMOUNT", true, "AMOUNT > 50"); !s) return s;
    return (*table)->addIndexTag("NAMECODE", "NAME+CODE", true);
}

inline std::string line(const Op& op) {
    std::ostringstream out;
    out << op.kind << ' ' << op.recno << ' ' << op.row.code << ' ' << op.row.name << ' '
        << op.row.amount << ' ' << op.row.memo.size() << ' '
        << (op.row.memo.empty() ? '-' : op.row.memo[0]) << '\n';
    return out.str();
}

inline Op parseOp(const std::string& text) {
    std::istringstream in(text);
    Op op;
    size_t memoLength = 0;
    char memoChar = '-';
    in >> op.kind >> op.recno >> op.row.code >> op.row.name >> op.row.amount >> memoLength >>
        memoChar;
    op.row.memo = std::string(memoLength, memoChar);
    // The model holds the values as the table stores them (a long run's codes outgrow CODE).
    if (op.row.code.size() > kCodeWidth) op.row.code.resize(kCodeWidth);
    if (op.row.name.size() > kNameWidth) op.row.name.resize(kNameWidth);
    return op;
}

// The child: posts until killed. Rows it may change: its own share of the rows there at the
// start (recno % writers == index) and the rows it appended itself.
inline int runWriter(const std::string& path, int index, int writers, uint32_t seed,
                     uint32_t startCount, int out) {
    auto opened = Cursor::open(path, AccessMode::Shared);
    if (!opened) {
        std::fprintf(stderr, "writer %d cannot open: %s\n", index,
                     opened.status().message().c_str());
        return 2;
    }
    Cursor& c = **opened;
    std::mt19937 random(seed);
    std::vector<uint32_t> mine;
    for (uint32_t r = 1; r <= startCount; ++r)
        if (int(r % uint32_t(writers)) == index) mine.push_back(r);
    auto say = [&](const std::string& text) { return ::write(out, text.data(), text.size()) > 0; };
    for (int n = 0; n < 100000; ++n) {
        Op op;
        int pick = int(random() % 100);
        op.kind = mine.empty() || pick < 45 ? 'A' : pick < 85 ? 'E' : 'X';
        if (op.kind != 'A') op.recno = mine[random() % mine.size()];
        if (op.kind != 'X') {
            op.row.code = "W" + std::to_string(index) + "_" + std::to_string(seed % 1000) + "_" +
                          std::to_string(n);
            op.row.name = std::string(1 + random() % 20, char('A' + random() % 26));
            char amount[32];
            std::snprintf(amount, sizeof amount, "%.2f", double(random() % 10000) / 100.0);
            op.row.amount = amount;
            size_t memo = random() % 4 == 0 ? 0 : random() % 600;
            op.row.memo = std::string(memo, char('a' + random() % 26));
        }
        if (op.kind != 'A' && !c.goTo(op.recno).ok()) continue;  // deleted meanwhile
        if (!say(line(op))) return 3;
        Status s;
        if (op.kind == 'X') {
            s = c.deleteRecord();
        } else {
            s = op.kind == 'A' ? c.append() : c.edit();
            if (s) s = c.setString("CODE", op.row.code);
            if (s) s = c.setString("NAME", op.row.name);
            if (s) s = c.setNumber("AMOUNT", std::stod(op.row.amount));
            if (s) s = c.setMemoText("NOTES", op.row.memo);
            if (s) s = c.post();
            if (!s) c.cancel();
        }
        if (!s) {
            if (!say("F\n")) return 3;
            continue;
        }
        if (op.kind == 'A') mine.push_back(c.recordNumber());
        if (!say("D " + std::to_string(c.recordNumber()) + "\n")) return 3;
    }
    return 0;
}

// The table as the parent expects it: every row by record number.
using Model = std::map<uint32_t, Row>;

inline std::optional<Row> readRow(Cursor& c, uint32_t recno, std::string* error) {
    Status s = c.goTo(recno);
    if (!s) {
        if (s.kind() == ErrorKind::NotFound) return Row{"", "", "", "", true};
        *error = s.message();
        return std::nullopt;
    }
    Row row{c.asString("CODE"), c.asString("NAME"), c.asString("AMOUNT"), "", false};
    auto memo = c.memoText("NOTES");
    if (!memo) {
        *error = "record " + std::to_string(recno) + ": " + memo.status().message();
        return std::nullopt;
    }
    row.memo = *memo;
    return row;
}

struct RoundResult {
    int posts = 0;      // posts that returned
    int uncertain = 0;  // posts cut by the kill
    std::vector<std::string> faults;
};

// What one child said: its finished operations and, last, the one the kill cut (if any).
struct Transcript {
    std::vector<std::pair<Op, uint32_t>> done;  // op, record number
    std::optional<Op> cut;
};

inline Transcript parseTranscript(const std::string& text) {
    Transcript t;
    std::istringstream in(text);
    std::string l;
    std::optional<Op> pending;
    while (std::getline(in, l)) {
        if (in.eof() && !text.empty() && text.back() != '\n') break;  // torn last line
        if (l.empty()) continue;
        if (l[0] == 'D' && pending) {
            t.done.emplace_back(*pending, uint32_t(std::stoul(l.substr(2))));
            pending.reset();
        } else if (l[0] == 'F') {
            pending.reset();
        } else {
            pending = parseOp(l);
        }
    }
    t.cut = pending;
    return t;
}

// One round: `writers` children posting, each killed after the parent has seen a random number
// of their posts; then the check of the table against the model (updated to the outcome).
inline RoundResult runRound(const std::string& path, Model& model, int writers, uint32_t seed) {
    RoundResult result;
    std::mt19937 random(seed);
    std::vector<pid_t> pids;
    std::vector<int> reads;
    const uint32_t startCount = model.empty() ? 0 : model.rbegin()->first;
    for (int w = 0; w < writers; ++w) {
        int fds[2];
        if (::pipe(fds) != 0) {
            result.faults.push_back("pipe");
            return result;
        }
        uint32_t childSeed = seed * 31 + uint32_t(w);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            ::_exit(runWriter(path, w, writers, childSeed, startCount, fds[1]));
        }
        ::close(fds[1]);
        pids.push_back(pid);
        reads.push_back(fds[0]);
    }
    std::vector<std::string> said(static_cast<size_t>(writers));
    std::vector<int> killAfter(static_cast<size_t>(writers)), seen(static_cast<size_t>(writers), 0);
    std::vector<bool> killed(static_cast<size_t>(writers), false),
        open(static_cast<size_t>(writers), true);
    for (int w = 0; w < writers; ++w) killAfter[size_t(w)] = int(random() % 25);
    for (int live = writers; live > 0;) {
        std::vector<pollfd> polls;
        for (int w = 0; w < writers; ++w)
            if (open[size_t(w)]) polls.push_back({reads[size_t(w)], POLLIN, 0});
        // Only a hang is that long, also on a busy machine.
        if (::poll(polls.data(), polls.size(), 60000) <= 0) {
            result.faults.push_back("a writer fell silent");
            for (pid_t pid : pids) ::kill(pid, SIGKILL);
            break;
        }
        for (const pollfd& p : polls) {
            if (!(p.revents & (POLLIN | POLLHUP))) continue;
            size_t w = 0;
            while (reads[w] != p.fd) ++w;
            char buffer[4096];
            ssize_t n = ::read(p.fd, buffer, sizeof buffer);
            if (n <= 0) {
                open[w] = false;
                --live;
                continue;
            }
            said[w].append(buffer, size_t(n));
            for (ssize_t i = 0; i < n; ++i)
                if (buffer[i] == 'D') ++seen[w];
            if (!killed[w] && seen[w] >= killAfter[w]) {
                // A moment later than the post just seen, at no fixed point of the next one.
                for (volatile int spin = int(random() % 20000); spin > 0;) spin = spin - 1;
                ::kill(pids[w], SIGKILL);
                killed[w] = true;
            }
        }
    }
    for (size_t w = 0; w < size_t(writers); ++w) {
        int status = 0;
        ::waitpid(pids[w], &status, 0);
        ::close(reads[w]);
        if (!WIFSIGNALED(status))
            result.faults.push_back("writer " + std::to_string(w) + " ended by itself (" +
                                    std::to_string(WEXITSTATUS(status)) + ")");
    }

    // The posts that returned are certain; each writer's cut post may have landed or not.
    std::vector<Row> cutAppends;
    std::map<uint32_t, Row> maybe;  // a cut edit or delete: the row it would leave
    for (const std::string& text : said) {
        Transcript t = parseTranscript(text);
        result.posts += int(t.done.size());
        for (const auto& [op, appended] : t.done) {
            if (op.kind == 'X')
                model[op.recno].deleted = true;
            else
                model[op.kind == 'A' ? appended : op.recno] = op.row;
        }
        if (!t.cut) continue;
        ++result.uncertain;
        if (t.cut->kind == 'A') {
            cutAppends.push_back(t.cut->row);
        } else {
            Row after = t.cut->kind == 'X' ? model[t.cut->recno] : t.cut->row;
            after.deleted = t.cut->kind == 'X';
            maybe[t.cut->recno] = after;
        }
    }

    auto table = Table::open(path, AccessMode::Shared);
    if (!table) {
        result.faults.push_back("open: " + table.status().message());
        return result;
    }
    auto opened = Cursor::open(path, AccessMode::Shared);
    if (!opened) {
        result.faults.push_back("open: " + opened.status().message());
        return result;
    }
    Cursor& c = **opened;
    auto count = c.recordCount();
    if (!count) {
        result.faults.push_back(count.status().message());
        return result;
    }
    for (uint32_t r = 1; r <= *count; ++r) {
        std::string error;
        auto row = readRow(c, r, &error);
        if (!row) {
            result.faults.push_back(error);
            continue;
        }
        auto known = model.find(r);
        if (known != model.end()) {
            auto cut = maybe.find(r);
            if (*row == known->second) continue;
            if (cut != maybe.end() && *row == cut->second) {
                known->second = cut->second;
                continue;
            }
            result.faults.push_back("record " + std::to_string(r) + " reads " + describe(*row) +
                                    " where " + describe(known->second) + " was posted");
            continue;
        }
        bool matched = false;
        for (auto it = cutAppends.begin(); it != cutAppends.end() && !matched; ++it) {
            if (!(*row == *it)) continue;
            model[r] = *row;
            cutAppends.erase(it);
            matched = true;
        }
        if (!matched)
            result.faults.push_back("record " + std::to_string(r) + " (" + describe(*row) +
                                    ") was never posted whole");
    }
    for (const auto& [recno, row] : model)
        if (recno > *count)
            result.faults.push_back("posted record " + std::to_string(recno) + " is gone");
    if (Status s = (*table)->checkIndex(); !s) result.faults.push_back("index: " + s.message());
    if (!result.faults.empty() && std::getenv("KILL_HARNESS_TRACE"))
        for (const std::string& text : said) result.faults.push_back("said:\n" + text);
    return result;
}

}  // namespace tolvenix::db::killharness
