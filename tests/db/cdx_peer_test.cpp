// Every kind of tag we write must read back the same in an independent reader (XBase::cdx
// from Debian's libdbd-xbase-perl): key order, record numbers and soft seeks.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <sstream>

#include "db/cdx/cdx_tag_iterator.h"
#include "db/cdx_test_support.h"

namespace tolvenix::db::cdx {
namespace {

using test::TempDir;

// Reverses the numeric and date key encoding. The eight bytes are read big-endian. A set top bit
// marks a non-negative value and is simply cleared, and a clear top bit marks a negative value,
// whose bits are all inverted back. For 1.0 the key bytes BF F0 00.. lose their top bit and give
// 3F F0 00.., which is 1.0 again.
double decodeNumeric(std::string_view key) {
    uint64_t bits = 0;
    for (unsigned char c : key) bits = (bits << 8) | c;
    if (bits >> 63)
        bits &= ~(uint64_t{1} << 63);
    else
        bits = ~bits;
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

// A key as the reader prints it.
std::string shown(std::string_view key, char type) {
    if (type == 'N') {
        char text[64];
        // %.17g prints enough digits for any double to read back exactly, so two texts match only
        // when the values do.
        std::snprintf(text, sizeof text, "%.17g", decodeNumeric(key));
        return text;
    }
    // Trailing blanks are dropped before the hex dump; an all-blank key gives npos here and so
    // shows as an empty string.
    size_t end = key.find_last_not_of(' ');
    return test::hex(key.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// One tag of the peer test: its definition, whether the reader decodes its keys as characters or
// as numbers, and how to make a random key for it.
struct PeerTag {
    CdxTagDefinition definition;
    char readAs;  // 'C' or 'N'
    std::function<std::string(std::mt19937&)> make;
};

std::vector<PeerTag> peerTags() {
    return {
        {{"NAME", "UPPER(LAST+FIRST)", "", false, 30, KeyType::Character},
         'C',
         [](std::mt19937& rng) {
             // Long shared prefixes, trailing blanks and blanks inside.
             static const char* stems[] = {"MILLER", "MILLERSON", "MILL", "MILLER JO", ""};
             std::string k = stems[rng() % 5];
             int extra = std::uniform_int_distribution<int>(0, 10)(rng);
             // Each extra byte is A, E, a blank or N, so keys get blanks inside them and, once
             // padded to 30, blanks at the end.
             for (int i = 0; i < extra; ++i) k += "AE N"[rng() % 4];
             return test::padded(k, 30);
         }},
        {{"AMOUNT", "AMOUNT", "", false, 8, KeyType::Numeric},
         'N',
         [](std::mt19937& rng) {
             static const double specials[] = {0.0, -0.0, -1.0, 1.0, -123456.75, 93217.0, 1e-9};
             // About one key in six is a special value; numericKey stores -0.0 as +0.0.
             if (rng() % 6 == 0) return test::numericKey(specials[rng() % 7]);
             // Whole numbers divided by 8 are exact in a double, so this gives steps of 0.125
             // between -5000 and 5000.
             return test::numericKey(std::uniform_int_distribution<int>(-40000, 40000)(rng) / 8.0);
         }},
        {{"RECENT", "VISIT", "", true, 8, KeyType::Date},
         'N',
         [](std::mt19937& rng) {
             // Whole numbers over a 4000-wide range, stored with the same encoding as numeric
             // keys.
             return test::numericKey(2451545 + static_cast<double>(rng() % 4000));
         }},
        {{"CODE", "CODE", "", false, 5, KeyType::Character},
         'C',
         [](std::mt19937& rng) { return test::padded(std::to_string(rng() % 300), 5); }},
    };
}

TEST(CdxPeer, XBaseReaderSeesOurKeysOrderAndSeeks) {
    TempDir dir;
    std::string path = dir.path("peer.cdx");
    auto created = CdxFile::create(FileSystem::posix(), path);
    ASSERT_TRUE(created.ok());
    CdxFile& cdx = **created;
    std::mt19937 rng(1234);
    std::vector<PeerTag> tags = peerTags();
    for (PeerTag& tag : tags) {
        // Built bottom-up, then edited so split and merged pages are read as well.
        uint32_t rows = tag.definition.name == "CODE" ? 900 : 30000;
        CdxKeySorter sorter(tag.definition.keyLength);
        std::vector<std::string> keys;
        for (uint32_t recno = 1; recno <= rows; ++recno) {
            keys.push_back(tag.make(rng));
            sorter.add(keys.back(), recno);
        }
        sorter.sort();
        ASSERT_TRUE(cdx.addTag(tag.definition, sorter).ok());
        // Deleting records 1, 4, 7 and so on removes a third of the bulk-built keys; 2000 inserts
        // with new record numbers follow.
        for (uint32_t recno = 1; recno <= rows; recno += 3)
            ASSERT_TRUE(cdx.deleteKey(tag.definition.name, keys[recno - 1], recno).ok());
        for (uint32_t recno = rows + 1; recno <= rows + 2000; ++recno)
            ASSERT_TRUE(cdx.insertKey(tag.definition.name, tag.make(rng), recno).ok());
    }
    ASSERT_TRUE(cdx.check().ok());

    for (PeerTag& tag : tags) {
        SCOPED_TRACE(tag.definition.name);
        // Ours, in stored (ascending) order: a descending tag is walked from its end.
        std::vector<std::string> ours;
        auto it = cdx.iterate(tag.definition.name);
        bool down = tag.definition.descending;
        // The walk ends when the iterator leaves its entries; the statuses of the moves are not
        // checked here.
        for (Status s = down ? it->last() : it->first(); it->onEntry();
             s = down ? it->prior() : it->next())
            ours.push_back(shown(it->key(), tag.readAs) + " " + std::to_string(it->recno()));

        std::string command = "/usr/bin/perl " + test::scriptPath("cdx_xbase_read.pl") + " " +
                              path + " " + tag.definition.name + " " + tag.readAs;
        std::vector<std::string> seekKeys;
        if (!down) {
            for (int i = 0; i < 40; ++i) {
                std::string key = tag.make(rng);
                // Every fourth seek on a character tag uses only the first three bytes, so that
                // seeks on a partial key are tried.
                if (i % 4 == 0 && tag.readAs == 'C') key = key.substr(0, 3);  // partial keys
                std::string arg = shown(key, tag.readAs);
                // An empty argument would vanish when the shell splits the command, so keys that
                // show as empty are not sought.
                if (arg.empty()) continue;
                seekKeys.push_back(key);
                command += " " + arg;
            }
        }
        int status = 0;
        // Standard error is merged into the output so the reader's messages appear when the status
        // check fails.
        std::string out = test::run(command + " 2>&1", &status);
        ASSERT_EQ(status, 0) << out;
        std::istringstream lines(out);
        std::string line;
        size_t row = 0, seek = 0;
        while (std::getline(lines, line)) {
            // Lines starting with SEEK answer the seek keys in the order they were passed; every
            // other line is the next entry of the walk.
            if (line.rfind("SEEK ", 0) == 0) {
                ASSERT_LT(seek, seekKeys.size());
                std::string_view key = seekKeys[seek++];
                // The reader was given the key without its trailing blanks, so our iterator seeks
                // the same trimmed key.
                if (tag.readAs == 'C') key = key.substr(0, key.find_last_not_of(' ') + 1);
                auto found = it->seek(key);
                ASSERT_TRUE(found.ok());
                std::string want =
                    it->onEntry() ? shown(it->key(), tag.readAs) + " " + std::to_string(it->recno())
                                  : "EOF";
                EXPECT_EQ(line.substr(5), want) << "seek " << shown(key, tag.readAs);
                continue;
            }
            ASSERT_LT(row, ours.size());
            EXPECT_EQ(line, ours[row]) << "entry " << row;
            ++row;
        }
        EXPECT_EQ(row, ours.size());
        EXPECT_EQ(seek, seekKeys.size());
        // Even CODE keeps 900 - 300 + 2000 = 2600 entries, so a near-empty walk shows up as a
        // failure.
        EXPECT_GT(ours.size(), 800u);
    }
}

}  // namespace
}  // namespace tolvenix::db::cdx
