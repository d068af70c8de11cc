// Damaged files of a small practice, each made by changing bytes, through the real opening: the
// damage is reported with the repair offered, the repair keeps every readable row and note, and
// no edit afterwards writes where another row's note lies.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>

#include "core/data/file_form.h"
#include "core/data/rules/rules_on_post_install.h"
#include "core/maintenance/maintenance_roads.h"
#include "core/maintenance/maintenance_seams.h"
#include "core/ui/kit/data_source.h"
#include "cdx_pages.h"
#include "file_form_test_util.h"

namespace tolvenix::test {
namespace {

// Forty rows is enough for the cut memo file case below to expect a number of whole notes:
// kPatients / 2 - 3, that is 17.
constexpr int kPatients = 40;

// Zero-padded to three digits: code(7) is "P007". The width covers the 200 rows of the last test,
// and the padded codes are the keys notes() returns.
QString code(int i) {
    return QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'));
}

// Notes of differing lengths, so values span one block or several.
QString note(int i) {
    // The tail's length is i * 7 % 150 and its letter is 'a' + i % 26. For i = 21 that is 147
    // 'v's; for i = 22 it is 154 % 150 = 4 'w's. So some notes fit in one block and others run
    // over several.
    return QStringLiteral("Note of %1: ").arg(code(i)) + QString(i * 7 % 150, QChar('a' + i % 26));
}

// A file that cannot be opened reads as empty instead of failing, so callers can snapshot whatever
// list dataFiles() gives.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncate matters: without it, a shorter pristine copy would leave the damaged file's tail
// behind. An ASSERT failure returns only from this helper.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class OpeningDamage : public PracticeTest {
protected:
    // The seams installed by openWithSeams point at a form that is gone by now, so they are
    // cleared before the next test.
    void TearDown() override {
        Maintenance() = MaintenanceSeams{};
        PracticeTest::TearDown();
    }
    // chooseTables accepts the ticks it is given without showing a window, so an offered repair
    // runs unattended once the prompt is answered.
    std::unique_ptr<TFileForm> openWithSeams() {
        auto form = std::make_unique<TFileForm>();
        form->InstallRules = [](TFileForm& f) { InstallRulesOnPost(f); };
        MaintenanceWindows windows;
        windows.chooseTables = [](TableTicks&) { return true; };
        InstallMaintenanceSeams(*form, windows);
        form->FileFormCreate(OpeningSender::OpenPractice);
        return form;
    }
    // code -> note of every patient row.
    static QMap<QString, QString> notes(db::Cursor& patients) {
        // The result of setIndex is ignored, and rows are read in record order. An unreadable memo
        // is stored as "<unreadable>", which the repair test's check then rejects.
        QMap<QString, QString> out;
        (void)patients.setIndex("");
        for (auto s = patients.first(); s && !patients.eof(); s = patients.next()) {
            auto text = patients.memoText(patients.fieldIndex("NOTES"));
            out.insert(QString::fromStdString(patients.asString("CODE")).trimmed(),
                       text.ok() ? QString::fromStdString(*text) : QStringLiteral("<unreadable>"));
        }
        return out;
    }
    // chopped(3) keeps the dot, so patientFile("fpt") is the patient table's memo file next to its
    // .dbf.
    QString patientFile(const char* extension) const {
        return tablePath(TableNo::Patient).chopped(3) + extension;
    }
    // The patient table's header length (bytes 8 and 9).
    qint64 headerLength() const {
        // The header length is little-endian. For example, bytes 0x41 and 0x02 give 0x0241 = 577.
        // The field-list case overwrites the byte just before that length.
        const QByteArray head = readAll(tablePath(TableNo::Patient)).left(10);
        return uint8_t(head[8]) | uint8_t(head[9]) << 8;
    }
};

TEST_F(OpeningDamage, EachDamageIsReportedAndRepairedKeepingEveryReadableRowAndNote) {
    createPractice();
    {
        // The form is scoped so that its files are closed and flushed before the pristine snapshot
        // is read.
        auto files = openWithSeams();
        ASSERT_FALSE(files->StartupFailed);
        db::Cursor& patients = *files->Patient;
        for (int i = 1; i <= kPatients; ++i) {
            ASSERT_TRUE(patients.append().ok());
            ASSERT_TRUE(patients.setString("CODE", code(i).toStdString()).ok());
            ASSERT_TRUE(patients.setString("CLIENTTYPE", "S").ok());
            ASSERT_TRUE(patients.setString("CLIENT", code(i).toStdString()).ok());
            ASSERT_TRUE(
                patients.setMemoText(patients.fieldIndex("NOTES"), note(i).toStdString()).ok());
            ASSERT_TRUE(patients.post().ok());
        }
    }
    const QDir folder(m_data.path());
    QMap<QString, QByteArray> pristine;
    for (const QString& name : dataFiles()) pristine.insert(name, readAll(folder.filePath(name)));

    // notesKept is a floor, not an exact count: a repair may keep more notes than the damage
    // strictly leaves.
    struct Case {
        const char* name;
        // Changes the practice's files.
        std::function<void()> damage;
        // Notes every repair keeps at the least (notes wholly in a surviving part of the file).
        int notesKept;
    };
    const QString memo = patientFile("fpt"), index = patientFile("cdx");
    // ReadWrite opens without truncating, so only the given bytes change.
    const auto overwrite = [](const QString& path, qint64 at, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(at));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    // Dropping the memo file's first 512 bytes shifts every block, so no note is promised. Halving
    // the file keeps only notes that lie wholly in its first half. Index damage leaves every note
    // in place.
    const Case cases[] = {
        {"memo file without its first 512 bytes", [&] { writeAll(memo, readAll(memo).mid(512)); },
         0},
        {"memo file cut to half",
         [&] { ASSERT_TRUE(QFile::resize(memo, QFileInfo(memo).size() / 2)); }, kPatients / 2 - 3},
        {"tag root without its root flag",
         [&] {
             // The CODE tag's root flag is bit 0 of its page's first byte. Only that bit is
             // cleared.
             const uint32_t root = TagRoot(index, "CODE");
             const QByteArray page = readAll(index).mid(int(root), 1);
             overwrite(index, root, QByteArray(1, char(page[0] & ~1)));
         },
         kPatients},
        {"a page of garbage over a tag root",
         [&] { overwrite(index, TagRoot(index, "CODE"), QByteArray(512, char(0xA5))); }, kPatients},
        {"a page of garbage over the index's tag directory",
         [&] { overwrite(index, 1024, QByteArray(512, char(0x5A))); }, kPatients},
        {"field list without its end mark",
         [&] { overwrite(tablePath(TableNo::Patient), headerLength() - 1, QByteArray("A")); }, kPatients},
        {"memo header with block size 0",
         [&] { overwrite(memo, 6, QByteArray(2, '\0')); }, kPatients},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files that are not in the snapshot, such as whatever an earlier case's repair left
        // behind, are removed. Each case therefore starts from the same folder.
        for (const QString& name : dataFiles())
            if (!pristine.contains(name)) QFile::remove(folder.filePath(name));
        for (auto it = pristine.begin(); it != pristine.end(); ++it)
            writeAll(folder.filePath(it.key()), it.value());
        c.damage();
        m_messages.clear();
        // This answers the corruption prompt. Any later prompt would have no answer queued.
        m_messages.answer(MessageAnswer::Ok);  // repair

        auto files = openWithSeams();
        ASSERT_FALSE(files->StartupFailed);
        ASSERT_FALSE(m_messages.shown().isEmpty());
        EXPECT_EQ(m_messages.shown()[0].text, DataCorruptionMessage(TableNo::Patient));
        // The corruption text must appear exactly once. A second copy would mean the repaired
        // files still failed the opening's checks.
        EXPECT_EQ(std::count_if(m_messages.shown().begin(), m_messages.shown().end(),
                                [](const Message& m) {
                                    return m.text == DataCorruptionMessage(TableNo::Patient);
                                }),
                  1)
            << "the repaired practice opens without a second prompt";
        ASSERT_TRUE(files->Patient->table().checkMemoFile().ok());
        ASSERT_TRUE(files->Patient->table().checkIndex().ok());

        QMap<QString, QString> kept = notes(*files->Patient);
        // Every row must survive even when its note does not. A note must be either whole or
        // empty, never a wrong or partial text.
        ASSERT_EQ(kept.size(), kPatients) << "every row is kept";
        int whole = 0;
        for (int i = 1; i <= kPatients; ++i) {
            const QString& text = kept[code(i)];
            EXPECT_TRUE(text.isEmpty() || text == note(i)) << text.toStdString();
            if (text == note(i)) ++whole;
        }
        EXPECT_GE(whole, c.notesKept);

        // New notes after the repair go where no row's note lies.
        db::Cursor& patients = *files->Patient;
        // These are the first, middle and last rows in record order. Each reaches its row by
        // stepping from the first, because there is no index.
        for (int i : {1, kPatients / 2, kPatients}) {
            ASSERT_TRUE(patients.setIndex("").ok());
            ASSERT_TRUE(patients.first().ok());
            for (int skip = 1; skip < i; ++skip) ASSERT_TRUE(patients.next().ok());
            ASSERT_TRUE(patients.edit().ok());
            // At 310 characters, the new note is longer than any note(i), whose longest is 14 +
            // 149. It cannot fit in an old note's space, so it needs new blocks.
            const QString fresh = QStringLiteral("Rewritten ") + QString(300, 'z');
            ASSERT_TRUE(
                patients.setMemoText(patients.fieldIndex("NOTES"), fresh.toStdString()).ok());
            ASSERT_TRUE(patients.post().ok());
            kept[code(i)] = fresh;
        }
        // The whole map is compared. A new note written into blocks that another row still uses
        // would show up as a changed note on that row.
        EXPECT_EQ(notes(*files->Patient), kept);
    }
}

// A field list the repair cannot read: the repair fails, says so of the table (not of its
// work file), leaves the table's files as they were, and the start fails.
TEST_F(OpeningDamage, ARepairThatCannotReadTheTableNamesItAndFailsTheStart) {
    createPractice();
    { ASSERT_FALSE(openWithSeams()->StartupFailed); }
    QFile table(tablePath(TableNo::Patient));
    ASSERT_TRUE(table.open(QIODevice::ReadWrite));
    // In the dBase header, the first field descriptor starts at byte 32, and its first 11 bytes
    // are the field name.
    ASSERT_TRUE(table.seek(32));
    ASSERT_EQ(table.write(QByteArray(11, '\0')), 11);  // the first field's name
    table.close();
    const QByteArray damaged = readAll(tablePath(TableNo::Patient));

    m_messages.clear();
    // The answers are used in order: the first accepts the repair, the second closes the failure
    // message.
    m_messages.answer(MessageAnswer::Ok);  // repair
    m_messages.answer(MessageAnswer::Ok);  // the repair's failure
    auto files = openWithSeams();
    EXPECT_TRUE(files->StartupFailed);
    ASSERT_EQ(m_messages.shown().size(), 2);
    EXPECT_EQ(m_messages.shown()[0].text, DataCorruptionMessage(TableNo::Patient));
    const QString failure = m_messages.shown()[1].text;
    EXPECT_TRUE(failure.contains(QFileInfo(tablePath(TableNo::Patient)).fileName()))
        << failure.toStdString();
    // The failure message must name the .dbf file, and it must not contain "REBUILD" in any case.
    EXPECT_FALSE(failure.contains(QStringLiteral("REBUILD"), Qt::CaseInsensitive))
        << failure.toStdString();
    // A repair that fails must leave the table's bytes exactly as they were when damaged.
    EXPECT_EQ(readAll(tablePath(TableNo::Patient)), damaged) << "the old data is back in place";
}

// A page of garbage below a tag's root is beyond the opening's cheap checks: the first change
// that meets it offers the same repair, once, however many changes meet it after.
TEST_F(OpeningDamage, AChangeThatMeetsADamagedIndexPageOffersTheRepair) {
    createPractice();
    // 200 rows are needed because with too few keys the tag would be a single root page. Damaging
    // that root is caught at opening, as the root cases above show.
    constexpr int kMany = 200;  // enough for a tag of more than one leaf
    {
        auto files = openWithSeams();
        ASSERT_FALSE(files->StartupFailed);
        for (int i = 1; i <= kMany; ++i) {
            ASSERT_TRUE(files->Patient->append().ok());
            ASSERT_TRUE(files->Patient->setString("CODE", code(i).toStdString()).ok());
            ASSERT_TRUE(files->Patient->post().ok());
        }
    }
    const QString index = patientFile("cdx");
    const uint32_t leaf = RightmostLeaf(index, "CODE");
    ASSERT_NE(leaf, TagRoot(index, "CODE")) << "the tag has leaves below its root";
    {
        QFile f(index);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(leaf));
        // Only the leaf is overwritten. The root still looks sound, so the opening passes.
        ASSERT_EQ(f.write(QByteArray(512, char(0xA5))), 512);
    }

    m_messages.clear();
    std::unique_ptr<TFileForm> files = openWithSeams();
    ASSERT_FALSE(files->StartupFailed);
    EXPECT_TRUE(m_messages.shown().isEmpty()) << "the opening does not read every page";
    QList<int> repaired;
    // The windows' seam runs the repair later, from the event loop, once they are closed.
    Maintenance().repairWhileOpen = [&](int table) { repaired << table; };
    m_messages.answer(MessageAnswer::Cancel);  // not now
    // The cancel drops the row left pending when a post fails, so the next call appends afresh.
    const auto addPatient = [&](const QString& newCode) {
        ui::DataSource source(files->Patient.get());
        EXPECT_TRUE(source.append().ok());
        EXPECT_TRUE(source.setFieldText(QStringLiteral("CODE"), newCode).ok());
        const db::Status posted = source.post();
        source.cancel();
        return posted;
    };
    EXPECT_EQ(addPatient(QStringLiteral("Z1")).kind(), db::ErrorKind::IndexCorrupt);
    EXPECT_EQ(addPatient(QStringLiteral("Z2")).kind(), db::ErrorKind::IndexCorrupt);
    // Both posts fail, but the question comes once per opening, and "Cancel" means the seam is not
    // called.
    ASSERT_EQ(m_messages.shown().size(), 1) << "asked once, not row by row";
    EXPECT_EQ(m_messages.shown()[0].text, DataCorruptionMessage(TableNo::Patient));
    EXPECT_TRUE(repaired.isEmpty());

    // Asked again once the practice opened again; this time the repair runs.
    files = openWithSeams();
    ASSERT_FALSE(files->StartupFailed);
    m_messages.clear();
    m_messages.answer(MessageAnswer::Ok);  // repair
    EXPECT_EQ(addPatient(QStringLiteral("Z3")).kind(), db::ErrorKind::IndexCorrupt);
    ASSERT_FALSE(m_messages.shown().isEmpty());
    EXPECT_EQ(m_messages.shown()[0].text, DataCorruptionMessage(TableNo::Patient));
    ASSERT_EQ(repaired, QList<int>{TableNo::Patient});
    // The repair here is run directly, with the tables closed first as the windows' seam would do
    // before running it.
    files->closeAll();
    ASSERT_TRUE(Maintenance().repairTable(TableNo::Patient));
    ASSERT_TRUE(files->OpenFiles().ok());
    ASSERT_TRUE(files->Patient->table().checkIndex().ok());
    EXPECT_EQ(rows(*files->Patient), kMany) << "every row is kept";
    EXPECT_TRUE(addPatient(QStringLiteral("Z4")).ok());
}

}  // namespace
}  // namespace tolvenix::test
