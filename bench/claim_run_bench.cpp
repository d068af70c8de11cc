// An electronic claim run over every pending bill of a large sample practice: the claims are
// written to the electronic claim file, then the bills they were written for are marked. Reads
// are counted by the kernel for this process (read calls and bytes, /proc/self/io); wall-clock
// and CPU time (every thread), each clock started after a sync:
//   RESULT claim_run run_ms=<n> cpu_ms=<n> claims=<n> bills=<n> read_calls=<n> read_bytes=<n>
//          file_bytes=<n>
//   RESULT claim_marking mark_ms=<n> cpu_ms=<n> bills=<n> read_calls=<n> read_bytes=<n>
// Usage: claim_run_bench [--smoke] [--patients N] [--keep DIR]
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_practice.h"
#include "bench_support.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/data/paths.h"
#include "core/shell/messages.h"
#include "sample_practice/sample_practice.h"
#include "templates/claims/claim_run.h"
#include "templates/claims/eclaim_file.h"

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

// What the kernel has read for this process so far: read calls and bytes.
struct ReadCount {
    long long calls = 0, bytes = 0;
};
ReadCount readsSoFar() {
    QFile io(QStringLiteral("/proc/self/io"));
    ReadCount out;
    if (!io.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("syscr:")) out.calls = line.mid(6).trimmed().toLongLong();
        if (line.startsWith("rchar:")) out.bytes = line.mid(6).trimmed().toLongLong();
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    PracticeArgs args;
    if (!ReadPracticeArgs(argc, argv, args)) die("usage: claim_run_bench [--smoke] [--patients N] [--keep DIR]");
    BenchPractice practice;
    if (const QString error = practice.open(args, kPrefix); !error.isEmpty()) die(error);
    TFileForm& files = practice.files;
    const QString& dir = practice.dir;

    // Pending claims of every insurer, as the window's defaults ask.
    ClaimRunOptions options;
    options.Type = ClaimType::DentalElectronic;
    options.Log = true;
    const QString path = dir + "/BENCH.REC";
    EClaimFile file(files, QStringLiteral("BENCH"));
    ClaimRunResult result;
    const ReadCount before = readsSoFar();
    const Timing run = timingOf([&] {
        auto opened = file.open(path, [] { return ExistingFileChoice::Replace; });
        if (!opened.ok()) die(QString::fromStdString(opened.status().message()));
        ClaimRun claims(files, options);
        check(claims.run(file, &result));
        check(file.commit());
    });
    const ReadCount afterRun = readsSoFar();
    std::printf("RESULT claim_run run_ms=%.0f cpu_ms=%.0f claims=%d bills=%zu read_calls=%lld "
                "read_bytes=%lld file_bytes=%lld refused=%lld\n",
                run.wallMs, run.cpuMs, result.Claims, result.FlaggedBills.size(), afterRun.calls - before.calls,
                afterRun.bytes - before.bytes, static_cast<long long>(QFileInfo(path).size()),
                static_cast<long long>(file.refusals().size()));
    std::fflush(stdout);
    QFile::remove(path);

    const Timing mark = timingOf([&] {
        check(MarkClaimedBills(files, options, result.FlaggedBills,
                               int32_t(QDate::currentDate().toJulianDay())));
    });
    const ReadCount afterMark = readsSoFar();
    std::printf("RESULT claim_marking mark_ms=%.0f cpu_ms=%.0f bills=%zu read_calls=%lld read_bytes=%lld\n",
                mark.wallMs, mark.cpuMs, result.FlaggedBills.size(), afterMark.calls - afterRun.calls,
                afterMark.bytes - afterRun.bytes);
    return 0;
}
