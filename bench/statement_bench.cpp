// Statements for every account of a large sample practice through the stock statement form,
// once to a text file and once to PDF. The walk's reads are counted: how many account walks
// began, how many statements were printed, and how many accounts were printed more than once.
// Wall-clock and CPU time (every thread), each clock started after a sync:
//   RESULT statements_text run_ms=<n> cpu_ms=<n> accounts=<n> walks=<n> statements=<n>
//          repeated=<n> per_second=<n>
//   RESULT statements_pdf run_ms=<n> cpu_ms=<n> statements=<n> per_second=<n>
// Usage: statement_bench [--smoke] [--patients N] [--keep DIR] [--no-pdf]
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "bench_practice.h"
#include "bench_support.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/data/paths.h"
#include "core/reports/report_printer.h"
#include "core/reports/report_writer.h"
#include "core/shell/messages.h"
#include "sample_practice/sample_practice.h"
#include "templates/statements/statement_printer.h"
#include "templates/statements/statement_run.h"

using namespace tolvenix;
using bench::die;
using bench::Timing;
using bench::timingOf;
using bench::PracticeArgs;
using bench::BenchPractice;
using bench::ReadPracticeArgs;

namespace {

const QString kPrefix = QStringLiteral("BENCH");

// The printer's output, counting the statements and the accounts they were printed for.
class CountingOutput : public StatementOutput {
public:
    CountingOutput(StatementOutput& printer, StatementRun& run) : m_printer(printer), m_run(run) {}
    void PrintSection(const QString& tag) override {
        if (tag == QLatin1String("[STATEMENTTOTAL")) {
            ++statements;
            StatementClients& c = m_run.clients();
            const auto account = std::pair{c.accountIsGuarantor(), c.account().recordNumber()};
            if (!m_accounts.insert(account).second) ++repeated;
        }
        m_printer.PrintSection(tag);
    }
    bool pagePrinted() override { return m_printer.pagePrinted(); }
    void PageBreak() override { m_printer.PageBreak(); }
    void PrintHeading() override { m_printer.PrintHeading(); }
    double pointsLeft() override { return m_printer.pointsLeft(); }
    bool textFile() override { return m_printer.textFile(); }
    void printCancelled() override { m_printer.printCancelled(); }
    void detailLineDone(bool more) override { m_printer.detailLineDone(more); }
    void detailTotalsDue() override { m_printer.detailTotalsDue(); }
    void detailAccountDone() override { m_printer.detailAccountDone(); }

    int statements = 0, repeated = 0;

private:
    StatementOutput& m_printer;
    StatementRun& m_run;
    std::set<std::pair<bool, uint32_t>> m_accounts;
};

struct Counts {
    int walks = 0, statements = 0, repeated = 0;
};

// One run of statements for every account through the writer as the caller set it up.
Counts runStatements(TFileForm& files, TReportForm& writer) {
    StatementOptions options;
    options.FormCode = QStringLiteral("STATEMENT");
    options.EffectiveDate = QDate::currentDate().toString(QStringLiteral("M/d/yyyy"));
    options.Paid = PaidBills::All;
    auto settings = CheckStatementOptions(options);
    if (!settings) die(QString::fromStdString(settings.status().message()));
    settings->Now = QDateTime::currentDateTime();
    const auto form = ReadStatementForm(files, options.FormCode);
    if (!form) die(QString::fromStdString(form.status().message()));
    if (!*form) die("no stock statement form");
    StatementRun run(files, *settings);
    run.Preview = true;  // no billing log
    Counts counts;
    run.Cancelled = [&counts] {
        ++counts.walks;
        return false;
    };
    StatementPrinter printer(files, writer, run);
    CountingOutput out(printer, run);
    const StatementRunResult result =
        printer.print(**form, {}, [&] { return run.run(out); }, [&] { return run.cancelled(); });
    if (result != StatementRunResult::Done) die("the statements did not run");
    counts.statements = out.statements;
    counts.repeated = out.repeated;
    return counts;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    PracticeArgs args;
    bool pdf = true;
    const bool read = ReadPracticeArgs(argc, argv, args, [&](const std::string& arg, int&) {
        if (arg != "--no-pdf") return false;
        pdf = false;
        return true;
    });
    if (!read) die("usage: statement_bench [--smoke] [--patients N] [--keep DIR] [--no-pdf]");
    BenchPractice practice;
    if (const QString error = practice.open(args, kPrefix); !error.isEmpty()) die(error);
    TFileForm& files = practice.files;
    const QString& dir = practice.dir;
    auto count = files.Patient->recordCount();
    const int accounts = count ? int(*count) : 0;

    TReportForm text;
    text.SpoolMode = true;
    text.TextFileMode = true;
    text.FormFeeds = true;
    text.TextFileName = dir + "/statements.txt";
    Counts counts;
    const Timing textRun = timingOf([&] { counts = runStatements(files, text); });
    std::printf("RESULT statements_text run_ms=%.0f cpu_ms=%.0f accounts=%d walks=%d statements=%d repeated=%d "
                "per_second=%.0f\n",
                textRun.wallMs, textRun.cpuMs, accounts, counts.walks, counts.statements, counts.repeated,
                accounts / (textRun.wallMs / 1000));
    std::fflush(stdout);
    QFile::remove(dir + "/statements.txt");

    if (pdf) {
        PdfReportPrinter printer(dir + "/statements.pdf");
        ReportPrinterDialogs::install(&printer);
        TReportForm paper;
        const Timing pdfRun = timingOf([&] { counts = runStatements(files, paper); });
        ReportPrinterDialogs::install(nullptr);
        std::printf("RESULT statements_pdf run_ms=%.0f cpu_ms=%.0f statements=%d per_second=%.0f\n", pdfRun.wallMs,
                    pdfRun.cpuMs, counts.statements, accounts / (pdfRun.wallMs / 1000));
        QFile::remove(dir + "/statements.pdf");
    }
    return 0;
}
