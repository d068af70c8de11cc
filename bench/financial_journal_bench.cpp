// The transaction journal of a year of a large practice: the line file is read through its
// date range line by line, never loaded. Writes a practice of PATIENTS patients and LINES bill
// lines over 2025 into a temporary folder, then times
//   - the year's journal with "Totals Only" (every line read, selected and totalled),
//   - the year's practice analysis into a PDF,
//   - one month's full journal into a PDF (pages per second),
//   - a Cancel after 100,000 lines (how soon the run stops),
// with the peak resident memory after each; wall-clock and CPU time (every thread), each clock
// started after a sync.
//
//   financial_journal_bench [PATIENTS [LINES]]    defaults 100000 2000000
//   financial_journal_bench --smoke               a small practice, for ctest
//   financial_journal_bench --full-pdf ...        also prints the whole year's journal
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "billing/reports/financial_reports.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/data/paths.h"
#include "core/data/practice_table_files.h"
#include "core/reports/report_printer.h"
#include "core/reports/report_writer.h"
#include "tolvenix/db/cursor.h"
#include "tolvenix/db/date.h"

using namespace tolvenix;

namespace {

// Wall seconds since a steady_clock point, as a double.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

long PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is divided by 1024, which turns a kilobyte figure into megabytes.
    return usage.ru_maxrss / 1024;
}

// Returns 1 so that main can return the call directly as its exit status.
int Fail(const std::string& what, const db::Status& s) {
    std::fprintf(stderr, "error: %s: %s\n", what.c_str(), s.message().c_str());
    return 1;
}

// Stops the run after a number of polls (a Cancel pressed while it runs).
class CancelAt : public ReportRunProgress {
public:
    explicit CancelAt(long polls) : m_at(polls) {}
    // Each poll counts up, and every poll from number m_at onward reports a Cancel. With m_at =
    // 100000, polls 1 to 99,999 return false. With m_at of zero or less, polls are neither counted
    // nor cancelled.
    bool Cancelled() override { return m_at > 0 && ++m_polls >= m_at; }
    long polls() const { return m_polls; }

private:
    long m_at;
    long m_polls = 0;
};

struct Code {
    const char *code, *desc, *type;
    double fee;
};
// The CODE_TYPE values PP, IP and WO mark payments and write-offs, which the line writer books as
// negative amounts.
const Code kCodes[] = {{"EXAM", "Periodic exam", "CH", 55},
                       {"PROPHY", "Cleaning, adult", "CH", 95},
                       {"BWX", "Bitewing x-rays", "CH", 65},
                       {"AMAL2", "Silver filling, two surfaces", "CH", 150},
                       {"CROWN", "Porcelain crown", "CH", 1100},
                       {"BRUSH", "Toothbrush", "PC", 4},
                       {"PAY", "Patient payment", "PP", 40},
                       {"INSPAY", "Insurance payment", "IP", 120},
                       {"ADJ", "Adjustment charge", "CA", 10},
                       {"WO", "Insurance write-off", "WO", 15}};
const char* const kProviders[] = {"DRADAMS", "DRBAKER", "HYGCOLE", "HYGDIAZ"};

// SplitMix64: the same practice on every machine.
uint64_t g_seed = 1;
// The state starts at 1 and advances by a fixed constant on each call, so every run draws the same
// sequence and writes the same practice.
uint64_t Next() {
    uint64_t z = (g_seed += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Creates the table, appends and posts each row in turn through fill, and builds the indexes
// afterwards. It stops at the first failing status. With rows = 0, fill is never called, so an
// empty function may be passed.
db::Status WriteRows(const QString& file, int table, long rows,
                     const std::function<void(db::Cursor&, long)>& fill) {
    if (db::Status s = CreateTableFromDictionary(file, table); !s) return s;
    {
        auto c = db::Cursor::open(file.toStdString(), db::AccessMode::Exclusive);
        if (!c) return c.status();
        for (long i = 0; i < rows; ++i) {
            if (db::Status s = (*c)->append(); !s) return s;
            fill(**c, i);
            if (db::Status s = (*c)->post(); !s) return s;
        }
    }
    // The tags are built once over the written rows.
    return CreateTableAndIndexes(file, table);
}

db::Status WritePractice(const QString& dir, long patients, long lines) {
    auto file = [&dir](int table) { return dir + "/" + TableFileName("BENCH", table); };
    if (db::Status s = WriteRows(file(TableNo::Firm), TableNo::Firm, 1,
                                 [](db::Cursor& c, long) {
                                     (void)c.setString("NAME", "Maple Street Dental");
                                 });
        !s)
        return s;
    if (db::Status s = WriteRows(file(TableNo::Employee), TableNo::Employee, 4,
                                 [](db::Cursor& c, long i) {
                                     (void)c.setString("EMPLOYEE", kProviders[i]);
                                     (void)c.setString("LASTNAME", kProviders[i] + 3);
                                 });
        !s)
        return s;
    if (db::Status s = WriteRows(file(TableNo::Code), TableNo::Code, long(std::size(kCodes)),
                                 [](db::Cursor& c, long i) {
                                     (void)c.setString("CODE", kCodes[i].code);
                                     (void)c.setString("DESC", kCodes[i].desc);
                                     (void)c.setString("CODE_TYPE", kCodes[i].type);
                                 });
        !s)
        return s;
    // The same codes, P1000000 upward, serve for the patient rows and for each line's CLIENT and
    // PATIENT, so every line points at a written patient.
    auto patientCode = [](long i) { return "P" + std::to_string(1000000 + i); };
    if (db::Status s = WriteRows(file(TableNo::Patient), TableNo::Patient, patients,
                                 [&](db::Cursor& c, long i) {
                                     (void)c.setString("CODE", patientCode(i));
                                     (void)c.setString("LASTNAME", "Patient");
                                     (void)c.setString("FIRSTNAME", std::to_string(i));
                                 });
        !s)
        return s;
    // The invoice table is created with no rows.
    if (db::Status s = WriteRows(file(TableNo::Invoice), TableNo::Invoice, 0, {}); !s) return s;
    const int32_t day0 = db::julianDay(2025, 1, 1);
    // Each line draws three random numbers in a fixed order: patient, code, then provider.
    // Changing that order changes the whole practice.
    return WriteRows(file(TableNo::Tran), TableNo::Tran, lines, [&](db::Cursor& c, long i) {
        const long patient = long(Next() % uint64_t(patients));
        const Code& code = kCodes[Next() % std::size(kCodes)];
        const bool negative = std::strcmp(code.type, "PP") == 0 || std::strcmp(code.type, "IP") == 0 ||
                              std::strcmp(code.type, "WO") == 0;
        (void)c.setNumber("INVOICE", double(i / 5 + 1));
        (void)c.setNumber("ITEM", double(i % 5 + 1));
        (void)c.setDate("DATE", day0 + int32_t(i * 365 / lines));
        (void)c.setString("CLIENTTYPE", "S");
        (void)c.setString("CLIENT", patientCode(patient));
        (void)c.setString("PATIENT", patientCode(patient));
        (void)c.setString("EMPLOYEE", kProviders[Next() % 4]);
        (void)c.setString("USER_CODE", "FRONT");
        (void)c.setString("CODE", code.code);
        (void)c.setString("CODE_TYPE", code.type);
        (void)c.setNumber("UNITS", 1);
        (void)c.setNumber("AMOUNT", code.fee);
        (void)c.setNumber("EXTENDED", negative ? -code.fee : code.fee);
    });
}

struct Timed {
    double seconds = 0, cpuSeconds = 0;
    FinancialRunResult result;
};

// Runs one report through bench::timingOf and converts its wall and CPU milliseconds to seconds.
Timed Run(TFileForm& files, const TranJournalOptions& o, const ReportDestination& to,
          ReportRunProgress* progress) {
    Timed t;
    const bench::Timing timing =
        bench::timingOf([&] { t.result = RunFinancialReport(files, o, to, progress); });
    t.seconds = timing.wallMs / 1000;
    t.cpuSeconds = timing.cpuMs / 1000;
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the bench run without a display, unless the caller has already
    // chosen a platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    bool smoke = false, fullPdf = false;
    long numbers[2] = {100000, 2000000};
    int n = 0;
    // Flags may appear anywhere. The first two other arguments set patients and lines, and any
    // further ones are ignored.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            smoke = true;
        else if (std::strcmp(argv[i], "--full-pdf") == 0)
            fullPdf = true;
        else if (n < 2)
            numbers[n++] = std::atol(argv[i]);
    }
    // --smoke overrides any counts given on the command line.
    if (smoke) numbers[0] = 200, numbers[1] = 4000;
    const long patients = numbers[0], lines = numbers[1];

    // The process id in the folder name keeps simultaneous runs from sharing files.
    const QString dir = QString::fromStdString(
        (std::filesystem::temp_directory_path() / ("tolvenix_journal_bench_" + std::to_string(::getpid())))
            .string());
    QDir().mkpath(dir);
    // Points the data directory at the bench folder. It is cleared again before the folder is
    // removed.
    SetDataDir(dir);
    auto start = std::chrono::steady_clock::now();
    if (db::Status s = WritePractice(dir, patients, lines); !s) return Fail("writing the practice", s);
    std::printf("practice: %ld patients, %ld lines over 2025, written in %.1f s  peak %ld MB\n",
                patients, lines, Seconds(start), PeakMegabytes());

    // Counts runs that did not end as expected. Any failure makes the exit status 1.
    int failures = 0;
    {
        // The block ends the file form's life before the folder is deleted.
        TFileForm files;
        for (int table : {TableNo::Firm, TableNo::Employee, TableNo::Patient, TableNo::Code,
                          TableNo::Invoice, TableNo::Tran})
            files.setTableFile(table, dir + "/" + TableFileName("BENCH", table));
        if (db::Status s = files.openTable(TableNo::Firm); !s) return Fail("opening", s);
        TranJournalOptions year;
        year.report = FinancialReport::TransactionJournal;
        // Covers every service date written, so the year's runs select all lines.
        year.serviceDates = {db::julianDay(2025, 1, 1), db::julianDay(2025, 12, 31)};
        year.totalsOnly = true;
        year.accountsReceivable = true;

        // A totals-only preview with no progress object, so nothing can cancel it.
        Timed t = Run(files, year, {ReportDestination::Kind::Preview, {}}, nullptr);
        failures += !t.result.begun || !t.result.status.ok();
        std::printf("%-44s %8.2f s %8.2f s CPU %10.0f lines/s  peak %ld MB\n",
                    "year's journal, totals only", t.seconds, t.cpuSeconds, lines / t.seconds,
                    PeakMegabytes());

        // The printer is installed before the run sends its output to the Printer destination.
        // Each later PDF run installs its own.
        PdfReportPrinter analysisPdf(dir + "/analysis.pdf");
        ReportPrinterDialogs::install(&analysisPdf);
        TranJournalOptions analysis = year;
        analysis.report = FinancialReport::PracticeAnalysis;
        t = Run(files, analysis, {ReportDestination::Kind::Printer, {}}, nullptr);
        failures += !t.result.begun || !t.result.status.ok();
        std::printf("%-44s %8.2f s %8.2f s CPU %10.0f lines/s  peak %ld MB\n",
                    "year's practice analysis, PDF", t.seconds, t.cpuSeconds, lines / t.seconds,
                    PeakMegabytes());

        TranJournalOptions month = year;
        month.totalsOnly = false;
        month.serviceDates = {db::julianDay(2025, 3, 1), db::julianDay(2025, 3, 31)};
        PdfReportPrinter monthPdf(dir + "/month.pdf");
        ReportPrinterDialogs::install(&monthPdf);
        t = Run(files, month, {ReportDestination::Kind::Printer, {}}, nullptr);
        failures += !t.result.begun || !t.result.status.ok();
        // An estimate rather than a count, relying on the even spread of dates. With 2,000,000
        // lines it gives 62,000,000 / 365 = 169,863.
        const long monthLines = lines * 31 / 365;
        std::printf("%-44s %8.2f s %8.2f s CPU %10.0f lines/s  peak %ld MB  PDF %lld MB\n",
                    "March's full journal, PDF", t.seconds, t.cpuSeconds, monthLines / t.seconds,
                    PeakMegabytes(),
                    QFileInfo(dir + "/month.pdf").size() >> 20);

        // With the full run cancelled at poll 100,000, the printed time shows how soon the report
        // stops once Cancelled returns true.
        CancelAt cancel(smoke ? 1000 : 100000);
        PdfReportPrinter cancelledPdf(dir + "/cancelled.pdf");
        ReportPrinterDialogs::install(&cancelledPdf);
        TranJournalOptions all = year;
        all.totalsOnly = false;
        t = Run(files, all, {ReportDestination::Kind::Printer, {}}, &cancel);
        // Here a run counts as a success only if it reports that it was cancelled.
        failures += !t.result.cancelled;
        std::printf("%-44s %8.2f s %8.2f s CPU (stopped after %ld lines)\n",
                    "year's journal, Cancel pressed", t.seconds, t.cpuSeconds, cancel.polls() - 1);

        if (fullPdf) {
            PdfReportPrinter yearPdf(dir + "/year.pdf");
            ReportPrinterDialogs::install(&yearPdf);
            t = Run(files, all, {ReportDestination::Kind::Printer, {}}, nullptr);
            failures += !t.result.begun || !t.result.status.ok();
            std::printf("%-44s %8.2f s %8.2f s CPU %10.0f lines/s  peak %ld MB  PDF %lld MB\n",
                        "year's full journal, PDF", t.seconds, t.cpuSeconds, lines / t.seconds,
                        PeakMegabytes(),
                        QFileInfo(dir + "/year.pdf").size() >> 20);
        }
        // The installed pointers refer to printers local to this block, so the pointer is cleared
        // before they are destroyed.
        ReportPrinterDialogs::install(nullptr);
    }
    SetDataDir(QString());
    // Deletes the temporary folder together with every table, index and PDF written there.
    std::filesystem::remove_all(dir.toStdString());
    if (failures) std::fprintf(stderr, "error: %d runs did not finish as expected\n", failures);
    return failures ? 1 : 0;
}
