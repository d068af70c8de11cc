/*
 * Encodes and decodes the archive's fixed-size header, directory rows and block headers byte by
 * byte, low byte first. It also supplies the checksum, the conversions between DOS stamps, time_t
 * and the directory's day count, and the checks on stored paths before a restore. Encoders fill
 * every byte of their field; decoders take lengths from the stored length bytes and reject rows
 * that cannot be sound. The path helpers share lastComponent, so the refusal, the restored name
 * and the names offered to masks agree on which component names the file.
 */
#include "backup/archive/archive_format.h"

#include <libdeflate.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace tolvenix::archive {

void putU32(uint8_t* out, uint32_t v) {
    // Low byte first: 0x11223344 is written as 44 33 22 11.
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(v >> (8 * i));
}

uint32_t getU32(const uint8_t* in) {
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

namespace {

void putShortString(uint8_t* out, size_t capacity, const std::string& text) {
    const size_t n = std::min(text.size(), capacity);
    // Clears the length byte and every capacity byte before copying, and truncates: a 300-byte
    // comment keeps 255 bytes with length 255.
    std::memset(out, 0, capacity + 1);
    out[0] = uint8_t(n);
    std::memcpy(out + 1, text.data(), n);
}

}  // namespace

void encodeHeader(const ArchiveHeader& header, uint8_t* out) {
    putU32(out, kMagic);
    out[4] = header.compressed ? 1 : 0;
    out[5] = header.encrypted ? 1 : 0;
    out[6] = header.spanned ? 1 : 0;
    // The 7 magic and flag bytes, 1 length byte and 255 comment bytes make the 263-byte header.
    putShortString(out + 7, kCommentCapacity, header.comment);
}

bool decodeHeader(const uint8_t* in, ArchiveHeader* header) {
    if (getU32(in) != kMagic) return false;
    header->compressed = in[4] != 0;
    header->encrypted = in[5] != 0;
    header->spanned = in[6] != 0;
    // A length byte can be at most 255, which the comment field always holds, so no bound check is
    // needed here.
    header->comment.assign(reinterpret_cast<const char*>(in + 8), in[7]);
    return true;
}

void encodeEntry(const ArchiveFileEntry& entry, uint8_t* out) {
    // Row layout: a length byte and 128 path bytes, then size, crc and attributes at 129, 133 and
    // 137, the double's bits at 141 as two low-first words, and selection at 149, for 150 bytes in
    // all.
    putShortString(out, kPathCapacity, entry.path);
    putU32(out + 129, uint32_t(entry.size));
    putU32(out + 133, entry.crc);
    putU32(out + 137, uint32_t(entry.attributes));
    uint64_t bits;
    static_assert(sizeof(bits) == sizeof(entry.modified));
    // The double is moved by its bit pattern, so it reads back exactly.
    std::memcpy(&bits, &entry.modified, sizeof bits);
    putU32(out + 141, uint32_t(bits));
    putU32(out + 145, uint32_t(bits >> 32));
    out[149] = entry.selection;
}

bool decodeEntry(const uint8_t* in, ArchiveFileEntry* entry) {
    // A length above 128 would read past the path field into the size.
    if (in[0] > kPathCapacity) return false;
    entry->path.assign(reinterpret_cast<const char*>(in + 1), in[0]);
    entry->size = int32_t(getU32(in + 129));
    entry->crc = getU32(in + 133);
    entry->attributes = int32_t(getU32(in + 137));
    const uint64_t bits = uint64_t(getU32(in + 141)) | uint64_t(getU32(in + 145)) << 32;
    std::memcpy(&entry->modified, &bits, sizeof bits);
    // NaN or infinity from damaged bits becomes 0.
    if (!std::isfinite(entry->modified)) entry->modified = 0;
    entry->selection = in[149];
    // A negative size refuses the row, though its fields are already filled.
    return entry->size >= 0;
}

void encodeBlockHeader(const ArchiveBlockHeader& block, uint8_t* out) {
    putU32(out, uint32_t(block.plainLength));
    putU32(out + 4, uint32_t(block.storedLength));
    out[8] = block.compressed ? 1 : 0;
    // The tenth byte is filler, written so every byte of the header is set.
    out[9] = 0;
}

ArchiveBlockHeader decodeBlockHeader(const uint8_t* in) {
    ArchiveBlockHeader block;
    block.plainLength = int32_t(getU32(in));
    block.storedLength = int32_t(getU32(in + 4));
    block.compressed = in[8] != 0;
    return block;
}

bool blockHeaderSound(const ArchiveBlockHeader& block) {
    if (block.plainLength < 0 || block.plainLength > int32_t(kPieceSize)) return false;
    if (block.storedLength < 0 || block.storedLength > kMaxStoredLength) return false;
    // A stored length of 0 marks the end whatever the compressed flag says, and then must carry no
    // plain bytes. For example, compressed plain 4096 with stored 4100 passes, while raw plain 100
    // with stored 99 fails.
    if (block.isEnd()) return block.plainLength == 0;
    if (!block.compressed) return block.storedLength == block.plainLength;
    // A compressed block must yield at least one byte.
    return block.plainLength > 0;
}

uint32_t crcStart() { return 0xFFFFFFFFu; }

// For example, crcStart's 0xFFFFFFFF becomes 0 here, the value libdeflate takes for a fresh CRC.
uint32_t crcUpdate(uint32_t reg, const void* data, size_t n) {
    // libdeflate keeps the register inverted between calls; ours is kept as the register itself.
    return ~libdeflate_crc32(~reg, data, n);
}

uint32_t dosDateTime(std::time_t moment) {
    std::tm t{};
    localtime_r(&moment, &t);
    // Years before 1980 give the date word 0x0021: year 0, month 1, day 1, time 0.
    if (t.tm_year < 80) return (1u << 5 | 1u) << 16;
    const uint32_t date = uint32_t(t.tm_year - 80) << 9 | uint32_t(t.tm_mon + 1) << 5 | t.tm_mday;
    // Seconds are halved into 5 bits, so 14:30:07 stores 3 and reads back as 14:30:06.
    const uint32_t time = uint32_t(t.tm_hour) << 11 | uint32_t(t.tm_min) << 5 | t.tm_sec / 2;
    return date << 16 | time;
}

std::time_t timeOfDosDateTime(uint32_t dos) {
    std::tm t{};
    const uint32_t date = dos >> 16, time = dos & 0xFFFF;
    t.tm_year = int(date >> 9) + 80;
    t.tm_mon = int(date >> 5 & 15) - 1;
    t.tm_mday = int(date & 31);
    t.tm_hour = int(time >> 11);
    t.tm_min = int(time >> 5 & 63);
    t.tm_sec = int(time & 31) * 2;
    // The value -1 lets mktime choose daylight saving for that local moment.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

namespace {

// Days from 30 December 1899 to a civil date (proleptic Gregorian).
int64_t daysFrom1899(int y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For example, for 1970-01-01 y becomes 1969, giving era 4, yoe 369, doy 306 and doe 135080.
    // Then 4 * 146097 + 135080 - 719468 = 0, plus 25569.
    return era * 146097 + doe - 719468 + 25569;  // 25569: 1899-12-30 to 1970-01-01
}

void civilOfDays(int64_t days, int* y, int* m, int* d) {
    // This undoes daysFrom1899: the 25569 offset is removed and the 719468 shift is added back
    // before the same era split.
    const int64_t z = days - 25569 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    *d = int(doy - (153 * mp + 2) / 5 + 1);
    *m = int(mp < 10 ? mp + 3 : mp - 9);
    *y = int(yoe + era * 400 + (*m <= 2));
}

}  // namespace

double dateTimeOfDos(uint32_t dos) {
    const uint32_t date = dos >> 16, time = dos & 0xFFFF;
    const int64_t days =
        daysFrom1899(int(date >> 9) + 1980, int(date >> 5 & 15), int(date & 31));
    // 12:00:00 adds 43200000 ms, half a day, so noon on 1 January 1980 is 29221.5.
    const double ms =
        (double(time >> 11) * 3600 + double(time >> 5 & 63) * 60 + double(time & 31) * 2) * 1000;
    return double(days) + ms / 86400000.0;
}

uint32_t dosOfDateTime(double value) {
    // The negated test also sends NaN to the default.
    if (!(value >= 29221 && value < 73051)) return (1u << 5 | 1u) << 16;  // 1980..2099
    const double whole = std::floor(value);
    int64_t ms = std::llround((value - whole) * 86400000.0);
    int64_t days = int64_t(whole);
    // Rounding can reach a whole day: a fraction within half a millisecond of 1 carries to
    // 00:00:00 of the next day.
    if (ms >= 86400000) {
        ms -= 86400000;
        ++days;
    }
    int y, m, d;
    civilOfDays(days, &y, &m, &d);
    const int64_t secs = ms / 1000;
    const uint32_t date = uint32_t(y - 1980) << 9 | uint32_t(m) << 5 | uint32_t(d);
    const uint32_t time = uint32_t(secs / 3600) << 11 | uint32_t(secs / 60 % 60) << 5 |
                          uint32_t(secs % 60 / 2);
    return date << 16 | time;
}

namespace {

std::string lastComponent(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    // A drive-relative name ("C:DATA01.DBF") keeps the name alone.
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        name.erase(0, 2);
    }
    return name;
}

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

QString storedPathRefusal(const std::string& storedPath) {
    if (std::any_of(storedPath.begin(), storedPath.end(),
                    [](char c) { return isControl(static_cast<unsigned char>(c)); })) {
        return QStringLiteral("Its stored name holds a control character");
    }
    // Walks each component between separators. Running to at == size also visits the empty piece
    // after a trailing separator. Only a whole component equal to ".." is refused, so "a..b"
    // passes and "a/../b" does not.
    for (size_t at = 0; at <= storedPath.size();) {
        size_t end = storedPath.find_first_of("/\\", at);
        if (end == std::string::npos) end = storedPath.size();
        if (storedPath.compare(at, end - at, "..") == 0) {
            return QStringLiteral("Its stored path leads out of its folder (\"..\")");
        }
        at = end + 1;
    }
    const std::string name = lastComponent(storedPath);
    // An empty path, a trailing separator and "." leave no file name.
    if (name.empty() || name == ".") return QStringLiteral("Its stored name is not a file name");
    return {};
}

QString safeFileName(const std::string& storedPath) {
    if (!storedPathRefusal(storedPath).isEmpty()) return {};
    const std::string name = lastComponent(storedPath);
    // Latin-1 maps each stored byte to exactly one character.
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

QStringList namesOfStoredPath(const std::string& storedPath) {
    const auto control = std::find_if(storedPath.begin(), storedPath.end(), [](char c) {
        return isControl(static_cast<unsigned char>(c));
    });
    QStringList names;
    // Two texts are used: the whole path and its prefix before the first control character. With
    // no control character both are the same, and the contains check keeps one name. For example,
    // "A.DBF", NUL, "x" gives "A.DBFx" and "A.DBF".
    for (const std::string& text : {storedPath, std::string(storedPath.begin(), control)}) {
        std::string name = lastComponent(text);
        name.erase(std::remove_if(name.begin(), name.end(),
                                  [](char c) { return isControl(static_cast<unsigned char>(c)); }),
                   name.end());
        const QString q = QString::fromLatin1(name.data(), qsizetype(name.size()));
        if (!q.isEmpty() && !names.contains(q)) names << q;
    }
    return names;
}

}  // namespace tolvenix::archive
