#pragma once

#include <QList>
#include <QString>
#include <array>

#include "tolvenix/db/cursor.h"
#include "tolvenix/db/status.h"

namespace tolvenix {

// One stored report definition (a row of the report options table), as a run reads it.
struct ReportDefinition {
    QString Code;
    QString Type;  // "C" column report, "F" form or label sheet, "S" statement or claim form
    QString Desc;
    QString PriFile, PriKey;
    std::array<QString, 5> SecFile, SecKey, RelFile, RelKey;
    std::array<QString, 6> Heading, FontName, Align;
    std::array<int, 6> FontSize{}, FontStyle{};
    double Left = 0, Top = 0, Right = 0, Bottom = 0, ColSpace = 0;
    bool Label = false;
    std::array<QString, 5> FltrFile, FltrFld, FltrVal;
    std::array<int, 5> FltrOp{};  // -1: none chosen
    std::array<QString, 5> SortFld;
    bool TotalOnly = false;
    QString FormData;
};

// One column row of a column report.
struct ReportColumnDef {
    int Column = 0;
    QString File, Field;
    QString FontName;
    int FontSize = 0, FontStyle = 0;
    QString Align;
    int SubTotal = 0;
    bool GrandTotal = false;
    std::array<QString, 3> Title;
    QString TFontName;
    int TFontSize = 0, TFontStyle = 0;
    QString TAlign;
    double Width = 0;
};

// Alignment words, trimmed and upper-cased: "CENTER" 1, "RIGHT" 2, anything else 0.
int AlignmentCode(const QString& word);

// The definition on the cursor's current row.
ReportDefinition ReadReportDefinition(db::Cursor& header);
// Looks the trimmed code up on the header cursor's CODE tag (the cursor's tag is set to it);
// false when there is no such definition.
db::Result<bool> FindReportDefinition(db::Cursor& header, const QString& code);
// The column rows of a definition numbered 0 to 99, in column order.
db::Result<QList<ReportColumnDef>> ReadReportColumns(db::Cursor& columns, const QString& code);

}  // namespace tolvenix
