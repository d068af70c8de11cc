// The maintenance runs against SQLite doing the same work on the same data. Generates one sample
// practice, then times each run through the code the windows call (headless, and the balance
// reset once more with its run window shown), each on a fresh copy of the practice, and the
// SQLite equivalent on the same rows loaded with the same indexes:
//   Rebuild Indexes  <-> REINDEX
//   Pack             <-> VACUUM after the same rows were deleted
//   Rebuild Data     <-> copying every table into a new one and creating its indexes, then the
//                        balance reset (ours ends every rebuild of the bill lines with one)
//   Reset Balances   <-> recomputing the bill, patient and family totals set-based
// Both sides do the same work: every table of the practice (one SQLite table per table file,
// every row the table shows), an SQLite index per tag on the columns its key reads, the same
// rows deleted for the pack.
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
// Each side's memory is otherwise as its program has it: our index builds ask the system for
// huge pages for their key arrays, as the program does, and SQLite asks for none (it has no
// setting for them); no tunable of the C library is set, as one would change our program's
// allocations too.
// Threads: ours builds the tags of a table together, each on a thread of its own; SQLite builds
// one index after another, each sort on one thread (its worker threads serve only sorts that
// write runs to temporary files, which the memory above spares it). The wall ratio shows that
// difference, the CPU ratio does not, and a target is met only when both are within it.
// One line per run, wall-clock and CPU time (every thread) of each side:
//   RESULT <run> ours_ms=<n> sqlite_ms=<n> ratio=<ours/sqlite> ours_cpu_ms=<n>
//          sqlite_cpu_ms=<n> cpu_ratio=<ours/sqlite> target=<ratio> met=<yes|no>
//          first=<ours|sqlite>
// met: both ratios at most the target (1.5 for every run). And for the window:
//   WINDOW <run> window_ms=<n> headless_ms=<n> ratio=<window/headless> window_cpu_ms=<n>
//          headless_cpu_ms=<n> cpu_ratio=<window/headless>
// Usage: maintenance_vs_sqlite [--smoke] [--patients N] [--keep DIR] [--only RUN]
//   --smoke: a small practice that runs in seconds; --keep: reuse/keep the generated practice.
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "billing/balance_reset.h"
#include "bench_support.h"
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
using bench::millisecondsOf;
using bench::PrintedMessages;
using bench::targetMet;
using bench::Timing;
using bench::timingOf;

namespace {

const QString kPrefix = QStringLiteral("BENCH");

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

const char* nameOf(Run run) {
    switch (run) {
        case Run::RebuildIndexes: return "rebuild_indexes";
        case Run::Pack: return "pack";
        case Run::RebuildData: return "rebuild_data";
        case Run::ResetBalances: return "reset_balances";
    }
    return "";
}

// Times one run on a fresh copy of the practice; `window` shows the run window.
Timing timeOurs(const QString& pristine, const QString& work, Run run, bool window) {
    QDir(work).removeRecursively();
    copyDir(pristine, work);
    if (run == Run::Pack) deleteEveryTwentieth(work);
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
    return timing;
}

// ---- SQLite, on the same rows ----

// A map of up to 1 TB covers any file here (SQLite caps it at its build's limit); the cache is
// sized to the file once the tables are loaded.
constexpr char kSqliteMemory[] = "PRAGMA mmap_size=1099511627776; PRAGMA temp_store=MEMORY";

class Sql {
public:
    explicit Sql(const std::string& path) {
        if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK) die("sqlite open");
        exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    }
    ~Sql() { sqlite3_close(m_db); }
    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
            die(QStringLiteral("sqlite: %1 in %2").arg(error).arg(QString::fromStdString(sql)));
    }
    sqlite3* db() { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

struct SqlTable {
    std::string name;
    std::vector<std::string> columns;
    std::vector<std::string> indexes;  // CREATE INDEX statements
    std::string schema;                // the column list of CREATE TABLE
};

bool isNumber(db::FieldType type) {
    return type == db::FieldType::Numeric || type == db::FieldType::Float ||
           type == db::FieldType::Integer || type == db::FieldType::Double ||
           type == db::FieldType::Currency;
}

// The columns a tag's key expression reads, in order of first use.
std::vector<std::string> columnsOf(const std::string& expression,
                                   const std::set<std::string>& fields) {
    std::vector<std::string> out;
    std::string word;
    auto flush = [&] {
        if (fields.count(word) && std::find(out.begin(), out.end(), word) == out.end())
            out.push_back(word);
        word.clear();
    };
    for (char ch : expression) {
        if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_') {
            word += char(std::toupper(static_cast<unsigned char>(ch)));
        } else {
            flush();
        }
    }
    flush();
    return out;
}

// Loads every table of the practice with an index per tag on the columns its key reads.
std::vector<SqlTable> loadSql(Sql& sql, const QString& dir) {
    std::vector<SqlTable> tables;
    sql.exec("BEGIN");
    for (int table = 1; table <= TableNo::Count; ++table) {
        const QString file = dir + "/" + TableFileName(kPrefix, table);
        if (!QFileInfo::exists(file)) continue;
        auto c = db::Cursor::open(file.toStdString(), db::AccessMode::ReadOnly);
        if (!c) die(QString::fromStdString(c.status().message()));
        db::Cursor& rows = **c;
        SqlTable t;
        t.name = "t" + std::to_string(table);
        std::set<std::string> fields;
        for (int i = 0; i < rows.fieldCount(); ++i) {
            const db::FieldDef& f = rows.fieldDef(i);
            t.columns.push_back(f.name);
            fields.insert(f.name);
            const bool number = isNumber(f.type) || f.type == db::FieldType::Date;
            t.schema += (i ? ", \"" : "\"") + f.name + (number ? "\" REAL" : "\" TEXT");
        }
        sql.exec("CREATE TABLE " + t.name + " (" + t.schema + ")");
        int n = 0;
        for (const db::IndexTagInfo& tag : rows.table().indexTags()) {
            const std::vector<std::string> cols = columnsOf(tag.expression, fields);
            if (cols.empty()) continue;
            std::string list;
            for (const std::string& col : cols) list += (list.empty() ? "\"" : ", \"") + col + "\"";
            t.indexes.push_back("CREATE INDEX " + t.name + "_" + std::to_string(++n) + " ON " +
                                t.name + " (" + list + ")");
        }
        std::string marks;
        for (size_t i = 0; i < t.columns.size(); ++i) marks += i ? ",?" : "?";
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2(sql.db(),
                               ("INSERT INTO " + t.name + " VALUES (" + marks + ")").c_str(), -1,
                               &insert, nullptr) != SQLITE_OK)
            die("sqlite insert");
        for (db::Status s = rows.first(); s && !rows.eof(); s = rows.next()) {
            for (int i = 0; i < rows.fieldCount(); ++i) {
                const db::FieldDef& f = rows.fieldDef(i);
                if (isNumber(f.type)) {
                    sqlite3_bind_double(insert, i + 1, rows.asNumber(i));
                } else if (f.type == db::FieldType::Date) {
                    sqlite3_bind_double(insert, i + 1, rows.asDate(i));
                } else if (f.type == db::FieldType::Memo) {
                    auto text = rows.memoText(i);
                    const std::string value = text ? *text : std::string();
                    sqlite3_bind_text(insert, i + 1, value.data(), int(value.size()),
                                      SQLITE_TRANSIENT);
                } else {
                    const std::string value = rows.asString(i);
                    sqlite3_bind_text(insert, i + 1, value.data(), int(value.size()),
                                      SQLITE_TRANSIENT);
                }
            }
            if (sqlite3_step(insert) != SQLITE_DONE) die("sqlite insert");
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        for (const std::string& index : t.indexes) sql.exec(index);
        tables.push_back(t);
    }
    sql.exec("COMMIT");
    return tables;
}

long long pragma(Sql& sql, const char* text) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(sql.db(), text, -1, &s, nullptr) != SQLITE_OK) die("sqlite pragma");
    const long long value = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    return value;
}

std::string tableName(int table) {
    return "t" + std::to_string(table);
}

// The bill, patient and family totals recomputed from the bill lines, set-based, in one
// transaction.
void resetBalancesSql(Sql& sql) {
    const std::string lines = tableName(TableNo::Tran);
    const std::string bills = tableName(TableNo::Invoice);
    const std::string patients = tableName(TableNo::Patient);
    const std::string parties = tableName(TableNo::Contact);
    const std::string codes = tableName(TableNo::Code);
    // A line is a payment when its code is a patient or insurance payment.
    const std::string sums =
        "CREATE TEMP TABLE sums AS SELECT l.INVOICE AS INVOICE, l.PATIENT AS PATIENT,"
        " l.CLIENT AS CLIENT, l.CLIENTTYPE AS CLIENTTYPE,"
        " SUM(CASE WHEN c.CODE_TYPE IN ('PP','IP') THEN 0 ELSE l.EXTENDED END) AS fee,"
        " SUM(CASE WHEN c.CODE_TYPE IN ('PP','IP') THEN l.EXTENDED ELSE 0 END) AS pay,"
        " SUM(CASE WHEN l.TAXABLE = 'T' THEN l.EXTENDED ELSE 0 END) AS taxable"
        " FROM " + lines + " l LEFT JOIN " + codes + " c ON c.CODE = l.CODE"
        " GROUP BY l.INVOICE, l.PATIENT, l.CLIENT, l.CLIENTTYPE";
    sql.exec("BEGIN");
    sql.exec(sums);
    sql.exec("CREATE INDEX sums_invoice ON sums (INVOICE)");
    sql.exec("CREATE INDEX sums_patient ON sums (PATIENT)");
    sql.exec("CREATE INDEX sums_client ON sums (CLIENT)");
    sql.exec("UPDATE " + bills +
             " SET CHARGES = COALESCE((SELECT SUM(fee) FROM sums s WHERE s.INVOICE = " +
             bills + ".INVOICE), 0), PAYMENTS = COALESCE((SELECT SUM(pay) FROM sums s"
             " WHERE s.INVOICE = " + bills + ".INVOICE), 0), TAXABLE = COALESCE("
             "(SELECT SUM(taxable) FROM sums s WHERE s.INVOICE = " + bills +
             ".INVOICE), 0)");
    sql.exec("UPDATE " + bills + " SET BALANCE = CHARGES + TAX + PAYMENTS");
    sql.exec("UPDATE " + patients +
             " SET CHARGES = COALESCE((SELECT SUM(fee) FROM sums s WHERE s.PATIENT = " +
             patients + ".CODE), 0), PAYMENTS = COALESCE((SELECT SUM(pay) FROM sums s"
             " WHERE s.PATIENT = " + patients + ".CODE), 0)");
    sql.exec("UPDATE " + patients + " SET BALANCE = CHARGES + PAYMENTS");
    sql.exec("UPDATE " + patients +
             " SET FAMILY_FEE = COALESCE((SELECT SUM(fee) FROM sums s WHERE"
             " s.CLIENTTYPE = 'P' AND s.CLIENT = " + patients + ".CODE OR"
             " s.CLIENTTYPE NOT IN ('P','G') AND s.PATIENT = " + patients +
             ".CODE), 0)");
    sql.exec("UPDATE " + parties +
             " SET FAMILY_FEE = COALESCE((SELECT SUM(fee) FROM sums s WHERE"
             " s.CLIENTTYPE = 'G' AND s.CLIENT = " + parties + ".CODE), 0),"
             " FAMILY_PAY = COALESCE((SELECT SUM(pay) FROM sums s WHERE"
             " s.CLIENTTYPE = 'G' AND s.CLIENT = " + parties + ".CODE), 0)");
    sql.exec("DROP TABLE sums");
    sql.exec("COMMIT");
}

Timing timeSqlite(const QString& pristine, const QString& work, Run run) {
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    Sql sql((work + "/bench.sqlite").toStdString());
    const std::vector<SqlTable> tables = loadSql(sql, pristine);
    // The memory ours has (see the top).
    sql.exec(kSqliteMemory);
    sql.exec("PRAGMA cache_size=" + std::to_string(-(pragma(sql, "PRAGMA page_count") *
                                                      pragma(sql, "PRAGMA page_size") / 1024 +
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
    // The log emptied first, so that the checkpoint inside the clock carries the run's own
    // pages only.
    sql.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    return timingOf([&] {
        switch (run) {
            case Run::RebuildIndexes: sql.exec("REINDEX"); break;
            case Run::Pack: sql.exec("VACUUM"); break;
            case Run::RebuildData:
                for (const SqlTable& t : tables) {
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
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int patients = 100'000;
    QString keep;
    QString only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--smoke") {
            patients = 300;
        } else if (arg == "--patients" && i + 1 < argc) {
            patients = std::atoi(argv[++i]);
        } else if (arg == "--keep" && i + 1 < argc) {
            keep = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--only" && i + 1 < argc) {
            only = QString::fromLocal8Bit(argv[++i]);
        } else {
            die("usage: maintenance_vs_sqlite [--smoke] [--patients N] [--keep DIR] [--only RUN]");
        }
    }
    PrintedMessages messages;
    QTemporaryDir temp;
    if (!temp.isValid()) die("no temporary folder");
    const QString pristine =
        keep.isEmpty() ? temp.path() + "/practice" : QDir(keep).absolutePath();
    // The master definitions the build writes beside the programs.
    const QString programDir = QDir(QCoreApplication::applicationDirPath() + "/..").absolutePath();
    SetProgramDir(programDir);
    if (!QFileInfo::exists(pristine + "/" + TableFileName(kPrefix, TableNo::Firm))) {
        QDir().mkpath(pristine);
        QString summary;
        const double ms = millisecondsOf([&] {
            const QString error =
                WriteSamplePractice(pristine, kPrefix, patients, 1, programDir, &summary);
            if (!error.isEmpty()) die(error);
        });
        std::printf("GENERATED %s in %.0f ms\n", qPrintable(summary), ms);
        std::fflush(stdout);
    }
    std::printf(
        "maintenance_vs_sqlite: %d patients, SQLite %s. The clock covers the run alone: the copy,"
        " the opening or loading and the pack's deletions (ours marked, SQLite's DELETE committed)"
        " come before it. Durability alike: every run synchronous=FULL, as ours syncs its"
        " replacements (the balance reset's rewrites too); SQLite's checkpoint of its log inside"
        " its clock. Memory alike: SQLite maps its whole file (%s), its page cache holds"
        " the whole file and it sorts in memory, as ours maps its files and sorts its keys in"
        " memory (its key arrays on huge pages, as the program asks; SQLite has no such setting)."
        " Each clock starts after a sync; the side that runs first alternates. Ours builds a"
        " table's tags on a thread each, SQLite one index at a time on one thread: the wall ratio"
        " shows that, the CPU ratio does not. Wall-clock and CPU time (every thread) of each"
        " side; met needs both ratios within the target.\n",
        patients, sqlite3_libversion(), kSqliteMemory);
    std::fflush(stdout);
    Messages::setPresenter(&messages);
    InstallBalanceReset([](const QString&, const QString&) {
        return DuplicateBillAnswer{true, true};
    });
    const QString work = temp.path() + "/work";
    // The side that went second last time goes first now, so neither always meets the caches
    // the other warmed or the writes it left the system to do.
    bool oursFirst = true;
    for (Run run : {Run::RebuildIndexes, Run::Pack, Run::RebuildData, Run::ResetBalances}) {
        if (!only.isEmpty() && only != nameOf(run)) continue;
        Timing ours, sqlite;
        if (oursFirst) {
            ours = timeOurs(pristine, work, run, false);
            sqlite = timeSqlite(pristine, work, run);
        } else {
            sqlite = timeSqlite(pristine, work, run);
            ours = timeOurs(pristine, work, run, false);
        }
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
            const Timing shown = timeOurs(pristine, work, run, true);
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
