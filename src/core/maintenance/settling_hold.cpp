#include "core/maintenance/settling_hold.h"

#include <QFile>
#include <string>

namespace tolvenix {

db::Status SettlingHold::take(db::FileSystem& fs, const QString& practiceFile,
                              const std::function<bool()>& leftToSettle,
                              const std::function<QStringList()>& movedAside) {
    release();
    const std::string path = QFile::encodeName(practiceFile).toStdString();
    // A practice without its record yet has had no run.
    if (fs.exists(path)) {
        auto file = fs.open(path, db::OpenMode::ReadOnly);
        if (!file) return file.status();
        m_file = std::move(*file);
        // Shared, as an open table holds it: refused only while a program holds it alone.
        if (db::Status s = m_file->lockOpenMode(db::LockMode::Shared); !s) {
            release();
            return s;
        }
    }
    m_settles = leftToSettle();
    if (!m_settles) return {};
    for (const QString& moved : movedAside ? movedAside() : QStringList()) {
        auto file = fs.open(QFile::encodeName(moved).toStdString(), db::OpenMode::ReadOnly);
        db::Status s = file ? (*file)->lockOpenMode(db::LockMode::Exclusive) : file.status();
        if (!s) {
            release();
            return s;
        }
        m_moved.push_back(std::move(*file));
    }
    if (!m_file) return {};
    // Settling needs the practice alone; a refusal let go of the shared hold as well.
    if (db::Status s = m_file->lockOpenMode(db::LockMode::Exclusive); !s) {
        release();
        return s;
    }
    return {};
}

void SettlingHold::release() {
    m_moved.clear();
    m_file.reset();
    m_settles = false;
}

}  // namespace tolvenix
