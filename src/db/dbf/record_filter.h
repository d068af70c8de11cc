/*
 * Declares the interface of a cursor's filter: accepts judges raw record bytes, text gives back
 * the filter's source, and compile builds an implementation from text or fails with a Status.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "tolvenix/db/codepage.h"
#include "tolvenix/db/field.h"
#include "tolvenix/db/status.h"

namespace tolvenix::db {

// A cursor's compiled filter, evaluated on raw record bytes.
class RecordFilter {
public:
    virtual ~RecordFilter() = default;
    virtual bool accepts(const uint8_t* record) const = 0;
    virtual const std::string& text() const = 0;

    static Result<std::unique_ptr<RecordFilter>> compile(std::string_view text,
                                                         const RecordLayout& layout,
                                                         const CodePage& codePage);
};

}  // namespace tolvenix::db
