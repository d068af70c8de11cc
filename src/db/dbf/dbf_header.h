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
// Four reserved header bytes (multi-user use in the dBase layout, ignored by other readers):
// a counter each post moves on in a table without an index, so other programs notice the post.
constexpr uint64_t kChangeCounterOffset = 16;
constexpr uint8_t kEof = 0x1A;
// Locked for appends (and, on a table without an index, for every post); record n at this - n.
constexpr uint64_t kHeaderLock = 0x7FFFFFFE;

bool isVisualFoxPro(uint8_t version);

// Validates everything the engine relies on; Corrupt with the reason otherwise. `bytes` holds the
// whole header (headerLength bytes, or what the file had).
Result<DbfHeader> parseHeader(const uint8_t* bytes, size_t size, uint64_t fileSize,
                              const std::string& path);

// For the road that copies a damaged table's rows out: the layout its field list gives where the
// header's own numbers disagree with it (header length, record length, a field's length from the
// descriptors' offsets when the record length and the file agree with those), a field of an
// unknown type or an impossible width read as text. `notes` gets a line for each thing set
// right. The record count is left as the header has it. Corrupt only when there is no field
// list to go by.
Result<DbfHeader> salvageHeader(const uint8_t* bytes, size_t size, uint64_t fileSize,
                                const std::string& path, std::vector<std::string>* notes);

// Header of a new FoxPro 2.x table (0x03, or 0xF5 when it has memo fields), code page 1252.
std::vector<uint8_t> buildHeader(const RecordLayout& layout, uint32_t recordCount);

// Header bytes 1-3: the date of the last update (year - 1900, month, day) of today.
void stampToday(uint8_t out[3]);

}  // namespace dbf
}  // namespace tolvenix::db
