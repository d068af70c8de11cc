// The table engine against SQLite on the same generated practice data: patients and bill
// lines, five indexes, seeks, patient histories through a range, a filtered scan and locked
// single-row updates. One line per workload, wall-clock and CPU time (every thread) of each side:
//   RESULT <workload> ours_ms=<n> sqlite_ms=<n> ratio=<ours/sqlite> ours_cpu_ms=<n>
//          sqlite_cpu_ms=<n> cpu_ratio=<ours/sqlite> target=<ratio> met=<yes|no>
//          first=<ours|sqlite>
// met: both ratios (wall and CPU) at most the target. Targets: the bulk load at most 1.5 times SQLite's time,
// the locked updates against SQLite's defaults at most half of them, every other line at most
// SQLite's own time.
// Every line checks that both sides gave the same answer and stops with an error when they did
// not: the seeks, histories and scan the same rows in the same order (their count, their record
// numbers, the sum of their amounts, equal to the last bit); the updates as many rows written,
// every row holding its last code afterwards and the code index finding them all. SQLite's name
// index has our key, the last name padded to its width before the first name.
// The exclusive seeks' line checks besides, outside the clock, that neither side takes a lock
// for a seek once its first seeks have taken theirs.
// Usage: engine_vs_sqlite [--smoke] [--patients N] [--dir DIR] [--only LINE] [--plant KIND]
//   (--smoke: a small size that runs in seconds; --patients: 20 bill lines a patient; --only:
//   load_and_index, which writes both sides' data, and that line alone, or every update line
//   for one of them, as each pass builds on the one before; --plant:
//   a fault put in on purpose, which the checks must stop at: ours-not-run or sqlite-not-run
//   (the seeks left out on that side), cent-off (one scanned line's amount a cent higher in
//   SQLite), late-exclusive (SQLite's exclusive locking asked for after its log mode))
//
// What the clock covers, on both sides alike: load_and_index, creating both tables, every row
// and every index (ours a bulk append on the exclusive tables, SQLite's one transaction, then
// its CREATE INDEXes, and the checkpoint of its log as the connection closes); the other lines,
// the reads or updates alone, on a connection or cursor opened before the clock starts, with
// the query compiled inside it on both sides (ours sets its tag or compiles its filter, SQLite
// prepares its statement), and for the updates SQLite's checkpoint of its log at the end, so
// that both sides' changes are in their table and index files when the clock stops, as ours
// are after each post. Each clock starts with nothing left for the disk to write (a sync), and
// which side runs first alternates from one line to the next. The lines that only read (seeks,
// histories, the scan) run twice on each side, in the order first-second-second-first, and
// each side's time is the sum of its two runs, so that a machine whose speed changes while the
// line runs weighs on both sides alike.
//
// Memory, the same on both sides: our engine reads each file through a memory map of the whole
// file and keeps a 32 MB row cache and 4 MB of pages for each index file; SQLite gets a memory
// map covering its whole file (mmap_size) and a 40 MB page cache (cache_size), both set on
// every connection. Our index builds hold every key in memory; SQLite's sorter may hold 512 MB
// in memory before it writes a sorted run to a temporary file (SQLITE_CONFIG_PMASZ), so it too
// sorts every index here in memory. Huge pages are off for the whole process, as SQLite has no
// setting to ask for them and our index builds would otherwise have them for their key arrays;
// no tunable of the C library is set. SQLite does not overwrite the pages it frees
// (secure_delete=OFF), as ours does not.
//
// What each side promises for a change once it returns:
// - ours: a post survives a killed program at any point (it is in the files, and a post cut
//   short is undone from its journal), but nothing is synced, so a power cut or a crash of the
//   operating system may lose recent posts or leave the files damaged, as with other xBase
//   programs.
// - SQLite, write-ahead log with synchronous=OFF (every line but the last two): the same
//   promise as ours, so `locked_updates` and `locked_updates_again` (a second pass over the same
//   rows) are the equal-durability comparison.
// - SQLite, write-ahead log with synchronous=NORMAL (`locked_updates_wal_normal`): survives a
//   killed program, and a power cut without damage (the log is synced at each checkpoint), though
//   the last commits before it may be lost. More than ours.
// - SQLite's defaults, rollback journal with synchronous=FULL
//   (`locked_updates_sqlite_defaults`, on a tenth of the rows): every commit is synced and
//   survives a power cut.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "engine_bench_data.h"
#include "lock_counts.h"
#include "sqlite_sorter.h"
#include "tolvenix/db/cursor.h"
#include "tolvenix/db/date.h"
#include "tolvenix/db/table_files.h"

using namespace tolvenix::db;
using tolvenix::bench::Generator;
using tolvenix::bench::lastName;
using tolvenix::bench::Line;
using tolvenix::bench::Patient;
using tolvenix::bench::patientCode;
using tolvenix::bench::Sizes;
using tolvenix::bench::targetMet;
using tolvenix::bench::Timing;
using tolvenix::bench::timingOf;

namespace {

// The folder of the run's files, removed when the run stops on an error.
std::string g_dir;

[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "engine_vs_sqlite: %s\n", what.c_str());
    std::error_code error;
    if (!g_dir.empty() && std::filesystem::remove_all(g_dir, error) == std::uintmax_t(-1))
        std::fprintf(stderr, "engine_vs_sqlite: %s is left: %s\n", g_dir.c_str(),
                     error.message().c_str());
    std::exit(1);
}

void must(const Status& s) {
    if (!s) die(s.message());
}

template <class T>
T must(Result<T> r) {
    if (!r) die(r.status().message());
    return std::move(r).value();
}

// ---- SQLite ----

enum class Durability {
    WalOff,     // write-ahead log, synchronous=OFF: ours (survives a killed program)
    WalNormal,  // write-ahead log, synchronous=NORMAL: also survives a power cut undamaged
    Defaults,   // rollback journal, synchronous=FULL: every commit survives a power cut
};

// A map of up to 1 TB covers any file here (SQLite caps it at its build's limit, printed in
// the header); the cache in KiB.
constexpr char kSqliteMemory[] = "PRAGMA mmap_size=1099511627776; PRAGMA cache_size=-40960";

// A fault planted on purpose (--plant), to show that the checks catch it.
enum class Plant { None, OursNotRun, SqliteNotRun, CentOff, LateExclusive };
Plant g_plant = Plant::None;

enum class Locking { Normal, Exclusive };

class Sql {
public:
    // `vfs`: SQLite's default one unless named.
    explicit Sql(const std::string& path, Durability durability = Durability::WalOff,
                 Locking locking = Locking::Normal, const char* vfs = nullptr) {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            vfs) != SQLITE_OK)
            die("sqlite open " + path);
        // Before anything reads the file, so that the first read takes the lock for good;
        // set after the log mode (which reads), every query would take and drop a read lock.
        const bool exclusive = locking == Locking::Exclusive;
        if (exclusive && g_plant != Plant::LateExclusive) exec("PRAGMA locking_mode=EXCLUSIVE");
        // The memory our engine has (see the top): a map of the whole file, a 40 MB cache.
        exec(kSqliteMemory);
        // Freed pages are left as they are, as ours leaves them.
        exec("PRAGMA secure_delete=OFF");
        // The log mode stays with the file; synchronous is per connection.
        switch (durability) {
            case Durability::WalOff: exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF"); break;
            case Durability::WalNormal:
                exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
                break;
            case Durability::Defaults:
                exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL");
                break;
        }
        if (exclusive && g_plant == Plant::LateExclusive) exec("PRAGMA locking_mode=EXCLUSIVE");
    }
    ~Sql() {
        for (auto* s : m_statements) sqlite3_finalize(s);
        sqlite3_close(m_db);
    }
    void exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK)
            die(std::string("sqlite: ") + (error ? error : sql));
    }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) != SQLITE_OK)
            die(std::string("sqlite prepare: ") + sqlite3_errmsg(m_db));
        m_statements.push_back(s);
        return s;
    }
    long long pragma(const char* sql) {
        sqlite3_stmt* s = prepare(sql);
        const long long value = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_reset(s);
        return value;
    }
    static void done(sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) die("sqlite step failed");
        sqlite3_reset(s);
    }
    // The rows the last statement changed.
    int changes() { return sqlite3_changes(m_db); }

private:
    sqlite3* m_db = nullptr;
    std::vector<sqlite3_stmt*> m_statements;
};

// Our NAME key, UPPER(LAST+FIRST), over the fields as the table holds them: the last name
// padded with spaces to its width of 20, then the first name padded to 15.
#define NAME_KEY                                                                       \
    "upper(substr(last || '                    ', 1, 20) || "                          \
    "substr(first || '               ', 1, 15))"

// What a reading line found, kept alike on both sides: how many rows, which rows in which order
// (their record numbers, SQLite's rowids, folded in turn; a seek that found none folds 0) and the
// sum of their amounts.
struct Found {
    uint64_t rows = 0;
    uint64_t order = 0;
    double sum = 0;
    void add(uint32_t recno, double amount) {
        ++rows;
        order = order * 1'000'003 + recno;
        sum += amount;
    }
};

// Stops the program when the two sides did not find the same rows.
void sameFound(const char* workload, const Found& ours, const Found& theirs) {
    // Both sides add the same values in the same order, so the sums are equal to the last bit.
    if (ours.rows == theirs.rows && ours.order == theirs.order && ours.sum == theirs.sum) return;
    char text[256];
    std::snprintf(text, sizeof text,
                  "%s: the sides differ: ours %llu rows (order %016llx, sum %.2f), SQLite %llu rows"
                  " (order %016llx, sum %.2f)",
                  workload, (unsigned long long)ours.rows, (unsigned long long)ours.order, ours.sum,
                  (unsigned long long)theirs.rows, (unsigned long long)theirs.order, theirs.sum);
    die(text);
}

void text(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
}

// ---- the workloads ----

struct Paths {
    std::string patients, lines, sqlite;
};

Timing loadOurs(const Generator& gen, const Paths& p) {
    return timingOf([&] {
        must(createTable(p.patients,
                         must(parseFieldList("CODE,Char,10;LAST,Char,20;FIRST,Char,15;BIRTH,Date;"
                                             "ZIP,Char,5;BALANCE,Numeric,12,2;"))));
        must(createTable(p.lines, must(parseFieldList(
                                      "ITEM,Numeric,11,0;PATIENT,Char,10;DATE,Date;CODE,Char,10;"
                                      "STAT,Numeric,2,0;AMOUNT,Numeric,12,2;INVOICE,Numeric,10,0;"
                                      "DESC,Char,30;"))));
        {
            auto c = must(Cursor::open(p.patients, AccessMode::Exclusive));
            const int code = c->fieldIndex("CODE"), last = c->fieldIndex("LAST"),
                      first = c->fieldIndex("FIRST"), birth = c->fieldIndex("BIRTH"),
                      zip = c->fieldIndex("ZIP"), balance = c->fieldIndex("BALANCE");
            must(c->table().beginBulkAppend());
            gen.patients([&](const Patient& r) {
                must(c->append());
                must(c->setString(code, r.code));
                must(c->setString(last, r.last));
                must(c->setString(first, r.first));
                must(c->setDate(birth, r.birth));
                must(c->setString(zip, r.zip));
                must(c->setNumber(balance, r.balance));
                must(c->post());
            });
            must(c->table().endBulkAppend());
            must(c->table().addIndexTag("CODE", "CODE", false));
            must(c->table().addIndexTag("NAME", "UPPER(LAST+FIRST)", false));
        }
        auto c = must(Cursor::open(p.lines, AccessMode::Exclusive));
        const int item = c->fieldIndex("ITEM"), patient = c->fieldIndex("PATIENT"),
                  date = c->fieldIndex("DATE"), code = c->fieldIndex("CODE"),
                  stat = c->fieldIndex("STAT"), amount = c->fieldIndex("AMOUNT"),
                  invoice = c->fieldIndex("INVOICE"), desc = c->fieldIndex("DESC");
        must(c->table().beginBulkAppend());
        gen.lines([&](const Line& r) {
            must(c->append());
            must(c->setNumber(item, r.item));
            must(c->setString(patient, r.patient));
            must(c->setDate(date, r.date));
            must(c->setString(code, r.code));
            must(c->setNumber(stat, r.stat));
            must(c->setNumber(amount, r.amount));
            must(c->setNumber(invoice, r.invoice));
            must(c->setString(desc, r.desc));
            must(c->post());
        });
        must(c->table().endBulkAppend());
        must(c->table().addIndexTag("PATDATE", "PATIENT+DTOS(DATE)", false));
        must(c->table().addIndexTag("CODE", "CODE", false));
        must(c->table().addIndexTag("INVOICE", "STR(INVOICE,10)+DTOS(DATE)", false));
    });
}

Timing loadSqlite(const Generator& gen, const Paths& p) {
    return timingOf([&] {
        Sql db(p.sqlite);
        db.exec(
            "CREATE TABLE patients(code TEXT, last TEXT, first TEXT, birth INTEGER, zip TEXT, "
            "balance REAL);"
            "CREATE TABLE lines(item INTEGER, patient TEXT, date INTEGER, code TEXT, "
            "stat INTEGER, amount REAL, invoice INTEGER, desc TEXT);");
        db.exec("BEGIN");
        auto* ins = db.prepare("INSERT INTO patients VALUES(?,?,?,?,?,?)");
        gen.patients([&](const Patient& r) {
            text(ins, 1, r.code);
            text(ins, 2, r.last);
            text(ins, 3, r.first);
            sqlite3_bind_int(ins, 4, r.birth);
            text(ins, 5, r.zip);
            sqlite3_bind_double(ins, 6, r.balance);
            Sql::done(ins);
        });
        auto* line = db.prepare("INSERT INTO lines VALUES(?,?,?,?,?,?,?,?)");
        gen.lines([&](const Line& r) {
            sqlite3_bind_int(line, 1, r.item);
            text(line, 2, r.patient);
            sqlite3_bind_int(line, 3, r.date);
            text(line, 4, r.code);
            sqlite3_bind_int(line, 5, r.stat);
            sqlite3_bind_double(line, 6, r.amount);
            sqlite3_bind_int(line, 7, r.invoice);
            text(line, 8, r.desc);
            Sql::done(line);
        });
        db.exec("COMMIT");
        db.exec(
            "CREATE INDEX p_code ON patients(code);"
            "CREATE INDEX p_name ON patients(" NAME_KEY ");"
            "CREATE INDEX l_patdate ON lines(patient, date);"
            "CREATE INDEX l_code ON lines(code);"
            "CREATE INDEX l_invoice ON lines(invoice, date);");
    });
}

struct SeekKeys {
    std::vector<std::string> names, codes;
};

SeekKeys seekKeys(const Sizes& sizes) {
    SeekKeys keys;
    std::mt19937 rng(3);
    for (int i = 0; i < sizes.seeks; ++i) {
        std::string name = lastName(rng);
        keys.names.push_back(name.substr(0, 1 + rng() % name.size()));
        keys.codes.push_back(patientCode(int(rng() % unsigned(sizes.patients))));
    }
    return keys;
}

// The seeks on our side: by name (nearest) and by code (exact).
void seekOurKeys(Cursor& c, const SeekKeys& keys, Found* found) {
    const int balance = c.fieldIndex("BALANCE");
    must(c.setIndex("NAME"));
    for (const std::string& k : keys.names) {
        must(c.seek(IndexKey::text(k), SeekMode::Nearest).status());
        if (c.eof())
            found->add(0, 0);
        else
            found->add(c.recordNumber(), c.asNumber(balance));
    }
    must(c.setIndex("CODE"));
    for (const std::string& k : keys.codes) {
        if (!must(c.seek(IndexKey::text(k)))) die("code " + k + " not found");
        found->add(c.recordNumber(), c.asNumber(balance));
    }
}

Timing seekOurs(const Paths& p, const SeekKeys& keys, AccessMode mode, Found* found) {
    auto c = must(Cursor::open(p.patients, mode));
    return timingOf([&] {
        if (g_plant != Plant::OursNotRun) seekOurKeys(*c, keys, found);
    });
}

// The same seeks on SQLite's side, each statement prepared on the first use.
void seekSqliteKeys(Sql& db, const SeekKeys& keys, Found* found) {
    // Equal keys in record order, as our index holds them.
    auto* byName = db.prepare("SELECT rowid, balance FROM patients WHERE " NAME_KEY
                              " >= ? ORDER BY " NAME_KEY ", rowid LIMIT 1");
    for (const std::string& k : keys.names) {
        text(byName, 1, k);
        if (sqlite3_step(byName) == SQLITE_ROW)
            found->add(uint32_t(sqlite3_column_int64(byName, 0)), sqlite3_column_double(byName, 1));
        else
            found->add(0, 0);
        sqlite3_reset(byName);
    }
    auto* byCode = db.prepare("SELECT rowid, balance FROM patients WHERE code = ?");
    for (const std::string& k : keys.codes) {
        text(byCode, 1, k);
        if (sqlite3_step(byCode) != SQLITE_ROW) die("code " + k + " not found");
        found->add(uint32_t(sqlite3_column_int64(byCode, 0)), sqlite3_column_double(byCode, 1));
        sqlite3_reset(byCode);
    }
}

Locking lockingOf(AccessMode mode) {
    return mode == AccessMode::Exclusive ? Locking::Exclusive : Locking::Normal;
}

Timing seekSqlite(const Paths& p, const SeekKeys& keys, AccessMode mode, Found* found) {
    Sql db(p.sqlite, Durability::WalOff, lockingOf(mode));
    return timingOf([&] {
        if (g_plant != Plant::SqliteNotRun) seekSqliteKeys(db, keys, found);
    });
}

// Outside the clock: a cursor and a connection opened as a seek line opens them take no lock
// for a seek once the first seeks have taken theirs (an exclusive open holds its locks), counted
// at the file system's lock calls on our side and at the VFS's on SQLite's.
void checkSeekLocks(const char* workload, const Paths& p, const SeekKeys& keys, AccessMode mode) {
    const auto some = [&](size_t from, size_t n) {
        SeekKeys part;
        part.names.assign(keys.names.begin() + long(from), keys.names.begin() + long(from + n));
        part.codes.assign(keys.codes.begin() + long(from), keys.codes.begin() + long(from + n));
        return part;
    };
    constexpr size_t kMore = 50;
    if (keys.names.size() < 1 + kMore) die(std::string(workload) + ": too few keys to check");
    const SeekKeys first = some(0, 1), more = some(1, kMore);
    Found unused;
    tolvenix::bench::LockCountingFileSystem fs;
    auto c = must(Cursor::open(p.patients, mode, fs));
    seekOurKeys(*c, first, &unused);
    const long ours = fs.locks;
    seekOurKeys(*c, more, &unused);
    tolvenix::bench::LockCountingVfs::install();
    long& sqliteLocks = tolvenix::bench::LockCountingVfs::locks();
    Sql db(p.sqlite, Durability::WalOff, lockingOf(mode), tolvenix::bench::LockCountingVfs::kName);
    seekSqliteKeys(db, first, &unused);
    const long theirs = sqliteLocks;
    // Prepared again, as each timed pass prepares its statements.
    seekSqliteKeys(db, more, &unused);
    if (fs.locks != ours || sqliteLocks != theirs)
        die(std::string(workload) + ": " + std::to_string(2 * kMore) + " seeks took " +
            std::to_string(fs.locks - ours) + " lock calls (ours) and " +
            std::to_string(sqliteLocks - theirs) + " (SQLite); an exclusive open takes none");
}

std::vector<std::string> historyPatients(const Sizes& sizes) {
    std::vector<std::string> out;
    std::mt19937 rng(4);
    for (int i = 0; i < sizes.histories; ++i)
        out.push_back(patientCode(int(rng() % unsigned(sizes.patients))));
    return out;
}

Timing historiesOurs(const Paths& p, const std::vector<std::string>& who, Found* found) {
    auto c = must(Cursor::open(p.lines, AccessMode::Shared));
    const int amount = c->fieldIndex("AMOUNT");
    return timingOf([&] {
        must(c->setIndex("PATDATE"));
        for (const std::string& patient : who) {
            must(c->setRange(IndexKey::text(patient), IndexKey::text(patient)));
            for (; !c->eof(); must(c->next())) found->add(c->recordNumber(), c->asNumber(amount));
        }
    });
}

Timing historiesSqlite(const Paths& p, const std::vector<std::string>& who, Found* found) {
    Sql db(p.sqlite);
    return timingOf([&] {
        // Lines of one day in record order, as our index holds them.
        auto* q = db.prepare("SELECT rowid, amount FROM lines WHERE patient = ? ORDER BY date, rowid");
        for (const std::string& patient : who) {
            text(q, 1, patient);
            while (sqlite3_step(q) == SQLITE_ROW)
                found->add(uint32_t(sqlite3_column_int64(q, 0)), sqlite3_column_double(q, 1));
            sqlite3_reset(q);
        }
    });
}

Timing scanOurs(const Paths& p, Found* found) {
    auto c = must(Cursor::open(p.lines, AccessMode::Shared));
    const int amount = c->fieldIndex("AMOUNT");
    return timingOf([&] {
        must(c->setFilter("CODE <> '0' .AND. STAT <> 2"));
        for (; !c->eof(); must(c->next())) found->add(c->recordNumber(), c->asNumber(amount));
    });
}

Timing scanSqlite(const Paths& p, Found* found) {
    Sql db(p.sqlite);
    return timingOf([&] {
        auto* q = db.prepare("SELECT rowid, amount FROM lines WHERE code <> '0' AND stat <> 2");
        while (sqlite3_step(q) == SQLITE_ROW)
            found->add(uint32_t(sqlite3_column_int64(q, 0)), sqlite3_column_double(q, 1));
        sqlite3_reset(q);
    });
}

struct Update {
    uint32_t recno;
    std::string code;
};

// Each pass changes the code of the same rows (so every pass moves their keys).
std::vector<Update> updates(const Sizes& sizes, unsigned pass) {
    std::vector<Update> out;
    std::mt19937 rng(5);
    std::mt19937 codes(50 + pass);
    for (int i = 0; i < sizes.updates; ++i) {
        char code[12];
        std::snprintf(code, sizeof code, "U%04u", unsigned(codes() % 3000));
        out.push_back({1 + uint32_t(rng() % unsigned(sizes.lines)), code});
    }
    return out;
}

Timing updateOurs(const Paths& p, const std::vector<Update>& work, size_t* written) {
    auto c = must(Cursor::open(p.lines, AccessMode::Shared));
    const int code = c->fieldIndex("CODE");
    return timingOf([&] {
        for (const Update& u : work) {
            must(c->goTo(u.recno));
            must(c->edit());
            must(c->setString(code, u.code));
            must(c->post());
            ++*written;
        }
    });
}

Timing updateSqlite(const Paths& p, const std::vector<Update>& work, Durability durability,
                    size_t* written) {
    Sql db(p.sqlite, durability);
    return timingOf([&] {
        auto* q = db.prepare("UPDATE lines SET code = ? WHERE rowid = ?");
        for (const Update& u : work) {
            text(q, 1, u.code);
            sqlite3_bind_int(q, 2, int(u.recno));
            Sql::done(q);  // autocommit: one transaction per update
            *written += size_t(db.changes());
        }
        // The log's last changes into the database file, as ours are in its files (nothing
        // to do with a rollback journal).
        db.exec("PRAGMA wal_checkpoint");
    });
}

// After an update line, outside the clock: each side wrote every row, each updated row holds
// the code its last update gave it, and the code index finds as many updated rows as were
// updated ("U" codes are only ever written by the updates).
void checkUpdates(const char* workload, const Paths& p, const std::vector<Update>& work,
                  size_t oursWritten, size_t theirsWritten, size_t updatedRows) {
    const auto fail = [&](const std::string& why) { die(std::string(workload) + ": " + why); };
    if (oursWritten != work.size() || theirsWritten != work.size())
        fail("rows written: ours " + std::to_string(oursWritten) + ", SQLite " +
             std::to_string(theirsWritten) + " of " + std::to_string(work.size()));
    std::map<uint32_t, std::string> last;
    for (const Update& u : work) last[u.recno] = u.code;
    auto c = must(Cursor::open(p.lines, AccessMode::Shared));
    const int code = c->fieldIndex("CODE");
    Sql db(p.sqlite);
    auto* q = db.prepare("SELECT code FROM lines WHERE rowid = ?");
    for (const auto& [recno, wanted] : last) {
        must(c->goTo(recno));
        sqlite3_bind_int(q, 1, int(recno));
        if (sqlite3_step(q) != SQLITE_ROW) fail("SQLite lost row " + std::to_string(recno));
        const std::string theirs = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        sqlite3_reset(q);
        const std::string ours = c->asString(code);
        if (ours != wanted || theirs != wanted)
            fail("row " + std::to_string(recno) + " holds " + ours + " (ours) and " + theirs +
                 " (SQLite), not " + wanted);
    }
    must(c->setIndex("CODE"));
    must(c->setRange(IndexKey::text("U"), IndexKey::text("U")));
    size_t oursIndexed = 0;
    for (; !c->eof(); must(c->next())) ++oursIndexed;
    auto* n = db.prepare("SELECT count(*) FROM lines WHERE code >= 'U' AND code < 'V'");
    if (sqlite3_step(n) != SQLITE_ROW) fail("SQLite cannot count the updated rows");
    const auto theirsIndexed = size_t(sqlite3_column_int64(n, 0));
    sqlite3_reset(n);
    if (oursIndexed != updatedRows || theirsIndexed != updatedRows)
        fail("the code index finds " + std::to_string(oursIndexed) + " (ours) and " +
             std::to_string(theirsIndexed) + " (SQLite) updated rows, not " +
             std::to_string(updatedRows));
}

// Runs both sides of a line, the one that went second last time first now, so neither always
// meets the caches the other warmed or the writes it left the system to do.
class Comparison {
public:
    // `rounds` 2 (lines that only read): the sides run first-second-second-first and each
    // side's time is the sum of its two, so a machine that speeds up or slows down in the
    // middle weighs on both sides alike.
    void line(const char* workload, const std::function<Timing()>& ours,
              const std::function<Timing()>& theirs, double target = 1.0, int rounds = 1) {
        Timing o, t;
        const auto add = [](Timing& sum, const Timing& one) {
            sum.wallMs += one.wallMs;
            sum.cpuMs += one.cpuMs;
        };
        for (int round = 0; round < rounds; ++round) {
            if (m_oursFirst == (round % 2 == 0)) {
                add(o, ours());
                add(t, theirs());
            } else {
                add(t, theirs());
                add(o, ours());
            }
        }
        const double ratio = o.wallMs / t.wallMs, cpuRatio = o.cpuMs / t.cpuMs;
        std::printf(
            "RESULT %s ours_ms=%.0f sqlite_ms=%.0f ratio=%.3f ours_cpu_ms=%.0f sqlite_cpu_ms=%.0f "
            "cpu_ratio=%.3f target=%.1f met=%s first=%s\n",
            workload, o.wallMs, t.wallMs, ratio, o.cpuMs, t.cpuMs, cpuRatio, target,
            targetMet(o, t, target) ? "yes" : "no", m_oursFirst ? "ours" : "sqlite");
        std::fflush(stdout);
        m_oursFirst = !m_oursFirst;
    }

private:
    bool m_oursFirst = true;
};

}  // namespace

int main(int argc, char** argv) {
    tolvenix::bench::hugePagesOffForBothSides();
    tolvenix::bench::sortInMemoryLikeOurIndexBuilds();
    Sizes sizes;
    std::string dir;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--smoke") {
            sizes = {2000, 40000, 4000, 400, 400};
        } else if (arg == "--patients" && i + 1 < argc) {
            sizes.patients = std::atoi(argv[++i]);
            sizes.lines = sizes.patients * 20;
        } else if (arg == "--dir" && i + 1 < argc) {
            dir = argv[++i];
        } else if (arg == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else if (arg == "--plant" && i + 1 < argc) {
            const std::map<std::string, Plant> plants = {{"ours-not-run", Plant::OursNotRun},
                                                         {"sqlite-not-run", Plant::SqliteNotRun},
                                                         {"cent-off", Plant::CentOff},
                                                         {"late-exclusive", Plant::LateExclusive}};
            const auto plant = plants.find(argv[++i]);
            if (plant == plants.end()) die(std::string("no plant ") + argv[i]);
            g_plant = plant->second;
        } else {
            std::fprintf(stderr,
                         "usage: engine_vs_sqlite [--smoke] [--patients N] [--dir DIR]"
                         " [--only LINE] [--plant KIND]\n");
            return 2;
        }
    }
    if (dir.empty())
        dir = (std::filesystem::temp_directory_path() /
               ("tolvenix_engine_vs_sqlite_" + std::to_string(::getpid())))
                  .string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    g_dir = dir;
    Paths p{dir + "/PATIENTS.dbf", dir + "/LINES.dbf", dir + "/practice.sqlite"};
    std::printf(
        "engine_vs_sqlite: %d patients, %d bill lines in %s\n"
        "SQLite %s with the durability of our posts (survives a killed program, not a power cut):"
        " write-ahead log, synchronous=OFF, autocommit per update; bulk load in one transaction."
        " locked_updates_wal_normal: synchronous=NORMAL (also survives a power cut undamaged);"
        " locked_updates_sqlite_defaults: rollback journal, synchronous=FULL (every commit"
        " synced), a tenth of the updates.\n"
        "Memory alike: ours maps each whole file, with a 32 MB row cache and 4 MB of pages per"
        " index file; SQLite maps its whole file (%s) with a 40 MB page cache. Ours sorts each"
        " index's keys in memory, SQLite's sorter holds up to 512 MB before it spills. Huge pages"
        " off for the whole process (both sides); SQLite's secure_delete off. SQLite's name index"
        " on our padded key. Every line checks that both sides found, or wrote, the same rows"
        " (sums of amounts exactly equal). seeks_exclusive: our exclusive open against SQLite's"
        " locking_mode=EXCLUSIVE set before its first read; both checked to take no lock a"
        " seek.\n"
        "The clock covers the load with every index, and otherwise the reads or updates alone on"
        " a connection or cursor opened before it, with the query compiled inside it (our tag or"
        " filter, SQLite's statement), and SQLite's checkpoint of its log after the updates;"
        " each clock starts after a sync; the reading lines run twice a side (first, second, second,"
        " first) and sum them; wall-clock and CPU time (every thread) of each side;"
        " met needs both ratios within the target.\n",
        sizes.patients, sizes.lines, dir.c_str(), sqlite3_libversion(), kSqliteMemory);

    Generator gen(sizes);
    Comparison compare;
    const auto runs = [&](const char* line) { return only.empty() || only == line; };
    compare.line("load_and_index", [&] { return loadOurs(gen, p); },
                 [&] { return loadSqlite(gen, p); }, 1.5);
    {
        Sql db(p.sqlite);
        std::printf("SQLite's memory map: %lld bytes, its file %lld bytes; its cache: %lld KiB\n",
                    db.pragma("PRAGMA mmap_size"),
                    db.pragma("PRAGMA page_count") * db.pragma("PRAGMA page_size"),
                    -db.pragma("PRAGMA cache_size"));
    }

    if (g_plant == Plant::CentOff) {
        Sql db(p.sqlite);
        db.exec("UPDATE lines SET amount = amount + 0.01 WHERE rowid = (SELECT min(rowid) FROM"
                " lines WHERE code <> '0' AND stat <> 2)");
    }

    // The lines that only read run in two rounds (see Comparison::line).
    constexpr int kReadRounds = 2;
    SeekKeys keys = seekKeys(sizes);
    if (runs("seeks_shared")) {
        Found ours, theirs;
        compare.line("seeks_shared", [&] { return seekOurs(p, keys, AccessMode::Shared, &ours); },
                     [&] { return seekSqlite(p, keys, AccessMode::Shared, &theirs); }, 1.0,
                     kReadRounds);
        sameFound("seeks_shared", ours, theirs);
    }
    if (runs("seeks_exclusive")) {
        Found ours, theirs;
        compare.line("seeks_exclusive",
                     [&] { return seekOurs(p, keys, AccessMode::Exclusive, &ours); },
                     [&] { return seekSqlite(p, keys, AccessMode::Exclusive, &theirs); }, 1.0,
                     kReadRounds);
        sameFound("seeks_exclusive", ours, theirs);
        checkSeekLocks("seeks_exclusive", p, keys, AccessMode::Exclusive);
    }
    if (runs("histories_range")) {
        auto who = historyPatients(sizes);
        Found ours, theirs;
        compare.line("histories_range", [&] { return historiesOurs(p, who, &ours); },
                     [&] { return historiesSqlite(p, who, &theirs); }, 1.0, kReadRounds);
        sameFound("histories_range", ours, theirs);
    }
    if (runs("filtered_scan")) {
        Found ours, theirs;
        compare.line("filtered_scan", [&] { return scanOurs(p, &ours); },
                     [&] { return scanSqlite(p, &theirs); }, 1.0, kReadRounds);
        sameFound("filtered_scan", ours, theirs);
    }

    // Every line a pass over the same rows, each side's files having seen as many passes. The
    // defaults line takes the first tenth of its pass: one disk sync per commit makes the whole
    // pass take minutes.
    struct UpdateLine {
        const char* workload;
        Durability durability;
        int share;  // of the updates, in tenths
        double target;
    };
    const UpdateLine lines[] = {{"locked_updates", Durability::WalOff, 10, 1.0},
                                {"locked_updates_again", Durability::WalOff, 10, 1.0},
                                {"locked_updates_wal_normal", Durability::WalNormal, 10, 1.0},
                                {"locked_updates_sqlite_defaults", Durability::Defaults, 1, 0.5}};
    std::set<uint32_t> updatedRows;
    unsigned pass = 0;
    // Each pass builds on the rows of the ones before: one asked for alone runs them all.
    const bool updating = std::any_of(std::begin(lines), std::end(lines),
                                      [&](const UpdateLine& line) { return runs(line.workload); });
    for (const UpdateLine& line : updating ? lines : std::span<const UpdateLine>{}) {
        auto work = updates(sizes, pass++);
        work.resize(work.size() * size_t(line.share) / 10);
        for (const Update& u : work) updatedRows.insert(u.recno);
        size_t ours = 0, theirs = 0;
        compare.line(line.workload, [&] { return updateOurs(p, work, &ours); },
                     [&] { return updateSqlite(p, work, line.durability, &theirs); }, line.target);
        checkUpdates(line.workload, p, work, ours, theirs, updatedRows.size());
    }

    std::filesystem::remove_all(dir);
    return 0;
}
