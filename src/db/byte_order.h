#pragma once

#include <cstdint>

namespace tolvenix::db {

// A 32-bit number stored low byte first, as the table and memo headers hold them.
inline uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace tolvenix::db
