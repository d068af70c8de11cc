#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "file_view.h"
#include "tolvenix/db/file_system.h"

namespace tolvenix::db {
namespace {

constexpr unsigned long kOverlayFs = 0x794C7630;

// File system types whose files lie on this machine, where every program reads one page cache.
// NFS, SMB, FUSE and any type not listed count as shared over a network.
bool localType(unsigned long type) {
    static constexpr unsigned long kLocal[] = {
        0xEF53,      // ext2, ext3, ext4
        0x58465342,  // xfs
        0x9123683E,  // btrfs
        0x01021994,  // tmpfs
        0x858458F6,  // ramfs
        0xF2F52010,  // f2fs
        0x2FC12FC1,  // zfs
        0xCA451A4E,  // bcachefs
        0x3153464A,  // jfs
        0x52654973,  // reiserfs
        kOverlayFs,  // overlayfs (containers)
        0x4D44,      // vfat
        0x2011BAB0,  // exfat
        0x7366746E,  // ntfs3
    };
    return std::find(std::begin(kLocal), std::end(kLocal), type) != std::end(kLocal);
}

Status errnoStatus(const std::string& what, int err) {
    ErrorKind kind = ErrorKind::Io;
    if (err == ENOSPC || err == EDQUOT) kind = ErrorKind::DiskFull;
    if (err == ENOENT) kind = ErrorKind::NotFound;
    if (err == EEXIST) kind = ErrorKind::Exists;
    if (err == EACCES || err == EROFS) kind = ErrorKind::ReadOnly;
    return {kind, what + ": " + std::strerror(err)};
}

class PosixFile : public File {
public:
    PosixFile(int fd, std::string path, bool writable)
        : m_fd(fd), m_path(std::move(path)), m_writable(writable), m_view(fd) {
        struct statfs info {};
        const bool known = ::fstatfs(fd, &info) == 0;
        const auto type = static_cast<unsigned long>(info.f_type);
        m_remote = !known || !localType(type);
        // A mapping of a file opened read-only on an overlay stays on the lower layer's file
        // when another program's write copies it up; reads follow the copy.
        m_unmapped = known && type == kOverlayFs && !writable;
    }
    ~PosixFile() override {
        if (m_head) ::munmap(m_head, kHeadViewBytes);
        if (m_window) ::munmap(m_window, m_windowBytes);
        ::close(m_fd);
    }

    Status readAgain(uint64_t offset, void* buffer, size_t n, size_t* got) override {
        if (m_unmapped) return read(offset, buffer, n, got);
        if (m_view.copy(offset, buffer, n)) {
            *got = n;
            return {};
        }
        Status s = read(offset, buffer, n, got);
        if (s) m_view.missed(offset + *got);
        return s;
    }

    void readSoon(uint64_t offset, size_t n) override { m_view.prefetch(offset, n); }

    Status read(uint64_t offset, void* buffer, size_t n, size_t* got) override {
        size_t done = 0;
        while (done < n) {
            ssize_t r = ::pread(m_fd, static_cast<char*>(buffer) + done, n - done,
                                static_cast<off_t>(offset + done));
            if (r < 0) {
                if (errno == EINTR) continue;
                return errnoStatus("Cannot read " + m_path, errno);
            }
            if (r == 0) break;
            done += static_cast<size_t>(r);
        }
        *got = done;
        return {};
    }

    // In pieces that end on 16 KB boundaries of the file: the kernel may cache a file in units
    // as large as the writes that made them, and a later small write in place (a post's row or
    // index page) costs in proportion to the unit it lands in, several times more in one of a
    // megabyte than in one of a few pages.
    Status write(uint64_t offset, const void* data, size_t n) override {
        constexpr uint64_t kPiece = 16 * 1024;
        size_t done = 0;
        while (done < n) {
            const size_t piece =
                size_t(std::min<uint64_t>(n - done, kPiece - (offset + done) % kPiece));
            ssize_t w = ::pwrite(m_fd, static_cast<const char*>(data) + done, piece,
                                 static_cast<off_t>(offset + done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return errnoStatus("Cannot write " + m_path, errno);
            }
            done += static_cast<size_t>(w);
        }
        return {};
    }

    Result<uint64_t> size() override {
        struct stat st;
        if (::fstat(m_fd, &st) != 0) return errnoStatus("Cannot stat " + m_path, errno);
        return static_cast<uint64_t>(st.st_size);
    }

    Status truncate(uint64_t length) override {
        m_view.shorten(length);
        if (m_window && length < m_windowBytes) {
            ::munmap(m_window, m_windowBytes);
            m_window = nullptr;
            m_windowBytes = 0;
        }
        if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0)
            return errnoStatus("Cannot truncate " + m_path, errno);
        return {};
    }

    Status sync() override {
        if (::fdatasync(m_fd) != 0) return errnoStatus("Cannot sync " + m_path, errno);
        return {};
    }

    Status lockRange(uint64_t offset, uint64_t length, LockMode mode) override {
        struct flock fl {};
        fl.l_type = mode == LockMode::Shared ? F_RDLCK : F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = static_cast<off_t>(offset);
        fl.l_len = static_cast<off_t>(length);
        if (::fcntl(m_fd, F_OFD_SETLK, &fl) != 0) {
            if (errno == EAGAIN || errno == EACCES)
                return {ErrorKind::Locked, m_path + " is locked by another workstation"};
            return errnoStatus("Cannot lock " + m_path, errno);
        }
        if (Status s = dropCachedPages(); !s) {
            (void)unlockRange(offset, length);  // the failure to read afresh is the answer
            return s;
        }
        return {};
    }

    // A network file system's client does not refresh its cache when a lock is taken (a FUSE
    // client keeps its pages, and advice to drop them passes over pages that are mapped), but
    // an open of the file checks it against the server, and a FUSE client drops every page
    // of the file then (unless the file system asks it to keep them). The file is opened again
    // through this descriptor's own entry, so it is this very file, whatever its name now
    // names; closing that descriptor leaves this one's locks held (they belong to this open).
    Status dropCachedPages() override {
        if (!m_remote) return {};
        const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
        const int again = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
        if (again < 0) return errnoStatus("Cannot read " + m_path + " afresh", errno);
        ::close(again);
        return {};
    }

    Status unlockRange(uint64_t offset, uint64_t length) override {
        struct flock fl {};
        fl.l_type = F_UNLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = static_cast<off_t>(offset);
        fl.l_len = static_cast<off_t>(length);
        if (::fcntl(m_fd, F_OFD_SETLK, &fl) != 0) return errnoStatus("Cannot unlock " + m_path, errno);
        return {};
    }

    Status lockOpenMode(LockMode mode) override {
        int op = (mode == LockMode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
        if (::flock(m_fd, op) != 0) {
            if (errno == EWOULDBLOCK) return {ErrorKind::InUse, m_path + " is in use"};
            return errnoStatus("Cannot lock " + m_path, errno);
        }
        return {};
    }

    // A shared mapping sees other programs' pwrite()s as they land (one page cache), and its
    // stores are theirs to read the same way.
    const uint8_t* headView() override { return m_unmapped ? nullptr : mapHead(); }

    Status writeHead(uint64_t offset, const void* data, size_t n) override {
        uint8_t* head = m_writable ? writableHead(offset + n) : nullptr;
        if (!head) return write(offset, data, n);
        std::memcpy(head + offset, data, n);
        return {};
    }

private:
    uint8_t* mapHead() {
        if (m_head || m_noHead) return m_head;
        struct stat st;
        if (::fstat(m_fd, &st) != 0 || uint64_t(st.st_size) < kHeadViewBytes) return nullptr;
        const int protection = m_writable ? PROT_READ | PROT_WRITE : PROT_READ;
        void* view = ::mmap(nullptr, kHeadViewBytes, protection, MAP_SHARED, m_fd, 0);
        if (view == MAP_FAILED) {
            m_noHead = true;
            return nullptr;
        }
        m_head = static_cast<uint8_t*>(view);
        return m_head;
    }

    // A view of at least the file's first `end` bytes to write through, when the file holds
    // them: the head view, else a larger one (mapped again only as the file grows).
    uint8_t* writableHead(uint64_t end) {
        if (end <= kHeadViewBytes) return mapHead();
        if (end <= m_windowBytes) return m_window;
        if (end > kHeadWriteBytes) return nullptr;
        struct stat st;
        if (::fstat(m_fd, &st) != 0 || uint64_t(st.st_size) < end) return nullptr;
        const size_t bytes = size_t(std::min<uint64_t>(uint64_t(st.st_size), kHeadWriteBytes));
        void* view = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
        if (view == MAP_FAILED) return nullptr;
        if (m_window) ::munmap(m_window, m_windowBytes);
        m_window = static_cast<uint8_t*>(view);
        m_windowBytes = bytes;
        return m_window;
    }

    int m_fd;
    std::string m_path;
    bool m_writable;
    bool m_remote;    // on a network file system (or one that cannot be told)
    bool m_unmapped;  // read only through the system, never a mapping
    uint8_t* m_head = nullptr;
    uint8_t* m_window = nullptr;  // writes past the head view
    size_t m_windowBytes = 0;
    bool m_noHead = false;
    FileView m_view;  // small reads
};

class PosixFileSystem : public FileSystem {
public:
    Result<std::unique_ptr<File>> open(const std::string& path, OpenMode mode) override {
        int flags = O_CLOEXEC;
        switch (mode) {
            case OpenMode::ReadOnly:
                flags |= O_RDONLY;
                break;
            case OpenMode::ReadWrite:
                flags |= O_RDWR;
                break;
            case OpenMode::CreateNew:
                flags |= O_RDWR | O_CREAT | O_EXCL;
                break;
            case OpenMode::OpenOrCreate:
                flags |= O_RDWR | O_CREAT;
                break;
        }
        int fd = ::open(path.c_str(), flags, 0666);
        if (fd < 0) return errnoStatus("Cannot open " + path, errno);
        return std::unique_ptr<File>(new PosixFile(fd, path, mode != OpenMode::ReadOnly));
    }

    Status remove(const std::string& path) override {
        if (::unlink(path.c_str()) != 0) return errnoStatus("Cannot delete " + path, errno);
        return {};
    }

    Status rename(const std::string& from, const std::string& to) override {
        if (::rename(from.c_str(), to.c_str()) != 0)
            return errnoStatus("Cannot rename " + from, errno);
        return {};
    }

    bool exists(const std::string& path) override { return ::access(path.c_str(), F_OK) == 0; }

    Status syncDirectory(const std::string& directory) override {
        int fd =
            ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return errnoStatus("Cannot open " + directory, errno);
        int r = ::fsync(fd);
        int err = errno;
        ::close(fd);
        if (r != 0) return errnoStatus("Cannot sync " + directory, err);
        return {};
    }

    bool localFolder(const std::string& directory) override {
        struct statfs info {};
        if (::statfs(directory.empty() ? "." : directory.c_str(), &info) != 0) return false;
        return localType(static_cast<unsigned long>(info.f_type));
    }

    Result<std::vector<std::string>> list(const std::string& directory) override {
        DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
        if (!dir) return errnoStatus("Cannot list " + directory, errno);
        std::vector<std::string> names;
        while (dirent* e = ::readdir(dir)) {
            std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
        return names;
    }
};

}  // namespace

FileSystem& FileSystem::posix() {
    static PosixFileSystem fs;
    return fs;
}

std::string resolvePathCase(FileSystem& fs, const std::string& directory, const std::string& name) {
    std::string dir = directory;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    if (fs.exists(dir + name)) return dir + name;
    auto entries = fs.list(directory.empty() ? "." : directory);
    if (entries.ok()) {
        for (const std::string& entry : *entries) {
            if (entry.size() != name.size()) continue;
            bool same = true;
            for (size_t i = 0; i < name.size() && same; ++i)
                same = std::tolower(static_cast<unsigned char>(entry[i])) ==
                       std::tolower(static_cast<unsigned char>(name[i]));
            if (same) return dir + entry;
        }
    }
    return dir + name;
}

}  // namespace tolvenix::db
