#pragma once

// A practice in a temporary folder for the data module's tests: the folders, the prefix and the
// switches set for the test and put back afterwards, scripted messages, no maintenance seams.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <initializer_list>
#include <memory>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/data/paths.h"
#include "core/data/startup_rules.h"
#include "core/maintenance/maintenance_seams.h"
#include "core/security/session.h"
#include "core/shell/messages.h"
#include "saved_folders.h"
#include "tolvenix/db/table.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix::test {

class PracticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedStartup = CurrentStartup();
        ASSERT_TRUE(m_data.isValid());
        SetDataDir(m_data.path());
        // The master definitions the build writes beside the executable.
        SetProgramDir(QStringLiteral(TOLVENIX_BINARY_DIR));
        SetDataPrefix(QStringLiteral("DATA"));
        SetCurrentStartup(StartupEnvironment{});
        Maintenance() = MaintenanceSeams{};
        ClearLogon();
    }
    void TearDown() override {
        Maintenance() = MaintenanceSeams{};
        SetCurrentStartup(m_savedStartup);
    }

    QString dataFile(const QString& name) const { return m_data.filePath(name); }
    QString tablePath(int table) const { return dataFile(TableFileName(DataPrefix(), table)); }
    QStringList dataFiles() const { return QDir(m_data.path()).entryList(QDir::Files, QDir::Name); }

    // Opens the practice once as the start-up does; the splash counts its releases.
    std::unique_ptr<TFileForm> open(OpeningSender sender = OpeningSender::Startup) {
        auto form = std::make_unique<TFileForm>();
        form->ReleaseSplash = [this] { ++m_splashReleases; };
        form->FileFormCreate(sender);
        return form;
    }
    // A practice created and closed again; the messages of its creation are forgotten.
    void createPractice() {
        m_messages.answer(MessageAnswer::Ok);
        ASSERT_FALSE(open()->StartupFailed);
        m_messages.clear();
        m_splashReleases = 0;
    }

    static std::unique_ptr<db::Cursor> cursor(const QString& path,
                                              db::AccessMode mode = db::AccessMode::Shared) {
        auto c = db::Cursor::open(QFile::encodeName(path).toStdString(), mode);
        EXPECT_TRUE(c.ok()) << c.status().message();
        return c ? std::move(*c) : nullptr;
    }
    // Appends one patient row per code through a cursor of its own (closed again on return).
    void addPatients(std::initializer_list<const char*> codes) {
        auto patients = cursor(tablePath(TableNo::Patient));
        ASSERT_NE(patients, nullptr);
        for (const char* code : codes) {
            ASSERT_TRUE(patients->append());
            ASSERT_TRUE(patients->setString("CODE", code));
            ASSERT_TRUE(patients->post());
        }
    }
    // Visible rows of a cursor from its first row on.
    static int rows(db::Cursor& c) {
        int n = 0;
        for (auto s = c.first(); s && !c.eof(); s = c.next()) ++n;
        return n;
    }

    QTemporaryDir m_data;
    ScriptedMessages m_messages;
    int m_splashReleases = 0;

private:
    SavedFolders m_savedFolders;
    StartupEnvironment m_savedStartup;
};

}  // namespace tolvenix::test
