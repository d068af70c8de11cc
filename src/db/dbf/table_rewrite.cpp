#include <algorithm>
#include <utility>

#include "dbf/dbf_header.h"
#include "dbf/file_swap.h"
#include "dbf/record_cache.h"
#include "index/structural_index.h"
#include "tolvenix/db/table.h"

// Rewrite: the changed rows go to a new file beside the old one under the names a pack uses
// (base name + "~pack"), so an opening settles or clears what a crash leaves the same way. The
// table reads its new rows while their index is made, and both are swapped in by renames
// (file_swap.h). Until the swap the old files are untouched.
//
// The index: when no row's entry in any tag changes, the old index holds exactly the new rows'
// keys (same record numbers, same keys) and stays in place; only the table is swapped. When a
// few rows' entries change, those changes are made to a copy of the old index, as their posts
// would make them; when many do, the index is built afresh.
namespace tolvenix::db {
namespace {

// Up to one row in this many with changed entries, changing a copy costs less than a build.
constexpr uint32_t kRowsPerPatchedRow = 16;

Status copyFile(FileSystem& fs, const std::string& from, const std::string& to) {
    auto in = fs.open(from, OpenMode::ReadOnly);
    if (!in) return in.status();
    auto out = fs.open(to, OpenMode::CreateNew);
    if (!out) return out.status();
    std::vector<uint8_t> chunk(kWriteChunk);
    for (uint64_t offset = 0;;) {
        size_t got = 0;
        if (Status s = (*in)->read(offset, chunk.data(), chunk.size(), &got); !s) return s;
        if (got == 0) return {};
        if (Status s = (*out)->write(offset, chunk.data(), got); !s) return s;
        offset += got;
    }
}

}  // namespace

Status Table::rewriteRows(const RowChange& change) {
    SwapSet set;
    if (Status s = stageRewrite(change, set); !s) return s;
    return endRewrite(swapInFiles(m_fs, set));
}

Status Table::stageRewrite(const RowChange& change, SwapSet& set) {
    if (Status s = requireExclusive("Rewriting rows"); !s) return s;
    if (auto count = refreshRecordCount(); !count) return count.status();
    if (Status s = removeReplacementLeftovers(); !s) return s;
    const std::string base = replacementBase(m_path);
    const std::string rowsPath = base + ".dbf";
    const std::string indexPath = base + ".cdx";
    std::unique_ptr<File> rows;
    auto discard = [&](Status s) {
        rows.reset();
        (void)removeReplacementLeftovers();  // clean-up after `s`; the next rewrite clears the rest
        return s;
    };
    auto created = m_fs.open(rowsPath, OpenMode::CreateNew);
    if (!created) return created.status();
    rows = std::move(*created);

    // The header as it is: changing rows in place leaves it alone too.
    std::vector<uint8_t> out(m_headerLength);
    size_t got = 0;
    if (Status s = m_file->read(0, out.data(), out.size(), &got); !s) return discard(s);
    if (got != out.size())
        return discard({ErrorKind::Corrupt, "Table " + m_path + " has a short header"});
    const uint32_t length = m_layout.recordLength;
    // The rows whose index entries change, each as it was and as it will be (while few).
    const uint32_t patchLimit = m_recordCount / kRowsPerPatchedRow;
    bool rebuildIndex = false;
    std::vector<uint32_t> patchedRows;
    std::vector<uint8_t> patchedBytes;
    uint64_t offset = 0;
    for (uint32_t r = 1; r <= m_recordCount;) {
        auto block = this->block(r);
        if (!block) return discard(block.status());
        const RecordBlock& b = **block;
        const uint32_t end = std::min(m_recordCount, b.first + b.count - 1);
        for (; r <= end; ++r) {
            const uint8_t* record = b.record(r, length);
            const size_t at = out.size();
            out.insert(out.end(), record, record + length);
            if (Status s = change(r, out.data() + at); !s) return discard(s);
            out[at] = record[0];
            if (!m_index || rebuildIndex || !m_index->entriesChange(record, out.data() + at))
                continue;
            if (patchedRows.size() == patchLimit) {
                rebuildIndex = true;
                patchedRows = {};
                patchedBytes = {};
                continue;
            }
            patchedRows.push_back(r);
            patchedBytes.insert(patchedBytes.end(), record, record + length);
            patchedBytes.insert(patchedBytes.end(), out.data() + at, out.data() + at + length);
        }
        if (out.size() >= kWriteChunk) {
            if (Status s = rows->write(offset, out.data(), out.size()); !s) return discard(s);
            offset += out.size();
            out.clear();
        }
    }
    out.push_back(dbf::kEof);
    if (Status s = rows->write(offset, out.data(), out.size()); !s) return discard(s);
    if (Status s = rows->sync(); !s) return discard(s);
    // Held as the table's own file from here: no other program opens it before or after the swap.
    if (Status s = rows->lockOpenMode(LockMode::Exclusive); !s) return discard(s);

    m_rowsBeforeRewrite = std::exchange(m_file, std::move(rows));
    cacheClear();
    auto putBack = [&](Status s) {
        rows = std::exchange(m_file, std::move(m_rowsBeforeRewrite));
        cacheClear();
        return discard(s);
    };
    FileMoves moves{{rowsPath, m_path}};
    if (m_index && (rebuildIndex || !patchedRows.empty())) {
        Status s;
        if (rebuildIndex) {
            auto index = StructuralIndex::create(*this, indexPath);
            s = index ? (*index)->build(indexTags()) : index.status();  // proves what it wrote
            if (index)
                if (Status c = (*index)->close(); s) s = c;
        } else if ((s = copyFile(m_fs, m_index->path(), indexPath))) {
            auto index = StructuralIndex::open(*this, indexPath);
            s = index.status();
            for (size_t i = 0; s && i < patchedRows.size(); ++i) {
                const uint8_t* before = patchedBytes.data() + 2 * i * length;
                s = (*index)->recordChanged(patchedRows[i], before, before + length);
            }
            if (index)
                if (Status c = (*index)->close(); s) s = c;
        }
        if (s) s = syncPath(m_fs, indexPath);
        if (!s) return putBack(s);
        moves.emplace_back(indexPath, m_index->path());
        // Held exclusively and replaced next: no other program reads what its release writes.
        (void)m_index->close();
        m_index.reset();
    }
    set.moves.insert(set.moves.end(), moves.begin(), moves.end());
    set.journals.push_back(journalOf(m_path));
    return {};
}

Status Table::endRewrite(Status swapped) {
    if (!swapped && m_fs.exists(replacementBase(m_path) + ".dbf")) {
        // Nothing of this table was renamed: the old files stay, with their index.
        m_file = std::move(m_rowsBeforeRewrite);
        cacheClear();
        (void)removeReplacementLeftovers();  // the next rewrite clears what is left over
        if (!m_index)
            if (Status reopened = openIndex(IndexOpen::Structural); !reopened) return reopened;
        return swapped;
    }
    m_rowsBeforeRewrite.reset();
    // A kept index stays open: it holds the new rows' keys.
    Status opened = m_index ? Status() : openIndex(IndexOpen::Structural);
    return swapped ? opened : swapped;
}

}  // namespace tolvenix::db
