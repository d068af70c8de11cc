#pragma once

// Where a tag's pages lie in a compound index on disk, for tests that damage one page.

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <cstdint>
#include <string>

#include "db/cdx/cdx_file.h"
#include "db/cdx/cdx_pager.h"
#include "db/cdx/cdx_tree.h"
#include "db/cdx_leaf.h"

namespace tolvenix::test {

// The page where the root of tag `tag` of an index lies.
inline uint32_t TagRoot(const QString& cdxPath, const char* tag) {
    uint32_t header = 0;
    {
        auto cdx = db::cdx::CdxFile::open(db::FileSystem::posix(), cdxPath.toStdString(), true);
        EXPECT_TRUE(cdx.ok());
        if (!cdx.ok()) return 0;
        header = (*cdx)->tag(tag)->headerOffset;
    }
    QFile file(cdxPath);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray bytes = file.readAll();
    uint32_t root = 0;
    for (int i = 3; i >= 0; --i) root = root << 8 | uint8_t(bytes[int(header) + i]);
    return root;
}

// The page of the last leaf of tag `tag` of an index (the one holding its greatest key).
inline uint32_t RightmostLeaf(const QString& cdxPath, const char* tag) {
    auto cdx = db::cdx::CdxFile::open(db::FileSystem::posix(), cdxPath.toStdString(), true);
    EXPECT_TRUE(cdx.ok());
    if (!cdx.ok()) return 0;
    const db::cdx::CdxTagInfo info = *(*cdx)->tag(tag);
    auto file = db::FileSystem::posix().open(cdxPath.toStdString(), db::OpenMode::ReadOnly);
    db::cdx::CdxPager pager(std::move(*file), cdxPath.toStdString(), 16);
    EXPECT_TRUE(pager.refreshSize().ok());
    db::cdx::CdxTree tree(pager, info.headerOffset, {info.keyLength, 0x20});
    db::cdx::Node leaf;
    EXPECT_TRUE(tree.edge(true, &leaf).ok());
    return leaf.offset;
}

// Overwrites the leaf of tag `tag` that holds record `recno` of the table at `dbfPath` with
// bytes no page has (the file closed by every user). The leaf must lie below the tag's root,
// so that the first rows still read.
inline void DamageLeafHolding(const std::string& dbfPath, const char* tag, uint32_t recno) {
    const QString index = QString::fromStdString(dbfPath).chopped(3) + "cdx";
    const Leaf leaf = LeafHolding(index.toStdString(), tag, recno);
    ASSERT_NE(leaf.page, 0u) << "record " << recno;
    ASSERT_NE(leaf.page, TagRoot(index, tag)) << "the tag has leaves below its root";
    QFile f(index);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.seek(leaf.page));
    ASSERT_EQ(f.write(QByteArray(512, char(0xA5))), 512);
}

}  // namespace tolvenix::test
