#include <cstring>
#include <filesystem>

#include "dbf/dbf_header.h"
#include "dbf/field_codec.h"
#include "dbf/memo_file.h"
#include "dbf/record_cache.h"
#include "tolvenix/db/table.h"

// Pack: the live rows (and the memo values they use) are written to new files beside the old
// ones, which replace the old ones by rename only when complete; a failure on the way leaves
// the table as it was. The index is then rebuilt for the new record numbers.
namespace tolvenix::db {
namespace {

namespace fc = field_codec;

constexpr size_t kWriteChunk = 1 << 20;

// A scratch file beside the one it will replace, locked like an exclusive open from the start.
Result<std::unique_ptr<File>> createBeside(FileSystem& fs, const std::string& path) {
    std::string scratch = path + ".pack";
    if (fs.exists(scratch))
        if (Status s = fs.remove(scratch); !s) return s;
    auto file = fs.open(scratch, OpenMode::CreateNew);
    if (!file) return file.status();
    if (Status s = (*file)->lockOpenMode(LockMode::Exclusive); !s) return s;
    return file;
}

}  // namespace

Status Table::pack() {
    if (Status s = requireExclusive("Packing"); !s) return s;
    if (auto count = refreshRecordCount(); !count) return count.status();
    const size_t length = m_layout.recordLength;
    std::vector<uint8_t> header(m_headerLength);
    size_t got = 0;
    if (Status s = m_file->read(0, header.data(), header.size(), &got); !s) return s;

    auto rows = createBeside(m_fs, m_path);
    if (!rows) return rows.status();
    std::string rowsPath = m_path + ".pack";
    // Only FoxPro memo files are rebuilt; the rows of a dBase table keep their memo pointers.
    bool rebuildMemo = m_memo && m_memo->kind() == MemoKind::Fpt;
    std::string memoPath;
    std::unique_ptr<MemoFile> memo;
    auto discard = [&](Status s) {
        rows->reset();
        m_fs.remove(rowsPath);
        if (rebuildMemo) {
            memo.reset();
            m_fs.remove(memoPath + ".pack");
        }
        return s;
    };
    if (rebuildMemo) {
        std::filesystem::path p(m_path);
        memoPath = resolvePathCase(m_fs, p.parent_path().string(), p.stem().string() + ".fpt");
        auto file = createBeside(m_fs, memoPath);
        if (!file) return discard(file.status());
        std::string empty = MemoFile::emptyFpt(uint16_t(m_memo->blockSize()));
        if (Status s = (*file)->write(0, empty.data(), empty.size()); !s) return discard(s);
        auto opened = MemoFile::open(std::move(*file), MemoKind::Fpt, memoPath + ".pack", true);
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
            if (Status s = (*rows)->write(offset, out.data(), out.size()); !s) return discard(s);
            offset += out.size();
            out.clear();
        }
    }
    if (m_recordCount == 0) {
        uint8_t eof = dbf::kEof;
        if (Status s = (*rows)->write(offset, &eof, 1); !s) return discard(s);
    }
    dbf::stampToday(header.data() + 1);
    for (int i = 0; i < 4; ++i) header[dbf::kCountOffset + i] = uint8_t(live >> (8 * i));
    if (Status s = (*rows)->write(0, header.data(), header.size()); !s) return discard(s);

    if (rebuildMemo)
        if (Status s = m_fs.rename(memoPath + ".pack", memoPath); !s) return discard(s);
    if (Status s = m_fs.rename(rowsPath, m_path); !s) return discard(s);
    m_file = std::move(*rows);
    if (rebuildMemo) m_memo = std::move(memo);
    m_recordCount = live;
    m_fileSize = m_headerLength + uint64_t(live) * length + 1;
    cacheClear();
    return reindex();
}

}  // namespace tolvenix::db
