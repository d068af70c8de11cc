/*
 * `BackupLocation` tidies a typed path. `PracticeHold` opens the existing table files exclusively
 * and keeps them, and it lets them all go when one is refused, when it is taken again or when it
 * is destroyed.
 */
#include "backup/archive/practice_hold.h"

#include <QFile>
#include <QFileInfo>

#include "tolvenix/db/table.h"

namespace tolvenix::archive {

QString BackupLocation(const QString& typed) {
    QString location = typed.trimmed();
    if (location.size() > 1 &&
        (location.endsWith(QLatin1Char('/')) || location.endsWith(QLatin1Char('\\')))) {
        location.chop(1);
    }
    return location;
}

PracticeHold::~PracticeHold() { release(); }

db::Status PracticeHold::take(const QStringList& tableFiles, QString* refused) {
    release();
    for (const QString& path : tableFiles) {
        // A missing file is skipped, not refused.
        if (path.isEmpty() || !QFileInfo::exists(path)) continue;
        auto table = db::Table::open(QFile::encodeName(path).toStdString(),
                                     db::AccessMode::Exclusive, db::FileSystem::posix(),
                                     db::IndexOpen::Ignore);
        if (!table) {
            if (refused) *refused = QFileInfo(path).fileName();
            // The tables already held are dropped too, so a failure never leaves part of the set
            // held.
            release();
            return table.status();
        }
        m_held.push_back(std::move(*table));
    }
    return {};
}

void PracticeHold::release() { m_held.clear(); }

}  // namespace tolvenix::archive
