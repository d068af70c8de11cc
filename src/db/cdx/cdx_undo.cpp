#include "cdx_undo.h"

#include "cdx_format.h"

namespace tolvenix::db::cdx {
namespace {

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
        if (offset == 0 && bytes.size() == kPageSize) {
            header = &bytes;
            continue;
        }
        if (Status s = file.write(offset, bytes.data(), bytes.size()); !s) return s;
    }
    if (auto now = file.size(); now && *now > size)
        if (Status s = file.truncate(size); !s) return s;
    if (!header) return {};
    uint8_t current[kPageSize];
    if (Status s = readHeaderPage(file, current); !s) return s;
    std::vector<uint8_t> page = *header;
    writeBe32(page.data() + kHeaderCounterOffset, readBe32(current + kHeaderCounterOffset) + 1);
    writeLe32(page.data() + kHeaderPostMarkOffset, kPostMark);
    return file.write(0, page.data(), page.size());
}

Status clearUndoneMark(File& file) {
    uint8_t page[kPageSize];
    if (Status s = readHeaderPage(file, page); !s) return s;
    writeBe32(page + kHeaderCounterOffset, readBe32(page + kHeaderCounterOffset) + 1);
    writeLe32(page + kHeaderPostMarkOffset, 0);
    return file.write(0, page, kPageSize);
}

}  // namespace tolvenix::db::cdx
