/*
 * Reads and writes money through the cursor's number accessors. Every write passes through
 * SetMoney's rounding, and each read stops at the first field that is not a number and returns its
 * status.
 */
#include "core/data/money_field.h"

#include "core/text/money.h"

namespace tolvenix {

db::Status SetMoney(db::Cursor& row, std::string_view field, double amount) {
    return row.setNumber(field, RoundMoney(amount));
}

db::Status AddMoney(db::Cursor& row, std::string_view field, double amount) {
    const db::Result<double> stored = row.number(field);
    if (!stored) return stored.status();
    // The sum is rounded, not the added amount alone.
    return SetMoney(row, field, *stored + amount);
}

db::Status ReadNumbers(const db::Cursor& row, std::initializer_list<std::string_view> fields,
                       double* out) {
    // `out` must have room for one double per field. On a failure, the values before it are
    // already written.
    for (std::string_view field : fields) {
        const db::Result<double> stored = row.number(field);
        if (!stored) return stored.status();
        *out++ = *stored;
    }
    return {};
}

db::Result<double> SumOfFields(const db::Cursor& row,
                               std::initializer_list<std::string_view> fields) {
    // An empty list sums to 0.
    double sum = 0;
    for (std::string_view field : fields) {
        const db::Result<double> stored = row.number(field);
        if (!stored) return stored.status();
        sum += *stored;
    }
    return sum;
}

}  // namespace tolvenix
