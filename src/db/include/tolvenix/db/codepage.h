#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvenix::db {

// Text in a table is stored in its code page (header byte 29); the engine speaks UTF-8 at its
// edge. Unknown marks (0x00) are read as Windows-1252, like the tables we create.
class CodePage {
public:
    explicit CodePage(uint8_t mark = 0x03);

    uint8_t mark() const { return m_mark; }
    std::string toUtf8(std::string_view bytes) const;
    // Characters the code page lacks become '?'.
    std::string fromUtf8(std::string_view utf8) const;
    // Upper-case mapping of one byte within the code page (used by UPPER() in keys).
    uint8_t upper(uint8_t byte) const { return m_upper[byte]; }
    uint8_t lower(uint8_t byte) const { return m_lower[byte]; }

private:
    uint8_t m_mark;
    const char16_t* m_high;  // Unicode of bytes 0x80..0xFF
    uint8_t m_upper[256];
    uint8_t m_lower[256];
};

}  // namespace tolvenix::db
