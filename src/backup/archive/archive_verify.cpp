// The read-back check after a backup: every file's blocks are read from the volumes, inflated,
// and their checksum compared with the directory's.
#include "backup/archive/archive_stream.h"
#include "backup/archive/block_codec.h"
#include "backup/archive/ubackpro.h"

namespace tolvenix::archive {

namespace {

// A file that keeps nothing of what is written to it: the reader takes the checksum.
class DiscardingFile : public db::File {
public:
    db::Status read(uint64_t, void*, size_t, size_t* got) override {
        *got = 0;
        return {};
    }
    db::Status write(uint64_t, const void*, size_t) override { return {}; }
    db::Result<uint64_t> size() override { return uint64_t(0); }
    db::Status truncate(uint64_t) override { return {}; }
    db::Status lockRange(uint64_t, uint64_t, db::LockMode) override { return {}; }
    db::Status unlockRange(uint64_t, uint64_t) override { return {}; }
    db::Status lockOpenMode(db::LockMode) override { return {}; }
};

}  // namespace

void TUBackPro::verify() {
    ArchiveStream::Options options = streamOptions();
    // The volumes must all be in the destination; no disk is asked for.
    options.prompt = [](int) { return false; };
    ArchiveStream stream(m_fs, options);
    int failed = 0;
    try {
        stream.openForReading();
        m_pool = std::make_unique<WorkerPool>(threadCount());
        const std::vector<ArchiveFileEntry> rows = readDirectory(stream);
        // Only what was read back and found sound counts as verified.
        m_statistic.bytesVerified = int64_t(stream.bytesRead());
        for (size_t i = 0; i < rows.size() && i < m_entries.size(); ++i) {
            const uint64_t start = stream.bytesRead();
            DiscardingFile sink;
            QString fault;
            uint32_t crc = 0;
            const int64_t length = readBlocks(stream, rows[i], &sink, &fault, &crc);
            const QString path = m_sources[i];
            const QString plain = QStringLiteral("File %1 backed up successfully").arg(path);
            const qsizetype line = m_log.indexOf(plain);
            if (fault.isEmpty() && length == rows[i].size && (NoFileCRCs || crc == rows[i].crc)) {
                m_statistic.bytesVerified += int64_t(stream.bytesRead() - start);
                if (line >= 0) {
                    m_log[line] = QStringLiteral("File %1 backed up and verified successfully").arg(path);
                }
            } else if (line >= 0) {
                ++failed;
                ++m_errors;
                m_log[line] = QStringLiteral("ERROR #%1: File %2 failed verification").arg(m_errors).arg(path);
            }
        }
    } catch (const ArchiveError& e) {
        m_statistic.bytesVerified = 0;
        m_log << QStringLiteral("WARNING :the archive could not be read back (%1); nothing was "
                                "verified")
                     .arg(e.message);
        ++m_warnings;
        return;
    }
    m_verified = true;
    if (failed > 0) {
        throw ArchiveError{kVerificationFailed,
                           QStringLiteral("%1 files failed verification").arg(failed)};
    }
}

}  // namespace tolvenix::archive
