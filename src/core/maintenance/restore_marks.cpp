#include "core/maintenance/restore_marks.h"

#include <QDir>
#include <QFile>
#include <string>

namespace tolvenix::RestoreMarks {
namespace {

struct Marks {
    std::string began, fresh, done;
};

Marks marksOf(const QString& dataDir, const QString& prefix) {
    const QString base = QDir(dataDir).filePath(prefix + QStringLiteral("RESTORE"));
    const auto path = [&](const char* ext) {
        return QFile::encodeName(base + QLatin1String(ext)).toStdString();
    };
    return {path(".began"), path(".new"), path(".done")};
}

db::Status writeSynced(db::FileSystem& fs, const std::string& path) {
    if (fs.exists(path))
        if (db::Status s = fs.remove(path); !s) return s;
    auto file = fs.open(path, db::OpenMode::CreateNew);
    if (!file) return file.status();
    return (*file)->sync();
}

// The first failure; the begun mark goes first, so that a kill on the way never leaves it to
// say "interrupted" alone, and a mark that will not go stops the rest for the same reason.
db::Status removeEach(db::FileSystem& fs, const Marks& marks) {
    for (const std::string* path : {&marks.began, &marks.fresh, &marks.done})
        if (fs.exists(*path))
            if (db::Status s = fs.remove(*path); !s) return s;
    return {};
}

}  // namespace

db::Status Begin(db::FileSystem& fs, const QString& dataDir, const QString& prefix) {
    const Marks marks = marksOf(dataDir, prefix);
    // A done mark would say the files were complete.
    for (const std::string* path : {&marks.done, &marks.fresh})
        if (fs.exists(*path))
            if (db::Status s = fs.remove(*path); !s) return s;
    db::Status s = writeSynced(fs, marks.began);
    if (s) s = fs.syncDirectory(QFile::encodeName(dataDir).toStdString());
    if (!s) (void)removeEach(fs, marks);  // clean-up after `s`, the answer
    return s;
}

db::Status Add(db::FileSystem& fs, const QString& dataDir, const QString& prefix,
               db::SwapSet* set) {
    const Marks marks = marksOf(dataDir, prefix);
    if (fs.exists(marks.done))
        if (db::Status s = fs.remove(marks.done); !s) return s;
    db::Status s = writeSynced(fs, marks.began);
    if (s) s = writeSynced(fs, marks.fresh);
    if (s) s = fs.syncDirectory(QFile::encodeName(dataDir).toStdString());
    if (!s) {
        (void)removeEach(fs, marks);  // clean-up after `s`, the answer
        return s;
    }
    set->moves.emplace_back(marks.fresh, marks.done);
    set->removals.push_back(marks.began);
    return {};
}

db::Status Remove(db::FileSystem& fs, const QString& dataDir, const QString& prefix) {
    return removeEach(fs, marksOf(dataDir, prefix));
}

bool Left(db::FileSystem& fs, const QString& dataDir, const QString& prefix) {
    const Marks marks = marksOf(dataDir, prefix);
    return fs.exists(marks.began) || fs.exists(marks.fresh) || fs.exists(marks.done);
}

db::Result<QString> SettleInterrupted(db::FileSystem& fs, const QString& dataDir,
                                      const QString& prefix) {
    const Marks marks = marksOf(dataDir, prefix);
    const QString message = fs.exists(marks.done)    ? kInterruptedRestoreFinishedMessage
                            : fs.exists(marks.began) ? kInterruptedRestoreUndoneMessage
                                                     : QString();
    // Marks left would give the message again at every opening: the failure is the answer.
    if (db::Status s = removeEach(fs, marks); !s) return s;
    return message;
}

}  // namespace tolvenix::RestoreMarks
