#pragma once

// Which leaf page of a compound index holds a given row, for tests that damage one page.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "db/cdx/cdx_file.h"
#include "db/cdx/cdx_pager.h"
#include "db/cdx/cdx_tree.h"

namespace tolvenix::test {

// The leaf page of tag `tag` holding the key of record `recno` (0 when none does), and the
// tag's key length.
struct Leaf {
    uint32_t page = 0;
    int keyLength = 0;
};
inline Leaf LeafHolding(const std::string& cdxPath, const char* tag, uint32_t recno) {
    auto cdx = db::cdx::CdxFile::open(db::FileSystem::posix(), cdxPath, true);
    EXPECT_TRUE(cdx.ok());
    if (!cdx.ok()) return {};
    const db::cdx::CdxTagInfo info = *(*cdx)->tag(tag);
    auto file = db::FileSystem::posix().open(cdxPath, db::OpenMode::ReadOnly);
    db::cdx::CdxPager pager(std::move(*file), cdxPath, 16);
    EXPECT_TRUE(pager.refreshSize().ok());
    db::cdx::CdxTree tree(pager, info.headerOffset, {info.keyLength, 0x20});
    db::cdx::Node leaf;
    EXPECT_TRUE(tree.edge(false, &leaf).ok());
    for (int pages = 0; pages < 1000; ++pages) {
        for (uint32_t r : leaf.recnos)
            if (r == recno) return {leaf.offset, int(info.keyLength)};
        if (leaf.right == db::cdx::kNoPage || !tree.load(leaf.right, &leaf).ok()) break;
    }
    return {};
}

}  // namespace tolvenix::test
