#include "core/maintenance/maintenance_work_files.h"

#include <QFileInfo>
#include <utility>
#include <vector>

#include "tolvenix/db/file_system.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix::WorkFiles {

namespace {

db::FileSystem& fs() {
    return db::FileSystem::posix();
}

}  // namespace

const QStringList& TableExtensions() {
    static const QStringList extensions = {"dbf", "fpt", "cdx", "dbt", "mdx"};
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
