// Random damage to a multi-level compound index: every operation must end with a status,
// never a crash or an endless walk.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "db/cdx/cdx_tag_iterator.h"
#include "db/cdx_test_support.h"

namespace tolvenix::db::cdx {
namespace {

using test::TempDir;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs everything a cursor would do; fails the test only on an endless walk.
void exercise(const std::string& path, std::mt19937& rng) {
    auto opened = CdxFile::open(FileSystem::posix(), path, false);
    if (!opened) {
        EXPECT_TRUE(opened.status().kind() == ErrorKind::IndexCorrupt) << opened.status().message();
        return;
    }
    CdxFile& cdx = **opened;
    auto tags = cdx.tags();
    if (!tags) return;
    for (const CdxTagInfo& tag : *tags) {
        auto it = cdx.iterate(tag.name);
        if (!it) continue;
        if (!cdx.lockRead()) continue;  // one lock for the whole walk, as a cursor's batch
        int steps = 0;
        for (Status s = it->first(); s && it->onEntry(); s = it->next())
            ASSERT_LT(++steps, 100000) << "endless walk";
        steps = 0;
        for (Status s = it->last(); s && it->onEntry(); s = it->prior())
            ASSERT_LT(++steps, 100000) << "endless walk";
        (void)cdx.unlock();
        std::string key(tag.keyLength, 'A');
        (void)it->seek(key);
        (void)cdx.insertKey(tag.name, key, 7);
        (void)cdx.deleteKey(tag.name, key, 7);
        key[0] = static_cast<char>(rng());
        (void)cdx.deleteKey(tag.name, key, 1);
    }
    (void)cdx.check();
    (void)cdx.removeTag((*tags).empty() ? "X" : (*tags)[0].name);
}

TEST(CdxDamage, RandomlyFlippedBytesNeverCrashOrLoop) {
    TempDir dir;
    std::string original = dir.file("good.cdx");
    {
        auto created = CdxFile::create(FileSystem::posix(), original);
        ASSERT_TRUE(created.ok());
        CdxKeySorter names(12);
        for (uint32_t r = 1; r <= 6000; ++r)
            names.add(test::padded("N" + std::to_string(r * 7919 % 6000), 12), r);
        names.sort();
        ASSERT_TRUE(
            (*created)->addTag({"NAME", "NAME", "", false, 12, KeyType::Character}, names).ok());
        CdxKeySorter amounts(8);
        for (uint32_t r = 1; r <= 3000; ++r) amounts.add(test::numericKey(r % 500 - 250.5), r);
        amounts.sort();
        ASSERT_TRUE(
            (*created)->addTag({"AMOUNT", "AMOUNT", "", true, 8, KeyType::Numeric}, amounts).ok());
    }
    std::string good = readAll(original);
    std::mt19937 rng(99);
    std::string path = dir.file("bad.cdx");
    for (int round = 0; round < 500; ++round) {
        SCOPED_TRACE(round);
        std::string bytes = good;
        int flips = 1 + static_cast<int>(rng() % 6);
        for (int i = 0; i < flips; ++i) {
            // Mostly node headers and entry areas, where damage changes the structure.
            size_t page = rng() % (bytes.size() / 512);
            size_t at = page * 512 + (rng() % 2 ? rng() % 32 : rng() % 512);
            bytes[at] = static_cast<char>(rng());
        }
        if (round % 25 == 0) bytes.resize(rng() % bytes.size());
        writeAll(path, bytes);
        exercise(path, rng);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace tolvenix::db::cdx
