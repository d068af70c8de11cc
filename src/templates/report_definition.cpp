/*
 * Reads stored report definitions and their column rows from database cursors into the plain
 * structs of the header. FindReportDefinition puts the header cursor on a code through its CODE
 * tag, and ReadReportDefinition then copies that current row, building numbered field names with
 * the small helpers below. ReadReportColumns seeks the column cursor by a padded code prefix and
 * walks forward while the CODE field still matches. Each text field is trimmed or upper-cased as
 * it is read.
 */
#include "templates/report_definition.h"

namespace tolvenix {
namespace {

QString text(db::Cursor& c, const QString& field) {
    return QString::fromStdString(c.asString(field.toStdString()));
}
int whole(db::Cursor& c, const QString& field) {
    return int(c.asNumber(field.toStdString()));
}
// Builds a numbered field name; numbered("HEADING", 3) gives "HEADING3".
QString numbered(const char* name, int n) {
    return QString::fromLatin1(name) + QString::number(n);
}

}  // namespace

int AlignmentCode(const QString& word) {
    const QString w = word.trimmed().toUpper();
    // A word of " center " becomes "CENTER" and gives 1; "Left", an empty word or any unknown word
    // gives 0.
    return w == QLatin1String("CENTER") ? 1 : w == QLatin1String("RIGHT") ? 2 : 0;
}

ReportDefinition ReadReportDefinition(db::Cursor& h) {
    ReportDefinition d;
    d.Code = text(h, "CODE").trimmed();
    d.Type = text(h, "TYPE").trimmed().toUpper();
    d.Desc = text(h, "DESC");
    d.PriFile = text(h, "PRI_FILE");
    d.PriKey = text(h, "PRI_KEY").trimmed();
    for (int n = 0; n < 5; ++n) {
        d.SecFile[n] = text(h, numbered("SEC_FILE", n + 1));
        d.SecKey[n] = text(h, numbered("SEC_KEY", n + 1)).trimmed();
        d.RelFile[n] = text(h, numbered("REL_FILE", n + 1));
        d.RelKey[n] = text(h, numbered("REL_KEY", n + 1)).trimmed();
        d.FltrFile[n] = text(h, numbered("FLTR_FILE", n + 1));
        d.FltrFld[n] = text(h, numbered("FLTR_FLD", n + 1)).trimmed();
        d.FltrVal[n] = text(h, numbered("FLTR_VAL", n + 1));
        const std::string op = numbered("FLTR_OP", n + 1).toStdString();
        // A blank operator reads as -1 rather than going through asNumber, so a blank stays
        // distinct from a stored operator 0.
        d.FltrOp[n] = h.isBlank(op) ? -1 : int(h.asNumber(op));
        d.SortFld[n] = text(h, numbered("SORT_FLD", n + 1)).trimmed().toUpper();
    }
    for (int n = 0; n < 6; ++n) {
        d.Heading[n] = text(h, numbered("HEADING", n + 1));
        d.FontName[n] = text(h, numbered("FONTNAME", n + 1)).trimmed();
        d.FontSize[n] = whole(h, numbered("FONTSIZE", n + 1));
        d.FontStyle[n] = whole(h, numbered("FONTSTYLE", n + 1));
        d.Align[n] = text(h, numbered("ALIGN", n + 1));
    }
    d.Left = h.asNumber("LEFT");
    d.Top = h.asNumber("TOP");
    d.Right = h.asNumber("RIGHT");
    d.Bottom = h.asNumber("BOTTOM");
    d.ColSpace = h.asNumber("COL_SPACE");
    d.Label = h.asBool("LABEL");
    d.TotalOnly = h.asBool("TOTAL_ONLY");
    // FormData stays empty when memoText gives no value.
    auto memo = h.memoText("FORMDATA");
    if (memo) d.FormData = QString::fromStdString(*memo);
    return d;
}

db::Result<bool> FindReportDefinition(db::Cursor& header, const QString& code) {
    const QString key = code.trimmed().toUpper();
    // An empty code answers false without touching the cursor's tag.
    if (key.isEmpty()) return false;
    // The tag is switched only when needed, and a failed switch comes back as the error.
    if (header.indexName() != "CODE") {
        if (db::Status s = header.setIndex("CODE"); !s) return s;
    }
    return header.seek(db::IndexKey::text(key.toStdString()));
}

db::Result<QList<ReportColumnDef>> ReadReportColumns(db::Cursor& c, const QString& code) {
    QList<ReportColumnDef> out;
    if (db::Status s = c.setIndex("CODE"); !s) return s;
    // The code is padded to 10 characters so the partial seek stops at this code alone: "ab"
    // becomes "AB" and 8 spaces, which finds "AB" keys but not "ABC" keys.
    const std::string key = code.trimmed().toUpper().leftJustified(10, QLatin1Char(' ')).toStdString();
    auto found = c.seek(db::IndexKey::text(key), db::SeekMode::Partial);
    if (!found) return found.status();
    // No match is an empty list, not an error.
    if (!*found) return out;
    db::Status step;
    // The walk ends at the end of the table, at a failed next() (returned below), or at the first
    // row of another code.
    for (; step && !c.eof(); step = c.next()) {
        if (text(c, "CODE").trimmed().compare(code.trimmed(), Qt::CaseInsensitive) != 0) break;
        ReportColumnDef col;
        col.Column = whole(c, "COLUMN");
        // Rows numbered outside 0 to 99, such as 100 or -1, are left out, but the walk goes on
        // past them.
        if (col.Column < 0 || col.Column > 99) continue;
        col.File = text(c, "FILE");
        // The field name is upper-cased and cut to 10 characters.
        col.Field = text(c, "FIELD").trimmed().toUpper().left(10);
        col.FontName = text(c, "FONTNAME").trimmed();
        col.FontSize = whole(c, "FONTSIZE");
        col.FontStyle = whole(c, "FONTSTYLE");
        col.Align = text(c, "ALIGN");
        col.SubTotal = whole(c, "SUB_TOTAL");
        col.GrandTotal = c.asBool("GRAND_TOTL");
        for (int t = 0; t < 3; ++t) col.Title[t] = text(c, numbered("TITLE", t + 1));
        col.TFontName = text(c, "TFONTNAME").trimmed();
        col.TFontSize = whole(c, "TFONTSIZE");
        col.TFontStyle = whole(c, "TFONTSTYLE");
        col.TAlign = text(c, "TALIGN");
        col.Width = c.asNumber("WIDTH");
        out.append(col);
    }
    // A failed step returns its error in place of the rows gathered so far.
    if (!step) return step;
    return out;
}

}  // namespace tolvenix
