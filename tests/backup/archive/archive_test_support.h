#pragma once

// Helpers of the archive tests: a folder of practice files, byte-exact reads, the logical
// stream of an archive, and a file system whose "disk" holds a fixed number of bytes.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "backup/archive/archive_format.h"
#include "backup/archive/ubackpro.h"
#include "tolvenix/db/file_system.h"

namespace tolvenix::test {

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

inline void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Text that compresses (table-like rows), or bytes that do not.
inline QByteArray RowsOf(int n, int seed) {
    QByteArray out;
    for (int i = 0; out.size() < n; ++i) {
        out += QByteArray(" SMI%1Smith               John      (800)555-%2 ")
                   .replace("%1", QByteArray::number(seed * 1000 + i))
                   .replace("%2", QByteArray::number(1000 + i % 9000));
    }
    return out.left(n);
}

inline QByteArray NoiseOf(int n, unsigned seed) {
    std::mt19937 gen(seed);
    QByteArray out(n, '\0');
    for (char& c : out) c = char(gen());
    return out;
}

// The logical stream of an archive: its volumes' whole records, in order.
inline QByteArray LogicalStream(const QString& folder, const QString& base = "ROVUZADE") {
    QByteArray out;
    for (int n = 1;; ++n) {
        const QString path = QStringLiteral("%1/%2.%3").arg(folder, base).arg(n, 3, 10, QChar('0'));
        if (!QFile::exists(path)) break;
        const QByteArray volume = ReadAll(path);
        out += volume.left(volume.size() / 4096 * 4096);
    }
    return out;
}

// A disk of `capacity` bytes under `folder`: writes to files there that would go beyond it fail
// as a full disk. Files elsewhere are not counted. Files whose name ends in `failingSync` (when
// given) cannot be synced.
class SmallDiskFileSystem : public db::FileSystem {
public:
    SmallDiskFileSystem(QString folder, uint64_t capacity, std::string failingSync = {})
        : m_folder(std::move(folder)),
          m_capacity(capacity),
          m_failingSync(std::move(failingSync)) {}

    uint64_t used() const {
        uint64_t total = 0;
        for (const QFileInfo& f : QDir(m_folder).entryInfoList(QDir::Files)) total += f.size();
        return total;
    }
    bool onDisk(const std::string& path) const {
        return QString::fromStdString(path).startsWith(m_folder + '/');
    }

    class LimitedFile : public db::File {
    public:
        LimitedFile(SmallDiskFileSystem& fs, std::unique_ptr<db::File> real, bool counted,
                    bool syncFails)
            : m_fs(fs), m_real(std::move(real)), m_counted(counted), m_syncFails(syncFails) {}
        db::Status read(uint64_t o, void* b, size_t n, size_t* got) override {
            return m_real->read(o, b, n, got);
        }
        db::Status write(uint64_t o, const void* d, size_t n) override {
            if (m_counted) {
                const uint64_t size = m_real->size().value();
                const uint64_t growth = o + n > size ? o + n - size : 0;
                if (m_fs.used() + growth > m_fs.m_capacity) {
                    return {db::ErrorKind::DiskFull, "No space left on device"};
                }
            }
            return m_real->write(o, d, n);
        }
        db::Result<uint64_t> size() override { return m_real->size(); }
        db::Status truncate(uint64_t l) override { return m_real->truncate(l); }
        db::Status sync() override {
            return m_syncFails ? db::Status{db::ErrorKind::Io, "Input/output error"}
                               : m_real->sync();
        }
        db::Status lockRange(uint64_t o, uint64_t l, db::LockMode m) override {
            return m_real->lockRange(o, l, m);
        }
        db::Status unlockRange(uint64_t o, uint64_t l) override { return m_real->unlockRange(o, l); }
        db::Status lockOpenMode(db::LockMode m) override { return m_real->lockOpenMode(m); }

    private:
        SmallDiskFileSystem& m_fs;
        std::unique_ptr<db::File> m_real;
        bool m_counted;
        bool m_syncFails;
    };

    db::Result<std::unique_ptr<db::File>> open(const std::string& path, db::OpenMode mode) override {
        auto real = posix().open(path, mode);
        if (!real) return real.status();
        return std::unique_ptr<db::File>(
            std::make_unique<LimitedFile>(*this, std::move(*real), onDisk(path),
                                          !m_failingSync.empty() && path.ends_with(m_failingSync)));
    }
    db::Status remove(const std::string& p) override { return posix().remove(p); }
    db::Status rename(const std::string& f, const std::string& t) override {
        return posix().rename(f, t);
    }
    bool exists(const std::string& p) override { return posix().exists(p); }
    db::Result<std::vector<std::string>> list(const std::string& d) override {
        return posix().list(d);
    }

private:
    QString m_folder;
    uint64_t m_capacity;
    std::string m_failingSync;
};

// The backup folder stands for a drive whose full disk can be changed for another.
inline void OnChangeableDisks(archive::TUBackPro& run) {
    run.DestinationIsRemovable = [](const QString&) { return true; };
}

// A folder of practice files and a second folder to restore into.
class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* sub : {"data", "backup", "restore"}) QDir(m_dir.path()).mkdir(sub);
    }
    QString data(const QString& name = {}) const { return path("data", name); }
    QString backup(const QString& name = {}) const { return path("backup", name); }
    QString restored(const QString& name = {}) const { return path("restore", name); }
    QString path(const char* sub, const QString& name) const {
        const QString folder = m_dir.filePath(sub);
        return name.isEmpty() ? folder : folder + '/' + name;
    }

    // A backup of `masks` (each relative to the data folder) into the backup folder.
    void prepareBackup(archive::TUBackPro& run, const QStringList& masks) const {
        run.BackupDestination = backup();
        for (const QString& mask : masks) run.IncludeNames << data(mask);
    }
    void prepareRestore(archive::TUBackPro& run, const QStringList& masks,
                        const QString& into = {}) const {
        run.BackupDestination = backup();
        run.RestoreTo = into.isEmpty() ? restored() : into;
        run.IncludeNames = masks;
    }

    QTemporaryDir m_dir;
};

}  // namespace tolvenix::test
