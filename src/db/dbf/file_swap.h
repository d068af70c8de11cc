#pragma once

#include <cstddef>

#include "tolvenix/db/file_swap.h"

namespace tolvenix::db {

// The new files of a replacement are written in pieces of this many bytes.
constexpr size_t kWriteChunk = 1 << 20;

}  // namespace tolvenix::db
