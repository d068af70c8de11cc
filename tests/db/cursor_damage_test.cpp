// A cursor move that meets a damaged index page leaves the cursor on no row and keeps the
// failure until the cursor is placed again, so a loop that tests eof() always ends.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "db/cdx_leaf.h"
#include "db_test_util.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix::db::testing {
namespace {

constexpr uint32_t kRows = 600;

std::string rowName(uint32_t n) {
    char name[16];
    std::snprintf(name, sizeof name, "ROW%04u", n);
    return name;
}

// NAMES.DBF with rows ROW0001..ROW0600 in key order and a NAME tag many leaves wide.
void createNames(const std::string& path) {
    auto fields = parseFieldList("NAME,Char,20;");
    ASSERT_TRUE(fields.ok()) << fields.status().message();
    ASSERT_TRUE(createTable(path, *fields).ok());
    auto c = openCursor(path, AccessMode::Exclusive);
    ASSERT_TRUE(c);
    for (uint32_t n = 1; n <= kRows; ++n) {
        ASSERT_TRUE(c->append().ok());
        ASSERT_TRUE(c->setString("NAME", rowName(n)).ok());
        ASSERT_TRUE(c->post().ok());
    }
    Status tagged = c->table().addIndexTag("NAME", "NAME", false);
    ASSERT_TRUE(tagged.ok()) << tagged.message();
}

enum class PageDamage { Garbage, OwnChild, KeyCount500 };

// Damages the NAME leaf holding row `recno` (every user of the file closed).
void damageLeaf(const std::string& cdxPath, uint32_t recno, PageDamage damage) {
    const test::Leaf leaf = test::LeafHolding(cdxPath, "NAME", recno);
    ASSERT_NE(leaf.page, 0u) << "row " << recno;
    std::string bytes = readFile(cdxPath);
    char* page = bytes.data() + leaf.page;
    switch (damage) {
        case PageDamage::Garbage:
            std::memset(page, 0xA5, 512);
            break;
        case PageDamage::OwnChild: {
            // An interior node of one entry whose child is the page itself.
            std::memset(page, 0, 512);
            page[2] = 1;
            std::memset(page + 4, 0xFF, 8);
            char* entry = page + 12;
            std::memset(entry, 'Z', size_t(leaf.keyLength));
            entry += leaf.keyLength;
            entry[3] = 1;
            for (int i = 0; i < 4; ++i) entry[4 + i] = char(leaf.page >> (24 - 8 * i));
            break;
        }
        case PageDamage::KeyCount500:
            page[2] = char(500 & 0xFF);
            page[3] = char(500 >> 8);
            break;
    }
    writeFile(cdxPath, bytes);
}

// A setup step that fails is told apart from the damage the move must meet.
#define SETUP(step)                                                               \
    do {                                                                          \
        if (Status setupStatus = (step); !setupStatus)                            \
            return Status(ErrorKind::Invalid, "setup: " + setupStatus.message()); \
    } while (0)

// Moves on with `step` until a move fails; ok when the walk ended without meeting the damage.
Status walkUntilFailure(const std::function<Status()>& step, const std::function<bool()>& ended) {
    for (uint32_t steps = 0; steps <= kRows && !ended(); ++steps)
        if (Status s = step(); !s) return s;
    return {};
}

Status walkForward(Cursor& c) {
    return walkUntilFailure([&] { return c.next(); }, [&] { return c.eof(); });
}

Status walkBackward(Cursor& c) {
    return walkUntilFailure([&] { return c.prior(); }, [&] { return c.bof(); });
}

TEST(CursorDamage, AFailedMoveLeavesNoRowAndKeepsTheFailureUntilPlacedAgain) {
    TempDir good;
    const std::string goodPath = good.path("NAMES.DBF");
    createNames(goodPath);
    if (HasFatalFailure()) return;

    // Rows before ROW0300 are hidden while `hideEarly` is set, so a walk from the first key
    // passes over the leaves before the damaged one.
    bool hideEarly = false;
    auto hideBefore300 = [&hideEarly](const uint8_t* record) {
        return !hideEarly || std::memcmp(record + 1, "ROW0300", 7) >= 0;
    };
    auto oddRows = [](const uint8_t* record) { return (record[7] - '0') % 2 == 1; };
    const IndexKey middle = IndexKey::text(rowName(300));

    struct Move {
        const char* what;
        uint32_t damagedRow;
        std::function<Status(Cursor&)> run;  // the answer of the move that meets the damage
    };
    const std::vector<Move> moves = {
        {"set index (to its first row)", 1, [](Cursor& c) { return c.setIndex("NAME"); }},
        {"first", 300,
         [&](Cursor& c) {
             SETUP(c.setFilter(hideBefore300, "from ROW0300"));
             SETUP(c.setIndex("NAME"));
             hideEarly = true;
             return c.first();
         }},
        {"last", kRows,
         [](Cursor& c) {
             SETUP(c.setIndex("NAME"));
             return c.last();
         }},
        {"next", 300,
         [](Cursor& c) {
             SETUP(c.setIndex("NAME"));
             return walkForward(c);
         }},
        {"prior", 300,
         [](Cursor& c) {
             SETUP(c.setIndex("NAME"));
             SETUP(c.last());
             return walkBackward(c);
         }},
        {"seek exact", 300,
         [&](Cursor& c) {
             SETUP(c.setIndex("NAME"));
             return c.seek(middle).status();
         }},
        {"seek nearest", 300,
         [&](Cursor& c) {
             SETUP(c.setIndex("NAME"));
             return c.seek(middle, SeekMode::Nearest).status();
         }},
        {"set range", 300,
         [&](Cursor& c) {
             SETUP(c.setIndex("NAME"));
             return c.setRange(middle, middle);
         }},
        {"next under a range", 300,
         [](Cursor& c) {
             SETUP(c.setIndex("NAME"));
             SETUP(c.setRange(IndexKey::text(rowName(100)), IndexKey::text(rowName(500))));
             return walkForward(c);
         }},
        {"prior under a range", 300,
         [](Cursor& c) {
             SETUP(c.setIndex("NAME"));
             SETUP(c.setRange(IndexKey::text(rowName(100)), IndexKey::text(rowName(500))));
             SETUP(c.last());
             return walkBackward(c);
         }},
        // Keys ending in 1: the walk seeks from key to key, one of them on the damaged leaf.
        {"next under a key part", 301,
         [](Cursor& c) {
             SETUP(c.setIndex("NAME"));
             SETUP(c.setRange(IndexKey::text(""), IndexKey::text(""), 6, IndexKey::text("1")));
             return walkForward(c);
         }},
        {"prior under a key part", 301,
         [](Cursor& c) {
             SETUP(c.setIndex("NAME"));
             SETUP(c.setRange(IndexKey::text(""), IndexKey::text(""), 6, IndexKey::text("1")));
             SETUP(c.last());
             return walkBackward(c);
         }},
        {"clear range", 300,
         [&](Cursor& c) {
             SETUP(c.setFilter(hideBefore300, "from ROW0300"));
             SETUP(c.setIndex("NAME"));
             SETUP(c.setRange(IndexKey::text(rowName(500)), IndexKey::text(rowName(599))));
             hideEarly = true;
             return c.clearRange();
         }},
        {"set filter", 300,
         [](Cursor& c) {
             SETUP(c.setIndex("NAME"));
             return c.setFilter("NAME >= 'ROW0300'");
         }},
        {"next under a filter", 300,
         [&](Cursor& c) {
             SETUP(c.setIndex("NAME"));
             SETUP(c.setFilter(oddRows, "odd rows"));
             return walkForward(c);
         }},
    };
    const std::pair<PageDamage, const char*> damages[] = {
        {PageDamage::Garbage, "garbage page"},
        {PageDamage::OwnChild, "page that is its own child"},
        {PageDamage::KeyCount500, "leaf whose key count is 500"},
    };

    for (const auto& [damage, damageName] : damages) {
        for (const Move& move : moves) {
            SCOPED_TRACE(std::string(move.what) + " over a " + damageName);
            TempDir dir;
            const std::string path = dir.path("NAMES.DBF");
            std::filesystem::copy_file(goodPath, path);
            std::filesystem::copy_file(good.path("NAMES.cdx"), dir.path("NAMES.cdx"));
            damageLeaf(dir.path("NAMES.cdx"), move.damagedRow, damage);
            if (HasFatalFailure()) return;
            hideEarly = false;
            auto c = openCursor(path);
            ASSERT_TRUE(c);

            const Status failed = move.run(*c);
            ASSERT_EQ(failed.kind(), ErrorKind::IndexCorrupt) << failed.message();
            EXPECT_TRUE(c->eof());
            EXPECT_TRUE(c->bof());
            EXPECT_EQ(c->recordNumber(), 0u);
            EXPECT_EQ(c->asString("NAME"), "");
            // The failure is kept: moving on without placing the cursor again answers it.
            for (Status kept : {c->next(), c->prior()}) {
                EXPECT_EQ(kept.kind(), ErrorKind::IndexCorrupt);
                EXPECT_EQ(kept.message(), failed.message());
            }
            EXPECT_TRUE(c->eof() && c->bof());

            // A loop that looks at no answer still ends, before the end of the rows.
            uint32_t seen = 0;
            for ((void)c->first(); !c->eof(); (void)c->next()) ASSERT_LT(++seen, kRows);

            // Placed again where the index is sound, the cursor moves on as before.
            hideEarly = false;
            ASSERT_TRUE(c->setIndex("").ok());
            ASSERT_TRUE(c->clearFilter().ok());
            EXPECT_EQ(c->recordNumber(), 1u);
            EXPECT_TRUE(c->next().ok());
            EXPECT_EQ(c->asString("NAME"), rowName(2));
        }
    }
}

}  // namespace
}  // namespace tolvenix::db::testing
