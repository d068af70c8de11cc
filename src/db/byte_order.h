#pragma once

#include <cstdint>

namespace tolvenix::db {

// A 32-bit number stored low byte first, as the table and memo headers hold them.
inline uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A 32-bit number stored high byte first, as the memo file's header and blocks hold them.
inline uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

}  // namespace tolvenix::db
