/*
 * Test helpers for the xBase engine: a temp folder that removes itself, cursor helpers that fail
 * the test on a bad status, raw file reading and writing, and one canonical text form for every
 * field value. readWithEngine walks a cursor and maps each row's field names to canonical()
 * values. readWithDbfread runs an embedded Python script that prints the same forms for the same
 * file. expectSameRows then compares the two results, so canonical() and the script must change
 * together or every comparison breaks.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tolvenix/db/cursor.h"
#include "tolvenix/db/date.h"

namespace tolvenix::db::testing {

// A fresh folder under the system temp folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X's in place, so the template has to be a writable array rather
        // than a string literal.
        char tmpl[] = "/tmp/tolvenix_db_XXXXXX";
        m_path = ::mkdtemp(tmpl);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing when the folder is already
        // gone or cannot be removed.
        std::filesystem::remove_all(m_path, ec);
    }
    // Joins a file name under the folder: path("a.dbf") gives the folder path followed by
    // "/a.dbf".
    std::string path(const std::string& name) const { return m_path + "/" + name; }
    const std::string& dir() const { return m_path; }

private:
    std::string m_path;
};

// For the steps of a walk (`for (expectOk(c.first()); !c.eof(); expectOk(c.next()))`): a
// failed move fails the test, and leaves the cursor off any row, which ends the walk.
inline void expectOk(const Status& answer) {
    EXPECT_TRUE(answer.ok()) << answer.message();
}

// Opens a cursor; a failure fails the test (and the null cursor stops it).
inline std::unique_ptr<Cursor> openCursor(const std::string& path,
                                          AccessMode mode = AccessMode::Shared) {
    auto c = Cursor::open(path, mode);
    if (!c.ok()) {
        ADD_FAILURE() << c.status().message();
        return nullptr;
    }
    return std::move(c).value();
}

// Lower-case hex, two digits per byte, high nibble first: the byte 0xA5 gives "a5", and an empty
// input gives an empty string.
inline std::string hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Reading the bytes as unsigned char keeps values above 0x7F from going negative, which would
    // index outside digits.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, std::string_view bytes) {
    // trunc drops any earlier content, so afterwards the file holds exactly these bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// One value in a form both our engine and python3-dbfread can print: N (none), S:hex(utf8),
// F:%.17g, D:yyyymmdd, L:T/F, M:hex(bytes), T:julian:ms.
inline std::string canonical(Cursor& c, int i) {
    const FieldDef& def = c.fieldDef(i);
    // Memo fields are handled first because memoBytes can fail; a failure becomes an ERROR: value,
    // so the comparison shows the message instead of stopping the test.
    if (def.isMemo()) {
        auto m = c.memoBytes(i);
        return m ? "M:" + hex(*m) : "ERROR:" + m.status().message();
    }
    // Character fields skip the blank check, so blank text still prints as S: plus its hex, never
    // as N.
    if (def.type == FieldType::Char || def.type == FieldType::Varchar)
        return "S:" + hex(c.asString(i));
    // Blank dates, logicals, date-times and numbers all print N, the form the script gives for
    // None.
    if (c.isBlank(i)) return "N";
    char buf[64];
    switch (def.type) {
        case FieldType::Date:
            return "D:" + c.asString(i);
        case FieldType::Logical:
            return c.asBool(i) ? "L:T" : "L:F";
        case FieldType::DateTime: {
            // The milliseconds are copied straight out of the record, from bytes 4 to 7 of the
            // field; memcpy avoids an unaligned read. The day comes from asDate.
            const uint8_t* p = c.recordBytes() + c.layout().offsets[size_t(i)];
            uint32_t ms;
            std::memcpy(&ms, p + 4, 4);
            return "T:" + std::to_string(c.asDate(i)) + ":" + std::to_string(ms);
        }
        default:
            // %.17g prints enough digits for a double to round-trip, and Python's '%.17g' gives
            // the same text: 0.1 prints as 0.10000000000000001 on both sides.
            std::snprintf(buf, sizeof buf, "F:%.17g", c.asNumber(i));
            return buf;
    }
}

// The xBase files other programs wrote live beside the repository (../shared/fixtures), never
// in it; a checkout without them skips the tests that read them and says what is missing.
#define SKIP_WITHOUT_XBASE_FIXTURES()                                                        \
    if (!std::filesystem::is_directory(std::filesystem::path(TOLVENIX_FIXTURES_DIR) / "xbase")) \
    GTEST_SKIP() << "the xBase files written by other programs are missing: no folder "       \
                 << TOLVENIX_FIXTURES_DIR << "/xbase"

inline bool haveDbfread() {
    // An exit status of 0 means python3 at that path could import dbfread, so callers can tell
    // whether the comparison can run at all.
    return std::system("/usr/bin/python3 -c 'import dbfread' >/dev/null 2>&1") == 0;
}

// Rows (visible ones, in file order) of a table as python3-dbfread reads them:
// rows[i][FIELD] = canonical value.
inline std::vector<std::map<std::string, std::string>> readWithDbfread(const std::string& dbf) {
    // The script prints one tab-separated line per field (row index, field name, canonical value),
    // then END. A python date becomes T:julian:ms by adding 1721425 to toordinal(). Bytes that the
    // code page cannot decode are mapped to the same code point, in both directions.
    static const char* script = R"PY(
import sys, codecs, datetime, decimal, dbfread
# Bytes a code page leaves undefined stand for the same code point (as on Windows).
def same_code(e):
    if isinstance(e, UnicodeDecodeError): return (chr(e.object[e.start]), e.start + 1)
    return (bytes([ord(e.object[e.start])]), e.start + 1)
codecs.register_error('same_code', same_code)
t = dbfread.DBF(sys.argv[1], load=False, char_decode_errors='same_code')
if t.encoding == 'ascii':  # no code page mark: read as Windows-1252, like the engine
    t = dbfread.DBF(sys.argv[1], load=False, encoding='cp1252', char_decode_errors='same_code')
enc = t.encoding
types = {f.name: f.type for f in t.fields}
def canon(name, v):
    ty = types[name]
    if ty in 'MGPWB' and not (ty == 'B' and isinstance(v, float)):
        if v is None: return 'M:'
        if isinstance(v, str): v = v.encode(enc, 'same_code')
        return 'M:' + bytes(v).hex()
    if v is None: return 'N'
    if isinstance(v, bool): return 'L:T' if v else 'L:F'
    if isinstance(v, (int, float, decimal.Decimal)): return 'F:%.17g' % float(v)
    if isinstance(v, str): return 'S:' + v.encode('utf-8').hex()
    if isinstance(v, datetime.datetime):
        ms = ((v.hour * 60 + v.minute) * 60 + v.second) * 1000 + v.microsecond // 1000
        return 'T:%d:%d' % (v.toordinal() + 1721425, ms)
    if isinstance(v, datetime.date): return 'D:%04d%02d%02d' % (v.year, v.month, v.day)
    return 'UNKNOWN:' + repr(v)
for i, rec in enumerate(t):
    for name, v in rec.items():
        if types[name] == '0': continue
        print('%d\t%s\t%s' % (i, name, canon(name, v)))
print('END')
)PY";
    // The script is written into the table's own folder and is run from there.
    std::string scriptPath = std::filesystem::path(dbf).parent_path() / "dump_dbf.py";
    writeFile(scriptPath, script);
    // stderr is merged into the pipe, so a Python traceback arrives as lines without tabs and is
    // reported as a failure below.
    std::string cmd = "/usr/bin/python3 " + scriptPath + " '" + dbf + "' 2>&1";
    std::vector<std::map<std::string, std::string>> rows;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return rows;
    char chunk[1 << 16];
    bool ended = false;
    std::string s;
    // fgets can return a long line in several chunks; s collects them until a chunk ends in a
    // newline, and only then is the line parsed.
    while (std::fgets(chunk, sizeof chunk, p)) {
        s += chunk;
        if (s.empty() || s.back() != '\n') continue;
        s.pop_back();
        std::string line = std::move(s);
        s.clear();
        // END is the script's last line; if it never arrives, the script stopped early.
        if (line == "END") {
            ended = true;
            continue;
        }
        size_t a = line.find('\t'), b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos) {
            ADD_FAILURE() << "dbfread: " << line.substr(0, 200);
            continue;
        }
        // Rows are indexed by the script's enumerate counter, and the vector grows as needed: the
        // line "2\tNAME\tS:41" sets rows[2]["NAME"] to "S:41".
        size_t row = std::stoul(line.substr(0, a));
        if (rows.size() <= row) rows.resize(row + 1);
        rows[row][line.substr(a + 1, b - a - 1)] = line.substr(b + 1);
    }
    ::pclose(p);
    EXPECT_TRUE(ended) << "dbfread did not finish reading " << dbf;
    return rows;
}

// Compares rows field by field, printing at most the start of long values.
inline void expectSameRows(const std::vector<std::map<std::string, std::string>>& ours,
                           const std::vector<std::map<std::string, std::string>>& theirs,
                           const std::string& what) {
    // ASSERT stops here on a row-count mismatch, because the loop below indexes theirs by ours'
    // size.
    ASSERT_EQ(ours.size(), theirs.size()) << what;
    for (size_t r = 0; r < ours.size(); ++r) {
        // Field counts are compared separately because the loop only looks up theirs' names, so an
        // extra field in ours would otherwise pass unnoticed.
        EXPECT_EQ(ours[r].size(), theirs[r].size()) << what << " row " << r;
        for (auto& [name, value] : theirs[r]) {
            auto it = ours[r].find(name);
            std::string mine = it == ours[r].end() ? "(missing)" : it->second;
            // Only the first 80 characters of each value are printed, since memo hex can be very
            // long.
            EXPECT_TRUE(mine == value) << what << " row " << r << " field " << name << ": ours "
                                       << mine.substr(0, 80) << " theirs " << value.substr(0, 80);
        }
    }
}

// Every visible row of a cursor in canonical form, in physical order.
inline std::vector<std::map<std::string, std::string>> readWithEngine(Cursor& c) {
    std::vector<std::map<std::string, std::string>> rows;
    EXPECT_TRUE(c.first().ok());
    while (!c.eof()) {
        std::map<std::string, std::string> row;
        // NullFlags fields are left out, just as the script skips fields of type '0'.
        for (int i = 0; i < c.fieldCount(); ++i)
            if (c.fieldDef(i).type != FieldType::NullFlags)
                row[c.fieldDef(i).name] = canonical(c, i);
        rows.push_back(row);
        EXPECT_TRUE(c.next().ok());
    }
    return rows;
}

}  // namespace tolvenix::db::testing
