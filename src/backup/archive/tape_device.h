#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "tolvenix/db/status.h"

namespace tolvenix::archive {

// A tape drive as the archive uses it: fixed blocks of one 4096-byte record, a filemark after
// each file so a restore can space over the files it does not want.
class TapeDevice {
public:
    virtual ~TapeDevice() = default;

    virtual db::Status rewind() = 0;
    virtual db::Status setBlockSize(size_t bytes) = 0;
    virtual db::Status writeBlock(const uint8_t* data, size_t n) = 0;
    // One block; *got is 0 at a filemark.
    virtual db::Status readBlock(uint8_t* data, size_t n, size_t* got) = 0;
    // A count of 0 only makes the drive write out what it holds.
    virtual db::Status writeFilemarks(int count) = 0;
    // Moves forward past `count` filemarks.
    virtual db::Status spaceFilemarks(int count) = 0;
    virtual db::Status unload() = 0;
};

// The Linux tape driver's device, normally the non-rewinding "/dev/nst0"; refused when the path
// is no tape drive.
db::Result<std::unique_ptr<TapeDevice>> OpenLinuxTape(const std::string& path);

}  // namespace tolvenix::archive
