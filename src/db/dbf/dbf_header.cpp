#include "dbf/dbf_header.h"

#include <cstring>
#include <ctime>

namespace tolvenix::db::dbf {
namespace {

uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

Status corrupt(const std::string& path, const std::string& why) {
    return {ErrorKind::Corrupt, "Table " + path + " is damaged: " + why};
}

bool knownType(char t) {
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
            return f.length >= 1 && f.decimals < f.length;
        default:
            if (f.isMemo()) return f.length == 4 || f.length == 10;
            return f.length >= 1;
    }
}

}  // namespace

bool isVisualFoxPro(uint8_t version) {
    return version == 0x30 || version == 0x31 || version == 0x32;
}

Result<DbfHeader> parseHeader(const uint8_t* b, size_t size, uint64_t fileSize,
                              const std::string& path) {
    if (size < 32 || fileSize < 32) return corrupt(path, "the file is shorter than a header");
    DbfHeader h;
    h.version = b[0];
    h.recordCount = le32(b + 4);
    h.headerLength = le16(b + 8);
    uint16_t recordLength = le16(b + 10);
    h.tableFlags = b[28];
    h.layout.codePageMark = b[29];
    if (h.headerLength < 33 || h.headerLength > size)
        return corrupt(path, "the header length is inconsistent");
    if (recordLength < 2) return corrupt(path, "the record length is inconsistent");

    size_t at = 32;
    bool terminated = false;
    uint32_t offset = 1;
    while (at < h.headerLength) {
        if (b[at] == 0x0D) {
            terminated = true;
            break;
        }
        if (at + 32 > h.headerLength) break;
        const uint8_t* d = b + at;
        FieldDef f;
        for (int i = 0; i < 11 && d[i]; ++i) f.name += char(d[i]);
        while (!f.name.empty() && f.name.back() == ' ') f.name.pop_back();
        f.type = FieldType(d[11]);
        f.length = d[16];
        f.decimals = d[17];
        f.flags = d[18];
        if (f.name.empty()) return corrupt(path, "a field has no name");
        for (char c : f.name)
            if (static_cast<unsigned char>(c) < 0x20)
                return corrupt(path, "field name is not readable");
        if (!knownType(d[11])) return corrupt(path, "field " + f.name + " has an unknown type");
        if (!widthFits(f)) return corrupt(path, "field " + f.name + " has a bad width");
        h.layout.fields.push_back(f);
        h.layout.offsets.push_back(offset);
        offset += f.length;
        at += 32;
    }
    if (!terminated) return corrupt(path, "the field list is not terminated");
    if (h.layout.fields.empty()) return corrupt(path, "the table has no fields");
    if (offset > recordLength) return corrupt(path, "the fields do not fit the record length");
    h.layout.recordLength = recordLength;

    bool hasMemo = false;
    for (const FieldDef& f : h.layout.fields) {
        if (f.isMemo()) hasMemo = true;
        if (f.isMemo() && f.length == 4) h.layout.binaryMemoPointers = true;
    }
    if (hasMemo)
        h.memoKind = (h.version == 0x83 || h.version == 0x8B) ? MemoKind::Dbt : MemoKind::Fpt;

    uint64_t needed = uint64_t(h.headerLength) + uint64_t(h.recordCount) * recordLength;
    if (needed > fileSize)
        return corrupt(path, "the header counts " + std::to_string(h.recordCount) +
                                 " records, more than the file holds");
    return h;
}

void stampToday(uint8_t out[3]) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    out[0] = uint8_t(tm.tm_year);
    out[1] = uint8_t(tm.tm_mon + 1);
    out[2] = uint8_t(tm.tm_mday);
}

std::vector<uint8_t> buildHeader(const RecordLayout& layout, uint32_t recordCount) {
    size_t n = layout.fields.size();
    uint16_t headerLength = uint16_t(32 + 32 * n + 1);
    std::vector<uint8_t> h(headerLength, 0);
    bool memo = false;
    for (const FieldDef& f : layout.fields) memo = memo || f.isMemo();
    h[0] = memo ? 0xF5 : 0x03;
    stampToday(&h[1]);
    for (int i = 0; i < 4; ++i) h[4 + i] = uint8_t(recordCount >> (8 * i));
    h[8] = uint8_t(headerLength);
    h[9] = uint8_t(headerLength >> 8);
    h[10] = uint8_t(layout.recordLength);
    h[11] = uint8_t(layout.recordLength >> 8);
    h[29] = layout.codePageMark;
    for (size_t i = 0; i < n; ++i) {
        const FieldDef& f = layout.fields[i];
        uint8_t* d = &h[32 + 32 * i];
        std::memcpy(d, f.name.data(), std::min<size_t>(f.name.size(), 10));
        d[11] = uint8_t(f.type);
        uint32_t off = layout.offsets[i];
        for (int k = 0; k < 4; ++k) d[12 + k] = uint8_t(off >> (8 * k));
        d[16] = uint8_t(f.length);
        d[17] = f.decimals;
    }
    h[32 + 32 * n] = 0x0D;
    return h;
}

}  // namespace tolvenix::db::dbf
