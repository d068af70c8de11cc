#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenix::db {

// DBF field types as stored in the field descriptor.
enum class FieldType : char {
    Char = 'C',
    Numeric = 'N',
    Float = 'F',
    Date = 'D',
    Logical = 'L',
    Memo = 'M',
    General = 'G',
    Picture = 'P',  // our Image fields
    Integer = 'I',
    Double = 'B',
    Currency = 'Y',
    DateTime = 'T',
    Blob = 'W',
    Varchar = 'V',
    Varbinary = 'Q',
    NullFlags = '0',
};

struct FieldDef {
    std::string name;  // upper case, at most 10 characters
    FieldType type = FieldType::Char;
    uint16_t length = 0;
    uint8_t decimals = 0;
    uint8_t flags = 0;  // descriptor byte 18 (0x01 system, 0x02 nullable, 0x04 binary)

    bool isMemo() const {
        return type == FieldType::Memo || type == FieldType::General ||
               type == FieldType::Picture || type == FieldType::Blob;
    }
};

// The stored byte of a logical field: blank (' ', '?' or NUL: not answered yet), true ('T', 't',
// 'Y' or 'y'), anything else false.
inline bool isBlankLogical(uint8_t stored) {
    return stored == ' ' || stored == '?' || stored == '\0';
}
inline bool isTrueLogical(uint8_t stored) {
    return stored == 'T' || stored == 't' || stored == 'Y' || stored == 'y';
}

// The fields of a table with their byte offsets in a record (offset 0 is the delete flag).
struct RecordLayout {
    std::vector<FieldDef> fields;
    std::vector<uint32_t> offsets;
    uint32_t recordLength = 1;
    uint8_t codePageMark = 0x03;      // header byte 29; 0x03 = Windows-1252
    bool binaryMemoPointers = false;  // 4-byte block numbers (Visual FoxPro) instead of 10 digits

    // Index of the field (case-insensitive), or -1.
    int findField(std::string_view name) const;
    // Fills offsets and recordLength from fields.
    void computeOffsets();
};

}  // namespace tolvenix::db
