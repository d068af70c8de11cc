#pragma once

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>

#include "core/data/paths.h"
#include "core/shell/file_dialogs.h"
#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/test_app.h"
#include "db/db_test_util.h"
#include "patients/images/sane_test_backend.h"
#include "platform/scanning/scan_options_dialog.h"
#include "platform/scanning/scanner_settings.h"

namespace tolvenix::test {

// The photo and image widgets over real tables in a scratch data folder: scripted messages and
// file dialogs, a fixed clock, and the workstation settings in the scratch folder with SANE's
// test backend chosen as the scanner.
class ImageWidgetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureTestApplication(); }

    void SetUp() override {
        UseSaneTestBackend();
        m_savedDataDir = DataDir();
        SetDataDir(folder() + QLatin1Char('/'));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder() + QStringLiteral("/settings"));
        // The test backend keeps its settings between openings: every scan sets what tests change.
        rememberScanner({QStringLiteral("Flatbed"), QStringLiteral("Color"), 100, {}});
    }

    void TearDown() override { SetDataDir(m_savedDataDir); }

    QString folder() const { return QString::fromStdString(m_dir.dir()); }

    void rememberScanner(const platform::ScanSettings& options, const QVariantMap& deviceOptions = {}) {
        auto settings = platform::WorkstationSettings();
        platform::ScannerSettings::setDevice(*settings, QStringLiteral("test:0"));
        platform::ScannerSettings::setOptions(*settings, options);
        settings->remove(QStringLiteral("ScannerOptions"));
        QVariantMap all{{"depth", 8}, {"hand-scanner", false}, {"read-delay", false},
                        {"read-return-value", "Default"},
                        {"test-picture", "Color pattern"}};
        if (options.mode == QLatin1String("Color")) all["three-pass"] = false;
        for (auto it = deviceOptions.begin(); it != deviceOptions.end(); ++it) all[it.key()] = it.value();
        for (auto it = all.begin(); it != all.end(); ++it)
            settings->setValue(QStringLiteral("ScannerOptions/") + it.key(), it.value());
    }

    // Presses "Scan" in the scan options once they are up.
    static void acceptScanOptions() {
        onNextModal<platform::ScanOptionsDialog>([](platform::ScanOptionsDialog* d) { d->accept(); });
    }

    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = folder() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QByteArray encoded(const QImage& image, const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }

    static QImage picture(int width, int height) {
        QImage image(width, height, QImage::Format_RGB888);
        image.fill(QColor(30, 120, 200));
        return image;
    }

    static QByteArray sha256(const QByteArray& bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    }

    // The data folder holds only what the test put there (no staging files are left).
    QStringList dataFiles() const {
        return QDir(folder()).entryList(QDir::Files, QDir::Name);
    }

    db::testing::TempDir m_dir;
    QString m_savedDataDir;
    TestClock m_clock{QDateTime(QDate(2026, 7, 4), QTime(10, 0))};
    ScriptedMessages m_messages;
    ScriptedFileDialogs m_files;
};

}  // namespace tolvenix::test
