#pragma once

// Shared pieces of the compound index tests: fixture copies, key encodings and running
// the independent readers (Debian's system perl and python3).

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "db_test_util.h"

namespace tolvenix::db::cdx::test {

// The scratch folder and the hex dump are the engine tests' own.
using tolvenix::db::testing::hex;
using tolvenix::db::testing::TempDir;

inline std::string copyFixture(const TempDir& dir, const std::string& name) {
    std::string to = dir.path(name);
    std::filesystem::copy_file(std::string(TOLVENIX_FIXTURES_DIR) + "/xbase/foxprodb/" + name, to);
    std::filesystem::permissions(
        to, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return to;
}

// The 8-byte order-preserving double of numeric and date keys (-0.0 stored as +0.0).
inline std::string numericKey(double value) {
    if (value == 0) value = 0;
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    if (std::signbit(value))
        bits = ~bits;
    else
        bits |= uint64_t{1} << 63;
    std::string key(8, '\0');
    for (int i = 0; i < 8; ++i) key[i] = static_cast<char>(bits >> (8 * (7 - i)));
    return key;
}

inline std::string integerKey(int32_t value) {
    uint32_t v = static_cast<uint32_t>(value) + 0x80000000u;
    std::string key(4, '\0');
    for (int i = 0; i < 4; ++i) key[i] = static_cast<char>(v >> (8 * (3 - i)));
    return key;
}

inline std::string padded(std::string text, size_t length) {
    text.resize(length, ' ');
    return text;
}

// Runs a command, giving its standard output; exit status in *status.
inline std::string run(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        *status = -1;
        return out;
    }
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), n);
    *status = ::pclose(pipe);
    return out;
}

inline std::string scriptPath(const std::string& name) {
    return std::string(TOLVENIX_SOURCE_DIR) + "/tests/db/" + name;
}

}  // namespace tolvenix::db::cdx::test
