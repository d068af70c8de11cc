// libFuzzer target for the DBF and memo readers: any bytes opened as a table (with a memo file)
// must give an error or readable rows, never a crash or a huge allocation.
// Input: 2 bytes little-endian DBF length, the DBF bytes, then the memo file bytes.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "tolvenix/db/cursor.h"

using namespace tolvenix::db;
using tolvenix::fuzz::WriteBytes;

namespace {

// Every answer is fine here, failures included, so long as nothing crashes: none is looked at.
void exercise(Cursor& c) {
    int rows = 0;
    for (; !c.eof() && rows < 200; ++rows) {
        for (int f = 0; f < c.fieldCount(); ++f) {
            c.asString(f);
            c.asNumber(f);
            c.asDate(f);
            c.isBlank(f);
            if (c.fieldDef(f).isMemo()) (void)c.memoBytes(f);
        }
        if (!c.next().ok()) break;
    }
    (void)c.last();
    (void)c.prior();
    (void)c.goTo(3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = tolvenix::fuzz::ScratchDir("dbf_fuzz");
    if (size < 2) return 0;
    size_t dbfLength = std::min<size_t>(size - 2, data[0] | data[1] << 8);
    const std::string dbf = dir + "/t.dbf", fpt = dir + "/t.fpt", dbt = dir + "/t.dbt";
    WriteBytes(dbf, data + 2, dbfLength);
    WriteBytes(fpt, data + 2 + dbfLength, size - 2 - dbfLength);
    WriteBytes(dbt, data + 2 + dbfLength, size - 2 - dbfLength);

    if (auto c = Cursor::open(dbf, AccessMode::ReadOnly); c.ok()) exercise(**c);
    if (auto c = Cursor::open(dbf, AccessMode::Shared); c.ok()) {
        Cursor& w = **c;
        if (w.append().ok()) {
            for (int f = 0; f < w.fieldCount(); ++f) {
                if (w.fieldDef(f).isMemo())
                    (void)w.setMemoText(f, "fuzz memo");
                else
                    (void)w.setString(f, "1");
            }
            (void)w.post();
            w.cancel();
        }
        if (w.first().ok() && w.edit().ok()) {
            for (int f = 0; f < w.fieldCount(); ++f)
                if (w.fieldDef(f).isMemo()) (void)w.setMemoBytes(f, std::string(200, 'x'));
            (void)w.post();
            w.cancel();
        }
        exercise(w);
    }
    return 0;
}
