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

// Whether a table's rows and an FPT memo file belong together, for a pair about to take a
// table's place: every row's note (deleted rows included) starts at a block inside the memo
// file and ends inside it, no two rows' notes share a block, and the header's next free block
// lies past the last note in use. One pass over the rows, a sort of their notes' blocks and a
// look at each note's 8-byte head. Corrupt with what is wrong, naming the row and the block but
// neither file (the caller knows which pair it gave). A table without memo fields, or with a
// dBase memo file, passes.
Status checkMemoAgreement(FileSystem& fs, const std::string& dbfPath,
                          const std::string& memoPath);

}  // namespace tolvenix::db
