// A range with a key part: of the keys in the range only those that hold the part at its
// offset. Walked both ways, sought and gone to as a plain model of the keys gives them, also
// after a row's key changed in a post and after another program changed rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "db_test_util.h"
#include "tolvenix/db/table_files.h"
#include "two_programs.h"

namespace tolvenix::db::testing {
namespace {

// KEYS.DBF: CODE and KEY (a three-byte head and a three-byte tail), tags KEY and KEYDESC.
constexpr size_t kKeyLength = 6;

struct Entry {
    std::string key;
    uint32_t recno;
    std::string code;
};
using Entries = std::vector<Entry>;
using Recnos = std::vector<uint32_t>;

// Heads with their byte at either edge among them (no head beyond them to step to).
std::string randomKey(std::mt19937& rng) {
    static const std::string heads[] = {"AAA", "AAB", "AB ", "ABA", "B  ",
                                        "BA ", "BAB", "C  ", "\xFF\xFF\xFF",
                                        std::string("\0\0\0", 3)};
    static const char* tails[] = {"A  ", "AB ", "ABC", "B  ", "BA ", "   ", "AA "};
    return heads[rng() % 10] + tails[rng() % 7];
}

Status putKey(Cursor& c, const std::string& key) {
    return c.setStoredField(c.fieldIndex("KEY"), reinterpret_cast<const uint8_t*>(key.data()));
}

std::string createKeys(const TempDir& dir, int rows) {
    const std::string path = dir.path("KEYS.DBF");
    auto fields = parseFieldList("CODE,Char,6;KEY,Char,6;");
    EXPECT_TRUE(fields.ok());
    EXPECT_TRUE(createTable(path, *fields).ok());
    auto c = openCursor(path, AccessMode::Exclusive);
    if (!c) return path;
    std::mt19937 rng(11);
    for (int i = 1; i <= rows; ++i) {
        EXPECT_TRUE(c->append().ok());
        EXPECT_TRUE(c->setString("CODE", std::to_string(i)).ok());
        EXPECT_TRUE(putKey(*c, randomKey(rng)).ok());
        EXPECT_TRUE(c->post().ok());
    }
    EXPECT_TRUE(c->table().addIndexTag("KEY", "KEY", false).ok());
    EXPECT_TRUE(c->table().addIndexTag("KEYDESC", "KEY", true).ok());
    return path;
}

// The rows as the file holds them, in key order (equal keys by record number).
Entries model(const std::string& path) {
    auto c = openCursor(path);
    Entries out;
    if (!c) return out;
    const size_t at = c->layout().offsets[size_t(c->fieldIndex("KEY"))];
    for (expectOk(c->first()); !c->eof(); expectOk(c->next()))
        out.push_back({std::string(reinterpret_cast<const char*>(c->recordBytes()) + at,
                                   kKeyLength),
                       c->recordNumber(), c->asString("CODE")});
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key < b.key : a.recno < b.recno;
    });
    return out;
}

// The filter of the tests: codes ending in 7 hidden.
bool codeShown(std::string_view code) {
    return code.empty() || code.back() != '7';
}
bool rowShown(const uint8_t* record) {
    std::string_view code(reinterpret_cast<const char*>(record) + 1, 6);
    return codeShown(code.substr(0, code.find_last_not_of(' ') + 1));
}

int comparePrefix(std::string_view key, std::string_view bound) {
    return key.substr(0, bound.size()).compare(bound.substr(0, key.size()));
}

struct Case {
    const char* what;
    std::string low, high;
    size_t at;
    std::string part;
};

// The model's entries the case lets through, in the order of the tag.
Entries expected(const Entries& all, const Case& k, bool filtered, bool descending) {
    Entries out;
    for (const Entry& e : all) {
        if (!k.low.empty() && comparePrefix(e.key, k.low) < 0) continue;
        if (!k.high.empty() && comparePrefix(e.key, k.high) > 0) continue;
        if (e.key.compare(k.at, k.part.size(), k.part) != 0) continue;
        if (filtered && !codeShown(e.code)) continue;
        out.push_back(e);
    }
    if (descending) std::reverse(out.begin(), out.end());
    return out;
}

Recnos recnos(const Entries& entries) {
    Recnos out;
    for (const Entry& e : entries) out.push_back(e.recno);
    return out;
}

Recnos forwards(Cursor& c) {
    Recnos out;
    for (expectOk(c.first()); !c.eof(); expectOk(c.next())) out.push_back(c.recordNumber());
    return out;
}

Recnos backwards(Cursor& c) {
    Recnos out;
    for (expectOk(c.last()); !c.bof(); expectOk(c.prior()))
        out.insert(out.begin(), c.recordNumber());
    return out;
}

Status setPart(Cursor& c, const Case& k) {
    return c.setRange(IndexKey::text(k.low), IndexKey::text(k.high), k.at, IndexKey::text(k.part));
}

const Case kCases[] = {
    {"across every head", "", "", 3, "A"},
    {"a whole tail", "", "", 3, "ABC"},
    {"no key holds it", "", "", 3, "Z"},
    {"inside a range of heads", "AA", "B", 3, "AB"},
    {"range ends on heads without it", "AAB", "BA ", 3, "B"},
    {"a range of one head", "AB ", "AB ", 3, "A"},
    {"from a low key inside a head", "AAAAB", "BAB", 3, "AB"},
    {"at offset 0: a prefix", "", "", 0, "AB"},
    {"the tail's second byte", "", "", 4, "B"},
    {"the last byte", "", "", 5, " "},
};

TEST(IndexPart, WalksBothWaysAsTheModelGivesThem) {
    TempDir dir;
    const std::string path = createKeys(dir, 500);
    const Entries all = model(path);
    auto c = openCursor(path);
    ASSERT_TRUE(c);
    for (const char* tag : {"KEY", "KEYDESC"}) {
        for (bool filtered : {false, true}) {
            ASSERT_TRUE(c->setIndex(tag).ok());
            if (filtered) {
                ASSERT_TRUE(c->setFilter(rowShown, "codes not ending in 7").ok());
            } else {
                ASSERT_TRUE(c->clearFilter().ok());
            }
            for (const Case& k : kCases) {
                SCOPED_TRACE(std::string(k.what) + " " + tag + (filtered ? " filtered" : ""));
                ASSERT_TRUE(setPart(*c, k).ok());
                const bool descending = std::string(tag) == "KEYDESC";
                const Recnos want = recnos(expected(all, k, filtered, descending));
                EXPECT_EQ(c->eof() ? 0u : c->recordNumber(), want.empty() ? 0u : want.front());
                EXPECT_EQ(forwards(*c), want);
                EXPECT_EQ(backwards(*c), want);
                // The rows the order leaves out cannot be gone to; those it holds can.
                for (const Entry& e : all) {
                    const bool held = std::find(want.begin(), want.end(), e.recno) != want.end();
                    EXPECT_EQ(c->goTo(e.recno).ok(), held) << e.recno;
                }
            }
        }
    }
    // The range's bounds alone again: the part goes with the range it was set with.
    ASSERT_TRUE(c->clearFilter().ok());
    ASSERT_TRUE(c->setIndex("KEY").ok());
    ASSERT_TRUE(setPart(*c, kCases[0]).ok());
    ASSERT_TRUE(c->setRange(IndexKey::text("AB"), IndexKey::text("AB")).ok());
    EXPECT_EQ(forwards(*c), recnos(expected(all, {"", "AB", "AB", 0, ""}, false, false)));
    ASSERT_TRUE(setPart(*c, kCases[0]).ok());
    ASSERT_TRUE(c->clearRange().ok());
    EXPECT_EQ(forwards(*c).size(), all.size());
    EXPECT_EQ(c->setRange(IndexKey::text(""), IndexKey::text(""), 4, IndexKey::text("ABC")).kind(),
              ErrorKind::Invalid);
}

TEST(IndexPart, SeeksFindTheFirstKeyWithThePart) {
    TempDir dir;
    const std::string path = createKeys(dir, 500);
    const Entries all = model(path);
    auto c = openCursor(path);
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->setIndex("KEY").ok());
    ASSERT_TRUE(c->setFilter(rowShown, "codes not ending in 7").ok());
    for (const Case& k : {kCases[0], kCases[3], kCases[6]}) {
        ASSERT_TRUE(setPart(*c, k).ok());
        const Entries want = expected(all, k, true, false);
        ASSERT_FALSE(want.empty());
        for (const char* sought : {"", "A", "AAB", "AABAB", "AB", "ABAB", "B", "BAB", "C", "Z"}) {
            for (SeekMode mode : {SeekMode::Exact, SeekMode::Partial, SeekMode::Nearest}) {
                SCOPED_TRACE(std::string(k.what) + " seeking " + sought + " mode " +
                             std::to_string(int(mode)));
                std::string bytes = sought;
                if (mode == SeekMode::Exact) bytes.resize(kKeyLength, ' ');
                auto hit = std::find_if(want.begin(), want.end(), [&](const Entry& e) {
                    return comparePrefix(e.key, bytes) >= 0;
                });
                const bool found =
                    hit != want.end() && hit->key.compare(0, bytes.size(), bytes) == 0;
                ASSERT_TRUE(c->goTo(want.back().recno).ok());
                auto answer = c->seek(IndexKey::text(sought), mode);
                ASSERT_TRUE(answer.ok()) << answer.status().message();
                EXPECT_EQ(*answer, found);
                uint32_t row = want.back().recno;
                if (found || mode == SeekMode::Nearest) row = hit == want.end() ? 0 : hit->recno;
                EXPECT_EQ(c->eof() ? 0u : c->recordNumber(), row);
            }
        }
    }
}

// The entry after (or before) a key and record number in the order of the KEY tag.
uint32_t beside(const Entries& entries, const std::string& key, uint32_t recno, bool after) {
    const auto before = [&](const Entry& e) {
        return e.key != key ? e.key < key : e.recno < recno;
    };
    if (after) {
        for (const Entry& e : entries)
            if (!before(e) && !(e.key == key && e.recno == recno)) return e.recno;
        return 0;
    }
    for (auto e = entries.rbegin(); e != entries.rend(); ++e)
        if (before(*e)) return e->recno;
    return 0;
}

// A row whose key a post changes stays current in its new place, outside the part: the next
// and prior rows are those beside that place. Another program's appends and changes show in
// the walk that goes on from where the cursor stood.
TEST(IndexPart, MovesFromARowWhoseKeyChangedAndAfterAnotherProgramsChanges) {
    TempDir dir;
    const std::string path = createKeys(dir, 300);
    auto c = openCursor(path);
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->setIndex("KEY").ok());
    const Case& k = kCases[0];
    ASSERT_TRUE(setPart(*c, k).ok());
    for (auto [key, after] : {std::pair{"ABABBB", true}, std::pair{"AAA ZZ", false}}) {
        SCOPED_TRACE(key);
        const Entries before = expected(model(path), k, false, false);
        ASSERT_GT(before.size(), 10u);
        const uint32_t moved = before[5].recno;
        ASSERT_TRUE(c->goTo(moved).ok());
        ASSERT_TRUE(c->edit().ok());
        ASSERT_TRUE(putKey(*c, key).ok());
        ASSERT_TRUE(c->post().ok());
        EXPECT_EQ(c->recordNumber(), moved);
        const uint32_t want = beside(expected(model(path), k, false, false), key, moved, after);
        ASSERT_TRUE((after ? c->next() : c->prior()).ok());
        EXPECT_EQ(c->recordNumber(), want);
    }

    const Entries before = expected(model(path), k, false, false);
    const Entry standing = before[before.size() / 2];
    ASSERT_TRUE(c->goTo(standing.recno).ok());
    const uint32_t following = before[before.size() / 2 + 1].recno;
    const pid_t child = spawn([&] {
        auto other = Cursor::open(path, AccessMode::Shared);
        if (!other.ok()) return 2;
        Cursor& o = **other;
        // Rows with the part just after the standing one and at the end; the next row out.
        const std::string head = standing.key.substr(0, 3);
        for (const std::string& key : {head + "AZZ", std::string("\xFF\xFF\xFF" "AAA")}) {
            if (!o.append().ok() || !o.setString("CODE", "new").ok() || !putKey(o, key).ok() ||
                !o.post().ok())
                return 3;
        }
        if (!o.goTo(following).ok() || !o.edit().ok() || !putKey(o, "BAB   ").ok() ||
            !o.post().ok())
            return 4;
        return 0;
    });
    ASSERT_EQ(exitCode(child), 0);
    const Entries after = expected(model(path), k, false, false);
    Recnos want;
    for (const Entry& e : after)
        if (e.key > standing.key || (e.key == standing.key && e.recno > standing.recno))
            want.push_back(e.recno);
    Recnos walked;
    for (expectOk(c->next()); !c->eof(); expectOk(c->next())) walked.push_back(c->recordNumber());
    EXPECT_EQ(walked, want);
    ASSERT_TRUE(c->goTo(standing.recno).ok());
    ASSERT_TRUE(c->refresh().ok());
    EXPECT_EQ(c->recordNumber(), standing.recno);
    EXPECT_EQ(backwards(*c), recnos(after));
}

}  // namespace
}  // namespace tolvenix::db::testing
