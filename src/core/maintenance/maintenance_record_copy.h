#pragma once

#include <QString>
#include <vector>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// Where a record copy failed: the field that could not be copied or held a damaged value, or
// a read refused for a reason outside the row (the copy cannot go on; the row is not damaged).
struct FieldCopyFailure {
    QString field;
    db::Status refused;
};

// The largest magnitude a floating-point amount may have; larger values are damage.
inline constexpr double kLargestSoundAmount = 9999999999999.0;
// Non-zero values below this magnitude are damage too (stray bits in an amount).
inline constexpr double kSmallestSoundAmount = 1e-10;

// How the records of one table are copied.
struct CopyRules {
    int table = 0;
    bool checkAmounts = true;
    bool hugeAmountFails = false;
    // A field that cannot be converted stays empty instead of failing the record.
    bool failedFieldStaysEmpty = false;
    // A field whose old and new definitions agree keeps its stored bytes as they are (a pack
    // moves rows, it does not tidy them).
    bool keepStoredBytes = false;
};

// The copy of records from an old table into a new one, its field pairs (which old field feeds
// each new one, how its amount is checked) resolved once from cursors on the two tables.
// copy() puts every field of the old record (`from`, current row) that the new row (`to`, in
// insert) has under the same name into it, converting between the old and the current field
// types. A floating-point value that is too large or too small to be sound is cleared; in a
// table whose records must not lose an amount (`hugeAmountFails`) a value too large fails the
// record. Gives false with the failing field when the record is to be dropped, or with the
// refused read (whatever the rules) when it could not be read.
class RecordCopyPlan {
public:
    RecordCopyPlan(db::Cursor& from, db::Cursor& to, const CopyRules& rules);
    bool copy(db::Cursor& from, db::Cursor& to, FieldCopyFailure* failure) const;

private:
    // How a field inside a run of stored bytes is written: as it is, or converted on the way
    // as its value would be (a logical field true or false, text with its trailing blanks
    // tidied, a date the calendar does not have as the empty date).
    enum class Stored { AsIs, Logical, Text, Date };
    struct Conversion {
        size_t pair;  // index of its field pair
        uint32_t at;  // offset in the old record
        size_t length;
        Stored how;
        bool blankStays;
    };
    struct FieldPair {
        int src = 0;
        int dst = 0;
        bool floating = false;
        bool blankStays = false;
        bool asStored = false;  // written from the stored bytes (see Stored)
        Stored how = Stored::AsIs;
        int run = 1;  // with asStored: this and the next run - 1 pairs, fields one after another on
                      // both sides, go in one copy
        size_t runBytes = 0;
        size_t conversionsFrom = 0, conversionsTo = 0;  // those of the run that starts here
    };
    // Converts the bytes of the run of `pair`, which starts at `at` in the old record, in place.
    void convert(const FieldPair& pair, uint32_t at, uint8_t* run) const;
    CopyRules m_rules;
    std::vector<FieldPair> m_pairs;
    std::vector<Conversion> m_conversions;  // in field order
    mutable std::vector<uint8_t> m_run;     // a run with converted fields
};

// Whether field `name` of table `table` holds a floating-point value in the current layout
// (a whole-number field does not).
bool IsFloatingField(int table, const QString& name, const db::FieldDef& def);

}  // namespace tolvenix
