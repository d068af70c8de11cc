#pragma once

#include <string>

#include "tolvenix/db/file_system.h"
#include "tolvenix/db/status.h"

namespace tolvenix::db {

// Whether the file at `path` can be a file of the kind its extension names (.dbf table,
// .fpt/.dbt memo file, .cdx index): at least as long as its header, with a header that agrees
// with its length. A cheap look at the header alone, for files about to take a table's place;
// Corrupt naming the file and what is wrong. Files of other kinds pass.
Status checkFileShape(FileSystem& fs, const std::string& path);

}  // namespace tolvenix::db
