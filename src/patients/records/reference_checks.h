#pragma once

#include <span>
#include <string>

#include "core/data/file_form.h"
#include "patients/keys/key_builder.h"
#include "patients/records/rule_outcome.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

// A row of a shared table that still names a code: its tag's key begins with the code, after
// the one-letter kind of party when `kind` is given. Its message refuses the delete.
struct CodeReference {
    int table;
    const char* tag;
    const QString& message;
    const char* kind = nullptr;
};

// The message of the first reference that a row holds, searched in order (a closed table is
// opened for the search and closed again; each shared cursor keeps its order).
RuleOutcome FirstReference(TFileForm& files, std::span<const CodeReference> references,
                           const std::string& code);

// Deletes every row of a shared table whose key on `tag` begins with `prefix`.
db::Status DeleteRowsWithKey(TFileForm& files, int table, const char* tag,
                             const KeyBuilder& prefix);

// Takes a row nothing refers to out of the file: a row with a hand-held ID stays for the
// hand-held's next synchronisation, hidden with PILOT_STAT 2; any other is deleted.
RuleOutcome RemoveFreeRecord(db::Cursor& records);

}  // namespace tolvenix
