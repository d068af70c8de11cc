/*
 * Checks that the index tags keep matching the table's rows through edits, random appends, deletes
 * and recalls, failed posts, bulk loads, writes made with the index ignored, reindex, pack and tag
 * changes. Each test builds the sample patients in a fresh TempDir with createPatients, opens
 * cursors on it, and judges the result by walking a tag, seeking and calling checkIndex.
 * addIndexTag, reindex, pack and beginBulkAppend need exclusive use; a shared cursor gets Invalid
 * from each of them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "index_test_support.h"

namespace tolvenix::db::testing {
namespace {

TEST(IndexMaintenance, ARowWhoseKeyChangesStaysCurrentInItsNewPlace) {
    TempDir dir;
    std::string path = createPatients(dir);
    auto c = openCursor(path);
    // A second cursor on the same file, opened before the post, must see the new key order too.
    auto other = openCursor(path);
    ASSERT_TRUE(c && other);
    ASSERT_TRUE(c->setIndex("NAME").ok());
    ASSERT_TRUE(other->setIndex("NAME").ok());
    ASSERT_TRUE(*c->seek(IndexKey::text("JONES")));
    ASSERT_TRUE(c->edit().ok());
    ASSERT_TRUE(c->setString("NAME", "Young").ok());
    ASSERT_TRUE(c->post().ok());
    EXPECT_EQ(c->asString("CODE"), "P02");
    ASSERT_TRUE(c->next().ok());
    EXPECT_EQ(c->asString("CODE"), "P27");  // ZIMMER follows YOUNG
    // From ZIMMER the first prior lands back on YOUNG and the second on SMITHERS.
    ASSERT_TRUE(c->prior().ok());
    ASSERT_TRUE(c->prior().ok());
    EXPECT_EQ(c->asString("CODE"), "P33");  // SMITHERS comes before it
    // JONES (P02) was third in name order; as YOUNG it is now sixth, between SMITHERS and ZIMMER.
    EXPECT_EQ(walk(*other, "CODE"), (Codes{"P04", "P06", "P10", "P15", "P33", "P02", "P27"}));

    // Moving on from an edited row posts it first and moves from its new place.
    ASSERT_TRUE(*c->seek(IndexKey::text("ADAMS")));
    ASSERT_TRUE(c->edit().ok());
    ASSERT_TRUE(c->setString("NAME", "Smithfield").ok());
    // No post is called here: next itself must post the pending NAME change before it moves.
    ASSERT_TRUE(c->next().ok());
    EXPECT_EQ(c->asString("CODE"), "P02");  // SMITHERS < SMITHFIELD < YOUNG
    // Confirms that the implicit post left every tag matching its row.
    EXPECT_TRUE(c->table().checkIndex().ok()) << c->table().checkIndex().message();
}

TEST(IndexMaintenance, RandomAppendsEditsDeletesAndRecallsKeepEveryTagExact) {
    TempDir dir;
    std::string path = createPatients(dir);
    {
        auto c = openCursor(path, AccessMode::Exclusive);
        // A filtered tag: rows join or leave POSITIVE whenever a post moves BALANCE across zero.
        ASSERT_TRUE(c->table().addIndexTag("POSITIVE", "CODE", false, "BALANCE > 0").ok());
    }
    auto c = openCursor(path);
    ASSERT_TRUE(c);
    // A fixed seed keeps the 400 operations the same on every run, so a failure can be replayed.
    std::mt19937 rng(7);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    // Names that differ only in case, a non-ASCII letter and an empty string all exercise the
    // computed UPPER keys and their ties.
    const char* names[] = {"Able", "baker", "Cole", "Smith", "smith", "Zed", "Östlund", ""};
    for (int op = 0; op < 400; ++op) {
        // Values 0–2 append (about 30%), 8 deletes through the cursor, 9 flips the deleted flag
        // through the table without moving the cursor, and the rest edit.
        int what = pick(10);
        if (what < 3) {
            ASSERT_TRUE(c->append().ok());
        } else {
            auto count = c->recordCount();
            ASSERT_TRUE(count.ok());
            // Any row from 1 to the current count, deleted ones included.
            uint32_t recno = uint32_t(1 + pick(int(*count)));
            if (what == 9) {
                ASSERT_TRUE(c->table().setDeleted(recno, pick(2) == 0).ok());
                continue;
            }
            // goTo refuses a deleted row; the operation is skipped rather than failed.
            if (!c->goTo(recno).ok()) continue;  // a deleted row
            if (what == 8) {
                ASSERT_TRUE(c->deleteRecord().ok());
                continue;
            }
            ASSERT_TRUE(c->edit().ok());
        }
        char code[8];
        // Only 60 codes, Q000 to Q059, so the CODE tag keeps many duplicate keys.
        std::snprintf(code, sizeof code, "Q%03d", pick(60));
        EXPECT_TRUE(c->setString("CODE", code).ok());
        if (pick(2)) {
            EXPECT_TRUE(c->setString("NAME", names[pick(8)]).ok());
        }
        if (pick(2)) {
            EXPECT_TRUE(
                c->setDate("BIRTH", julianDay(1950 + pick(60), 1 + pick(12), 1 + pick(28))).ok());
        }
        if (pick(2)) {
            EXPECT_TRUE(c->setNumber("BALANCE", pick(2001) / 10.0 - 100).ok());
        }
        ASSERT_TRUE(c->post().ok());
    }
    Status checked = c->table().checkIndex();
    EXPECT_TRUE(checked.ok()) << checked.message();

    // Each tag walks the visible rows in key order.
    auto visible = walk(*c, "CODE").size();
    for (const char* tag : {"CODE", "NAME", "BIRTH", "BALANCE", "NAMEDESC", "VISIT"}) {
        ASSERT_TRUE(c->setIndex(tag).ok());
        EXPECT_EQ(walk(*c, "CODE").size(), visible) << tag;
    }
    ASSERT_TRUE(c->setIndex("POSITIVE").ok());
    for (expectOk(c->first()); !c->eof(); expectOk(c->next())) EXPECT_GT(c->asNumber("BALANCE"), 0);
    ASSERT_TRUE(c->setIndex("NAMEDESC").ok());
    auto names2 = walk(*c, "NAME");
    for (std::string& n : names2)
        for (char& ch : n) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    // is_sorted over reverse iterators checks that the upper-cased names never increase from first
    // to last.
    EXPECT_TRUE(std::is_sorted(names2.rbegin(), names2.rend()));
}

TEST(IndexMaintenance, AFailedIndexUpdateLeavesTheRowAsItWas) {
    TempDir dir;
    std::string path = createPatients(dir);
    auto c = openCursor(path);
    ASSERT_TRUE(c);
    // Another program holds the index's write lock: the post cannot change keys.
    auto file = FileSystem::posix().open(dir.path("PATIENTS.cdx"), OpenMode::ReadWrite);
    ASSERT_TRUE(file.ok());
    // The held lock range makes both the edit's post and the append's post fail with Locked.
    ASSERT_TRUE((*file)->lockRange(0x7FFFFFFE, 1, LockMode::Shared).ok());
    ASSERT_TRUE(c->goTo(1).ok());
    ASSERT_TRUE(c->edit().ok());
    ASSERT_TRUE(c->setString("NAME", "Changed").ok());
    EXPECT_EQ(c->post().kind(), ErrorKind::Locked);
    // cancel drops the failed change, so the next append starts from a clean buffer.
    c->cancel();
    ASSERT_TRUE(c->append().ok());
    ASSERT_TRUE(c->setString("NAME", "New").ok());
    EXPECT_EQ(c->post().kind(), ErrorKind::Locked);
    c->cancel();
    ASSERT_TRUE((*file)->unlockRange(0x7FFFFFFE, 1).ok());
    // Still the seven sample rows: the refused append added none.
    EXPECT_EQ(*c->recordCount(), 7u);
    ASSERT_TRUE(c->first().ok());
    // With no tag set, first is record 1, whose name must still be Smith after the refused edit.
    EXPECT_EQ(c->asString("NAME"), "Smith");
    EXPECT_TRUE(c->table().checkIndex().ok());
}

TEST(IndexMaintenance, ABulkLoadWritesRowsAndKeysBeforeAnythingReadsThem) {
    TempDir dir;
    std::string path = createPatients(dir);
    {
        auto shared = openCursor(path);
        // Bulk loading needs exclusive use; the shared cursor is refused with Invalid.
        EXPECT_EQ(shared->table().beginBulkAppend().kind(), ErrorKind::Invalid);
    }
    auto c = openCursor(path, AccessMode::Exclusive);
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->setIndex("CODE").ok());
    ASSERT_TRUE(c->table().beginBulkAppend().ok());
    for (int i = 0; i < 20000; ++i) {
        ASSERT_TRUE(c->append().ok());
        EXPECT_TRUE(c->setString("CODE", "B" + std::to_string(i)).ok());
        EXPECT_TRUE(c->setString("NAME", "Bulk").ok());
        ASSERT_TRUE(c->post().ok());
    }
    EXPECT_TRUE(*c->seek(IndexKey::text("B19999")));  // reading writes what is gathered
    // Seven sample rows plus 20000 appended: B19999, appended with i = 19999, is record 7 + 19999
    // + 1 = 20007.
    EXPECT_EQ(c->recordNumber(), 20007u);
    ASSERT_TRUE(c->append().ok());
    EXPECT_TRUE(c->setString("CODE", "LAST").ok());
    ASSERT_TRUE(c->post().ok());
    // Writes LAST, gathered after the seek, before the bulk load ends.
    ASSERT_TRUE(c->table().endBulkAppend().ok());
    // Rows gathered that endBulkAppend never wrote: closing the table writes nothing (a failure
    // there would be told to nobody); they are lost as to a killed program.
    ASSERT_TRUE(c->table().beginBulkAppend().ok());
    ASSERT_TRUE(c->append().ok());
    EXPECT_TRUE(c->setString("CODE", "UNENDED").ok());
    ASSERT_TRUE(c->post().ok());
    c.reset();
    auto again = openCursor(path);
    ASSERT_TRUE(again);
    // 20007 rows plus LAST; UNENDED was never written, so the count is 20008.
    EXPECT_EQ(*again->recordCount(), 20008u);
    EXPECT_TRUE(again->table().checkIndex().ok()) << again->table().checkIndex().message();
    ASSERT_TRUE(again->setIndex("CODE").ok());
    EXPECT_TRUE(*again->seek(IndexKey::text("LAST")));
}

TEST(IndexMaintenance, TheCheckFindsAKeyThatNoLongerFitsItsRow) {
    TempDir dir;
    std::string path = createPatients(dir);
    {
        // The first row changed with the index ignored: its tag keeps the old key.
        auto c = Cursor::open(path, AccessMode::Exclusive, FileSystem::posix(), IndexOpen::Ignore);
        ASSERT_TRUE(c.ok());
        // With the index ignored, the CODE tag keeps row 1's old key while the row now holds ZZZ.
        ASSERT_TRUE((*c)->goTo(1).ok() && (*c)->edit().ok());
        ASSERT_TRUE((*c)->setString("CODE", "ZZZ").ok());
        ASSERT_TRUE((*c)->post().ok());
    }
    auto c = openCursor(path, AccessMode::Exclusive);
    ASSERT_TRUE(c);
    const Status checked = c->table().checkIndex();
    EXPECT_EQ(checked.kind(), ErrorKind::IndexCorrupt);
    // The report must name the record whose key no longer fits.
    EXPECT_NE(checked.message().find("record 1 "), std::string::npos) << checked.message();
}

TEST(IndexMaintenance, ReindexRepairsAnIndexThatMissedRows) {
    TempDir dir;
    std::string path = createPatients(dir);
    {
        // Written with the index ignored: its keys fall behind.
        auto c = Cursor::open(path, AccessMode::Exclusive, FileSystem::posix(), IndexOpen::Ignore);
        ASSERT_TRUE(c.ok());
        ASSERT_TRUE((*c)->append().ok());
        ASSERT_TRUE((*c)->setString("CODE", "P99").ok());
        ASSERT_TRUE((*c)->post().ok());
    }
    auto c = openCursor(path, AccessMode::Exclusive);
    ASSERT_TRUE(c);
    // The row appended without the index has no key, so the check fails before the reindex.
    EXPECT_EQ(c->table().checkIndex().kind(), ErrorKind::IndexCorrupt);
    ASSERT_TRUE(c->setIndex("CODE").ok());
    ASSERT_TRUE(c->table().reindex().ok());
    EXPECT_TRUE(c->table().checkIndex().ok()) << c->table().checkIndex().message();
    EXPECT_TRUE(*c->seek(IndexKey::text("P99")));  // the cursor follows its tag
    // Reindex rebuilds the six sample tags and adds or drops none.
    EXPECT_EQ(c->table().indexTags().size(), 6u);
}

// A table large enough that its tags are built by several threads, with more tags than any of
// those threads: each tag holds exactly its own keys, in (key, record) order.
TEST(IndexMaintenance, ReindexOfALargeTableGivesEachOfManyTagsItsOwnKeys) {
    constexpr int kRows = 6000;
    constexpr int kTags = 40;
    TempDir dir;
    const std::string path = dir.path("ROWS.dbf");
    auto fields = parseFieldList("CODE,Char,40;");
    ASSERT_TRUE(fields.ok());
    ASSERT_TRUE(createTable(path, *fields).ok());
    auto c = openCursor(path, AccessMode::Exclusive);
    ASSERT_TRUE(c);
    std::mt19937 rng(5);
    std::vector<std::string> codes;
    ASSERT_TRUE(c->table().beginBulkAppend().ok());
    for (int i = 0; i < kRows; ++i) {
        std::string code;
        // Each code is 40 random letters, one per tag, from a fixed seed.
        for (int k = 0; k < kTags; ++k) code += char('A' + rng() % 26);
        codes.push_back(code);
        ASSERT_TRUE(c->append().ok());
        ASSERT_TRUE(c->setString("CODE", code).ok());
        ASSERT_TRUE(c->post().ok());
    }
    ASSERT_TRUE(c->table().endBulkAppend().ok());
    // Tag Tn is the row's letter n: few keys, long runs of ties.
    for (int t = 0; t < kTags; ++t)
        ASSERT_TRUE(c->table()
                        .addIndexTag("T" + std::to_string(t),
                                     "SUBSTR(CODE, " + std::to_string(t + 1) + ", 1)", false)
                        .ok());
    ASSERT_TRUE(c->table().reindex().ok());
    for (int t = 0; t < kTags; ++t) {
        SCOPED_TRACE(t);
        std::vector<std::pair<char, uint32_t>> expected;
        for (int i = 0; i < kRows; ++i) expected.emplace_back(codes[size_t(i)][size_t(t)], i + 1);
        // Sorting the pairs puts ties in record-number order, which the tag must follow too.
        std::sort(expected.begin(), expected.end());
        ASSERT_TRUE(c->setIndex("T" + std::to_string(t)).ok());
        size_t at = 0;
        // at counts the rows walked; it must reach exactly kRows, no more and no fewer.
        for (Status s = c->first(); s.ok() && !c->eof(); s = c->next(), ++at) {
            ASSERT_LT(at, expected.size());
            ASSERT_EQ(c->recordNumber(), expected[at].second) << at;
        }
        EXPECT_EQ(at, expected.size());
    }
}

TEST(IndexMaintenance, PackDropsDeletedRowsAndDeadMemoBlocksKeepingTags) {
    TempDir dir;
    std::string path = createPatients(dir);
    std::string memo = dir.path("PATIENTS.fpt");
    {
        auto c = openCursor(path);
        ASSERT_TRUE(c);
        // Three rounds rewrite every memo with 200, 400 and then 600 bytes, leaving the earlier
        // blocks dead.
        for (int round = 0; round < 3; ++round) {
            for (expectOk(c->first()); !c->eof(); expectOk(c->next())) {
                ASSERT_TRUE(c->edit().ok());
                std::string text(200 * (round + 1), char('a' + round));
                ASSERT_TRUE(c->setMemoText("NOTES", c->asString("CODE") + text).ok());
                ASSERT_TRUE(c->post().ok());
            }
        }
        // Rows 2, 4 and 6 (JONES, ADAMS, BAKER) are marked deleted for the pack to drop.
        for (uint32_t recno : {2u, 4u, 6u}) ASSERT_TRUE(c->table().setDeleted(recno, true).ok());
    }
    auto before = std::filesystem::file_size(memo);
    auto c = openCursor(path, AccessMode::Exclusive);
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->setIndex("NAME").ok());
    Status packed = c->table().pack();
    ASSERT_TRUE(packed.ok()) << packed.message();
    // Dropping the dead blocks and the deleted rows' memos must more than halve the memo file.
    EXPECT_LT(std::filesystem::file_size(memo), before / 2);
    EXPECT_EQ(*c->recordCount(), 4u);
    // Seven rows minus three leaves four, walked by NAME as SMITH, SMITH, SMITHERS, ZIMMER.
    EXPECT_EQ(walk(*c, "CODE"), (Codes{"P10", "P15", "P33", "P27"}));
    for (expectOk(c->first()); !c->eof(); expectOk(c->next()))
        EXPECT_EQ(*c->memoText("NOTES"), c->asString("CODE") + std::string(600, 'c'));
    EXPECT_TRUE(c->table().checkIndex().ok()) << c->table().checkIndex().message();
    ASSERT_TRUE(c->setIndex("BIRTH").ok());
    EXPECT_TRUE(*c->seek(IndexKey::date(julianDay(1969, 3, 3))));
    // BIRTH must point at the renumbered record: four rows remain, and 4 is the last of them.
    EXPECT_EQ(c->recordNumber(), 4u);
    c.reset();
    // The packed files open again, index and all.
    auto again = openCursor(path);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->table().checkIndex().ok());
    // Pack's work file must not be left behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path("PATIENTS~pack.dbf")));
}

TEST(IndexMaintenance, TagsAreAddedReplacedAndDroppedOnlyWithExclusiveUse) {
    TempDir dir;
    std::string path = createPatients(dir);
    {
        auto shared = openCursor(path);
        EXPECT_EQ(shared->table().addIndexTag("X", "CODE", false).kind(), ErrorKind::Invalid);
        EXPECT_EQ(shared->table().reindex().kind(), ErrorKind::Invalid);
        EXPECT_EQ(shared->table().pack().kind(), ErrorKind::Invalid);
    }
    auto c = openCursor(path, AccessMode::Exclusive);
    ASSERT_TRUE(c);
    // Adding "code" replaces the existing CODE tag: the count stays at six and the name is matched
    // without regard to case.
    ASSERT_TRUE(c->table().addIndexTag("code", "NAME", true, "BALANCE > 0").ok());
    auto tags = c->table().indexTags();
    ASSERT_EQ(tags.size(), 6u);
    auto code = std::find_if(tags.begin(), tags.end(), [](auto& t) { return t.name == "CODE"; });
    ASSERT_NE(code, tags.end());
    EXPECT_EQ(code->expression, "NAME");
    EXPECT_EQ(code->forExpression, "BALANCE > 0");
    EXPECT_TRUE(code->descending);
    // An expression naming an unknown field is refused with Expression.
    EXPECT_EQ(c->table().addIndexTag("BAD", "NOFIELD", false).kind(), ErrorKind::Expression);
    EXPECT_TRUE(c->table().checkIndex().ok());

    ASSERT_TRUE(c->table().deleteIndexFile().ok());
    EXPECT_FALSE(c->table().hasIndex());
    // Bit 0x01 of the table flags must be cleared along with the index file.
    EXPECT_EQ(c->table().tableFlags() & 0x01, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path("PATIENTS.cdx")));
    c.reset();
    auto plain = openCursor(path);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->indexNames().empty());
}

}  // namespace
}  // namespace tolvenix::db::testing
