/*
 * Rolls an index file back to the state saved before a post, and reads or clears the header's
 * in-progress post mark. restoreSavedPages writes the saved pages, shortens the file to its
 * earlier length and writes the header page last. It takes the change counter from the header now
 * on disk, so the counter keeps rising. clearUndoneMark must come after the undo is done;
 * postMarked only reads.
 */
#include "cdx_undo.h"

#include <cstring>

#include "cdx_format.h"

namespace tolvenix::db::cdx {
namespace {

// Fills page with the first kPageSize bytes of the file. A short read is reported as IndexCorrupt.
Status readHeaderPage(File& file, uint8_t* page) {
    size_t got = 0;
    Status s = file.read(0, page, kPageSize, &got);
    if (s && got != kPageSize) s = {ErrorKind::IndexCorrupt, "Index file header is cut short"};
    return s;
}

}  // namespace

Status restoreSavedPages(File& file,
                         const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& pages,
                         uint64_t size) {
    const std::vector<uint8_t>* header = nullptr;
    for (const auto& [offset, bytes] : pages) {
        // A full page at offset 0 is held back so that it is written only after every other page
        // and the truncation. If several are saved, the last one is used.
        if (offset == 0 && bytes.size() == kPageSize) {
            header = &bytes;
            continue;
        }
        if (Status s = file.write(offset, bytes.data(), bytes.size()); !s) return s;
    }
    // The file is only shortened, never grown. When its size can't be read, the truncation is
    // skipped.
    if (auto now = file.size(); now && *now > size)
        if (Status s = file.truncate(size); !s) return s;
    if (!header) return {};
    uint8_t current[kPageSize];
    if (Status s = readHeaderPage(file, current); !s) return s;
    std::vector<uint8_t> page = *header;
    // The counter is the one on disk plus one, not the saved one. The mark is set again on the
    // restored header, so only clearUndoneMark removes it.
    writeBe32(page.data() + kHeaderCounterOffset, readBe32(current + kHeaderCounterOffset) + 1);
    writeLe32(page.data() + kHeaderPostMarkOffset, kPostMark);
    return file.write(0, page.data(), page.size());
}

Status clearUndoneMark(File& file) {
    uint8_t page[kPageSize];
    if (Status s = readHeaderPage(file, page); !s) return s;
    // Keeps the rest of the header as it is on disk; only the counter and the mark change.
    writeBe32(page + kHeaderCounterOffset, readBe32(page + kHeaderCounterOffset) + 1);
    writeLe32(page + kHeaderPostMarkOffset, 0);
    return file.write(0, page, kPageSize);
}

Result<bool> postMarked(File& file) {
    uint8_t word[4] = {};
    if (const uint8_t* view = file.headView()) {
        // An aligned word load: a header another program is writing reads old or new.
        uint32_t w = __atomic_load_n(reinterpret_cast<const uint32_t*>(view + kHeaderPostMarkOffset),
                                     __ATOMIC_ACQUIRE);
        std::memcpy(word, &w, sizeof w);
    } else {
        size_t got = 0;
        if (Status s = file.read(kHeaderPostMarkOffset, word, sizeof word, &got); !s) return s;
        // A file too short to hold the mark word counts as unmarked rather than as an error.
        if (got != sizeof word) return false;
    }
    return readLe32(word) == kPostMark;
}

}  // namespace tolvenix::db::cdx
