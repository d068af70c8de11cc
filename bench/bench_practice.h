#pragma once

// The sample practice a timed program runs on: written at --patients N (300 with --smoke) into a
// temporary folder, or into --keep DIR once and reused by later runs.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "bench_support.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/data/paths.h"
#include "sample_practice/sample_practice.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix::bench {

struct PracticeArgs {
    int patients = 100'000;
    QString keep;
};

// Reads --smoke, --patients N and --keep DIR; `other` is offered every other argument (with
// the index, to take a value) and says whether it took it. False on an argument nobody took.
inline bool ReadPracticeArgs(int argc, char** argv, PracticeArgs& args,
                             const std::function<bool(const std::string&, int&)>& other = {}) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--smoke") args.patients = 300;
        else if (arg == "--patients" && i + 1 < argc) args.patients = std::atoi(argv[++i]);
        else if (arg == "--keep" && i + 1 < argc) args.keep = QString::fromLocal8Bit(argv[++i]);
        else if (!other || !other(arg, i)) return false;
    }
    return true;
}

// Writes the practice into its folder unless it is there already and makes it the data folder
// of the program; the folder, or an error text in `error`.
inline QString PreparePractice(const PracticeArgs& args, const QTemporaryDir& temp, const QString& prefix,
                               QString* error) {
    if (args.keep.isEmpty()) scratchFolders().push_back(temp.path());
    const QString dir = args.keep.isEmpty() ? temp.path() + "/practice" : QDir(args.keep).absolutePath();
    const QString programDir = QDir(QCoreApplication::applicationDirPath() + "/..").absolutePath();
    SetProgramDir(programDir);
    if (!QFileInfo::exists(dir + "/" + TableFileName(prefix, TableNo::Firm))) {
        QDir().mkpath(dir);
        QString summary;
        const double ms = millisecondsOf(
            [&] { *error = WriteSamplePractice(dir, prefix, args.patients, 1, programDir, &summary); });
        if (!error->isEmpty()) return {};
        std::printf("GENERATED %s in %.0f ms\n", qPrintable(summary), ms);
        std::fflush(stdout);
    }
    SetDataDir(dir);
    SetDataPrefix(prefix);
    return dir;
}

// The rows of the patient table of the practice in `dir`: a kept practice has the size it was
// written at, whatever --patients asks now.
inline long PracticePatients(const QString& dir, const QString& prefix) {
    const QString file = dir + "/" + TableFileName(prefix, TableNo::Patient);
    auto c = db::Cursor::open(file.toStdString(), db::AccessMode::ReadOnly);
    if (!c) die(QString::fromStdString(c.status().message()));
    auto count = (*c)->recordCount();
    if (!count) die(QString::fromStdString(count.status().message()));
    return long(*count);
}

// A benchmark's practice, open: messages printed, the practice written (or kept), its files
// opened. The files close before the temporary folder goes.
class BenchPractice {
public:
    ~BenchPractice() { Messages::setPresenter(nullptr); }

    // An error text; empty when the practice is open.
    QString open(const PracticeArgs& args, const QString& prefix) {
        Messages::setPresenter(&m_messages);
        if (!m_temp.isValid()) return QStringLiteral("no temporary folder");
        QString error;
        dir = PreparePractice(args, m_temp, prefix, &error);
        if (dir.isEmpty()) return error;
        files.FileFormCreate(OpeningSender::Startup);
        return files.StartupFailed ? QStringLiteral("the practice did not open") : QString();
    }

private:
    PrintedMessages m_messages;
    QTemporaryDir m_temp;

public:
    QString dir;
    TFileForm files;
};

}  // namespace tolvenix::bench
