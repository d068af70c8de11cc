#include <cstring>

#include "tolvenix/db/expression.h"

namespace tolvenix::db {

// Big-endian IEEE bits with the sign bit set for values >= 0 and all bits inverted for
// negative ones, so that memcmp order is numeric order.
void encodeNumericKey(double value, uint8_t out[8]) {
    if (value == 0) value = 0.0;  // -0.0 sorts with +0.0
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits = (bits & 0x8000000000000000ull) ? ~bits : bits | 0x8000000000000000ull;
    for (int i = 7; i >= 0; --i) {
        out[i] = static_cast<uint8_t>(bits & 0xFF);
        bits >>= 8;
    }
}

double decodeNumericKey(const uint8_t in[8]) {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | in[i];
    bits = (bits & 0x8000000000000000ull) ? bits & ~0x8000000000000000ull : ~bits;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void encodeIntegerKey(int32_t value, uint8_t out[4]) {
    const uint32_t biased = static_cast<uint32_t>(value) ^ 0x80000000u;
    out[0] = static_cast<uint8_t>(biased >> 24);
    out[1] = static_cast<uint8_t>(biased >> 16);
    out[2] = static_cast<uint8_t>(biased >> 8);
    out[3] = static_cast<uint8_t>(biased);
}

}  // namespace tolvenix::db
