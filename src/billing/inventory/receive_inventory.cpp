/*
 * Receives stock into an inventory code. ReceiveInventory checks the code, its inventory flag and
 * the quantity, then puts the Code row into edit. It writes the re-averaged AVG_COST and the
 * raised ON_HAND and posts, cancelling the edit on any failed step.
 */
#include "billing/inventory/receive_inventory.h"

#include <cmath>

#include "core/data/cursor_seek.h"
#include "core/data/file_form.h"
#include "core/data/money_field.h"
#include "core/text/money.h"

namespace tolvenix {

// Example: 10 on hand at 2.00 receiving 5 for 20 gives (20 + 20) / 15, stored as 2.67. With -5 on
// hand the stock lands at 0, and 10 paid for 5 gives 2.00.
double AverageCostAfterReceipt(double onHand, double averageCost, double quantity, double cost) {
    const double stock = onHand + quantity;
    if (std::fabs(stock) < 0.00001) return RoundMoney(cost / quantity);
    return RoundMoney((cost + averageCost * onHand) / stock);
}

ReceiptResult ReceiveInventory(TFileForm& files, const QString& code, double quantity,
                               double cost) {
    ReceiptResult result;
    // Each refusal returns a copy with ok still false, the message and the field to focus.
    auto refuse = [&](const QString& text, ReceiptResult::Field field) {
        result.message = text;
        result.focus = field;
        return result;
    };
    db::Cursor* codes = files.Code.get();
    const QString item = code.trimmed();
    auto found =
        codes && !item.isEmpty() ? SeekKey(*codes, "CODE", TextKey(item)) : db::Result<bool>(false);
    if (!found) return refuse(QString::fromStdString(found.status().message()), ReceiptResult::Field::Item);
    if (!*found) return refuse(InvalidItemCodeText, ReceiptResult::Field::Item);
    if (!codes->asBool("INVENTORY"))
        return refuse(NotInventoryItemText, ReceiptResult::Field::Item);
    if (quantity < 0.00001) return refuse(InvalidQuantityText, ReceiptResult::Field::Quantity);
    if (db::Status s = codes->edit(); !s) {
        // "In use" only for a row another workstation holds.
        return refuse(
            s.kind() == db::ErrorKind::Locked ? ItemInUseText : QString::fromStdString(s.message()),
            ReceiptResult::Field::Item);
    }

    // The counts are read only once the row is in edit, so the average is taken from the values
    // the post writes over.
    double stock[2] = {};  // ON_HAND, AVG_COST
    db::Status s = ReadNumbers(*codes, {"ON_HAND", "AVG_COST"}, stock);
    if (s)
        s = SetMoney(*codes, "AVG_COST",
                     AverageCostAfterReceipt(stock[0], stock[1], quantity, cost));
    if (s) s = codes->setNumber("ON_HAND", stock[0] + quantity);
    if (s) s = codes->post();
    if (!s) {
        codes->cancel();
        return refuse(QString::fromStdString(s.message()), ReceiptResult::Field::Item);
    }
    result.ok = true;
    return result;
}

}  // namespace tolvenix
