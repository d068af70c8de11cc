#include "core/maintenance/maintenance_work_files.h"

#include <QFile>
#include <QFileInfo>
#include <utility>
#include <vector>

#include "tolvenix/db/file_system.h"
#include "core/maintenance/maintenance_texts.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix::WorkFiles {

namespace {

db::FileSystem& fs() {
    return db::FileSystem::posix();
}

constexpr char kCopying[] = "copying";
constexpr char kComplete[] = "complete";

QString markerOf(const QString& work) {
    return work + QStringLiteral(".run");
}

QString folderOf(const QString& path) {
    return QFileInfo(path).path();
}

db::Status syncFile(const QString& path) {
    auto file = fs().open(path.toStdString(), db::OpenMode::ReadWrite);
    if (!file.ok()) return file.status();
    return (*file)->sync();
}

// The marker: the table's file name, the state, the old set's extensions; written whole and
// synced with its folder, so a crash leaves the old marker or the new one.
db::Status writeMarker(const QString& work, const QString& tablePath, const char* state,
                       const QStringList& extensions) {
    const QString marker = markerOf(work);
    const QString fresh = marker + QStringLiteral(".new");
    const QByteArray text = (FileNameOf(tablePath) + QLatin1Char('\n') +
                             QString::fromLatin1(state) + QLatin1Char('\n') +
                             extensions.join(QLatin1Char(' ')) + QLatin1Char('\n'))
                                .toUtf8();
    (void)fs().remove(fresh.toStdString());
    auto file = fs().open(fresh.toStdString(), db::OpenMode::CreateNew);
    if (!file.ok()) return file.status();
    db::Status s = (*file)->write(0, text.constData(), size_t(text.size()));
    if (s) s = (*file)->sync();
    file->reset();
    if (s) s = fs().rename(fresh.toStdString(), marker.toStdString());
    if (s) s = fs().syncDirectory(folderOf(marker).toStdString());
    if (!s) (void)fs().remove(fresh.toStdString());
    return s;
}

struct Marker {
    QString tableFile;
    QString state;
    QStringList extensions;
};

bool readMarker(const QString& work, Marker* marker) {
    QFile file(markerOf(work));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (lines.size() < 3) return false;
    marker->tableFile = lines[0];
    marker->state = lines[1];
    marker->extensions = lines[2].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return true;
}

QStringList extensionsOf(const QString& base) {
    QStringList extensions;
    for (const QString& ext : TableExtensions())
        if (!db::findTableFile(fs(), base.toStdString(), ext.toStdString()).empty())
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

db::Status BeginReplacement(const QString& work, const QString& tablePath) {
    return writeMarker(work, tablePath, kCopying, extensionsOf(BaseOf(tablePath)));
}

db::Status CompleteReplacement(const QString& work, const QString& tablePath) {
    const QString base = BaseOf(tablePath);
    for (const QString& file : ExistingFiles(base))
        if (db::Status s = syncFile(file); !s) return s;
    Marker marker;
    if (!readMarker(work, &marker))
        return {db::ErrorKind::NotFound, markerOf(work).toStdString() + " is missing"};
    return writeMarker(work, tablePath, kComplete, marker.extensions);
}

db::Status UndoReplacement(const QString& work, const QString& tablePath) {
    const QString base = BaseOf(tablePath);
    Marker marker;
    const bool known = readMarker(work, &marker);
    // The new files go (those of extensions the old set had are replaced below), then each old
    // file moves back.
    for (const QString& ext : TableExtensions()) {
        const std::string mine = db::findTableFile(fs(), base.toStdString(), ext.toStdString());
        const std::string old = db::findTableFile(fs(), work.toStdString(), ext.toStdString());
        if (!mine.empty() && (!old.empty() || (known && !marker.extensions.contains(ext))))
            if (db::Status s = fs().remove(mine); !s) return s;
        if (!old.empty())
            if (db::Status s = fs().rename(old, (base + QLatin1Char('.') + ext).toStdString()); !s)
                return s;
    }
    if (db::Status s = fs().syncDirectory(folderOf(base).toStdString()); !s) return s;
    (void)fs().remove(markerOf(work).toStdString());
    return {};
}

db::Status FinishReplacement(const QString& work) {
    if (db::Status s = DeleteSet(work); !s) return s;
    if (db::Status s = fs().syncDirectory(folderOf(work).toStdString()); !s) return s;
    return fs().remove(markerOf(work).toStdString());
}

db::Result<QString> SettleInterruptedRun(const QString& dataDir, const QString& prefix) {
    QString dir = dataDir;
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return SettleWorkSet(dir + prefix + MaintenanceText::kRebuildWorkName);
}

db::Result<QString> SettleWorkSet(const QString& work) {
    const QString dir = folderOf(work) + QLatin1Char('/');
    Marker marker;
    if (!readMarker(work, &marker)) {
        // A marker torn before it was complete: nothing had moved yet.
        (void)fs().remove((markerOf(work) + QStringLiteral(".new")).toStdString());
        return QString();
    }
    const QString tablePath = dir + marker.tableFile;
    if (marker.state == QLatin1String(kComplete)) {
        if (db::Status s = FinishReplacement(work); !s) return s;
        return MaintenanceText::InterruptedRunFinishedMessage(marker.tableFile);
    }
    if (db::Status s = UndoReplacement(work, tablePath); !s) return s;
    return MaintenanceText::InterruptedRunUndoneMessage(marker.tableFile);
}

const QStringList& TableExtensions() {
    // "tjl": the journal of the table's posts goes wherever the table goes.
    static const QStringList extensions = {"dbf", "fpt", "cdx", "dbt", "mdx", "tjl"};
    return extensions;
}

QStringList ExistingFiles(const QString& base) {
    QStringList files;
    for (const QString& ext : TableExtensions()) {
        const std::string found = db::findTableFile(fs(), base.toStdString(), ext.toStdString());
        if (!found.empty()) files << QString::fromStdString(found);
    }
    return files;
}

db::Status RenameSet(const QString& base, const QString& newBase) {
    std::vector<std::pair<std::string, std::string>> moves;
    for (const QString& ext : TableExtensions()) {
        const std::string from = db::findTableFile(fs(), base.toStdString(), ext.toStdString());
        if (from.empty()) continue;
        if (!db::findTableFile(fs(), newBase.toStdString(), ext.toStdString()).empty()) {
            return {db::ErrorKind::Exists, (newBase + "." + ext).toStdString() + " exists"};
        }
        moves.emplace_back(from, (newBase + "." + ext).toStdString());
    }
    for (size_t i = 0; i < moves.size(); ++i) {
        if (db::Status s = fs().rename(moves[i].first, moves[i].second); !s) {
            while (i-- > 0) (void)fs().rename(moves[i].second, moves[i].first);
            return s;
        }
    }
    return {};
}

db::Result<QString> MoveAside(const QString& base, const QString& suffix) {
    for (int n = 1; n < 1000; ++n) {
        const QString kept = base + suffix + (n > 1 ? QString::number(n) : QString());
        if (!ExistingFiles(kept).isEmpty()) continue;
        if (db::Status s = RenameSet(base, kept); !s) return s;
        return kept;
    }
    return db::Status(db::ErrorKind::Exists, "no free name to keep the old files");
}

db::Status DeleteSet(const QString& base) {
    db::Status result;
    for (const QString& file : ExistingFiles(base)) {
        if (db::Status s = fs().remove(file.toStdString()); !s && result.ok()) result = s;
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
