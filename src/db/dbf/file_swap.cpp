#include "dbf/file_swap.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>

// The journal, one entry a line, fields split by tabs:
//   swap 3                first: paths are written with "%", tab, CR and newline as %XX, and
//                         relative to the journal's own folder
//   journal <path>        each copy of the journal
//   remove <path>         a file of the old set
//   rename <from> <to>
//   END                   last: a journal cut short by a crash lacks it
// Relative paths let any workstation settle a set, wherever it mounts the practice's folder.
// Journals of earlier versions (met after a killed run) hold whole paths: "swap 2" encoded as
// above, without the first line as they are (and there a line of two fields alone is a rename,
// as journals of one table were written before that). Their paths in the folder the journal
// was written in are taken in the folder it lies in now.
namespace tolvenix::db {
namespace {

constexpr char kEnd[] = "END\n";
constexpr char kRelativeMark[] = "swap\t3";
constexpr char kEncodedMark[] = "swap\t2";

// A path with the bytes the journal's framing uses written out, so any path the file system
// allows (a folder named with a tab or a newline) reads back as it was.
std::string encodePath(const std::string& path) {
    std::string out;
    for (const char c : path) {
        if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
            static const char* const digits = "0123456789ABCDEF";
            out += '%';
            out += digits[uint8_t(c) >> 4];
            out += digits[uint8_t(c) & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// False on an escape that encodePath never writes (a damaged journal).
bool decodePath(const std::string& text, std::string* out) {
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            *out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return false;
        const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) return false;
        *out += char(high << 4 | low);
        i += 2;
    }
    return true;
}

std::string folderOf(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

// A path made whole (from the working folder) and without "." and ".." steps.
std::filesystem::path wholePath(const std::string& path) {
    std::error_code failed;
    std::filesystem::path whole = std::filesystem::absolute(path.empty() ? "." : path, failed);
    return (failed ? std::filesystem::path(path) : whole).lexically_normal();
}

// How a journal in `folder` names `path`.
std::string relativeTo(const std::string& path, const std::string& folder) {
    const std::filesystem::path whole = wholePath(path);
    const std::filesystem::path relative = whole.lexically_relative(wholePath(folder));
    return relative.empty() ? whole.string() : relative.string();
}

// The path a journal in `folder` means by `name` (relative to it).
std::string inFolder(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).lexically_normal().string();
}

// An earlier version's whole paths: those in the folder the journal was written in are taken
// in the folder it lies in now (the practice's folder moved, or mounted at another path by
// another workstation). That folder is the journal's own entry's, else the first rename's
// target's (a table's journal lies beside it).
void rebase(SwapSet& set, const std::string& journal) {
    const std::filesystem::path name = std::filesystem::path(journal).filename();
    std::filesystem::path was;
    for (const auto& path : set.journals)
        if (std::filesystem::path(path).filename() == name) was = std::filesystem::path(path);
    if (was.empty() && !set.moves.empty()) was = std::filesystem::path(set.moves.front().second);
    was = was.parent_path();
    if (was.empty()) return;
    const std::string now = folderOf(journal);
    const auto move = [&](std::string& path) {
        const std::filesystem::path relative = std::filesystem::path(path).lexically_relative(was);
        if (!relative.empty() && *relative.begin() != "..") path = inFolder(now, relative.string());
    };
    for (auto& [from, to] : set.moves) {
        move(from);
        move(to);
    }
    for (auto& path : set.removals) move(path);
    for (auto& path : set.journals) move(path);
}

struct Journal {
    bool whole = false;
    SwapSet set;
};

Result<Journal> readJournal(FileSystem& fs, const std::string& path) {
    Journal journal;
    if (!fs.exists(path)) return journal;
    auto file = fs.open(path, OpenMode::ReadOnly);
    if (!file) return file.status().kind() == ErrorKind::NotFound ? Result<Journal>(journal)
                                                                 : file.status();
    auto size = (*file)->size();
    if (!size) return size.status();
    std::string text(*size, '\0');
    size_t got = 0;
    if (Status s = (*file)->read(0, text.data(), text.size(), &got); !s) return s;
    text.resize(got);
    const std::string end = kEnd;
    journal.whole =
        text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    if (!journal.whole) return journal;
    text.resize(text.size() - end.size());
    const auto marked = [&](const char* mark) {
        return text.compare(0, std::strlen(mark), mark) == 0 && text.size() > std::strlen(mark) &&
               text[std::strlen(mark)] == '\n';
    };
    const bool relative = marked(kRelativeMark);
    const bool encoded = relative || marked(kEncodedMark);
    for (size_t at = encoded ? std::strlen(kEncodedMark) + 1 : 0; at < text.size();) {
        size_t line = text.find('\n', at);
        if (line == std::string::npos) line = text.size();
        std::vector<std::string> fields;
        for (size_t f = at;;) {
            const size_t tab = text.find('\t', f);
            if (tab == std::string::npos || tab > line) {
                fields.push_back(text.substr(f, line - f));
                break;
            }
            fields.push_back(text.substr(f, tab - f));
            f = tab + 1;
        }
        if (encoded) {
            for (size_t f = 1; f < fields.size(); ++f) {
                std::string decoded;
                if (!decodePath(fields[f], &decoded))
                    return Status(ErrorKind::Corrupt, "The swap journal " + path +
                                                          " holds a name it cannot have written");
                fields[f] = std::move(decoded);
            }
        }
        if (fields.size() == 3 && fields[0] == "rename")
            journal.set.moves.emplace_back(fields[1], fields[2]);
        else if (fields.size() == 2 && fields[0] == "remove")
            journal.set.removals.push_back(fields[1]);
        else if (fields.size() == 2 && fields[0] == "journal")
            journal.set.journals.push_back(fields[1]);
        else if (fields.size() == 2)
            journal.set.moves.emplace_back(fields[0], fields[1]);
        at = line + 1;
    }
    if (!relative) {
        rebase(journal.set, path);
        return journal;
    }
    const std::string folder = folderOf(path);
    for (auto& [from, to] : journal.set.moves) {
        from = inFolder(folder, from);
        to = inFolder(folder, to);
    }
    for (auto& each : journal.set.removals) each = inFolder(folder, each);
    for (auto& each : journal.set.journals) each = inFolder(folder, each);
    return journal;
}

// A file another finisher (or the writer) may have dealt with meanwhile counts as gone.
Status removeIfThere(FileSystem& fs, const std::string& path) {
    if (!fs.exists(path)) return {};
    Status s = fs.remove(path);
    return s || !fs.exists(path) ? Status() : s;
}

std::set<std::string> foldersOf(const SwapSet& set) {
    std::set<std::string> folders;
    for (const auto& [from, to] : set.moves) folders.insert(folderOf(to));
    for (const auto& path : set.removals) folders.insert(folderOf(path));
    for (const auto& path : set.journals) folders.insert(folderOf(path));
    return folders;
}

Status syncFolders(FileSystem& fs, const SwapSet& set) {
    for (const auto& folder : foldersOf(set))
        if (Status s = fs.syncDirectory(folder); !s) return s;
    return {};
}

// Deletes every copy of the journal, `own` last (until then a crash leaves it to be found).
Status removeJournals(FileSystem& fs, const SwapSet& set, const std::string& own) {
    for (const auto& path : set.journals)
        if (path != own)
            if (Status s = removeIfThere(fs, path); !s) return s;
    if (Status s = removeIfThere(fs, own); !s) return s;
    return syncFolders(fs, set);
}

// The renames, then the files of the old set that go (so a set that fails at its first rename
// keeps them all).
Status putInPlace(FileSystem& fs, const SwapSet& set) {
    for (const auto& [from, to] : set.moves) {
        if (!fs.exists(from)) continue;  // renamed before the crash
        if (Status s = fs.rename(from, to); !s && fs.exists(from)) return s;
    }
    for (const auto& path : set.removals)
        if (Status s = removeIfThere(fs, path); !s) return s;
    return syncFolders(fs, set);
}

// The journal's text for its copy at `journal`.
std::string journalText(const SwapSet& set, const std::string& journal) {
    const std::string folder = folderOf(journal);
    const auto named = [&](const std::string& path) {
        return encodePath(relativeTo(path, folder));
    };
    std::string text = std::string(kRelativeMark) + '\n';
    for (const auto& path : set.journals) text += "journal\t" + named(path) + '\n';
    for (const auto& path : set.removals) text += "remove\t" + named(path) + '\n';
    for (const auto& [from, to] : set.moves)
        text += "rename\t" + named(from) + '\t' + named(to) + '\n';
    return text + kEnd;
}

Status writeJournal(FileSystem& fs, const std::string& path, const std::string& text) {
    if (Status s = removeIfThere(fs, path); !s) return s;
    auto file = fs.open(path, OpenMode::CreateNew);
    if (!file) return file.status();
    Status s = (*file)->write(0, text.data(), text.size());
    if (s) s = (*file)->sync();
    return s;
}

}  // namespace

std::string replacementBase(const std::string& dbfPath) {
    std::filesystem::path p(dbfPath);
    return (p.parent_path() / (p.stem().string() + "~pack")).string();
}

std::string journalOf(const std::string& tablePath) { return replacementBase(tablePath) + ".swp"; }

bool isEngineFileName(std::string_view fileName) {
    std::string name(fileName);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name.find("~pack") != std::string::npos || name.ends_with(".restoring") ||
           name.ends_with(".tjl");
}

Status syncPath(FileSystem& fs, const std::string& path) {
    auto file = fs.open(path, OpenMode::ReadWrite);
    return file ? (*file)->sync() : file.status();
}

Status swapInFiles(FileSystem& fs, const SwapSet& set) {
    if (set.journals.empty()) return Status(ErrorKind::Invalid, "A swap of files needs a journal");
    Status written;
    for (const auto& path : set.journals)
        if (!(written = writeJournal(fs, path, journalText(set, path)))) break;
    if (written) written = syncFolders(fs, set);
    if (!written) {
        // Nothing is renamed yet: the set stays old.
        (void)removeJournals(fs, set, set.journals.front());
        return written;
    }
    if (Status s = putInPlace(fs, set); !s) return s;
    return removeJournals(fs, set, set.journals.front());
}

Status finishInterruptedSwap(FileSystem& fs, const std::string& journal, bool* finished) {
    if (finished) *finished = false;
    auto own = readJournal(fs, journal);
    if (!own) return own.status();
    if (!own->whole) return removeIfThere(fs, journal);  // none, or cut short before any rename
    SwapSet& set = own->set;
    // The journal's paths come without "." and ".." steps; so does its own, to be found there.
    const std::string self = std::filesystem::path(journal).lexically_normal().string();
    if (std::find(set.journals.begin(), set.journals.end(), self) == set.journals.end())
        set.journals.push_back(self);
    bool everyCopyWhole = true;
    for (const auto& path : set.journals) {
        if (path == self) continue;
        auto copy = readJournal(fs, path);
        if (!copy) return copy.status();
        everyCopyWhole = everyCopyWhole && copy->whole;
    }
    if (everyCopyWhole) {
        if (Status s = putInPlace(fs, set); !s) return s;
        if (finished) *finished = true;
    } else {
        for (const auto& [from, to] : set.moves)
            if (Status s = removeIfThere(fs, from); !s) return s;
    }
    return removeJournals(fs, set, self);
}

}  // namespace tolvenix::db
