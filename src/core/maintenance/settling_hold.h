#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "tolvenix/db/file_system.h"
#include "tolvenix/db/status.h"

namespace tolvenix {

// What the opening holds while it settles what an interrupted run left (markers, work sets,
// swap journals, restore marks, pack leftovers). Every run holds the practice record's file
// for its whole length, as a lock the kernel lets go when the program dies, so a marker is
// read or touched only once that hold is known to be free: otherwise the run is alive and its
// files are its own.
class SettlingHold {
public:
    // Tests the hold on `practiceFile` before `leftToSettle` is asked. InUse when another
    // program holds it, or when something is left to settle while another program is in the
    // practice (a run that keeps the practice record shared, or another opening settling the
    // same files). Otherwise settles() says whether there is anything to settle; when there
    // is, the practice record is held exclusively until release(), and so is each old
    // practice record a run moved aside (`movedAside`, asked only then): a run that converts
    // the record holds it there while the new one is made.
    db::Status take(db::FileSystem& fs, const QString& practiceFile,
                    const std::function<bool()>& leftToSettle,
                    const std::function<QStringList()>& movedAside = {});
    bool settles() const { return m_settles; }
    void release();

private:
    std::unique_ptr<db::File> m_file;
    std::vector<std::unique_ptr<db::File>> m_moved;
    bool m_settles = false;
};

}  // namespace tolvenix
