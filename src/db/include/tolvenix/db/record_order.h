#pragma once

#include <cstdint>

#include "tolvenix/db/status.h"

namespace tolvenix::db {

// The order a cursor walks its table in. The physical order is the default; an index tag (with
// its range) replaces it. Each call gives a record number, or 0 when there is none in that
// direction. `recno`/`record` describe the cursor's current row (record bytes as stored).
// The cursor skips deleted and filtered rows itself.
class RecordOrder {
public:
    virtual ~RecordOrder() = default;
    virtual Result<uint32_t> first() = 0;
    virtual Result<uint32_t> last() = 0;
    virtual Result<uint32_t> next(uint32_t recno, const uint8_t* record) = 0;
    virtual Result<uint32_t> prior(uint32_t recno, const uint8_t* record) = 0;
    // Whether a record number may be a current row (an order with a range says no outside it).
    virtual bool contains(uint32_t /*recno*/, const uint8_t* /*record*/) { return true; }
};

}  // namespace tolvenix::db
