// Rows per second for appending, reading and filtering a table of the bill-line layout
// (46 fields, 255-byte records) on one core; wall-clock and CPU time, each clock started after a
// sync. The file was just written, so every read finds it in the system's page cache: the first
// read starts with the engine's own cache empty, the second with it as the first left it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "tolvenix/db/cursor.h"
#include "tolvenix/db/date.h"
#include "tolvenix/db/table_files.h"

using namespace tolvenix::db;
using tolvenix::bench::Timing;
using tolvenix::bench::timingOf;

namespace {

// Parsed by parseFieldList: semicolon-separated entries of name, type and, where given, width and
// decimals.
constexpr const char* kTranFields =
    "ITEM,Numeric,11,0;SUB_ITEM,Numeric,11,0;CLIENTTYPE,Char,1;CLIENT,Char,10;PATIENT,Char,10;"
    "INVOICE,Numeric,10,0;DATE,Date;USER_CODE,Char,10;USER_TIME,Char,10;USER_DATE,Date;"
    "AGE_DATE,Date;EMPLOYEE,Char,10;CODE,Char,10;CODE_TYPE,Char,2;DIAG,Char,10;MED_POS,Char,10;"
    "MED_TOS,Char,10;MOD1,Char,10;MOD2,Char,10;DESC,Char,40;AMOUNT,Numeric,15,2;"
    "UNITS,Numeric,11,5;EXTENDED,Numeric,15,2;ITEM_BAL,Numeric,15,2;BILL_INS,Logical;"
    "BILL_PAT,Logical;BILL_NEVER,Logical;DEDUCT,Logical;PAT_RESP,Numeric,15,2;TOOTH,Char,10;"
    "SURFACE,Char,5;TAXFLAG,Char,1;EST_DONE,Logical;EST_BILLED,Logical;TAXABLE,Logical;"
    "POSTED,Logical;INVENTORY,Numeric,11,5;INV_POSTED,Logical;VALUE1,Numeric,15,2;"
    "VALUE2,Numeric,15,2;VALUE3,Numeric,15,2;VALUE4,Numeric,15,2;PAID,Logical;NOTE_INS,Logical;"
    "NOTE_STMT,Logical;NOTES,Memo;";

// The rate is rows over wall-clock seconds: 2,000,000 rows in 4 s print 500000 rows/s.
void report(const char* what, long rows, const Timing& t) {
    std::printf("%-36s %9ld rows %8.3f s %8.3f s CPU %12.0f rows/s\n", what, rows, t.wallMs / 1000,
                t.cpuMs / 1000, rows / (t.wallMs / 1000));
}

int fail(const Status& s) {
    std::fprintf(stderr, "error: %s\n", s.message().c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Row count from the first argument, 2,000,000 when absent; atol gives 0 for text that isn't a
    // number.
    long rows = argc > 1 ? std::atol(argv[1]) : 2'000'000;
    // The process id keeps concurrent runs from sharing a directory.
    std::string dir = std::filesystem::temp_directory_path() /
                      ("tolvenix_tran_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = dir + "/TRAN.dbf";
    auto fields = parseFieldList(kTranFields);
    if (!fields) return fail(fields.status());
    if (Status s = createTable(path, *fields); !s) return fail(s);

    {
        // The shared cursor lives in its own block, so it is gone before the read-only open below.
        auto opened = Cursor::open(path, AccessMode::Shared);
        if (!opened) return fail(opened.status());
        Cursor& c = **opened;
        // Field positions are looked up once, outside the timed loop.
        const int item = c.fieldIndex("ITEM"), client = c.fieldIndex("CLIENT"),
                  invoice = c.fieldIndex("INVOICE"), date = c.fieldIndex("DATE"),
                  code = c.fieldIndex("CODE"), amount = c.fieldIndex("AMOUNT"),
                  paid = c.fieldIndex("PAID");
        const int32_t day0 = julianDay(2020, 1, 1);
        Status s;
        const Timing t = timingOf([&] {
            // Values cycle with i: item 1 to 20, 5000 clients, four rows per invoice, 2000 days
            // from day0, and rows i = 0, 3, 6 and so on a PAY of -40.0, the others D1110 at 85.5;
            // i = 3 writes ITEM 4, C3, invoice 1, PAY. The first failing step ends the loop.
            for (long i = 0; s && i < rows; ++i) {
                s = c.append();
                if (s) s = c.setNumber(item, double(i % 20 + 1));
                if (s) s = c.setString(client, "C" + std::to_string(i % 5000));
                if (s) s = c.setNumber(invoice, double(i / 4 + 1));
                if (s) s = c.setDate(date, day0 + int32_t(i % 2000));
                if (s) s = c.setString(code, i % 3 ? "D1110" : "PAY");
                if (s) s = c.setNumber(amount, i % 3 ? 85.5 : -40.0);
                if (s) s = c.setBool(paid, i % 2 == 0);
                if (s) s = c.post();
            }
        });
        if (!s) return fail(s);
        report("append (shared, one post per row)", rows, t);
    }

    auto opened = Cursor::open(path, AccessMode::ReadOnly);
    if (!opened) return fail(opened.status());
    Cursor& c = **opened;
    for (int pass = 0; pass < 2; ++pass) {
        long seen = 0;
        Status s;
        const Timing t = timingOf([&] {
            for (s = c.first(); s && !c.eof(); s = c.next()) ++seen;
        });
        if (!s) return fail(s);
        report(pass ? "sequential read (engine cache warm)" : "sequential read (engine cache empty)",
               seen, t);
    }
    // With the default 2,000,000 rows the first filter matches i = 0, 3, 6 and so on, 666,667
    // rows; the second matches all 400 rows of C4242, whose day offsets are 242 or 1242, both past
    // the cutoff at offset 152.
    const char* filters[] = {"CODE = 'PAY' .AND. AMOUNT < 0",
                             "CLIENT = 'C4242' .AND. DTOS(DATE) >= '20200601'"};
    for (const char* filter : filters) {
        if (Status s = c.setFilter(filter); !s) return fail(s);
        long matched = 0;
        Status moved;
        const Timing t = timingOf([&] {
            for (moved = c.first(); moved && !c.eof(); moved = c.next()) ++matched;
        });
        if (!moved) return fail(moved);
        std::printf("filter %s: %ld match\n", filter, matched);
        // The rate is over every row in the table, not over the matches.
        report("  filtered scan", rows, t);
    }
    // Replacing the result with a bare Status drops the cursor before its directory is removed.
    opened = Status();
    std::filesystem::remove_all(dir);
    return 0;
}
