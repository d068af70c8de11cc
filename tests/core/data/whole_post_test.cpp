// Several rows of two tables written as one: a refused write or a killed program at any point
// leaves every row as it was or every row as the post wrote it.
#include "core/data/whole_post.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/data/money_field.h"
#include "db/crashing_child.h"
#include "db/db_test_util.h"
#include "tolvenix/db/fault_injecting_file_system.h"
#include "tolvenix/db/table.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix::test {
namespace {

using db::testing::TempDir;

class WholePostTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string folder = m_dir.path("tables");
        std::filesystem::create_directories(folder);
        m_bills = folder + "/BILLS.DBF";
        m_people = folder + "/PEOPLE.DBF";
        ASSERT_TRUE(
            db::createTable(m_bills, *db::parseFieldList("NUMBER,Numeric,10,0;CODE,Char,10;"
                                                         "AMOUNT,Numeric,12,2;"))
                .ok());
        ASSERT_TRUE(
            db::createTable(m_people, *db::parseFieldList("CODE,Char,10;CHARGES,Numeric,12,2;"))
                .ok());
        {
            auto bills = db::Table::open(m_bills, db::AccessMode::Exclusive);
            ASSERT_TRUE(bills.ok());
            ASSERT_TRUE((*bills)->addIndexTag("NUMBER", "NUMBER", false).ok());
            auto people = db::Table::open(m_people, db::AccessMode::Exclusive);
            ASSERT_TRUE(people.ok());
            ASSERT_TRUE((*people)->addIndexTag("CODE", "CODE", false).ok());
        }
        auto bills = db::testing::openCursor(m_bills);
        for (int n = 1; n <= 3; ++n) {
            ASSERT_TRUE(bills->append().ok());
            ASSERT_TRUE(bills->setNumber("NUMBER", n).ok());
            ASSERT_TRUE(bills->setString("CODE", n == 2 ? "B" : "A").ok());
            ASSERT_TRUE(bills->setNumber("AMOUNT", 10 * n).ok());
            ASSERT_TRUE(bills->post().ok());
        }
        auto people = db::testing::openCursor(m_people);
        for (const char* code : {"A", "B"}) {
            ASSERT_TRUE(people->append().ok());
            ASSERT_TRUE(people->setString("CODE", code).ok());
            ASSERT_TRUE(people->setNumber("CHARGES", code[0] == 'A' ? 40 : 20).ok());
            ASSERT_TRUE(people->post().ok());
        }
        bills.reset();
        people.reset();
        m_pristine = m_dir.path("pristine");
        std::filesystem::copy(folder, m_pristine);
    }
    void putPristineBack() {
        const std::string folder = m_dir.path("tables");
        std::filesystem::remove_all(folder);
        std::filesystem::copy(m_pristine, folder);
    }
    // Every visible row of both tables, each tag proved against its rows.
    std::string rows() {
        std::string out;
        for (const std::string& path : {m_bills, m_people}) {
            auto c = db::testing::openCursor(path);
            if (!c) return "unreadable";
            const db::Status checked = c->table().checkIndex();
            EXPECT_TRUE(checked.ok()) << checked.message();
            for (db::Status s = c->first(); s && !c->eof(); s = c->next()) {
                for (int f = 0; f < c->fieldCount(); ++f) {
                    const std::string value = c->asString(f);
                    out += value.substr(std::min(value.find_first_not_of(' '), value.size())) +
                           " ";
                }
                out += "\n";
            }
        }
        return out;
    }
    // A new bill 4 of 25.00 for A, bill 2 deleted, A's charges raised by the new bill in two
    // changes of the one row, B's lowered by 5.00.
    db::Status charge(db::FileSystem& fs) {
        auto bills = db::Cursor::open(m_bills, db::AccessMode::Shared, fs);
        auto people = db::Cursor::open(m_people, db::AccessMode::Shared, fs);
        if (!bills) return bills.status();
        if (!people) return people.status();
        WholePost post;
        db::Status s = post.append(**bills, [](db::Cursor& row) {
            db::Status s = row.setNumber("NUMBER", 4);
            if (s) s = row.setString("CODE", "A");
            if (s) s = row.setNumber("AMOUNT", 25);
            return s;
        });
        if (s) s = post.remove(**bills, 2);
        for (auto [code, change] : {std::pair{"A", 20.0}, {"B", -5.0}, {"A", 5.0}}) {
            if (!s) break;
            if (s = (*people)->setIndex("CODE"); !s) break;
            auto found = (*people)->seek(db::IndexKey::text(code));
            if (!found) return found.status();
            s = post.edit(**people, (*people)->recordNumber(), [change = change](db::Cursor& row) {
                return row.setNumber("CHARGES", row.asNumber("CHARGES") + change);
            });
        }
        if (s) s = post.post();
        return s;
    }

    // The changes to files a whole charge() makes, each added to `log` when given.
    int countedChanges(std::vector<db::FileEvent>* log = nullptr) {
        db::FaultInjectingFileSystem counting;
        counting.record(log);
        EXPECT_TRUE(charge(counting).ok());
        return counting.changes();
    }
    // From the rows as they were, charge() in another program killed at its `at`-th change.
    void killAt(int at) {
        putPristineBack();
        ASSERT_EQ(
            db::testing::runCrashing(at, [&](db::FileSystem& fs) { return charge(fs).ok(); }), 0);
    }
    // Another workstation after the kill (the dead program's record locks gone): `amount` more
    // on A's charges.
    void addToA(double amount) {
        auto people = db::testing::openCursor(m_people);
        ASSERT_TRUE(people);
        ASSERT_TRUE(people->setIndex("CODE").ok());
        const auto found = people->seek(db::IndexKey::text("A"));
        ASSERT_TRUE(found.ok() && *found);
        ASSERT_TRUE(people->edit().ok());
        ASSERT_TRUE(AddMoney(*people, "CHARGES", amount).ok());
        ASSERT_TRUE(people->post().ok());
    }
    // The rows as they were, A's charges 7.50 more.
    std::string beforeWithAnotherCharge() {
        std::string out = rows();
        const size_t at = out.find("A 40.00");
        EXPECT_NE(at, std::string::npos) << out;
        return out.replace(at, 7, "A 47.50");
    }
    db::Status settle() { return SettleWholePosts(db::FileSystem::posix(), m_dir.path("tables")); }

    TempDir m_dir;
    std::string m_bills, m_people, m_pristine;
};

TEST_F(WholePostTest, ARefusedWriteAnywhereLeavesEveryRowAsItWas) {
    const std::string before = rows();
    int writes = 0;
    {
        db::FaultInjectingFileSystem counting;
        ASSERT_TRUE(charge(counting).ok());
        writes = counting.writes();
    }
    const std::string after = rows();
    EXPECT_NE(after.find("4 A 25.00"), std::string::npos) << after;
    EXPECT_EQ(after.find("2 B 20.00"), std::string::npos) << after;
    EXPECT_NE(after.find("A 65.00"), std::string::npos) << after;
    EXPECT_NE(after.find("B 15.00"), std::string::npos) << after;

    for (int at = 1; at <= writes; ++at) {
        SCOPED_TRACE("write " + std::to_string(at) + " refused");
        putPristineBack();
        db::FaultInjectingFileSystem faults;
        faults.injectAt(at, db::FaultInjectingFileSystem::Fault::Fail);
        const db::Status s = charge(faults);
        EXPECT_EQ(rows(), s ? after : before) << s.message();
        // Nothing is left for the next opening to take back.
        EXPECT_TRUE(SettleWholePosts(db::FileSystem::posix(), m_dir.path("tables")).ok());
        EXPECT_EQ(rows(), s ? after : before);
    }
}

TEST_F(WholePostTest, AKilledPostIsTakenBackByTheNextOpening) {
    const std::string before = rows();
    const int changes = countedChanges();
    const std::string after = rows();
    for (int at = 1; at <= changes; ++at) {
        SCOPED_TRACE("killed at change " + std::to_string(at));
        ASSERT_NO_FATAL_FAILURE(killAt(at));
        const db::Status settled = SettleWholePosts(db::FileSystem::posix(), m_dir.path("tables"));
        ASSERT_TRUE(settled.ok()) << settled.message();
        const std::string now = rows();
        EXPECT_TRUE(now == before || now == after) << now;
    }
}

// Killed once its rows are written, before its journal is cleared; then another workstation
// adds to A's charges and corrects the new bill. The settling takes out what the post added
// and keeps the other's amount; the bill goes, changed or not, as the totals it fed went back.
TEST_F(WholePostTest, AKilledPostGoesAndAChangeMadeSinceStays) {
    const std::string expected = beforeWithAnotherCharge();
    ASSERT_NO_FATAL_FAILURE(killAt(countedChanges()));
    ASSERT_NO_FATAL_FAILURE(addToA(7.50));
    auto bills = db::testing::openCursor(m_bills);
    ASSERT_TRUE(bills);
    ASSERT_TRUE(bills->setIndex("NUMBER").ok());
    const auto found = bills->seek(db::IndexKey::number(4));
    ASSERT_TRUE(found.ok() && *found);
    ASSERT_TRUE(bills->edit().ok());
    ASSERT_TRUE(bills->setNumber("AMOUNT", 30).ok());
    ASSERT_TRUE(bills->post().ok());
    bills.reset();

    const db::Status settled = settle();
    ASSERT_TRUE(settled.ok()) << settled.message();
    EXPECT_EQ(rows(), expected);
}

// A row of the post held by another workstation stops the settling before it changes anything;
// the next settling takes the post out once, not again from the rows already done.
TEST_F(WholePostTest, ARowHeldElsewhereStopsTheSettlingBeforeItChangesAnything) {
    const std::string expected = beforeWithAnotherCharge();
    ASSERT_NO_FATAL_FAILURE(killAt(countedChanges()));
    ASSERT_NO_FATAL_FAILURE(addToA(7.50));
    const std::string killed = rows();
    {
        // The new bill 4, the first row of the post and so the last one taken back.
        auto file = db::FileSystem::posix().open(m_bills, db::OpenMode::ReadWrite);
        ASSERT_TRUE(file.ok());
        ASSERT_TRUE((*file)->lockRange(0x7FFFFFFEu - 4, 1, db::LockMode::Exclusive).ok());
        EXPECT_EQ(settle().kind(), db::ErrorKind::Locked);
        EXPECT_EQ(rows(), killed);
    }
    const db::Status settled = settle();
    ASSERT_TRUE(settled.ok()) << settled.message();
    EXPECT_EQ(rows(), expected);
}

// Wherever the kill comes, an amount another workstation adds before the settling stays and
// nothing of the post does: a row the post had not written yet is not taken back.
TEST_F(WholePostTest, AnAmountAddedAfterAKillAnywhereStaysAlone) {
    const std::string expected = beforeWithAnotherCharge();
    std::vector<db::FileEvent> log;
    const int changes = countedChanges(&log);
    // The change numbers of the journal's writes: itself, each row's number as the row is
    // written (the new bill, the deleted one, A, B), its clearing.
    std::vector<int> journal;
    int change = 0;
    for (const db::FileEvent& e : log) {
        if (e.kind == db::FileEvent::Kind::Sync || e.kind == db::FileEvent::Kind::SyncFolder)
            continue;
        ++change;
        if (e.path.find("WHOLEPOST") != std::string::npos) journal.push_back(change);
    }
    ASSERT_EQ(change, changes);
    ASSERT_EQ(journal.size(), 6u);
    for (int at = 1; at <= changes; ++at) {
        // Killed between A's row and its number, A is taken back only if it still holds what
        // the post wrote: the workstation's amount in that one write's gap leaves it as it is.
        if (at == journal[3]) continue;
        SCOPED_TRACE("killed at change " + std::to_string(at));
        ASSERT_NO_FATAL_FAILURE(killAt(at));
        ASSERT_NO_FATAL_FAILURE(addToA(7.50));
        const db::Status settled = settle();
        ASSERT_TRUE(settled.ok()) << settled.message();
        EXPECT_EQ(rows(), expected);
    }
}

// A row held by another program stops the post before anything is written.
// A rule that runs in a fill may stage rows of its own, as the bill and zip rules do; the row
// whose fill it is keeps its new staging however the post's list of rows grows meanwhile.
TEST_F(WholePostTest, AFillThatStagesMoreRowsKeepsItsOwnChange) {
    auto people = db::testing::openCursor(m_people);
    auto lines = db::testing::openCursor(m_bills);
    ASSERT_TRUE(people->setIndex("CODE").ok());
    ASSERT_TRUE(*people->seek(db::IndexKey::text("A")));
    const uint32_t a = people->recordNumber();
    WholePost post;
    auto raise = [](double by) {
        return [by](db::Cursor& row) { return AddMoney(row, "CHARGES", by); };
    };
    ASSERT_TRUE(post.edit(*people, a, raise(1)).ok());
    ASSERT_TRUE(post.edit(*people, a, [&](db::Cursor& row) {
                        for (int n = 10; n < 42; ++n) {
                            db::Status s = post.append(*lines, [n](db::Cursor& line) {
                                db::Status s = line.setNumber("NUMBER", n);
                                if (s) s = line.setNumber("AMOUNT", 1);
                                return s;
                            });
                            if (!s) return s;
                        }
                        return AddMoney(row, "CHARGES", 2);
                    }).ok());
    ASSERT_TRUE(post.post().ok());
    ASSERT_TRUE(people->goTo(a).ok());
    EXPECT_EQ(*people->number("CHARGES"), 43.0);
    EXPECT_EQ(lines->table().recordCount(), 35u);
}

TEST_F(WholePostTest, ARowHeldElsewhereStopsThePostBeforeItWrites) {
    const std::string before = rows();
    // Another open of the file holds the lock as another workstation would.
    auto file = db::FileSystem::posix().open(m_people, db::OpenMode::ReadWrite);
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE((*file)->lockRange(0x7FFFFFFEu - 2, 1, db::LockMode::Exclusive).ok());
    const db::Status s = charge(db::FileSystem::posix());
    EXPECT_EQ(s.kind(), db::ErrorKind::Locked) << s.message();
    EXPECT_EQ(rows(), before);
}

}  // namespace
}  // namespace tolvenix::test
