#pragma once

#include <QString>
#include <initializer_list>
#include <memory>
#include <vector>

#include "billing/finance/charge_posting.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

class TFileForm;

inline const QString InvalidBillingCodeText = QStringLiteral("Invalid billing code.");

// The own cursors of a run over the practice files. The shared components of the files the run
// holds exclusively are closed while it runs and opened again by close() (after its own cursors
// are closed), which the run calls on every way out; the destructor only lets go of the cursors.
class RunFiles {
public:
    RunFiles(TFileForm& files, std::initializer_list<int> sharedClosed);
    ~RunFiles();
    RunFiles(const RunFiles&) = delete;
    RunFiles& operator=(const RunFiles&) = delete;

    // The table on `tag`; nullptr when it cannot be opened (in use elsewhere, not bound, or
    // after telling any other failure).
    db::Cursor* open(int table, db::AccessMode mode, const char* tag);
    // Closes the run's cursors and opens the shared components again; a table that will not
    // open again is told (left closed, it would be missing for every later window). False then.
    bool close();

private:
    TFileForm& m_files;
    std::vector<int> m_sharedClosed;
    std::vector<std::unique_ptr<db::Cursor>> m_cursors;
};

// The billing code of a run's charge lines: the trimmed code, its type and description from
// Code go into `line`. False when the code is not on file.
bool ReadChargeCode(TFileForm& files, const QString& typed, ChargeLine& line);

// A run that refused to start, with the message to show.
RunOutcome RefusedRun(const QString& message);
// A run stopped by a failed step before it wrote anything, with the engine's message.
RunOutcome FailedRun(const db::Status& failure);

}  // namespace tolvenix
