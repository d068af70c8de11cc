// Three programs on one indexed table at once: two writers editing indexed fields and
// appending, one reader seeking. Started together through a pipe, each doing a fixed number of
// operations; afterwards the index must hold exactly the rows' keys and no edit may be lost.
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "index_test_support.h"

namespace tolvenix::db::testing {
namespace {

// Rows put in before the programs start; their codes S000..S049 are never edited by the writers,
// so every seek of the reader must find one.
constexpr int kSeeded = 50;
// Operations per writer; about three in ten are appends (rng() % 10 below 3 picks 0, 1 or 2 of ten
// values), the rest edits.
constexpr int kWriterOps = 300;
constexpr int kReaderSeeks = 400;

// A writer's counts, sent whole through the results pipe so the parent can predict the row count
// and the sum of N.
struct Tally {
    uint32_t edits = 0;
    uint32_t appends = 0;
};

// "S%03d" gives four characters, e.g. 7 becomes "S007", which with the terminator fits the
// eight-byte buffer and the CODE field.
std::string seededCode(int i) {
    char code[8];
    std::snprintf(code, sizeof code, "S%03d", i);
    return code;
}

std::string randomName(std::mt19937& rng) {
    static const char* names[] = {"Able", "Baker", "Cole", "Dunn", "Ernst", "Fox", "Gale"};
    // One of seven names plus a number 0..99, e.g. "Cole42"; the NAME key joins it with N, so each
    // edit moves its row within the NAME order.
    return std::string(names[rng() % 7]) + std::to_string(rng() % 100);
}

// Exit codes name the step that failed.
int writer(const std::string& path, char who, unsigned seed, Tally* tally) {
    // The writer works on the NAME tag, whose key UPPER(NAME)+STR(N,6) changes on every edit, so
    // each post reorders that tag while the other programs use the table.
    auto c = Cursor::open(path, AccessMode::Shared);
    if (!c.ok() || !(*c)->setIndex("NAME").ok()) return 2;
    Cursor& cursor = **c;
    std::mt19937 rng(seed);
    for (int op = 0; op < kWriterOps; ++op) {
        if (rng() % 10 < 3) {
            if (!cursor.append().ok()) return 3;
            // The code is the writer's letter and the operation number, e.g. "A217", so the two
            // writers never make the same code and never a seeded one.
            if (!cursor.setString("CODE", std::string(1, who) + std::to_string(op)).ok() ||
                !cursor.setString("NAME", randomName(rng)).ok() || !cursor.setNumber("N", 0).ok())
                return 3;
            if (Status s = cursor.post(); !s) return 4;
            ++tally->appends;
            continue;
        }
        auto count = cursor.recordCount();
        if (!count.ok()) return 5;
        // Picks any record 1..count, rows the other writer appended included, since the count is
        // read afresh on each operation.
        uint32_t recno = 1 + rng() % *count;
        if (!cursor.goTo(recno).ok()) return 6;
        Status s;
        // The other writer may hold the row for a moment: try again until it lets go.
        for (long tries = 0; !(s = cursor.edit()) && s.kind() == ErrorKind::Locked; ++tries)
            if (tries > 10000000) return 7;
        // Any failure other than a held lock ends the writer with 8.
        if (!s) return 8;
        // N rises by exactly one per edit and appended rows start at 0, so the sum of N over all
        // rows must equal the writers' total edits.
        if (!cursor.setString("NAME", randomName(rng)).ok() ||
            !cursor.setNumber("N", cursor.asNumber("N") + 1).ok())
            return 8;
        if (!cursor.post().ok()) return 9;
        ++tally->edits;
    }
    return 0;
}

// Seeks only seeded codes on the CODE tag and checks that the row landed on carries that code,
// while the writers keep changing the other tags.
int reader(const std::string& path, unsigned seed) {
    auto c = Cursor::open(path, AccessMode::Shared);
    if (!c.ok() || !(*c)->setIndex("CODE").ok()) return 2;
    std::mt19937 rng(seed);
    for (int i = 0; i < kReaderSeeks; ++i) {
        std::string code = seededCode(int(rng() % kSeeded));
        auto found = (*c)->seek(IndexKey::text(code));
        if (!found.ok() || !*found) return 3;
        if ((*c)->asString("CODE") != code) return 4;
    }
    return 0;
}

TEST(IndexTwoPrograms, WritersAndAReaderLeaveAnExactIndexAndLoseNoEdit) {
    TempDir dir;
    std::string path = dir.path("busy.dbf");
    ASSERT_TRUE(createTable(path, *parseFieldList("CODE,Char,8;NAME,Char,20;N,Numeric,6;")).ok());
    {
        auto c = openCursor(path, AccessMode::Exclusive);
        ASSERT_TRUE(c);
        std::mt19937 rng(1);
        for (int i = 0; i < kSeeded; ++i) {
            ASSERT_TRUE(c->append().ok());
            EXPECT_TRUE(c->setString("CODE", seededCode(i)).ok());
            EXPECT_TRUE(c->setString("NAME", randomName(rng)).ok());
            EXPECT_TRUE(c->setNumber("N", 0).ok());
            ASSERT_TRUE(c->post().ok());
        }
        // Tags are added after the rows are in, so they are built from the seeded rows; the N tag
        // is built descending (third argument true).
        ASSERT_TRUE(c->table().addIndexTag("CODE", "CODE", false).ok());
        ASSERT_TRUE(c->table().addIndexTag("NAME", "UPPER(NAME)+STR(N,6)", false).ok());
        ASSERT_TRUE(c->table().addIndexTag("N", "N", true).ok());
    }
    // go releases the three children at once; results carries the two writers' tallies back to the
    // parent.
    int go[2], results[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(results), 0);
    // Each child blocks on one byte from go before running its body, and leaves with _exit so that
    // no destructor of the parent's objects, such as the temporary directory, runs in the child.
    auto start = [&](auto body) {
        pid_t pid = ::fork();
        if (pid == 0) {
            char c;
            if (::read(go[0], &c, 1) != 1) ::_exit(1);
            ::_exit(body());
        }
        return pid;
    };
    auto runWriter = [&](char who, unsigned seed) {
        return start([&, who, seed] {
            Tally tally;
            int code = writer(path, who, seed, &tally);
            (void)!::write(results[1], &tally, sizeof tally);
            return code;
        });
    };
    pid_t a = runWriter('A', 11);
    pid_t b = runWriter('B', 22);
    pid_t r = start([&] { return reader(path, 33); });
    (void)!::write(go[1], "gog", 3);
    Tally total;
    for (int i = 0; i < 2; ++i) {
        Tally t;
        // Each tally is eight bytes written in one call, so each read takes exactly one writer's
        // tally.
        ASSERT_EQ(::read(results[0], &t, sizeof t), ssize_t(sizeof t));
        total.edits += t.edits;
        total.appends += t.appends;
    }
    for (pid_t pid : {a, b, r}) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "program " << pid << " ended with " << status;
    }
    for (int fd : {go[0], go[1], results[0], results[1]}) ::close(fd);

    auto c = openCursor(path);
    ASSERT_TRUE(c);
    Status checked = c->table().checkIndex();
    EXPECT_TRUE(checked.ok()) << checked.message();
    // Each append adds one row and an edit adds none.
    EXPECT_EQ(*c->recordCount(), kSeeded + total.appends);
    double sum = 0;
    // E.g. 300 edits in all must leave N summing to 300 over the rows; a lost edit leaves it
    // lower.
    for (expectOk(c->first()); !c->eof(); expectOk(c->next())) sum += c->asNumber("N");
    EXPECT_EQ(sum, double(total.edits));
    // Without edits the sum check would hold trivially at zero.
    EXPECT_GT(total.edits, 0u);
}

}  // namespace
}  // namespace tolvenix::db::testing
