// What a program reads under a lock is what the file holds, also where this machine keeps
// pages of the file that another program's write does not reach: a FUSE mount (whose client
// cache a lock does not refresh) and a file opened read-only on an overlay (whose mappings
// stay on the lower layer's file when a write copies it up). Real mounts, made for the test;
// skipped where the machine does not allow them.
#include <sys/statfs.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "index_test_support.h"

namespace tolvenix::db::testing {
namespace {

namespace fs = std::filesystem;

enum class Shared { Fuse, Overlay };

// A folder seen through a mount: the program under test reads through `seen`, another program
// writes through `written` (for FUSE the folder behind the mount, as another workstation's
// server would; for an overlay the overlay itself, whose write copies the file up).
class SharedFolder {
public:
    SharedFolder(const TempDir& dir, Shared kind) {
        const std::string root = dir.dir();
        m_behind = root + (kind == Shared::Fuse ? "/behind" : "/lower");
        m_seen = root + "/seen";
        for (const char* sub : {"/behind", "/lower", "/upper", "/work", "/seen"})
            fs::create_directories(root + sub);
        const std::string mount =
            kind == Shared::Fuse
                ? "bindfs --enable-lock-forwarding --multithreaded " + m_behind + " " + m_seen
                : "mount -t overlay overlay -o lowerdir=" + m_behind + ",upperdir=" + root +
                      "/upper,workdir=" + root + "/work " + m_seen;
        m_mounted = std::system((mount + " >/dev/null 2>&1").c_str()) == 0;
        struct statfs info {};
        const unsigned long wanted = kind == Shared::Fuse ? 0x65735546 : 0x794C7630;
        m_mounted = m_mounted && ::statfs(m_seen.c_str(), &info) == 0 &&
                    static_cast<unsigned long>(info.f_type) == wanted;
        m_written = kind == Shared::Fuse ? m_behind : m_seen;
    }
    ~SharedFolder() {
        if (m_mounted) (void)!std::system(("umount " + m_seen + " >/dev/null 2>&1").c_str());
    }
    bool mounted() const { return m_mounted; }
    // Where files are put before the mount is read.
    std::string behind(const std::string& name) const { return m_behind + "/" + name; }
    std::string seen(const std::string& name) const { return m_seen + "/" + name; }
    std::string written(const std::string& name) const { return m_written + "/" + name; }

private:
    std::string m_behind;
    std::string m_seen;
    std::string m_written;
    bool m_mounted = false;
};

// The real file system for a program that may open the files only for reading (a share or an
// overlay it may not write): every other open is refused as the system refuses it.
class ReadOnlyOpens : public FileSystem {
public:
    Result<std::unique_ptr<File>> open(const std::string& path, OpenMode mode) override {
        if (mode != OpenMode::ReadOnly)
            return Status(ErrorKind::ReadOnly, "Cannot open " + path + ": read-only");
        return posix().open(path, mode);
    }
    Status remove(const std::string& path) override {
        return {ErrorKind::ReadOnly, "Cannot delete " + path};
    }
    Status rename(const std::string& from, const std::string&) override {
        return {ErrorKind::ReadOnly, "Cannot rename " + from};
    }
    bool exists(const std::string& path) override { return posix().exists(path); }
    Result<std::vector<std::string>> list(const std::string& directory) override {
        return posix().list(directory);
    }
    bool localFolder(const std::string& directory) override {
        return posix().localFolder(directory);
    }
};

const char* nameOf(Shared kind) {
    return kind == Shared::Fuse ? "FUSE" : "overlay, read-only reader";
}

// Runs `test` on each kind of shared folder the machine lets the test mount.
void onEachMount(const std::function<void(Shared, const SharedFolder&)>& test) {
    int mounted = 0;
    for (Shared kind : {Shared::Fuse, Shared::Overlay}) {
        SCOPED_TRACE(nameOf(kind));
        TempDir dir;
        SharedFolder folder(dir, kind);
        if (!folder.mounted()) continue;
        ++mounted;
        test(kind, folder);
    }
    if (mounted == 0) GTEST_SKIP() << "neither FUSE nor an overlay can be mounted here";
}

// Read through the system, through the small reads' mapping and through the header's view,
// after another program's write and the lock.
TEST(SharedFolderCache, EveryReadUnderALockGivesWhatTheFileHolds) {
    onEachMount([](Shared, const SharedFolder& folder) {
        {
            auto made = FileSystem::posix().open(folder.behind("I.CDX"), OpenMode::CreateNew);
            ASSERT_TRUE(made.ok());
            const std::string pages(8192, 'a');
            ASSERT_TRUE((*made)->write(0, pages.data(), pages.size()).ok());
        }
        auto reader = FileSystem::posix().open(folder.seen("I.CDX"), OpenMode::ReadOnly);
        ASSERT_TRUE(reader.ok()) << reader.status().message();
        File& r = **reader;
        const auto reads = [&] {
            std::string plain(4, '\0');
            std::string again(4, '\0');
            size_t got = 0;
            EXPECT_TRUE(r.read(4096, plain.data(), 4, &got).ok());
            EXPECT_TRUE(r.readAgain(4096, again.data(), 4, &got).ok());
            const uint8_t* view = r.headView();
            const std::string head =
                view ? std::string(reinterpret_cast<const char*>(view), 4) : std::string(4, '?');
            return std::vector<std::string>{plain, again, head};
        };
        ASSERT_EQ(reads()[0], "aaaa");

        {
            auto writer = FileSystem::posix().open(folder.written("I.CDX"), OpenMode::ReadWrite);
            ASSERT_TRUE(writer.ok());
            ASSERT_TRUE((*writer)->write(0, "bbbb", 4).ok());
            ASSERT_TRUE((*writer)->write(4096, "bbbb", 4).ok());
        }
        ASSERT_TRUE(r.lockRange(0x7FFFFFFE, 1, LockMode::Shared).ok());
        const std::vector<std::string> got = reads();
        EXPECT_TRUE(r.unlockRange(0x7FFFFFFE, 1).ok());
        EXPECT_EQ(got[0], "bbbb") << "read";
        EXPECT_EQ(got[1], "bbbb") << "read again";
        // No view at all is sound (the engine then reads); a view must show the file.
        if (got[2] != "????") {
            EXPECT_EQ(got[2], "bbbb") << "the header's view";
        }
    });
}

// The table engine on such a folder: a reader's seek after another program renamed a patient
// finds the new name and not the old one.
TEST(SharedFolderCache, ASeekAfterAnotherProgramsRenameFindsTheNewName) {
    onEachMount([](Shared kind, const SharedFolder& folder) {
        {
            TempDir made;
            createPatients(made);
            for (const auto& file : fs::directory_iterator(made.dir()))
                fs::copy_file(file.path(), folder.behind(file.path().filename().string()));
        }
        ReadOnlyOpens readOnly;
        FileSystem& readerFs =
            kind == Shared::Overlay ? static_cast<FileSystem&>(readOnly) : FileSystem::posix();
        const AccessMode readerMode =
            kind == Shared::Overlay ? AccessMode::ReadOnly : AccessMode::Shared;
        auto opened = Cursor::open(folder.seen("PATIENTS.DBF"), readerMode, readerFs);
        ASSERT_TRUE(opened.ok()) << opened.status().message();
        Cursor& reader = **opened;
        ASSERT_TRUE(reader.setIndex("NAME").ok());
        auto found = reader.seek(IndexKey::text("JONES"));
        ASSERT_TRUE(found.ok() && *found);

        {
            auto writer = Cursor::open(folder.written("PATIENTS.DBF"), AccessMode::Shared);
            ASSERT_TRUE(writer.ok()) << writer.status().message();
            Cursor& w = **writer;
            ASSERT_TRUE(w.setIndex("NAME").ok());
            ASSERT_TRUE(*w.seek(IndexKey::text("JONES")));
            ASSERT_TRUE(w.edit().ok());
            ASSERT_TRUE(w.setString("NAME", "Quinn").ok());
            ASSERT_TRUE(w.post().ok());
        }

        found = reader.seek(IndexKey::text("JONES"));
        ASSERT_TRUE(found.ok()) << found.status().message();
        EXPECT_FALSE(*found) << "found on " << reader.asString("NAME");
        found = reader.seek(IndexKey::text("QUINN"));
        ASSERT_TRUE(found.ok()) << found.status().message();
        EXPECT_TRUE(*found);
        EXPECT_EQ(reader.asString("NAME"), "Quinn");
    });
}

}  // namespace
}  // namespace tolvenix::db::testing
