/*
 * Builds the two inventory reports. ItemListRows reads the codes in the CODE range and filters
 * them by the options, ItemListTitle names the report, and WriteItemListReport lays the rows into
 * a report writer. The same options must reach both calls, since the writer picks its columns and
 * each row's cells from them.
 */
#include "billing/inventory/item_list_report.h"

#include "core/data/money_field.h"
#include "core/data/row_text.h"
#include "core/reports/report_writer.h"
#include "patients/keys/key_builder.h"

namespace tolvenix {

namespace {

constexpr double kGap = 9;
constexpr double kPageWidth = 468;  // 8.5 inches less two 1-inch margins

struct Column {
    double width;
    QString title;
};

// Widths sum to 432 points in both layouts; with the 9-point gaps the reorder report spans 459 and
// the item list 450, both within kPageWidth.
std::vector<Column> Columns(const ItemListOptions& options) {
    if (options.reorder)
        return {{72, "Code"}, {216, "Description"}, {72, "Reorder At"}, {72, "On Hand"}};
    return {{72, "Code"},
            {288, "Description"},
            {72, options.inventoryOnly ? QStringLiteral("On Hand") : QStringLiteral("Code Type")}};
}

// Payment and adjustment codes print as "Payment", every other code that is not stock as
// "Service".
QString KindOf(bool inventory, const QString& type) {
    if (inventory) return QStringLiteral("Inventory");
    static const QStringList payments = {"PP", "IP", "CA", "WO"};
    return payments.contains(type) ? QStringLiteral("Payment") : QStringLiteral("Service");
}

QString Quantity(double value) {
    return QString::number(value, 'f', 2);
}

}  // namespace

db::Result<std::vector<ItemListRow>> ItemListRows(db::Cursor& codes, const ItemListOptions& options) {
    std::vector<ItemListRow> rows;
    if (db::Status s = codes.setIndex("CODE"); !s) return s;
    const QString from = options.from.trimmed(), to = options.to.trimmed();
    KeyBuilder low, high;
    low.code(from.toStdString());
    if (!to.isEmpty()) high.code(to.toStdString());
    if (db::Status s = SetKeyRange(codes, low, high); !s) return s;
    // Either report that shows stock lists inventory codes only; the item list with inventoryOnly
    // false lists every code.
    const bool stockOnly = options.reorder || options.inventoryOnly;
    db::Status s = codes.first();
    for (; s && !codes.eof(); s = codes.next()) {
        ItemListRow row;
        row.inventory = codes.asBool("INVENTORY");
        double counts[2] = {};
        // The counts are read before any filter, so damage on a code the report would leave out
        // still ends the read.
        if (s = ReadNumbers(codes, {"ON_HAND", "REORDER"}, counts); !s) break;  // damage, never 0
        row.onHand = counts[0];
        row.reorder = counts[1];
        if (stockOnly && !row.inventory) continue;
        // A code is due for reorder at or below its reorder point: 5 on hand against a reorder
        // point of 5 is listed, 6 on hand is not.
        if (options.reorder && row.onHand > row.reorder) continue;
        row.code = Text(codes, "CODE");
        row.description = Text(codes, "DESC");
        row.kind = KindOf(row.inventory, Text(codes, "CODE_TYPE"));
        rows.push_back(row);
    }
    // The range is cleared even after a failed read; the read's failure is returned ahead of the
    // clear's.
    const db::Status cleared = codes.clearRange();
    if (!s) return s;
    if (!cleared) return cleared;
    return rows;
}

QString ItemListTitle(const ItemListOptions& options) {
    if (options.reorder) return QStringLiteral("Inventory Reorder Report");
    return options.inventoryOnly ? QStringLiteral("Inventory Listing")
                                 : QStringLiteral("Billing Code List");
}

bool WriteItemListReport(TReportForm& w, const std::vector<ItemListRow>& rows,
                         const ItemListOptions& options) {
    w.Fonts[0] = ReportFont{QStringLiteral("Arial"), 10, 0, kColorBlack};
    w.Fonts[1] = ReportFont{QStringLiteral("Arial"), 10, kFontBold, kColorBlack};
    w.Fonts[2] = ReportFont{QStringLiteral("Arial"), 14, kFontBold, kColorBlack};
    w.Fonts[3] = ReportFont{QStringLiteral("Times Roman"), 18, kFontBold, kColorBlack};
    w.Fonts[4] = ReportFont{QStringLiteral("Times Roman"), 10, 0, kColorBlack};
    w.ReportTitle = ItemListTitle(options);
    if (!w.BeginReport()) return false;
    w.SetHeading(2, 0, kPageWidth, QStringLiteral("{NAME}"), 1, 3);
    for (int i = 0; i < 3; ++i) w.HeadingNewLine();
    w.SetHeading(2, 0, kPageWidth, QStringLiteral("{PAGE}"), 2, 0);
    w.HeadingNewLine();
    w.SetHeading(2, 0, kPageWidth, ItemListTitle(options), 1, 2);
    w.HeadingNewLine();
    w.SetHeading(2, 0, kPageWidth, QStringLiteral("{DATE}"), 1, 0);
    w.HeadingNewLine();
    w.HeadingNewLine();
    const std::vector<Column> columns = Columns(options);
    std::vector<double> x;
    double at = 0;
    // Each column starts where the last ended plus the gap: 0, 81, 306 and 387 in the reorder
    // report, and 0, 81 and 378 otherwise. The rows below reuse these positions so cells sit under
    // their titles.
    for (const Column& c : columns) {
        x.push_back(at);
        w.SetHeading(2, at, c.width, c.title, 1, 1);
        at += c.width + kGap;
    }
    w.HeadingNewLine();
    for (size_t i = 0; i < columns.size(); ++i)
        w.SetHeading(2, x[i], columns[i].width, QStringLiteral("\\-"), 1, 1);
    w.HeadingNewLine();

    // x and columns have four entries only in the reorder report, which is the only branch that
    // reads x[3].
    for (const ItemListRow& row : rows) {
        w.SetColumnPos(x[0], columns[0].width, row.code, 0, 0);
        w.SetColumnPos(x[1], columns[1].width, row.description, 0, 0);
        if (options.reorder) {
            w.SetColumnPos(x[2], columns[2].width, Quantity(row.reorder), 2, 0);
            w.SetColumnPos(x[3], columns[3].width, Quantity(row.onHand), 2, 0);
        } else if (options.inventoryOnly) {
            w.SetColumnPos(x[2], columns[2].width, Quantity(row.onHand), 2, 0);
        } else {
            w.SetColumnPos(x[2], columns[2].width, row.kind, 0, 0);
        }
        w.NewLine();
    }
    return true;
}

}  // namespace tolvenix
