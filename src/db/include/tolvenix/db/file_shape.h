#pragma once

#include <string>
#include <vector>

#include "tolvenix/db/field.h"
#include "tolvenix/db/file_system.h"
#include "tolvenix/db/status.h"

namespace tolvenix::db {

// Whether the file at `path` can be a file of the kind its extension names (.dbf table,
// .fpt/.dbt memo file, .cdx index): at least as long as its header, with a header that agrees
// with its length. A cheap look at the header alone, for files about to take a table's place;
// Corrupt naming the file and what is wrong. Files of other kinds pass.
Status checkFileShape(FileSystem& fs, const std::string& path);

// What a table file's header says of the table, read without opening it as a table (for files
// about to take a table's place, which must not be settled or journaled under their own name).
struct TableShape {
    std::vector<FieldDef> fields;
    std::string memoExtension;     // "fpt" or "dbt" when the table has memo fields, else empty
    uint8_t tableFlags = 0;        // header byte 28 (0x01: a structural index)
};
Result<TableShape> readTableShape(FileSystem& fs, const std::string& dbfPath);

}  // namespace tolvenix::db
