#include "dbf/file_swap.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

// The journal, one entry a line, fields split by tabs:
//   swap 2                first: paths are written with "%", tab, CR and newline as %XX
//   journal <path>        each copy of the journal
//   remove <path>         a file of the old set
//   rename <from> <to>
//   END                   last: a journal cut short by a crash lacks it
// Journals without the first line (written by earlier versions, met after a killed run) hold
// their paths as they are. A line of two fields alone is a rename, as journals of one table
// were written before that.
namespace tolvenix::db {
namespace {

constexpr char kEnd[] = "END\n";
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
    const std::string mark = std::string(kEncodedMark) + '\n';
    const bool encoded = text.compare(0, mark.size(), mark) == 0;
    for (size_t at = encoded ? mark.size() : 0; at < text.size();) {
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

std::string journalText(const SwapSet& set) {
    std::string text = std::string(kEncodedMark) + '\n';
    for (const auto& path : set.journals) text += "journal\t" + encodePath(path) + '\n';
    for (const auto& path : set.removals) text += "remove\t" + encodePath(path) + '\n';
    for (const auto& [from, to] : set.moves)
        text += "rename\t" + encodePath(from) + '\t' + encodePath(to) + '\n';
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
    const std::string text = journalText(set);
    Status written;
    for (const auto& path : set.journals)
        if (!(written = writeJournal(fs, path, text))) break;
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
    if (std::find(set.journals.begin(), set.journals.end(), journal) == set.journals.end())
        set.journals.push_back(journal);
    bool everyCopyWhole = true;
    for (const auto& path : set.journals) {
        if (path == journal) continue;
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
    return removeJournals(fs, set, journal);
}

}  // namespace tolvenix::db
