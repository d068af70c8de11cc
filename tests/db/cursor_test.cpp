// Cursor behaviour inside one program: navigation, editing states, hooks, filters, several
// cursors on one file and how they share record locks.
#include "db_test_util.h"
#include "tolvenix/db/table_files.h"

using namespace tolvenix::db;
using namespace tolvenix::db::testing;

namespace {

// A table of `n` rows with CODE "C1".."Cn" and AMOUNT = row number.
std::string makeTable(TempDir& dir, int n, const std::string& name = "t.dbf") {
    std::string path = dir.path(name);
    // NOTES is a memo that makeTable never fills, so EditStatesHooksAndCancel can expect it blank
    // after a cancel.
    EXPECT_TRUE(
        createTable(path, *parseFieldList("CODE,Char,10;AMOUNT,Numeric,10,2;NOTES,Memo;")).ok());
    auto c = openCursor(path);
    for (int i = 1; i <= n; ++i) {
        EXPECT_TRUE(c->append().ok());
        EXPECT_TRUE(c->setString("CODE", "C" + std::to_string(i)).ok());
        // AMOUNT equals the row number, so a filter such as AMOUNT > 2 picks rows by their
        // position.
        EXPECT_TRUE(c->setNumber("AMOUNT", i).ok());
        EXPECT_TRUE(c->post().ok());
    }
    return path;
}

// Walks from first() to eof() in whatever order and filter the cursor has, so callers must place
// the cursor again before reading a row.
std::vector<std::string> codes(Cursor& c) {
    std::vector<std::string> out;
    EXPECT_TRUE(c.first().ok());
    while (!c.eof()) {
        out.push_back(c.asString("CODE"));
        EXPECT_TRUE(c.next().ok());
    }
    return out;
}

TEST(Cursor, NavigatesAndHidesDeletedRows) {
    TempDir dir;
    auto c = openCursor(makeTable(dir, 5));
    EXPECT_EQ(c->recordNumber(), 1u);
    // Deleting row 2 moves the cursor to the next visible row, row 3.
    ASSERT_TRUE(c->goTo(2).ok());
    ASSERT_TRUE(c->deleteRecord().ok());
    EXPECT_EQ(c->asString("CODE"), "C3") << "delete moves to the next row";
    // Deleting row 5 leaves no later row, so the cursor moves back to row 4.
    ASSERT_TRUE(c->last().ok());
    ASSERT_TRUE(c->deleteRecord().ok());
    EXPECT_EQ(c->asString("CODE"), "C4") << "deleting the last row moves back";
    EXPECT_EQ(codes(*c), (std::vector<std::string>{"C1", "C3", "C4"}));
    // recordCount counts deleted rows too: 5 rows stay in the file while only 3 are visible.
    EXPECT_EQ(*c->recordCount(), 5u);
    // A deleted row is NotFound for goTo, just as row 9 is, past the 5 rows.
    EXPECT_EQ(c->goTo(2).kind(), ErrorKind::NotFound);
    EXPECT_EQ(c->goTo(9).kind(), ErrorKind::NotFound);

    // Row 5 is deleted, so the last visible row is row 4; next from it sets eof and stays on row
    // 4.
    ASSERT_TRUE(c->last().ok());
    EXPECT_EQ(c->recordNumber(), 4u);
    ASSERT_TRUE(c->next().ok());
    EXPECT_TRUE(c->eof());
    EXPECT_EQ(c->recordNumber(), 4u) << "eof keeps the last row current";
    ASSERT_TRUE(c->first().ok());
    ASSERT_TRUE(c->prior().ok());
    EXPECT_TRUE(c->bof());
    EXPECT_EQ(c->recordNumber(), 1u);

    // Rows are never read from a deleted row's bytes by the index side either.
    ASSERT_TRUE(c->table().setDeleted(2, false).ok());
    // Recalling row 2 through the table makes it reachable by goTo again.
    EXPECT_TRUE(c->goTo(2).ok());
}

TEST(Cursor, EmptyTableIsBothEofAndBof) {
    TempDir dir;
    auto c = openCursor(makeTable(dir, 0));
    EXPECT_TRUE(c->eof());
    EXPECT_TRUE(c->bof());
    EXPECT_TRUE(c->isEmpty());
    // With no current row there is nothing to edit or delete, so both answer Invalid.
    EXPECT_EQ(c->edit().kind(), ErrorKind::Invalid);
    EXPECT_EQ(c->deleteRecord().kind(), ErrorKind::Invalid);
}

TEST(Cursor, EditStatesHooksAndCancel) {
    TempDir dir;
    auto c = openCursor(makeTable(dir, 2));
    // Fields can be set only in the edit or insert state.
    EXPECT_EQ(c->setString("CODE", "X").kind(), ErrorKind::Invalid) << "not in edit";

    // The new-record hook runs inside append, so the fresh row shows NEW before the caller sets
    // any field.
    c->setOnNewRecord([](Cursor& cur) { EXPECT_TRUE(cur.setString("CODE", "NEW").ok()); });
    int refusals = 0;
    // The before-post hook's refusal is returned by post with its message unchanged, and the row
    // is not stored.
    c->setBeforePost([&](Cursor& cur) -> Status {
        if (cur.asNumber("AMOUNT") < 0) {
            ++refusals;
            return {ErrorKind::Invalid, "Amount must not be negative"};
        }
        return {};
    });
    ASSERT_TRUE(c->append().ok());
    EXPECT_EQ(c->state(), CursorState::Insert);
    EXPECT_EQ(c->asString("CODE"), "NEW");
    ASSERT_TRUE(c->setNumber("AMOUNT", -1).ok());
    Status refused = c->post();
    EXPECT_EQ(refused.message(), "Amount must not be negative");
    EXPECT_EQ(c->state(), CursorState::Insert) << "a refused post stays in insert";
    ASSERT_TRUE(c->setNumber("AMOUNT", 3).ok());
    ASSERT_TRUE(c->post().ok());
    EXPECT_EQ(c->state(), CursorState::Browse);
    // The appended row takes number 3, after the two rows that makeTable wrote.
    EXPECT_EQ(c->recordNumber(), 3u);
    EXPECT_EQ(refusals, 1);

    ASSERT_TRUE(c->goTo(1).ok());
    ASSERT_TRUE(c->edit().ok());
    EXPECT_EQ(c->state(), CursorState::Edit);
    ASSERT_TRUE(c->setString("CODE", "CHANGED").ok());
    ASSERT_TRUE(c->setMemoText("NOTES", "kept?").ok());
    // cancel drops both the field change and the memo text, and lets go of the record lock.
    c->cancel();
    EXPECT_EQ(c->asString("CODE"), "C1");
    EXPECT_TRUE(c->isBlank("NOTES"));
    EXPECT_FALSE(c->table().recordLocked(1)) << "cancel releases the record lock";

    // Moving away from a changed row posts it.
    ASSERT_TRUE(c->edit().ok());
    ASSERT_TRUE(c->setString("CODE", "MOVED").ok());
    // The next() posts the pending change to row 1 before moving, so codes() then sees MOVED.
    ASSERT_TRUE(c->next().ok());
    EXPECT_EQ(codes(*c), (std::vector<std::string>{"MOVED", "C2", "NEW"}));

    // A second cursor opened ReadOnly while the first still holds the file; its edits and appends
    // answer ReadOnly.
    auto ro = openCursor(dir.path("t.dbf"), AccessMode::ReadOnly);
    EXPECT_EQ(ro->edit().kind(), ErrorKind::ReadOnly);
    EXPECT_EQ(ro->append().kind(), ErrorKind::ReadOnly);
}

// A number field's text is taken whole or refused: its prefix is never stored as the number.
TEST(Cursor, NumberTextIsTakenWholeOrRefused) {
    TempDir dir;
    auto c = openCursor(makeTable(dir, 1));
    ASSERT_TRUE(c->edit().ok());
    // value is what an accepted text must store; a refused text must leave the 99 set before it.
    const struct {
        const char* text;
        bool taken;
        double value;
    } cases[] = {
        {"12.5", true, 12.5},   {" -3 ", true, -3},    {"+7", true, 7},     {".25", true, 0.25},
        {"4.", true, 4},        {"4O", false, 0},      {"1e3", false, 0},   {"2x", false, 0},
        {"12.3.4", false, 0},   {"1,250.00", false, 0}, {"-", false, 0},   {".", false, 0},
        {"inf", false, 0},      {"nan", false, 0},     {"0x10", false, 0},  {"1 2", false, 0},
    };
    for (const auto& k : cases) {
        // Setting 99 before each case shows that a refused text leaves the field untouched: "4O"
        // must leave 99, not store the 4 its prefix reads as.
        ASSERT_TRUE(c->setNumber("AMOUNT", 99).ok());
        const Status s = c->setString("AMOUNT", k.text);
        EXPECT_EQ(s.ok(), k.taken) << k.text;
        EXPECT_DOUBLE_EQ(c->asNumber("AMOUNT"), k.taken ? k.value : 99) << k.text;
        if (!k.taken) {
            EXPECT_EQ(s.kind(), ErrorKind::Invalid) << k.text;
        }
    }
    // Text of blanks alone is accepted and leaves the field blank rather than storing zero.
    ASSERT_TRUE(c->setString("AMOUNT", "   ").ok());
    EXPECT_TRUE(c->isBlank("AMOUNT")) << "blanks leave the field empty";
}

TEST(Cursor, SeveralCursorsShareOneFileAndItsRecordLocks) {
    TempDir dir;
    std::string path = makeTable(dir, 3);
    auto a = openCursor(path);
    auto b = openCursor(path);
    // Both cursors share one Table object, and with it one set of record locks.
    EXPECT_EQ(&a->table(), &b->table()) << "one open file per process";
    ASSERT_TRUE(a->goTo(2).ok());
    ASSERT_TRUE(b->goTo(2).ok());
    ASSERT_TRUE(a->edit().ok());
    ASSERT_TRUE(b->edit().ok()) << "two windows of one program may hold the same row";
    ASSERT_TRUE(a->setString("CODE", "FROM_A").ok());
    ASSERT_TRUE(a->post().ok());
    // The lock on row 2 lasts while any cursor still holds it: a's post ends a's hold, but b keeps
    // it until its cancel.
    EXPECT_TRUE(a->table().recordLocked(2)) << "still held by the other cursor";
    b->cancel();
    EXPECT_FALSE(a->table().recordLocked(2));
    ASSERT_TRUE(b->goTo(2).ok());
    EXPECT_EQ(b->asString("CODE"), "FROM_A") << "a post is visible to the other cursor";

    ASSERT_TRUE(b->append().ok());
    ASSERT_TRUE(b->setString("CODE", "FROM_B").ok());
    ASSERT_TRUE(b->post().ok());
    EXPECT_EQ(codes(*a), (std::vector<std::string>{"C1", "FROM_A", "C3", "FROM_B"}));

    // An exclusive opening is refused while a and b still hold the file shared.
    EXPECT_EQ(Cursor::open(path, AccessMode::Exclusive).status().kind(), ErrorKind::InUse);
    a.reset();
    b.reset();
    // With both cursors released the exclusive opening succeeds, and while it lasts every other
    // opening, even ReadOnly, answers InUse.
    auto x = openCursor(path, AccessMode::Exclusive);
    ASSERT_TRUE(x);
    EXPECT_EQ(Cursor::open(path, AccessMode::Shared).status().kind(), ErrorKind::InUse);
    EXPECT_EQ(Cursor::open(path, AccessMode::ReadOnly).status().kind(), ErrorKind::InUse);
}

TEST(Cursor, FiltersAreSetChangedAndRemovedPerCursor) {
    TempDir dir;
    std::string path = makeTable(dir, 6);
    auto a = openCursor(path);
    auto b = openCursor(path);
    // AMOUNT > 2 keeps rows 3 to 6 and CODE <> 'C5' drops row 5, leaving C3, C4 and C6.
    ASSERT_TRUE(a->setFilter("AMOUNT > 2 .AND. CODE <> 'C5'").ok());
    EXPECT_EQ(a->asString("CODE"), "C3") << "setting a filter moves to the first visible row";
    EXPECT_EQ(codes(*a), (std::vector<std::string>{"C3", "C4", "C6"}));
    EXPECT_EQ(codes(*b).size(), 6u) << "the other cursor has no filter";
    // Row 1 is hidden by the filter, so goTo answers NotFound as for a deleted row.
    EXPECT_EQ(a->goTo(1).kind(), ErrorKind::NotFound);
    ASSERT_TRUE(a->last().ok());
    // From the last visible row, C6, prior passes over the hidden C5 to C4.
    ASSERT_TRUE(a->prior().ok());
    EXPECT_EQ(a->asString("CODE"), "C4");

    ASSERT_TRUE(a->setFilter("CODE = 'C1'").ok());
    EXPECT_EQ(codes(*a), (std::vector<std::string>{"C1"})) << "whole-value compare, not prefix";
    EXPECT_EQ(a->filter(), "CODE = 'C1'");
    // An expression that does not parse answers Expression and keeps the filter that was set
    // before it.
    Status bad = a->setFilter("AMOUNT >");
    EXPECT_EQ(bad.kind(), ErrorKind::Expression);
    EXPECT_EQ(a->filter(), "CODE = 'C1'") << "a bad filter leaves the old one";
    EXPECT_TRUE(a->clearFilter().ok());
    EXPECT_EQ(codes(*a).size(), 6u);
}

// The seam an index order plugs into: a reversed physical order walks the rows backwards and
// keeps the cursor's filter and deleted-row rules.
class ReverseOrder : public RecordOrder {
public:
    explicit ReverseOrder(Table& t) : m_table(t) {}
    // Record numbers run downward; 0 marks the end of the order in either direction, and last
    // gives 0 for an empty table.
    Result<uint32_t> first() override { return m_table.recordCount(); }
    Result<uint32_t> last() override { return m_table.recordCount() ? 1u : 0u; }
    // Counts down, so next from row 1 gives 0, the end; the record bytes are not needed, as the
    // order rests on the number alone.
    Result<uint32_t> next(uint32_t recno, const uint8_t*) override { return recno - 1; }
    Result<uint32_t> prior(uint32_t recno, const uint8_t*) override {
        // Counts up, giving 0 once past the last row of the file.
        return recno < m_table.recordCount() ? recno + 1 : 0u;
    }

private:
    Table& m_table;
};

TEST(Cursor, AnOrderReplacesThePhysicalOrder) {
    TempDir dir;
    auto c = openCursor(makeTable(dir, 4));
    ASSERT_TRUE(c->goTo(3).ok());
    // With row 3 deleted, the reversed walk is C4, C2, C1.
    ASSERT_TRUE(c->deleteRecord().ok());
    ASSERT_TRUE(c->setOrder(std::make_unique<ReverseOrder>(c->table())).ok());
    EXPECT_EQ(codes(*c), (std::vector<std::string>{"C4", "C2", "C1"}));
    ASSERT_TRUE(c->last().ok());
    EXPECT_EQ(c->asString("CODE"), "C1");
    // A seek landing on a hidden row moves on in the order's direction.
    ASSERT_TRUE(c->moveToOrderPosition(3).ok());
    // Position 3 holds the deleted row, so the move went on downward to row 2.
    EXPECT_EQ(c->asString("CODE"), "C2");
    ASSERT_TRUE(c->setFilter("AMOUNT > 2").ok());
    // Setting the filter moved the cursor to the first visible row, row 4; from position 2, rows 2
    // and 1 are both hidden, so the move reports eof and stays on row 4.
    ASSERT_TRUE(c->moveToOrderPosition(2).ok());
    EXPECT_TRUE(c->eof());
    EXPECT_EQ(c->asString("CODE"), "C4") << "the position is kept";
    EXPECT_TRUE(c->clearFilter().ok());
    // A null order brings back the physical order, with row 3 still hidden.
    ASSERT_TRUE(c->setOrder(nullptr).ok());
    EXPECT_EQ(codes(*c), (std::vector<std::string>{"C1", "C2", "C4"}));
}

// The index side learns of every write after it reached the file.
TEST(Cursor, ObserversSeeAppendsChangesAndDeletes) {
    struct Log : TableObserver {
        std::vector<std::string> events;
        Status recordAppended(uint32_t recno, const uint8_t*) override {
            events.push_back("append " + std::to_string(recno));
            return {};
        }
        // Logs the first byte of CODE before and after the change; byte 0 of a record is its
        // deletion flag.
        Status recordChanged(uint32_t recno, const uint8_t* before, const uint8_t* after) override {
            events.push_back("change " + std::to_string(recno) + " " +
                             std::string(1, char(before[1])) + std::string(1, char(after[1])));
            return {};
        }
        Status deletionChanged(uint32_t recno, const uint8_t*, bool deleted) override {
            events.push_back((deleted ? "delete " : "recall ") + std::to_string(recno));
            return {};
        }
    } log;
    TempDir dir;
    auto c = openCursor(makeTable(dir, 1));
    // The observer is added after makeTable, so that table's one row gives no event.
    c->table().addObserver(&log);
    ASSERT_TRUE(c->append().ok());
    ASSERT_TRUE(c->setString("CODE", "A").ok());
    ASSERT_TRUE(c->post().ok());
    ASSERT_TRUE(c->edit().ok());
    ASSERT_TRUE(c->setString("CODE", "B").ok());
    ASSERT_TRUE(c->post().ok());
    ASSERT_TRUE(c->deleteRecord().ok());
    ASSERT_TRUE(c->table().setDeleted(2, false).ok());
    c->table().removeObserver(&log);
    // The append's post gives recordAppended and no change, while the later edit's post gives the
    // before and after bytes A and B.
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"append 2", "change 2 AB", "delete 2", "recall 2"}));
}

}  // namespace

namespace {

TEST(Cursor, APostDoesNotBringBackARowAnotherCursorDeleted) {
    TempDir dir;
    std::string path = makeTable(dir, 2);
    auto a = openCursor(path);
    auto b = openCursor(path);
    ASSERT_TRUE(a->edit().ok());
    ASSERT_TRUE(a->setString("CODE", "EDITED").ok());
    // Both cursors start on row 1, so b deletes the very row that a is editing.
    ASSERT_TRUE(b->deleteRecord().ok());
    ASSERT_TRUE(a->post().ok());
    EXPECT_EQ(codes(*b), (std::vector<std::string>{"C2"}));
    // The header is 32 bytes plus three 32-byte field descriptors plus one end byte, so offset 129
    // is row 1's deletion flag, which a's post must not clear.
    EXPECT_EQ(readFile(path)[32 + 3 * 32 + 1], '*') << "row 1 stays deleted on disk";
}

}  // namespace

namespace {

// An index that fails after the row reached the file: the post reports it, the row is stored
// once and the cursor leaves insert mode (so moving on does not append it again).
TEST(Cursor, AFailingObserverIsReportedButTheRowStaysStoredOnce) {
    struct Failing : TableObserver {
        Status recordAppended(uint32_t, const uint8_t*) override {
            return {ErrorKind::IndexCorrupt, "index broken"};
        }
        Status recordChanged(uint32_t, const uint8_t*, const uint8_t*) override {
            return {ErrorKind::IndexCorrupt, "index broken"};
        }
        Status deletionChanged(uint32_t, const uint8_t*, bool) override { return {}; }
    } failing;
    TempDir dir;
    auto c = openCursor(makeTable(dir, 1));
    c->table().addObserver(&failing);
    ASSERT_TRUE(c->append().ok());
    ASSERT_TRUE(c->setString("CODE", "X").ok());
    // The row reached the file before the observer failed, so the post reports the failure and
    // still leaves insert mode on row 2.
    EXPECT_EQ(c->post().kind(), ErrorKind::IndexCorrupt);
    EXPECT_EQ(c->state(), CursorState::Browse);
    EXPECT_EQ(c->recordNumber(), 2u);
    ASSERT_TRUE(c->edit().ok());
    ASSERT_TRUE(c->setString("CODE", "Y").ok());
    // An edit's failed post also reports the failure and lets go of the record lock on row 2.
    EXPECT_EQ(c->post().kind(), ErrorKind::IndexCorrupt);
    EXPECT_FALSE(c->table().recordLocked(2));
    c->table().removeObserver(&failing);
    // Row 2 is stored once, holding the value Y from the edit.
    EXPECT_EQ(codes(*c), (std::vector<std::string>{"C1", "Y"}));
}

}  // namespace
