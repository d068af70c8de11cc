#pragma once

#include <QString>
#include <QStringList>

#include "tolvenix/db/file_system.h"
#include "tolvenix/db/status.h"

namespace tolvenix {

// How far a maintenance run over several tables got: a record beside the practice's work set
// (work base + ".progress") naming the run and its count of tables finished, so that an
// opening after a kill between two tables, when no replacement marker is on disk, can say that
// the run stopped part way. Written without a sync: it only tells, it settles nothing.
class MaintenanceRunRecord {
public:
    // `practiceFile`: the practice record's table; `runName` as the menu names the run.
    MaintenanceRunRecord(db::FileSystem& fs, const QString& practiceFile, const QString& runName,
                         int total);

    db::Status begin();
    // `done` tables are finished, the last of them `tableFile` (its file name).
    db::Status finished(int done, const QString& tableFile);
    db::Status end();

    // For the opening, under its SettlingHold: whether a run left its record, and the message
    // for it (empty when there was none, or when it finished every table); the record goes.
    // `completedByMark`: the tables (file names) whose replacement the opening found complete
    // by its mark: one the record does not count yet was finished before the kill.
    static bool Left(const QString& dataDir, const QString& prefix);
    static QString Settle(db::FileSystem& fs, const QString& dataDir, const QString& prefix,
                          const QStringList& completedByMark = {});

private:
    db::Status write(int done, const QString& lastTable);

    db::FileSystem& m_fs;
    QString m_path;
    QString m_runName;
    int m_total;
};

}  // namespace tolvenix
