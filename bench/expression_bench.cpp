// Evaluations per second of typical filters and index keys over in-memory records, with the CPU
// time of each.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "bench_support.h"
#include "tolvenix/db/expression.h"

using tolvenix::db::CodePage;
using tolvenix::db::Expression;
using tolvenix::db::FieldDef;
using tolvenix::db::FieldType;
using tolvenix::db::RecordLayout;

// Counts heap allocations so the run shows that evaluation allocates nothing per row.
static std::atomic<long> g_allocations{0};
// Each allocation bumps the counter before malloc. A zero-byte request is turned into one byte
// because malloc(0) may return null, and operator new must still return a pointer for it rather
// than throw bad_alloc.
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory comes from malloc, so every delete form must release it with free.
void operator delete(void* p) noexcept {
    std::free(p);
}
// The sized form is replaced as well, so a sized delete also reaches free.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// The 2,000,000 evaluations cycle over these records, so the data stays the same size whatever
// kEvaluations is.
constexpr int kRows = 1024;  // distinct records, cycled
constexpr int kEvaluations = 2'000'000;

struct Rows {
    RecordLayout layout;
    std::vector<uint8_t> bytes;
    const uint8_t* row(int i) const {
        // The index wraps modulo kRows. For example, i = 1030 reads record 6, at byte 6 *
        // recordLength.
        return bytes.data() + static_cast<size_t>(i % kRows) * layout.recordLength;
    }
};

// Blank-fills the field's full width, then copies the value left- or right-aligned, cut to the
// width. For example, STATUS (width 4) with "7" and right set becomes "   7".
void put(Rows& rows, int row, const char* name, const std::string& value, bool right) {
    const int f = rows.layout.findField(name);
    const uint16_t width = rows.layout.fields[f].length;
    uint8_t* p = rows.bytes.data() + static_cast<size_t>(row) * rows.layout.recordLength +
                 rows.layout.offsets[f];
    std::memset(p, ' ', width);
    const size_t n = std::min<size_t>(value.size(), width);
    std::memcpy(right ? p + width - n : p, value.data(), n);
}

Rows makeRows() {
    Rows rows;
    const struct {
        const char* name;
        FieldType type;
        uint16_t length;
    } fields[] = {{"CODE", FieldType::Char, 10},         {"LASTNAME", FieldType::Char, 30},
                  {"FIRSTNAME", FieldType::Char, 30},    {"ZIP", FieldType::Char, 10},
                  {"EMPLOYEE", FieldType::Char, 10},     {"DATE", FieldType::Date, 8},
                  {"TIME", FieldType::Numeric, 4},       {"REPEAT", FieldType::Numeric, 4},
                  {"STATUS", FieldType::Numeric, 4},     {"INVOICE", FieldType::Numeric, 10},
                  {"PILOT_STAT", FieldType::Numeric, 11}};
    for (const auto& f : fields) {
        FieldDef d;
        d.name = f.name;
        d.type = f.type;
        d.length = f.length;
        rows.layout.fields.push_back(d);
    }
    // Offsets and recordLength come from this call, so it must run before the byte buffer is sized
    // and before any put.
    rows.layout.computeOffsets();
    rows.bytes.assign(static_cast<size_t>(kRows) * rows.layout.recordLength, ' ');
    const char* names[] = {"Smith", "Miller", "O'Neil", "Brown", "Zimmermann", "Adams"};
    for (int i = 0; i < kRows; ++i) {
        // Rows 0, 50, …, 1000 get CODE "0", so 21 of the 1024 records fail the filter CODE <> '0'.
        put(rows, i, "CODE", i % 50 == 0 ? "0" : "P" + std::to_string(i), false);
        put(rows, i, "LASTNAME", names[i % 6], false);
        put(rows, i, "FIRSTNAME", "Anna", false);
        // This parses as 10000 + ((i * 37) % 90000). With i at most 1023 the ZIPs run from 10000
        // to 47851, so the string test ZIP >= '2' splits them.
        put(rows, i, "ZIP", std::to_string(10000 + i * 37 % 90000), false);
        put(rows, i, "EMPLOYEE", "DRS", false);
        // Gives YYYYMMDD text from 20240310 to 20240329.
        put(rows, i, "DATE", "202403" + std::to_string(10 + i % 20), false);
        // Numeric fields are right-aligned. TIME cycles 800, 815, …, 935.
        put(rows, i, "TIME", std::to_string(800 + i % 10 * 15), true);
        put(rows, i, "REPEAT", std::to_string(i % 3), true);
        put(rows, i, "STATUS", std::to_string(i % 8), true);
        put(rows, i, "INVOICE", std::to_string(100000 + i), true);
        // Every seventh row has PILOT_STAT 2 and fails PILOT_STAT <> 2.
        put(rows, i, "PILOT_STAT", std::to_string(i % 7 == 0 ? 2 : 0), true);
    }
    return rows;
}

void measure(const Rows& rows, const char* text, bool key) {
    auto compiled = Expression::compile(text, rows.layout, CodePage(0x03));
    // An expression that fails to compile prints its message in place of timings, and the run goes
    // on with the next one.
    if (!compiled.ok()) {
        std::printf("%-80s %s\n", text, compiled.status().message().c_str());
        return;
    }
    const Expression& e = compiled.value();
    uint8_t out[256];
    // Every result is added into sink and sink is printed, so the compiler cannot drop the
    // evaluations as unused.
    unsigned sink = 0;
    // The counter and both clocks are read just before the loop, so the reported allocations and
    // times cover only the evaluations.
    const long allocationsBefore = g_allocations.load();
    const double cpuBefore = tolvenix::bench::cpuMillisecondsSoFar();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kEvaluations; ++i) {
        if (key) {
            e.evaluateKey(rows.row(i), out);
            // Only the first key byte is folded in, which is enough to make the key's result used.
            sink += out[0];
        } else {
            sink += e.evaluateLogical(rows.row(i)) ? 1 : 0;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpuSeconds = (tolvenix::bench::cpuMillisecondsSoFar() - cpuBefore) / 1000;
    const long allocations = g_allocations.load() - allocationsBefore;
    // Prints evaluations per second, wall nanoseconds per evaluation, and CPU nanoseconds per
    // evaluation.
    std::printf("%-80s %12.0f /s %7.1f ns  CPU %7.1f ns  %ld allocations  (%u)\n", text,
                kEvaluations / seconds, seconds * 1e9 / kEvaluations,
                cpuSeconds * 1e9 / kEvaluations, allocations, sink);
}

}  // namespace

int main() {
    const Rows rows = makeRows();
    std::printf("filters (%d evaluations each)\n", kEvaluations);
    measure(rows, "CODE <> '0'", false);
    measure(rows, "PILOT_STAT <> 2", false);
    // The same filter is written with .AND. here and with a bare AND below, so both spellings are
    // compiled.
    measure(rows, "CODE <> '0' .AND. PILOT_STAT <> 2", false);
    measure(rows, "PILOT_STAT <> 2 AND (STATUS < 5 OR STATUS = 7)", false);
    measure(rows, "(UPPER(LASTNAME) >= 'M') AND (UPPER(LASTNAME) <= 'S') AND (ZIP >= '2')", false);
    std::printf("index keys\n");
    measure(rows, "CODE", true);
    measure(rows, "INVOICE", true);
    measure(rows, "DTOS(DATE)+STR(INVOICE,10)", true);
    measure(rows, "STR(REPEAT)+EMPLOYEE+DTOS(DATE)+STR(TIME,4)", true);
    measure(rows, "UPPER(SUBSTR(LASTNAME+SPACE(10),1,10))+UPPER(SUBSTR(FIRSTNAME+SPACE(5),1,5))",
            true);
    return 0;
}
