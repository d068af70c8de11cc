// The backup and restore of a practice against gzip -9 and gunzip on the same files.
//
// Usage: backup_bench [--smoke] [--patients N] [--practice DIR PREFIX]
//   --practice: an existing practice (build/make-sample-practice DIR DEMO 100000 1 makes the
//   large one); otherwise a sample practice of N patients (default 2000) is generated in a
//   temporary folder. --smoke: 200 patients, to check the program runs.
// Prints the seconds of each; the aim is a backup in at most half of gzip -9's time and a
// restore in at most gunzip's.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "backup/archive/archive_masks.h"
#include "backup/archive/ubackpro.h"
#include "sample_practice/sample_practice.h"

using namespace tolvenix;

namespace {

int fail(const QString& what) {
    std::fprintf(stderr, "backup_bench: %s\n", qPrintable(what));
    return 1;
}

// Seconds of one shell command.
double timed(const QString& command) {
    QElapsedTimer clock;
    clock.start();
    QProcess::execute("sh", {"-c", command});
    return clock.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int patients = args.contains("--smoke") ? 200 : 2000;
    if (int at = int(args.indexOf("--patients")); at > 0 && at + 1 < args.size()) {
        patients = args[at + 1].toInt();
    }
    QTemporaryDir work;
    if (!work.isValid()) return fail("no temporary folder");
    QString dir = work.filePath("practice");
    QString prefix = "DEMO";
    if (int at = int(args.indexOf("--practice")); at > 0 && at + 2 < args.size()) {
        dir = args[at + 1];
        prefix = args[at + 2];
    } else {
        QDir().mkpath(dir);
        const QString error =
            WriteSamplePractice(dir, prefix, patients, 1, QCoreApplication::applicationDirPath() + "/..");
        if (!error.isEmpty()) return fail(error);
    }
    const QString archiveDir = work.filePath("archive");
    const QString restoreDir = work.filePath("restore");
    const QString gzipDir = work.filePath("gzip");
    for (const QString& d : {archiveDir, restoreDir, gzipDir}) QDir().mkpath(d);

    archive::TUBackPro backup;
    backup.BackupDestination = archiveDir;
    backup.IncludeNames = archive::PracticeMasks(prefix, QDir::cleanPath(dir));
    QElapsedTimer clock;
    clock.start();
    if (int code = backup.Backup(); code != 0) return fail(backup.lastError());
    const double backupSeconds = clock.nsecsElapsed() / 1e9;
    int64_t bytes = 0;
    QStringList files;
    for (const auto& e : backup.entries()) {
        bytes += e.size;
        files << "'" + QString::fromStdString(e.path) + "'";
    }

    archive::TUBackPro restore;
    restore.BackupDestination = archiveDir;
    restore.RestoreTo = restoreDir;
    restore.IncludeNames = archive::PracticeMasks(prefix);
    clock.restart();
    if (int code = restore.Restore(); code != 0) return fail(restore.lastError());
    const double restoreSeconds = clock.nsecsElapsed() / 1e9;

    // gzip -9 of the same files as one stream, then gunzip of it into a file.
    const double gzipSeconds = timed(
        QStringLiteral("cat %1 | gzip -9 > '%2/all.gz'").arg(files.join(' '), gzipDir));
    const double gunzipSeconds =
        timed(QStringLiteral("gunzip -c '%1/all.gz' > '%1/all'").arg(gzipDir));

    std::printf("files: %d, %.1f MB\n", int(files.size()), bytes / 1e6);
    std::printf("backup  %8.3f s   gzip -9 %8.3f s   (%.2f of gzip's time; aim <= 0.50)\n",
                backupSeconds, gzipSeconds, backupSeconds / gzipSeconds);
    std::printf("restore %8.3f s   gunzip  %8.3f s   (%.2f of gunzip's time; aim <= 1.00)\n",
                restoreSeconds, gunzipSeconds, restoreSeconds / gunzipSeconds);
    return 0;
}
