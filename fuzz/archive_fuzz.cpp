// libFuzzer target for the backup archive reader: any bytes restored as the first volume of an
// archive, into a folder deep inside a scratch folder, must restore or fail with a result code,
// never crash, and never create, change or remove a file outside the restore folder. Every
// write, rename and removal the restore asks of the file system is checked, and after each run
// the scratch folder is walked for anything that appeared outside it; either finding aborts.
#include <QString>
#include <cstdint>
#include <filesystem>

#include "backup/archive/archive_stream.h"
#include "backup/archive/ubackpro.h"
#include "fuzz_support.h"
#include "tolvenix/db/file_system.h"

using namespace tolvenix;
using tolvenix::fuzz::Check;
namespace fs = std::filesystem;

namespace {

const std::string& Root() { return fuzz::ScratchDir("archive_fuzz"); }
const fs::path& ArchiveFolder() {
    static const fs::path folder = fs::path(Root()) / "archive";
    return folder;
}
// Deep, so that a name climbing out with "../" stays within the scratch folder to be seen.
const fs::path& RestoreFolder() {
    static const fs::path folder = fs::path(Root()) / "a/b/c/d/e/f/g/h/restore";
    return folder;
}

bool Inside(const fs::path& path, const fs::path& folder) {
    // Symbolic links in the existing part of the path are followed, as the system would.
    const fs::path real = fs::weakly_canonical(path).lexically_normal();
    const fs::path relative = real.lexically_relative(fs::weakly_canonical(folder));
    return !relative.empty() && *relative.begin() != "..";
}

// The real file system, with every change it is asked for checked to lie in the restore folder.
class RestoreOnlyFileSystem : public db::FileSystem {
public:
    db::Result<std::unique_ptr<db::File>> open(const std::string& path, db::OpenMode mode) override {
        if (mode != db::OpenMode::ReadOnly) Check(Inside(path, RestoreFolder()));
        return posix().open(path, mode);
    }
    db::Status remove(const std::string& path) override {
        Check(Inside(path, RestoreFolder()));
        return posix().remove(path);
    }
    db::Status rename(const std::string& from, const std::string& to) override {
        Check(Inside(from, RestoreFolder()) && Inside(to, RestoreFolder()));
        return posix().rename(from, to);
    }
    bool exists(const std::string& path) override { return posix().exists(path); }
    db::Status syncDirectory(const std::string& directory) override {
        return posix().syncDirectory(directory);
    }
    db::Result<std::vector<std::string>> list(const std::string& directory) override {
        return posix().list(directory);
    }
};

// Everything under the scratch folder is the archive, the restore folder or a folder on the
// way to it.
void CheckNothingOutside() {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Root())) {
        const fs::path& path = entry.path();
        if (Inside(path, ArchiveFolder()) || path == ArchiveFolder() || Inside(path, RestoreFolder()) ||
            path == RestoreFolder())
            continue;
        Check(entry.is_directory() && !entry.is_symlink() &&
              RestoreFolder().lexically_relative(path).begin()->string() != "..");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RestoreOnlyFileSystem guarded;
    fs::create_directories(ArchiveFolder());
    fs::remove_all(RestoreFolder());
    fs::create_directories(RestoreFolder());
    const QString folder = QString::fromStdString(ArchiveFolder().string());
    archive::TUBackPro run(guarded);
    fuzz::WriteBytes(archive::ArchiveStream::volumePath(folder, run.ArchiveBaseName, true, 1).toStdString(),
                     data, size);
    run.BackupDestination = folder;
    run.RestoreTo = QString::fromStdString(RestoreFolder().string());
    run.IncludeNames = {QStringLiteral("*.*"), QStringLiteral("*")};
    run.CompressionThreads = 1;
    // One volume only: the next is never there.
    run.OnNextDisk = [](int, archive::TReaction& reaction) { reaction = archive::TReaction::AW_ABORT; };
    (void)run.Restore();
    CheckNothingOutside();
    return 0;
}
