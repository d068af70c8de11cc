#pragma once

#include <QString>
#include <functional>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// A column a window computes for each row (the fee adjustment's code description); it is
// written after the stored fields, as a character value.
struct ComputedColumn {
    QString name;
    std::function<QString(db::Cursor&)> value;
};

}  // namespace tolvenix
