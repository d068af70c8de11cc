#pragma once

#include <QString>
#include <vector>
#include <cstdint>
#include <functional>
#include <memory>

#include "tolvenix/db/file_system.h"

namespace tolvenix::archive {

class TapeDevice;

// Asked for disk `diskNo`: true to go on (the disk is in), false to stop.
using DiskPrompt = std::function<bool(int diskNo)>;

// The archive's logical stream cut into 4096-byte records stored in volume files. Spanned
// archives are base.001, base.002 ...: on removable media, when a record cannot be written the
// volume is closed at its last whole record, the next disk is asked for, and the record is
// written whole on the new volume; a reader drops a short record at a volume's end and reads it
// from the next one. Elsewhere a full disk ends the run: another disk cannot be put in.
//
// A volume is written under a name of its own beside the volume it replaces and takes the
// volume's name only once it is whole (at the end of the archive, or before its disk is taken
// out), so a run that stops or is killed leaves the last archive as it was. A complete archive
// also removes the later volumes of a longer archive it replaces. Failures are thrown as
// ArchiveError.
class ArchiveStream {
public:
    struct Options {
        QString folder;    // destination folder, no trailing separator
        QString baseName;  // ArchiveBaseName
        bool span = true;
        DiskPrompt prompt;
        // A volume that cannot be created or opened ends the run (else the disk is asked for
        // again).
        bool abortWhenVolumeFails = false;
        // Records go to this drive, one block each, instead of volume files.
        TapeDevice* tape = nullptr;
        // The folder is on media that can be changed for another disk when it is full.
        bool removable = false;
    };

    ArchiveStream(db::FileSystem& fs, Options options);
    ~ArchiveStream();

    static QString volumePath(const QString& folder, const QString& baseName, bool span,
                              int volume);
    // Where a volume is written until it is whole.
    static QString pendingPath(const QString& volumePath);

    void createForWriting();
    void openForReading();

    void write(const void* data, size_t n);
    // Reads exactly n bytes, or throws a read error carrying `shortMessage` when the archive ends
    // first.
    void read(void* data, size_t n, const QString& shortMessage);
    // Writing: pads and writes the last record, closes the volume. Never throws when `quiet`.
    void close(bool quiet = false);

    // Tape, writing: ends a file's records (the last one filled up) with a filemark.
    void endTapeFile();
    // Tape, reading: drops the rest of the current record, then moves past `filemarks` marks.
    void skipOnTape(int filemarks);

    uint64_t bytesWritten() const { return m_bytesWritten; }
    uint64_t bytesRead() const { return m_bytesRead; }  // of the logical stream
    int volume() const { return m_volume; }

private:
    QString currentPath() const;
    QString pathOf(int volume) const;
    // Writing: opens the current volume's pending file.
    bool openPending();
    // Writing: the whole current volume, synced, takes its own name.
    void putVolumeInPlace();
    // Writing, at the end: the volumes after the last one written, left by a longer archive.
    void removeLaterVolumes();
    // Writing, after a failure: the current volume's pending file goes.
    void dropPending();
    void fillUpRecord();
    void writeRecords();
    void tapeCall(const db::Status& status, const QString& message);
    void writeRecord(const uint8_t* record);
    void nextVolumeForWriting();
    void nextVolumeForReading();
    bool fillRecord();
    bool askForDisk(int diskNo);

    db::FileSystem& m_fs;
    Options m_options;
    bool m_writing = false;
    int m_volume = 1;
    std::unique_ptr<db::File> m_file;
    uint64_t m_volumeOffset = 0;  // bytes of whole records in the current volume
    // Whole records go to and come from the volume many at a time.
    std::vector<uint8_t> m_buffer;
    size_t m_used = 0;  // writing: bytes in the buffer; reading: bytes consumed
    size_t m_filled = 0;  // reading: bytes available in the buffer
    uint64_t m_bytesWritten = 0;
    uint64_t m_bytesRead = 0;
};

}  // namespace tolvenix::archive
