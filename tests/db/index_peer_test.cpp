// Tags kept through cursors (appends and edits in a shared table) read back the same in
// Debian's XBase::cdx: every row's key, in order, with its record number.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "index_test_support.h"

namespace tolvenix::db::testing {
namespace {

// Loads the XBase::Index module in perl; an exit status of 0 means it is installed.
bool haveXBase() {
    return std::system("/usr/bin/perl -MXBase::Index -e1 >/dev/null 2>&1") == 0;
}

// Runs the reader script on one tag of the index file and returns all it prints, standard error
// included, so a failure message reaches the expectation below.
std::string readTag(const std::string& cdx, const char* tag, char type) {
    std::string command = "/usr/bin/perl " + std::string(TOLVENIX_SOURCE_DIR) +
                          "/tests/db/cdx_xbase_read.pl " + cdx + " " + tag + " " + type + " 2>&1";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    // A non-zero status fails the test and shows the first 500 characters of output.
    EXPECT_EQ(::pclose(pipe), 0) << out.substr(0, 500);
    return out;
}

TEST(IndexPeer, TagsWrittenThroughCursorsReadBackInXBaseCdx) {
    if (!haveXBase()) GTEST_SKIP() << "XBase::Index (libdbd-xbase-perl) is not installed";
    TempDir dir;
    // The table is created here through createPatients, and every row is then added below through
    // the cursor.
    std::string path = createPatients(dir, {});
    auto c = openCursor(path);
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->setIndex("NAME").ok());
    std::mt19937 rng(5);
    // The stems include a non-ASCII letter, a name with spaces and an empty one, so keys of
    // differing bytes and lengths reach the tags.
    const char* stems[] = {"Miller", "Millerson", "Mill", "Öberg", "de la Cruz", ""};
    auto name = [&] {
        // A stem followed by 0..3 copies of one of 'a', 'e', ' ' or 'n', e.g. "Mill" plus "nn"
        // gives "Millnn".
        return std::string(stems[rng() % 6]) + std::string(rng() % 4, "ae n"[rng() % 4]);
    };
    for (int i = 0; i < 1500; ++i) {
        ASSERT_TRUE(c->append().ok());
        EXPECT_TRUE(c->setString("NAME", name()).ok());
        // Four in five rows get a birth date in 1930..2019; the rest keep the field as append left
        // it.
        if (rng() % 5) {
            EXPECT_TRUE(
                c->setDate("BIRTH", julianDay(1930 + int(rng() % 90), 1, 1) + int(rng() % 365))
                    .ok());
        }
        // Balances in cents from -1000.00 to 1000.00, e.g. 100000 gives 0.00, so zero and both
        // signs occur.
        EXPECT_TRUE(c->setNumber("BALANCE", double(int(rng() % 200001) - 100000) / 100).ok());
        ASSERT_TRUE(c->post().ok());
    }
    for (int i = 0; i < 500; ++i) {
        // 500 edits at rows drawn from 1..1500 change the NAME and BALANCE keys of rows already in
        // the tags.
        ASSERT_TRUE(c->goTo(1 + rng() % 1500).ok());
        ASSERT_TRUE(c->edit().ok());
        EXPECT_TRUE(c->setString("NAME", name()).ok());
        EXPECT_TRUE(c->setNumber("BALANCE", -c->asNumber("BALANCE")).ok());
        ASSERT_TRUE(c->post().ok());
    }

    // The keys the rows call for, as the reader prints them, in key order.
    struct Entry {
        std::string key;  // C: code-page bytes; N: the number
        // Used for N tags; C tags compare by key.
        double number;
        uint32_t recno;
    };
    std::vector<Entry> names, births, balances;
    const CodePage& cp = c->table().codePage();
    ASSERT_TRUE(c->setIndex("").ok());
    for (; !c->eof(); expectOk(c->next())) {
        // Converts the name to the table's code page and uppercases each byte with it, matching
        // the NAME tag's uppercased keys.
        std::string bytes = cp.fromUtf8(c->asString("NAME"));
        for (char& ch : bytes) ch = char(cp.upper(uint8_t(ch)));
        names.push_back({bytes, 0, c->recordNumber()});
        births.push_back({{}, double(c->asDate("BIRTH")), c->recordNumber()});
        balances.push_back({{}, c->asNumber("BALANCE"), c->recordNumber()});
    }
    ASSERT_EQ(names.size(), 1500u);
    // Equal keys are ordered by record number, as the reader prints the tags.
    auto byText = [](const Entry& a, const Entry& b) {
        return std::tie(a.key, a.recno) < std::tie(b.key, b.recno);
    };
    auto byNumber = [](const Entry& a, const Entry& b) {
        return std::tie(a.number, a.recno) < std::tie(b.number, b.recno);
    };
    std::sort(names.begin(), names.end(), byText);
    std::sort(births.begin(), births.end(), byNumber);
    std::sort(balances.begin(), balances.end(), byNumber);
    auto printed = [](const std::vector<Entry>& entries, char type) {
        std::string out;
        for (const Entry& e : entries) {
            if (type == 'C') {
                out += hex(e.key);
            } else {
                char text[64];
                // %.17g prints enough digits to tell any two doubles apart, and a negative zero is
                // printed as plain 0.
                std::snprintf(text, sizeof text, "%.17g", e.number == 0 ? 0.0 : e.number);
                out += text;
            }
            out += " " + std::to_string(e.recno) + "\n";
        }
        return out;
    };
    std::string cdx = dir.path("PATIENTS.cdx");
    // Each tag's printed keys and record numbers must equal the list built from the rows, line for
    // line.
    EXPECT_EQ(readTag(cdx, "NAME", 'C'), printed(names, 'C'));
    EXPECT_EQ(readTag(cdx, "BIRTH", 'N'), printed(births, 'N'));
    EXPECT_EQ(readTag(cdx, "BALANCE", 'N'), printed(balances, 'N'));
}

}  // namespace
}  // namespace tolvenix::db::testing
