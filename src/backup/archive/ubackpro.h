#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "backup/archive/archive_errors.h"
#include "backup/archive/archive_format.h"
#include "backup/archive/archive_ftp.h"
#include "backup/archive/archive_stream.h"
#include "backup/archive/practice_units.h"
#include "backup/archive/removable_media.h"
#include "backup/archive/tape_device.h"
#include "tolvenix/db/file_swap.h"
#include "tolvenix/db/file_system.h"

namespace tolvenix::archive {

class ArchiveCipher;
class ManifestDigest;
class BackgroundSync;
class BlockCompressor;
struct StoredBlock;
struct ReadBlock;
class WorkerPool;

enum class TCompressData { CDM_NoCompression, CDM_QuickCompression, CDM_MaxCompression };
enum class TReaction { AW_RETRY, AW_IGNORE, AW_ABORT };
enum class TBackupMode { BM_Full, BM_Incremental, BM_Differential, BM_Special };
enum class TRestoreMode { RM_All, RM_Newer, RM_NewerAndNew };
enum class TLogFileMode { LFM_NoLog, LFM_CreateNew, LFM_Append };

// A byte count as the log shows it: below 2048 as is, below 2 MB in k, else in M, six wide.
QString FormatByteSize(int64_t n);

inline const QString kDiskPromptFormat = QStringLiteral(
    "Please insert the Disk No. %d into drive %s and press OK or ABORT to stop processing");

// Progress of a run, told after each file.
struct TBackupStatistic {
    int percentDone = 0;
    int64_t totalBytes = 0;
    int64_t bytesRead = 0;
    int64_t bytesWritten = 0;
    int64_t bytesVerified = 0;  // archive bytes read back and found sound
    int filesDone = 0;
    QString currentFile;
    int64_t currentSize = 0;
};

// How one archived file fared in a restore: restored when `error` is empty. A row that
// `stopsRestore` could not be written or checked, or may not be restored at all: then no file
// of the restore was put in place.
struct RestoredFile {
    QString storedPath;
    QString target;
    QString error;
    bool stopsRestore = false;
};

// The archive engine: backs up the files its masks select into a spanned archive and restores
// them from it. The caller sets the properties and calls Backup or Restore, which give the run's
// result code (ArchiveCode) and leave the details in lastError() and restoredFiles().
//
// A restore is all or nothing: each file is written beside its target and checked (length,
// checksum, and with CheckTableFiles its header against its length); only when the run got
// through the whole archive and every selected file passed do they replace their targets, as
// one set of renames journaled beside the tables (db::swapInFiles), which the next opening of
// a table finishes when a crash cuts it short. Otherwise every target stays as it was.
// A row whose stored path holds a control character or a ".." is refused (and stops the
// restore) when a mask finds it under any name it could be taken for; of rows whose names differ
// only in letter case the first is restored and the others are left out. A name the table engine
// keeps for its own files is refused and stops the restore.
class TUBackPro {
public:
    explicit TUBackPro(db::FileSystem& fs = db::FileSystem::posix());
    ~TUBackPro();

    TLogFileMode LogFileMode = TLogFileMode::LFM_NoLog;
    QString LogFileName;
    // After a backup the archive is read back and each file's blocks checked against its
    // checksum; only files that passed are logged as verified. Needs every volume in the
    // destination; otherwise the log says that nothing was verified.
    bool VerifyDuringBackup = false;
    // BM_Special takes files last written at or after this moment.
    QDateTime SpecialBackupDate;
    // Incremental and full backups record what they took in the manifest (see below) unless
    // this is set.
    bool KeepArchiveFlags = false;
    // Enciphers the archive with a key made from EncryptKey (at least 8 characters); a restore
    // deciphers when the archive says it is enciphered. The password is neither logged nor
    // stored: the archive holds a salt and what proves the key, nothing else of it.
    bool EncryptData = false;
    QString EncryptKey;
    TCompressData CompressData = TCompressData::CDM_MaxCompression;
    QString Comment;
    QStringList Messages{kDiskPromptFormat};
    QStringList IncludeNames;
    QStringList ExcludeNames;
    bool BackupHiddenSysFiles = false;
    TBackupMode BackupMode = TBackupMode::BM_Full;
    TReaction HandleOpenError = TReaction::AW_RETRY;
    TReaction HandleFileReadError = TReaction::AW_RETRY;
    QString BackupDestination;
    QString ArchiveBaseName = QStringLiteral("ROVUZADE");
    bool SpanDisks = true;
    // Whether the destination lies on media a full disk can be changed for: only there does a
    // spanned backup ask for the next disk; elsewhere a full disk ends the run.
    std::function<bool(const QString& folder)> DestinationIsRemovable = FolderOnRemovableMedia;
    bool AskForFirstDisk = false;
    bool NoFileCRCs = false;
    QString RestoreTo;
    // A table, memo or index file (by its extension) whose header cannot be right for its length
    // is refused: a restore of a practice never puts one in place.
    bool CheckTableFiles = false;
    // The restore is of the practice whose tables are this prefix + two digits: a file of a
    // table number the practice does not have is left out, and each table comes in as one unit
    // with its memo file and index, checked against the data dictionary (SettlePracticeUnits).
    QString PracticePrefix;
    TRestoreMode RestoreMode = TRestoreMode::RM_All;
    bool RestoreAttributes = true;
    // The archive goes to a tape drive instead of volume files: one record per block, a
    // filemark after each file. No spanning, and no read-back verification.
    bool BackupToTape = false;
    // Unloads the tape when the run ends.
    bool EjectTape = false;
    // The drive: Tape when given, else the Linux tape driver's device at TapeDevicePath.
    QString TapeDevicePath = QStringLiteral("/dev/nst0");
    std::shared_ptr<TapeDevice> Tape;
    // The archive goes to an FTP server instead of volume files: BackupDestination is the
    // folder there and ArchiveBaseName the file, with no volume number (no spanning). The
    // archive is made in a local temporary folder and sent whole when complete; a restore
    // fetches it whole before reading. Incremental state and read-back verification stay
    // local-only matters: neither is kept for an FTP archive.
    bool BackupToFTP = false;
    TFTPConnection FTPConnection;
    // Threads that compress and inflate blocks (0: one per processor); the archive is the same
    // for any number.
    int CompressionThreads = 0;

    std::function<void(const QString& fileName, TReaction& reaction)> OnCantOpenFile;
    std::function<void(const QString& fileName, TReaction& reaction)> OnCantReadFromFile;
    // Asked for a disk; AW_ABORT stops the run. When unset, the first line of Messages is shown
    // with OK and Cancel.
    std::function<void(int diskNo, TReaction& reaction)> OnNextDisk;
    std::function<void(const TBackupStatistic& statistic, bool& cancel)> OnStatistic;
    // A mask of a full backup found nothing (TypeOfWarning 0); AW_ABORT stops the run.
    std::function<void(int typeOfWarning, const QString& atFile, TReaction& reaction)> OnWarning;
    // The scan of a backup: before it (empty name), at each folder, at each file a mask finds,
    // and after the exclusions (empty name). The reaction enters as AW_IGNORE; AW_ABORT stops
    // the run.
    using TScanEvent = std::function<void(const QString& name, TReaction& reaction)>;
    TScanEvent OnStartFileScan;
    TScanEvent OnScanNextDir;
    TScanEvent OnScanNextFile;
    TScanEvent OnEndFileScan;
    // After each data block of a backup: the bytes of the file so far and its size.
    std::function<void(const QString& name, int64_t done, int64_t total)> OnNextBlock;
    // The manifest pass that stands in for clearing archive attributes: told at its 1st, 501st,
    // 1001st ... file; cancelling stops the run and records nothing.
    std::function<void(const TBackupStatistic& statistic, bool& cancel)> OnResetAttributes;
    // Lets the caller's event loop run at each folder scanned, each file found (when
    // OnScanNextFile is set), after each block and each file, and every 500th file of the
    // manifest pass (when OnResetAttributes is set). Only on the thread of the event loop.
    bool RunInBackground = false;

    // Linux keeps no archive attribute: the state of each file at the last full or incremental
    // backup is kept in a small text file beside the volumes (base name + ".MAN"). Incremental
    // and differential backups take the files whose size or time differ from it.
    static QString manifestPath(const QString& destination, const QString& baseName);

    int Backup();
    int Restore();

    // The message of the failure that ended the last run (empty after a success).
    const QString& lastError() const { return m_lastError; }
    // The run's log lines.
    const QStringList& log() const { return m_log; }
    // Every row a restore selected, in directory order.
    const QList<RestoredFile>& restoredFiles() const { return m_restored; }
    // Rows of the last backup, in directory order.
    const std::vector<ArchiveFileEntry>& entries() const { return m_entries; }
    const TBackupStatistic& statistic() const { return m_statistic; }

private:
    using StagedFile = StagedRestoreFile;

    int threadCount() const;
    int runBackup();
    int runRestore();
    int finish(int code, const QString& message);
    bool askForDisk(int diskNo);
    ArchiveStream::Options streamOptions();
    // The run's drive, opened when none was given.
    void openTape();
    void ejectTape();
    // An FTP run's local folder for the archive.
    QString makeSpool();
    // Sends the finished archive, or fetches it, as an FTP run does.
    void sendToServer();
    void fetchFromServer();
    void scan();
    void scanMask(const QString& mask);
    // One name of each set that differs in letter case alone (names in byte order): the one
    // spelled as the mask spells it, else the first. The others go to *twins.
    QStringList oneOfEachName(const QStringList& sorted, const QString& mask, QStringList* twins);
    // The file already taken whose path differs from `path` in letter case at most; empty when
    // none.
    QString takenAs(const QString& path) const;
    // A case twin of a file taken is logged as a warning, once.
    void leftOutTwin(const QString& leftOut, const QString& taken);
    void writeFile(ArchiveStream& stream, BlockCompressor* compressor,
                   const ArchiveFileEntry& entry);
    // Data after its framing bytes `extra`; sealed when the archive is enciphered.
    void writeSealed(ArchiveStream& stream, const uint8_t* extra, size_t extraSize,
                     const uint8_t* data, size_t n);
    bool openSource(const ArchiveFileEntry& entry, std::unique_ptr<db::File>* file);
    void askScan(const TScanEvent& event, const QString& name, const QString& abortMessage);
    void letEventsRun() const;
    void tellProgress(const QString& file, int64_t size, const QString& cancelMessage);

    bool takenByMode(const QString& path, int64_t size, std::time_t modified) const;
    // Beside an enciphered archive: the key of the manifest's digests, from a salt read from
    // the manifest (hex) or a fresh one.
    void startManifestDigest(const QByteArray& saltHex);
    // What a file is recorded under: its path, or beside an enciphered archive the digest of
    // its path and state.
    QString manifestKey(const QString& path, const QString& state) const;
    void loadManifest();
    void saveManifest();
    void verify();
    void writeLog(bool backup, int code);
    // Takes back the "backed up successfully" lines of a run whose archive did not take its
    // place.
    void withdrawClaims();
    QStringList backupSummary(int code) const;

    std::vector<ArchiveFileEntry> readDirectory(ArchiveStream& stream);
    // Reads data->size() bytes of data after their framing bytes `extra`, opening them when the
    // archive is enciphered.
    void readSealed(ArchiveStream& stream, const uint8_t* extra, size_t extraSize,
                    std::vector<uint8_t>* data, const QString& shortMessage);
    void restoreRow(ArchiveStream& stream, const ArchiveFileEntry& entry,
                    std::vector<StagedFile>& staged);
    // Reads one file's blocks; writes them to `target` when given. Gives the plain byte count,
    // or an error message for this file alone in *fault.
    // The checksum of the bytes written goes to *crc.
    int64_t readBlocks(ArchiveStream& stream, const ArchiveFileEntry& entry, db::File* target,
                       QString* fault, uint32_t* crc = nullptr);
    // The fault of a restored file whose length or checksum is not its row's.
    QString checkRestored(const ArchiveFileEntry& entry, int64_t length, uint32_t crc);
    // Which rows the masks select; rows whose stored path is refused are selected when a mask
    // finds any name they could be taken for.
    std::vector<bool> selectRows() const;
    bool anyRowStopsRestore() const;
    // Marks every row restored so far as not restored, for `why`.
    void holdBack(const QString& why, bool stopsRestore);
    // Puts the staged files in place; true when the swap was cut short after its first rename,
    // so that the restore's marks stay for the opening that finishes it.
    bool commit(std::vector<StagedFile>& staged);
    // Opens and locks alone each new table file of `set` (kept in *held).
    db::Status holdNewTables(const db::SwapSet& set, std::vector<std::unique_ptr<db::File>>* held);
    void discard(std::vector<StagedFile>& staged);
    // A line in the log when the restore marks would not go (their failure), nothing else.
    void logMarksLeft(const db::Status& removed);

    db::FileSystem& m_fs;
    std::vector<ArchiveFileEntry> m_entries;
    std::vector<QString> m_sources;  // local paths of the backed-up files
    ArchiveHeader m_header;
    QString m_lastError;
    QStringList m_log;
    // Where the log says a file was backed up, until the archive is in its place.
    std::vector<qsizetype> m_claims;
    bool m_archivePlaced = false;  // the run's archive took its place (or went to the server)
    QList<RestoredFile> m_restored;
    QHash<QString, QString> m_takenNames;  // a restore's target names (lower case): stored path
    TBackupStatistic m_statistic;
    int m_errors = 0;
    int m_warnings = 0;
    int m_unchanged = 0;
    bool m_verified = false;
    QDateTime m_started;
    // The manifest: local path -> "size mtime" of each file at the last full/incremental run
    // (beside an enciphered archive the key is a digest, see manifestKey).
    QHash<QString, QString> m_manifest;
    std::unique_ptr<ManifestDigest> m_manifestDigest;
    std::vector<std::time_t> m_times;  // last-write time of each backed-up file
    std::vector<bool> m_complete;      // each backed-up file was read to its end
    std::unique_ptr<WorkerPool> m_pool;  // inflates a restore's blocks
    std::unique_ptr<BackgroundSync> m_syncer;  // syncs a restore's checked files
    std::shared_ptr<TapeDevice> m_tape;  // the drive of a tape run
    std::unique_ptr<QTemporaryDir> m_spool;  // the local copy of an FTP archive
    std::unique_ptr<ArchiveCipher> m_cipher;  // the run's cipher when the archive is enciphered
    std::vector<uint8_t> m_sealed;             // a sealed part on its way to the stream
    std::vector<uint8_t> m_readBuffer;         // a batch of a file's pieces
    std::vector<StoredBlock> m_blocks;         // the batch's blocks
    std::vector<ReadBlock> m_pending;          // a restore's batch of blocks
    std::vector<uint8_t> m_writeBuffer;        // a restore's batch of plain bytes
};

// A restore of one practice's files into its data folder: the practice's masks (file names
// alone), and no table, memo or index file that cannot be valid.
void PreparePracticeRestore(TUBackPro& run, const QString& dataDir, const QString& prefix);

// The archive checksum of a whole file and its length (-1 and 0 when it cannot be read).
uint32_t FileCrc32(db::File& file, int64_t* length);

// The current date and time as the log writes it.
QString LogTime();

// The path of a file as the engine's file system takes it.
std::string LocalPath(const QString& path);

}  // namespace tolvenix::archive
