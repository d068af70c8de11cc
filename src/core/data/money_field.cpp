#include "core/data/money_field.h"

#include "core/text/money.h"

namespace tolvenix {

db::Status SetMoney(db::Cursor& row, std::string_view field, double amount) {
    return row.setNumber(field, RoundMoney(amount));
}

}  // namespace tolvenix
