#include <fcntl.h>
#include <sys/stat.h>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <thread>

#include "backup/archive/archive_cipher.h"
#include "backup/archive/archive_format.h"
#include "backup/archive/archive_masks.h"
#include "backup/archive/archive_stream.h"
#include "backup/archive/background_sync.h"
#include "backup/archive/block_codec.h"
#include "backup/archive/practice_units.h"
#include "backup/archive/ubackpro.h"
#include "core/maintenance/restore_marks.h"
#include "tolvenix/db/file_shape.h"
#include "tolvenix/db/file_swap.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix::archive {

namespace {

const QString kDamaged = QStringLiteral("Truncated or damaged backup file");
const QString kBlockHeaderShort = QStringLiteral("Premature end of file reading a block header");
const QString kBlockDataShort = QStringLiteral("Premature end of file reading blockdata");
const QString kHeldBack =
    QStringLiteral("Not restored: other files of the restore could not be restored");
const QString kPasswordTooShort = QStringLiteral("Password provided too short (<8 chars)");

void applyTimesAndAttributes(const QString& path, const ArchiveFileEntry& entry, bool attributes) {
    const std::string local = LocalPath(path);
    const std::time_t when = timeOfDosDateTime(dosOfDateTime(entry.modified));
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    // Times and attributes are a courtesy: the restored content is the same without them.
    (void)::utimensat(AT_FDCWD, local.c_str(), times, 0);
    if (!attributes) return;
    struct stat st {};
    if (::stat(local.c_str(), &st) != 0) return;
    mode_t mode = st.st_mode & 07777;
    mode = (entry.attributes & kReadOnly) ? mode & ~mode_t(0222) : mode | S_IWUSR;
    (void)::chmod(local.c_str(), mode);  // a courtesy, as above
}

}  // namespace

void PreparePracticeRestore(TUBackPro& run, const QString& dataDir, const QString& prefix) {
    run.RestoreTo = dataDir;
    run.IncludeNames = PracticeMasks(prefix);
    run.CheckTableFiles = true;
    run.PracticePrefix = prefix;
}

int TUBackPro::Restore() {
    m_entries.clear();
    m_log.clear();
    m_restored.clear();
    m_takenNames.clear();
    m_statistic = {};
    m_errors = m_warnings = m_unchanged = 0;
    m_started = QDateTime::currentDateTime();
    const int code = runRestore();
    m_syncer.reset();
    m_cipher.reset();
    ejectTape();
    m_spool.reset();
    writeLog(false, code);
    return code;
}

int TUBackPro::runRestore() {
    m_log << QStringLiteral("Start restore from %1 at %2").arg(BackupDestination, LogTime())
          << QStringLiteral("Restore to %1 instead of original locations").arg(RestoreTo)
          << QString();
    std::vector<StagedFile> staged;
    std::unique_ptr<ArchiveStream> stream;
    const bool marked = !PracticePrefix.isEmpty();
    try {
        if (RestoreTo.isEmpty()) {
            throw ArchiveError{kParameterError, QStringLiteral("Needs location to restore to")};
        }
        if ((BackupDestination.isEmpty() || ArchiveBaseName.isEmpty()) && !BackupToTape) {
            throw ArchiveError{kParameterError, QStringLiteral("Provide location of backup data")};
        }
        if (EncryptData && EncryptKey.isEmpty()) {
            throw ArchiveError{kParameterError, QStringLiteral("Provide password to decrypt data")};
        }
        if (!BackupToTape && !BackupToFTP && SpanDisks &&
            ArchiveBaseName.contains(QLatin1Char('.'))) {
            throw ArchiveError{
                kParameterError,
                QStringLiteral("In multi disk spanning mode no extension must be given")};
        }
        if (EncryptData && EncryptKey.size() < 8) {
            throw ArchiveError{kWrongPassword, kPasswordTooShort};
        }
        const QString first =
            ArchiveStream::volumePath(BackupDestination, ArchiveBaseName, SpanDisks, 1);
        while (!BackupToTape && !BackupToFTP && !m_fs.exists(LocalPath(first))) {
            if (!askForDisk(1)) {
                throw ArchiveError{kWrongMedium, QStringLiteral("Couldn´t detect first medium")};
            }
        }
        if (BackupToTape) openTape();
        if (BackupToFTP) fetchFromServer();
        stream = std::make_unique<ArchiveStream>(m_fs, streamOptions());
        stream->openForReading();
        m_pool = std::make_unique<WorkerPool>(threadCount());
        m_syncer = std::make_unique<BackgroundSync>(threadCount());
        m_entries = readDirectory(*stream);
        // A restore of a practice is marked from before its first file is written, so that the
        // opening after a kill anywhere on the way says it was interrupted.
        if (marked) {
            QDir().mkpath(RestoreTo);
            if (const db::Status s = RestoreMarks::Begin(m_fs, RestoreTo, PracticePrefix); !s)
                throw ArchiveError{kFileWriteError, QString::fromStdString(s.message())};
        }

        const std::vector<bool> selected = selectRows();
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (selected[i]) m_statistic.totalBytes += m_entries[i].size;
        }
        // On tape each file ends with a filemark: files not wanted are spaced over, unless the
        // archive is enciphered (its parts must all be read, in order).
        int filemarks = 0;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (BackupToTape && !selected[i] && !m_cipher) {
                ++filemarks;
                continue;
            }
            if (BackupToTape && filemarks > 0) {
                stream->skipOnTape(filemarks);
                filemarks = 0;
            }
            const bool readPast = !selected[i];
            if (readPast) {
                QString ignored;
                readBlocks(*stream, m_entries[i], nullptr, &ignored);
            } else {
                restoreRow(*stream, m_entries[i], staged);
            }
            if (BackupToTape) {
                // The rest of the file's last record goes; its filemark is next.
                stream->skipOnTape(0);
                filemarks = 1;
            }
            if (readPast) continue;
            m_statistic.bytesRead += m_entries[i].size;
            m_statistic.bytesWritten += m_entries[i].size;
            tellProgress(QString::fromLatin1(m_entries[i].path.c_str()), m_entries[i].size,
                         QStringLiteral("Aborted by application/user"));
        }
        stream->close(true);
        stream.reset();
        bool marksStay = false;
        if (anyRowStopsRestore()) {
            discard(staged);
            holdBack(kHeldBack, false);
        } else {
            marksStay = commit(staged);
        }
        if (marked && !marksStay)
            logMarksLeft(RestoreMarks::Remove(m_fs, RestoreTo, PracticePrefix));
        if (m_statistic.filesDone == 0) m_statistic.percentDone = 100;
        m_log << QString() << QStringLiteral("Restore ended at %1").arg(LogTime());
        return finish(kArchiveOk, {});
    } catch (const ArchiveError& e) {
        if (stream) stream->close(true);
        // A run that did not get through the archive replaces nothing.
        discard(staged);
        if (marked) logMarksLeft(RestoreMarks::Remove(m_fs, RestoreTo, PracticePrefix));
        for (auto& row : m_restored) {
            if (row.error.isEmpty()) row.error = QStringLiteral("Not restored: ") + e.message;
        }
        return finish(e.code, e.message);
    }
}

std::vector<ArchiveFileEntry> TUBackPro::readDirectory(ArchiveStream& stream) {
    uint8_t bytes[kHeaderSize];
    stream.read(bytes, kHeaderSize, kDamaged);
    if (!decodeHeader(bytes, &m_header)) {
        throw ArchiveError{kNoProperBackup, QStringLiteral("Magic number not found")};
    }
    m_cipher.reset();
    if (m_header.encrypted) {
        // The archive decides, whatever EncryptData says; only the password comes from us.
        if (EncryptKey.isEmpty()) {
            throw ArchiveError{kWrongPassword, QStringLiteral("Provide password to decrypt data")};
        }
        if (EncryptKey.size() < 8) throw ArchiveError{kWrongPassword, kPasswordTooShort};
        uint8_t preamble[ArchiveCipher::kPreambleSize];
        stream.read(preamble, sizeof preamble, kDamaged);
        m_cipher = std::make_unique<ArchiveCipher>();
        switch (m_cipher->startOpening(EncryptKey, bytes, kHeaderSize, preamble)) {
            case ArchiveCipher::Start::Ok:
                break;
            case ArchiveCipher::Start::Damaged:
                throw ArchiveError{kBackupReadError, kDamaged};
            // A changed byte of what the key check covers cannot be told from a wrong password.
            case ArchiveCipher::Start::WrongKey:
                throw ArchiveError{kWrongPassword,
                                   QStringLiteral("Password provided incorrect, or the archive is "
                                                  "damaged where the password is checked")};
        }
    }
    uint8_t countBytes[4];
    stream.read(countBytes, 4, kDamaged);
    const uint32_t count = getU32(countBytes);
    if (count > kMaxEntries) throw ArchiveError{kBackupReadError, kDamaged};
    std::vector<uint8_t> rows(size_t(count) * kEntrySize);
    readSealed(stream, countBytes, 4, &rows, QStringLiteral("Lesefehler aus Stream"));
    std::vector<ArchiveFileEntry> entries;
    for (uint32_t i = 0; i < count; ++i) {
        ArchiveFileEntry entry;
        if (!decodeEntry(&rows[i * kEntrySize], &entry)) {
            throw ArchiveError{kBackupReadError, kDamaged};
        }
        entries.push_back(entry);
    }
    return entries;
}

void TUBackPro::readSealed(ArchiveStream& stream, const uint8_t* extra, size_t extraSize,
                           std::vector<uint8_t>* data, const QString& shortMessage) {
    if (!m_cipher) {
        stream.read(data->data(), data->size(), shortMessage);
        return;
    }
    m_sealed.resize(data->size() + ArchiveCipher::kTagSize);
    stream.read(m_sealed.data(), m_sealed.size(), shortMessage);
    // The parts are one chain: past a part that fails its check nothing can be read.
    if (!m_cipher->open(extra, extraSize, m_sealed.data(), m_sealed.size(), data->data())) {
        throw ArchiveError{kBackupReadError,
                           QStringLiteral("The enciphered archive is damaged or was changed")};
    }
}

int64_t TUBackPro::readBlocks(ArchiveStream& stream, const ArchiveFileEntry& entry,
                              db::File* target, QString* fault, uint32_t* crc) {
    // Blocks are gathered and inflated on the pool a batch at a time, then written in order in
    // one write; the buffers serve batch after batch.
    constexpr size_t kBatch = 256;
    WorkerPool* pool = m_pool.get();
    if (m_pending.size() < kBatch) m_pending.resize(kBatch);
    size_t count = 0;
    int64_t written = 0;
    uint32_t reg = crcStart();
    auto flush = [&] {
        if (target && fault->isEmpty()) {
            pool->run(count, [&](size_t i, int) {
                ReadBlock& p = m_pending[i];
                if (!p.header.compressed) return;
                p.plain.resize(size_t(p.header.plainLength));
                p.ok = inflateBlock(p.data.data(), p.data.size(), p.plain.data(), p.plain.size());
            });
            m_writeBuffer.clear();
            for (size_t i = 0; i < count && fault->isEmpty(); ++i) {
                const ReadBlock& p = m_pending[i];
                const auto& bytes = p.header.compressed ? p.plain : p.data;
                if (!p.ok) {
                    *fault = QStringLiteral("Decompressed block has not the right length");
                } else if (written + int64_t(m_writeBuffer.size() + bytes.size()) > entry.size) {
                    *fault = QStringLiteral("The archived file is longer than its directory row");
                } else {
                    m_writeBuffer.insert(m_writeBuffer.end(), bytes.begin(), bytes.end());
                }
            }
            if (fault->isEmpty() && !m_writeBuffer.empty()) {
                const db::Status wrote =
                    target->write(uint64_t(written), m_writeBuffer.data(), m_writeBuffer.size());
                if (wrote) {
                    reg = crcUpdate(reg, m_writeBuffer.data(), m_writeBuffer.size());
                    written += int64_t(m_writeBuffer.size());
                } else {
                    *fault =
                        QStringLiteral("Error writing data file couldn´´t write all bytes (%1)")
                            .arg(QString::fromStdString(wrote.message()));
                }
            }
        }
        count = 0;
    };
    for (;;) {
        uint8_t head[kBlockHeaderSize];
        stream.read(head, kBlockHeaderSize, kBlockHeaderShort);
        ReadBlock& p = m_pending[count];
        p.header = decodeBlockHeader(head);
        p.ok = true;
        // Framing that cannot be trusted ends the run: nothing after it can be found.
        if (!blockHeaderSound(p.header)) {
            throw ArchiveError{kBackupReadError, QStringLiteral("Blockheader damaged")};
        }
        if (p.header.isEnd()) break;
        p.data.resize(size_t(p.header.storedLength));
        readSealed(stream, head, kBlockHeaderSize, &p.data, kBlockDataShort);
        if (!target) continue;
        if (++count == kBatch) flush();
    }
    flush();
    if (crc) *crc = reg;
    return written;
}

std::vector<bool> TUBackPro::selectRows() const {
    std::vector<bool> selected(m_entries.size(), false);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const std::string& stored = m_entries[i].path;
        const QString name = safeFileName(stored);
        const QStringList names = name.isEmpty() ? namesOfStoredPath(stored) : QStringList{name};
        // The folder of a stored path is the one it was backed up from: a mask's folder is
        // matched against it, its name against the very name the file would be restored under.
        const QString folder = QString::fromLatin1(stored.c_str());
        for (const QString& line : IncludeNames) {
            const QString mask = line.trimmed();
            if (mask.isEmpty()) continue;
            for (const QString& candidate : names) {
                const QString path = maskFolder(folder).isEmpty()
                                         ? candidate
                                         : maskFolder(folder) + QLatin1Char('/') + candidate;
                if (pathMatchesMask(path, mask)) selected[i] = true;
            }
        }
    }
    return selected;
}

bool TUBackPro::anyRowStopsRestore() const {
    return std::any_of(m_restored.begin(), m_restored.end(),
                       [](const RestoredFile& row) { return row.stopsRestore; });
}

void TUBackPro::holdBack(const QString& why, bool stopsRestore) {
    for (auto& row : m_restored) {
        if (!row.error.isEmpty()) continue;
        row.error = why;
        row.stopsRestore = stopsRestore;
        m_log << QStringLiteral("Error (%1) occured during restore of %2").arg(why, row.storedPath);
    }
}

void TUBackPro::restoreRow(ArchiveStream& stream, const ArchiveFileEntry& entry,
                           std::vector<StagedFile>& staged) {
    RestoredFile row;
    row.storedPath = QString::fromLatin1(entry.path.data(), qsizetype(entry.path.size()));
    const QString name = safeFileName(entry.path);
    QString fault = storedPathRefusal(entry.path);
    bool stops = !fault.isEmpty();
    const QString folder = QDir::cleanPath(RestoreTo);
    const QString target =
        name.isEmpty()
            ? QString()
            : QString::fromStdString(db::resolvePathCase(m_fs, LocalPath(folder), LocalPath(name)));
    row.target = target;
    if (fault.isEmpty() && m_takenNames.contains(name.toLower())) {
        fault = QStringLiteral(
                    "Left out: the backup holds this file twice in different letter "
                    "case; its copy %1 was restored instead")
                    .arg(m_takenNames.value(name.toLower()));
    }
    if (fault.isEmpty()) fault = PracticeTargetRefusal(name, PracticePrefix, &stops);

    if (fault.isEmpty() && RestoreMode != TRestoreMode::RM_All) {
        const QFileInfo info(target);
        const bool exists = info.exists();
        const double targetDate =
            exists ? dateTimeOfDos(dosDateTime(info.lastModified().toSecsSinceEpoch())) : 0;
        const bool skip = (exists && targetDate >= entry.modified) ||
                          (!exists && RestoreMode == TRestoreMode::RM_Newer);
        if (skip) {
            QString ignored;
            readBlocks(stream, entry, nullptr, &ignored);
            return;
        }
    }

    // A practice table's archived index never goes in (its index is built from the restored
    // rows): its bytes are read past, and it is staged only for its table's unit to know of it.
    if (fault.isEmpty() && !PracticePrefix.isEmpty() &&
        QFileInfo(target).suffix().compare(QLatin1String("cdx"), Qt::CaseInsensitive) == 0) {
        m_takenNames.insert(name.toLower(), row.storedPath);
        QString ignored;
        readBlocks(stream, entry, nullptr, &ignored);
        staged.push_back({QString(), target, name, &entry});
        m_log << row.storedPath +
                     QStringLiteral(
                         " replaced by an index built from the restored "
                         "rows at ") +
                     target;
        m_restored << row;
        return;
    }

    // Beside the target under the name a replacement of its table uses, so that the table's
    // next opening clears it away when it never took the target's place.
    const QFileInfo targetInfo(target);
    const QString temp = QString::fromStdString(db::replacementBase(LocalPath(target))) +
                         QLatin1Char('.') + targetInfo.suffix().toLower();
    std::unique_ptr<db::File> file;
    if (fault.isEmpty()) {
        m_takenNames.insert(name.toLower(), row.storedPath);
        stops = true;  // from here every fault of this file stops the restore
        QDir().mkpath(folder);
        // A restore cut short before settles first, so its journal names no file of this one.
        db::Status s = db::finishInterruptedSwap(m_fs, db::journalOf(LocalPath(target)));
        auto opened = s ? m_fs.open(LocalPath(temp), db::OpenMode::OpenOrCreate)
                        : db::Result<std::unique_ptr<db::File>>(s);
        if (opened) s = (*opened)->truncate(0);
        if (opened && s) {
            file = std::move(*opened);
        } else {
            fault = QStringLiteral("File I/O error during creation of temporary file (%1)")
                        .arg(QString::fromStdString((opened ? s : opened.status()).message()));
        }
    }
    int64_t length = 0;
    uint32_t crc = 0;
    try {
        length = readBlocks(stream, entry, file.get(), &fault, &crc);
    } catch (const ArchiveError&) {
        // The run ends here: the half-written file goes.
        if (file) {
            file.reset();
            // A copy under its work name is never put in place: the run's error is the answer.
            (void)m_fs.remove(LocalPath(temp));
        }
        throw;
    }
    if (file) {
        if (fault.isEmpty()) fault = checkRestored(entry, length, crc);
        if (fault.isEmpty() && CheckTableFiles) {
            if (const db::Status shape = db::checkFileShape(m_fs, LocalPath(temp)); !shape) {
                fault =
                    InBackupTerms(QString::fromStdString(shape.message()), {temp, target, name}) +
                    kNothingRestored;
            }
        }
        if (fault.isEmpty()) {
            m_syncer->add(std::move(file));
            staged.push_back({temp, target, name, &entry});
        } else {
            file.reset();
            // The fault is told with the file; its copy under a work name is never put in place.
            (void)m_fs.remove(LocalPath(temp));
        }
    }
    row.error = InBackupTerms(fault, {temp, target, name});
    row.stopsRestore = stops && !fault.isEmpty();
    if (fault.isEmpty()) {
        m_log << row.storedPath + QStringLiteral(" successfully restored to ") + target;
    } else {
        ++m_errors;
        m_log
            << QStringLiteral("Error (%1) occured during restore of %2").arg(fault, row.storedPath);
    }
    m_restored << row;
}

QString TUBackPro::checkRestored(const ArchiveFileEntry& entry, int64_t length, uint32_t crc) {
    // A file the backup could not read has fewer bytes than its row: never put in place.
    if (length != entry.size) {
        return QStringLiteral("The archived file is shorter than its directory row");
    }
    if (!NoFileCRCs && crc != entry.crc) {
        return QStringLiteral(
            "CRC checksum is different from original file and data most likely damaged");
    }
    return {};
}

bool TUBackPro::commit(std::vector<StagedFile>& staged) {
    // Each new file was handed to the syncing threads as soon as it was checked; what settling
    // the practice's tables writes follows it there. Every file is on the disk before any old
    // one is replaced.
    QStringList syncing;  // targets, in the order their files were handed over
    for (const StagedFile& file : staged) {
        if (!file.temp.isEmpty()) syncing << file.target;
    }
    db::SwapSet set;
    // Opened before the stored attributes may make them read-only.
    std::vector<std::pair<std::unique_ptr<db::File>, QString>> written;
    if (!PracticePrefix.isEmpty()) {
        // Only now are all the files of each table known.
        PracticeUnits units = SettlePracticeUnits(m_fs, PracticePrefix, staged);
        staged.insert(staged.end(), units.built.begin(), units.built.end());
        for (const StagedFile& file : units.written) {
            auto opened = m_fs.open(LocalPath(file.temp), db::OpenMode::ReadWrite);
            if (opened) {
                written.emplace_back(std::move(*opened), file.target);
            } else {
                holdBack(InBackupTerms(QString::fromStdString(opened.status().message()), file),
                         true);
            }
        }
        for (auto& row : m_restored) {
            const auto why = units.refused.constFind(row.target);
            if (why == units.refused.constEnd() || !row.error.isEmpty()) continue;
            row.error = *why;
            row.stopsRestore = true;
            ++m_errors;
            m_log << QStringLiteral("Error (%1) occured during restore of %2")
                         .arg(row.error, row.storedPath);
        }
        for (const std::string& path : units.removals) set.removals.push_back(path);
    }
    // The stored dates and attributes last, once the settling has written what it writes.
    for (const StagedFile& file : staged) {
        if (!file.temp.isEmpty() && file.entry)
            applyTimesAndAttributes(file.temp, *file.entry, RestoreAttributes);
    }
    for (auto& [file, target] : written) {
        m_syncer->add(std::move(file));
        syncing << target;
    }
    const std::vector<db::Status> synced = m_syncer->finish();
    for (size_t i = 0; i < synced.size(); ++i) {
        if (synced[i]) continue;
        QString why = QString::fromStdString(synced[i].message());
        for (const StagedFile& file : staged) why = InBackupTerms(why, file);
        bool named = false;
        for (auto& row : m_restored) {
            if (row.target != syncing[qsizetype(i)] || !row.error.isEmpty()) continue;
            row.error = why;
            row.stopsRestore = named = true;
            ++m_errors;
        }
        // A file the settling wrote (a built index) may have no row of its own.
        if (!named) holdBack(why, true);
    }
    if (anyRowStopsRestore()) {
        discard(staged);
        holdBack(kHeldBack, false);
        return false;
    }
    QSet<QString> tables;
    for (const StagedFile& file : staged) {
        if (file.temp.isEmpty()) continue;
        set.moves.emplace_back(LocalPath(file.temp), LocalPath(file.target));
        const QFileInfo info(file.target);
        const QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
        if (tables.contains(base.toLower())) continue;
        tables.insert(base.toLower());
        set.journals.push_back(db::journalOf(LocalPath(file.target)));
        // A table's post journal belongs to the table being replaced.
        const std::string journal = db::findTableFile(m_fs, LocalPath(base), "tjl");
        if (!journal.empty()) set.removals.push_back(journal);
    }
    if (set.moves.empty()) return false;
    // The new tables are held alone as the old ones are, from before they take the tables' names
    // until the swap is over: an opening elsewhere finds the practice in use, and never settles
    // this set while it is being put in place.
    std::vector<std::unique_ptr<db::File>> heldTables;
    db::Status swapped = holdNewTables(set, &heldTables);
    // So that the next opening can tell a restore a crash interrupted, and how it was settled.
    const bool marked = !PracticePrefix.isEmpty();
    if (swapped && marked) swapped = RestoreMarks::Add(m_fs, RestoreTo, PracticePrefix, &set);
    if (swapped) swapped = db::swapInFiles(m_fs, set);
    if (swapped) {
        // While the new tables are still held: the marks go before any other program may look.
        if (marked) logMarksLeft(RestoreMarks::Remove(m_fs, RestoreTo, PracticePrefix));
        staged.clear();
        return false;
    }
    const QString why = QString::fromStdString(swapped.message());
    if (m_fs.exists(set.moves.front().first)) {
        // Nothing was renamed.
        discard(staged);
        holdBack(QStringLiteral("Not restored: ") + why, true);
        return false;
    }
    holdBack(QStringLiteral("The files could not all be put in place (%1); the next opening "
                            "of the practice finishes it")
                 .arg(why),
             true);
    staged.clear();
    return true;
}

db::Status TUBackPro::holdNewTables(const db::SwapSet& set,
                                    std::vector<std::unique_ptr<db::File>>* held) {
    for (const auto& [from, to] : set.moves) {
        if (QFileInfo(QString::fromStdString(to)).suffix().toLower() != QLatin1String("dbf"))
            continue;
        auto file = m_fs.open(from, db::OpenMode::ReadOnly);
        if (!file) return file.status();
        if (db::Status s = (*file)->lockOpenMode(db::LockMode::Exclusive); !s) return s;
        held->push_back(std::move(*file));
    }
    return {};
}

void TUBackPro::logMarksLeft(const db::Status& removed) {
    if (removed) return;
    m_log << QStringLiteral(
                 "WARNING :the restore's marks could not be removed (%1); the next "
                 "opening of the practice may say that a restore was interrupted")
                 .arg(QString::fromStdString(removed.message()));
}

void TUBackPro::discard(std::vector<StagedFile>& staged) {
    // The staged copies are given up after a failure already told: their syncs and removal
    // are clean-up, and a copy under its work name is never put in place.
    if (m_syncer) (void)m_syncer->finish();
    for (const StagedFile& file : staged) {
        if (!file.temp.isEmpty()) (void)m_fs.remove(LocalPath(file.temp));
    }
    staged.clear();
}

}  // namespace tolvenix::archive
