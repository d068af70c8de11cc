#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tolvenix/db/field.h"
#include "tolvenix/db/file_system.h"
#include "tolvenix/db/status.h"

namespace tolvenix::db {

// Fields from the data dictionary's text form, e.g. "NAME,Char,40;DATE,Date;TAX_RATE,Numeric,10,5;"
// (types Char, Date, Memo, Image, Logical, Numeric in any letter case). Invalid on bad text.
Result<std::vector<FieldDef>> parseFieldList(std::string_view text);

// Creates a FoxPro 2.x table (0x03; 0xF5 with an FPT memo file when it has Memo or Image fields)
// in Windows-1252. Image fields are picture memos ('P'). Exists when the table is already there.
Status createTable(const std::string& dbfPath, const std::vector<FieldDef>& fields,
                   FileSystem& fs = FileSystem::posix());

// The memo block size of the tables we create.
constexpr uint16_t kDefaultMemoBlockSize = 64;

// `base` + "." + `extension` found in any letter case; empty when none exists.
std::string findTableFile(FileSystem& fs, const std::string& base, std::string_view extension);

// Deletes base.dbf, .dbt, .fpt, .mdx, .cdx and the post journal .tjl (any letter case), each
// where it exists.
Status deleteTableFiles(const std::string& base, FileSystem& fs = FileSystem::posix());

// Renames base.dbf, .fpt, .cdx and .tjl to the new base with the same (lower-case) extension, each
// where the old file exists; a file whose target already exists is left alone.
Status renameTableFiles(const std::string& oldBase, const std::string& newBase,
                        FileSystem& fs = FileSystem::posix());

// Sets header byte 28 (structural index flag) of a table file in place.
Status writeTableFlags(const std::string& dbfPath, uint8_t flags,
                       FileSystem& fs = FileSystem::posix());

}  // namespace tolvenix::db
