// A row read for an index entry after the index answered: another program's post may land in
// between and change the row's key. The seek or step must not answer with that row as if it
// stood at the entry, and a row that carries another key than its entry with no post in
// between is damage, told as such. The other program posts at a pause the reader's file system
// makes, sequenced by pipes.
#include <cstdio>
#include <fstream>
#include <functional>
#include <span>

#include "cdx_leaf.h"
#include "index_test_support.h"
#include "two_programs.h"

namespace tolvenix::db::testing {
namespace {

// The real file system, with one pause armed at a time: before a read or a write of one file
// at or past an offset, or before a lock or after an unlock of a byte range of it. `views`: the
// files' shared views of their headers are passed on (as in production), or not (the engine
// then reads the headers).
class PausingFileSystem : public FileSystem {
public:
    enum class At { Read, Write, Lock, Unlock };

    explicit PausingFileSystem(bool views) : m_views(views) {}

    void pause(At at, const std::string& path, uint64_t from, std::function<void()> pause) {
        m_at = at;
        m_path = path;
        m_from = from;
        m_pause = std::move(pause);
    }
    bool paused() const { return m_paused; }

    Result<std::unique_ptr<File>> open(const std::string& path, OpenMode mode) override {
        auto real = posix().open(path, mode);
        if (!real) return real.status();
        return std::unique_ptr<File>(new PausingFile(std::move(*real), *this, path));
    }
    Status remove(const std::string& path) override { return posix().remove(path); }
    Status rename(const std::string& from, const std::string& to) override {
        return posix().rename(from, to);
    }
    bool exists(const std::string& path) override { return posix().exists(path); }
    Result<std::vector<std::string>> list(const std::string& directory) override {
        return posix().list(directory);
    }
    bool localFolder(const std::string& directory) override {
        return posix().localFolder(directory);
    }

private:
    class PausingFile : public File {
    public:
        PausingFile(std::unique_ptr<File> real, PausingFileSystem& fs, std::string path)
            : m_real(std::move(real)), m_fs(fs), m_path(std::move(path)) {}
        Status read(uint64_t offset, void* buffer, size_t n, size_t* got) override {
            m_fs.reach(At::Read, m_path, offset);
            return m_real->read(offset, buffer, n, got);
        }
        Status readAgain(uint64_t offset, void* buffer, size_t n, size_t* got) override {
            m_fs.reach(At::Read, m_path, offset);
            return m_real->readAgain(offset, buffer, n, got);
        }
        Status write(uint64_t offset, const void* data, size_t n) override {
            m_fs.reach(At::Write, m_path, offset);
            return m_real->write(offset, data, n);
        }
        Status writeHead(uint64_t offset, const void* data, size_t n) override {
            m_fs.reach(At::Write, m_path, offset);
            return m_real->writeHead(offset, data, n);
        }
        Result<uint64_t> size() override { return m_real->size(); }
        Status truncate(uint64_t length) override { return m_real->truncate(length); }
        Status sync() override { return m_real->sync(); }
        Status lockRange(uint64_t offset, uint64_t length, LockMode mode) override {
            m_fs.reach(At::Lock, m_path, offset);
            return m_real->lockRange(offset, length, mode);
        }
        Status unlockRange(uint64_t offset, uint64_t length) override {
            Status s = m_real->unlockRange(offset, length);
            m_fs.reach(At::Unlock, m_path, offset);
            return s;
        }
        Status lockOpenMode(LockMode mode) override { return m_real->lockOpenMode(mode); }
        const uint8_t* headView() override { return m_fs.m_views ? m_real->headView() : nullptr; }

    private:
        std::unique_ptr<File> m_real;
        PausingFileSystem& m_fs;
        std::string m_path;
    };

    void reach(At at, const std::string& path, uint64_t offset) {
        if (!m_pause || at != m_at || path != m_path || offset < m_from) return;
        const std::function<void()> pause = std::move(m_pause);
        m_pause = nullptr;
        m_paused = true;
        pause();
    }

    bool m_views;
    At m_at = At::Read;
    std::string m_path;
    uint64_t m_from = 0;
    std::function<void()> m_pause;
    bool m_paused = false;
};

// Rows far apart in the file, each in a block of its own, beyond the first rows read in file
// order; the others are named F....
constexpr uint32_t kRabro = 1300, kRamos = 1400, kReed = 1500, kSpreadRows = 1600;

std::string createSpreadPatients(const TempDir& dir) {
    std::vector<PatientRow> rows;
    std::vector<std::string> names(kSpreadRows);
    for (uint32_t r = 1; r <= kSpreadRows; ++r) {
        char name[16];
        std::snprintf(name, sizeof name, "F%05u", r);
        names[r - 1] = r == kRabro   ? "RABRO, HEATHER"
                       : r == kRamos ? "RAMOS, ANN"
                       : r == kReed  ? "REED, JO"
                                     : name;
    }
    for (const std::string& name : names) rows.push_back({"P", name.c_str(), 0, 0});
    return createPatients(dir, rows);
}

struct EntryRowCase {
    const char* what;
    uint32_t renamed;     // the row the other program renames to ZEBRA, ... meanwhile
    bool seekAfterPause;  // a seek for RABRO, HEATHER; else a walk of the range R
};

TEST(IndexEntryRow, ARowRenamedAfterItsEntryWasReadIsNotTakenForIt) {
    const EntryRowCase cases[] = {
        {"a seek for the row", kRabro, true},
        {"a step of a range onto the row", kRamos, false},
    };
    for (const EntryRowCase& each : cases) {
        for (bool views : {true, false}) {
            SCOPED_TRACE(std::string(each.what) + (views ? "" : ", without shared views"));
            TempDir dir;
            const std::string path = createSpreadPatients(dir);
            Channel channel;
            const pid_t other = spawn([&] {
                if (channel.fromParent() != 'g') return 2;
                auto c = openCursor(path, AccessMode::Shared);
                bool posted = c && c->goTo(each.renamed) && c->edit();
                if (posted) {
                    const std::string name = c->asString("NAME");
                    posted =
                        c->setString("NAME", "ZEBRA" + name.substr(name.find(','))) && c->post();
                }
                channel.tellParent(posted ? 'k' : 'f');
                return posted ? 0 : 3;
            });

            PausingFileSystem fs(views);
            auto opened = Cursor::open(path, AccessMode::Shared, fs);
            ASSERT_TRUE(opened.ok()) << opened.status().message();
            Cursor& c = **opened;
            ASSERT_TRUE(c.setIndex("NAME").ok());
            if (!each.seekAfterPause) {
                ASSERT_TRUE(c.setRange(IndexKey::text("R"), IndexKey::text("R")).ok());
                ASSERT_EQ(c.asString("NAME"), "RABRO, HEATHER");
            }
            // Past the header: its descriptors and terminator after the first 32 bytes.
            const uint64_t rowsFrom = 32 + 32 * uint64_t(c.fieldCount()) + 1;
            fs.pause(PausingFileSystem::At::Read, path, rowsFrom, [&] {
                channel.tellChild('g');
                EXPECT_EQ(channel.fromChild(), 'k');
            });

            std::vector<std::string> seen;
            if (each.seekAfterPause) {
                auto found = c.seek(IndexKey::text("RABRO, HEATHER"));
                ASSERT_TRUE(found.ok()) << found.status().message();
                EXPECT_FALSE(*found) << "found on " << c.asString("NAME");
            } else {
                for (Status s = c.next(); s && !c.eof(); s = c.next()) {
                    seen.push_back(c.asString("NAME"));
                }
                EXPECT_EQ(seen, std::vector<std::string>{"REED, JO"});
            }
            EXPECT_TRUE(fs.paused()) << "the other program never posted";
            if (!fs.paused()) channel.tellChild('g');
            EXPECT_EQ(exitCode(other), 0);
        }
    }
}

// Overwrites bytes of a file in place, as damage (or another program) would.
void overwrite(const std::string& path, uint64_t offset, const std::string& bytes) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(std::streamoff(offset));
    f.write(bytes.data(), std::streamsize(bytes.size()));
    ASSERT_TRUE(f.good()) << path;
}

// The index's change counter moved on by one, as another workstation's post moves it.
void bumpIndexCounter(const std::string& cdxPath) {
    std::ifstream in(cdxPath, std::ios::binary);
    uint8_t b[4] = {};
    in.seekg(8);
    in.read(reinterpret_cast<char*>(b), 4);
    const uint32_t next =
        (uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]) + 1;
    overwrite(cdxPath, 8,
              std::string{char(next >> 24), char(next >> 16), char(next >> 8), char(next)});
}

struct EntryDamageCase {
    const char* what;
    std::function<Status(Cursor&)> move;
};

// The sample patients by UPPER(NAME): ADAMS 4, BAKER 6, JONES 2, SMITH 1, SMITH 5, SMITHERS 3,
// ZIMMER 7. Row 2's name is changed in the table alone: its entry JONES now points at a row
// that holds another key. Or row 7 is taken off the count: its entry names no row. Either
// with the index's counter as it was or moved on (the move is then made again under the lock).
TEST(IndexEntryRow, ARowThatDoesNotCarryItsEntrysKeyIsToldAsDamageOnEveryMove) {
    const auto seek = [](const char* key, SeekMode mode) {
        return [=](Cursor& c) { return c.seek(IndexKey::text(key), mode).status(); };
    };
    const auto steps = [](bool forward, int count) {
        return [=](Cursor& c) {
            Status s = forward ? c.first() : c.last();
            for (int i = 0; s && i < count; ++i) s = forward ? c.next() : c.prior();
            return s;
        };
    };
    const EntryDamageCase wrongRow[] = {
        {"an exact seek", seek("JONES", SeekMode::Exact)},
        {"a partial seek", seek("JO", SeekMode::Partial)},
        {"a nearest seek", seek("J", SeekMode::Nearest)},
        {"steps forward", steps(true, 2)},
        {"steps back", steps(false, 4)},
        {"a range", [](Cursor& c) { return c.setRange(IndexKey::text("J"), IndexKey::text("K")); }},
        {"the last row of a range",
         [](Cursor& c) {
             Status s = c.setRange(IndexKey::text("A"), IndexKey::text("JZ"));
             return s ? c.last() : s;
         }},
    };
    const EntryDamageCase noRow[] = {
        {"last", [](Cursor& c) { return c.last(); }},
        {"steps forward", steps(true, 6)},
    };
    for (bool counterMoved : {false, true}) {
        for (bool views : {true, false}) {
            for (bool rowGone : {false, true}) {
                for (const EntryDamageCase& each :
                     rowGone ? std::span<const EntryDamageCase>(noRow)
                             : std::span<const EntryDamageCase>(wrongRow)) {
                    SCOPED_TRACE(std::string(each.what) +
                                 (rowGone ? ", entry beyond the rows" : ", entry on another row") +
                                 (counterMoved ? ", counter moved" : "") +
                                 (views ? "" : ", without shared views"));
                    TempDir dir;
                    const std::string path = createPatients(dir);
                    const std::string cdx = dir.path("PATIENTS.cdx");
                    uint64_t nameOfRow2 = 0;
                    {
                        auto layout = openCursor(path, AccessMode::ReadOnly);
                        ASSERT_TRUE(layout);
                        nameOfRow2 = 32 + 32 * uint64_t(layout->fieldCount()) + 1 +
                                     layout->layout().recordLength + layout->layout().offsets[1];
                    }
                    if (!rowGone) overwrite(path, nameOfRow2, "Quinn");
                    PausingFileSystem fs(views);
                    auto opened = Cursor::open(path, AccessMode::Shared, fs);
                    ASSERT_TRUE(opened.ok()) << opened.status().message();
                    Cursor& c = **opened;
                    ASSERT_TRUE(c.setIndex("NAME").ok());
                    // Found on opening otherwise; the moves here read the count again.
                    if (rowGone) overwrite(path, 4, std::string{6, 0, 0, 0});
                    if (counterMoved) bumpIndexCounter(cdx);

                    const Status s = each.move(c);
                    EXPECT_EQ(s.kind(), ErrorKind::IndexCorrupt) << s.message();
                    EXPECT_NE(s.message().find(cdx), std::string::npos) << s.message();
                    EXPECT_EQ(c.recordNumber(), 0u) << "landed on " << c.asString("NAME");
                }
            }
        }
    }
}

// The reader's seek reads the entry of RABRO under the index's lock and lets the lock go. Before
// it reads the row, the other program begins renaming RABRO (its post's mark is on the index)
// and stops part way; the reader, re-reading the rows after an earlier change of the other
// program, meets the mark and waits on the lock for the post to end, which sees the counter
// after the rename. The row it then reads holds the new name: the entry was read before that.
TEST(IndexEntryRow, TheCounterAMoveComparesIsTheOneItsEntryWasReadAt) {
    TempDir dir;
    const std::string path = createSpreadPatients(dir);
    const std::string cdx = dir.path("PATIENTS.cdx");
    uint64_t rowsFrom = 0;
    {
        auto layout = openCursor(path, AccessMode::ReadOnly);
        ASSERT_TRUE(layout);
        rowsFrom = 32 + 32 * uint64_t(layout->fieldCount()) + 1;
    }
    Channel channel;
    const pid_t other = spawn([&] {
        PausingFileSystem fs(true);
        auto opened = Cursor::open(path, AccessMode::Shared, fs);
        if (!opened) return 2;
        Cursor& c = **opened;
        const auto rename = [&](uint32_t recno, const std::string& to) {
            return c.goTo(recno) && c.edit() && c.setString("NAME", to) && c.post();
        };
        if (channel.fromParent() != 'a' || !rename(1, "F00001, RENAMED")) return 3;
        channel.tellParent('k');
        if (channel.fromParent() != 'g') return 4;
        // Stopped with the post's mark on the index, before the row is written.
        fs.pause(PausingFileSystem::At::Write, path, rowsFrom, [&] {
            channel.tellParent('m');
            (void)channel.fromParent();
        });
        const bool posted = rename(kRabro, "ZEBRA, HEATHER");
        channel.tellParent(posted ? 'k' : 'f');
        return posted ? 0 : 5;
    });

    PausingFileSystem fs(true);
    auto opened = Cursor::open(path, AccessMode::Shared, fs);
    ASSERT_TRUE(opened.ok()) << opened.status().message();
    Cursor& c = **opened;
    ASSERT_TRUE(c.setIndex("NAME").ok());
    channel.tellChild('a');
    ASSERT_EQ(channel.fromChild(), 'k');
    bool renamedMeanwhile = false;
    fs.pause(PausingFileSystem::At::Unlock, cdx, 0, [&] {
        channel.tellChild('g');
        if (channel.fromChild() != 'm') return;
        fs.pause(PausingFileSystem::At::Lock, cdx, 0, [&] {
            channel.tellChild('c');
            renamedMeanwhile = channel.fromChild() == 'k';
        });
    });
    auto found = c.seek(IndexKey::text("RABRO, HEATHER"));
    ASSERT_TRUE(found.ok()) << found.status().message();
    EXPECT_TRUE(renamedMeanwhile) << "the other program's post did not come between";
    EXPECT_FALSE(*found) << "found on " << c.asString("NAME");
    EXPECT_EQ(exitCode(other), 0);
}

// Points the entry of `recno` in tag `tag` at record `other` instead (a flipped bit, a torn
// write), every user of the file closed.
void pointEntryAt(const std::string& cdxPath, const char* tag, uint32_t recno, uint32_t other) {
    const test::Leaf leaf = test::LeafHolding(cdxPath, tag, recno);
    ASSERT_NE(leaf.page, 0u);
    auto file = FileSystem::posix().open(cdxPath, OpenMode::ReadWrite);
    ASSERT_TRUE(file.ok());
    cdx::CdxPager pager(std::move(*file), cdxPath, 16);
    ASSERT_TRUE(pager.refreshSize().ok());
    const cdx::KeyShape shape{uint16_t(leaf.keyLength), 0x20};
    cdx::CdxTree tree(pager, 0, shape);
    cdx::Node node;
    ASSERT_TRUE(tree.load(leaf.page, &node).ok());
    for (uint32_t& r : node.recnos)
        if (r == recno) r = other;
    uint8_t page[cdx::kPageSize] = {};
    ASSERT_TRUE(cdx::encodeNode(node, shape, page));
    ASSERT_TRUE(pager.file().write(leaf.page, page, sizeof page).ok());
}

// A row's entry points at row 5, which has its own entry too: a seek for the row's key must not
// answer with row 5, and the order's record numbers, read from the tag alone, must not give
// row 5 twice and the row never. NAME's key is computed (UPPER), CODE's is the field's bytes.
TEST(IndexEntryRow, AnEntryPointingAtAnotherRowIsDamageToSeeksAndToTheOrdersRecordNumbers) {
    const struct {
        const char* tag;
        uint32_t recno;
        const char* key;
    } cases[] = {{"NAME", 2, "JONES"}, {"CODE", 1, "P10"}};
    for (const auto& [tag, recno, key] : cases) {
        SCOPED_TRACE(tag);
        TempDir dir;
        const std::string path = createPatients(dir);
        const std::string cdx = dir.path("PATIENTS.cdx");
        pointEntryAt(cdx, tag, recno, 5);
        auto c = openCursor(path, AccessMode::Shared);
        ASSERT_TRUE(c);
        ASSERT_TRUE(c->setIndex(tag).ok());
        const auto seek = c->seek(IndexKey::text(key));
        EXPECT_EQ(seek.status().kind(), ErrorKind::IndexCorrupt)
            << (seek.ok() ? "landed on " + c->asString("NAME") : seek.status().message());
        const auto rows = c->orderRecordNumbers();
        EXPECT_EQ(rows.status().kind(), ErrorKind::IndexCorrupt);
        EXPECT_NE(rows.status().message().find(cdx), std::string::npos) << rows.status().message();
    }
}

}  // namespace
}  // namespace tolvenix::db::testing
