#include "dbf/file_swap.h"

#include <filesystem>

namespace tolvenix::db {
namespace {

constexpr char kEnd[] = "END\n";

std::string folderOf(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

}  // namespace

std::string replacementBase(const std::string& dbfPath) {
    std::filesystem::path p(dbfPath);
    return (p.parent_path() / (p.stem().string() + "~pack")).string();
}

Status syncPath(FileSystem& fs, const std::string& path) {
    auto file = fs.open(path, OpenMode::ReadWrite);
    return file ? (*file)->sync() : file.status();
}

Status swapInFiles(FileSystem& fs, const std::string& marker, const FileMoves& moves) {
    std::string text;
    for (const auto& [from, to] : moves) text += from + '\t' + to + '\n';
    text += kEnd;  // a marker torn by a crash lacks it and counts as none
    if (fs.exists(marker))
        if (Status s = fs.remove(marker); !s) return s;
    auto file = fs.open(marker, OpenMode::CreateNew);
    if (!file) return file.status();
    Status s = (*file)->write(0, text.data(), text.size());
    if (s) s = (*file)->sync();
    file->reset();
    if (s) s = fs.syncDirectory(folderOf(marker));
    if (!s) {
        fs.remove(marker);
        return s;
    }
    return finishInterruptedSwap(fs, marker);
}

Status finishInterruptedSwap(FileSystem& fs, const std::string& marker, bool* finished) {
    if (finished) *finished = false;
    if (!fs.exists(marker)) return {};
    auto file = fs.open(marker, OpenMode::ReadOnly);
    if (!file) return file.status();
    auto size = (*file)->size();
    if (!size) return size.status();
    std::string text(*size, '\0');
    size_t got = 0;
    if (Status s = (*file)->read(0, text.data(), text.size(), &got); !s) return s;
    file->reset();
    text.resize(got);
    const std::string end = kEnd;
    if (text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0) {
        for (size_t at = 0; at + end.size() < text.size();) {
            size_t tab = text.find('\t', at);
            size_t line = text.find('\n', at);
            if (tab == std::string::npos || line == std::string::npos || tab > line) break;
            std::string from = text.substr(at, tab - at);
            std::string to = text.substr(tab + 1, line - tab - 1);
            if (fs.exists(from))
                if (Status s = fs.rename(from, to); !s) return s;
            at = line + 1;
        }
        if (Status s = fs.syncDirectory(folderOf(marker)); !s) return s;
        if (finished) *finished = true;
    }
    if (Status s = fs.remove(marker); !s) return s;
    return fs.syncDirectory(folderOf(marker));
}

}  // namespace tolvenix::db
