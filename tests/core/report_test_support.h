#pragma once

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "core/data/paths.h"
#include "core/reports/report_writer.h"
#include "core/shell/clock.h"
#include "saved_folders.h"
#include "test_app.h"

namespace tolvenix::test {

// Compares with <folder>/<name> of the source tree; TOLVENIX_UPDATE_GOLDEN=1 rewrites the file
// instead.
inline void ExpectGoldenIn(const QString& folder, const QString& name, const QByteArray& actual) {
    QString path = QStringLiteral(TOLVENIX_SOURCE_DIR "/") + folder + QLatin1Char('/') + name;
    if (qEnvironmentVariableIsSet("TOLVENIX_UPDATE_GOLDEN")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(actual);
        return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "missing golden file " << path.toStdString();
    EXPECT_EQ(in.readAll(), actual) << "differs from " << path.toStdString();
}

// Compares with tests/core/golden/<name>.
inline void ExpectGolden(const QString& name, const QByteArray& actual) {
    ExpectGoldenIn(QStringLiteral("tests/core/golden"), name, actual);
}

// Runs a poppler tool and answers its standard output.
inline QByteArray RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().data();
        return {};
    }
    return p.readAllStandardOutput();
}

// A data directory of its own and a fixed clock for every report test.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureTestApplication();  // fonts and painting
        ASSERT_TRUE(m_dir.isValid());
        SetDataDir(m_dir.path());
        TReportForm::SetPracticeName(QStringLiteral("Maple Street Dental"));
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    SavedFolders m_savedFolders;
    QTemporaryDir m_dir;
    TestClock m_clock{QDateTime(QDate(2026, 3, 9), QTime(10, 30))};
};

}  // namespace tolvenix::test
