#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "tolvenix/db/status.h"

namespace tolvenix::db {
class Table;
}

namespace tolvenix::archive {

// The location of a backup as typed: blanks trimmed and one trailing separator dropped; empty
// when nothing is left.
QString BackupLocation(const QString& typed);

// Every table of a practice held exclusively for the length of a backup or restore: no other
// workstation (and no other cursor of this program) can open one meanwhile.
class PracticeHold {
public:
    PracticeHold() = default;
    ~PracticeHold();
    PracticeHold(const PracticeHold&) = delete;
    PracticeHold& operator=(const PracticeHold&) = delete;

    // Opens each existing table file exclusively. On a refusal everything is let go and the
    // status (InUse when the table is open elsewhere) names the file in *refused.
    db::Status take(const QStringList& tableFiles, QString* refused);
    void release();

private:
    std::vector<std::shared_ptr<db::Table>> m_held;
};

}  // namespace tolvenix::archive
