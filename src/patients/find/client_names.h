#pragma once

#include <QHash>
#include <QString>
#include <memory>

#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The patient list's "Responsible Party" names looked up for the rows the grid shows, through
// cursors of its own (the shared ones stay where the windows put them), remembered per party.
class ClientNameLookup {
public:
    // `context` (the list window) carries the report of a failed look-up.
    ClientNameLookup(TFileForm& files, QObject* context) : m_files(files), m_failures(context) {}

    // "(Self)" for "S"; for "P" and "G" the responsible patient's or guarantor's list name;
    // blank when not on file or of another kind, or when it could not be read (the first such
    // failure until clear() is reported after the drawing that met it).
    QString name(const QString& clientType, const QString& client);
    // Forgets what was looked up (the files may have changed) and lets go of its files, so a
    // closed list keeps no table open; the next look-up opens them again.
    void clear();

private:
    db::Cursor* cursor(int table);

    TFileForm& m_files;
    std::unique_ptr<db::Cursor> m_patients;
    std::unique_ptr<db::Cursor> m_contacts;
    QHash<QString, QString> m_names;
    DrawnFailure m_failures;
};

}  // namespace tolvenix
