// The archive's byte-level pieces: checksum, dates, stored names, masks and the bounds a reader
// puts on damaged rows and block headers.
#include <gtest/gtest.h>

#include <cstring>

#include "backup/archive/archive_format.h"
#include "backup/archive/archive_masks.h"
#include "backup/archive/block_codec.h"

namespace tolvenix::archive {
namespace {

TEST(ArchiveChecksum, IsTheUninvertedCrcRegister) {
    EXPECT_EQ(crcUpdate(crcStart(), "abc", 3), 0xCADBBE3Du);
    EXPECT_EQ(crcUpdate(crcStart(), "", 0), 0xFFFFFFFFu);
    // Taken in pieces it is the same.
    EXPECT_EQ(crcUpdate(crcUpdate(crcStart(), "a", 1), "bc", 2), 0xCADBBE3Du);
}

TEST(ArchiveDates, KeepDosResolutionAndRoundTrip) {
    // 15 January 2024 10:30:00 is day 45306 and 0.4375 of a day.
    const uint32_t dos = (44u << 9 | 1u << 5 | 15u) << 16 | (10u << 11 | 30u << 5 | 0u);
    EXPECT_DOUBLE_EQ(dateTimeOfDos(dos), 45306.4375);
    EXPECT_EQ(dosOfDateTime(45306.4375), dos);
    // Odd seconds fall to the even second below.
    const std::time_t moment = timeOfDosDateTime(dos) + 3;
    EXPECT_EQ(dosDateTime(moment), dos + 1);
    EXPECT_EQ(timeOfDosDateTime(dosDateTime(moment)), moment - 1);
    // Before 1980 there is no DOS date.
    EXPECT_EQ(dosDateTime(0), (1u << 5 | 1u) << 16);
}

TEST(ArchiveRows, AreWrittenWithZeroFillerAndCutPaths) {
    ArchiveFileEntry entry;
    entry.path = std::string(140, 'x');
    entry.size = 4097;
    entry.crc = 0xCADBBE3D;
    entry.attributes = kArchive | kReadOnly;
    entry.modified = 45306.4375;
    uint8_t row[kEntrySize];
    std::memset(row, 0xEE, sizeof row);
    encodeEntry(entry, row);
    EXPECT_EQ(row[0], 128);
    EXPECT_EQ(row[129], 0x01);
    EXPECT_EQ(row[130], 0x10);
    EXPECT_EQ(row[133], 0x3D);
    EXPECT_EQ(row[137], 0x21);
    EXPECT_EQ(row[149], 0);

    ArchiveFileEntry back;
    ASSERT_TRUE(decodeEntry(row, &back));
    EXPECT_EQ(back.path, std::string(128, 'x'));
    EXPECT_EQ(back.size, 4097);
    EXPECT_EQ(back.crc, 0xCADBBE3Du);
    EXPECT_DOUBLE_EQ(back.modified, 45306.4375);

    // A short name leaves zero filler; a reader ignores whatever filler holds.
    entry.path = "C:\\DATA\\DEMO01.DBF";
    encodeEntry(entry, row);
    EXPECT_EQ(row[0], 18);
    EXPECT_EQ(row[19], 0);
    EXPECT_EQ(row[128], 0);
    std::memset(row + 19, 0x5A, 128 - 18);
    ASSERT_TRUE(decodeEntry(row, &back));
    EXPECT_EQ(back.path, entry.path);

    // A length byte beyond the field, or a negative size, is damage.
    row[0] = 129;
    EXPECT_FALSE(decodeEntry(row, &back));
    encodeEntry(entry, row);
    row[132] = 0x80;
    EXPECT_FALSE(decodeEntry(row, &back));

    ArchiveHeader header;
    uint8_t head[kHeaderSize];
    encodeHeader(header, head);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(head), 4), QByteArray("\xDD\xCC\xBB\x7A", 4));
    head[0] ^= 1;
    EXPECT_FALSE(decodeHeader(head, &header));
}

TEST(ArchiveBlocks, HeadersOutsideTheirBoundsAreDamage) {
    struct Case {
        int32_t plain, stored;
        bool compressed, sound;
    } cases[] = {
        {0, 0, false, true},        // end block
        {4096, 4096, false, true},  // raw piece
        {1, 1, false, true},
        {4096, 40, true, true},     // compressed piece
        {4096, 4095, false, false}, // raw piece whose length differs
        {4097, 10, true, false},    // piece longer than 4096
        {-1, 10, true, false},
        {100, -5, true, false},
        {100, 0x7FFFFFFF, true, false},  // would make a reader allocate without bound
        {5, 0, false, false},       // end block standing for bytes
        {0, 12, true, false},       // compressed stream of nothing
    };
    for (const Case& c : cases) {
        uint8_t bytes[kBlockHeaderSize];
        encodeBlockHeader({c.plain, c.stored, c.compressed}, bytes);
        EXPECT_EQ(blockHeaderSound(decodeBlockHeader(bytes)), c.sound)
            << c.plain << " " << c.stored << " " << c.compressed;
    }
}

// A zlib stream of one stored (uncompressed) deflate block, as another writer may make it.
std::vector<uint8_t> StoredZlibStream(const std::string& plain) {
    std::vector<uint8_t> out = {0x78, 0x01, 0x01};
    const uint16_t n = uint16_t(plain.size());
    for (uint16_t v : {n, uint16_t(~n)}) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    }
    out.insert(out.end(), plain.begin(), plain.end());
    uint32_t a = 1, b = 0;
    for (unsigned char c : plain) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    const uint32_t adler = b << 16 | a;
    for (int shift : {24, 16, 8, 0}) out.push_back(uint8_t(adler >> shift));
    return out;
}

TEST(ArchiveBlocks, InflateOnlyWholeStreamsOfExactlyTheirLength) {
    const std::string plain(4096, 'x');
    StoredBlock ours;
    ours.plain = reinterpret_cast<const uint8_t*>(plain.data());
    ours.plainSize = plain.size();
    BlockCompressor(6, 1).compress(&ours, 1);
    ASSERT_TRUE(ours.compressed);
    const std::vector<uint8_t> theirs = StoredZlibStream("a piece of a table");
    const auto cut = [](std::vector<uint8_t> v, size_t n) {
        v.resize(v.size() - n);
        return v;
    };
    const auto flipLast = [](std::vector<uint8_t> v) {
        v.back() ^= 1;
        return v;
    };
    const struct {
        std::vector<uint8_t> stream;
        size_t plainLength;
        bool ok;
    } cases[] = {
        {ours.stored, 4096, true},
        {theirs, 18, true},
        {ours.stored, 4095, false},          // the stream gives more
        {theirs, 19, false},                 // the stream gives fewer
        {cut(ours.stored, 1), 4096, false},  // cut short
        {flipLast(theirs), 18, false},       // its check fails
        {{}, 1, false},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out(c.plainLength + 1, 0);
        EXPECT_EQ(inflateBlock(c.stream.data(), c.stream.size(), out.data(), c.plainLength), c.ok)
            << c.stream.size() << " " << c.plainLength;
        if (c.ok) {
            EXPECT_EQ(out[c.plainLength], 0);  // nothing written past the piece
        }
    }
}

TEST(ArchiveNames, KeepOnlyALastComponentThatIsAFileName) {
    const struct {
        const char* stored;
        const char* name;
    } cases[] = {
        {"C:\\PRACTICE\\DATA01.DBF", "DATA01.DBF"},
        {"/srv/data/demo01.cdx", "demo01.cdx"},
        {"DEMO01.FPT", "DEMO01.FPT"},
        {"C:DEMO01.DBF", "DEMO01.DBF"},
        {"..\\..\\etc\\passwd", ""},
        {"C:\\DATA\\..\\DEMO01.DBF", ""},
        {"C:\\DATA\\..", ""},
        {"/data/.", ""},
        {"C:\\DATA\\", ""},
        {"", ""},
        {"C:\\DATA\\A\nB.DBF", ""},
        {"C:\\DATA\\A\x7F.DBF", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(safeFileName(c.stored), QString(c.name)) << c.stored;
    }
}

TEST(ArchiveMasks, MatchOnePracticesFilesExactly) {
    const QStringList data = PracticeMasks("DATA");
    const struct {
        const char* path;
        bool matches;
    } cases[] = {
        {"DATA01.DBF", true},
        {"C:\\OLD\\data26.cdx", true},
        {"/srv/x/Data03.Fpt", true},
        {"DATA01.DBT", true},
        {"DATA01.MDX", true},
        {"DATAX01.DBF", false},  // another practice
        {"DATA1.DBF", false},
        {"DATA001.DBF", false},
        {"DATAAB.DBF", false},
        {"DATA01.DBF.BAK", false},
        {"DATA01.TJL", false},
        {"XDATA01.DBF", false},
    };
    for (const auto& c : cases) {
        bool any = false;
        for (const QString& mask : data) any = any || pathMatchesMask(c.path, mask);
        EXPECT_EQ(any, c.matches) << c.path;
    }
    EXPECT_TRUE(nameMatchesMask("DATA.dbf", "DATA*.dbf"));
    EXPECT_TRUE(nameMatchesMask("x.dbf", "*.DBF"));
    EXPECT_FALSE(nameMatchesMask("x.dbf.bak", "*.dbf"));
    // A mask with a folder names the stored file's folder.
    EXPECT_TRUE(pathMatchesMask("C:\\DATA\\DATA01.DBF", "c:/data/DATA##.dbf"));
    EXPECT_FALSE(pathMatchesMask("C:\\OTHER\\DATA01.DBF", "c:/data/DATA##.dbf"));
    EXPECT_EQ(PracticeMasks("DEMO", "/srv/data").first(), QString("/srv/data/DEMO##.dbf"));
}

}  // namespace
}  // namespace tolvenix::archive
