// A column report over a large sample practice sorted on fields without a tag (city, then first
// name), printed to a text file. Times the temporary sort file alone against SQLite's CREATE
// INDEX over the same keys already loaded, and the whole run:
//   RESULT sort_build ours_ms=<n> sqlite_ms=<n> ratio=<ours/sqlite>
//   RESULT column_report_run run_ms=<n> records=<n>
// Usage: column_report_bench [--smoke] [--patients N] [--keep DIR]
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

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
using bench::millisecondsOf;
using bench::PracticeArgs;
using bench::BenchPractice;
using bench::ReadPracticeArgs;

namespace {

const QString kPrefix = QStringLiteral("BENCH");
const QString kSortKey = QStringLiteral("CITY+FIRSTNAME");

[[noreturn]] void die(const QString& what) {
    std::fprintf(stderr, "column_report_bench: %s\n", qPrintable(what));
    std::exit(1);
}

void check(const db::Status& s) {
    if (!s) die(QString::fromStdString(s.message()));
}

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

// SQLite: the same keys loaded into a table, then the index over them.
double sqliteIndexMs(db::Cursor& patients) {
    sqlite3* sql = nullptr;
    if (sqlite3_open(":memory:", &sql) != SQLITE_OK) die("sqlite");
    sqlite3_exec(sql, "CREATE TABLE p(k TEXT, r INTEGER)", nullptr, nullptr, nullptr);
    auto key = db::Expression::compile(kSortKey.toStdString(), patients.layout(), patients.table().codePage());
    if (!key) die(QString::fromStdString(key.status().message()));
    sqlite3_exec(sql, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(sql, "INSERT INTO p VALUES(?, ?)", -1, &insert, nullptr);
    std::string bytes(key->keyLength(), ' ');
    for (db::Status s = patients.first(); s && !patients.eof(); s = patients.next()) {
        key->evaluateKey(patients.recordBytes(), reinterpret_cast<uint8_t*>(bytes.data()));
        sqlite3_bind_text(insert, 1, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 2, patients.recordNumber());
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(sql, "COMMIT", nullptr, nullptr, nullptr);
    const double ms = millisecondsOf(
        [&] { sqlite3_exec(sql, "CREATE INDEX i ON p(k)", nullptr, nullptr, nullptr); });
    sqlite3_close(sql);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    PracticeArgs args;
    if (!ReadPracticeArgs(argc, argv, args)) die("usage: column_report_bench [--smoke] [--patients N] [--keep DIR]");
    BenchPractice practice;
    if (const QString error = practice.open(args, kPrefix); !error.isEmpty()) die(error);
    TFileForm& files = practice.files;
    const QString& dir = practice.dir;

    // The sort file alone, on a cursor of its own.
    auto own = db::Cursor::open(QFile::encodeName(files.tableFile(TableNo::Patient)).toStdString(),
                                db::AccessMode::Shared);
    if (!own) die(QString::fromStdString(own.status().message()));
    const double ours = millisecondsOf([&] {
        auto order = TempSortOrder::build(**own, kSortKey, dir);
        if (!order) die(QString::fromStdString(order.status().message()));
    });
    const double sqlite = sqliteIndexMs(**own);
    std::printf("RESULT sort_build ours_ms=%.0f sqlite_ms=%.0f ratio=%.2f\n", ours, sqlite, ours / sqlite);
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
    const double run = millisecondsOf(
        [&] { result = RunCustomReport(files, "BENCHSORT", {}, {}, writer, nullptr); });
    if (result != CustomRunResult::Done) die("the column report did not run");
    std::printf("RESULT column_report_run run_ms=%.0f records=%d\n", run, args.patients);
    QFile::remove(dir + "/benchsort.txt");
    return 0;
}
