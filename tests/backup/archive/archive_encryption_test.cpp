// Enciphered archives: what goes in comes back with the right password only, nothing readable of
// the files or the password is in the archive or the log, and any changed byte is refused before
// a live file is touched.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "backup/archive/archive_cipher.h"
#include "backup/archive/archive_masks.h"
#include "backup/archive/archive_test_support.h"

namespace tolvenix::test {
namespace {

using archive::TUBackPro;

const QString kPassword = QStringLiteral("Molar-Lamp 42");

class ArchiveEncryption : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        m_new = {{"DEMO01.DBF", RowsOf(20000, 1)},
                 {"DEMO02.DBF", QByteArray()},
                 {"DEMO02.FPT", NoiseOf(9000, 3)}};
        for (const auto& [name, bytes] : m_new) {
            WriteAll(data(name), bytes);
            WriteAll(restored(name), "old " + name.toLatin1());
        }
    }
    int backUp(TUBackPro& run, const QString& key = kPassword) {
        prepareBackup(run, archive::PracticeMasks("DEMO"));
        run.EncryptData = true;
        run.EncryptKey = key;
        return run.Backup();
    }
    int restore(TUBackPro& run, const QString& key) {
        prepareRestore(run, archive::PracticeMasks("DEMO"));
        run.EncryptKey = key;
        return run.Restore();
    }
    void expectAllOld() {
        for (const auto& [name, bytes] : m_new) {
            EXPECT_EQ(ReadAll(restored(name)), "old " + name.toLatin1()) << name.toStdString();
        }
        EXPECT_TRUE(QDir(restored()).entryList({"*~pack*"}, QDir::Files).isEmpty());
    }
    // Where the first file's first block starts in the logical stream.
    static int firstBlock() {
        return int(archive::kHeaderSize + archive::ArchiveCipher::kPreambleSize + 4 +
                   3 * archive::kEntrySize + archive::ArchiveCipher::kTagSize);
    }

    std::vector<std::pair<QString, QByteArray>> m_new;
};

TEST_F(ArchiveEncryption, RestoresWithThePasswordAndShowsNothingOfTheFilesOrThePassword) {
    TUBackPro run;
    run.LogFileMode = archive::TLogFileMode::LFM_CreateNew;
    run.LogFileName = m_dir.filePath("run.log");
    run.VerifyDuringBackup = true;
    ASSERT_EQ(backUp(run), archive::kArchiveOk) << run.lastError().toStdString();
    const QString log = QString::fromUtf8(ReadAll(m_dir.filePath("run.log")));
    EXPECT_TRUE(log.contains("backed up and verified successfully")) << log.toStdString();
    EXPECT_FALSE(log.contains(kPassword));

    const QByteArray stream = LogicalStream(backup());
    EXPECT_EQ(stream[5], 1);  // the header says enciphered
    for (const QByteArray& secret :
         {QByteArray("DEMO01.DBF"), RowsOf(20000, 1).mid(100, 24), m_new[2].second.mid(500, 24),
          kPassword.toUtf8()}) {
        EXPECT_FALSE(stream.contains(secret)) << secret.toStdString();
    }
    // Two backups of the same files differ: a fresh salt and stream each time.
    TUBackPro again;
    ASSERT_EQ(backUp(again), archive::kArchiveOk);
    EXPECT_NE(LogicalStream(backup()).mid(int(archive::kHeaderSize), 64),
              stream.mid(int(archive::kHeaderSize), 64));

    TUBackPro back;
    ASSERT_EQ(restore(back, kPassword), archive::kArchiveOk) << back.lastError().toStdString();
    for (const auto& [name, bytes] : m_new) {
        EXPECT_EQ(ReadAll(restored(name)), bytes) << name.toStdString();
    }
}

// The manifest beside an enciphered archive holds digests made with the password: no name, size
// or time shows, and incremental runs with the password still take only what changed.
TEST_F(ArchiveEncryption, TheManifestShowsNothingOfTheFilesYetIncrementalRunsWork) {
    auto incremental = [&](const QString& key) {
        TUBackPro run;
        run.BackupMode = archive::TBackupMode::BM_Incremental;
        EXPECT_EQ(backUp(run, key), archive::kArchiveOk) << run.lastError().toStdString();
        QStringList names;
        for (const auto& entry : run.entries())
            names << QFileInfo(QString::fromStdString(entry.path)).fileName();
        return names;
    };
    TUBackPro full;
    ASSERT_EQ(backUp(full), archive::kArchiveOk);
    const QByteArray manifest = ReadAll(TUBackPro::manifestPath(backup(), "ROVUZADE"));
    EXPECT_FALSE(manifest.isEmpty());
    for (const auto& [name, bytes] : m_new) {
        const QFileInfo file(data(name));
        for (const QByteArray& secret :
             {name.toLatin1(), QByteArray("DEMO"), data().toUtf8(),
              QByteArray::number(file.lastModified().toSecsSinceEpoch())})
            EXPECT_FALSE(manifest.contains(secret)) << secret.toStdString();
    }

    EXPECT_TRUE(incremental(kPassword).isEmpty());
    WriteAll(data("DEMO02.DBF"), RowsOf(3000, 8));
    EXPECT_EQ(incremental(kPassword), QStringList{"DEMO02.DBF"});
    EXPECT_TRUE(incremental(kPassword).isEmpty());
    // Another password makes other digests: every file is taken again.
    EXPECT_EQ(incremental("Another-Pass 7").size(), 3);
}

TEST_F(ArchiveEncryption, AMissingShortOrWrongPasswordRestoresNothing) {
    TUBackPro run;
    ASSERT_EQ(backUp(run), archive::kArchiveOk);
    const struct {
        const char* key;
        bool saySo;  // EncryptData set on the restore
        int code;
    } cases[] = {
        {"", false, archive::kWrongPassword},
        {"", true, archive::kParameterError},
        {"Molar-L", false, archive::kWrongPassword},
        {"Molar-Lamp 43", false, archive::kWrongPassword},
        {"molar-lamp 42", true, archive::kWrongPassword},
    };
    for (const auto& c : cases) {
        TUBackPro back;
        back.EncryptData = c.saySo;
        EXPECT_EQ(restore(back, c.key), c.code) << c.key;
        EXPECT_FALSE(back.lastError().isEmpty());
        expectAllOld();
    }

    // The backup refuses a missing or short password before it writes anything.
    QFile::remove(backup("ROVUZADE.001"));
    for (const auto& [key, code] : {std::pair{"", archive::kParameterError},
                                    std::pair{"1234567", archive::kWrongPassword}}) {
        TUBackPro refused;
        EXPECT_EQ(backUp(refused, key), code) << key;
        EXPECT_FALSE(QFile::exists(backup("ROVUZADE.001")));
    }
}

TEST_F(ArchiveEncryption, AnyChangedByteIsRefusedAndNoLiveFileIsTouched) {
    TUBackPro run;
    ASSERT_EQ(backUp(run), archive::kArchiveOk);
    const QByteArray stream = ReadAll(backup("ROVUZADE.001"));
    const int header = int(archive::kHeaderSize);
    // The last sealed part ends at the last byte before the zero end block and filler.
    int lastData = int(stream.size()) - 1;
    while (stream[lastData] == 0) --lastData;
    const struct {
        const char* what;
        int offset;
        int code;
    } cases[] = {
        {"the comment", 100, archive::kWrongPassword},
        {"the salt", header + 8, archive::kWrongPassword},
        {"a directory row", header + int(archive::ArchiveCipher::kPreambleSize) + 4 + 40,
         archive::kBackupReadError},
        {"a block's compressed flag", firstBlock() + 8, archive::kBackupReadError},
        {"a block's data", firstBlock() + 10 + 30, archive::kBackupReadError},
        {"the last file's data", lastData - 20, archive::kBackupReadError},
    };
    for (const auto& c : cases) {
        QByteArray damaged = stream;
        damaged[c.offset] = char(damaged[c.offset] ^ 0x08);
        WriteAll(backup("ROVUZADE.001"), damaged);
        TUBackPro back;
        EXPECT_EQ(restore(back, kPassword), c.code) << c.what;
        EXPECT_TRUE(back.lastError().contains("damaged")) << back.lastError().toStdString();
        expectAllOld();
    }
}

}  // namespace
}  // namespace tolvenix::test
