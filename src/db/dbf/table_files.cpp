/*
 * Turns a text list of field definitions into checked FieldDefs, creates a new table's header file
 * (and an FPT memo file when a field is a memo) from such a list, and finds, deletes or renames a
 * table's set of files by base name. Every name lookup goes through findTableFile, which settles
 * the letter case on disk, so "Patients" and "PATIENTS" reach the same files. parseFieldList and
 * createTable both run validate, so a list passed to createTable directly meets the same rules.
 */
#include "tolvenix/db/table_files.h"

#include <cctype>
#include <filesystem>
#include <set>

#include "dbf/dbf_header.h"
#include "dbf/memo_file.h"

namespace tolvenix::db {
namespace {

// Letter case is folded per byte, so field names and type words compare without regard to case.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Only spaces and tabs are trimmed; a blank text gives an empty string.
std::string trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

// Always yields at least one part, empty ones included: "a, b,,c" gives "a", "b", "", "c", and ""
// gives one empty part, so p[0] below always exists.
std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        parts.push_back(trim(s.substr(start, at - start)));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

// Digits only, no sign or blanks, and at most five of them, so stoi never overflows: "00010" gives
// 10, "-1" and "100000" are refused.
bool toNumber(const std::string& s, int* out) {
    if (s.empty() || s.size() > 5) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    *out = std::stoi(s);
    return true;
}

// Names are 1 to 10 letters, digits or underscores starting with a letter; duplicates are caught
// in upper case, so "Age" and "AGE" clash.
Status validate(const std::vector<FieldDef>& fields) {
    if (fields.empty()) return {ErrorKind::Invalid, "A table needs at least one field"};
    if (fields.size() > 255) return {ErrorKind::Invalid, "A table holds at most 255 fields"};
    std::set<std::string> names;
    for (const FieldDef& f : fields) {
        bool nameOk = !f.name.empty() && f.name.size() <= 10 &&
                      std::isalpha(static_cast<unsigned char>(f.name[0]));
        for (char c : f.name)
            nameOk = nameOk && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
        if (!nameOk) return {ErrorKind::Invalid, "Invalid field name \"" + f.name + "\""};
        if (!names.insert(upper(f.name)).second)
            return {ErrorKind::Invalid, "Field " + f.name + " appears twice"};
        bool widthOk = true;
        switch (f.type) {
            case FieldType::Char:
                widthOk = f.length >= 1 && f.length <= 254;
                break;
            case FieldType::Numeric:
                // Decimals need two more columns than themselves: length 5 with 2 decimals passes
                // (2 + 2 <= 5), length 5 with 4 fails (6 > 5).
                widthOk = f.length >= 1 && f.length <= 20 &&
                          (f.decimals == 0 || f.decimals + 2 <= f.length);
                break;
            case FieldType::Date:
                widthOk = f.length == 8;
                break;
            case FieldType::Logical:
                widthOk = f.length == 1;
                break;
            case FieldType::Memo:
            case FieldType::Picture:
                widthOk = f.length == 10;
                break;
            default:
                return {ErrorKind::Invalid, "Field " + f.name + " has a type we do not create"};
        }
        if (!widthOk) return {ErrorKind::Invalid, "Field " + f.name + " has an invalid width"};
    }
    return {};
}

}  // namespace

// Items are separated by ';' and their parts by ','; an empty item (such as after a trailing ';')
// is skipped. "NAME,CHAR,30;AGE,NUMERIC,3,0" gives two fields; DATE, LOGICAL, MEMO and IMAGE take
// no width and get a fixed one.
Result<std::vector<FieldDef>> parseFieldList(std::string_view text) {
    std::vector<FieldDef> fields;
    for (const std::string& item : split(text, ';')) {
        if (item.empty()) continue;
        std::vector<std::string> p = split(item, ',');
        FieldDef f;
        f.name = upper(p[0]);
        std::string type = p.size() > 1 ? upper(p[1]) : std::string();
        int length = 0, decimals = 0;
        auto bad = [&] {
            return Status(ErrorKind::Invalid, "Invalid field definition \"" + item + "\"");
        };
        if (type == "CHAR") {
            if (p.size() != 3 || !toNumber(p[2], &length)) return bad();
            f.type = FieldType::Char;
        } else if (type == "NUMERIC") {
            if (p.size() < 3 || p.size() > 4 || !toNumber(p[2], &length)) return bad();
            if (p.size() == 4 && !toNumber(p[3], &decimals)) return bad();
            f.type = FieldType::Numeric;
        } else if (type == "DATE" && p.size() == 2) {
            f.type = FieldType::Date;
            length = 8;
        } else if (type == "LOGICAL" && p.size() == 2) {
            f.type = FieldType::Logical;
            length = 1;
        } else if (type == "MEMO" && p.size() == 2) {
            f.type = FieldType::Memo;
            length = 10;
        } else if (type == "IMAGE" && p.size() == 2) {
            f.type = FieldType::Picture;
            length = 10;
        } else {
            return bad();
        }
        // toNumber lets through up to 99999, so this bound comes before narrowing into the field's
        // width and decimals; validate then checks each type's own range.
        if (length > 255 || decimals > 255) return bad();
        f.length = uint16_t(length);
        f.decimals = uint8_t(decimals);
        fields.push_back(f);
    }
    if (Status s = validate(fields); !s) return s;
    return fields;
}

// Names are stored in upper case whatever letter case the caller used.
Status createTable(const std::string& dbfPath, const std::vector<FieldDef>& fields,
                   FileSystem& fs) {
    if (Status s = validate(fields); !s) return s;
    RecordLayout layout;
    layout.fields = fields;
    for (FieldDef& f : layout.fields) f.name = upper(f.name);
    layout.computeOffsets();
    layout.codePageMark = 0x03;
    if (layout.recordLength > 65535) return {ErrorKind::Invalid, "The record is too long"};
    bool memo = false;
    for (const FieldDef& f : layout.fields) memo = memo || f.isMemo();

    // A table named in another letter case is the same table to the practice's other programs.
    std::filesystem::path p(dbfPath);
    std::string base = (p.parent_path() / p.stem()).string();
    // Checked with the case resolved, so an existing table spelled differently still counts as
    // existing.
    if (!findTableFile(fs, base, "dbf").empty())
        return {ErrorKind::Exists, "Table " + dbfPath + " already exists"};
    std::string memoPath;
    if (memo) {
        memoPath = base + ".fpt";
        if (!findTableFile(fs, base, "fpt").empty())
            return {ErrorKind::Exists, "Memo file " + memoPath + " already exists"};
    }
    auto file = fs.open(dbfPath, OpenMode::CreateNew);
    if (!file) return file.status();
    std::vector<uint8_t> header = dbf::buildHeader(layout, 0);
    // The header counts zero records and is followed directly by the end-of-file mark.
    header.push_back(dbf::kEof);
    Status s = (*file)->write(0, header.data(), header.size());
    if (s && memo) {
        auto m = fs.open(memoPath, OpenMode::CreateNew);
        if (!m) {
            s = m.status();
        } else {
            std::string h = MemoFile::emptyFpt(kDefaultMemoBlockSize);
            s = (*m)->write(0, h.data(), h.size());
            if (!s) (void)fs.remove(memoPath);  // clean-up after the failure told below
        }
    }
    // The new file's handle is let go before removal; a failing removal is ignored and the write's
    // failure is what the caller gets.
    if (!s) {
        file->reset();
        (void)fs.remove(dbfPath);  // clean-up after the failure told below
    }
    return s;
}

// Returns the resolved path when that file exists, otherwise an empty string.
std::string findTableFile(FileSystem& fs, const std::string& base, std::string_view extension) {
    std::filesystem::path p(base);
    std::string path = resolvePathCase(fs, p.parent_path().string(),
                                       p.filename().string() + "." + std::string(extension));
    return fs.exists(path) ? path : std::string();
}

Status deleteTableFiles(const std::string& base, FileSystem& fs) {
    Status result;
    // Each file present is removed even after an earlier removal fails; the first failure is
    // returned.
    for (const char* ext : {"dbf", "dbt", "fpt", "mdx", "cdx", "tjl"}) {
        std::string path = findTableFile(fs, base, ext);
        if (path.empty()) continue;
        if (Status s = fs.remove(path); !s && result.ok()) result = s;
    }
    return result;
}

Status renameTableFiles(const std::string& oldBase, const std::string& newBase, FileSystem& fs) {
    Status result;
    for (const char* ext : {"dbf", "fpt", "cdx", "tjl"}) {
        std::string from = findTableFile(fs, oldBase, ext);
        // A file is left where it is when the new name already has one of that extension, so
        // nothing is overwritten; new names take the lower-case extension.
        if (from.empty() || !findTableFile(fs, newBase, ext).empty()) continue;
        if (Status s = fs.rename(from, newBase + "." + ext); !s && result.ok()) result = s;
    }
    return result;
}

// Writes only the flags byte, through a handle opened for this one write.
Status writeTableFlags(const std::string& dbfPath, uint8_t flags, FileSystem& fs) {
    auto file = fs.open(dbfPath, OpenMode::ReadWrite);
    if (!file) return file.status();
    return (*file)->write(dbf::kFlagsOffset, &flags, 1);
}

}  // namespace tolvenix::db
