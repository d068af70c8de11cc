/*
 * Drives a cursor over the patients table's tags: walking each order forwards and back, listing an
 * order's record numbers straight from its tag, seeking in exact, partial and nearest mode on
 * text, date, number and compound keys, and limiting the walk with ranges, expression filters and
 * predicate filters. Every test starts from a fresh table made by createPatients, so the expected
 * code lists follow from its seven rows. A seek or range key of the wrong type for the tag, or a
 * seek with no tag set, is rejected as Invalid.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "index_test_support.h"
#include "tolvenix/db/expression.h"

namespace tolvenix::db::testing {
namespace {

TEST(IndexOrder, TagsOrderRowsAndWalkBothWays) {
    TempDir dir;
    std::string path = createPatients(dir);
    auto c = openCursor(path);
    ASSERT_TRUE(c);
    // indexNames lists the tags in name order.
    EXPECT_EQ(c->indexNames(), (Codes{"BALANCE", "BIRTH", "CODE", "NAME", "NAMEDESC", "VISIT"}));
    struct Case {
        const char* tag;
        Codes codes;
    } cases[] = {
        {"CODE", {"P02", "P04", "P06", "P10", "P15", "P27", "P33"}},
        {"name", {"P04", "P06", "P02", "P10", "P15", "P33", "P27"}},
        {"BIRTH", {"P04", "P27", "P02", "P10", "P15", "P33", "P06"}},
        {"BALANCE", {"P02", "P06", "P33", "P10", "P27", "P15", "P04"}},
        {"NAMEDESC", {"P27", "P33", "P15", "P10", "P02", "P06", "P04"}},
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(c->setIndex(k.tag).ok()) << k.tag;
        EXPECT_EQ(c->indexName(), std::string(k.tag) == "name" ? "NAME" : k.tag);
        EXPECT_EQ(walk(*c, "CODE"), k.codes) << k.tag;
        // walkBack must give the same list as the forward walk, so both directions agree on the
        // order.
        EXPECT_EQ(walkBack(*c, "CODE"), k.codes) << k.tag;
    }
    EXPECT_EQ(c->setIndex("NOPE").kind(), ErrorKind::NotFound);
    // An empty tag name returns to record order.
    ASSERT_TRUE(c->setIndex("").ok());
    EXPECT_EQ(c->indexName(), "");
    // Dropping the tag keeps the cursor on the row it stood on.
    EXPECT_EQ(c->asString("CODE"), "P10");
}

// The record numbers of an order read from its tag alone: the rows a walk gives, in its order,
// and a deleted row still among them (the tag keeps its key).
TEST(IndexOrder, RecordNumbersComeFromTheTagAlone) {
    TempDir dir;
    std::string path = createPatients(dir);
    auto c = openCursor(path);
    ASSERT_TRUE(c);
    std::vector<std::vector<uint32_t>> before;
    // The empty name lists record order, giving the same check for the table with no tag set.
    for (const char* tag : {"CODE", "BALANCE", "NAMEDESC", ""}) {
        ASSERT_TRUE(c->setIndex(tag).ok()) << tag;
        std::vector<uint32_t> walked;
        for (Status s = c->first(); s && !c->eof(); s = c->next())
            walked.push_back(c->recordNumber());
        // The tag's record numbers must equal the rows a walk visits, in the same order.
        auto listed = c->orderRecordNumbers();
        ASSERT_TRUE(listed.ok()) << tag;
        EXPECT_EQ(*listed, walked) << tag;
        before.push_back(*listed);
    }
    ASSERT_TRUE(c->setIndex("").ok());
    ASSERT_TRUE(c->goTo(3).ok());
    // Record 3 is deleted in record order, then each order is listed again.
    ASSERT_TRUE(c->deleteRecord().ok());
    int at = 0;
    for (const char* tag : {"CODE", "BALANCE", "NAMEDESC", ""}) {
        ASSERT_TRUE(c->setIndex(tag).ok()) << tag;
        auto listed = c->orderRecordNumbers();
        ASSERT_TRUE(listed.ok()) << tag;
        // Each list must be unchanged, the deleted row included.
        EXPECT_EQ(*listed, before[size_t(at++)]) << tag;
    }
}

// Exact needs a whole key, so "P1" fails on CODE; Partial matches a leading part, so "P1" finds
// P10; Nearest lands on the first key at or after the sought one and reports found only on a
// match, so "P11" lands on P15 with false and "P99" runs off the end.
TEST(IndexSeek, ExactPartialAndNearestOnEveryKeyType) {
    TempDir dir;
    std::string path = createPatients(dir);
    auto c = openCursor(path);
    ASSERT_TRUE(c);
    const char* eof = "(eof)";
    struct Case {
        const char* tag;
        IndexKey key;
        SeekMode mode;
        bool found;
        const char* code;  // the row after the seek; "P04" = stayed where it was
    } cases[] = {
        {"CODE", IndexKey::text("P10"), SeekMode::Exact, true, "P10"},
        {"CODE", IndexKey::text("P1"), SeekMode::Exact, false, "P04"},
        {"CODE", IndexKey::text("P1"), SeekMode::Partial, true, "P10"},
        {"CODE", IndexKey::text("P11"), SeekMode::Partial, false, "P04"},
        {"CODE", IndexKey::text("P11"), SeekMode::Nearest, false, "P15"},
        {"CODE", IndexKey::text("P1"), SeekMode::Nearest, true, "P10"},
        {"CODE", IndexKey::text("P99"), SeekMode::Nearest, false, eof},
        {"NAME", IndexKey::text("SMITH"), SeekMode::Exact, true, "P10"},
        {"NAME", IndexKey::text("SMITHERS"), SeekMode::Exact, true, "P33"},
        {"NAME", IndexKey::text("SMITHE"), SeekMode::Exact, false, "P04"},
        {"NAME", IndexKey::text("SMITHE"), SeekMode::Partial, true, "P33"},
        {"BIRTH", IndexKey::date(julianDay(1980, 5, 1)), SeekMode::Exact, true, "P10"},
        {"BIRTH", IndexKey::date(julianDay(1985, 1, 1)), SeekMode::Exact, false, "P04"},
        {"BIRTH", IndexKey::date(julianDay(1985, 1, 1)), SeekMode::Nearest, false, "P33"},
        {"BIRTH", IndexKey::date(0), SeekMode::Exact, true, "P04"},
        {"BALANCE", IndexKey::number(-0.0), SeekMode::Exact, true, "P33"},
        {"BALANCE", IndexKey::number(-3), SeekMode::Exact, true, "P02"},
        {"BALANCE", IndexKey::number(11), SeekMode::Nearest, false, "P27"},
        {"BALANCE", IndexKey::number(1e9), SeekMode::Nearest, false, eof},
        {"NAMEDESC", IndexKey::text("SMITH"), SeekMode::Exact, true, "P15"},
        {"NAMEDESC", IndexKey::text("SMI"), SeekMode::Partial, true, "P33"},
        {"NAMEDESC", IndexKey::text("M"), SeekMode::Nearest, false, "P02"},
        {"NAMEDESC", IndexKey::text("A"), SeekMode::Nearest, true, "P04"},
        {"NAMEDESC", IndexKey::text("AA"), SeekMode::Nearest, false, eof},
        {"VISIT", IndexKey::text("     10.50"), SeekMode::Partial, true, "P10"},
        {"VISIT", IndexKey::text("     10.5019800501"), SeekMode::Exact, true, "P10"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.tag) + " " + k.key.utf8);
        ASSERT_TRUE(c->setIndex(k.tag).ok());
        // Record 4 is P04, so a failed Exact or Partial seek that leaves the cursor in place reads
        // P04.
        ASSERT_TRUE(c->goTo(4).ok());
        auto found = c->seek(k.key, k.mode);
        ASSERT_TRUE(found.ok()) << found.status().message();
        EXPECT_EQ(*found, k.found);
        EXPECT_EQ(c->eof() ? std::string(eof) : c->asString("CODE"), k.code);
    }
    // The VISIT tag is still set from the last case; a number key on its text keys is rejected.
    EXPECT_EQ(c->seek(IndexKey::number(1)).status().kind(), ErrorKind::Invalid);
    ASSERT_TRUE(c->setIndex("").ok());
    // With no tag set there is nothing to seek in.
    EXPECT_EQ(c->seek(IndexKey::text("P10")).status().kind(), ErrorKind::Invalid);
}

TEST(IndexSeek, PassesOverRowsTheFilterOrTheRangeHides) {
    TempDir dir;
    std::string path = createPatients(dir);
    auto c = openCursor(path);
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->setIndex("NAME").ok());
    ASSERT_TRUE(c->setFilter("CODE <> 'P10'").ok());
    // The filter hides P10, so the seek passes over it to the next SMITH, P15.
    auto found = c->seek(IndexKey::text("SMITH"));
    ASSERT_TRUE(found.ok());
    EXPECT_TRUE(*found);
    EXPECT_EQ(c->asString("CODE"), "P15");
    ASSERT_TRUE(c->setFilter("CODE <> 'P10' .AND. CODE <> 'P15'").ok());
    // With both plain SMITH rows hidden an exact seek finds nothing, while a partial one reaches
    // SMITHERS.
    EXPECT_FALSE(*c->seek(IndexKey::text("SMITH")));
    EXPECT_TRUE(*c->seek(IndexKey::text("SMITH"), SeekMode::Partial));  // SMITHERS
    EXPECT_EQ(c->asString("CODE"), "P33");
    EXPECT_TRUE(c->clearFilter().ok());

    // A seek below the range finds the range's first row; one beyond it finds nothing.
    ASSERT_TRUE(c->setRange(IndexKey::text("B"), IndexKey::text("S")).ok());
    // A below the range's low bound is not found, and nearest lands on the range's first row, P06.
    EXPECT_FALSE(*c->seek(IndexKey::text("A"), SeekMode::Nearest));
    EXPECT_EQ(c->asString("CODE"), "P06");
    // A key beyond the range finds nothing and the cursor stays on P06.
    EXPECT_FALSE(*c->seek(IndexKey::text("ZIMMER")));
    EXPECT_EQ(c->asString("CODE"), "P06");
}

// A filter given as a predicate over the stored row hides rows as an expression filter does.
TEST(IndexSeek, PredicateFiltersHideRowsLikeExpressions) {
    TempDir dir;
    std::string path = createPatients(dir);
    auto c = openCursor(path);
    ASSERT_TRUE(c);
    // Compiled once against the table's layout and code page; the filter below holds it by
    // reference, so it must outlive the filter.
    auto code = Expression::compile("CODE", c->layout(), c->table().codePage());
    ASSERT_TRUE(code.ok());
    // Held by shared pointer and copied into the filter, so the filter owns its own reference to
    // the hidden code.
    auto hidden = std::make_shared<std::string>("P10");
    ASSERT_TRUE(c->setIndex("NAME").ok());
    ASSERT_TRUE(c->setFilter(
                     [&code, hidden](const uint8_t* record) {
                         std::string_view value = code->evaluateCharacter(record);
                         // CODE is stored padded with spaces, so trailing spaces are cut before
                         // comparing.
                         return value.substr(0, value.find_last_not_of(' ') + 1) != *hidden;
                     },
                     "not P10")
                    .ok());
    // filter() reports the description given with the predicate.
    EXPECT_EQ(c->filter(), "not P10");
    auto found = c->seek(IndexKey::text("SMITH"));
    ASSERT_TRUE(found.ok());
    EXPECT_TRUE(*found);
    EXPECT_EQ(c->asString("CODE"), "P15");
    int visible = 0;
    for (Status s = c->first(); s && !c->eof(); s = c->next()) {
        EXPECT_NE(c->asString("CODE"), "P10");
        ++visible;
    }
    EXPECT_TRUE(c->clearFilter().ok());
    int all = 0;
    for (Status s = c->first(); s && !c->eof(); s = c->next()) ++all;
    // Exactly one row, P10, is hidden.
    EXPECT_EQ(visible, all - 1);
}

TEST(IndexRange, PrefixBoundsSentinelsAndFiltersWalkBothWays) {
    TempDir dir;
    std::string path = createPatients(dir);
    auto c = openCursor(path);
    ASSERT_TRUE(c);
    // The highest date used as the open top of a date range.
    const int32_t lastDay = julianDay(9999, 12, 31);
    struct Case {
        const char* tag;
        IndexKey low, high;
        const char* filter;
        Codes codes;
    } cases[] = {
        {"NAME", IndexKey::text("SMITH"), IndexKey::text("SMITH"), "", {"P10", "P15", "P33"}},
        {"NAME", IndexKey::text("B"), IndexKey::text("S"), "", {"P06", "P02", "P10", "P15", "P33"}},
        {"NAME", IndexKey::text("B"), IndexKey::text("S"), "BALANCE > 0", {"P10", "P15"}},
        {"NAME",
         IndexKey::text(""),
         IndexKey::text("zzzzzzzzzz"),
         "CODE <> 'P0'",
         {"P04", "P06", "P02", "P10", "P15", "P33", "P27"}},
        {"NAME", IndexKey::text("C"), IndexKey::text("D"), "", {}},
        {"NAMEDESC",
         IndexKey::text("B"),
         IndexKey::text("S"),
         "",
         {"P33", "P15", "P10", "P02", "P06"}},
        {"CODE", IndexKey::text("P1"), IndexKey::text("P2"), "", {"P10", "P15", "P27"}},
        {"BIRTH",
         IndexKey::date(0),
         IndexKey::date(lastDay),
         "",
         {"P04", "P27", "P02", "P10", "P15", "P33", "P06"}},
        {"BIRTH",
         IndexKey::date(julianDay(1975, 1, 1)),
         IndexKey::date(lastDay),
         "",
         {"P02", "P10", "P15", "P33", "P06"}},
        {"BALANCE", IndexKey::number(-1), IndexKey::number(12), "", {"P06", "P33", "P10", "P27"}},
        {"VISIT", IndexKey::text("     10.50"), IndexKey::text("     10.50"), "", {"P10"}},
        {"VISIT", IndexKey::text("     10.50"), IndexKey::text("     10.5019991231"), "", {"P10"}},
    };
    // Range bounds act as key prefixes: low and high "SMITH" take the three rows whose names start
    // with SMITH, and B..S takes the five names from B through those starting with S.
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.tag) + " " + k.low.utf8 + ".." + k.high.utf8 + " " + k.filter);
        ASSERT_TRUE(c->setIndex(k.tag).ok());
        if (*k.filter) {
            ASSERT_TRUE(c->setFilter(k.filter).ok());
        }
        ASSERT_TRUE(c->setRange(k.low, k.high).ok());
        // Setting a range puts the cursor on its first row, or at end of file when the range is
        // empty.
        EXPECT_EQ(k.codes.empty() ? "" : k.codes.front(), c->eof() ? "" : c->asString("CODE"));
        EXPECT_EQ(walk(*c, "CODE"), k.codes);
        EXPECT_EQ(walkBack(*c, "CODE"), k.codes);
        // The filter is cleared each case so it does not carry into the next one.
        EXPECT_TRUE(c->clearFilter().ok());
    }
    // Rows outside the range cannot be gone to; clearing the range brings them back.
    ASSERT_TRUE(c->setIndex("CODE").ok());
    ASSERT_TRUE(c->setRange(IndexKey::text("P1"), IndexKey::text("P2")).ok());
    // Record 2 lies outside P1..P2 and cannot be gone to, while record 5 lies inside.
    EXPECT_EQ(c->goTo(2).kind(), ErrorKind::NotFound);
    EXPECT_TRUE(c->goTo(5).ok());
    EXPECT_TRUE(c->clearRange().ok());
    EXPECT_EQ(walk(*c, "CODE").size(), 7u);
    // Number bounds on the CODE tag's text keys are rejected.
    EXPECT_EQ(c->setRange(IndexKey::number(1), IndexKey::number(2)).kind(), ErrorKind::Invalid);
}

}  // namespace
}  // namespace tolvenix::db::testing
