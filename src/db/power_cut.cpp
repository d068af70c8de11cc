#include "power_cut.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <random>

namespace tolvenix::db {
namespace {

constexpr uint64_t kSector = 512;

// The regular files of a folder by name.
bool regularFiles(const std::string& folder, std::map<std::string, ino_t>* files) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        struct stat st;
        if (::lstat((folder + '/' + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            (*files)[name] = st.st_ino;
    }
    ::closedir(dir);
    return true;
}

void apply(std::vector<uint8_t>& bytes, bool truncation, uint64_t offset, const uint8_t* data,
           size_t n) {
    if (truncation) {
        bytes.resize(size_t(offset));
        return;
    }
    if (offset + n > bytes.size()) bytes.resize(size_t(offset + n));
    std::copy(data, data + n, bytes.begin() + ptrdiff_t(offset));
}

}  // namespace

PowerCut::PowerCut(const std::vector<std::string>& folders, std::string stash, Loss loss,
                   uint64_t seed)
    : m_stash(std::move(stash)), m_loss(loss), m_seed(seed) {
    for (const std::string& folder : folders) m_sound = snapshot(canonical(folder)) && m_sound;
}

std::string PowerCut::canonical(const std::string& folder) {
    char resolved[PATH_MAX];
    return ::realpath(folder.empty() ? "." : folder.c_str(), resolved) ? std::string(resolved)
                                                                       : folder;
}

std::string PowerCut::stashPath(ino_t inode) const {
    return m_stash + '/' + std::to_string(inode);
}

bool PowerCut::snapshot(const std::string& folder) {
    std::map<std::string, ino_t> files;
    if (!regularFiles(folder, &files)) return false;
    bool sound = true;
    for (const auto& [name, inode] : files) {
        const std::string kept = stashPath(inode);
        if (::access(kept.c_str(), F_OK) != 0 &&
            ::link((folder + '/' + name).c_str(), kept.c_str()) != 0)
            sound = false;
    }
    m_lastingEntries[folder] = std::move(files);
    return sound;
}

void PowerCut::beforeChange(ino_t inode, File& file) {
    if (inode == 0 || m_pending.count(inode)) return;
    Pending& pending = m_pending[inode];
    auto size = file.size();
    if (!size.ok()) {
        m_sound = false;
        return;
    }
    pending.lasting.resize(size_t(*size));
    size_t got = 0;
    if (!file.read(0, pending.lasting.data(), pending.lasting.size(), &got).ok() ||
        got != pending.lasting.size())
        m_sound = false;
}

void PowerCut::wrote(ino_t inode, uint64_t offset, const void* data, size_t n) {
    const auto it = m_pending.find(inode);
    if (it == m_pending.end()) return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    it->second.changes.push_back({++m_order, false, offset, {bytes, bytes + n}});
}

void PowerCut::truncated(ino_t inode, uint64_t length) {
    const auto it = m_pending.find(inode);
    if (it == m_pending.end()) return;
    it->second.changes.push_back({++m_order, true, length, {}});
}

void PowerCut::synced(ino_t inode) {
    m_pending.erase(inode);
}

void PowerCut::unlinking(const std::string& path) {
    struct stat st;
    // A stashed file keeps a link in the stash: only an unstashed one is gone for good, and its
    // inode may be given to a new file.
    if (::lstat(path.c_str(), &st) == 0 && st.st_nlink == 1) m_pending.erase(st.st_ino);
}

void PowerCut::folderSynced(const std::string& folder) {
    const std::string path = canonical(folder);
    if (m_lastingEntries.count(path)) m_sound = snapshot(path) && m_sound;
}

bool PowerCut::cut() {
    bool sound = m_sound;
    // The entries: each folder as its last sync left it.
    for (const auto& [folder, lasting] : m_lastingEntries) {
        std::map<std::string, ino_t> now;
        if (!regularFiles(folder, &now)) sound = false;
        for (const auto& [name, inode] : now) {
            const auto was = lasting.find(name);
            if (was != lasting.end() && was->second == inode) continue;
            if (::unlink((folder + '/' + name).c_str()) != 0) sound = false;
        }
        for (const auto& [name, inode] : lasting) {
            const auto is = now.find(name);
            if (is != now.end() && is->second == inode) continue;
            if (::link(stashPath(inode).c_str(), (folder + '/' + name).c_str()) != 0) sound = false;
        }
    }
    // The bytes. Torn: the unsynced changes up to one drawn at random reached the disk in the
    // order they were made, that one torn at a sector boundary (a post's journal is written
    // before the post, so the disk never holds a change without the ones made before it).
    std::mt19937_64 random(m_seed);
    uint64_t tornAt = 0;
    if (m_loss == Loss::Torn && m_order > 0)
        tornAt = std::uniform_int_distribution<uint64_t>(1, m_order)(random);
    for (auto& [inode, pending] : m_pending) {
        const std::string path = stashPath(inode);
        if (::access(path.c_str(), F_OK) != 0) continue;  // no lasting entry names it
        std::vector<uint8_t> bytes = std::move(pending.lasting);
        for (const Change& change : pending.changes) {
            if (change.order > tornAt) break;
            size_t n = change.bytes.size();
            if (change.order == tornAt && !change.truncation) {
                // A sector boundary inside the write, or its start: the bytes before it landed.
                const uint64_t first = (change.offset / kSector + 1) * kSector;
                const uint64_t end = change.offset + n;
                const uint64_t boundaries = first < end ? (end - 1 - first) / kSector + 1 : 0;
                const uint64_t pick =
                    std::uniform_int_distribution<uint64_t>(0, boundaries)(random);
                n = pick == 0 ? 0 : size_t(first + (pick - 1) * kSector - change.offset);
            }
            if (change.truncation || n > 0)
                apply(bytes, change.truncation, change.offset, change.bytes.data(), n);
        }
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            sound = false;
            continue;
        }
        if (::ftruncate(fd, off_t(bytes.size())) != 0 ||
            ::pwrite(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size()))
            sound = false;
        ::close(fd);
    }
    // The stash goes: what the cut left is in the folders.
    std::map<std::string, ino_t> kept;
    if (regularFiles(m_stash, &kept))
        for (const auto& [name, inode] : kept)
            if (::unlink((m_stash + '/' + name).c_str()) != 0) sound = false;
    return sound;
}

}  // namespace tolvenix::db
