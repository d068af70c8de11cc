/*
 * Reads and writes the fixed header and field descriptors of a DBF table. parseHeader rejects any
 * header whose numbers disagree. salvageHeader reads the same bytes but takes the field list as
 * the authority: it rewrites the header length, the record length and impossible fields, and logs
 * each change in notes. Both start from headerFields, read descriptors with readFieldList, check
 * the header length with headerLengthFits and finish with completeLayout, which needs the fields
 * and record length settled first. buildHeader goes the other way, writing a fresh header from a
 * completed layout.
 */
#include "dbf/dbf_header.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "byte_order.h"

namespace tolvenix::db::dbf {
namespace {

// Little-endian 16-bit read, the order in which the header stores its lengths.
uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

Status corrupt(const std::string& path, const std::string& why) {
    return {ErrorKind::Corrupt, "Table " + path + " is damaged: " + why};
}

bool knownType(char t) {
    // Only the type letters in this list are accepted; parseHeader rejects any other type, and
    // salvageHeader reads it as text.
    return std::string_view("CNFDLMGPIBYTWVQ0").find(t) != std::string_view::npos;
}

// Widths the readers depend on; anything else is a damaged descriptor.
bool widthFits(const FieldDef& f) {
    switch (f.type) {
        case FieldType::Date:
            return f.length == 8;
        case FieldType::Logical:
            return f.length == 1;
        case FieldType::Integer:
            return f.length == 4;
        case FieldType::Double:
        case FieldType::Currency:
        case FieldType::DateTime:
            return f.length == 8;
        case FieldType::Numeric:
        case FieldType::Float:
            // The decimals must leave at least one byte for digits; a length of 5 allows up to 4
            // decimals.
            return f.length >= 1 && f.decimals < f.length;
        default:
            // Memo pointers are either 4 binary bytes or 10 bytes of digit text, the two forms
            // readMemoBlock decodes.
            if (f.isMemo()) return f.length == 4 || f.length == 10;
            return f.length >= 1;
    }
}

}  // namespace

bool isVisualFoxPro(uint8_t version) {
    return version == 0x30 || version == 0x31 || version == 0x32;
}

namespace {

// The field descriptors up to the terminator (within `end`), as stored, with their offsets
// (bytes 12-15) in `stored`. Gives the terminator's position, 0 when there is none. Unknown
// types and bad widths are left for the caller to judge.
Result<size_t> readFieldList(const uint8_t* b, size_t end, const std::string& path,
                             std::vector<FieldDef>* fields, std::vector<uint32_t>* stored) {
    // Descriptors start after the 32-byte fixed header, one every 32 bytes. With two fields they
    // sit at 32 and 64, and the terminator at 96 is returned. A descriptor cut off by `end` stops
    // the read with 0.
    for (size_t at = 32; at < end; at += 32) {
        if (b[at] == 0x0D) return at;
        if (at + 32 > end) break;
        const uint8_t* d = b + at;
        FieldDef f;
        // The name takes at most 11 bytes, ends at the first NUL and has trailing blanks dropped.
        for (int i = 0; i < 11 && d[i]; ++i) f.name += char(d[i]);
        while (!f.name.empty() && f.name.back() == ' ') f.name.pop_back();
        // Bytes 11, 16, 17 and 18 hold the type, length, decimals and flags; the type byte is not
        // judged here.
        f.type = FieldType(d[11]);
        f.length = d[16];
        f.decimals = d[17];
        f.flags = d[18];
        if (f.name.empty()) return corrupt(path, "a field has no name");
        for (char c : f.name)
            if (static_cast<unsigned char>(c) < 0x20)
                return corrupt(path, "field name is not readable");
        fields->push_back(f);
        // The stored offset is kept apart from the field so that salvageHeader can compare it with
        // the lengths.
        stored->push_back(le32(d + 12));
    }
    return size_t(0);
}

// Offsets, memo kind and the like, once the fields and the record length are settled.
void completeLayout(DbfHeader* h, uint16_t recordLength) {
    // Offsets start at 1 because the first byte of every record comes before the fields; fields of
    // lengths 10 and 5 get offsets 1 and 11.
    uint32_t offset = 1;
    for (const FieldDef& f : h->layout.fields) {
        h->layout.offsets.push_back(offset);
        offset += f.length;
    }
    h->layout.recordLength = recordLength;
    bool hasMemo = false;
    for (const FieldDef& f : h->layout.fields) {
        if (f.isMemo()) hasMemo = true;
        // Any 4-byte memo field marks the layout's memo pointers as binary.
        if (f.isMemo() && f.length == 4) h->layout.binaryMemoPointers = true;
    }
    // The memo kind is set only when some field is a memo: Dbt for versions 0x83 and 0x8B, and Fpt
    // for every other version.
    if (hasMemo)
        h->memoKind = (h->version == 0x83 || h->version == 0x8B) ? MemoKind::Dbt : MemoKind::Fpt;
}

// The record length is left out because parseHeader and salvageHeader judge it differently.
DbfHeader headerFields(const uint8_t* b) {
    DbfHeader h;
    h.version = b[0];
    h.recordCount = le32(b + 4);
    h.headerLength = le16(b + 8);
    h.tableFlags = b[28];
    h.layout.codePageMark = b[29];
    return h;
}

// Header lengths a field list ending at `terminator` allows: right after it, after a Visual
// FoxPro table's backlink area, or after padding of zeros some writers add.
bool headerLengthFits(const uint8_t* b, size_t size, uint8_t version, size_t terminator,
                      size_t headerLength) {
    // With the terminator at 96, a header length of 97 fits, 360 fits for a Visual FoxPro version,
    // and 100 fits if bytes 97 to 99 are zero.
    if (headerLength == terminator + 1) return true;
    if (isVisualFoxPro(version) && headerLength == terminator + 1 + 263) return true;
    if (headerLength <= terminator || headerLength > size) return false;
    return std::all_of(b + terminator + 1, b + headerLength, [](uint8_t c) { return c == 0; });
}

// Where the field list's end mark should lie by the header length, when a damaged byte took it:
// the header length leaves room for whole descriptors and an end mark, no descriptor before it
// is an end mark, and every descriptor reads as a field. Gives that position (the fields read
// in `fields`), 0 when the end mark is not what is lost (`fields` then left empty). Read on
// past it, the list would take the first rows for descriptors.
Result<size_t> lostEndMark(const uint8_t* b, size_t size, const DbfHeader& h,
                           const std::string& path, std::vector<FieldDef>* fields,
                           std::vector<uint32_t>* stored) {
    const size_t extra = isVisualFoxPro(h.version) ? 263 : 0;
    // At least one descriptor and the end mark must fit: 65 bytes, or 328 with the Visual FoxPro
    // area.
    if (h.headerLength > size || h.headerLength < 32 + 32 + 1 + extra) return size_t(0);
    const size_t end = h.headerLength - 1 - extra;
    // A header length of 97 gives an end of 96, with two descriptors before it. An end mark
    // already at that spot means nothing is lost.
    if ((end - 32) % 32 != 0 || b[end] == 0x0D) return size_t(0);
    auto listed = readFieldList(b, end, path, fields, stored);
    // An error, or a terminator found before `end`, means the loss lies elsewhere, so the fields
    // read are discarded.
    if (!listed || *listed != 0) {
        fields->clear();
        stored->clear();
        return size_t(0);
    }
    return end;
}

}  // namespace

Result<DbfHeader> parseHeader(const uint8_t* b, size_t size, uint64_t fileSize,
                              const std::string& path) {
    if (size < 32 || fileSize < 32) return corrupt(path, "the file is shorter than a header");
    DbfHeader h = headerFields(b);
    uint16_t recordLength = le16(b + 10);
    if (h.headerLength < 33 || h.headerLength > size)
        return corrupt(path, "the header length is inconsistent");
    if (recordLength < 2) return corrupt(path, "the record length is inconsistent");

    std::vector<uint32_t> stored;
    // Descriptors are read only within the stated header length, so a terminator beyond it counts
    // as missing.
    auto terminator = readFieldList(b, h.headerLength, path, &h.layout.fields, &stored);
    if (!terminator) return terminator.status();
    if (*terminator == 0) return corrupt(path, "the field list is not terminated");
    if (h.layout.fields.empty()) return corrupt(path, "the table has no fields");
    // Starts at 1 for the record's leading byte, matching completeLayout's offsets.
    uint32_t fieldsEnd = 1;
    for (const FieldDef& f : h.layout.fields) {
        if (!knownType(char(f.type)))
            return corrupt(path, "field " + f.name + " has an unknown type");
        if (!widthFits(f)) return corrupt(path, "field " + f.name + " has a bad width");
        fieldsEnd += f.length;
    }
    // Numbers that disagree with the field list would hide or shift rows.
    if (fieldsEnd != recordLength)
        return corrupt(path, "the record length " + std::to_string(recordLength) +
                                 " disagrees with the fields (" + std::to_string(fieldsEnd) + ")");
    if (!headerLengthFits(b, size, h.version, *terminator, h.headerLength))
        return corrupt(path, "the header length " + std::to_string(h.headerLength) +
                                 " disagrees with the field list");
    completeLayout(&h, recordLength);

    // Computed in 64 bits, because a full 32-bit count times a 16-bit length overflows 32 bits. A
    // header of 97 bytes and 10 records of 21 bytes need 307 bytes, so a 300-byte file is Corrupt
    // and any longer file passes.
    uint64_t needed = uint64_t(h.headerLength) + uint64_t(h.recordCount) * recordLength;
    if (needed > fileSize)
        return corrupt(path, "the header counts " + std::to_string(h.recordCount) +
                                 " records, more than the file holds");
    return h;
}

Result<DbfHeader> salvageHeader(const uint8_t* b, size_t size, uint64_t fileSize,
                                const std::string& path, std::vector<std::string>* notes) {
    if (size < 32 || fileSize < 32) return corrupt(path, "the file is shorter than a header");
    DbfHeader h = headerFields(b);
    const uint16_t storedRecordLength = le16(b + 10);
    std::vector<uint32_t> stored;
    // A lost end mark is tried first. Only when that does not apply is the list read across the
    // whole buffer, not just the header length.
    auto terminator = lostEndMark(b, size, h, path, &h.layout.fields, &stored);
    if (terminator && *terminator != 0) {
        notes->push_back("the field list has lost its end mark; the header length " +
                         std::to_string(h.headerLength) + " gives its end");
    } else {
        terminator = readFieldList(b, size, path, &h.layout.fields, &stored);
    }
    if (!terminator) return terminator.status();
    if (*terminator == 0) return corrupt(path, "the field list is not terminated");
    std::vector<FieldDef>& fields = h.layout.fields;
    if (fields.empty()) return corrupt(path, "the table has no fields");
    for (FieldDef& f : fields) {
        // Reading as text cannot give a zero-width field any bytes, so it stays Corrupt.
        if (f.length == 0) return corrupt(path, "field " + f.name + " has no width");
        if (knownType(char(f.type)) && widthFits(f)) continue;
        notes->push_back("field " + f.name +
                         " has a type or width that cannot be; it is read as text");
        // The length is kept so that the following offsets stay as the list has them.
        f.type = FieldType::Char;
        f.decimals = 0;
    }

    if (!headerLengthFits(b, size, h.version, *terminator, h.headerLength)) {
        // The header length is rebuilt as the byte just past the terminator, plus the Visual
        // FoxPro area when the version has one; no zero padding is assumed.
        const size_t listed = *terminator + 1 + (isVisualFoxPro(h.version) ? 263 : 0);
        notes->push_back("the header length " + std::to_string(h.headerLength) +
                         " disagrees with the field list; " + std::to_string(listed) + " is used");
        h.headerLength = uint16_t(listed);
    }

    // Which record length the file's size bears out: the header's (with the fields' lengths
    // from their offsets, when those fit it) or the field list's.
    const uint64_t body = fileSize > h.headerLength ? fileSize - h.headerLength : 0;
    // A length fits when the body holds whole records, with one leftover byte allowed.
    const auto fits = [&](uint32_t length) { return length >= 2 && body % length <= 1; };
    uint32_t listed = 1;
    for (const FieldDef& f : fields) listed += f.length;
    uint16_t recordLength = uint16_t(std::min<uint32_t>(listed, 0xFFFF));
    if (listed != storedRecordLength) {
        // The stored offsets are used only if they start at 1 and rise, with each gap at most 255
        // (one length byte), and the last gap ending at the stored record length.
        bool offsetsFit = stored[0] == 1;
        for (size_t i = 0; offsetsFit && i < fields.size(); ++i) {
            const uint32_t next = i + 1 < fields.size() ? stored[i + 1] : storedRecordLength;
            offsetsFit = next > stored[i] && next - stored[i] <= 255;
        }
        // Take fields of lengths 10 and 5 (16 listed), offsets 1 and 11, and a stored record
        // length of 21: the gaps are 10 and 10. If the body is a multiple of 21 and not of 16, the
        // second field becomes 10 long and 21 is used.
        if (offsetsFit && fits(storedRecordLength) && !fits(listed)) {
            for (size_t i = 0; i < fields.size(); ++i) {
                const uint32_t next = i + 1 < fields.size() ? stored[i + 1] : storedRecordLength;
                if (next - stored[i] == fields[i].length) continue;
                notes->push_back("field " + fields[i].name + " is " +
                                 std::to_string(fields[i].length) +
                                 " long where the record layout gives " +
                                 std::to_string(next - stored[i]) + "; that is used");
                fields[i].length = uint16_t(next - stored[i]);
            }
            recordLength = storedRecordLength;
        } else {
            // In every other case the field list's length is kept.
            notes->push_back("the record length " + std::to_string(storedRecordLength) +
                             " disagrees with the field list; " + std::to_string(listed) +
                             " is used");
        }
    }
    completeLayout(&h, recordLength);
    return h;
}

void stampToday(uint8_t out[3]) {
    // Uses UTC through gmtime_r; the year goes into one byte as years since 1900.
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    out[0] = uint8_t(tm.tm_year);
    out[1] = uint8_t(tm.tm_mon + 1);
    out[2] = uint8_t(tm.tm_mday);
}

std::vector<uint8_t> buildHeader(const RecordLayout& layout, uint32_t recordCount) {
    size_t n = layout.fields.size();
    // One 32-byte descriptor per field plus the terminator byte, so 3 fields give 129; no Visual
    // FoxPro area is added.
    uint16_t headerLength = uint16_t(32 + 32 * n + 1);
    std::vector<uint8_t> h(headerLength, 0);
    bool memo = false;
    for (const FieldDef& f : layout.fields) memo = memo || f.isMemo();
    h[0] = memo ? 0xF5 : 0x03;
    stampToday(&h[1]);
    // Counts, lengths and offsets are written little-endian, byte by byte.
    for (int i = 0; i < 4; ++i) h[4 + i] = uint8_t(recordCount >> (8 * i));
    h[8] = uint8_t(headerLength);
    h[9] = uint8_t(headerLength >> 8);
    h[10] = uint8_t(layout.recordLength);
    h[11] = uint8_t(layout.recordLength >> 8);
    h[29] = layout.codePageMark;
    for (size_t i = 0; i < n; ++i) {
        const FieldDef& f = layout.fields[i];
        uint8_t* d = &h[32 + 32 * i];
        // At most 10 name bytes are copied, so byte 10 of each descriptor stays zero from the
        // vector's initial fill.
        std::memcpy(d, f.name.data(), std::min<size_t>(f.name.size(), 10));
        d[11] = uint8_t(f.type);
        // Needs layout.offsets filled for every field, as completeLayout does.
        uint32_t off = layout.offsets[i];
        for (int k = 0; k < 4; ++k) d[12 + k] = uint8_t(off >> (8 * k));
        d[16] = uint8_t(f.length);
        d[17] = f.decimals;
    }
    h[32 + 32 * n] = 0x0D;
    return h;
}

}  // namespace tolvenix::db::dbf
