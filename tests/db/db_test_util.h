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
        char tmpl[] = "/tmp/tolvenix_db_XXXXXX";
        m_path = ::mkdtemp(tmpl);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string path(const std::string& name) const { return m_path + "/" + name; }
    const std::string& dir() const { return m_path; }

private:
    std::string m_path;
};

inline std::string hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// One value in a form both our engine and python3-dbfread can print: N (none), S:hex(utf8),
// F:%.17g, D:yyyymmdd, L:T/F, M:hex(bytes), T:julian:ms.
inline std::string canonical(Cursor& c, int i) {
    const FieldDef& def = c.fieldDef(i);
    if (def.isMemo()) {
        auto m = c.memoBytes(i);
        return m ? "M:" + hex(*m) : "ERROR:" + m.status().message();
    }
    if (def.type == FieldType::Char || def.type == FieldType::Varchar)
        return "S:" + hex(c.asString(i));
    if (c.isBlank(i)) return "N";
    char buf[64];
    switch (def.type) {
        case FieldType::Date: return "D:" + c.asString(i);
        case FieldType::Logical: return c.asBool(i) ? "L:T" : "L:F";
        case FieldType::DateTime: {
            const uint8_t* p = c.recordBytes() + c.layout().offsets[size_t(i)];
            uint32_t ms;
            std::memcpy(&ms, p + 4, 4);
            return "T:" + std::to_string(c.asDate(i)) + ":" + std::to_string(ms);
        }
        default: std::snprintf(buf, sizeof buf, "F:%.17g", c.asNumber(i)); return buf;
    }
}

inline bool haveDbfread() {
    return std::system("/usr/bin/python3 -c 'import dbfread' >/dev/null 2>&1") == 0;
}

// Rows (visible ones, in file order) of a table as python3-dbfread reads them:
// rows[i][FIELD] = canonical value.
inline std::vector<std::map<std::string, std::string>> readWithDbfread(const std::string& dbf) {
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
    std::string scriptPath = std::filesystem::path(dbf).parent_path() / "dump_dbf.py";
    writeFile(scriptPath, script);
    std::string cmd = "/usr/bin/python3 " + scriptPath + " '" + dbf + "' 2>&1";
    std::vector<std::map<std::string, std::string>> rows;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return rows;
    char line[1 << 16];
    bool ended = false;
    while (std::fgets(line, sizeof line, p)) {
        std::string s(line);
        if (!s.empty() && s.back() == '\n') s.pop_back();
        if (s == "END") {
            ended = true;
            continue;
        }
        size_t a = s.find('\t'), b = s.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos) {
            ADD_FAILURE() << "dbfread: " << s;
            continue;
        }
        size_t row = std::stoul(s.substr(0, a));
        if (rows.size() <= row) rows.resize(row + 1);
        rows[row][s.substr(a + 1, b - a - 1)] = s.substr(b + 1);
    }
    ::pclose(p);
    EXPECT_TRUE(ended) << "dbfread did not finish reading " << dbf;
    return rows;
}

// Every visible row of a cursor in canonical form, in physical order.
inline std::vector<std::map<std::string, std::string>> readWithEngine(Cursor& c) {
    std::vector<std::map<std::string, std::string>> rows;
    EXPECT_TRUE(c.first().ok());
    while (!c.eof()) {
        std::map<std::string, std::string> row;
        for (int i = 0; i < c.fieldCount(); ++i)
            if (c.fieldDef(i).type != FieldType::NullFlags) row[c.fieldDef(i).name] = canonical(c, i);
        rows.push_back(row);
        EXPECT_TRUE(c.next().ok());
    }
    return rows;
}

}  // namespace tolvenix::db::testing
