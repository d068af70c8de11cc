// A column report over a large sample practice sorted on fields without a tag (city, then first
// name), printed to a text file. Times the temporary sort file alone against SQLite's CREATE
// INDEX on the same columns, and the whole run; wall-clock and CPU time (every thread):
//   RESULT sort_build_rows ours_ms=<n> sqlite_ms=<n> ratio=<ours/sqlite> ours_cpu_ms=<n>
//          sqlite_cpu_ms=<n> cpu_ratio=<ours/sqlite>
//   RESULT column_report_run run_ms=<n> cpu_ms=<n> records=<n> peak_kb=<n>
// The same work on both sides: SQLite's table holds the patient rows (every field's stored
// bytes), in a database file, as ours reads them from the patient file; each side reads every
// row, takes the two columns, sorts and writes the sorted keys with their row numbers (ours to
// its sort table, SQLite to its index). Removing the result (ours its sort table, SQLite's DROP
// INDEX) comes after the clock.
// Memory, the same on both sides: ours reads the patient file through a memory map of the whole
// file and sorts runs of up to 32 MB in memory, spilling the rest to a scratch file; SQLite gets
// a memory map covering its whole file (mmap_size) and a 32 MB cache (cache_size), which is
// what its sorter holds in memory before it too writes a sorted run to a temporary file (both
// on the same disk).
// Durability, the same on both sides: nothing is synced (a sort file is scratch), so SQLite runs
// with no journal and synchronous=OFF.
// Fairness on a loaded machine: both sides read warm files (loading SQLite's table reads the
// whole patient file, and writing its database file leaves that in the page cache); each clock
// starts after a sync; the two are timed in turn over several rounds, each round in the other
// order, and each one's best round counts. peak_kb is the process's peak resident memory during
// the text run alone (the peak is reset before it).
// Every round checks both sides' answer outside the clock and stops with an error when one is
// wrong: our sort order holds every row the cursor shows, in the order of their keys, and
// SQLite's index exists and holds every row of its table.
// Usage: column_report_bench [--smoke] [--patients N] [--keep DIR] [--plant KIND]
//   --plant: a fault put in on purpose, which those checks must stop at: ours-not-run (our sort
//   file left out) or sqlite-not-run (SQLite's index left out).
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench_practice.h"
#include "bench_support.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/data/paths.h"
#include "core/reports/report_writer.h"
#include "core/shell/messages.h"
#include "core/text/field_text.h"
#include "sample_practice/sample_practice.h"
#include "templates/custom_report_run.h"
#include "templates/temp_sort_order.h"
#include "tolvenix/db/cursor.h"
#include "tolvenix/db/expression.h"

using namespace tolvenix;
using bench::check;
using bench::die;
using bench::Timing;
using bench::timingOf;
using bench::PracticeArgs;
using bench::BenchPractice;
using bench::ReadPracticeArgs;

namespace {

const QString kPrefix = QStringLiteral("BENCH");
const QString kSortKey = QStringLiteral("CITY+FIRSTNAME");

// A fault planted on purpose (--plant), to show that the checks catch it.
enum class Plant { None, OursNotRun, SqliteNotRun };
Plant g_plant = Plant::None;

void addRow(db::Cursor& c, const std::vector<std::pair<const char*, QString>>& values) {
    check(c.append());
    for (const auto& [field, text] : values) check(setFieldFromText(c, c.fieldIndex(field), text));
    check(c.post());
}

// The report: code, name, city and balance, sorted by city and first name, the balance totalled.
void defineReport(TFileForm& files) {
    auto open = [&files](int table) {
        auto c = db::Cursor::open(QFile::encodeName(files.tableFile(table)).toStdString(),
                                  db::AccessMode::Shared);
        if (!c) die(QString::fromStdString(c.status().message()));
        return std::move(*c);
    };
    auto header = open(TableNo::ReportHeader);
    auto columnRows = open(TableNo::ReportColumn);
    addRow(*header, {{"CODE", "BENCHSORT"}, {"TYPE", "C"}, {"PRI_FILE", "Patient"},
                                 {"PRI_KEY", "CODE"}, {"HEADING1", "Patients by City"},
                                 {"SORT_FLD1", "CITY"}, {"SORT_FLD2", "FIRSTNAME"}, {"COL_SPACE", "0.1"}});
    const char* columns[][3] = {{"CODE", "1", "F"}, {"LASTNAME", "1.5", "F"}, {"CITY", "1.5", "F"},
                                {"BALANCE", "1", "T"}};
    int n = 1;
    for (const auto& column : columns)
        addRow(*columnRows, {{"CODE", "BENCHSORT"}, {"COLUMN", QString::number(n++)},
                                     {"FILE", "Patient"}, {"FIELD", column[0]}, {"WIDTH", column[1]},
                                     {"GRAND_TOTL", column[2]}});
}

constexpr int kRounds = 3;

// A map of up to 1 TB covers any file here (SQLite caps it at its build's limit); the cache is
// the memory our sort holds before it spills.
const std::string kSqliteMemory = "PRAGMA mmap_size=1099511627776; PRAGMA cache_size=-" +
                                  std::to_string(TempSortOrder::kRunBytes / 1024);

// SQLite's side: the patient rows (each field's stored bytes as text) in a table in a database
// file; the index over the sort columns is timed.
class SqliteTable {
public:
    SqliteTable(db::Cursor& patients, const QString& file) : m_file(file) {
        if (sqlite3_open(QFile::encodeName(file).constData(), &m_sql) != SQLITE_OK) die("sqlite");
        const db::RecordLayout& layout = patients.layout();
        std::string columns, values;
        for (const db::FieldDef& field : layout.fields) {
            columns += (columns.empty() ? "" : ", ") + field.name + " TEXT";
            values += values.empty() ? "?" : ", ?";
        }
        exec(kSqliteMemory.c_str());
        exec("PRAGMA journal_mode=OFF");
        exec("PRAGMA synchronous=OFF");  // no sync at the index's commit: ours syncs nothing either
        exec(("CREATE TABLE p(" + columns + ")").c_str());
        exec("BEGIN");
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2(m_sql, ("INSERT INTO p VALUES(" + values + ")").c_str(), -1, &insert,
                               nullptr) != SQLITE_OK)
            die(sqlite3_errmsg(m_sql));
        for (db::Status s = patients.first(); s && !patients.eof(); s = patients.next()) {
            const uint8_t* record = patients.recordBytes();
            for (size_t f = 0; f < layout.fields.size(); ++f)
                sqlite3_bind_text(insert, int(f + 1), reinterpret_cast<const char*>(record + layout.offsets[f]),
                                  layout.fields[f].length, SQLITE_TRANSIENT);
            if (sqlite3_step(insert) != SQLITE_DONE) die(sqlite3_errmsg(m_sql));
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        exec("COMMIT");
    }
    ~SqliteTable() {
        sqlite3_close(m_sql);
        QFile::remove(m_file);
    }

    // The index built, timed; `rows` the rows it must hold (checked outside the clock).
    Timing index(long long rows) {
        const Timing t = timingOf([&] {
            if (g_plant != Plant::SqliteNotRun) exec("CREATE INDEX i ON p(CITY, FIRSTNAME)");
        });
        if (count("SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND name = 'i'") != 1)
            die("SQLite built no index");
        if (const long long held = count("SELECT count(*) FROM p INDEXED BY i"); held != rows)
            die(QStringLiteral("SQLite's index holds %1 of %2 rows").arg(held).arg(rows));
        exec("DROP INDEX i");
        return t;
    }

private:
    void exec(const char* sql) {
        if (sqlite3_exec(m_sql, sql, nullptr, nullptr, nullptr) != SQLITE_OK) die(sqlite3_errmsg(m_sql));
    }
    long long count(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(m_sql, sql, -1, &s, nullptr) != SQLITE_OK)
            die(sqlite3_errmsg(m_sql));
        const int rc = sqlite3_step(s);
        const long long n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        if (rc != SQLITE_ROW) die(sqlite3_errmsg(m_sql));
        return n;
    }
    sqlite3* m_sql = nullptr;
    QString m_file;
};

// The sort key of the cursor's row as the order compares it: the two fields' stored bytes.
std::string sortKeyOf(db::Cursor& c, int city, int first) {
    const db::RecordLayout& layout = c.layout();
    const auto bytes = [&](int f) {
        return std::string(reinterpret_cast<const char*>(c.recordBytes() + layout.offsets[f]),
                           layout.fields[size_t(f)].length);
    };
    return bytes(city) + bytes(first);
}

// The rows the cursor shows.
long long visibleRows(db::Cursor& c) {
    long long rows = 0;
    db::Status s;
    for (s = c.first(); s && !c.eof(); s = c.next()) ++rows;
    check(s);
    return rows;
}

// Stops the program unless our sort order holds `rows` rows in the order of their keys; leaves
// the cursor in its file order again.
void proveOurOrder(db::Cursor& c, std::unique_ptr<TempSortOrder> order, long long rows) {
    if (!order) die("our sort order was not built");
    check(c.setOrder(std::move(order)));
    const int city = c.fieldIndex("CITY"), first = c.fieldIndex("FIRSTNAME");
    long long held = 0;
    std::string before;
    db::Status s;
    for (s = c.first(); s && !c.eof(); s = c.next()) {
        std::string key = sortKeyOf(c, city, first);
        if (key < before)
            die(QStringLiteral("our sort order holds row %1 out of order").arg(c.recordNumber()));
        before = std::move(key);
        ++held;
    }
    check(s);
    if (held != rows) die(QStringLiteral("our sort order holds %1 of %2 rows").arg(held).arg(rows));
    check(c.setOrder(nullptr));
}

// The peak resident memory of the process in KB since it was last reset.
long peakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    PracticeArgs args;
    const bool read = ReadPracticeArgs(argc, argv, args, [&](const std::string& arg, int& i) {
        if (arg != "--plant" || i + 1 >= argc) return false;
        const std::string kind = argv[++i];
        g_plant = kind == "ours-not-run"     ? Plant::OursNotRun
                  : kind == "sqlite-not-run" ? Plant::SqliteNotRun
                                             : Plant::None;
        return g_plant != Plant::None;
    });
    if (!read)
        die("usage: column_report_bench [--smoke] [--patients N] [--keep DIR] [--plant KIND]");
    BenchPractice practice;
    if (const QString error = practice.open(args, kPrefix); !error.isEmpty()) die(error);
    TFileForm& files = practice.files;
    const QString& dir = practice.dir;

    // The sort file alone, on a cursor of its own.
    auto own = db::Cursor::open(QFile::encodeName(files.tableFile(TableNo::Patient)).toStdString(),
                                db::AccessMode::Shared);
    if (!own) die(QString::fromStdString(own.status().message()));
    std::printf("column_report_bench: our sort file against SQLite %s's CREATE INDEX over the same"
                " rows (%s: SQLite's sorter, as ours, holds 32 MB before it spills); nothing synced"
                " on either side (SQLite: no journal, synchronous=OFF); each clock starts after a"
                " sync; wall-clock and CPU time (every thread), best of %d rounds in turn.\n",
                sqlite3_libversion(), kSqliteMemory.c_str(), kRounds);
    std::vector<Timing> ours, rows;
    {
        const long long patients = visibleRows(**own);
        SqliteTable patientRows(**own, dir + "/benchsort.sqlite");
        const std::function<void()> sides[] = {
            [&] {
                std::unique_ptr<TempSortOrder> kept;  // its files go after the timing
                ours.push_back(timingOf([&] {
                    if (g_plant == Plant::OursNotRun) return;
                    auto order = TempSortOrder::build(**own, kSortKey, dir);
                    if (!order) die(QString::fromStdString(order.status().message()));
                    kept = std::move(*order);
                }));
                proveOurOrder(**own, std::move(kept), patients);
            },
            [&] { rows.push_back(patientRows.index(patients)); }};
        for (int round = 0; round < kRounds; ++round)
            for (int side = 0; side < 2; ++side) sides[(round + side) % 2]();
    }
    auto best = [](const std::vector<Timing>& t) {
        return *std::min_element(t.begin(), t.end(),
                                 [](const Timing& a, const Timing& b) { return a.wallMs < b.wallMs; });
    };
    const Timing o = best(ours), r = best(rows);
    std::printf("RESULT sort_build_rows ours_ms=%.0f sqlite_ms=%.0f ratio=%.2f ours_cpu_ms=%.0f "
                "sqlite_cpu_ms=%.0f cpu_ratio=%.2f\n",
                o.wallMs, r.wallMs, o.wallMs / r.wallMs, o.cpuMs, r.cpuMs, o.cpuMs / r.cpuMs);
    std::fflush(stdout);

    // The whole run to a text file.
    if (!args.keep.isEmpty()) {
        auto found = FindPrintableReport(files, "BENCHSORT");
        if (!found) defineReport(files);
    } else {
        defineReport(files);
    }
    TReportForm writer;
    writer.SpoolMode = true;
    writer.TextFileMode = true;
    writer.TextFileName = QStringLiteral("benchsort.txt");
    CustomRunResult result = CustomRunResult::Failed;
    resetPeak();
    const Timing run =
        timingOf([&] { result = RunCustomReport(files, "BENCHSORT", {}, {}, writer, nullptr); });
    if (result != CustomRunResult::Done) die("the column report did not run");
    const long peak = peakKb();
    std::printf("RESULT column_report_run run_ms=%.0f cpu_ms=%.0f records=%ld peak_kb=%ld\n", run.wallMs,
                run.cpuMs, bench::PracticePatients(dir, kPrefix), peak);
    QFile::remove(dir + "/benchsort.txt");
    return 0;
}
