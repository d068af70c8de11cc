#pragma once

#include <QString>
#include <vector>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

class TReportForm;

// Which of the two inventory reports, and its choices.
struct ItemListOptions {
    bool reorder = false;       // "Inventory Reorder Report"; else the item list
    bool inventoryOnly = true;  // item list: "Inventory Items Only" or "All Billing Codes"
    QString from, to;           // billing codes, inclusive; blank for the first or last
};

struct ItemListRow {
    QString code, description, kind;
    double onHand = 0, reorder = 0;
    bool inventory = false;
};

// The codes the report prints, in code order (tag CODE of `codes`); the failure of the read
// when it could not read them all (a list printed short would read as the whole list).
db::Result<std::vector<ItemListRow>> ItemListRows(db::Cursor& codes, const ItemListOptions& options);
// "Inventory Listing", "Billing Code List" or "Inventory Reorder Report".
QString ItemListTitle(const ItemListOptions& options);
// Lays the report out into a writer that is set up but not begun; false when the writer
// declines to begin.
bool WriteItemListReport(TReportForm& writer, const std::vector<ItemListRow>& rows,
                         const ItemListOptions& options);

}  // namespace tolvenix
