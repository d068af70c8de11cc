#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dbf/dbf_header.h"
#include "dbf/field_codec.h"
#include "dbf/file_swap.h"
#include "dbf/memo_file.h"
#include "dbf/record_cache.h"
#include "index/structural_index.h"
#include "tolvenix/db/table.h"

// Pack: the live rows, the memo values they use and an index of them are written complete to
// new files beside the old ones (base name + "~pack"), synced, and swapped in by renames that
// the next opening finishes if a crash cuts them short (file_swap.h). A failure before the swap
// leaves the table as it was.
namespace tolvenix::db {
namespace {

namespace fc = field_codec;

// The files a replacement (pack, rewrite, restore) may write beside a table's own.
const char* const kPackExtensions[] = {".dbf", ".fpt", ".cdx", ".dbt", ".mdx"};

Status removeLeftover(FileSystem& fs, const std::string& path) {
    return fs.exists(path) ? fs.remove(path) : Status();
}

// The paths a replacement may have left beside the table at `dbfPath`: its new files, and
// copies an earlier restore wrote beside their targets and never put in place.
std::vector<std::string> packFilePaths(const std::string& dbfPath) {
    const std::string base = replacementBase(dbfPath);
    const std::filesystem::path table(dbfPath);
    const std::string own = (table.parent_path() / table.stem()).string();
    std::vector<std::string> paths;
    for (const char* ext : kPackExtensions) {
        paths.push_back(base + ext);
        std::string upper = ext;
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        for (const std::string& e : {std::string(ext), upper})
            paths.push_back(own + e + ".restoring");
    }
    return paths;
}

Status removePackFiles(FileSystem& fs, const std::string& dbfPath) {
    for (const std::string& path : packFilePaths(dbfPath))
        if (Status s = removeLeftover(fs, path); !s) return s;
    return {};
}

}  // namespace

Status Table::settleReplacement(FileSystem& fs, const std::string& dbfPath) {
    return finishInterruptedSwap(fs, journalOf(dbfPath));
}

Status Table::removeReplacementLeftovers() {
    return removePackFiles(m_fs, m_path);
}

bool Table::hasReplacementLeftovers(const std::string& path, FileSystem& fs) {
    if (fs.exists(journalOf(path))) return true;
    for (const std::string& leftover : packFilePaths(path))
        if (fs.exists(leftover)) return true;
    return false;
}

Status Table::clearReplacementLeftovers(const std::string& path, FileSystem& fs, bool heldHere) {
    if (!fs.exists(path)) return {};
    std::unique_ptr<File> held;
    if (!heldHere) {
        auto file = fs.open(path, OpenMode::ReadOnly);
        if (!file) return file.status();
        // Held as an open table holds it, until the leftovers are gone.
        if (Status s = (*file)->lockOpenMode(LockMode::Shared); !s)
            return s.kind() == ErrorKind::InUse || s.kind() == ErrorKind::Locked ? Status() : s;
        held = std::move(*file);
    }
    if (fs.exists(journalOf(path)))
        if (Status s = settleReplacement(fs, path); !s) return s;
    return removePackFiles(fs, path);
}

Status Table::pack() {
    if (Status s = requireExclusive("Packing"); !s) return s;
    if (auto count = refreshRecordCount(); !count) return count.status();
    const size_t length = m_layout.recordLength;
    std::vector<uint8_t> header(m_headerLength);
    size_t got = 0;
    if (Status s = m_file->read(0, header.data(), header.size(), &got); !s) return s;

    const std::string base = replacementBase(m_path);
    const std::string rowsPath = base + ".dbf";
    if (Status s = removePackFiles(m_fs, m_path); !s) return s;
    // Only FoxPro memo files are rebuilt; the rows of a dBase table keep their memo pointers.
    const bool rebuildMemo = m_memo && m_memo->kind() == MemoKind::Fpt;
    std::string memoPath;
    std::unique_ptr<File> rows;
    std::unique_ptr<MemoFile> memo;
    auto discard = [&](Status s) {
        rows.reset();
        memo.reset();
        (void)removePackFiles(m_fs, m_path);  // clean-up after `s`; the next pack clears the rest
        return s;
    };
    auto created = m_fs.open(rowsPath, OpenMode::CreateNew);
    if (!created) return created.status();
    rows = std::move(*created);
    if (rebuildMemo) {
        std::filesystem::path p(m_path);
        memoPath = resolvePathCase(m_fs, p.parent_path().string(), p.stem().string() + ".fpt");
        auto file = m_fs.open(base + ".fpt", OpenMode::CreateNew);
        if (!file) return discard(file.status());
        std::string empty = MemoFile::emptyFpt(uint16_t(m_memo->blockSize()));
        if (Status s = (*file)->write(0, empty.data(), empty.size()); !s) return discard(s);
        auto opened = MemoFile::open(std::move(*file), MemoKind::Fpt, base + ".fpt", true);
        if (!opened) return discard(opened.status());
        memo = std::move(*opened);
    }

    std::vector<uint8_t> out;
    uint64_t offset = m_headerLength;
    uint32_t live = 0;
    for (uint32_t r = 1; r <= m_recordCount;) {
        auto block = this->block(r);
        if (!block) return discard(block.status());
        const RecordBlock& b = **block;
        uint32_t end = std::min(m_recordCount, b.first + b.count - 1);
        for (; r <= end; ++r) {
            const uint8_t* rec = b.record(r, uint32_t(length));
            if (rec[0] == '*') continue;
            size_t at = out.size();
            out.insert(out.end(), rec, rec + length);
            ++live;
            if (!rebuildMemo) continue;
            for (size_t i = 0; i < m_layout.fields.size(); ++i) {
                const FieldDef& def = m_layout.fields[i];
                if (!def.isMemo()) continue;
                uint8_t* field = out.data() + at + m_layout.offsets[i];
                uint32_t old = fc::readMemoBlock(def, field);
                if (old == 0) continue;
                MemoType type = MemoType::Text;
                auto value = m_memo->read(old, &type);
                if (!value) return discard(value.status());
                auto moved = memo->write(*value, type);
                if (!moved) return discard(moved.status());
                if (Status s = fc::writeMemoBlock(def, field, *moved); !s) return discard(s);
            }
        }
        if (out.size() >= kWriteChunk || r > m_recordCount) {
            if (r > m_recordCount) out.push_back(dbf::kEof);
            if (Status s = rows->write(offset, out.data(), out.size()); !s) return discard(s);
            offset += out.size();
            out.clear();
        }
    }
    if (m_recordCount == 0) {
        uint8_t eof = dbf::kEof;
        if (Status s = rows->write(offset, &eof, 1); !s) return discard(s);
    }
    dbf::stampToday(header.data() + 1);
    for (int i = 0; i < 4; ++i) header[dbf::kCountOffset + i] = uint8_t(live >> (8 * i));
    if (Status s = rows->write(0, header.data(), header.size()); !s) return discard(s);
    if (Status s = rows->sync(); !s) return discard(s);
    if (memo)
        if (Status s = memo->file().sync(); !s) return discard(s);
    rows.reset();
    memo.reset();

    FileMoves moves{{rowsPath, m_path}};
    if (rebuildMemo) moves.emplace_back(base + ".fpt", memoPath);
    if (m_index) {
        // The index of the packed rows, built from the new files themselves.
        std::vector<IndexTagInfo> tags = indexTags();
        auto packed = Table::open(rowsPath, AccessMode::Exclusive, m_fs, IndexOpen::Ignore);
        if (!packed) return discard(packed.status());
        auto index = StructuralIndex::create(**packed, base + ".cdx");
        Status s = index ? (*index)->build(tags) : index.status();  // proves what it wrote
        if (index)
            if (Status c = (*index)->close(); s) s = c;
        if (s) s = syncPath(m_fs, base + ".cdx");
        if (!s) {
            index = Status();
            packed = Status();
            return discard(s);
        }
        moves.emplace_back(base + ".cdx", m_index->path());
    }

    // This program keeps its hold of the table across the swap: the new files are open and
    // locked before they take the table's names.
    auto heldRows = m_fs.open(rowsPath, OpenMode::ReadWrite);
    if (!heldRows) return discard(heldRows.status());
    if (Status s = (*heldRows)->lockOpenMode(LockMode::Exclusive); !s) return discard(s);
    std::unique_ptr<File> heldMemo;
    if (rebuildMemo) {
        auto file = m_fs.open(base + ".fpt", OpenMode::ReadWrite);
        if (!file) return discard(file.status());
        if (Status s = (*file)->lockOpenMode(LockMode::Exclusive); !s) return discard(s);
        heldMemo = std::move(*file);
    }
    if (m_index) {
        // Held exclusively and replaced next: no other program reads what its release writes.
        (void)m_index->close();
        m_index.reset();
    }
    Status swapped = swapInFiles(m_fs, {moves, {}, {journalOf(m_path)}});
    if (!swapped && m_fs.exists(rowsPath)) {
        // Nothing was renamed: the old files stay, with their index.
        heldRows->reset();
        heldMemo.reset();
        (void)removePackFiles(m_fs, m_path);  // the next pack clears what is left over
        if (Status reopened = openIndex(IndexOpen::Structural); !reopened) return reopened;
        return swapped;
    }
    m_file = std::move(*heldRows);
    if (rebuildMemo) {
        auto opened = MemoFile::open(std::move(heldMemo), MemoKind::Fpt, memoPath, true);
        if (!opened) return opened.status();
        m_memo = std::move(*opened);
    }
    m_recordCount = live;
    m_fileSize = m_headerLength + uint64_t(live) * length + 1;
    cacheClear();
    Status opened = openIndex(IndexOpen::Structural);
    return swapped ? opened : swapped;
}

}  // namespace tolvenix::db
