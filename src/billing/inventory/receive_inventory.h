#pragma once

#include <QString>

namespace tolvenix {

class TFileForm;

inline const QString InvalidItemCodeText = QStringLiteral("Invalid billing code.");
inline const QString NotInventoryItemText =
    QStringLiteral("Billing code entered is not an inventory item.");
inline const QString InvalidQuantityText = QStringLiteral("Invalid quantity entered.");
inline const QString ItemInUseText =
    QStringLiteral("Billing code in use by another user or process.");

// The new average cost of an item receiving `quantity` units for the total `cost`, from its
// stock before the receipt: Round((cost + average x on hand) x 100 / (on hand + quantity)) / 100,
// halves to even. A receipt that brings the stock to zero has no average; the received units'
// own cost is taken then.
double AverageCostAfterReceipt(double onHand, double averageCost, double quantity, double cost);

// `TReceiveInventoryForm` "&Post" minus the window.
struct ReceiptResult {
    enum class Field { None, Item, Quantity };
    bool ok = false;
    QString message;  // the error box's text when refused
    Field focus = Field::None;
};

// Adds `quantity` units of the inventory item `code` at the total `cost` (re-averaging
// AVG_COST) through the shared Code component, whose rule on post runs. Refusals change
// nothing.
ReceiptResult ReceiveInventory(TFileForm& files, const QString& code, double quantity, double cost);

}  // namespace tolvenix
