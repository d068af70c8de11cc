// libFuzzer target for the compound index: any bytes opened as a .cdx must give an error or a
// usable index, never a crash, an endless walk or a huge allocation. The bytes are used twice:
// on their own (walks, seeks, inserts, deletes, the structural check) and as the structural
// index of a small table (tag expressions compiled against it, cursor seeks, an append).
#include <cstdint>
#include <cstdio>
#include <string>

#include "cdx/cdx_file.h"
#include "cdx/cdx_tag_iterator.h"
#include "tolvenix/db/cursor.h"
#include "tolvenix/db/date.h"
#include "fuzz_support.h"
#include "tolvenix/db/table_files.h"

using namespace tolvenix::db;
using tolvenix::fuzz::Check;
using tolvenix::fuzz::ReadBytes;
using tolvenix::fuzz::WriteBytes;

namespace {

void exerciseFile(const std::string& path) {
    auto opened = cdx::CdxFile::open(FileSystem::posix(), path, false);
    if (!opened) {
        ErrorKind kind = opened.status().kind();
        Check(kind == ErrorKind::IndexCorrupt || kind == ErrorKind::Io);
        return;
    }
    cdx::CdxFile& file = **opened;
    auto tags = file.tags();
    if (!tags) return;
    for (const cdx::CdxTagInfo& tag : *tags) {
        auto it = file.iterate(tag.name);
        if (!it) continue;
        int steps = 0;
        for (Status s = it->first(); s && it->onEntry() && steps < 100000; s = it->next()) ++steps;
        Check(steps < 100000);
        steps = 0;
        for (Status s = it->last(); s && it->onEntry() && steps < 100000; s = it->prior()) ++steps;
        Check(steps < 100000);
        std::string key(tag.keyLength, 'A');
        (void)it->seek(key);
        (void)it->seek(key.substr(0, 1));
        (void)it->seekBound(key, cdx::CdxTagIterator::Bound::AtOrBelow);
        (void)file.insertKey(tag.name, key, 7);
        (void)file.deleteKey(tag.name, key, 7);
        (void)file.deleteKey(tag.name, key, 1);
    }
    (void)file.check();
    (void)file.removeTag(tags->empty() ? "X" : (*tags)[0].name);
}

void exerciseTable(const std::string& dbf) {
    auto opened = Cursor::open(dbf, AccessMode::Shared);
    if (!opened) return;
    Cursor& c = **opened;
    for (const std::string& tag : c.indexNames()) {
        if (!c.setIndex(tag).ok()) continue;
        int steps = 0;
        for ((void)c.first(); !c.eof() && steps < 1000; (void)c.next()) ++steps;
        (void)c.seek(IndexKey::text("AB"), SeekMode::Nearest);
        (void)c.seek(IndexKey::number(2), SeekMode::Exact);
        (void)c.seek(IndexKey::date(julianDay(2020, 1, 1)), SeekMode::Partial);
        (void)c.setRange(IndexKey::text("A"), IndexKey::text("Z"));
        for ((void)c.last(); !c.bof() && steps < 2000; (void)c.prior()) ++steps;
    }
    if (c.append().ok()) {
        (void)c.setString("NAME", "FUZZ");
        (void)c.setNumber("N", 3);
        (void)c.post();
        c.cancel();
    }
    if (c.first().ok() && c.edit().ok()) {
        (void)c.setString("NAME", "CHANGED");
        (void)c.post();
        c.cancel();
    }
    (void)c.table().checkIndex();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = tolvenix::fuzz::ScratchDir("cdx_fuzz");
    static const std::string table = [] {
        // A flagged table of a few rows, its bytes kept to start each run afresh.
        std::string dbf = dir + "/t.dbf";
        std::remove(dbf.c_str());
        auto fields = parseFieldList("NAME,Char,10;N,Numeric,8,2;D,Date;");
        Check(fields.ok() && createTable(dbf, *fields).ok());
        {
            auto c = Cursor::open(dbf, AccessMode::Exclusive);
            Check(c.ok());
            for (int i = 0; i < 5; ++i) {
                Check((*c)->append().ok());
                Check((*c)->setString("NAME", std::string(1, char('A' + i)) + "B").ok());
                Check((*c)->setNumber("N", i).ok());
                Check((*c)->setDate("D", julianDay(2020, 1, 1 + i)).ok());
                Check((*c)->post().ok());
            }
        }
        Check(writeTableFlags(dbf, 0x01).ok());
        return ReadBytes(dbf);
    }();
    const std::string dbf = dir + "/t.dbf", cdxPath = dir + "/t.cdx";
    WriteBytes(cdxPath, data, size);
    exerciseFile(cdxPath);
    WriteBytes(dbf, table.data(), table.size());
    WriteBytes(cdxPath, data, size);
    exerciseTable(dbf);
    return 0;
}
