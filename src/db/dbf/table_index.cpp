#include <filesystem>

#include "dbf/file_swap.h"
#include "index/structural_index.h"
#include "tolvenix/db/table.h"

// The table's side of its structural index: opening it with the table, adding and dropping
// tags, rebuilding and checking.
namespace tolvenix::db {

std::string Table::indexPath() const {
    std::filesystem::path p(m_path);
    return resolvePathCase(m_fs, p.parent_path().string(), p.stem().string() + ".cdx");
}

Status Table::requireExclusive(const char* what) const {
    if (!m_writable) return {ErrorKind::ReadOnly, "Table " + m_path + " is read-only"};
    if (!m_exclusive)
        return {ErrorKind::Invalid,
                std::string(what) + " needs table " + m_path + " opened exclusively"};
    return {};
}

Status Table::openIndex(IndexOpen mode) {
    if (mode == IndexOpen::Ignore) return {};
    const bool flagged = m_flags & 0x01;
    // A same-named index the header does not claim is opened too, as other xBase programs do;
    // only one that does not read as an index stays a stray file.
    if (!flagged && !m_fs.exists(indexPath())) return {};
    auto index = StructuralIndex::open(*this, indexPath());
    if (!index) return flagged ? index.status() : Status{};
    m_index = std::move(*index);
    // The header claims it from the next exclusive opening on.
    if (!flagged && m_exclusive && m_writable) return setStructuralIndexFlag(true);
    return {};
}

std::vector<IndexTagInfo> Table::indexTags() const {
    std::vector<IndexTagInfo> tags;
    if (m_index)
        for (const auto& tag : m_index->tags())
            tags.push_back({tag->name, tag->keyText, tag->forText, tag->descending});
    return tags;
}

Status Table::addIndexTag(std::string_view name, std::string_view keyExpression, bool descending,
                          std::string_view forExpression) {
    return addIndexTags({IndexTagInfo{std::string(name), std::string(keyExpression),
                                      std::string(forExpression), descending}});
}

Status Table::addIndexTags(const std::vector<IndexTagInfo>& tags) {
    if (Status s = requireExclusive("Adding an index tag"); !s) return s;
    if (tags.empty()) return {};
    if (!m_index) {
        std::string path = indexPath();
        if (m_fs.exists(path)) {
            // A flagged index is kept (the table was opened without it); a stray file that the
            // header does not claim is replaced.
            if (m_flags & 0x01) {
                if (Status s = openIndex(IndexOpen::Structural); !s) return s;
            } else if (Status s = m_fs.remove(path); !s) {
                return s;
            }
        }
        if (!m_index) {
            auto created = StructuralIndex::create(*this, path);
            if (!created) return created.status();
            m_index = std::move(*created);
        }
        if (Status s = setStructuralIndexFlag(true); !s) return s;
    }
    return m_index->build(tags);
}

Status Table::deleteIndexFile() {
    if (Status s = requireExclusive("Deleting the index"); !s) return s;
    if (m_index) {
        (void)m_index->close();  // the file is removed below: nothing of it is kept
        m_index.reset();
    }
    // The flag goes first: a table whose file is gone but still flagged would not open.
    if (Status s = setStructuralIndexFlag(false); !s) return s;
    std::string path = indexPath();
    if (m_fs.exists(path)) return m_fs.remove(path);
    return {};
}

Status Table::reindex(IndexSync sync) {
    if (Status s = requireExclusive("Reindexing"); !s) return s;
    if (!m_index) {
        if (!(m_flags & 0x01)) return {};
        if (Status s = openIndex(IndexOpen::Structural); !s) return s;
    }
    // Written afresh into a new file beside the old one (whatever damage the old one had goes
    // with it), synced, and renamed over it: a crash or a full disk leaves the whole old index
    // or the whole new one.
    std::vector<IndexTagInfo> tags = indexTags();
    std::string path = m_index->path();
    std::string fresh = replacementBase(m_path) + ".cdx";
    if (m_fs.exists(fresh))
        if (Status s = m_fs.remove(fresh); !s) return s;
    Status s;
    {
        auto created = StructuralIndex::create(*this, fresh);
        if (!created) return created.status();
        s = (*created)->build(tags);  // proves what it wrote
        if (Status c = (*created)->close(); s) s = c;
    }
    const bool syncNow = sync == IndexSync::SyncNow;
    if (s && syncNow) {
        auto written = m_fs.open(fresh, OpenMode::ReadWrite);
        s = written ? (*written)->sync() : written.status();
    }
    if (s) {
        (void)m_index->close();  // replaced by the new file: nothing of it is kept
        m_index.reset();
        s = m_fs.rename(fresh, path);
        if (s && syncNow)
            s = m_fs.syncDirectory(std::filesystem::path(path).parent_path().string());
    }
    if (!s) (void)m_fs.remove(fresh);  // a leftover is removed by the next reindex
    if (!m_index)
        if (Status o = openIndex(IndexOpen::Structural); s) s = o;
    return s;
}

Status Table::checkIndex() {
    if (!m_index) {
        if (m_flags & 0x01)
            return {ErrorKind::IndexMissing, "Table " + m_path + " was opened without its index"};
        return {};
    }
    return m_index->check();
}

}  // namespace tolvenix::db
