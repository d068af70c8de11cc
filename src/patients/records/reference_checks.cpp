/*
 * Looks for references to a code in shared tables, deletes rows under a key prefix, and takes an
 * unreferenced row out of its file. FirstReference and DeleteRowsWithKey each open their table
 * through TableOpenedForUse and turn database failures into a RuleOutcome or a status. A table
 * that yields no cursor counts as holding no rows. RemoveFreeRecord works on a cursor the caller
 * has already placed on the row.
 */
#include "patients/records/reference_checks.h"

#include <vector>

#include "patients/keys/shared_cursor_use.h"

namespace tolvenix {

RuleOutcome FirstReference(TFileForm& files, std::span<const CodeReference> references,
                           const std::string& code) {
    for (const CodeReference& r : references) {
        TableOpenedForUse table(files, r.table);
        if (!table.status()) return RuleOutcome::failed(table.status());
        // Without a cursor the table has no rows to match, so the next reference is tried.
        if (!table.cursor()) continue;
        KeyBuilder key;
        // With a kind, the key is the kind, one character wide, followed by the code; without one
        // it is the code alone.
        if (r.kind) key.code(r.kind, 1);
        key.code(code);
        auto found = AnyRowWithKey(*table.cursor(), r.tag, key);
        if (!found) return RuleOutcome::failed(found.status());
        // The first reference found decides, and later tables are not searched.
        if (*found) return RuleOutcome::refuse(r.message);
    }
    return {};
}

db::Status DeleteRowsWithKey(TFileForm& files, int table, const char* tag,
                             const KeyBuilder& prefix) {
    TableOpenedForUse opened(files, table);
    if (!opened.status()) return opened.status();
    db::Cursor* cursor = opened.cursor();
    if (!cursor) return {};
    // Saves the cursor's order so that it can be put back once the rows are gone.
    KeptOrder kept(cursor);
    if (db::Status s = cursor->setIndex(tag); !s) return s;
    if (db::Status s = SetKeyRange(*cursor, prefix); !s) return s;
    // Collected first: a delete moves the cursor.
    std::vector<uint32_t> rows;
    db::Status walked;
    for (walked = cursor->first(); walked && !cursor->eof() && !cursor->isEmpty();
         walked = cursor->next()) {
        rows.push_back(cursor->recordNumber());
    }
    if (!walked) return walked;
    // The range is lifted before the collected rows are visited by record number.
    if (db::Status cleared = cursor->clearRange(); !cleared) return cleared;
    for (uint32_t recno : rows) {
        if (db::Status s = cursor->goTo(recno); !s) return s;
        if (db::Status s = cursor->deleteRecord(); !s) return s;
    }
    return kept.restore();
}

RuleOutcome RemoveFreeRecord(db::Cursor& records) {
    // A row whose PILOT_ID is zero is deleted outright, and the delete's status becomes the
    // outcome.
    if (records.asNumber("PILOT_ID") == 0) return RuleOutcome::failed(records.deleteRecord());
    if (db::Status s = records.edit(); !s) return RuleOutcome::failed(s);
    db::Status s = records.setNumber("PILOT_STAT", 2);
    if (s) s = records.post();
    // A failed write is cancelled so the row leaves edit state before the error is returned.
    if (!s) {
        records.cancel();
        return RuleOutcome::failed(s);
    }
    // The refresh is reported only when it fails; otherwise the outcome is empty.
    return RuleOutcome::failed(records.refresh());
}

}  // namespace tolvenix
