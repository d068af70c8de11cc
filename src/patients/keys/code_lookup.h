#pragma once

#include <QString>
#include <memory>

#include "core/data/file_form.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The one unfiltered look-up of codes for duplicate checks and automatic numbering: it sees every
// row of the file, also those the shared cursors hide (the template patient "0", contacts and
// employees kept for the hand-held with PILOT_STAT 2), so that no code is ever given twice.
class CodeLookup {
public:
    // Looks codes up in table `table` (Patient, Contact or Employee) on its tag `tag`.
    CodeLookup(TFileForm& files, int table, const char* tag);
    ~CodeLookup();
    CodeLookup(const CodeLookup&) = delete;
    CodeLookup& operator=(const CodeLookup&) = delete;

    // Whether any row holds the code (compared at the field's width, trailing blanks ignored).
    db::Result<bool> onFile(const QString& code);
    // The greatest code in text order, empty when the file has none.
    db::Result<QString> greatest();

private:
    db::Status open();

    TFileForm& m_files;
    int m_table;
    const char* m_tag;
    std::unique_ptr<db::Cursor> m_cursor;
};

}  // namespace tolvenix
