#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace tolvenix::archive {

// The archive's logical stream: a header, the directory (a count and one row per file), each
// file's blocks closed by an end block, and filler up to the last 4096-byte record. All
// integers little-endian.
constexpr uint32_t kMagic = 0x7ABBCCDD;
constexpr size_t kRecordSize = 4096;
constexpr size_t kPieceSize = 4096;
constexpr size_t kHeaderSize = 263;
constexpr size_t kEntrySize = 150;
constexpr size_t kBlockHeaderSize = 10;
constexpr size_t kPathCapacity = 128;
constexpr size_t kCommentCapacity = 255;
// A damaged directory count must not make the reader allocate without bound; a practice has a
// few hundred files at most.
constexpr uint32_t kMaxEntries = 100000;
// A compressed block is kept only when shorter than its piece; anything longer than this is
// damage (the bound leaves room for what other writers may have done).
constexpr int32_t kMaxStoredLength = 2 * int32_t(kPieceSize);
// The size field is a signed 32-bit count.
constexpr int64_t kMaxFileSize = 0x7FFFFFFF;

struct ArchiveHeader {
    bool compressed = false;
    bool encrypted = false;
    bool spanned = false;
    std::string comment;  // bytes as stored
};

struct ArchiveFileEntry {
    std::string path;  // bytes as stored
    int32_t size = 0;
    uint32_t crc = 0;
    int32_t attributes = 0;
    double modified = 0;  // days since 30 December 1899, time as fraction
    uint8_t selection = 0;
};

struct ArchiveBlockHeader {
    int32_t plainLength = 0;
    int32_t storedLength = 0;
    bool compressed = false;
    bool isEnd() const { return storedLength == 0; }
};

// A 32-bit integer of the archive, low byte first.
void putU32(uint8_t* out, uint32_t v);
uint32_t getU32(const uint8_t* in);

// Encoders write every byte of a field (filler zero); decoders ignore filler.
void encodeHeader(const ArchiveHeader& header, uint8_t* out);
// False when the magic is wrong.
bool decodeHeader(const uint8_t* in, ArchiveHeader* header);
void encodeEntry(const ArchiveFileEntry& entry, uint8_t* out);
// False when the row cannot be a row of a sound archive (length byte beyond its field, negative
// size).
bool decodeEntry(const uint8_t* in, ArchiveFileEntry* entry);
void encodeBlockHeader(const ArchiveBlockHeader& block, uint8_t* out);
ArchiveBlockHeader decodeBlockHeader(const uint8_t* in);
// The bounds of a block header: plain 0..4096, stored 0..kMaxStoredLength, a raw block's
// stored length equal to its plain length, an end block with no plain bytes.
bool blockHeaderSound(const ArchiveBlockHeader& block);

// The archive's checksum: the CRC-32 register (reflected 0xEDB88320, starting at 0xFFFFFFFF)
// without the final inversion, i.e. the complement of the usual CRC-32.
uint32_t crcStart();
uint32_t crcUpdate(uint32_t reg, const void* data, size_t n);

// DOS date and time (date in the high word) of a moment, read as local time; moments before
// 1980 give 1 January 1980.
uint32_t dosDateTime(std::time_t moment);
std::time_t timeOfDosDateTime(uint32_t dos);
// The day count with time as fraction that the directory holds, and back.
double dateTimeOfDos(uint32_t dos);
uint32_t dosOfDateTime(double value);

// Attribute bits as stored: read-only, hidden, system, archive.
constexpr int32_t kReadOnly = 0x01;
constexpr int32_t kHidden = 0x02;
constexpr int32_t kSystem = 0x04;
constexpr int32_t kArchive = 0x20;

// Why a stored path cannot be restored under its last component: a control character (NUL
// included) anywhere in it, a ".." component anywhere, or a last component that is no file
// name. Empty when it can. A leading drive or folder (absolute or not) is not a reason: a
// restore puts each file in its folder under its name alone.
QString storedPathRefusal(const std::string& storedPath);
// The last component of a stored path (either separator, a drive removed); empty when
// storedPathRefusal gives a reason.
QString safeFileName(const std::string& storedPath);
// Every name a reader might take a refused stored path for (its last component, and that of
// the text before its first control character), so that a restore's masks find the rows it
// must report.
QStringList namesOfStoredPath(const std::string& storedPath);

}  // namespace tolvenix::archive
