#include "dbf/post_journal.h"

#include <cstring>
#include <filesystem>

namespace tolvenix::db {
namespace {

constexpr uint32_t kMagic = 0x324C4A54;  // "TJL2"
// An earlier build's journal: the same layout, summed a byte a step, committed only by being
// let go. A program killed in such a post before an upgrade still has it undone.
constexpr uint32_t kByteSummedMagic = 0x314C4A54;  // "TJL1"
constexpr size_t kHeaderFixed = 40;      // magic kind sequence count recno rowLength indexSize
constexpr size_t kEntryFixed = 16;       // sequence offset length
// In the kind word: the post is committed by the clearing of the index's mark.
constexpr uint32_t kByIndexMark = 0x100;

void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void put64(std::vector<uint8_t>& b, uint64_t v) {
    for (int i = 0; i < 8; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint64_t get64(const uint8_t* p) {
    return uint64_t(get32(p)) | uint64_t(get32(p + 4)) << 32;
}

constexpr uint64_t kSumStart = 0xcbf29ce484222325ull;

// FNV-1a, a byte a step, from `h`: the earlier journals' sum, and the tail of the present one.
uint64_t byteSum(const uint8_t* p, size_t n, uint64_t h) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

uint64_t byteChecksum(const uint8_t* p, size_t n) {
    return byteSum(p, n, kSumStart);
}

// A record torn by a kill in the middle of its own write must not be taken for whole. Eight
// bytes a step (every post sums its index pages): each word is mixed in by a multiply, and the
// high half folded down so a change in one word's top bits cannot cancel one in the next's.
uint64_t checksum(const uint8_t* p, size_t n) {
    uint64_t h = kSumStart ^ n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, sizeof w);
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 32;
    }
    return byteSum(p + i, n - i, h);
}

}  // namespace

std::string PostJournal::pathFor(const std::string& dbfPath) {
    std::filesystem::path p(dbfPath);
    return (p.parent_path() / (p.stem().string() + ".tjl")).string();
}

Status PostJournal::openFile(bool create) {
    if (m_file) return {};
    auto file = m_fs.open(m_path, create ? OpenMode::OpenOrCreate : OpenMode::ReadWrite);
    if (!file) return file.status();
    m_file = std::move(*file);
    return {};
}

void PostJournal::begin(Kind kind, uint32_t count, uint32_t recno, const uint8_t* row,
                        size_t rowLength, uint64_t indexSize, bool byIndexMark) {
    // Numbers follow on from the last post of any program (read under the same lock), so the
    // entries of older posts further on in the file never pass for this one's.
    m_sequence = m_lastSequence + 1;
    std::vector<uint8_t>& b = m_buffer;
    b.clear();
    put32(b, kMagic);
    put32(b, uint32_t(kind) | (byIndexMark ? kByIndexMark : 0));
    put64(b, m_sequence);
    put32(b, count);
    put32(b, recno);
    put32(b, uint32_t(row ? rowLength : 0));
    put64(b, indexSize);
    put32(b, 0);
    if (row) b.insert(b.end(), row, row + rowLength);
    put64(b, checksum(b.data(), b.size()));
    m_indexSize = indexSize;
    m_saved.clear();
    m_active = true;
    m_byIndexMark = byIndexMark;
}

void PostJournal::savePage(uint32_t offset, const uint8_t* bytes, size_t n) {
    if (!m_active || savedOrNew(offset)) return;
    std::vector<uint8_t>& b = m_buffer;
    const size_t at = b.size();
    put64(b, m_sequence);
    put32(b, offset);
    put32(b, uint32_t(n));
    b.insert(b.end(), bytes, bytes + n);
    put64(b, checksum(b.data() + at, b.size() - at));
    m_saved.insert(offset);
}

Status PostJournal::write() {
    if (Status s = openFile(true); !s) return s;
    // Never shorter than the head others look at through a shared view (zeros end the entries).
    if (m_buffer.size() < File::kHeadViewBytes) m_buffer.resize(File::kHeadViewBytes, 0);
    // Through the file's view where the journal fits it (no system call), so with its magic
    // last: a kill part way leaves the head of the journal before it (let go, or no longer
    // counting) or a header whose checksum fails, never an older post's journal counting again.
    Status s = m_file->writeHead(4, m_buffer.data() + 4, m_buffer.size() - 4);
    if (s) s = m_file->writeHead(0, m_buffer.data(), 4);
    if (!s) return s;
    m_lastSequence = m_sequence;
    return {};
}

Status PostJournal::end() {
    if (!m_active) return {};
    if (m_byIndexMark) {
        m_active = false;
        return {};
    }
    return discard();
}

Status PostJournal::discard() {
    if (Status s = openFile(true); !s) return s;
    // One byte of the mark: a write that fails leaves the journal whole (and valid).
    const uint8_t zero = 0;
    Status s = m_file->writeHead(0, &zero, 1);
    if (s) m_active = false;
    return s;
}

Result<PostJournal::Look> PostJournal::look() {
    if (!m_file) {
        if (!m_fs.exists(m_path)) return Look::None;
        if (Status s = openFile(false); !s) return s;
    }
    uint8_t head[16] = {};
    size_t got = 0;
    // Through the shared view where the file has one (no system call): only the holder of the
    // post lock writes the journal, and this look is trusted only under that lock.
    if (const uint8_t* view = m_file->headView()) {
        std::memcpy(head, view, sizeof head);
        got = sizeof head;
    } else if (Status s = m_file->read(0, head, sizeof head, &got); !s) {
        return s;
    }
    m_lastSequence = got == sizeof head ? get64(head + 8) : 0;
    if (got != sizeof head) return Look::None;
    if (get32(head) == kByteSummedMagic) return Look::Pending;
    if (get32(head) != kMagic) return Look::None;
    return get32(head + 4) & kByIndexMark ? Look::PendingWhileIndexMarked : Look::Pending;
}

Result<std::optional<PostJournal::Image>> PostJournal::pending() {
    if (!m_file) {
        if (!m_fs.exists(m_path)) return std::optional<Image>();
        if (Status s = openFile(false); !s) return s;
    }
    auto size = m_file->size();
    if (!size) return size.status();
    if (*size < kHeaderFixed + 8) return std::optional<Image>();
    std::vector<uint8_t> all(*size);
    size_t got = 0;
    if (Status s = m_file->read(0, all.data(), all.size(), &got); !s) return s;
    all.resize(got);
    if (got < kHeaderFixed + 8) return std::optional<Image>();
    const uint32_t magic = get32(all.data());
    if (magic != kMagic && magic != kByteSummedMagic) return std::optional<Image>();
    const auto sum = magic == kMagic ? checksum : byteChecksum;
    Image image;
    image.kind = Kind(get32(all.data() + 4) & ~kByIndexMark);
    const uint64_t sequence = get64(all.data() + 8);
    image.sequence = sequence;
    image.count = get32(all.data() + 16);
    image.recno = get32(all.data() + 20);
    uint32_t rowLength = get32(all.data() + 24);
    image.indexSize = get64(all.data() + 28);
    size_t headerEnd = kHeaderFixed + size_t(rowLength);
    if (headerEnd + 8 > got || get64(all.data() + headerEnd) != sum(all.data(), headerEnd))
        return std::optional<Image>();
    image.row.assign(all.begin() + kHeaderFixed, all.begin() + long(headerEnd));
    for (size_t at = headerEnd + 8; at + kEntryFixed + 8 <= got;) {
        const uint8_t* e = all.data() + at;
        uint32_t length = get32(e + 12);
        if (get64(e) != sequence || length > got - at - kEntryFixed - 8) break;
        if (get64(e + kEntryFixed + length) != sum(e, kEntryFixed + length)) break;
        image.pages.emplace_back(get32(e + 8),
                                 std::vector<uint8_t>(e + kEntryFixed, e + kEntryFixed + length));
        at += kEntryFixed + length + 8;
    }
    return std::optional<Image>(std::move(image));
}

}  // namespace tolvenix::db
