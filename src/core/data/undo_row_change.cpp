/*
 * Takes one post's change back out of a row that other posts may have changed since. The row is
 * compared field by field with the row before and after that post. A field still as the post left
 * it goes back to its earlier value. A running total changed since has only the post's share taken
 * out. Any other field keeps the later value.
 */
#include "core/data/undo_row_change.h"

#include <cstring>
#include <optional>
#include <vector>

#include "core/data/running_totals.h"
#include "tolvenix/db/stored_number.h"

namespace tolvenix {

namespace {

constexpr char kNoNumber[] = " holds no number, so the post that changed it cannot be taken back";
constexpr char kDoesNotFit[] =
    " cannot hold what is left once the post that changed it is taken back";

// The balance flag of a row whose balance was worked out again follows it, as the totals rule
// sets it.
void setBalanceFlag(const db::RecordLayout& layout, uint8_t* row, double balance) {
    for (size_t i = 0; i < layout.fields.size(); ++i)
        if (layout.fields[i].name == "BAL_FLAG" && layout.fields[i].type == db::FieldType::Logical)
            row[layout.offsets[i]] = BalanceFlag(balance) ? 'T' : 'F';
}

}  // namespace

db::Status UndoRowChange(const db::RecordLayout& layout, const uint8_t* before,
                         const uint8_t* after, uint8_t* row, const std::string& where) {
    std::vector<uint8_t> undone(row, row + layout.recordLength);
    std::optional<double> balance;  // a balance worked out again
    for (size_t i = 0; i < layout.fields.size(); ++i) {
        const db::FieldDef& def = layout.fields[i];
        const size_t at = layout.offsets[i], n = def.length;
        // The post did not touch this field, so the row keeps what it has.
        if (std::memcmp(before + at, after + at, n) == 0) continue;
        // No one changed the field after the post, so its earlier bytes come back whole.
        if (std::memcmp(row + at, after + at, n) == 0) {
            std::memcpy(undone.data() + at, before + at, n);
            continue;
        }
        // A field changed by a later post that is not a running total keeps that later value.
        if (!db::isNumberField(def) || !IsRunningTotal(def.name)) continue;
        double was = 0, posted = 0, now = 0;
        const std::string field = where + ", field " + def.name;
        if (!db::readStoredNumber(def, before + at, &was) ||
            !db::readStoredNumber(def, after + at, &posted) ||
            !db::readStoredNumber(def, row + at, &now))
            return {db::ErrorKind::Corrupt, field + kNoNumber};
        // Each value has the field's decimals, so the difference rounds back to them exactly.
        const double left = now - (posted - was);
        if (!db::writeStoredNumber(def, undone.data() + at, left))
            return {db::ErrorKind::Corrupt, field + kDoesNotFit};
        if (def.name == "BALANCE") balance = left;
    }
    // The flag is set again only when BALANCE was worked out by subtraction here.
    if (balance) setBalanceFlag(layout, undone.data(), *balance);
    // Every field is built in the copy first, so a failure returns with the row untouched.
    std::memcpy(row, undone.data(), undone.size());
    return {};
}

}  // namespace tolvenix
