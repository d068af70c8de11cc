/*
 * Checks the startup rules: how command-line words set the four mode switches, when the SERVER.SET
 * and LOCAL.SET marker files in a folder turn modes on, how the data prefix and the program and
 * data folders follow the switches and paths, when older engine files are deleted, and that a
 * program-end request stays set until it is reset. Each test works in its own temporary folders,
 * and the environment test holds a test::SavedFolders object while it changes the global folders.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/data/paths.h"
#include "core/data/startup_rules.h"
#include "core/shell/program_end.h"
#include "saved_folders.h"

using namespace tolvenix;

namespace {

// Opening for writing creates an empty file, and QFile closes it when it goes out of scope; a
// failed ASSERT here returns only from this helper, not from the calling test.
void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

}  // namespace

TEST(StartupSwitches, WordsAreMatchedWholeInAnyOrderAndCase) {
    struct Case {
        QStringList words;
        bool demo, formSetup, local, clientServer;
    };
    // A word counts only when it matches a switch whole, in any letter case: "localserver",
    // "-demo" and "DEMOS" set nothing, a repeated "demo" is harmless, and separate "CLIENT" and
    // "SERVER" words do not make ClientServerMode.
    const Case cases[] = {
        {{}, false, false, false, false},
        {{"demo", "localserver"}, true, false, false, false},
        {{"Demo", "LOCAL"}, true, false, true, false},
        {{"LOCAL", "Demo"}, true, false, true, false},
        {{"formsetup", "ClientServer"}, false, true, false, true},
        {{"DEMO", "demo", "xyz", "-demo"}, true, false, false, false},
        {{"CLIENT", "SERVER", "DEMOS"}, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Labels any failure with the words of the case that produced it.
        SCOPED_TRACE(c.words.join(' ').toStdString());
        const StartupSwitches s = ParseStartupSwitches(c.words);
        EXPECT_EQ(s.DemoMode, c.demo);
        EXPECT_EQ(s.FormSetupMode, c.formSetup);
        EXPECT_EQ(s.LocalServerMode, c.local);
        EXPECT_EQ(s.ClientServerMode, c.clientServer);
    }
}

TEST(StartupSwitches, MarkerFilesCountOnlyWithoutASwitch) {
    QTemporaryDir dir;
    touch(dir.filePath("SERVER.SET"));
    touch(dir.filePath("LOCAL.SET"));

    // With no switch given, each marker file turns on its own mode.
    StartupSwitches none;
    ApplyServerMarkerFiles(none, dir.path());
    EXPECT_TRUE(none.ClientServerMode);
    EXPECT_TRUE(none.LocalServerMode);

    // An explicit LOCAL switch makes the SERVER.SET marker count for nothing, so ClientServerMode
    // stays off.
    StartupSwitches local = ParseStartupSwitches({"LOCAL"});
    ApplyServerMarkerFiles(local, dir.path());
    EXPECT_FALSE(local.ClientServerMode);

    QTemporaryDir empty;
    StartupSwitches plain;
    ApplyServerMarkerFiles(plain, empty.path());
    EXPECT_FALSE(plain.ClientServerMode);
    EXPECT_FALSE(plain.LocalServerMode);
}

TEST(StartupEnvironment, PrefixAndFoldersFollowTheSwitchesAndPaths) {
    test::SavedFolders kept;
    QTemporaryDir dir;
    // No words give the DATA prefix; the program folder is the executable's folder with a trailing
    // slash, and the data folder gets a slash appended.
    MakeStartupEnvironment({}, dir.filePath("bin/tolvenix"), dir.path());
    EXPECT_EQ(DataPrefix(), "DATA");
    EXPECT_EQ(ProgramDir(), dir.path() + "/bin/");
    EXPECT_EQ(DataDir(), dir.path() + "/");

    // A data path that already ends in a slash is not given a second one.
    MakeStartupEnvironment({"Demo"}, dir.filePath("tolvenix"), dir.path() + "/");
    EXPECT_EQ(DataPrefix(), "DEMO");
    EXPECT_EQ(DataDir(), dir.path() + "/");
}

TEST(StartupCleanUp, OlderEngineFilesGoOnlyWhenItsMainLibraryIsThere) {
    // KEEP.DLL is not one of the older engine files, so it must survive both runs.
    const QStringList files = {"IDDBAS32.DLL", "BLW32.DLL", "BDEADMIN.HLP", "KEEP.DLL"};
    QTemporaryDir without;
    for (const QString& f : files) touch(without.filePath(f));
    // Without IDAPI32.DLL in the folder, nothing at all is removed.
    RemoveOlderEngineFiles(without.path());
    for (const QString& f : files)
        EXPECT_TRUE(QFile::exists(without.filePath(f))) << f.toStdString();

    QTemporaryDir with;
    touch(with.filePath("IDAPI32.DLL"));
    for (const QString& f : files) touch(with.filePath(f));
    RemoveOlderEngineFiles(with.path());
    EXPECT_FALSE(QFile::exists(with.filePath("IDAPI32.DLL")));
    EXPECT_FALSE(QFile::exists(with.filePath("IDDBAS32.DLL")));
    EXPECT_FALSE(QFile::exists(with.filePath("BDEADMIN.HLP")));
    EXPECT_TRUE(QFile::exists(with.filePath("KEEP.DLL")));
}

TEST(ProgramEnd, ARequestBeforeTheLoopIsRememberedForTheStartUp) {
    // The program-end flag is global, so it is cleared before and after so that no other test sees
    // it set.
    ResetProgramEnd();
    EXPECT_FALSE(ProgramEndRequested());
    RequestProgramEnd();
    EXPECT_TRUE(ProgramEndRequested());
    ResetProgramEnd();
}
