// Building, changing and walking tags of our own compound indexes, proven by the structural
// check against a model of what each tag must hold.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "db/cdx/cdx_tag_iterator.h"
#include "db/cdx_test_support.h"

namespace tolvenix::db::cdx {
namespace {

using test::TempDir;
using Model = std::set<std::pair<std::string, uint32_t>>;

// The model as the sorted keys the check compares tag `tag` with.
CdxExpectedKeys expectModel(const std::string& tag, const Model& model, CdxKeySorter* keys) {
    // The callback gives the check this sorter for tag `tag` and null for any other tag. It holds
    // the sorter by pointer, so *keys must outlive every call to it.
    for (const auto& [key, recno] : model) keys->add(key, recno);
    keys->sort();
    return [tag, keys](const CdxTagInfo& info) { return info.name == tag ? keys : nullptr; };
}

void expectSound(CdxFile& cdx, const std::string& tag, const Model& model) {
    // Starting at 99 shows that the check really writes the count of lost pages, since only a
    // written zero passes.
    size_t lost = 99;
    auto info = cdx.tag(tag);
    ASSERT_TRUE(info.ok()) << info.status().message();
    CdxKeySorter keys(info->keyLength);
    Status s = cdx.check(expectModel(tag, model, &keys), &lost);
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(lost, 0u);
}

// Collects every entry in walk order into a set, so the result compares directly with the model.
Model walk(CdxFile& cdx, const std::string& tag) {
    Model seen;
    auto it = cdx.iterate(tag);
    EXPECT_TRUE(it.ok());
    for (Status s = it->first(); it->onEntry(); s = it->next()) {
        EXPECT_TRUE(s.ok()) << s.message();
        seen.insert({std::string(it->key()), it->recno()});
    }
    return seen;
}

std::unique_ptr<CdxFile> createWithTag(const TempDir& dir, const CdxTagDefinition& definition,
                                       CdxKeySource& keys) {
    auto cdx = CdxFile::create(FileSystem::posix(), dir.path("t.cdx"));
    EXPECT_TRUE(cdx.ok()) << cdx.status().message();
    Status s = (*cdx)->addTag(definition, keys);
    EXPECT_TRUE(s.ok()) << s.message();
    return std::move(*cdx);
}

struct KeyKind {
    const char* name;
    KeyType type;
    uint16_t length;
    std::function<std::string(std::mt19937&)> make;
};

// Character keys sharing long prefixes and ending in blanks, and numeric keys with
// negatives and both zeros: the cases where compression and ordering go wrong.
std::vector<KeyKind> keyKinds() {
    return {
        {"character", KeyType::Character, 24,
         [](std::mt19937& rng) {
             std::string k = "SMITH";
             int extra = std::uniform_int_distribution<int>(0, 12)(rng);
             for (int i = 0; i < extra; ++i) k += "AB C"[rng() % 4];
             return test::padded(k, 24);
         }},
        {"numeric", KeyType::Numeric, 8,
         [](std::mt19937& rng) {
             static const double specials[] = {0.0, -0.0, -1.0, 1.0, -1e300, 1e300, 0.5, -0.5};
             if (rng() % 5 == 0) return test::numericKey(specials[rng() % 8]);
             return test::numericKey(std::uniform_int_distribution<int>(-500, 500)(rng) / 4.0);
         }},
        {"logical", KeyType::Logical, 1,
         [](std::mt19937& rng) { return std::string(1, rng() % 2 ? 'T' : 'F'); }},
    };
}

// A key source that ends at once, so the tag starts with no keys and grows only through inserts.
class EmptySource : public CdxKeySource {
public:
    bool next(uint8_t*, uint32_t*) override { return false; }
};

TEST(CdxTree, RandomInsertsAndDeletesMatchAModel) {
    for (const KeyKind& kind : keyKinds()) {
        SCOPED_TRACE(kind.name);
        TempDir dir;
        EmptySource none;
        auto cdx = createWithTag(dir, {"T", "expr", "", false, kind.length, kind.type}, none);
        std::mt19937 rng(42);
        Model model;
        uint32_t nextRecno = 1;
        for (int op = 1; op <= 30000; ++op) {
            // The first 20000 operations insert two times in three and the last 10000 delete two
            // times in three, so the tag grows through splits and then shrinks through merges. An
            // empty model always inserts.
            bool insert = model.empty() || (op < 20000 ? rng() % 3 != 0 : rng() % 3 == 0);
            if (insert) {
                std::string key = kind.make(rng);
                uint32_t recno = nextRecno++;
                ASSERT_TRUE(cdx->insertKey("T", key, recno).ok());
                model.insert({key, recno});
            } else {
                // Picks a random existing entry by stepping through the set, so each delete names
                // a key and record number that the tag holds.
                auto victim = std::next(model.begin(), static_cast<long>(rng() % model.size()));
                Status s = cdx->deleteKey("T", victim->first, victim->second);
                ASSERT_TRUE(s.ok()) << s.message();
                model.erase(victim);
            }
            // The structural check runs six times, after every 5000 operations.
            if (op % 5000 == 0) expectSound(*cdx, "T", model);
        }
        EXPECT_EQ(walk(*cdx, "T"), model);

        // Soft seeks land where the model's lower bound is.
        auto it = cdx->iterate("T");
        for (int i = 0; i < 300; ++i) {
            std::string key = kind.make(rng);
            auto found = it->seek(key);
            ASSERT_TRUE(found.ok());
            // Record numbers start at 1, so pairing the key with 0 finds the first entry whose key
            // is equal to it or above it, which is where a soft seek must land.
            auto want = model.lower_bound({key, 0});
            if (want == model.end()) {
                EXPECT_TRUE(it->eof());
                continue;
            }
            ASSERT_TRUE(it->onEntry());
            EXPECT_EQ(it->key(), want->first);
            EXPECT_EQ(it->recno(), want->second);
            // seek reports true only on an exact key match.
            EXPECT_EQ(*found, want->first == key);
        }
        // Removing every key leaves an empty root and every freed page on the free list.
        for (const auto& [key, recno] : Model(model)) {
            ASSERT_TRUE(cdx->deleteKey("T", key, recno).ok());
            model.erase({key, recno});
        }
        expectSound(*cdx, "T", model);
        auto empty = cdx->iterate("T");
        EXPECT_TRUE(empty->first().ok());
        EXPECT_TRUE(empty->eof());
    }
}

TEST(CdxTree, BottomUpBuildMakesAMultiLevelTreeThatReusesFreedPages) {
    TempDir dir;
    CdxKeySorter sorter(20);
    Model model;
    std::mt19937 rng(7);
    // 60000 records share at most 20000 distinct keys, so most keys repeat under different record
    // numbers.
    for (uint32_t recno = 1; recno <= 60000; ++recno) {
        std::string key = test::padded("K" + std::to_string(rng() % 20000), 20);
        sorter.add(key, recno);
        model.insert({key, recno});
    }
    sorter.sort();
    auto cdx =
        createWithTag(dir, {"NAME", "UPPER(NAME)", "", false, 20, KeyType::Character}, sorter);
    expectSound(*cdx, "NAME", model);
    uint64_t built = std::filesystem::file_size(dir.path("t.cdx"));
    EXPECT_GT(built, 400u * 512);  // hundreds of leaves under interior levels

    // Deleting half and inserting as many again must not grow the file much.
    std::vector<std::pair<std::string, uint32_t>> gone;
    // About half the entries are deleted and remembered, so that the same ones can be inserted
    // again.
    for (auto it = model.begin(); it != model.end();) {
        if (rng() % 2) {
            ASSERT_TRUE(cdx->deleteKey("NAME", it->first, it->second).ok());
            gone.push_back(*it);
            it = model.erase(it);
        } else {
            ++it;
        }
    }
    expectSound(*cdx, "NAME", model);
    for (auto& [key, recno] : gone) {
        ASSERT_TRUE(cdx->insertKey("NAME", key, recno).ok());
        model.insert({key, recno});
    }
    expectSound(*cdx, "NAME", model);
    // Reinserting the deleted half must keep the file under three times its built size, which
    // holds only if freed pages are reused.
    EXPECT_LT(std::filesystem::file_size(dir.path("t.cdx")), built * 3);

    // Out-of-order input is refused.
    struct Unsorted : CdxKeySource {
        int n = 0;
        bool next(uint8_t* key, uint32_t* recno) override {
            std::memset(key, n == 0 ? 'B' : 'A', 4);
            *recno = 1;
            return n++ < 2;
        }
    } unsorted;
    EXPECT_EQ(cdx->addTag({"BAD", "X", "", false, 4, KeyType::Character}, unsorted).kind(),
              ErrorKind::Invalid);
}

// A bulk build fills each leaf as it goes; the page must be the one an update writes for the same
// entries (its sizes and masks included), and full exactly when one more entry would not fit.
TEST(CdxTree, ABuiltLeafIsTheLeafAnUpdateWouldWrite) {
    std::mt19937 rng(5);
    for (const KeyKind& kind : keyKinds()) {
        // Each largest record number needs a different width to store, so the leaf encoding is
        // tried with record numbers of several sizes.
        for (uint32_t largestRecno : {9u, 300u, 70000u, 0xFFFFFFFFu}) {
            SCOPED_TRACE(std::string(kind.name) + " up to record " + std::to_string(largestRecno));
            const KeyShape shape{kind.length, padByte(kind.type)};
            Model entries;
            // Duplicates collapse in the set; logical keys with records up to 9 give at most 18
            // entries, which still must make at least one leaf.
            for (int n = 0; n < 3000; ++n)
                entries.insert({kind.make(rng), uint32_t(rng() % largestRecno) + 1});
            LeafBuilder builder(shape);
            Node node;
            node.keyLength = kind.length;
            uint8_t built[kPageSize];
            uint8_t encoded[kPageSize];
            size_t leaves = 0;
            for (auto it = entries.begin(); it != entries.end();) {
                const auto* key = reinterpret_cast<const uint8_t*>(it->first.data());
                const bool last = std::next(it) == entries.end();
                // An accepted entry is mirrored into node; unless it was the last one, the loop
                // goes on filling the same leaf.
                if (builder.tryAdd(key, it->second)) {
                    node.insert(node.count(), key, it->second);
                    ++it;
                    if (!last) continue;
                } else {
                    // A refusal must mean a full leaf: the same entry added to a copy must exceed
                    // a page. The entry is not consumed, so the next pass offers it again after
                    // this leaf is written.
                    Node more = node;
                    more.insert(more.count(), key, it->second);
                    ASSERT_GT(leafBytes(more, shape), kPageSize) << "a leaf closed with room left";
                }
                ASSERT_LE(leafBytes(node, shape), kPageSize);
                // Any distinct sibling values will do, as long as both encoders get the same ones.
                node.left = leaves;
                node.right = leaves + 2;
                builder.finish(false, node.left, node.right, built);
                ASSERT_TRUE(encodeNode(node, shape, encoded));
                // The bulk builder and the general node encoder must produce byte-identical pages.
                ASSERT_EQ(std::memcmp(built, encoded, kPageSize), 0) << "leaf " << leaves;
                ++leaves;
                node.keys.clear();
                node.recnos.clear();
            }
            EXPECT_GE(leaves, 1u);
        }
    }
}

// The sort compares keys a few bytes at a time; keys that differ only far in, tie for their
// whole length, or hold bytes above 0x7F must still come out in (key bytes, record number) order.
TEST(CdxTree, KeySorterOrdersKeysThatDifferOnlyLateOrNotAtAll) {
    struct Case {
        uint16_t length;
        std::vector<std::string> shapes;  // each key is one of these with a varying tail
    };
    // Shapes sharing long prefixes, keys equal up to their last byte, bytes above 0x7F, and a
    // 31-byte case of all blanks, where keys differ only in their final byte or not at all.
    const std::vector<Case> cases = {
        {8, {"AAAAAAA", "AAAAAAB"}},
        {17, {"ABCDEFGH", "ABCDEFGHIJKLMNOP"}},
        {13, {"SMITH JOHN  ", "SMITH JOHN A"}},
        {24, {"CODE0001" "20260101", "CODE0001" "20251231", "CODE0002" "19991231"}},
        {5, {"\xE9TE", "ETE", "\x80\xFF"}},
        {31, {std::string(30, ' ')}},
    };
    std::mt19937 rng(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CdxKeySorter sorter(c.length);
        std::vector<std::pair<std::string, uint32_t>> expected;
        for (uint32_t n = 0; n < 5000; ++n) {
            std::string key = c.shapes[rng() % c.shapes.size()];
            // Half the keys get a tail byte of 0, 1 or 2, then resize pads them with blanks or
            // cuts them to length. With length 8, AAAAAAA plus 1 becomes AAAAAAA1, and without a
            // tail it becomes AAAAAAA followed by a blank.
            if (rng() % 2) key += char('0' + rng() % 3);
            key.resize(c.length, ' ');
            // Repeated pairs stay in both the vector and the sorter, so their sizes must match.
            const uint32_t recno = rng() % 100000 + 1;  // in no order, repeats allowed
            sorter.add(key, recno);
            expected.emplace_back(key, recno);
        }
        sorter.sort();
        // std::string compares its bytes as unsigned values, so bytes above 0x7F sort after ASCII,
        // as they must in the sorter.
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(sorter.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(std::string(reinterpret_cast<const char*>(sorter.keyAt(i)), c.length),
                      expected[i].first) << i;
            ASSERT_EQ(sorter.recnoAt(i), expected[i].second) << i;
        }
    }
}

TEST(CdxTree, DescendingTagWalksDownwardAndSeeksInItsOrder) {
    TempDir dir;
    CdxKeySorter sorter(8);
    // recno / 2 gives key 0 to record 1, each of keys 1 to 1499 to two records, and key 1500 to
    // record 3000 alone.
    for (uint32_t recno = 1; recno <= 3000; ++recno)
        sorter.add(test::numericKey(static_cast<double>(recno / 2)), recno);  // pairs of equal keys
    sorter.sort();
    auto cdx =
        createWithTag(dir, {"AMOUNT", "AMOUNT", "AMOUNT > 0", true, 8, KeyType::Numeric}, sorter);
    // The lower-case name finds the tag, so tag lookups ignore case.
    auto info = cdx->tag("amount");
    ASSERT_TRUE(info.ok());
    EXPECT_TRUE(info->descending);
    EXPECT_EQ(info->forExpression, "AMOUNT > 0");

    auto it = cdx->iterate("AMOUNT");
    ASSERT_TRUE(it->first().ok());
    // A descending tag's walk starts at the largest key, 1500, which only record 3000 holds.
    EXPECT_EQ(it->key(), test::numericKey(1500));
    EXPECT_EQ(it->recno(), 3000u);
    // Key 1499 belongs to records 2998 and 2999; equal keys come in falling record order, so 2999
    // comes first.
    ASSERT_TRUE(it->next().ok());
    EXPECT_EQ(it->recno(), 3001u - 2);  // 1499 / 2 = 749 ... equal keys walk by falling recno
    EXPECT_TRUE(it->prior().ok());
    EXPECT_EQ(it->recno(), 3000u);
    EXPECT_TRUE(it->prior().ok());
    // Moving back past the first entry sets bof.
    EXPECT_TRUE(it->bof());

    auto found = it->seek(test::numericKey(700));
    EXPECT_TRUE(*found);
    // Key 700 belongs to records 1400 and 1401, and falling order puts 1401 first.
    EXPECT_EQ(it->recno(), 1401u);  // the first of key 700 in falling order
    found = it->seek(test::numericKey(700.5));
    EXPECT_FALSE(*found);
    EXPECT_EQ(it->key(), test::numericKey(700));  // the nearest below, as the walk goes down
    EXPECT_EQ(it->recno(), 1401u);
    // -1 lies below key 0, the last entry of the downward walk, so the seek runs off the end.
    found = it->seek(test::numericKey(-1));
    EXPECT_FALSE(*found);
    EXPECT_TRUE(it->eof());
    ASSERT_TRUE(it->last().ok());
    // The last entry is key 0, which only record 1 holds.
    EXPECT_EQ(it->recno(), 1u);
}

TEST(CdxTree, TagsAreReplacedByNameRemovedAndNamedInUpperCase) {
    TempDir dir;
    auto cdx = CdxFile::create(FileSystem::posix(), dir.path("t.cdx"));
    ASSERT_TRUE(cdx.ok());
    // Builds a tag whose keys are expr followed by 1, 2 and so on, padded to 10, with record
    // numbers matching the suffixes.
    auto add = [&](const std::string& name, const std::string& expr, int keys) {
        CdxKeySorter sorter(10);
        for (int i = 1; i <= keys; ++i) sorter.add(test::padded(expr + std::to_string(i), 10), i);
        sorter.sort();
        return (*cdx)->addTag({name, expr, "", false, 10, KeyType::Character}, sorter);
    };
    ASSERT_TRUE(add("zeta", "Z", 500).ok());
    ASSERT_TRUE(add("Alpha", "A", 2000).ok());
    // Adding ZETA after zeta replaces that tag: names are stored in upper case and matched without
    // regard to case, and the newer expression Y wins.
    ASSERT_TRUE(add("ZETA", "Y", 10).ok());
    auto tags = (*cdx)->tags();
    ASSERT_EQ(tags->size(), 2u);
    EXPECT_EQ((*tags)[0].name, "ALPHA");
    EXPECT_EQ((*tags)[1].name, "ZETA");
    EXPECT_EQ((*tags)[1].keyExpression, "Y");
    size_t lost = 99;
    // No lost pages after the replacement means the replaced tag's pages were all freed.
    EXPECT_TRUE((*cdx)->check({}, &lost).ok());
    EXPECT_EQ(lost, 0u);

    EXPECT_TRUE((*cdx)->removeTag("alpha").ok());
    EXPECT_EQ((*cdx)->removeTag("alpha").kind(), ErrorKind::NotFound);
    EXPECT_TRUE((*cdx)->check({}, &lost).ok());
    EXPECT_EQ(lost, 0u);
    // An eleven-character name and a leading hyphen are refused, while a hyphen inside a name is
    // accepted.
    EXPECT_EQ(add("ELEVENCHARS", "E", 1).kind(), ErrorKind::Invalid);
    EXPECT_EQ(add("-LEADING", "E", 1).kind(), ErrorKind::Invalid);
    ASSERT_TRUE(add("DONE-CLNT", "D", 3).ok());  // the task table's tags carry hyphens
    EXPECT_TRUE((*cdx)->removeTag("done-clnt").ok());
    // A key shorter than the tag's 10-byte key length is refused.
    EXPECT_EQ((*cdx)->insertKey("ZETA", "short", 1).kind(), ErrorKind::Invalid);
    EXPECT_EQ((*cdx)->iterate("NONE").status().kind(), ErrorKind::NotFound);

    // Enough tags to split the tag directory over several pages.
    for (int i = 1; i <= 150; ++i) ASSERT_TRUE(add("T" + std::to_string(1000 + i), "T", 3).ok());
    EXPECT_TRUE((*cdx)->check({}, &lost).ok());
    EXPECT_EQ(lost, 0u);

    // Reopened, the tags and keys are still there.
    cdx->reset();
    // Opened with true, the file later refuses changes with ReadOnly.
    auto again = CdxFile::open(FileSystem::posix(), dir.path("t.cdx"), true);
    ASSERT_TRUE(again.ok());
    tags = (*again)->tags();
    ASSERT_EQ(tags->size(), 151u);
    // Tags are listed in name order, so T1001 comes before ZETA.
    EXPECT_EQ((*tags)[0].name, "T1001");
    EXPECT_EQ((*tags)[150].name, "ZETA");
    auto it = (*again)->iterate("zeta");
    ASSERT_TRUE(it->first().ok());
    // Y1 padded with blanks sorts before Y10, since a blank is below the digit 0.
    EXPECT_EQ(it->key(), test::padded("Y1", 10));
    EXPECT_EQ((*again)->insertKey("ZETA", test::padded("Y", 10), 99).kind(), ErrorKind::ReadOnly);
}

TEST(CdxTree, IteratorFindsItsPlaceAfterTheTreeChanges) {
    TempDir dir;
    CdxKeySorter sorter(6);
    // Keys run from 100001 to 102000 with record numbers 1 to 2000, so record 1000 holds 101000.
    for (uint32_t i = 1; i <= 2000; ++i) sorter.add(test::padded(std::to_string(100000 + i), 6), i);
    sorter.sort();
    auto cdx = createWithTag(dir, {"N", "N", "", false, 6, KeyType::Character}, sorter);
    auto it = cdx->iterate("N");
    ASSERT_TRUE(*it->seek("101000"));
    // The current entry and its successor disappear, new ones arrive before it.
    ASSERT_TRUE(cdx->deleteKey("N", "101000", 1000).ok());
    ASSERT_TRUE(cdx->deleteKey("N", "101001", 1001).ok());
    for (uint32_t i = 1; i <= 300; ++i) ASSERT_TRUE(cdx->insertKey("N", "100999", 5000 + i).ok());
    // Its entry is gone and 101001 was deleted too, so next moves to the first entry above it,
    // 101002.
    ASSERT_TRUE(it->next().ok());
    EXPECT_EQ(it->key(), "101002");
    ASSERT_TRUE(it->prior().ok());
    EXPECT_EQ(it->key(), "100999");
    // Key 100999 now has 301 entries, and the last one in ascending order has the highest record
    // number, 5300.
    EXPECT_EQ(it->recno(), 5300u);
    ASSERT_TRUE(cdx->insertKey("N", "101001", 1001).ok());
    ASSERT_TRUE(it->next().ok());
    // The reinserted 101001 is the entry that follows 100999 with record 5300.
    EXPECT_EQ(it->key(), "101001");
}

}  // namespace
}  // namespace tolvenix::db::cdx
