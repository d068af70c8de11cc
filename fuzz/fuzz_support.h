#pragma once

// What every fuzz target needs: a scratch folder of its own (in memory when /dev/shm is
// there), removed when the process ends, and plain byte reads and writes of files in it.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tolvenix::fuzz {

// A finding: libFuzzer reports the abort with the input that caused it.
inline void Check(bool ok) {
    if (!ok) std::abort();
}

// /dev/shm/tolvenix_<name>_<pid> (or under /tmp), made once; the process removes it on exit.
inline const std::string& ScratchDir(const char* name) {
    // Kept until after the removal at exit (a static string would be gone by then).
    static const std::string* dir = [name] {
        const std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        auto* d = new std::string(base + "/tolvenix_" + name + "_" + std::to_string(getpid()));
        std::filesystem::remove_all(*d);
        Check(mkdir(d->c_str(), 0700) == 0);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchDir(""), ignored);
        });
        return d;
    }();
    return *dir;
}

inline void WriteBytes(const std::string& path, const void* data, size_t n) {
    FILE* f = std::fopen(path.c_str(), "wb");
    Check(f != nullptr);
    if (n) Check(std::fwrite(data, 1, n, f) == n);
    std::fclose(f);
}

inline std::string ReadBytes(const std::string& path) {
    std::string out;
    FILE* f = std::fopen(path.c_str(), "rb");
    Check(f != nullptr);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    std::fclose(f);
    return out;
}

}  // namespace tolvenix::fuzz
