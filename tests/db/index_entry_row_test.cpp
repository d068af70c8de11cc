// A row read for an index entry after the index answered: another program's post may land in
// between and change the row's key. The seek or step must not answer with that row as if it
// stood at the entry. The other program posts at a pause the reader's file system makes
// before it reads the row, sequenced by pipes.
#include <cstdio>
#include <functional>

#include "index_test_support.h"
#include "two_programs.h"

namespace tolvenix::db::testing {
namespace {

// The real file system, with a pause before the first read of rows of one table after it is
// armed. `views`: the files' shared views of their headers are passed on (as in production),
// or not (the engine then reads the headers).
class PausingFileSystem : public FileSystem {
public:
    explicit PausingFileSystem(bool views) : m_views(views) {}

    void pauseBeforeRowRead(const std::string& table, uint64_t rowsFrom,
                            std::function<void()> pause) {
        m_table = table;
        m_rowsFrom = rowsFrom;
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
            m_fs.beforeRead(m_path, offset);
            return m_real->read(offset, buffer, n, got);
        }
        Status readAgain(uint64_t offset, void* buffer, size_t n, size_t* got) override {
            m_fs.beforeRead(m_path, offset);
            return m_real->readAgain(offset, buffer, n, got);
        }
        Status write(uint64_t offset, const void* data, size_t n) override {
            return m_real->write(offset, data, n);
        }
        Status writeHead(uint64_t offset, const void* data, size_t n) override {
            return m_real->writeHead(offset, data, n);
        }
        Result<uint64_t> size() override { return m_real->size(); }
        Status truncate(uint64_t length) override { return m_real->truncate(length); }
        Status sync() override { return m_real->sync(); }
        Status lockRange(uint64_t offset, uint64_t length, LockMode mode) override {
            return m_real->lockRange(offset, length, mode);
        }
        Status unlockRange(uint64_t offset, uint64_t length) override {
            return m_real->unlockRange(offset, length);
        }
        Status lockOpenMode(LockMode mode) override { return m_real->lockOpenMode(mode); }
        const uint8_t* headView() override { return m_fs.m_views ? m_real->headView() : nullptr; }

    private:
        std::unique_ptr<File> m_real;
        PausingFileSystem& m_fs;
        std::string m_path;
    };

    void beforeRead(const std::string& path, uint64_t offset) {
        if (!m_pause || path != m_table || offset < m_rowsFrom) return;
        const std::function<void()> pause = std::move(m_pause);
        m_pause = nullptr;
        m_paused = true;
        pause();
    }

    bool m_views;
    std::string m_table;
    uint64_t m_rowsFrom = 0;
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
            fs.pauseBeforeRowRead(path, rowsFrom, [&] {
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

}  // namespace
}  // namespace tolvenix::db::testing
