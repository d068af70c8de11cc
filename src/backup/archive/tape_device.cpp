/*
 * Drives a Linux tape through a file descriptor: block reads and writes go straight to it, one
 * call per block, and every other command is one MTIOCTOP request with an operation and a count.
 * OpenLinuxTape opens the device read-write, keeps it only when the driver answers a status
 * request, and gives the descriptor to LinuxTape, which closes it when destroyed. Every failure
 * becomes a db::Status with errno's text.
 */
#include "backup/archive/tape_device.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mtio.h>
#include <unistd.h>

namespace tolvenix::archive {

namespace {

db::Status failure(const char* what) {
    // errno is saved before strerror and the string building can overwrite it; ENOSPC maps to
    // DiskFull, everything else to Io.
    const int error = errno;
    return {error == ENOSPC ? db::ErrorKind::DiskFull : db::ErrorKind::Io,
            std::string(what) + ": " + std::strerror(error)};
}

class LinuxTape : public TapeDevice {
public:
    explicit LinuxTape(int fd) : m_fd(fd) {}
    ~LinuxTape() override { ::close(m_fd); }

    db::Status rewind() override { return operation(MTREW, 1, "rewind"); }
    db::Status setBlockSize(size_t bytes) override {
        return operation(MTSETBLK, int(bytes), "set the block size");
    }
    db::Status writeBlock(const uint8_t* data, size_t n) override {
        const ssize_t done = ::write(m_fd, data, n);
        if (done == ssize_t(n)) return {};
        // A short write sets no errno, so it is marked ENOSPC and reported as DiskFull, e.g. when
        // 2000 of 4096 bytes were written.
        if (done >= 0) errno = ENOSPC;  // the end of the tape
        return failure("tape write");
    }
    db::Status readBlock(uint8_t* data, size_t n, size_t* got) override {
        const ssize_t done = ::read(m_fd, data, n);
        if (done < 0) return failure("tape read");
        *got = size_t(done);
        return {};
    }
    db::Status writeFilemarks(int count) override {
        return operation(MTWEOF, count, "write a filemark");
    }
    db::Status spaceFilemarks(int count) override {
        return operation(MTFSF, count, "space over filemarks");
    }
    db::Status unload() override { return operation(MTOFFL, 1, "unload"); }

private:
    db::Status operation(short op, int count, const char* what) {
        struct mtop request {};
        request.mt_op = op;
        request.mt_count = count;
        return ::ioctl(m_fd, MTIOCTOP, &request) == 0 ? db::Status{} : failure(what);
    }

    int m_fd;
};

}  // namespace

db::Result<std::unique_ptr<TapeDevice>> OpenLinuxTape(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return failure(("open " + path).c_str());
    // Only a tape drive answers the driver's status request.
    struct mtget status {};
    if (::ioctl(fd, MTIOCGET, &status) != 0) {
        ::close(fd);
        return db::Status{db::ErrorKind::Invalid, path + " is no tape drive"};
    }
    return std::unique_ptr<TapeDevice>(std::make_unique<LinuxTape>(fd));
}

}  // namespace tolvenix::archive
