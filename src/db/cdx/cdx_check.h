#pragma once

#include <string>
#include <vector>

#include "cdx_file.h"
#include "cdx_pager.h"

namespace tolvenix::db::cdx {

// Proves a compound index sound, for tests and for maintenance: in every tree (the tag
// directory and each tag) keys rise across each level, sibling links agree both ways on every
// level, interior entries equal their child's last key and record number, all leaves lie at
// one depth, no page but the root is empty, leaf fields (masks, widths, free space,
// duplicate counts) agree with the entries; no page is used twice. Pages that belong to no
// header, tree or the free list are only counted (wasted space, not damage: other programs
// leave replaced tags behind). With `expected`, each tag holds exactly the expected
// (key, recno) pairs.
class CdxChecker {
public:
    explicit CdxChecker(CdxPager& pager) : m_pager(pager) {}
    Status run(const std::vector<CdxTagInfo>& tags, const CdxExpectedKeys& expected);
    size_t lostPages() const { return m_lost; }

private:
    Status claim(uint32_t offset, const std::string& owner);
    // With `expected`, the leaf entries are compared with it as the walk meets them.
    Status checkTree(const std::string& name, uint32_t header, KeyShape shape,
                     const CdxKeySorter* expected);
    bool checkLeafFields(const uint8_t* page, KeyShape shape, std::string* why);
    Status checkFreeList();

    CdxPager& m_pager;
    // The owner of each page (index into m_owners), -1 for none.
    std::vector<int> m_ownerOf;
    std::vector<std::string> m_owners;
    size_t m_lost = 0;
};

}  // namespace tolvenix::db::cdx
