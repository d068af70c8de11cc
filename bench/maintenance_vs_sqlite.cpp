// The maintenance runs against SQLite doing the same work on the same data. Generates one sample
// practice, then times each run through the code the windows call (headless, and the balance
// reset once more with its run window shown), each on a fresh copy of the practice, and the
// SQLite equivalent on the same rows loaded with the same indexes:
//   Rebuild Indexes  <-> REINDEX
//   Pack             <-> VACUUM after the same rows were deleted
//   Rebuild Data     <-> copying every table into a new one and creating its indexes, then the
//                        balance reset (ours ends every rebuild of the bill lines with one)
//   Reset Balances   <-> recomputing every column the reset writes, set-based
// Both sides do the same work: every table of the practice (one SQLite table per table file,
// every row the table shows), an SQLite index per tag on the columns its key reads, the same
// rows deleted for the pack. The balance reset starts on both sides from the same wrong values
// of every column it writes (before the clock: see kUnroundedEvery), so that both write them.
// Every run checks its result on both sides, outside the clock, and stops with an error when they
// differ: the rows of every table, every column the balance reset writes, row by row (and
// against the practice's own values, which are right), and every index (ours proved against
// the rows, SQLite's counted whole).
// What the clock covers: the run alone, and on SQLite's side the checkpoint of its log at the
// end, so that both sides' results are in their database files when the clock stops. The copy
// of the practice, the opening of its files (or the loading of SQLite's tables) and, for the
// pack, the marking of every twentieth bill line and appointment deleted (ours) or the DELETE
// of the same rows, committed (SQLite), come before it. Each clock starts with nothing left for
// the disk to write (a sync), and which side runs first alternates from one run to the next.
// Durability, the same on both sides: ours writes whole-file replacements (reindex, pack,
// rebuild, and the balance reset's rewrite of the bills, patients and guarantors) beside the old
// files, syncs them and swaps them in, so every run of ours ends with its results on disk; SQLite
// commits every run with synchronous=FULL (its log synced at each commit). Either side, killed
// part way, keeps the old data or the new.
// Memory, the same on both sides: ours reads each file through a memory map of the whole file
// and holds the keys of the index it builds in memory; SQLite gets a memory map covering its
// whole file (mmap_size), a page cache as large as its file (cache_size), and its sorts and
// temporary tables in memory (temp_store=MEMORY), so neither side spills to temporary files.
// Huge pages are off for the whole process, as SQLite has no setting to ask for them and our
// index builds would otherwise have them for their key arrays; no tunable of the C library is
// set. SQLite does not overwrite the pages REINDEX, VACUUM and DROP free (secure_delete=OFF), as
// ours does not overwrite the files it replaces.
// Threads: ours deals the tags of a table out to a few threads; SQLite builds one index after
// another, each sort on one thread (its worker threads serve only sorts that write runs to
// temporary files, which the memory above spares it). The wall ratio shows that difference, the
// CPU ratio does not, and a target is met only when both are within it.
// One line per run, wall-clock and CPU time (every thread) of each side:
//   RESULT <run> ours_ms=<n> sqlite_ms=<n> ratio=<ours/sqlite> ours_cpu_ms=<n>
//          sqlite_cpu_ms=<n> cpu_ratio=<ours/sqlite> target=<ratio> met=<yes|no>
//          first=<ours|sqlite>
// met: both ratios at most the target (1.5 for every run). And for the window:
//   WINDOW <run> window_ms=<n> headless_ms=<n> ratio=<window/headless> window_cpu_ms=<n>
//          headless_cpu_ms=<n> cpu_ratio=<window/headless>
// Every run proves besides that each side did its work, as a run that does nothing may leave
// the same rows, columns and indexes: ours replaced every file the run replaces (a new file)
// and a pack left no deleted row; SQLite wrote every page of every object its run rewrites
// (noted by the VFS its file is opened through: see PageWrites), and a VACUUM left no free page.
// Usage: maintenance_vs_sqlite [--smoke] [--patients N] [--keep DIR] [--only RUN] [--plant KIND]
//   --smoke: a small practice that runs in seconds; --keep: reuse/keep the generated practice;
//   --plant: a fault put in on purpose, which the checks must stop at: ours-not-run or
//   sqlite-not-run (that side's run left out), wrong-row (SQLite's balance reset moves 1.00 of
//   charges from one patient to another), cent-off (and adds a cent to one patient's charges),
//   sqlite-skips-N (table N left out of SQLite's REINDEX or rebuild), off-N.COLUMN (that column
//   of table N moved on one row of SQLite's balance reset).
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "billing/balance_reset.h"
#include "bench_practice.h"
#include "bench_support.h"
#include "sqlite_practice.h"
#include "sqlite_watching_vfs.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/data/paths.h"
#include "core/data/practice_table_files.h"
#include "core/data/rules/rules_on_post_install.h"
#include "core/maintenance/maintenance_roads.h"
#include "core/shell/messages.h"
#include "core/ui/maintenance/reindex_form.h"
#include "sample_practice/sample_practice.h"
#include "tolvenix/db/cursor.h"
#include "tolvenix/db/table.h"

using namespace tolvenix;
using bench::die;
using bench::PrintedMessages;
using bench::query;
using bench::Sql;
using bench::SqlTable;
using bench::targetMet;
using bench::Timing;
using bench::timingOf;

namespace {

const QString kPrefix = QStringLiteral("BENCH");

// A fault planted on purpose (--plant), to show that the checks catch it.
enum class Plant { None, OursNotRun, SqliteNotRun, WrongRow, CentOff, SqliteSkipsTable, ColumnOff };
Plant g_plant = Plant::None;
int g_plantTable = 0;       // SqliteSkipsTable, ColumnOff: the table
std::string g_plantColumn;  // ColumnOff: the column

void copyDir(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& f : QDir(from).entryInfoList(QDir::Files)) {
        if (!QFile::copy(f.filePath(), to + "/" + f.fileName())) die("cannot copy " + f.filePath());
    }
}

// ---- ours ----

std::unique_ptr<TFileForm> openPractice(const QString& dir) {
    SetDataDir(dir);
    SetDataPrefix(kPrefix);
    auto files = std::make_unique<TFileForm>();
    files->InstallRules = [](TFileForm& f) { InstallRulesOnPost(f); };
    files->FileFormCreate(OpeningSender::Startup);
    if (files->StartupFailed) die("the practice in " + dir + " did not open");
    return files;
}

// Marks every twentieth line and appointment deleted, for the pack to take out.
void deleteEveryTwentieth(const QString& dir) {
    for (int table : {TableNo::Tran, TableNo::Appt}) {
        const std::string path = (dir + "/" + TableFileName(kPrefix, table)).toStdString();
        auto c = db::Cursor::open(path, db::AccessMode::Exclusive);
        if (!c) die(QString::fromStdString(c.status().message()));
        for (db::Status s = (*c)->first(); s && !(*c)->eof(); s = (*c)->next()) {
            if ((*c)->recordNumber() % 20 == 0) {
                if (!(*c)->deleteRecord()) die("cannot delete a row");
            }
        }
    }
}

enum class Run { RebuildIndexes, Pack, RebuildData, ResetBalances };

// How a column's values are compared: money in hundredths of a cent (so that an amount not
// rounded to the cent shows), dates as day numbers, text by a digest of its bytes.
enum class Kind { Money, Date, Text };

// A column the balance reset writes: the ten totals, the patients' last payment and visit
// dates, each bill's CLIENT and each line's EXTENDED (rounded to the cent).
struct ResetColumn {
    int table;
    std::string name;
    Kind kind;
};
const std::vector<ResetColumn>& resetColumns() {
    using enum Kind;
    static const std::vector<ResetColumn> columns = {
        {TableNo::Invoice, "TAXABLE", Money},    {TableNo::Invoice, "CHARGES", Money},
        {TableNo::Invoice, "PAYMENTS", Money},   {TableNo::Invoice, "TAX", Money},
        {TableNo::Invoice, "CLIENT", Text},      {TableNo::Patient, "CHARGES", Money},
        {TableNo::Patient, "PAYMENTS", Money},   {TableNo::Patient, "FAMILY_FEE", Money},
        {TableNo::Patient, "FAMILY_PAY", Money}, {TableNo::Patient, "LAST_PMT", Money},
        {TableNo::Patient, "LAST_DATE", Date},   {TableNo::Patient, "LAST_PDATE", Date},
        {TableNo::Patient, "FIRST_DATE", Date},  {TableNo::Contact, "FAMILY_FEE", Money},
        {TableNo::Contact, "FAMILY_PAY", Money}, {TableNo::Tran, "EXTENDED", Money}};
    return columns;
}

// The tables whose every row the balance reset rewrites.
constexpr int kResetTables[] = {TableNo::Invoice, TableNo::Patient, TableNo::Contact};

// The wrong start both sides' balance reset begins from, so that both write every column: each
// money column 1.00 off, LAST_DATE and LAST_PDATE blank where set and the first day of 2000
// where blank, FIRST_DATE and CLIENT blank, and every line of this many an EXTENDED a
// few tenths of a cent off, stored with three decimals.
constexpr uint32_t kUnroundedEvery = 500;
constexpr double kUnrounded = 0.004;
const int32_t kWrongDate = int32_t(QDate(2000, 1, 1).toJulianDay());

// A column's values in record order.
struct Column {
    Kind kind = Kind::Money;
    std::vector<long long> values;
    void add(long long value) { values.push_back(value); }
    bool operator==(const Column& other) const { return values == other.values; }
};

long long valueOf(Kind kind, double number) {
    return kind == Kind::Money ? std::llround(number * 10'000) : std::llround(number);
}

long long textValue(std::string_view text) {
    return (long long)(std::hash<std::string_view>{}(text));
}

QString shown(Kind kind, long long value) {
    switch (kind) {
        case Kind::Money: return QString::number(double(value) / 10'000, 'f', 4);
        case Kind::Date: return value ? QDate::fromJulianDay(value).toString(Qt::ISODate) : "blank";
        case Kind::Text: return QStringLiteral("(a text)");
    }
    return {};
}

// What a run leaves, the same on both sides: the rows of every table (those it shows) and the
// columns a balance reset writes.
struct Outcome {
    std::map<int, long long> rows;
    std::map<std::string, Column> columns;  // "<table>.<column>"
    // Ours only: the rows a table holds but does not show (deleted), by table.
    std::map<int, long long> hidden;
};

std::string columnName(int table, const std::string& column) {
    return std::to_string(table) + "." + column;
}

// Stops the program when the two outcomes differ (their columns only, unless `rows`, and none
// of the tables in `leftOut`), naming the first difference.
void sameOutcome(const QString& what, const Outcome& ours, const Outcome& theirs,
                 const char* oursName, const char* theirsName, bool rows = true,
                 const std::set<int>& leftOut = {}) {
    for (const auto& [table, count] : ours.rows) {
        if (!rows) break;
        const auto other = theirs.rows.find(table);
        const long long theirRows = other == theirs.rows.end() ? -1 : other->second;
        if (count != theirRows)
            die(QStringLiteral("%1: table %2 has %3 rows (%4) and %5 (%6)")
                    .arg(what, QString::number(table), QString::number(count), oursName,
                         QString::number(theirRows), theirsName));
    }
    if (rows && ours.rows.size() != theirs.rows.size())
        die(QStringLiteral("%1: %2 has %3 tables, %4 %5")
                .arg(what, oursName, QString::number(ours.rows.size()), theirsName,
                     QString::number(theirs.rows.size())));
    for (const auto& [name, column] : ours.columns) {
        if (leftOut.count(std::stoi(name))) continue;
        const auto other = theirs.columns.find(name);
        if (other == theirs.columns.end())
            die(QStringLiteral("%1: %2 has no column %3").arg(what, theirsName,
                                                             QString::fromStdString(name)));
        const std::vector<long long>& a = column.values;
        const std::vector<long long>& b = other->second.values;
        size_t row = 0;
        while (row < a.size() && row < b.size() && a[row] == b[row]) ++row;
        if (row == a.size() && row == b.size()) continue;
        const auto value = [&](const std::vector<long long>& v) {
            return row < v.size() ? shown(column.kind, v[row]) : QStringLiteral("no row");
        };
        die(QStringLiteral("%1: the column %2 differs at row %3 (in record order): %4 (%5) and"
                           " %6 (%7)")
                .arg(what, QString::fromStdString(name), QString::number(row + 1), value(a),
                     oursName, value(b), theirsName));
    }
}

// Our outcome, read from the practice's files once the run has closed them; each table's index
// proved against its rows.
Outcome ourOutcome(const QString& dir) {
    Outcome out;
    for (int table = 1; table <= TableNo::Count; ++table) {
        const QString file = dir + "/" + TableFileName(kPrefix, table);
        if (!QFileInfo::exists(file)) continue;
        auto c = db::Cursor::open(file.toStdString(), db::AccessMode::Exclusive);
        if (!c) die(QString::fromStdString(c.status().message()));
        db::Cursor& rows = **c;
        if (db::Status s = rows.table().checkIndex(); !s)
            die(QString::fromStdString(s.message()));
        std::vector<std::pair<const ResetColumn*, int>> columns;
        for (const ResetColumn& c : resetColumns())
            if (c.table == table) {
                const int field = rows.fieldIndex(c.name);
                if (field < 0) die(file + " has no field " + QString::fromStdString(c.name));
                columns.emplace_back(&c, field);
            }
        long long count = 0;
        std::vector<Column> values(columns.size());
        db::Status s;
        for (s = rows.first(); s && !rows.eof(); s = rows.next()) {
            ++count;
            for (size_t i = 0; i < columns.size(); ++i) {
                const auto [column, field] = columns[i];
                values[i].kind = column->kind;
                values[i].add(column->kind == Kind::Text ? textValue(rows.asString(field))
                              : column->kind == Kind::Date
                                  ? rows.asDate(field)
                                  : valueOf(Kind::Money, rows.asNumber(field)));
            }
        }
        if (!s) die(QString::fromStdString(s.message()));
        auto held = rows.recordCount();
        if (!held) die(QString::fromStdString(held.status().message()));
        out.rows[table] = count;
        out.hidden[table] = *held - count;
        for (size_t i = 0; i < columns.size(); ++i)
            out.columns[columnName(table, columns[i].first->name)] = std::move(values[i]);
    }
    return out;
}

// The balance reset's wrong start (see kUnroundedEvery) in our files.
void wrongOurStart(const QString& dir) {
    for (int table : kResetTables) {
        const QString file = dir + "/" + TableFileName(kPrefix, table);
        auto c = db::Cursor::open(file.toStdString(), db::AccessMode::Exclusive);
        if (!c) die(QString::fromStdString(c.status().message()));
        db::Cursor& rows = **c;
        db::Status s;
        for (s = rows.first(); s && !rows.eof(); s = rows.next()) {
            s = rows.edit();
            for (const ResetColumn& column : resetColumns()) {
                if (column.table != table || !s) continue;
                const int field = rows.fieldIndex(column.name);
                if (column.kind == Kind::Money)
                    s = rows.setNumber(field, rows.asNumber(field) + 1);
                else if (column.kind == Kind::Text || column.name == "FIRST_DATE")
                    s = rows.setBlank(field);
                else
                    s = rows.asDate(field) ? rows.setBlank(field) : rows.setDate(field, kWrongDate);
            }
            if (s) s = rows.post();
            if (!s) break;
        }
        if (!s) die(QString::fromStdString(s.message()));
    }
    const QString file = dir + "/" + TableFileName(kPrefix, TableNo::Tran);
    auto c = db::Cursor::open(file.toStdString(), db::AccessMode::Exclusive);
    if (!c) die(QString::fromStdString(c.status().message()));
    db::Cursor& lines = **c;
    const int extended = lines.fieldIndex("EXTENDED");
    const int width = int(lines.fieldDef(extended).length);
    db::Status s;
    for (s = lines.first(); s && !lines.eof(); s = lines.next()) {
        if (lines.recordNumber() % kUnroundedEvery != 0) continue;
        // More decimals than the field's two: as another program might have written it.
        char text[64];
        std::snprintf(text, sizeof text, "%*.3f", width, lines.asNumber(extended) + kUnrounded);
        if (int(std::strlen(text)) != width) die("an amount too wide for EXTENDED");
        s = lines.edit();
        if (s) s = lines.setStoredField(extended, reinterpret_cast<const uint8_t*>(text));
        if (s) s = lines.post();
        if (!s) break;
    }
    if (!s) die(QString::fromStdString(s.message()));
}

const char* nameOf(Run run) {
    switch (run) {
        case Run::RebuildIndexes: return "rebuild_indexes";
        case Run::Pack: return "pack";
        case Run::RebuildData: return "rebuild_data";
        case Run::ResetBalances: return "reset_balances";
    }
    return "";
}

// A file's identity: its inode and the moment the file was made. A replacement is written beside
// the old file, so it never has the old one's inode while both stand; but a table replaced twice
// in a run (rebuilt, then its totals rewritten) may get the first one's inode number back once
// that file is gone, never its birth.
struct FileId {
    ino_t inode = 0;
    long long bornNs = 0;  // 0 where the file system does not tell
    bool operator==(const FileId&) const = default;
};

// Each file of a practice by its identity, to tell the files a run replaced.
std::map<QString, FileId> fileIds(const QString& dir) {
    std::map<QString, FileId> ids;
    for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files)) {
        struct statx st {};
        if (::statx(AT_FDCWD, QFile::encodeName(f.filePath()).constData(), 0,
                    STATX_INO | STATX_BTIME, &st) != 0)
            die("cannot read " + f.filePath());
        const bool born = st.stx_mask & STATX_BTIME;
        ids[f.fileName()] = {ino_t(st.stx_ino),
                             born ? st.stx_btime.tv_sec * 1'000'000'000LL + st.stx_btime.tv_nsec
                                  : 0};
    }
    return ids;
}

// Whether `run` must replace the file `name`: every index for Rebuild Indexes; every table, and
// for Rebuild Data its memo file and index too, but the practice's own (held open through the
// run, which copies every other table); the tables the balance reset rewrites.
bool replaces(Run run, const QString& name) {
    const QFileInfo file(name);
    const QString suffix = file.suffix().toLower();
    const QString practiceBase =
        QFileInfo(TableFileName(kPrefix, TableNo::Firm)).completeBaseName();
    const bool practice = file.completeBaseName().compare(practiceBase, Qt::CaseInsensitive) == 0;
    switch (run) {
        case Run::RebuildIndexes: return suffix == "cdx";
        case Run::Pack: return suffix == "dbf" && !practice;
        case Run::RebuildData:
            return !practice && (suffix == "dbf" || suffix == "fpt" || suffix == "cdx");
        case Run::ResetBalances:
            for (int table : kResetTables)
                if (name.compare(TableFileName(kPrefix, table), Qt::CaseInsensitive) == 0)
                    return true;
            return false;
    }
    return false;
}

// Stops the program unless our run did its work: it replaced every file it must, and a pack left
// no deleted row behind.
void proveOurWork(Run run, const std::map<QString, FileId>& before,
                  const std::map<QString, FileId>& after, const Outcome& outcome) {
    int replaced = 0;
    for (const auto& [name, id] : before) {
        if (!replaces(run, name)) continue;
        const auto now = after.find(name);
        if (now == after.end() || now->second == id)
            die(QStringLiteral("%1: our run left %2 as it was").arg(nameOf(run), name));
        ++replaced;
    }
    if (replaced == 0) die(QStringLiteral("%1: our run had no file to replace").arg(nameOf(run)));
    if (run == Run::Pack)
        for (const auto& [table, hidden] : outcome.hidden)
            if (hidden != 0)
                die(QStringLiteral("pack: table %1 still holds %2 deleted rows")
                        .arg(QString::number(table), QString::number(hidden)));
}


// Times one run on a fresh copy of the practice; `window` shows the run window. Its outcome goes
// to `outcome`.
Timing timeOurs(const QString& pristine, const QString& work, Run run, bool window,
                Outcome* outcome) {
    QDir(work).removeRecursively();
    copyDir(pristine, work);
    if (run == Run::Pack) deleteEveryTwentieth(work);
    if (run == Run::ResetBalances) wrongOurStart(work);
    const std::map<QString, FileId> before = fileIds(work);
    auto files = openPractice(work);
    MaintenanceWindows windows;
    std::unique_ptr<ui::TReindexForm> form;
    if (window) {
        form = std::make_unique<ui::TReindexForm>();
        windows.showProgress = [&form]() -> MaintenanceProgress* {
            form->show();
            return form.get();
        };
        windows.closeProgress = [&form] { form->hide(); };
    }
    TableTicks all;
    all.fill(true);
    bool ok = false;
    const Timing timing = timingOf([&] {
        if (g_plant == Plant::OursNotRun) {
            ok = true;
            return;
        }
        switch (run) {
            case Run::RebuildIndexes:
                ok = RunMaintenance(*files, MaintenanceMode::Reindex, all, windows);
                break;
            case Run::Pack: ok = RunMaintenance(*files, MaintenanceMode::Pack, all, windows); break;
            case Run::RebuildData:
                ok = RunMaintenance(*files, MaintenanceMode::Rebuild, all, windows);
                break;
            case Run::ResetBalances: ok = RunBalanceReset(*files, false, windows); break;
        }
    });
    if (!ok) die(QStringLiteral("the run %1 failed").arg(nameOf(run)));
    form.reset();
    files.reset();
    *outcome = ourOutcome(work);
    proveOurWork(run, before, fileIds(work), *outcome);
    return timing;
}

// ---- SQLite, on the same rows ----

// A map of up to 1 TB covers any file here (SQLite caps it at its build's limit); the cache is
// sized to the file once the tables are loaded.
constexpr char kSqliteMemory[] = "PRAGMA mmap_size=1099511627776; PRAGMA temp_store=MEMORY";

std::string tableName(int table) {
    return "t" + std::to_string(table);
}

// Every column our balance reset writes, recomputed set-based in one transaction, by its rules:
// each line's EXTENDED rounded to the cent; the bill, patient and family totals from the lines;
// a bill's CLIENT that of its last line in the order the reset adds them up (bill number, date,
// record number); a patient's LAST_DATE its latest dated charge, FIRST_DATE its earliest where
// that is earlier than the one on file (or none is), LAST_PDATE and LAST_PMT the date and amount
// of its latest payment, the first of that day in the same order.
void resetBalancesSql(Sql& sql) {
    const std::string lines = tableName(TableNo::Tran);
    const std::string bills = tableName(TableNo::Invoice);
    const std::string patients = tableName(TableNo::Patient);
    const std::string parties = tableName(TableNo::Contact);
    const std::string codes = tableName(TableNo::Code);
    // A line is a payment when its code is a patient or insurance payment, or, its code not on
    // file, when its amount is negative; a tax line never is.
    const std::string kinds =
        "(SELECT l.rowid AS line_no, l.*, CASE WHEN l.TAXFLAG = 'Y' THEN 0 WHEN c.CODE IS NULL THEN"
        " l.EXTENDED < -0.0001 ELSE c.CODE_TYPE IN ('PP','IP') END AS is_payment FROM " + lines +
        " l LEFT JOIN " + codes + " c ON c.CODE = l.CODE)";
    const std::string sums =
        "CREATE TEMP TABLE sums AS SELECT INVOICE, PATIENT, CLIENT, CLIENTTYPE,"
        " SUM(CASE WHEN is_payment THEN 0 ELSE EXTENDED END) AS fee,"
        " SUM(CASE WHEN is_payment THEN EXTENDED ELSE 0 END) AS pay,"
        " SUM(CASE WHEN TAXABLE = 'T' THEN EXTENDED ELSE 0 END) AS taxable,"
        " MIN(CASE WHEN NOT is_payment AND DATE > 0 THEN DATE END) AS firstvisit,"
        " MAX(CASE WHEN NOT is_payment AND DATE > 0 THEN DATE END) AS lastvisit"
        " FROM " + kinds + " GROUP BY INVOICE, PATIENT, CLIENT, CLIENTTYPE";
    const std::string lastPayments =
        "CREATE TEMP TABLE lastpay AS SELECT PATIENT, DATE, EXTENDED FROM (SELECT PATIENT, DATE,"
        " EXTENDED, row_number() OVER (PARTITION BY PATIENT ORDER BY DATE DESC, INVOICE, line_no)"
        " AS n FROM " + kinds + " WHERE is_payment) WHERE n = 1";
    sql.exec("BEGIN");
    sql.exec("UPDATE " + lines + " SET EXTENDED = round(EXTENDED, 2) WHERE EXTENDED <>"
             " round(EXTENDED, 2)");
    sql.exec(sums);
    sql.exec(lastPayments);
    sql.exec("CREATE INDEX sums_invoice ON sums (INVOICE)");
    sql.exec("CREATE INDEX sums_patient ON sums (PATIENT)");
    sql.exec("CREATE INDEX sums_client ON sums (CLIENT)");
    sql.exec("CREATE INDEX lastpay_patient ON lastpay (PATIENT)");
    sql.exec("UPDATE " + bills +
             " SET CHARGES = COALESCE((SELECT SUM(fee) FROM sums s WHERE s.INVOICE = " +
             bills + ".INVOICE), 0), PAYMENTS = COALESCE((SELECT SUM(pay) FROM sums s"
             " WHERE s.INVOICE = " + bills + ".INVOICE), 0), TAXABLE = COALESCE("
             "(SELECT SUM(taxable) FROM sums s WHERE s.INVOICE = " + bills +
             ".INVOICE), 0), CLIENT = COALESCE((SELECT l.CLIENT FROM " + lines + " l WHERE"
             " l.INVOICE = " + bills + ".INVOICE AND l.TAXFLAG <> 'Y' ORDER BY l.DATE DESC,"
             " l.rowid DESC LIMIT 1), CLIENT)");
    sql.exec("UPDATE " + bills + " SET TAX = round(TAX_RATE * TAXABLE / 100.0, 2)");
    sql.exec("UPDATE " + patients +
             " SET CHARGES = COALESCE((SELECT SUM(fee) FROM sums s WHERE s.PATIENT = " +
             patients + ".CODE), 0), PAYMENTS = COALESCE((SELECT SUM(pay) FROM sums s"
             " WHERE s.PATIENT = " + patients + ".CODE), 0), LAST_DATE = COALESCE((SELECT"
             " MAX(lastvisit) FROM sums s WHERE s.PATIENT = " + patients + ".CODE), 0),"
             " FIRST_DATE = COALESCE((SELECT MIN(firstvisit) FROM sums s WHERE s.PATIENT = " +
             patients + ".CODE AND (" + patients + ".FIRST_DATE = 0 OR s.firstvisit < " +
             patients + ".FIRST_DATE)), FIRST_DATE), LAST_PDATE = COALESCE((SELECT DATE FROM"
             " lastpay p WHERE p.PATIENT = " + patients + ".CODE), 0), LAST_PMT = COALESCE("
             "(SELECT EXTENDED FROM lastpay p WHERE p.PATIENT = " + patients + ".CODE), 0)");
    sql.exec("UPDATE " + patients +
             " SET FAMILY_FEE = COALESCE((SELECT SUM(fee) FROM sums s WHERE"
             " s.CLIENTTYPE = 'P' AND s.CLIENT = " + patients + ".CODE OR"
             " s.CLIENTTYPE NOT IN ('P','G') AND s.PATIENT = " + patients +
             ".CODE), 0), FAMILY_PAY = COALESCE((SELECT SUM(pay) FROM sums s WHERE"
             " s.CLIENTTYPE = 'P' AND s.CLIENT = " + patients + ".CODE OR"
             " s.CLIENTTYPE NOT IN ('P','G') AND s.PATIENT = " + patients +
             ".CODE), 0)");
    sql.exec("UPDATE " + parties +
             " SET FAMILY_FEE = COALESCE((SELECT SUM(fee) FROM sums s WHERE"
             " s.CLIENTTYPE = 'G' AND s.CLIENT = " + parties + ".CODE), 0),"
             " FAMILY_PAY = COALESCE((SELECT SUM(pay) FROM sums s WHERE"
             " s.CLIENTTYPE = 'G' AND s.CLIENT = " + parties + ".CODE), 0)");
    sql.exec("DROP TABLE sums");
    sql.exec("DROP TABLE lastpay");
    if (g_plant == Plant::WrongRow)
        sql.exec("UPDATE " + patients + " SET CHARGES = CHARGES + CASE rowid WHEN 1 THEN -1 ELSE 1"
                 " END WHERE rowid IN (1, 2)");
    if (g_plant == Plant::CentOff)
        sql.exec("UPDATE " + patients + " SET CHARGES = CHARGES + 0.01 WHERE rowid = 1");
    if (g_plant == Plant::ColumnOff) {
        // One row's value moved after the run: 1.00, a day, a letter; an amount a few tenths of
        // a cent, as if left unrounded.
        const auto column = std::find_if(
            resetColumns().begin(), resetColumns().end(), [](const ResetColumn& c) {
                return c.table == g_plantTable && c.name == g_plantColumn;
            });
        if (column == resetColumns().end()) die("no column to plant a fault in");
        const std::string name = "\"" + column->name + "\"";
        const std::string moved = column->kind == Kind::Text ? name + " || 'X'"
                                  : column->kind == Kind::Date ? name + " + 1"
                                  : column->table == TableNo::Tran
                                      ? name + " + " + std::to_string(kUnrounded)
                                      : name + " + 1";
        sql.exec("UPDATE " + tableName(column->table) + " SET " + name + " = " + moved +
                 " WHERE rowid = 1");
    }
    sql.exec("COMMIT");
}

// A column of SQLite's, in record order.
Column sqliteColumn(Sql& sql, const std::string& table, const ResetColumn& column) {
    const std::string text = "SELECT \"" + column.name + "\" FROM " + table + " ORDER BY rowid";
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(sql.db(), text.c_str(), -1, &s, nullptr) != SQLITE_OK)
        die(QStringLiteral("sqlite: %1 in %2")
                .arg(sqlite3_errmsg(sql.db()), QString::fromStdString(text)));
    Column out;
    out.kind = column.kind;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (column.kind != Kind::Text) {
            out.add(valueOf(column.kind, sqlite3_column_double(s, 0)));
            continue;
        }
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        out.add(textValue(bytes ? std::string_view(bytes, size_t(sqlite3_column_bytes(s, 0)))
                                : std::string_view()));
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE)
        die(QStringLiteral("sqlite: %1 failed").arg(QString::fromStdString(text)));
    return out;
}

// SQLite's outcome: the rows of every table, the reset's columns, and every index counted whole.
Outcome sqliteOutcome(Sql& sql, const std::vector<SqlTable>& tables) {
    Outcome out;
    for (const SqlTable& t : tables) {
        const int table = std::stoi(t.name.substr(1));
        out.rows[table] = query(sql, "SELECT count(*) FROM " + t.name);
        for (size_t i = 0; i < t.indexes.size(); ++i) {
            const std::string index = t.name + "_" + std::to_string(i + 1);
            const long long indexed =
                query(sql, "SELECT count(*) FROM " + t.name + " INDEXED BY " + index);
            if (indexed != out.rows[table])
                die(QStringLiteral("SQLite's index %1 holds %2 of %3 rows")
                        .arg(QString::fromStdString(index), QString::number(indexed),
                             QString::number(out.rows[table])));
        }
        for (const ResetColumn& column : resetColumns())
            if (column.table == table)
                out.columns[columnName(table, column.name)] = sqliteColumn(sql, t.name, column);
    }
    return out;
}

// Which pages of SQLite's database file were written since start(): the file is opened through
// a VFS that passes every call on and notes, for each write to the database file itself (not
// its log), the pages it covers, a bit a page. The checkpoint at the end of each run, inside its
// clock, writes every page the run changed into the file.
class PageWrites {
public:
    static constexpr const char* kName = "page_writes";
    static void install() { bench::WatchingVfs<PageWrites>::install(kName); }
    static void start(long long pageSize) { state() = {pageSize, {}}; }
    static bool written(long long page) {
        const std::vector<bool>& pages = state().pages;
        return page > 0 && size_t(page) < pages.size() && pages[size_t(page)];
    }

private:
    friend class bench::WatchingVfs<PageWrites>;
    struct State {
        long long pageSize = 0;
        std::vector<bool> pages;  // by page number, from 1
    };
    static State& state() {
        static State s;
        return s;
    }
    static void lock() {}
    static void wrote(int flags, sqlite3_int64 at, int bytes) {
        State& s = state();
        if (!(flags & SQLITE_OPEN_MAIN_DB) || s.pageSize == 0 || bytes <= 0) return;
        const size_t last = size_t((at + bytes - 1) / s.pageSize) + 1;
        if (s.pages.size() <= last) s.pages.resize(last + 1);
        for (size_t page = size_t(at / s.pageSize) + 1; page <= last; ++page) s.pages[page] = true;
    }
};

// The pages of each table and index of SQLite's file that `which` (a condition on
// sqlite_schema) picks, of every kind or the leaves only (which hold the rows), by name.
std::map<std::string, std::vector<long long>> pagesByObject(Sql& sql, const std::string& which,
                                                            bool leaves = false) {
    const std::string text = "SELECT name, pageno FROM dbstat WHERE name IN (SELECT name FROM"
                             " sqlite_schema WHERE " + which + ")" +
                             (leaves ? " AND pagetype = 'leaf'" : "");
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(sql.db(), text.c_str(), -1, &s, nullptr) != SQLITE_OK)
        die(QStringLiteral("sqlite: %1 in %2")
                .arg(sqlite3_errmsg(sql.db()), QString::fromStdString(text)));
    std::map<std::string, std::vector<long long>> pages;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        pages[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))].push_back(
            sqlite3_column_int64(s, 1));
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE)
        die(QStringLiteral("sqlite: %1 failed").arg(QString::fromStdString(text)));
    return pages;
}

// Stops the program unless SQLite's run did its work on every object it must: it wrote every
// page of every index for REINDEX; every page of the file for VACUUM, after which no page is
// free; every page of every table and index for the rebuild; every leaf of the tables the
// balance reset rewrites (every row of them changes: see kUnroundedEvery).
void proveSqliteWork(Run run, Sql& sql) {
    std::map<std::string, std::vector<long long>> objects;
    switch (run) {
        case Run::RebuildIndexes: objects = pagesByObject(sql, "type = 'index'"); break;
        case Run::Pack: {
            if (const long long free = query(sql, "PRAGMA freelist_count"); free != 0)
                die(QStringLiteral("pack: SQLite's file has %1 free pages").arg(free));
            std::vector<long long>& file = objects["the file"];
            for (long long page = query(sql, "PRAGMA page_count"); page > 0; --page)
                file.push_back(page);
            break;
        }
        case Run::RebuildData: objects = pagesByObject(sql, "type IN ('table', 'index')"); break;
        case Run::ResetBalances: {
            std::string names;
            for (int table : kResetTables)
                names += (names.empty() ? "'" : ", '") + tableName(table) + "'";
            objects = pagesByObject(sql, "name IN (" + names + ")", true);
            break;
        }
    }
    if (objects.empty()) die(QStringLiteral("%1: SQLite's file has nothing to rewrite").arg(nameOf(run)));
    for (const auto& [name, pages] : objects) {
        const auto left = std::count_if(pages.begin(), pages.end(),
                                        [](long long page) { return !PageWrites::written(page); });
        if (left == 0) continue;
        // An object of ours is named by its table (t<table>, its indexes t<table>_<n>).
        const QString object = QString::fromStdString(name);
        const QString table = object.startsWith('t') ? object.mid(1).section('_', 0, 0) : object;
        die(QStringLiteral("%1: SQLite left %2 of the %3 pages of %4 (table %5) as they were")
                .arg(nameOf(run), QString::number(left), QString::number(pages.size()), object,
                     table));
    }
}

Timing timeSqlite(const QString& pristine, const QString& work, Run run, Outcome* outcome) {
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    PageWrites::install();
    Sql sql((work + "/bench.sqlite").toStdString(), PageWrites::kName);
    const std::vector<SqlTable> tables = bench::loadSql(sql, pristine, kPrefix);
    // The memory ours has (see the top).
    sql.exec(kSqliteMemory);
    sql.exec("PRAGMA cache_size=" + std::to_string(-(query(sql, "PRAGMA page_count") *
                                                      query(sql, "PRAGMA page_size") / 1024 +
                                                  1024)));
    // Every run of ours ends with its replaced files synced (see the top).
    sql.exec("PRAGMA synchronous=FULL");
    const std::string lines = tableName(TableNo::Tran);
    // The rows go before the clock, as ours are marked before it.
    if (run == Run::Pack) {
        sql.exec("BEGIN");
        sql.exec("DELETE FROM " + lines + " WHERE rowid % 20 = 0");
        sql.exec("DELETE FROM " + tableName(TableNo::Appt) + " WHERE rowid % 20 = 0");
        sql.exec("COMMIT");
    }
    // The same wrong start as ours (see kUnroundedEvery).
    if (run == Run::ResetBalances) {
        sql.exec("BEGIN");
        for (int table : kResetTables) {
            std::string set;
            for (const ResetColumn& column : resetColumns()) {
                if (column.table != table) continue;
                const std::string name = "\"" + column.name + "\"";
                set += (set.empty() ? "" : ", ") + name + " = " +
                       (column.kind == Kind::Money ? name + " + 1"
                        : column.kind == Kind::Text ? std::string("''")
                        : column.name == "FIRST_DATE"
                            ? std::string("0")
                            : "CASE WHEN " + name + " = 0 THEN " + std::to_string(kWrongDate) +
                                  " ELSE 0 END");
            }
            sql.exec("UPDATE " + tableName(table) + " SET " + set);
        }
        sql.exec("UPDATE " + lines + " SET EXTENDED = EXTENDED + " + std::to_string(kUnrounded) +
                 " WHERE rowid % " + std::to_string(kUnroundedEvery) + " = 0");
        sql.exec("COMMIT");
    }
    // The log emptied first, so that the checkpoint inside the clock carries the run's own
    // pages only.
    sql.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    PageWrites::start(query(sql, "PRAGMA page_size"));
    const auto skipped = [](const SqlTable& t) {
        return g_plant == Plant::SqliteSkipsTable && t.name == tableName(g_plantTable);
    };
    const Timing timing = timingOf([&] {
        if (g_plant == Plant::SqliteNotRun) return;
        switch (run) {
            case Run::RebuildIndexes:
                if (g_plant != Plant::SqliteSkipsTable) {
                    sql.exec("REINDEX");
                    break;
                }
                for (const SqlTable& t : tables)
                    for (size_t i = 0; i < t.indexes.size() && !skipped(t); ++i)
                        sql.exec("REINDEX " + t.name + "_" + std::to_string(i + 1));
                break;
            case Run::Pack: sql.exec("VACUUM"); break;
            case Run::RebuildData:
                for (const SqlTable& t : tables) {
                    if (skipped(t)) continue;
                    sql.exec("BEGIN");
                    sql.exec("CREATE TABLE " + t.name + "_new (" + t.schema + ")");
                    sql.exec("INSERT INTO " + t.name + "_new SELECT * FROM " + t.name);
                    sql.exec("DROP TABLE " + t.name);
                    sql.exec("ALTER TABLE " + t.name + "_new RENAME TO " + t.name);
                    for (const std::string& index : t.indexes) sql.exec(index);
                    sql.exec("COMMIT");
                }
                resetBalancesSql(sql);
                break;
            case Run::ResetBalances:
                resetBalancesSql(sql);
                break;
        }
        // The log's last pages into the database file, as ours are in its files.
        sql.exec("PRAGMA wal_checkpoint");
    });
    *outcome = sqliteOutcome(sql, tables);
    proveSqliteWork(run, sql);
    return timing;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::hugePagesOffForBothSides();
    bench::PracticeArgs args;
    QString only;
    const bool read = bench::ReadPracticeArgs(argc, argv, args, [&](const std::string& arg, int& i) {
        if (i + 1 >= argc) return false;
        if (arg == "--only") {
            only = QString::fromLocal8Bit(argv[++i]);
            return true;
        }
        if (arg != "--plant") return false;
        const std::map<std::string, Plant> plants = {{"ours-not-run", Plant::OursNotRun},
                                                     {"sqlite-not-run", Plant::SqliteNotRun},
                                                     {"wrong-row", Plant::WrongRow},
                                                     {"cent-off", Plant::CentOff}};
        const std::string kind = argv[++i];
        if (const auto plant = plants.find(kind); plant != plants.end()) {
            g_plant = plant->second;
            return true;
        }
        // sqlite-skips-N: table N left out of SQLite's REINDEX or rebuild; off-N.COLUMN: that
        // column of table N moved on one row of SQLite's balance reset.
        for (const auto& [prefix, each] : {std::pair{std::string("sqlite-skips-"),
                                                     Plant::SqliteSkipsTable},
                                           std::pair{std::string("off-"), Plant::ColumnOff}}) {
            if (kind.rfind(prefix, 0) != 0) continue;
            const std::string rest = kind.substr(prefix.size());
            const size_t dot = rest.find('.');
            g_plant = each;
            g_plantTable = std::atoi(rest.c_str());
            if (each == Plant::ColumnOff && dot != std::string::npos)
                g_plantColumn = rest.substr(dot + 1);
            return g_plantTable >= 1 && g_plantTable <= TableNo::Count &&
                   (each != Plant::ColumnOff || !g_plantColumn.empty());
        }
        return false;
    });
    if (!read)
        die("usage: maintenance_vs_sqlite [--smoke] [--patients N] [--keep DIR] [--only RUN]"
            " [--plant KIND]");
    PrintedMessages messages;
    QTemporaryDir temp;
    if (!temp.isValid()) die("no temporary folder");
    QString error;
    const QString pristine = bench::PreparePractice(args, temp, kPrefix, &error);
    if (pristine.isEmpty()) die(error);
    const long patients = bench::PracticePatients(pristine, kPrefix);
    std::printf(
        "maintenance_vs_sqlite: %ld patients, SQLite %s. The clock covers the run alone: the copy,"
        " the opening or loading, the pack's deletions (ours marked, SQLite's DELETE committed)"
        " and the balance reset's wrong start (the same on both sides) come before it."
        " Durability alike: every run synchronous=FULL, as ours syncs its replacements (the"
        " balance reset's rewrites too); SQLite's checkpoint of its log inside its clock. Memory"
        " alike: SQLite maps its whole file (%s), its page cache holds the whole file and it sorts"
        " in memory, as ours maps its files and sorts its keys in memory; huge pages off for the"
        " whole process; SQLite's secure_delete off. Each clock starts after a sync; the side that"
        " runs first alternates. Ours deals a table's tags out to a few threads, SQLite builds one"
        " index at a time on one thread: the wall ratio shows that, the CPU ratio does not."
        " Wall-clock and CPU time (every thread) of each side; met needs both ratios within the"
        " target. Every run checks both sides' rows, the columns the balance reset writes (row by"
        " row) and indexes, and proves each side's work (our replaced files new, every page of"
        " every object SQLite's run rewrites written).\n",
        patients, sqlite3_libversion(), kSqliteMemory);
    std::fflush(stdout);
    Messages::setPresenter(&messages);
    InstallBalanceReset([](const QString&, const QString&) {
        return DuplicateBillAnswer{true, true};
    });
    const QString work = temp.path() + "/work";
    // The practice's own columns, which are right: every run leaves them so (but for the lines
    // the pack takes out).
    copyDir(pristine, work);
    const Outcome right = ourOutcome(work);
    // The side that went second last time goes first now, so neither always meets the caches
    // the other warmed or the writes it left the system to do.
    bool oursFirst = true;
    for (Run run : {Run::RebuildIndexes, Run::Pack, Run::RebuildData, Run::ResetBalances}) {
        if (!only.isEmpty() && only != nameOf(run)) continue;
        Timing ours, sqlite;
        Outcome ourResult, sqliteResult;
        if (oursFirst) {
            ours = timeOurs(pristine, work, run, false, &ourResult);
            sqlite = timeSqlite(pristine, work, run, &sqliteResult);
        } else {
            sqlite = timeSqlite(pristine, work, run, &sqliteResult);
            ours = timeOurs(pristine, work, run, false, &ourResult);
        }
        sameOutcome(nameOf(run), ourResult, sqliteResult, "ours", "SQLite");
        sameOutcome(nameOf(run), ourResult, right, "after the run", "the practice's own", false,
                    run == Run::Pack ? std::set<int>{TableNo::Tran} : std::set<int>{});
        constexpr double kTarget = 1.5;
        std::printf(
            "RESULT %s ours_ms=%.0f sqlite_ms=%.0f ratio=%.2f ours_cpu_ms=%.0f sqlite_cpu_ms=%.0f "
            "cpu_ratio=%.2f target=%.1f met=%s first=%s\n",
            nameOf(run), ours.wallMs, sqlite.wallMs, ours.wallMs / sqlite.wallMs, ours.cpuMs,
            sqlite.cpuMs, ours.cpuMs / sqlite.cpuMs, kTarget,
            targetMet(ours, sqlite, kTarget) ? "yes" : "no", oursFirst ? "ours" : "sqlite");
        std::fflush(stdout);
        oursFirst = !oursFirst;
        if (run == Run::ResetBalances) {
            Outcome shownResult;
            const Timing shown = timeOurs(pristine, work, run, true, &shownResult);
            sameOutcome("the run window", shownResult, ourResult, "shown", "headless");
            std::printf(
                "WINDOW %s window_ms=%.0f headless_ms=%.0f ratio=%.2f window_cpu_ms=%.0f "
                "headless_cpu_ms=%.0f cpu_ratio=%.2f\n",
                nameOf(run), shown.wallMs, ours.wallMs, shown.wallMs / ours.wallMs, shown.cpuMs,
                ours.cpuMs, shown.cpuMs / ours.cpuMs);
            std::fflush(stdout);
        }
    }
    QDir(work).removeRecursively();
    Messages::setPresenter(nullptr);
    return 0;
}
