/*
 * Settles the start-up from the command-line words, the marker files of the data folder and the
 * clock, and keeps the result for the rest of the run. MakeStartupEnvironment also sets the
 * program folder, data folder and data prefix. CurrentStartup gives a default environment until
 * SetCurrentStartup stores one.
 */
#include "core/data/startup_rules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/data/paths.h"
#include "core/shell/clock.h"

namespace tolvenix {
namespace {

StartupEnvironment g_current;

}  // namespace

const StartupEnvironment& CurrentStartup() {
    return g_current;
}

void SetCurrentStartup(const StartupEnvironment& environment) {
    g_current = environment;
}

StartupSwitches ParseStartupSwitches(const QStringList& words) {
    StartupSwitches s;
    // Each word is checked against every switch, and no word clears one, so repeated or unknown
    // words do no harm.
    for (const QString& word : words) {
        if (word.compare("DEMO", Qt::CaseInsensitive) == 0) s.DemoMode = true;
        if (word.compare("FORMSETUP", Qt::CaseInsensitive) == 0) s.FormSetupMode = true;
        if (word.compare("LOCAL", Qt::CaseInsensitive) == 0) s.LocalServerMode = true;
        if (word.compare("CLIENTSERVER", Qt::CaseInsensitive) == 0) s.ClientServerMode = true;
    }
    return s;
}

void ApplyServerMarkerFiles(StartupSwitches& switches, const QString& dataDir) {
    // A switch given on the command line wins over the files. With no switch and both files
    // present, both modes are set.
    if (switches.ClientServerMode || switches.LocalServerMode) return;
    const QDir dir(dataDir);
    if (QFileInfo::exists(dir.filePath("SERVER.SET"))) switches.ClientServerMode = true;
    if (QFileInfo::exists(dir.filePath("LOCAL.SET"))) switches.LocalServerMode = true;
}

void RemoveOlderEngineFiles(const QString& programDir) {
    const QDir dir(programDir);
    // Only the first file named gates the clean-up, and it is removed along with the rest, so a
    // later run finds it gone and skips the clean-up.
    if (!QFileInfo::exists(dir.filePath("IDAPI32.DLL"))) return;
    for (const char* name : {"IDAPI32.DLL", "IDDBAS32.DLL", "IDR20009.DLL", "BLW32.DLL",
                             "BDEADMIN.EXE", "BDEADMIN.CNT", "BDEADMIN.HLP"}) {
        QFile::remove(dir.filePath(QString::fromLatin1(name)));
    }
}

StartupEnvironment MakeStartupEnvironment(const QStringList& words, const QString& executablePath,
                                          const QString& currentDir) {
    StartupEnvironment env;
    env.SystemDate = Clock::instance().now();
    env.switches = ParseStartupSwitches(words);
    // The prefix depends only on the DEMO switch, so it is settled before either folder.
    SetDataPrefix(env.switches.DemoMode ? QStringLiteral("DEMO") : QStringLiteral("DATA"));
    SetProgramDir(QFileInfo(executablePath).absolutePath());
    SetDataDir(QDir(currentDir).absolutePath());
    return env;
}

}  // namespace tolvenix
