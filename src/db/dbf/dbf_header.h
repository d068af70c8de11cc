#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tolvenix/db/field.h"
#include "tolvenix/db/status.h"

namespace tolvenix::db {

enum class MemoKind { None, Fpt, Dbt };

// What the 32-byte header and the field descriptors of a DBF say.
struct DbfHeader {
    uint8_t version = 0x03;
    uint32_t recordCount = 0;
    uint16_t headerLength = 0;
    uint8_t tableFlags = 0;  // byte 28
    RecordLayout layout;
    MemoKind memoKind = MemoKind::None;
};

namespace dbf {

constexpr uint64_t kCountOffset = 4;
constexpr uint64_t kFlagsOffset = 28;
constexpr uint8_t kEof = 0x1A;
// Locked for appends (and, on a table without an index, for every post); record n at this - n.
constexpr uint64_t kHeaderLock = 0x7FFFFFFE;

bool isVisualFoxPro(uint8_t version);

// Validates everything the engine relies on; Corrupt with the reason otherwise. `bytes` holds the
// whole header (headerLength bytes, or what the file had).
Result<DbfHeader> parseHeader(const uint8_t* bytes, size_t size, uint64_t fileSize,
                              const std::string& path);

// Header of a new FoxPro 2.x table (0x03, or 0xF5 when it has memo fields), code page 1252.
std::vector<uint8_t> buildHeader(const RecordLayout& layout, uint32_t recordCount);

// Header bytes 1-3: the date of the last update (year - 1900, month, day) of today.
void stampToday(uint8_t out[3]);

}  // namespace dbf
}  // namespace tolvenix::db
