// A node that is not what its place in the tree says it must be (the root flag on the root and
// only there, no siblings beside the root) is reported as a damaged index by every change and
// walk, never taken at its word: a root leaf without its flag once sent the next split past the
// top of its path.

#include <gtest/gtest.h>

#include <fstream>

#include "db/cdx/cdx_tag_iterator.h"
#include "db/cdx_test_support.h"

namespace tolvenix::db::cdx {
namespace {

using test::TempDir;

constexpr KeyShape kShape{10, 0x20};

std::string nameKey(uint32_t n) {
    return test::padded("K" + std::to_string(n * 7919 % 100000), 10);
}

// A file with tag NAME holding keys 1..count; its header offset in *header.
std::string makeIndex(const TempDir& dir, uint32_t count, uint32_t* header) {
    const std::string path = dir.path("t.cdx");
    std::filesystem::remove(path);
    auto cdx = CdxFile::create(FileSystem::posix(), path);
    EXPECT_TRUE(cdx.ok());
    CdxKeySorter keys(10);
    for (uint32_t r = 1; r <= count; ++r) keys.add(nameKey(r), r);
    keys.sort();
    EXPECT_TRUE((*cdx)->addTag({"NAME", "NAME", "", false, 10, KeyType::Character}, keys).ok());
    *header = (*cdx)->tag("NAME")->headerOffset;
    return path;
}

// The pager and tree of the tag as the file holds it now.
struct Opened {
    explicit Opened(const std::string& path, uint32_t header)
        : pager(std::move(*FileSystem::posix().open(path, OpenMode::ReadWrite)), path, 16),
          tree(pager, header, kShape) {
        EXPECT_TRUE(pager.refreshSize().ok());
    }
    Node node(uint32_t offset) {
        Node n;
        EXPECT_TRUE(tree.load(offset, &n).ok());
        return n;
    }
    CdxPager pager;
    CdxTree tree;
};

void patchWord(const std::string& path, uint32_t at, uint32_t value, size_t bytes) {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(at);
    for (size_t i = 0; i < bytes; ++i) f.put(static_cast<char>(value >> (8 * i)));
}

// The most keys one root leaf holds: one more makes the tag two levels deep.
uint32_t fullLeafCount(const TempDir& dir) {
    for (uint32_t n = 20;; ++n) {
        uint32_t header = 0;
        const std::string path = makeIndex(dir, n, &header);
        Opened o(path, header);
        if (!o.node(*o.tree.root()).leaf) return n - 1;
    }
}

TEST(CdxPlace, NodesOutOfPlaceAreDamageForEveryChangeAndWalk) {
    TempDir dir;
    const uint32_t full = fullLeafCount(dir);
    struct Case {
        const char* name;
        uint32_t keys;
        // Changes the file; given the root and its children (none for a root leaf).
        void (*damage)(const std::string& path, uint32_t root, const std::vector<uint32_t>& below);
    };
    const Case cases[] = {
        {"full root leaf without its root flag", full,
         [](const std::string& p, uint32_t root, const std::vector<uint32_t>&) {
             patchWord(p, root, 2, 2);
         }},
        {"interior root without its root flag", 3000,
         [](const std::string& p, uint32_t root, const std::vector<uint32_t>&) {
             patchWord(p, root, 0, 2);
         }},
        {"leaves below the root with a root flag", 3000,
         [](const std::string& p, uint32_t, const std::vector<uint32_t>& below) {
             for (uint32_t child : below) patchWord(p, child, 3, 2);
         }},
        {"root leaf with a right sibling", full,
         [](const std::string& p, uint32_t root, const std::vector<uint32_t>&) {
             patchWord(p, root + 8, 1024, 4);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t header = 0;
        const std::string path = makeIndex(dir, c.keys, &header);
        {
            Opened sound(path, header);
            const uint32_t root = *sound.tree.root();
            const Node top = sound.node(root);
            c.damage(path, root, top.children);
        }
        Opened o(path, header);
        const std::string key = test::padded("AAAA", 10);
        const auto k = reinterpret_cast<const uint8_t*>(key.data());
        const std::string old = nameKey(1);
        EXPECT_EQ(o.tree.insert(k, 99999).kind(), ErrorKind::IndexCorrupt);
        EXPECT_EQ(o.tree.remove(reinterpret_cast<const uint8_t*>(old.data()), 1).kind(),
                  ErrorKind::IndexCorrupt);
        Node leaf;
        size_t index = 0;
        EXPECT_EQ(o.tree.seek({k, 10, false, 0}, false, &leaf, &index).kind(),
                  ErrorKind::IndexCorrupt);
        EXPECT_EQ(o.tree.edge(true, &leaf).kind(), ErrorKind::IndexCorrupt);
        if (c.keys == full) {
            // A damaged root shows as the file opens.
            auto opened = CdxFile::open(FileSystem::posix(), path, false);
            ASSERT_FALSE(opened.ok());
            EXPECT_EQ(opened.status().kind(), ErrorKind::IndexCorrupt);
        }
    }
}

}  // namespace
}  // namespace tolvenix::db::cdx
