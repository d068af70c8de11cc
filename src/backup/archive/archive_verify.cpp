// The read-back check after a backup: every file's blocks are read from the volumes, inflated,
// and their checksum compared with the directory's.
#include "backup/archive/archive_stream.h"
#include "backup/archive/block_codec.h"
#include "backup/archive/ubackpro.h"

namespace tolvenix::archive {

namespace {

// A file that keeps only the checksum and length of what is written to it.
class ChecksumSink : public db::File {
public:
    db::Status read(uint64_t, void*, size_t, size_t* got) override {
        *got = 0;
        return {};
    }
    db::Status write(uint64_t, const void* data, size_t n) override {
        reg = crcUpdate(reg, data, n);
        return {};
    }
    db::Result<uint64_t> size() override { return uint64_t(0); }
    db::Status truncate(uint64_t) override { return {}; }
    db::Status lockRange(uint64_t, uint64_t, db::LockMode) override { return {}; }
    db::Status unlockRange(uint64_t, uint64_t) override { return {}; }
    db::Status lockOpenMode(db::LockMode) override { return {}; }
    uint32_t reg = crcStart();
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
        for (size_t i = 0; i < rows.size() && i < m_entries.size(); ++i) {
            ChecksumSink sink;
            QString fault;
            const int64_t length = readBlocks(stream, rows[i], &sink, &fault);
            const QString path = m_sources[i];
            const QString plain = QStringLiteral("File %1 backed up successfully").arg(path);
            const qsizetype line = m_log.indexOf(plain);
            if (fault.isEmpty() && length == rows[i].size && (NoFileCRCs || sink.reg == rows[i].crc)) {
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
