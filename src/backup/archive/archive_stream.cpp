/*
 * Carries a byte stream to and from an archive as fixed 4096-byte records, either as blocks on a
 * tape device or in volume files that can span several disks. Writes collect in a 64-record buffer
 * and are flushed to the current volume; reads refill the same buffer with whole records only. A
 * volume is written to its pending ".part" name and renamed once synced, so a stopped run never
 * replaces an existing volume. Callers first call createForWriting or openForReading, then write
 * or read, and finish with close; the destructor calls close quietly, which discards an unfinished
 * pending volume.
 */
#include "backup/archive/archive_stream.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>

#include "backup/archive/archive_errors.h"
#include "backup/archive/tape_device.h"

namespace tolvenix::archive {

namespace {

const QString kCantCreateArchive = QStringLiteral("Can´t create/access archive file");
const QString kVolumeFailed = QStringLiteral("Backup file could not be created/accessed");
const QString kTapeFailed = QStringLiteral("Other tape error occured");
const QString kEarlyEnd = QStringLiteral("Early end of file detected");
const QString kDiskFullDuringWrite = QStringLiteral("Disk full during write of archive");
const QString kNoSpaceLeft = QStringLiteral("No space left on device");

// Converts a Qt path to the 8-bit file name encoding that QFile uses, for the std::string file
// system calls.
std::string local(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Records written or read in one go.
constexpr size_t kRecordsAtOnce = 64;
constexpr size_t kRecord = 4096;

}  // namespace

// The buffer holds 64 records, 64 * 4096 = 262144 bytes, and is used for writing or for reading,
// never both.
ArchiveStream::ArchiveStream(db::FileSystem& fs, Options options)
    : m_fs(fs), m_options(std::move(options)), m_buffer(kRecordsAtOnce * kRecord) {}

ArchiveStream::~ArchiveStream() { close(true); }

// With span the last extension gives way to a three-digit volume number: folder "/b", "data.tvx",
// volume 2 gives "/b/data.002". A name whose only dot is its first character keeps it, so ".tvx"
// becomes ".tvx.002".
QString ArchiveStream::volumePath(const QString& folder, const QString& baseName, bool span,
                                  int volume) {
    QString base = baseName;
    if (span) {
        const int dot = base.lastIndexOf(QLatin1Char('.'));
        if (dot > 0) base.truncate(dot);
        base += QStringLiteral(".%1").arg(volume, 3, 10, QLatin1Char('0'));
    }
    return folder + QLatin1Char('/') + base;
}

QString ArchiveStream::pendingPath(const QString& volumePath) {
    return volumePath + QStringLiteral(".part");
}

QString ArchiveStream::pathOf(int volume) const {
    return volumePath(m_options.folder, m_options.baseName, m_options.span, volume);
}

QString ArchiveStream::currentPath() const { return pathOf(m_volume); }

bool ArchiveStream::openPending() {
    // Truncating to zero keeps the bytes of an earlier, killed run's part file out of this volume.
    auto file = m_fs.open(local(pendingPath(currentPath())), db::OpenMode::OpenOrCreate);
    if (!file || !(*file)->truncate(0)) return false;
    m_file = std::move(*file);
    m_volumeOffset = 0;
    return true;
}

void ArchiveStream::putVolumeInPlace() {
    // Syncing comes before the rename so the volume's name is only ever given to complete data,
    // and the directory sync makes the rename itself durable.
    const db::Status synced = m_file->sync();
    m_file.reset();
    const std::string pending = local(pendingPath(currentPath()));
    db::Status s = synced;
    if (s) s = m_fs.rename(pending, local(currentPath()));
    if (s) s = m_fs.syncDirectory(local(m_options.folder));
    if (!s) {
        // Clean-up beside the error thrown below; a pending volume is never taken for a volume.
        (void)m_fs.remove(pending);
        throw ArchiveError{kBackupWriteError,
                           QStringLiteral("Error during writing data to the backup archive (%1)")
                               .arg(QString::fromStdString(s.message()))};
    }
}

void ArchiveStream::removeLaterVolumes() {
    if (!m_options.span) return;
    // Stale volumes of an earlier, longer archive: one left behind is never read, as a reader
    // stops where this archive's entries end.
    for (int n = m_volume + 1; m_fs.exists(local(pathOf(n))); ++n)
        (void)m_fs.remove(local(pathOf(n)));
}

void ArchiveStream::dropPending() {
    // Without an open file there is no pending volume, for example after putVolumeInPlace has
    // already closed it.
    if (!m_file) return;
    m_file.reset();
    // Only after a failure already thrown; a pending volume is never taken for a volume.
    (void)m_fs.remove(local(pendingPath(currentPath())));
}

bool ArchiveStream::askForDisk(int diskNo) {
    // Without a prompt every disk request answers false, which callers turn into a user abort.
    return m_options.prompt ? m_options.prompt(diskNo) : false;
}

void ArchiveStream::tapeCall(const db::Status& status, const QString& message) {
    if (!status) {
        throw ArchiveError{kTapeError,
                           message + QStringLiteral(" (%1)").arg(QString::fromStdString(status.message()))};
    }
}

void ArchiveStream::createForWriting() {
    m_writing = true;
    m_volume = 1;
    m_used = 0;
    if (m_options.tape) {
        tapeCall(m_options.tape->rewind(), kTapeFailed);
        tapeCall(m_options.tape->setBlockSize(kRecord), kTapeFailed);
        return;
    }
    // A folder that cannot be created is reported with the volume message, a part file that cannot
    // be opened with the archive message.
    if (!QDir().mkpath(m_options.folder)) throw ArchiveError{kCreateStreamError, kVolumeFailed};
    if (!openPending()) throw ArchiveError{kCreateStreamError, kCantCreateArchive};
    m_used = 0;
}

void ArchiveStream::openForReading() {
    m_writing = false;
    m_volume = 1;
    m_used = m_filled = 0;
    if (m_options.tape) {
        tapeCall(m_options.tape->rewind(), kTapeFailed);
        tapeCall(m_options.tape->setBlockSize(kRecord), kTapeFailed);
        return;
    }
    auto file = m_fs.open(local(currentPath()), db::OpenMode::ReadOnly);
    if (!file) throw ArchiveError{kCreateStreamError, kCantCreateArchive};
    m_file = std::move(*file);
    m_volumeOffset = 0;
    m_used = m_filled = 0;
}

void ArchiveStream::write(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        // Copies at most the free part of the buffer and flushes it once full: 300000 bytes into
        // an empty buffer flush 262144 and leave 37856 buffered.
        const size_t step = std::min(n, m_buffer.size() - m_used);
        std::memcpy(m_buffer.data() + m_used, p, step);
        m_used += step;
        m_bytesWritten += step;
        p += step;
        n -= step;
        if (m_used == m_buffer.size()) writeRecords();
    }
}

void ArchiveStream::writeRecords() {
    if (m_options.tape) {
        for (size_t at = 0; at < m_used; at += kRecord) {
            tapeCall(m_options.tape->writeBlock(m_buffer.data() + at, kRecord),
                     QStringLiteral("Tape error during write"));
        }
        m_used = 0;
        return;
    }
    // The whole records of the buffer in one write; when that fails, one by one, so the volume
    // ends at its last whole record.
    if (m_used > kRecord && m_file->write(m_volumeOffset, m_buffer.data(), m_used)) {
        m_volumeOffset += m_used;
    } else {
        for (size_t at = 0; at < m_used; at += kRecord) writeRecord(m_buffer.data() + at);
    }
    m_used = 0;
}

void ArchiveStream::writeRecord(const uint8_t* record) {
    for (;;) {
        const db::Status s = m_file->write(m_volumeOffset, record, kRecord);
        if (s) break;
        // Only a spanned archive on removable media moves to another volume; anywhere else a
        // failed record ends the run.
        if (!m_options.span || !m_options.removable) {
            if (s.kind() == db::ErrorKind::DiskFull) {
                // A disk that cannot be changed: asking for the next one would only ask again.
                throw ArchiveError{kDiskFullError, m_options.span ? kNoSpaceLeft
                                                                  : kDiskFullDuringWrite};
            }
            throw ArchiveError{kBackupWriteError, QString::fromStdString(s.message())};
        }
        // Afterwards the loop retries the same record at offset 0 of the new volume.
        nextVolumeForWriting();
    }
    m_volumeOffset += kRecord;
}

void ArchiveStream::nextVolumeForWriting() {
    // The volume ends at its last whole record: a record is never split between two disks. It
    // takes its name before its disk is taken out.
    if (db::Status s = m_file->truncate(m_volumeOffset); !s) {
        m_file.reset();
        (void)m_fs.remove(local(pendingPath(currentPath())));  // clean-up beside the error
        throw ArchiveError{kBackupWriteError, QString::fromStdString(s.message())};
    }
    putVolumeInPlace();
    ++m_volume;
    const QString previous = pathOf(m_volume - 1);
    for (;;) {
        if (!askForDisk(m_volume)) throw ArchiveError{kUserAbortion, kUserAbortDiskChange};
        // The full disk still in the drive: ask again.
        if (m_fs.exists(local(previous))) continue;
        QDir().mkpath(m_options.folder);
        if (openPending()) return;
        // Without this option a part file that cannot be opened leads to another disk request.
        if (m_options.abortWhenVolumeFails) throw ArchiveError{kCreateStreamError, kVolumeFailed};
    }
}

void ArchiveStream::read(void* data, size_t n, const QString& shortMessage) {
    auto* p = static_cast<uint8_t*>(data);
    while (n > 0) {
        // Refills only when every buffered byte has been consumed; an empty archive throws with
        // the caller's message.
        if (m_used == m_filled && !fillRecord()) throw ArchiveError{kBackupReadError, shortMessage};
        const size_t step = std::min(n, m_filled - m_used);
        std::memcpy(p, m_buffer.data() + m_used, step);
        m_used += step;
        m_bytesRead += step;
        p += step;
        n -= step;
    }
}

bool ArchiveStream::fillRecord() {
    if (m_options.tape) {
        size_t got = 0;
        tapeCall(m_options.tape->readBlock(m_buffer.data(), kRecord, &got),
                 QStringLiteral("Tape error during read"));
        // A filemark inside a file's records, or the end of the recorded part.
        if (got != kRecord) throw ArchiveError{kBackupReadError, kEarlyEnd};
        m_used = 0;
        m_filled = got;
        return true;
    }
    for (;;) {
        size_t got = 0;
        if (m_file) {
            const db::Status s = m_file->read(m_volumeOffset, m_buffer.data(), m_buffer.size(), &got);
            if (!s) {
                throw ArchiveError{kBackupReadError,
                                   QStringLiteral("File I/O error during read of backup archive")};
            }
        }
        // Whole records only: a short one at a volume's end is read whole from the next one.
        if (got >= kRecord) {
            // Keeps whole records only and advances the offset by them: got 10000 gives m_filled
            // 8192, and the trailing 1808 bytes are read again from that offset on the next call.
            m_filled = got / kRecord * kRecord;
            m_volumeOffset += m_filled;
            m_used = 0;
            return true;
        }
        if (!m_options.span) {
            throw ArchiveError{kBackupReadError, kEarlyEnd};
        }
        // A short record at a volume's end is read whole from the next volume.
        nextVolumeForReading();
    }
}

void ArchiveStream::nextVolumeForReading() {
    m_file.reset();
    ++m_volume;
    const QString previous =
        volumePath(m_options.folder, m_options.baseName, m_options.span, m_volume - 1);
    for (;;) {
        // An existing volume that cannot be opened is either fatal or leads to asking for the disk
        // again.
        if (m_fs.exists(local(currentPath()))) {
            auto file = m_fs.open(local(currentPath()), db::OpenMode::ReadOnly);
            if (file) {
                m_file = std::move(*file);
                m_volumeOffset = 0;
                return;
            }
            if (m_options.abortWhenVolumeFails) {
                throw ArchiveError{kCreateStreamError, kVolumeFailed};
            }
        }
        // Keeps asking while the wanted volume is missing and the previous volume's name is still
        // there; once either changes the outer loop checks again.
        do {
            if (!askForDisk(m_volume)) throw ArchiveError{kUserAbortion, kUserAbortDiskChange};
        } while (!m_fs.exists(local(currentPath())) && m_fs.exists(local(previous)));
    }
}

void ArchiveStream::fillUpRecord() {
    // Pads with zeros to the record boundary and counts the padding as written: m_used 5000 has a
    // tail of 904, so 3192 zero bytes bring it to 8192.
    if (const size_t tail = m_used % kRecord; tail > 0) {
        std::memset(m_buffer.data() + m_used, 0, kRecord - tail);
        m_bytesWritten += kRecord - tail;
        m_used += kRecord - tail;
    }
}

void ArchiveStream::endTapeFile() {
    fillUpRecord();
    writeRecords();
    tapeCall(m_options.tape->writeFilemarks(1), QStringLiteral("Tape error during write of filemark"));
}

void ArchiveStream::skipOnTape(int filemarks) {
    // Discarding the buffer makes the next read start at a fresh block after the marks; zero marks
    // only drop the buffer.
    m_used = m_filled = 0;
    if (filemarks > 0) {
        tapeCall(m_options.tape->spaceFilemarks(filemarks),
                 QStringLiteral("Tape error while spacing over files"));
    }
}

void ArchiveStream::close(bool quiet) {
    if (m_options.tape) {
        // A tape opened for reading has nothing to flush.
        if (!m_writing) return;
        try {
            fillUpRecord();
            writeRecords();
            // A failure while closing is swallowed when quiet, and the stream is marked as no
            // longer writing either way.
            tapeCall(m_options.tape->writeFilemarks(0), kTapeFailed);
        } catch (const ArchiveError&) {
            if (!quiet) throw;
        }
        m_writing = false;
        return;
    }
    if (!m_file) return;
    // A volume opened for reading is only closed.
    if (!m_writing) {
        m_file.reset();
        return;
    }
    // A run that stops removes what it wrote of the current volume: the volume it would have
    // replaced stays.
    if (quiet) {
        dropPending();
        return;
    }
    try {
        fillUpRecord();
        // A buffer that was already empty writes nothing, so no zero-length record is added.
        if (m_used > 0) writeRecords();
        putVolumeInPlace();
    } catch (const ArchiveError&) {
        // The pending file is removed before the error is passed on, so the volume it would have
        // replaced stays as it was.
        dropPending();
        throw;
    }
    // Runs only after the last volume is in place, so a failed close never removes any volumes.
    removeLaterVolumes();
}

}  // namespace tolvenix::archive
