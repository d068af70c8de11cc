// Reading compound indexes that Visual FoxPro wrote, and refusing damaged ones cleanly.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/cdx/cdx_format.h"
#include "db/cdx/cdx_tag_iterator.h"
#include "db/cdx_test_support.h"

namespace tolvenix::db::cdx {
namespace {

using test::TempDir;

// One expected tag: the table's base name, the tag name, its key expression as stored, the DBF
// field whose values make the keys (DBF field names hold at most 10 characters, hence CONTACT_TY),
// key length and type.
struct FixtureTag {
    const char* table;
    const char* tag;
    const char* expression;
    const char* field;
    uint16_t keyLength;
    KeyType type;
};

// The same tag name appears in more than one table, so each row names its table too.
const FixtureTag kFixtureTags[] = {
    {"calls", "CALL_ID", "call_id", "CALL_ID", 4, KeyType::Integer},
    {"calls", "CONTACT_ID", "contact_id", "CONTACT_ID", 4, KeyType::Integer},
    {"contacts", "CONTACT_ID", "contact_id", "CONTACT_ID", 4, KeyType::Integer},
    {"contacts", "TYPE_ID", "contact_type_id", "CONTACT_TY", 4, KeyType::Integer},
    {"setup", "KEY_NAME", "key_name", "KEY_NAME", 50, KeyType::Character},
    {"types", "TYPE_ID", "contact_type_id", "CONTACT_TY", 4, KeyType::Integer},
};

struct Entry {
    std::string key;
    uint32_t recno = 0;
};

// The entries as the sorted keys a check compares a tag with.
CdxKeySorter sorted(const std::vector<Entry>& entries, uint16_t keyLength) {
    // The key length given to the sorter must equal the tag's, as the callers pass f.keyLength or
    // 4 for CALL_ID.
    CdxKeySorter keys(keyLength);
    for (const Entry& e : entries) keys.add(e.key, e.recno);
    keys.sort();
    return keys;
}

// Runs an outside Python script that prints one hex key and one record number per line, turns each
// hex pair into one byte, and sorts the result. A nonzero exit fails non-fatally and may leave the
// list empty.
std::vector<Entry> expectedFromDbf(const std::string& dbf, const std::string& field) {
    int status = 0;
    std::string out = test::run(
        "/usr/bin/python3 " + test::scriptPath("cdx_expected_keys.py") + " " + dbf + " " + field,
        &status);
    EXPECT_EQ(status, 0) << out;
    std::vector<Entry> entries;
    std::istringstream lines(out);
    std::string hexKey;
    uint32_t recno;
    // Reading stops at the first line that does not parse as a word followed by a number.
    while (lines >> hexKey >> recno) {
        std::string key;
        // Two hex digits per byte, for example "41" becomes 'A'.
        for (size_t i = 0; i < hexKey.size(); i += 2)
            key += static_cast<char>(std::stoi(hexKey.substr(i, 2), nullptr, 16));
        entries.push_back({key, recno});
    }
    // Byte order of the keys, then record number among equal keys. This is the order a forward
    // walk of a tag is compared against.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key < b.key : a.recno < b.recno;
    });
    return entries;
}

// Copies whichever of the table's DBF, CDX and FPT fixtures exist into the temporary folder, so
// tests damage and edit copies. The returned CDX path need not exist if there is no CDX fixture.
std::string copyTable(const TempDir& dir, const std::string& table) {
    for (const char* ext : {".dbf", ".CDX", ".FPT"}) {
        std::string name = table + ext;
        if (std::filesystem::exists(std::string(TOLVENIX_FIXTURES_DIR) + "/xbase/foxprodb/" + name))
            test::copyFixture(dir, name);
    }
    return dir.path(table + ".CDX");
}

TEST(CdxFixture, ReadsEveryTagOfVisualFoxProFilesInOrderBothWays) {
    SKIP_WITHOUT_XBASE_FIXTURES();
    for (const FixtureTag& f : kFixtureTags) {
        SCOPED_TRACE(std::string(f.table) + " " + f.tag);
        TempDir dir;
        std::string path = copyTable(dir, f.table);
        auto cdx = CdxFile::open(FileSystem::posix(), path, true);
        ASSERT_TRUE(cdx.ok()) << cdx.status().message();
        auto info = (*cdx)->tag(f.tag);
        ASSERT_TRUE(info.ok()) << info.status().message();
        EXPECT_EQ(info->keyExpression, f.expression);
        EXPECT_EQ(info->forExpression, "");
        EXPECT_EQ(info->keyLength, f.keyLength);
        EXPECT_EQ(info->keyType, f.type);  // guessed from the keys
        EXPECT_FALSE(info->descending);

        std::vector<Entry> wanted =
            expectedFromDbf(dir.path(std::string(f.table) + ".dbf"), f.field);
        // Without this, an empty script output would let the comparisons below pass with nothing
        // compared.
        ASSERT_FALSE(wanted.empty());
        auto it = (*cdx)->iterate(f.tag);
        ASSERT_TRUE(it.ok());
        std::vector<Entry> forward;
        // The loop runs on onEntry alone and asserts the status inside, so a failing step fails
        // the test instead of quietly ending the walk.
        for (Status s = it->first(); it->onEntry(); s = it->next()) {
            ASSERT_TRUE(s.ok()) << s.message();
            forward.push_back({std::string(it->key()), it->recno()});
        }
        // Walking off the end must leave eof set, and walking off the start must leave bof set.
        EXPECT_TRUE(it->eof());
        std::vector<Entry> backward;
        for (Status s = it->last(); it->onEntry(); s = it->prior()) {
            ASSERT_TRUE(s.ok()) << s.message();
            backward.push_back({std::string(it->key()), it->recno()});
        }
        EXPECT_TRUE(it->bof());
        // Reversed, the backward walk is in ascending order, so index i lines up with wanted[i];
        // only its record numbers are compared.
        std::reverse(backward.begin(), backward.end());
        ASSERT_EQ(forward.size(), wanted.size());
        for (size_t i = 0; i < wanted.size(); ++i) {
            // Hex makes the differing bytes readable in a failure message.
            EXPECT_EQ(test::hex(forward[i].key), test::hex(wanted[i].key)) << i;
            EXPECT_EQ(forward[i].recno, wanted[i].recno) << i;
            EXPECT_EQ(backward[i].recno, wanted[i].recno) << i;
        }

        const CdxKeySorter keys = sorted(wanted, f.keyLength);
        // Only the tag under test is given expected keys; the callback returns nullptr for every
        // other tag.
        Status checked = (*cdx)->check(
            [&](const CdxTagInfo& tag) { return tag.name == f.tag ? &keys : nullptr; });
        EXPECT_TRUE(checked.ok()) << checked.message();
    }
}

TEST(CdxFixture, SeeksExactPartialAndNearest) {
    SKIP_WITHOUT_XBASE_FIXTURES();
    TempDir dir;
    auto calls = CdxFile::open(FileSystem::posix(), copyTable(dir, "calls"), true);
    ASSERT_TRUE(calls.ok());
    auto byContact = (*calls)->iterate("contact_id");  // tag names ignore case
    ASSERT_TRUE(byContact.ok());
    // An exact seek on a key held by several entries lands on the first of them.
    auto found = byContact->seek(test::integerKey(2));
    ASSERT_TRUE(found.ok());
    EXPECT_TRUE(*found);
    EXPECT_EQ(byContact->recno(), 6u);  // the first of the contact's six calls
    // The second argument picks, among equal keys, the entry with record 9.
    found = byContact->seek(test::integerKey(2), 9);
    EXPECT_TRUE(*found);
    EXPECT_EQ(byContact->recno(), 9u);
    found = byContact->seek(test::integerKey(6));
    // A key above every entry is not found and leaves the iterator at eof.
    EXPECT_FALSE(*found);
    EXPECT_TRUE(byContact->eof());
    EXPECT_TRUE(byContact->prior().ok());
    EXPECT_EQ(byContact->recno(), 16u);  // from the end prior() goes to the last entry

    auto setup = CdxFile::open(FileSystem::posix(), copyTable(dir, "setup"), true);
    ASSERT_TRUE(setup.ok());
    auto byName = (*setup)->iterate("KEY_NAME");
    // The seek key is shorter than the 50-byte keys and is found on CONTACTS, so it matches as a
    // prefix.
    found = byName->seek("CONTACT");
    EXPECT_TRUE(*found);
    EXPECT_EQ(byName->recno(), 2u);
    EXPECT_EQ(byName->key(), test::padded("CONTACTS", 50));
    found = byName->seek("CONTACTZ");  // '_' sorts after 'Z'
    EXPECT_FALSE(*found);
    EXPECT_EQ(byName->recno(), 3u);
    // A key below every entry is not found and stands on the first entry, record 1.
    found = byName->seek("A");
    EXPECT_FALSE(*found);
    EXPECT_EQ(byName->recno(), 1u);
}

TEST(CdxFixture, KeepsAVisualFoxProIndexSoundWhileEditingIt) {
    SKIP_WITHOUT_XBASE_FIXTURES();
    TempDir dir;
    std::string path = copyTable(dir, "calls");
    auto cdx = CdxFile::open(FileSystem::posix(), path, false);
    ASSERT_TRUE(cdx.ok());
    std::vector<Entry> wanted = expectedFromDbf(dir.path("calls.dbf"), "CALL_ID");
    for (int32_t id = 17; id < 3000; ++id) {  // splits the single leaf VFP wrote
        // Each inserted key's value equals its record number (key 17 goes to record 17), which the
        // text the Perl reader is compared with relies on.
        ASSERT_TRUE((*cdx)->insertKey("CALL_ID", test::integerKey(id), id).ok());
        wanted.push_back({test::integerKey(id), uint32_t(id)});
    }
    // Removes three of the original rows and one inserted key. Record numbers are unique here, so
    // erasing by record number drops exactly one entry each time.
    for (int32_t id : {1, 5, 16, 100}) {
        ASSERT_TRUE((*cdx)->deleteKey("CALL_ID", test::integerKey(id), id).ok());
        std::erase_if(wanted, [&](const Entry& e) { return e.recno == uint32_t(id); });
    }
    size_t lost = 0;
    const CdxKeySorter keys = sorted(wanted, 4);
    Status s = (*cdx)->check(
        [&](const CdxTagInfo& tag) { return tag.name == "CALL_ID" ? &keys : nullptr; }, &lost);
    EXPECT_TRUE(s.ok()) << s.message();

    // The independent reader agrees.
    int status = 0;
    std::string out = test::run(
        "/usr/bin/perl " + test::scriptPath("cdx_xbase_read.pl") + " " + path + " CALL_ID N 2>&1",
        &status);
    ASSERT_EQ(status, 0) << out;
    std::string expected;
    // wanted is not sorted again: the original entries come first and the inserted ids 17 and up
    // follow in order. The expected text is in key order only while every original key is below
    // 17, and each line repeats the record number as the key.
    for (const Entry& e : wanted)
        expected += std::to_string(e.recno) + " " + std::to_string(e.recno) + "\n";
    EXPECT_EQ(out, expected);
}

// Opening with in and out, and without trunc, overwrites bytes in place and keeps the file's
// length.
void patch(const std::string& path, uint64_t offset, std::vector<uint8_t> bytes) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Opens and walks every tag; gives the first error.
Status openAndWalk(const std::string& path) {
    auto cdx = CdxFile::open(FileSystem::posix(), path, true);
    if (!cdx) return cdx.status();
    auto tags = (*cdx)->tags();
    if (!tags) return tags.status();
    for (const CdxTagInfo& tag : *tags) {
        auto it = (*cdx)->iterate(tag.name);
        if (!it) return it.status();
        Status s = it->first();
        // Forward to the end, then back to the start; the first failing status is returned.
        for (int steps = 0; s && it->onEntry(); ++steps) s = it->next();
        if (!s) return s;
        if (!(s = it->last())) return s;
        while (s && it->onEntry()) s = it->prior();
        if (!s) return s;
        // A key made entirely of 0x80 bytes forces a descent through the tree; only a failing
        // status counts, not whether anything was found.
        auto found = it->seek(std::string(tag.keyLength, '\x80'));
        if (!found) return found.status();
    }
    // check with no expected keys tests only the structure.
    return (*cdx)->check();
}

TEST(CdxFixture, DamagedFilesGiveIndexCorruptNamingTheFile) {
    SKIP_WITHOUT_XBASE_FIXTURES();
    // calls.CDX: directory root leaf at 1024, tag CALL_ID header 1536 with its root leaf at
    // 2560, tag CONTACT_ID header 3072 (leaf 4096).
    struct Damage {
        const char* what;
        uint64_t truncateTo;  // 0: keep the length
        uint64_t offset;
        std::vector<uint8_t> bytes;
    };
    // Each damage either cuts the file (truncateTo) or overwrites bytes at an offset; the offsets
    // follow the layout above.
    const Damage damages[] = {
        {"file cut inside a page", 5000, 0, {}},
        {"file cut before a tag header", 3072, 0, {}},
        {"file shorter than a header", 700, 0, {}},
        {"directory key length zero", 0, 12, {0, 0}},
        {"directory not compact", 0, 14, {0x00}},
        {"directory root outside the file", 0, 0, {0, 0, 1, 0}},
        {"directory root misaligned", 0, 0, {0x10, 0x04, 0, 0}},
        {"tag header offset outside the file", 0, 1024 + 24, {0xff, 0xff, 0x7f}},
        {"leaf attributes garbage", 0, 2560, {0xff, 0xff}},
        {"leaf entry width zero", 0, 2560 + 23, {0}},
        {"leaf count beyond the page", 0, 2560 + 2, {0xff, 0x00}},
        {"leaf duplicate counts garbage", 0, 2560 + 24, {0xff, 0xff, 0xff, 0xff}},
        {"tag root made an interior node pointing at itself",
         0,
         2560,
         {0x01, 0x00, 0x01, 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
          0x80, 0,    0,    1,    0,    0,    0,    1,    0,    0,    0x0a, 0x00}},
        {"directory leaf linked to itself", 0, 1024 + 8, {0x00, 0x04, 0, 0}},
        {"second key made smaller than the first", 0, 2560 + 507, {0x00}},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        TempDir dir;
        std::string path = copyTable(dir, "calls");
        // The cut comes before the patch; a zero truncateTo leaves the length alone.
        if (d.truncateTo) std::filesystem::resize_file(path, d.truncateTo);
        if (!d.bytes.empty()) patch(path, d.offset, d.bytes);
        Status s = openAndWalk(path);
        // Every damage must give IndexCorrupt, and its message must contain the full temporary
        // path.
        EXPECT_EQ(s.kind(), ErrorKind::IndexCorrupt) << s.message();
        EXPECT_NE(s.message().find(path), std::string::npos) << s.message();
    }
}

// Needs no fixtures, so it runs even where the Visual FoxPro files are absent.
TEST(CdxFixture, MissingFileGivesIndexMissing) {
    TempDir dir;
    auto cdx = CdxFile::open(FileSystem::posix(), dir.path("nothing.cdx"), false);
    ASSERT_FALSE(cdx.ok());
    // A missing file is IndexMissing, not IndexCorrupt, and the message names the file asked for.
    EXPECT_EQ(cdx.status().kind(), ErrorKind::IndexMissing);
    EXPECT_NE(cdx.status().message().find("nothing.cdx"), std::string::npos);
}

}  // namespace
}  // namespace tolvenix::db::cdx
