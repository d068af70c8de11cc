/*
 * Collects the files named by include masks, less the excludes, and writes them as one archive
 * onto a disk folder (optionally spanned), a tape, or a local spool that is then uploaded by FTP.
 * Backup resets the run's state and calls runBackup. That checks the settings, scans, and writes
 * the header, an optional cipher preamble, the entry count and the entry table. It then writes
 * each file as blocks closed by an empty block header, and finally saves the manifest and
 * verifies. m_entries, m_sources and m_times stay parallel, index for index. Failures travel as
 * ArchiveError up to runBackup, which turns them into a result code.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <sys/stat.h>
#include <thread>

#include "backup/archive/archive_cipher.h"
#include "backup/archive/archive_masks.h"
#include "backup/archive/archive_stream.h"
#include "backup/archive/background_sync.h"
#include "backup/archive/block_codec.h"
#include "backup/archive/manifest_digest.h"
#include "backup/archive/ubackpro.h"
#include "core/shell/messages.h"

namespace tolvenix::archive {

namespace {

// Files are read and compressed this many pieces at a time, so the pool has work to share.
constexpr size_t kPiecesPerBatch = 256;

const QString kScanAborted = QStringLiteral("Terminated by user during file scan");

// Gives 0 when the file cannot be opened or read, the same value an entry gets with CRCs switched
// off.
uint32_t fileCrc(db::FileSystem& fs, const QString& path) {
    auto file = fs.open(LocalPath(path), db::OpenMode::ReadOnly);
    int64_t length = 0;
    return file ? FileCrc32(**file, &length) : 0;
}

// libdeflate's levels, named as zlib's: maximum is 9 (libdeflate's levels above 9 go past what
// zlib can make and cost far more for about 1 % less). Fixed, so the same files give the same
// archive.
int compressionLevel(TCompressData mode) {
    return mode == TCompressData::CDM_QuickCompression ? 1 : 9;
}

}  // namespace

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Reads in 64 KiB steps until a read yields nothing, so the length is what was read, not a size
// asked up front. A failed read gives length -1 and CRC 0.
uint32_t FileCrc32(db::File& file, int64_t* length) {
    std::vector<uint8_t> buffer(64 * 1024);
    uint32_t reg = crcStart();
    uint64_t offset = 0;
    for (;;) {
        size_t got = 0;
        if (!file.read(offset, buffer.data(), buffer.size(), &got)) {
            *length = -1;
            return 0;
        }
        if (got == 0) break;
        reg = crcUpdate(reg, buffer.data(), got);
        offset += got;
    }
    *length = int64_t(offset);
    return reg;
}

TUBackPro::TUBackPro(db::FileSystem& fs) : m_fs(fs) {}

TUBackPro::~TUBackPro() = default;

// hardware_concurrency may report 0, so the fallback is at least one thread.
int TUBackPro::threadCount() const {
    return CompressionThreads > 0 ? CompressionThreads
                                  : int(std::max(1u, std::thread::hardware_concurrency()));
}

// Success clears the last error; a failure keeps its message and adds the code's text to the log.
int TUBackPro::finish(int code, const QString& message) {
    m_lastError = code == kArchiveOk ? QString() : message;
    if (code != kArchiveOk) m_log << ArchiveErrorText(code);
    return code;
}

// Over FTP the stream writes one unspanned volume into the spool, since sendToServer uploads only
// volume 1 from there, so makeSpool must run first.
ArchiveStream::Options TUBackPro::streamOptions() {
    ArchiveStream::Options options;
    options.folder = BackupDestination;
    options.baseName = ArchiveBaseName;
    options.span = SpanDisks;
    options.prompt = [this](int diskNo) { return askForDisk(diskNo); };
    options.abortWhenVolumeFails = HandleFileReadError == TReaction::AW_ABORT;
    options.tape = BackupToTape ? m_tape.get() : nullptr;
    if (BackupToFTP && m_spool) {
        options.folder = m_spool->path();
        options.span = false;
    }
    return options;
}

QString TUBackPro::makeSpool() {
    m_spool = std::make_unique<QTemporaryDir>();
    if (!m_spool->isValid()) {
        throw ArchiveError{kFtpError, QStringLiteral("Cannot create a FTP connection (no local "
                                                     "temporary folder)")};
    }
    return m_spool->path();
}

// Any fault text from FtpStore fails the backup as an FTP error, and the archive never counts as
// placed.
void TUBackPro::sendToServer() {
    const QString local = ArchiveStream::volumePath(m_spool->path(), ArchiveBaseName, false, 1);
    const QString fault = FtpStore(FTPConnection, BackupDestination, ArchiveBaseName, local);
    if (!fault.isEmpty()) {
        throw ArchiveError{kFtpError, QStringLiteral("Cannot create a FTP connection (%1)").arg(fault)};
    }
}

void TUBackPro::fetchFromServer() {
    const QString local =
        ArchiveStream::volumePath(makeSpool(), ArchiveBaseName, false, 1);
    const QString fault = FtpRetrieve(FTPConnection, BackupDestination, ArchiveBaseName, local);
    if (!fault.isEmpty()) {
        throw ArchiveError{kFtpError, QStringLiteral("Cannot create a FTP connection (%1)").arg(fault)};
    }
}

// A drive handed in through Tape is used as it is; only without one is TapeDevicePath opened.
void TUBackPro::openTape() {
    m_tape = Tape;
    if (m_tape) return;
    auto opened = OpenLinuxTape(LocalPath(TapeDevicePath));
    if (!opened) {
        throw ArchiveError{kTapeError, QStringLiteral("No tape drive found (%1)")
                                           .arg(QString::fromStdString(opened.status().message()))};
    }
    m_tape = std::move(*opened);
}

void TUBackPro::ejectTape() {
    // The backup is written whatever the drive does: a tape left in is only not ejected.
    if (m_tape && EjectTape) (void)m_tape->unload();
    m_tape.reset();
}

// A handler starts from AW_IGNORE, so one that leaves the reaction alone goes on, and only
// AW_ABORT stops. Without a handler the member Messages' first line is shown with %d as the disk
// number and %s as the destination.
bool TUBackPro::askForDisk(int diskNo) {
    TReaction reaction = TReaction::AW_IGNORE;
    if (OnNextDisk) {
        OnNextDisk(diskNo, reaction);
        return reaction != TReaction::AW_ABORT;
    }
    QString text = Messages.value(0);
    text.replace(QStringLiteral("%d"), QString::number(diskNo));
    text.replace(QStringLiteral("%s"), BackupDestination);
    return ::tolvenix::Messages::show({MessageKind::Information, text,
                                       MessageButtons::OkCancel, {}}) != MessageAnswer::Cancel;
}

// Only background runs on the application's own thread pump events; elsewhere nothing happens.
void TUBackPro::letEventsRun() const {
    const QCoreApplication* app = QCoreApplication::instance();
    if (RunInBackground && app && QThread::currentThread() == app->thread()) {
        QCoreApplication::processEvents();
    }
}

void TUBackPro::askScan(const TScanEvent& event, const QString& name,
                        const QString& abortMessage) {
    if (!event) return;
    TReaction reaction = TReaction::AW_IGNORE;
    event(name, reaction);
    if (reaction == TReaction::AW_ABORT) throw ArchiveError{kUserAbortion, abortMessage};
}

// bytesRead already includes this file. The percentage is rounded: 1000 of 3000 bytes gives 33,
// 2000 gives 67.
void TUBackPro::tellProgress(const QString& file, int64_t size, const QString& cancelMessage) {
    ++m_statistic.filesDone;
    m_statistic.currentFile = file;
    m_statistic.currentSize = size;
    const int64_t done = m_statistic.bytesRead;
    // Nothing to copy is all done.
    m_statistic.percentDone =
        m_statistic.totalBytes > 0 ? int(std::llround(double(done) * 100 / m_statistic.totalBytes))
                                   : 100;
    bool cancel = false;
    if (OnStatistic) OnStatistic(m_statistic, cancel);
    if (cancel) throw ArchiveError{kUserAbortion, cancelMessage};
    letEventsRun();
}

// Every field a run fills is reset first, so one object can back up again. Cipher, digest, tape
// and spool are released after the run, whatever its code.
int TUBackPro::Backup() {
    m_entries.clear();
    m_sources.clear();
    m_times.clear();
    m_complete.clear();
    m_log.clear();
    m_claims.clear();
    m_archivePlaced = false;
    m_statistic = {};
    m_errors = m_warnings = m_unchanged = 0;
    m_verified = false;
    m_started = QDateTime::currentDateTime();
    const int code = runBackup();
    m_cipher.reset();
    m_manifestDigest.reset();
    ejectTape();
    m_spool.reset();
    writeLog(true, code);
    return code;
}

// The checks run in order and the first failure wins: encryption with an empty key reports a
// missing key, not a short one.
int TUBackPro::runBackup() {
    std::unique_ptr<ArchiveStream> stream;
    try {
        if (EncryptData && EncryptKey.isEmpty()) {
            throw ArchiveError{kParameterError, QStringLiteral("No encryption key given")};
        }
        if (IncludeNames.isEmpty()) {
            throw ArchiveError{kParameterError, QStringLiteral("No files to backup")};
        }
        if (!BackupToTape && !BackupToFTP && SpanDisks &&
            ArchiveBaseName.contains(QLatin1Char('.'))) {
            throw ArchiveError{kParameterError,
                               QStringLiteral("In multi disk spanning mode no extension must be given")};
        }
        if (VerifyDuringBackup && BackupToTape) {
            throw ArchiveError{kParameterError,
                               QStringLiteral("Can´t verify tape backups during tape writes")};
        }
        if (EncryptData && EncryptKey.size() < 8) {
            throw ArchiveError{kWrongPassword, QStringLiteral("Password too short")};
        }
        if (!BackupToFTP && (BackupMode == TBackupMode::BM_Incremental ||
                             BackupMode == TBackupMode::BM_Differential)) {
            loadManifest();
        }
        scan();
        for (const auto& entry : m_entries) m_statistic.totalBytes += entry.size;
        // With nothing to back up, no stream is opened and no archive is written, yet the run
        // succeeds.
        if (m_entries.empty()) {
            m_statistic.percentDone = 100;
            return finish(kArchiveOk, {});
        }
        if (!BackupToTape && !BackupToFTP && SpanDisks && AskForFirstDisk && !askForDisk(1)) {
            throw ArchiveError{kUserAbortion, kUserAbortDiskChange};
        }
        if (BackupToTape) openTape();
        if (BackupToFTP) makeSpool();
        ArchiveStream::Options options = streamOptions();
        // Over FTP, span is already off, so the destination is never treated as removable.
        options.removable = options.span && !BackupToTape && DestinationIsRemovable &&
                            DestinationIsRemovable(options.folder);
        stream = std::make_unique<ArchiveStream>(m_fs, std::move(options));
        stream->createForWriting();

        // The header goes out in clear, and startSealing is given those same bytes.
        uint8_t bytes[kHeaderSize];
        ArchiveHeader header;
        header.compressed = CompressData != TCompressData::CDM_NoCompression;
        header.encrypted = EncryptData;
        header.spanned = SpanDisks;
        header.comment = Comment.toLatin1().toStdString();
        encodeHeader(header, bytes);
        stream->write(bytes, kHeaderSize);
        if (EncryptData) {
            uint8_t preamble[ArchiveCipher::kPreambleSize];
            m_cipher = std::make_unique<ArchiveCipher>();
            if (!m_cipher->startSealing(EncryptKey, bytes, kHeaderSize, preamble)) {
                throw ArchiveError{kOtherError,
                                   QStringLiteral("The key could not be made from the password")};
            }
            stream->write(preamble, sizeof preamble);
        }
        // Four little-endian bytes, written in clear: 300 entries give 2C 01 00 00. They are also
        // passed as the extra bytes of the sealed entry table.
        const uint32_t count = uint32_t(m_entries.size());
        const uint8_t countBytes[4] = {uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16),
                                       uint8_t(count >> 24)};
        stream->write(countBytes, 4);
        std::vector<uint8_t> rows(m_entries.size() * kEntrySize);
        for (size_t i = 0; i < m_entries.size(); ++i) encodeEntry(m_entries[i], &rows[i * kEntrySize]);
        writeSealed(*stream, countBytes, 4, rows.data(), rows.size());

        std::unique_ptr<BlockCompressor> compressor;
        if (header.compressed) {
            compressor =
                std::make_unique<BlockCompressor>(compressionLevel(CompressData), threadCount());
        }
        for (const auto& entry : m_entries) {
            writeFile(*stream, compressor.get(), entry);
            if (BackupToTape) stream->endTapeFile();
            m_statistic.bytesWritten = int64_t(stream->bytesWritten());
        }
        // The filler of the last record counts as written.
        const uint64_t tail = stream->bytesWritten() % kRecordSize;
        // Rounded up to a whole record: a stream ending partway into a record counts the rest of
        // it, while one ending on a boundary adds nothing.
        m_statistic.bytesWritten =
            int64_t(stream->bytesWritten() + (tail ? kRecordSize - tail : 0));
        // Closed and dropped before the upload, so the spooled volume is finished and a failed
        // upload finds no stream to close again.
        stream->close();
        stream.reset();
        if (BackupToFTP) sendToServer();
        m_archivePlaced = true;
        // Differential, flag-keeping and FTP runs leave the saved manifest as it was.
        if (!KeepArchiveFlags && !BackupToFTP &&
            (BackupMode == TBackupMode::BM_Full || BackupMode == TBackupMode::BM_Incremental)) {
            saveManifest();
        }
        if (VerifyDuringBackup && BackupToFTP) {
            ++m_warnings;
            m_log << QStringLiteral("WARNING :the archive on the FTP server is not read back; "
                                    "nothing was verified");
        } else if (VerifyDuringBackup) {
            verify();
        }
        return finish(kArchiveOk, {});
    } catch (const ArchiveError& e) {
        if (stream) stream->close(true);
        // The success lines go before finish appends the error text, so the remembered log indexes
        // still point at them.
        withdrawClaims();
        return finish(e.code, e.message);
    }
}

void TUBackPro::withdrawClaims() {
    // No file is backed up by an archive that never took its place (a refused FTP login, a full
    // disk): their lines go.
    if (m_archivePlaced) return;
    for (auto at = m_claims.rbegin(); at != m_claims.rend(); ++at) m_log.removeAt(*at);
    m_claims.clear();
}

void TUBackPro::scan() {
    askScan(OnStartFileScan, {}, kScanAborted);
    for (const QString& line : IncludeNames) {
        const QString mask = line.trimmed();
        if (mask.isEmpty()) continue;
        // Unchanged files count as found, so a mask whose files are all up to date draws no
        // warning.
        const size_t before = m_entries.size() + size_t(m_unchanged);
        scanMask(mask);
        if (m_entries.size() + size_t(m_unchanged) > before ||
            BackupMode != TBackupMode::BM_Full || LogFileMode == TLogFileMode::LFM_NoLog) {
            continue;
        }
        ++m_warnings;
        m_log << QStringLiteral("WARNING :%1 was not found").arg(mask);
        TReaction reaction = TReaction::AW_IGNORE;
        if (OnWarning) OnWarning(0, mask, reaction);
        if (reaction == TReaction::AW_ABORT) {
            throw ArchiveError{kUserAbortion, kScanAborted};
        }
    }
    for (const QString& line : ExcludeNames) {
        const QString mask = line.trimmed();
        if (mask.isEmpty()) continue;
        // Excludes apply after every include and match the full source path. They walk from the
        // last entry down, so an erase skips nothing, and the three parallel vectors lose the same
        // index.
        for (size_t i = m_entries.size(); i-- > 0;) {
            if (pathMatchesMask(m_sources[i], mask)) {
                m_entries.erase(m_entries.begin() + qsizetype(i));
                m_sources.erase(m_sources.begin() + qsizetype(i));
                m_times.erase(m_times.begin() + qsizetype(i));
            }
        }
    }
    askScan(OnEndFileScan, {}, QStringLiteral("Terminated by user by end of file scan"));
}

void TUBackPro::scanMask(const QString& mask) {
    const QString folder = maskFolder(mask);
    // A mask without a folder part finds nothing.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    askScan(OnScanNextDir, folder, kScanAborted);
    letEventsRun();
    const QString namePart = maskName(mask);
    QStringList names;
    for (const QString& name :
         QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort)) {
        if (nameMatchesMask(name, namePart)) names << name;
    }
    // Byte order of the names: the same archive from the same files on any machine.
    std::sort(names.begin(), names.end());
    QStringList twins;
    // Names differing only in letter case keep one spelling; the others become twins.
    names = oneOfEachName(names, namePart, &twins);
    for (const QString& name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        askScan(OnScanNextFile, path, kScanAborted);
        if (OnScanNextFile) letEventsRun();
        // A path an earlier mask took, in any letter case, is not added again: the same spelling
        // passes silently, while another spelling is logged.
        if (const QString taken = takenAs(path); !taken.isEmpty()) {
            if (taken != path) leftOutTwin(path, taken);
            continue;
        }
        struct stat st {};
        // stat follows links, so a link to a regular file is backed up as that file.
        if (::stat(LocalPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        ArchiveFileEntry entry;
        entry.attributes = kArchive;
        if (!(st.st_mode & S_IWUSR)) entry.attributes |= kReadOnly;
        if (name.startsWith(QLatin1Char('.'))) entry.attributes |= kHidden;
        if ((entry.attributes & kHidden) && !BackupHiddenSysFiles) continue;
        if (!takenByMode(path, st.st_size, st.st_mtim.tv_sec)) {
            ++m_unchanged;
            continue;
        }
        // One such file fails the whole backup, not just itself.
        if (st.st_size > kMaxFileSize) {
            throw ArchiveError{kFileReadError,
                               QStringLiteral("The file %1 is too large to back up (2 GB or more)")
                                   .arg(path)};
        }
        // The stored path is Latin-1, cut to kPathCapacity bytes; reading uses the full source
        // path at the same index.
        entry.path = path.toLatin1().left(int(kPathCapacity)).toStdString();
        entry.size = int32_t(st.st_size);
        entry.crc = NoFileCRCs ? 0 : fileCrc(m_fs, path);
        entry.modified = dateTimeOfDos(dosDateTime(st.st_mtim.tv_sec));
        m_entries.push_back(entry);
        m_sources.push_back(path);
        m_times.push_back(st.st_mtim.tv_sec);
    }
    // A dropped twin is reported only when some spelling of it was taken; if the kept one was
    // skipped, nothing is said.
    for (const QString& name : twins) {
        const QString path = folder + QLatin1Char('/') + name;
        if (const QString taken = takenAs(path); !taken.isEmpty()) leftOutTwin(path, taken);
    }
}

// Input is sorted, so the first spelling of a case group holds the place: DATA.DB sorts before
// data.db. If only data.db is spelled as the mask, it takes that place and DATA.DB becomes the
// twin; otherwise data.db does.
QStringList TUBackPro::oneOfEachName(const QStringList& sorted, const QString& mask,
                                     QStringList* twins) {
    QStringList kept;
    QHash<QString, qsizetype> at;  // lower-case name -> its place in `kept`
    for (const QString& name : sorted) {
        const QString key = name.toLower();
        if (!at.contains(key)) {
            at.insert(key, kept.size());
            kept << name;
            continue;
        }
        QString& first = kept[at.value(key)];
        // The spelling the mask gives (the one the program opens) wins over a stray twin.
        if (spelledAsMask(name, mask) && !spelledAsMask(first, mask)) {
            *twins << first;
            first = name;
        } else {
            *twins << name;
        }
    }
    return kept;
}

// For /d/a/Report.txt, a source /d/a/report.TXT matches and /D/a/report.txt does not. The first
// match is returned.
QString TUBackPro::takenAs(const QString& path) const {
    // The same folder (as spelled), the name in any letter case.
    const qsizetype name = path.lastIndexOf(QLatin1Char('/')) + 1;
    const QStringView folder = QStringView(path).left(name);
    for (const QString& source : m_sources) {
        const QStringView other(source);
        if (other.left(name) == folder &&
            other.mid(name).compare(QStringView(path).mid(name), Qt::CaseInsensitive) == 0)
            return source;
    }
    return {};
}

void TUBackPro::leftOutTwin(const QString& leftOut, const QString& taken) {
    const QString line = QStringLiteral("WARNING :%1 was not backed up: it is %2 in other letters")
                             .arg(leftOut, taken);
    // Two masks may meet the same pair.
    if (m_log.contains(line)) return;
    ++m_warnings;
    m_log << line;
}

// entry must be an element of m_entries, whose index picks the source path. Each failed open asks
// the handler, starting from AW_RETRY, or else uses HandleOpenError. Ignore skips the file,
// anything else aborts, and both count an error.
bool TUBackPro::openSource(const ArchiveFileEntry& entry, std::unique_ptr<db::File>* file) {
    const QString path = m_sources[size_t(&entry - m_entries.data())];
    TReaction reaction = TReaction::AW_RETRY;
    for (;;) {
        auto opened = m_fs.open(LocalPath(path), db::OpenMode::ReadOnly);
        if (opened) {
            *file = std::move(*opened);
            return true;
        }
        if (OnCantOpenFile) {
            OnCantOpenFile(path, reaction);
        } else {
            reaction = HandleOpenError;
        }
        if (reaction == TReaction::AW_RETRY) continue;
        ++m_errors;
        if (reaction == TReaction::AW_IGNORE) {
            m_log << QStringLiteral("ERROR #%1: File %2 not backed up due to open error")
                         .arg(m_errors)
                         .arg(path);
            return false;
        }
        m_log << QStringLiteral("ERROR #%1: Backup aborted due to open error of %2")
                     .arg(m_errors)
                     .arg(path);
        throw ArchiveError{kFileOpenError, QStringLiteral("Could not open file ") + path};
    }
}

// extra is not written here: callers write it in clear first. m_sealed is reused, sized to the
// data plus the tag.
void TUBackPro::writeSealed(ArchiveStream& stream, const uint8_t* extra, size_t extraSize,
                            const uint8_t* data, size_t n) {
    if (!m_cipher) {
        stream.write(data, n);
        return;
    }
    // The framing in front of the data is covered by the seal, so it cannot be changed either.
    m_sealed.resize(n + ArchiveCipher::kTagSize);
    m_cipher->seal(extra, extraSize, data, n, m_sealed.data());
    stream.write(m_sealed.data(), m_sealed.size());
}

// entry must be an element of m_entries. Each batch is split into pieces, compressed together,
// then written block by block.
void TUBackPro::writeFile(ArchiveStream& stream, BlockCompressor* compressor,
                          const ArchiveFileEntry& entry) {
    const QString path = m_sources[size_t(&entry - m_entries.data())];
    std::unique_ptr<db::File> file;
    uint8_t head[kBlockHeaderSize];
    if (openSource(entry, &file)) {
        const uint64_t size = uint64_t(entry.size);
        uint64_t offset = 0;
        bool complete = true;
        m_readBuffer.resize(kPiecesPerBatch * kPieceSize);
        while (offset < size) {
            // A batch of pieces in one read.
            size_t got = 0;
            const size_t want = size_t(std::min<uint64_t>(m_readBuffer.size(), size - offset));
            // Every reaction but AW_IGNORE ends the backup. An ignored read error is logged
            // without counting an error and ends the file early, keeping the blocks already
            // written.
            if (!file->read(offset, m_readBuffer.data(), want, &got)) {
                TReaction reaction = TReaction::AW_RETRY;
                if (OnCantReadFromFile) {
                    OnCantReadFromFile(path, reaction);
                } else {
                    reaction = HandleFileReadError;
                }
                if (reaction != TReaction::AW_IGNORE) {
                    ++m_errors;
                    m_log << QStringLiteral("ERROR #%1: Backup aborted due to read errors at "
                                            "file %2")
                                 .arg(m_errors)
                                 .arg(path);
                    throw ArchiveError{kFileReadError,
                                       QStringLiteral("Cannot read from file ") + path};
                }
                m_log << QStringLiteral("File %1 not backed up due to read errors").arg(path);
                complete = false;
                break;
            }
            if (got == 0) break;  // the file shrank since the scan
            // Rounded up: two and a half pieces give three blocks, the last holding half a piece.
            // A short read only moves offset on for the next pass.
            const size_t count = (got + kPieceSize - 1) / kPieceSize;
            if (m_blocks.size() < count) m_blocks.resize(count);
            for (size_t i = 0; i < count; ++i) {
                m_blocks[i].plain = m_readBuffer.data() + i * kPieceSize;
                m_blocks[i].plainSize = std::min(kPieceSize, got - i * kPieceSize);
                m_blocks[i].compressed = false;
            }
            // A block the compressor leaves uncompressed is stored plain.
            if (compressor) compressor->compress(m_blocks.data(), count);
            for (size_t i = 0; i < count; ++i) {
                const StoredBlock& block = m_blocks[i];
                ArchiveBlockHeader header;
                header.plainLength = int32_t(block.plainSize);
                header.compressed = block.compressed;
                const uint8_t* data = block.compressed ? block.stored.data() : block.plain;
                const size_t n = block.compressed ? block.stored.size() : block.plainSize;
                header.storedLength = int32_t(n);
                encodeBlockHeader(header, head);
                stream.write(head, kBlockHeaderSize);
                writeSealed(stream, head, kBlockHeaderSize, data, n);
                offset += block.plainSize;
                if (OnNextBlock) OnNextBlock(path, int64_t(offset), entry.size);
                letEventsRun();
            }
        }
        // The index is taken before the line is added, so it points at that line.
        if (complete) {
            m_claims.push_back(m_log.size());
            m_log << QStringLiteral("File %1 backed up successfully").arg(path);
        }
        m_complete.push_back(complete);
    } else {
        m_complete.push_back(false);
    }
    // An all-default block header ends every entry, even one whose file could not be opened.
    encodeBlockHeader({}, head);
    stream.write(head, kBlockHeaderSize);
    // Progress adds the scanned size, so a file cut short still moves the percentage as if copied
    // whole.
    m_statistic.bytesRead += entry.size;
    tellProgress(path, entry.size, QStringLiteral("User aborted backup operation"));
}

}  // namespace tolvenix::archive
