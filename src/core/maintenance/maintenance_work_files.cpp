#include "core/maintenance/maintenance_work_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>
#include <vector>

#include "core/data/data_dictionary.h"
#include "core/maintenance/maintenance_texts.h"
#include "tolvenix/db/file_system.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix::WorkFiles {

namespace {

constexpr char kCopying[] = "copying";
constexpr char kComplete[] = "complete";
constexpr char kKeepOld[] = "keep";
constexpr char kDeleteOld[] = "delete";

// The marker's suffix while the new set is being made, and once it is complete: the marker is
// renamed, so the change costs one sync of the folder (its text was synced when it was written).
const QString kRunSuffix = QStringLiteral(".run");
const QString kCompleteSuffix = QStringLiteral(".done");

QString markerOf(const QString& work) {
    return work + kRunSuffix;
}

QString completeMarkerOf(const QString& work) {
    return work + kCompleteSuffix;
}

db::Status removeIfThere(db::FileSystem& fs, const QString& path) {
    return QFile::exists(path) ? fs.remove(path.toStdString()) : db::Status();
}

db::Status removeMarkers(db::FileSystem& fs, const QString& work) {
    for (const QString& path : {completeMarkerOf(work), markerOf(work)})
        if (db::Status s = removeIfThere(fs, path); !s) return s;
    return {};
}

QString folderOf(const QString& path) {
    return QFileInfo(path).path();
}

db::Status syncFile(db::FileSystem& fs, const QString& path) {
    auto file = fs.open(path.toStdString(), db::OpenMode::ReadWrite);
    if (!file.ok()) return file.status();
    return (*file)->sync();
}

struct Marker {
    QString tableFile;
    QString state;
    QStringList extensions;
    bool keepOld = false;
};

// The marker: the table's file name, the state, the old set's extensions, what becomes of the
// old set; written whole and synced with its folder, so a crash leaves the old marker or the
// new one.
db::Status writeMarker(db::FileSystem& fs, const QString& work, const Marker& marker) {
    const QString path = markerOf(work);
    const QString fresh = path + QStringLiteral(".new");
    const QByteArray text =
        (marker.tableFile + QLatin1Char('\n') + marker.state + QLatin1Char('\n') +
         marker.extensions.join(QLatin1Char(' ')) + QLatin1Char('\n') +
         QString::fromLatin1(marker.keepOld ? kKeepOld : kDeleteOld) + QLatin1Char('\n'))
            .toUtf8();
    // A leftover of a write cut short; one that will not go makes the creation below fail, and
    // that answer is returned.
    (void)fs.remove(fresh.toStdString());
    auto file = fs.open(fresh.toStdString(), db::OpenMode::CreateNew);
    if (!file.ok()) return file.status();
    db::Status s = (*file)->write(0, text.constData(), size_t(text.size()));
    if (s) s = (*file)->sync();
    file->reset();
    if (s) s = fs.rename(fresh.toStdString(), path.toStdString());
    if (s) s = fs.syncDirectory(folderOf(path).toStdString());
    // Clean-up after the failure returned; the next write of the marker removes a leftover.
    if (!s) (void)fs.remove(fresh.toStdString());
    return s;
}

bool readMarker(const QString& work, Marker* marker) {
    const bool complete = QFile::exists(completeMarkerOf(work));
    QFile file(complete ? completeMarkerOf(work) : markerOf(work));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (lines.size() < 4) return false;
    marker->tableFile = lines[0];
    // A marker of an earlier version says "complete" in its text.
    marker->state = complete ? QString::fromLatin1(kComplete) : lines[1];
    marker->extensions = lines[2].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    marker->keepOld = lines[3] == QLatin1String(kKeepOld);
    return true;
}

QStringList extensionsOf(db::FileSystem& fs, const QString& base) {
    QStringList extensions;
    for (const QString& ext : TableExtensions())
        if (!db::findTableFile(fs, base.toStdString(), ext.toStdString()).empty())
            extensions << ext;
    return extensions;
}

}  // namespace

QString WorkBase(const QString& tablePath) {
    const QString name = QFileInfo(tablePath).completeBaseName();
    // A practice table is the prefix + two digits.
    return folderOf(tablePath) + QLatin1Char('/') + name.left(name.size() - 2) +
           MaintenanceText::kRebuildWorkName;
}

db::Status BeginReplacement(const QString& work, const QString& tablePath, bool keepOld,
                            db::FileSystem& fs) {
    return writeMarker(fs, work, {FileNameOf(tablePath), QString::fromLatin1(kCopying),
                                  extensionsOf(fs, BaseOf(tablePath)), keepOld});
}

db::Status CompleteReplacement(const QString& work, const QString& tablePath, db::FileSystem& fs,
                               const QStringList& alsoChanged) {
    if (db::Status s = SyncTables(QStringList(alsoChanged) << tablePath, fs); !s) return s;
    if (!QFile::exists(markerOf(work)))
        return {db::ErrorKind::NotFound, markerOf(work).toStdString() + " is missing"};
    db::Status s = fs.rename(markerOf(work).toStdString(), completeMarkerOf(work).toStdString());
    if (s) s = fs.syncDirectory(folderOf(work).toStdString());
    return s;
}

db::Status UndoReplacement(const QString& work, const QString& tablePath, db::FileSystem& fs) {
    const QString base = BaseOf(tablePath);
    Marker marker;
    const bool known = readMarker(work, &marker);
    // The new files go (those of extensions the old set had are replaced below), then each old
    // file moves back.
    for (const QString& ext : TableExtensions()) {
        const std::string mine = db::findTableFile(fs, base.toStdString(), ext.toStdString());
        const std::string old = db::findTableFile(fs, work.toStdString(), ext.toStdString());
        if (!mine.empty() && (!old.empty() || (known && !marker.extensions.contains(ext))))
            if (db::Status s = fs.remove(mine); !s) return s;
        if (!old.empty())
            if (db::Status s = fs.rename(old, (base + QLatin1Char('.') + ext).toStdString()); !s)
                return s;
    }
    if (db::Status s = fs.syncDirectory(folderOf(base).toStdString()); !s) return s;
    (void)removeMarkers(fs, work);  // a marker left behind undoes nothing more at the next opening
    return {};
}

db::Status FinishReplacement(const QString& work, db::FileSystem& fs) {
    Marker marker;
    const bool deletesOld = !readMarker(work, &marker) || !marker.keepOld;
    // No sync of its own: a finish that a crash loses is done again by the next opening, and
    // the next sync of the folder (the next table's marker, the end of the run) makes it last.
    // Only an old set already moved away from the work name must be away on disk before the
    // marker that would delete it goes.
    if (deletesOld) {
        const db::Status s = ExistingFiles(work, fs).isEmpty()
                                 ? fs.syncDirectory(folderOf(work).toStdString())
                                 : DeleteSet(work, fs);
        if (!s) return s;
    }
    return removeMarkers(fs, work);
}

db::Status KeepOldSet(const QString& work, db::FileSystem& fs) {
    if (db::Status s = removeMarkers(fs, work); !s) return s;
    return fs.syncDirectory(folderOf(work).toStdString());
}

db::Status SyncFolder(const QString& tablePath, db::FileSystem& fs) {
    return fs.syncDirectory(folderOf(tablePath).toStdString());
}

namespace {

QString folderWithSlash(const QString& dataDir) {
    QString dir = dataDir;
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

// The work bases of the practice whose marker a run left (.run or .done), in name order.
QStringList interruptedWorks(const QString& dir, const QString& prefix) {
    QStringList works;
    for (const QString& suffix : {kRunSuffix, kCompleteSuffix}) {
        for (const QString& name : QDir(dir).entryList({prefix + QLatin1Char('*') + suffix},
                                                      QDir::Files, QDir::Name)) {
            // This practice's own: its work base, or a table of its own (two digits) set aside.
            const QString rest = name.mid(prefix.size());
            const bool mine = rest.startsWith(MaintenanceText::kRebuildWorkName + suffix) ||
                              (rest.size() > 3 && rest[0].isDigit() && rest[1].isDigit() &&
                               rest[2] == QLatin1Char('.'));
            const QString work = dir + name.left(name.size() - suffix.size());
            if (mine && !works.contains(work)) works << work;
        }
    }
    works.sort();
    return works;
}

// A marker torn before it was complete: nothing had moved yet.
QString tornMarkerOf(const QString& dir, const QString& prefix) {
    return markerOf(dir + prefix + MaintenanceText::kRebuildWorkName) + QStringLiteral(".new");
}

}  // namespace

bool InterruptedRunLeft(const QString& dataDir, const QString& prefix) {
    const QString dir = folderWithSlash(dataDir);
    return !interruptedWorks(dir, prefix).isEmpty() || QFile::exists(tornMarkerOf(dir, prefix));
}

bool IsDBaseTable(const QString& dbfPath) {
    const QString base = BaseOf(dbfPath);
    return db::findTableFile(db::FileSystem::posix(), base.toStdString(), "cdx").empty() &&
           ExistingFiles(base + QStringLiteral(".DBASE")).isEmpty();
}

bool DBaseTablesLeft(const QString& dataDir, const QString& prefix) {
    db::FileSystem& fs = db::FileSystem::posix();
    for (int table = 1; table <= TableNo::Count; ++table) {
        const std::string base =
            BaseOf(folderWithSlash(dataDir) + TableFileName(prefix, table)).toStdString();
        if (!db::findTableFile(fs, base, "mdx").empty() && db::findTableFile(fs, base, "cdx").empty())
            return true;
    }
    return false;
}

QStringList CompletedRunTables(const QString& dataDir, const QString& prefix) {
    QStringList tables;
    for (const QString& work : interruptedWorks(folderWithSlash(dataDir), prefix)) {
        Marker marker;
        if (readMarker(work, &marker) && marker.state == QLatin1String(kComplete))
            tables << marker.tableFile;
    }
    return tables;
}

QStringList MovedAsideTables(const QString& dataDir, const QString& prefix,
                             const QString& tableFileName) {
    QStringList tables;
    for (const QString& work : interruptedWorks(folderWithSlash(dataDir), prefix)) {
        Marker marker;
        if (!readMarker(work, &marker) ||
            marker.tableFile.compare(tableFileName, Qt::CaseInsensitive) != 0)
            continue;
        const std::string old =
            db::findTableFile(db::FileSystem::posix(), work.toStdString(), "dbf");
        if (!old.empty()) tables << QString::fromStdString(old);
    }
    return tables;
}

db::Result<QString> SettleInterruptedRun(const QString& dataDir, const QString& prefix) {
    db::FileSystem& fs = db::FileSystem::posix();
    const QString dir = folderWithSlash(dataDir);
    QStringList messages;
    for (const QString& work : interruptedWorks(dir, prefix)) {
        auto settled = SettleWorkSet(work, fs);
        if (!settled.ok()) return settled.status();
        if (!settled->isEmpty()) messages << *settled;
    }
    // A torn marker that stayed would keep every later opening from sharing the practice: it
    // would find something left to settle each time.
    if (db::Status s = removeIfThere(fs, tornMarkerOf(dir, prefix)); !s) return s;
    return messages.join(QStringLiteral("\n\n"));
}

db::Result<QString> SettleWorkSet(const QString& work, db::FileSystem& fs) {
    const QString dir = folderOf(work) + QLatin1Char('/');
    Marker marker;
    if (!readMarker(work, &marker)) {
        if (db::Status s = removeIfThere(fs, markerOf(work) + QStringLiteral(".new")); !s) return s;
        return QString();
    }
    const QString tablePath = dir + marker.tableFile;
    if (marker.state == QLatin1String(kComplete)) {
        if (db::Status s = FinishReplacement(work, fs); !s) return s;
        return MaintenanceText::InterruptedRunFinishedMessage(marker.tableFile);
    }
    if (db::Status s = UndoReplacement(work, tablePath, fs); !s) return s;
    return MaintenanceText::InterruptedRunUndoneMessage(marker.tableFile);
}

namespace {

QString owedResetMarker(const QString& tablePath) {
    return WorkBase(tablePath) + QStringLiteral(".bal");
}

// The same marker under the name that says a reset ended without being done. A rename, so
// that even a full disk can say it.
QString unfinishedResetMarker(const QString& tablePath) {
    return WorkBase(tablePath) + QStringLiteral(".owe");
}

}  // namespace

db::Status MarkResetOwed(const QString& tablePath, db::FileSystem& fs) {
    if (ResetOwed(tablePath)) return {};
    const QString path = owedResetMarker(tablePath);
    auto file = fs.open(path.toStdString(), db::OpenMode::CreateNew);
    if (!file.ok()) return file.status();
    db::Status s = (*file)->sync();
    file->reset();
    if (s) s = fs.syncDirectory(folderOf(path).toStdString());
    return s;
}

db::Status ClearResetOwed(const QString& tablePath, db::FileSystem& fs) {
    if (!ResetOwed(tablePath)) return {};
    for (const QString& path : {owedResetMarker(tablePath), unfinishedResetMarker(tablePath)})
        if (db::Status s = removeIfThere(fs, path); !s) return s;
    return fs.syncDirectory(folderOf(tablePath).toStdString());
}

db::Status SyncTables(const QStringList& tablePaths, db::FileSystem& fs) {
    for (const QString& table : tablePaths)
        for (const QString& file : ExistingFiles(BaseOf(table), fs))
            if (db::Status s = syncFile(fs, file); !s) return s;
    return {};
}

bool ResetOwed(const QString& tablePath) {
    return QFile::exists(owedResetMarker(tablePath)) ||
           QFile::exists(unfinishedResetMarker(tablePath));
}

db::Status NoteResetUnfinished(const QString& tablePath, db::FileSystem& fs) {
    const QString path = owedResetMarker(tablePath);
    if (!QFile::exists(path)) return {};
    return fs.rename(path.toStdString(), unfinishedResetMarker(tablePath).toStdString());
}

bool ResetLeftUnfinished(const QString& tablePath) {
    return QFile::exists(unfinishedResetMarker(tablePath));
}

const QStringList& TableExtensions() {
    // "tjl": the journal of the table's posts goes wherever the table goes.
    static const QStringList extensions = {"dbf", "fpt", "cdx", "dbt", "mdx", "tjl"};
    return extensions;
}

QStringList ExistingFiles(const QString& base, db::FileSystem& fs) {
    QStringList files;
    for (const QString& ext : TableExtensions()) {
        const std::string found = db::findTableFile(fs, base.toStdString(), ext.toStdString());
        if (!found.empty()) files << QString::fromStdString(found);
    }
    return files;
}

db::Status RenameSet(const QString& base, const QString& newBase, db::FileSystem& fs) {
    std::vector<std::pair<std::string, std::string>> moves;
    for (const QString& ext : TableExtensions()) {
        const std::string from = db::findTableFile(fs, base.toStdString(), ext.toStdString());
        if (from.empty()) continue;
        if (!db::findTableFile(fs, newBase.toStdString(), ext.toStdString()).empty()) {
            return {db::ErrorKind::Exists, (newBase + "." + ext).toStdString() + " exists"};
        }
        moves.emplace_back(from, (newBase + "." + ext).toStdString());
    }
    for (size_t i = 0; i < moves.size(); ++i) {
        if (db::Status s = fs.rename(moves[i].first, moves[i].second); !s) {
            // Back as far as it goes: clean-up after the failure that stopped the moves, which is
            // the answer its caller tells.
            while (i-- > 0) (void)fs.rename(moves[i].second, moves[i].first);
            return s;
        }
    }
    return {};
}

db::Result<QString> FreeAsideName(const QString& base, const QString& suffix,
                                  db::FileSystem& fs) {
    for (int n = 1; n < 1000; ++n) {
        const QString kept = base + suffix + (n > 1 ? QString::number(n) : QString());
        if (ExistingFiles(kept, fs).isEmpty() && !QFile::exists(markerOf(kept)) &&
            !QFile::exists(completeMarkerOf(kept)))
            return kept;
    }
    return db::Status(db::ErrorKind::Exists, "no free name to keep the old files");
}

db::Result<QString> MoveAside(const QString& base, const QString& suffix, db::FileSystem& fs) {
    auto kept = FreeAsideName(base, suffix, fs);
    if (!kept.ok()) return kept;
    if (db::Status s = RenameSet(base, *kept, fs); !s) return s;
    return kept;
}

db::Status DeleteSet(const QString& base, db::FileSystem& fs) {
    db::Status result;
    for (const QString& file : ExistingFiles(base, fs)) {
        if (db::Status s = fs.remove(file.toStdString()); !s && result.ok()) result = s;
    }
    return result;
}

QString BaseOf(const QString& dbfPath) {
    const QFileInfo info(dbfPath);
    return info.path() + QLatin1Char('/') + info.completeBaseName();
}

QString FileNameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

}  // namespace tolvenix::WorkFiles
