// Archives on tape, through the drive interface with a drive kept in a file: one record per
// block, a filemark after each file, and a restore that spaces over the files it does not want.
#include <gtest/gtest.h>

#include "backup/archive/archive_masks.h"
#include "backup/archive/archive_test_support.h"
#include "file_tape.h"

namespace tolvenix::test {
namespace {

using archive::TUBackPro;

// Fixture that backs up three practice files to a FileTape and checks which ones a restore brings
// back.
class ArchiveTape : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        // Two files of rows compress and one of noise does not; each restore target first holds
        // "old " and its name, so a file the restore skips keeps those bytes.
        m_new = {{"DEMO01.DBF", RowsOf(20000, 1)},
                 {"DEMO02.CDX", NoiseOf(9000, 2)},
                 {"DEMO03.FPT", RowsOf(5000, 3)}};
        for (const auto& [name, bytes] : m_new) {
            WriteAll(data(name), bytes);
            WriteAll(restored(name), "old " + name.toLatin1());
        }
    }
    QString tapeFile() const { return m_dir.filePath("tape"); }
    // A null tape is passed on as it stands, which leaves the drive to TapeDevicePath.
    int backUp(TUBackPro& run, std::shared_ptr<FileTape> tape) {
        prepareBackup(run, archive::PracticeMasks("DEMO"));
        run.BackupToTape = true;
        run.Tape = std::move(tape);
        return run.Backup();
    }
    // The new bytes for a wanted file, the placeholder for any other, and an empty array for a
    // name not in the fixture.
    QByteArray expected(const QString& name, const QStringList& wanted) const {
        for (const auto& [file, bytes] : m_new) {
            if (file == name) return wanted.contains(name) ? bytes : "old " + name.toLatin1();
        }
        return {};
    }

    std::vector<std::pair<QString, QByteArray>> m_new;
};

TEST_F(ArchiveTape, WritesEachFileBetweenFilemarksAndSpacesOverTheOnesNotWanted) {
    auto tape = std::make_shared<FileTape>(tapeFile());
    TUBackPro run;
    run.EjectTape = true;
    ASSERT_EQ(backUp(run, tape), archive::kArchiveOk) << run.lastError().toStdString();
    // One filemark closes each of the three files, and a last call with a count of 0 adds none;
    // unload comes only because EjectTape is set.
    EXPECT_EQ(tape->calls, QStringList({"rewind", "block size 4096", "filemarks 1", "filemarks 1",
                                        "filemarks 1", "filemarks 0", "unload"}));
    QByteArray stream;
    int marks = 0;
    for (const QByteArray& item : tape->items()) {
        if (item.isEmpty()) ++marks;
        EXPECT_TRUE(item.isEmpty() || item.size() == 4096);
        stream += item;
    }
    // Three files give three marks, and every other item is one whole 4096-byte block.
    EXPECT_EQ(marks, 3);
    EXPECT_TRUE(stream.startsWith("\xDD\xCC\xBB\x7A"));

    // The counts fit a restore that stops before a wanted file's mark: wanting 01 and 02, one
    // space of 2 passes 01's mark and 03's, while wanting all three spaces one mark after each of
    // the first two.
    const struct {
        QStringList wanted;
        QStringList spaced;
    } cases[] = {
        // The tape holds DEMO01.DBF, DEMO03.FPT, DEMO02.CDX (mask order).
        {{"DEMO01.DBF", "DEMO02.CDX"}, {"space 2"}},
        {{"DEMO03.FPT"}, {"space 1"}},
        {{"DEMO02.CDX"}, {"space 2"}},
        {{"DEMO01.DBF", "DEMO02.CDX", "DEMO03.FPT"}, {"space 1", "space 1"}},
    };
    for (const auto& c : cases) {
        // The placeholders are written again so that one case's restore cannot pass for the next.
        for (const auto& [name, bytes] : m_new) WriteAll(restored(name), "old " + name.toLatin1());
        // A fresh drive reloads the saved tape with an empty calls list, so the filter sees only
        // this restore's spacing.
        auto drive = std::make_shared<FileTape>(tapeFile());
        TUBackPro back;
        prepareRestore(back, c.wanted);
        back.BackupToTape = true;
        back.BackupDestination.clear();  // a tape needs no folder
        back.Tape = drive;
        ASSERT_EQ(back.Restore(), archive::kArchiveOk) << back.lastError().toStdString();
        EXPECT_EQ(drive->calls.filter("space"), c.spaced) << c.wanted.join(' ').toStdString();
        for (const auto& [name, bytes] : m_new) {
            EXPECT_EQ(ReadAll(restored(name)), expected(name, c.wanted)) << name.toStdString();
        }
    }
}

TEST_F(ArchiveTape, AnEncipheredTapeIsReadThroughAndRestoresWhatIsWanted) {
    TUBackPro run;
    run.EncryptData = true;
    run.EncryptKey = "tape password";
    ASSERT_EQ(backUp(run, std::make_shared<FileTape>(tapeFile())), archive::kArchiveOk);
    TUBackPro back;
    // Only the last file on the tape is wanted, so the restore must pass through the enciphered
    // files before it.
    prepareRestore(back, {"DEMO03.FPT"});
    back.BackupToTape = true;
    back.EncryptKey = "tape password";
    back.Tape = std::make_shared<FileTape>(tapeFile());
    ASSERT_EQ(back.Restore(), archive::kArchiveOk) << back.lastError().toStdString();
    for (const auto& [name, bytes] : m_new) {
        EXPECT_EQ(ReadAll(restored(name)), expected(name, {"DEMO03.FPT"})) << name.toStdString();
    }
}

TEST_F(ArchiveTape, RefusesAVerifiedRunTheEndOfTheTapeAndWhatIsNoTapeDrive) {
    TUBackPro verified;
    verified.VerifyDuringBackup = true;
    // A verified run is refused on tape as a parameter error.
    EXPECT_EQ(backUp(verified, std::make_shared<FileTape>(tapeFile())), archive::kParameterError);

    TUBackPro shortTape;
    // Two blocks of capacity run out during the first file and come back as a tape error.
    EXPECT_EQ(backUp(shortTape, std::make_shared<FileTape>(tapeFile(), 2)), archive::kTapeError);

    // The Linux driver refuses a plain file and a missing device.
    WriteAll(m_dir.filePath("plain"), "not a tape");
    for (const QString& path : {m_dir.filePath("plain"), m_dir.filePath("missing")}) {
        TUBackPro real;
        real.TapeDevicePath = path;
        EXPECT_EQ(backUp(real, nullptr), archive::kTapeError) << path.toStdString();
        EXPECT_TRUE(real.lastError().contains(path)) << real.lastError().toStdString();
    }
}

}  // namespace
}  // namespace tolvenix::test
