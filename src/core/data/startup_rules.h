#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tolvenix {

// The command-line switches; the last two are also set by the marker files of the data folder.
struct StartupSwitches {
    bool DemoMode = false;
    bool FormSetupMode = false;
    bool LocalServerMode = false;
    bool ClientServerMode = false;
};

// What the start-up settles before any window exists. The folders and the file prefix it sets
// live in paths.h.
struct StartupEnvironment {
    StartupSwitches switches;
    QDateTime SystemDate;
};

inline constexpr int kMinimumScreenWidth = 700;
inline const QString kScreenTooSmallMessage =
    QStringLiteral("Tolvenix requires a minumum screen area of 800 x 600 pixels.");
inline const QString kApplicationTitle = QStringLiteral("Tolvenix");
inline const QString kApplicationVersion = QStringLiteral("5.0.4");

// Each word is compared, ignoring case, with "DEMO", "FORMSETUP", "LOCAL" and "CLIENTSERVER";
// other words are ignored.
StartupSwitches ParseStartupSwitches(const QStringList& words);

// "SERVER.SET" selects client/server and "LOCAL.SET" the local server, looked at only when
// neither switch was given.
void ApplyServerMarkerFiles(StartupSwitches& switches, const QString& dataDir);

// The files an older database engine left in the program folder are removed when its main
// library is still there; failures are ignored.
void RemoveOlderEngineFiles(const QString& programDir);

// Everything the start-up decides from the arguments (without the program name), the executable's
// path, the current folder and the clock. Also sets ProgramDir (the executable's folder), DataDir
// (the current folder) and DataPrefix ("DATA", or "DEMO" with the DEMO switch).
StartupEnvironment MakeStartupEnvironment(const QStringList& words, const QString& executablePath,
                                          const QString& currentDir);

// The environment of this run, as the start-up set it.
const StartupEnvironment& CurrentStartup();
void SetCurrentStartup(const StartupEnvironment& environment);

}  // namespace tolvenix
