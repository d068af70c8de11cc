// Column reports: headings, column titles, one line per record, subtotals when a chosen column
// changes value, and grand totals, in the report writer's column layout.

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/data/paths.h"
#include "core/reports/report_writer.h"
#include "core/text/date_helpers.h"
#include "core/text/field_text.h"
#include "core/text/text_helpers.h"
#include "templates/custom_report_run.h"
#include "templates/field_display.h"
#include "templates/temp_sort_order.h"
#include "templates/text_measure.h"

namespace tolvenix {
namespace {

// prepareColumns refuses a report with more columns than this.
constexpr int kMaxColumns = 19;

enum class ValueKind { Whole, Real, Money, Other };

// A Numeric field with no decimals totals as a whole number. Every type not listed here is Other,
// which counts records instead of summing them.
ValueKind kindOf(const db::FieldDef& def) {
    switch (def.type) {
    case db::FieldType::Integer: return ValueKind::Whole;
    case db::FieldType::Numeric: return def.decimals == 0 ? ValueKind::Whole : ValueKind::Real;
    case db::FieldType::Float:
    case db::FieldType::Double: return ValueKind::Real;
    case db::FieldType::Currency: return ValueKind::Money;
    default: return ValueKind::Other;
    }
}

QString totalText(ValueKind kind, double total) {
    switch (kind) {
    // nearbyint uses the current rounding mode, by default half to even, so 12.5 prints as 12 and
    // 13.5 as 14.
    case ValueKind::Whole: return QString::number((long long)std::nearbyint(total));
    case ValueKind::Real: return QString::asprintf("%.2f", total);
    case ValueKind::Money: return MoneyDisplayText(total);
    default: return {};
    }
}

// The writer's font number for a font, registering it when no entry has exactly that name, size
// and style; a blank name is font 0.
int RegisterFont(TReportForm& w, const QString& name, int size, int style) {
    // A font with the same name, size and style reuses its number. When the writer's table is
    // full, 0 is returned and the text falls back to font 0.
    if (name.trimmed().isEmpty()) return 0;
    for (int i = 0; i < w.FontCount; ++i) {
        const ReportFont& f = w.Fonts[size_t(i)];
        if (f.Name == name && f.Size == size && f.Style == style) return i;
    }
    if (w.FontCount >= kReportFonts) return 0;
    w.Fonts[size_t(w.FontCount)] = ReportFont{name, size, style, kColorBlack};
    return w.FontCount++;
}

// The characters a text field can hold: printable Windows-1252.
QString TextCharacters() {
    QString all;
    for (char16_t c = 0x20; c < 0x7F; ++c) all += QChar(c);
    for (char16_t c = 0xA0; c <= 0xFF; ++c) all += QChar(c);
    all += QStringLiteral(u"\u20AC\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160"
                          u"\u2039\u0152\u017D\u2018\u2019\u201C\u201D\u2022\u2013\u2014"
                          u"\u02DC\u2122\u0161\u203A\u0153\u017E\u0178");
    return all;
}

// The widest of the characters in the font.
QChar WidestOf(const ReportFont& font, const QString& characters) {
    // The characters must not be empty. Ties keep the earlier character because the comparison is
    // strict.
    QChar widest = characters.front();
    double most = -1;
    for (QChar c : characters) {
        const double w = TextWidthPoints(font, 1.0, QString(c));
        if (w > most) most = w, widest = c;
    }
    return widest;
}

// The widest text a field can show in a column cell (see ColumnCellText): every character the
// widest one the font has, a date "mm/dd/yyyy", numbers with all their digits and signs.
QString WidestCellText(const db::FieldDef& field, const ReportFont& font) {
    const QString digit(WidestOf(font, QStringLiteral("0123456789")));
    const QString name = QString::fromStdString(field.name);
    // The count of digits before the decimal point: length 8 with 2 decimals gives 8-2-1 = 5, and
    // it is never less than 1.
    const int whole =
        std::max(1, field.length - field.decimals - (field.decimals > 0 ? 1 : 0));
    auto widest = [&](const QStringList& texts) {
        QString best;
        for (const QString& t : texts)
            if (best.isEmpty() ||
                TextWidthPoints(font, 1.0, t) > TextWidthPoints(font, 1.0, best))
                best = t;
        return best;
    };
    switch (field.type) {
    case db::FieldType::Date:
        return digit.repeated(2) + '/' + digit.repeated(2) + '/' + digit.repeated(4);
    case db::FieldType::Logical: return widest({QStringLiteral("True"), QStringLiteral("False")});
    case db::FieldType::Currency: {
        // "($922,337,203,685,477.58)": the whole amount an 8-byte currency holds, grouped.
        QString amount = digit.repeated(15);
        // Commas go in at 12, 9, 6 and 3, going from the right so earlier inserts do not shift
        // later positions; this gives five groups of three.
        for (int at = 12; at > 0; at -= 3) amount.insert(at, QLatin1Char(','));
        return QStringLiteral("($") + amount + '.' + digit.repeated(2) + ')';
    }
    case db::FieldType::Integer:
    case db::FieldType::Numeric:
    case db::FieldType::Float:
    case db::FieldType::Double: {
        const bool real = field.type == db::FieldType::Float ||
                          field.type == db::FieldType::Double || field.decimals > 0;
        // INVOICE is shown without decimals even when stored as a real number, and a whole TIME
        // field is shown as hh:mm with am or pm.
        if (real && name != QLatin1String("INVOICE"))
            return digit.repeated(whole) + '.' + digit.repeated(2);
        if (!real && name == QLatin1String("TIME"))
            return digit.repeated(2) + ':' + digit.repeated(2) + ' ' +
                   widest({QStringLiteral("am"), QStringLiteral("pm")});
        return digit.repeated(whole);
    }
    default: break;
    }
    // A memo: one line of 40.
    const int characters = field.isMemo() ? 40 : std::max(1, int(field.length));
    return QString(WidestOf(font, TextCharacters())).repeated(characters);
}

// A column width for a field, in inches: its widest text in the column's detail font (Arial 10
// when it names none) with a tenth of the font size on either side, so overhanging glyphs and
// the rounding to whole points never cut the last character.
double FieldWidthInches(const db::FieldDef& field, const ReportColumnDef& column) {
    const ReportFont font = column.FontName.trimmed().isEmpty()
                                ? ReportFont{QStringLiteral("Arial"), 10, 0, kColorBlack}
                                : ReportFont{column.FontName, column.FontSize, column.FontStyle, kColorBlack};
    // A tenth of the font size on each side: a 10-point font adds 2 points. A 97.3-point text
    // becomes 99.3, is rounded up to 100 points, and gives 100/72, about 1.39 inches.
    const double margins = 2 * font.Size / 10.0;
    return std::ceil(TextWidthPoints(font, 1.0, WidestCellText(field, font)) + margins) / 72.0;
}

// titleFont and detailFont are the writer's font numbers. field stays -1 without a cursor.
// subTotal is reset each time its subtotal prints, while grandTotal runs for the whole report.
struct Column {
    ReportColumnDef def;
    int titleFont = 0, detailFont = 0;
    int align = 0;
    db::Cursor* cursor = nullptr;
    int field = -1;
    ValueKind kind = ValueKind::Other;
    double subTotal = 0, grandTotal = 0;
    QString lastValue;  // of this column, as a subtotal break column
};

}  // namespace

// Reads the report's column definitions, checks their count and fields, fills in missing widths,
// and then works out the date range that printColumns applies.
db::Status CustomReportRun::prepareColumns() {
    {
        auto rows = db::Cursor::open(
            QFile::encodeName(m_files.tableFile(TableNo::ReportColumn)).toStdString(),
            db::AccessMode::ReadOnly);
        if (!rows) return rows.status();
        auto read = ReadReportColumns(**rows, m_def.Code);
        if (!read) return read.status();
        m_columns = *read;
    }
    if (m_columns.size() > kMaxColumns) return db::Status(db::ErrorKind::Invalid, kTooManyColumns.toStdString());
    for (qsizetype k = 0; k < m_columns.size(); ++k) {
        ReportColumnDef& def = m_columns[k];
        db::Cursor* cursor = reportTable(def.File);
        // A column whose file has no open cursor is not checked here; it prints blank.
        const int field = cursor ? cursor->fieldIndex(def.Field.toStdString()) : -1;
        if (cursor && field < 0)
            return db::Status(db::ErrorKind::NotFound,
                              kRunMissingField.arg(def.File.trimmed(), def.Field)
                                  .arg(QStringLiteral("column %1").arg(k + 1))
                                  .toStdString());
        // A column left without a width is as wide as its field's text, not left out.
        if (def.Width <= 0 && cursor) def.Width = FieldWidthInches(cursor->fieldDef(field), def);
    }

    // The bill-line file read in date order is limited to the filters' dates.
    db::Cursor* lines = sharedTable(TableNo::Tran);
    // The range applies only when the primary data is the bill-line table read by its DATE key.
    const bool dateRanged = lines && &m_data->table() == &lines->table() &&
                            m_def.PriKey.toUpper() == QLatin1String("DATE");
    m_startDate = m_endDate = 0;
    if (!dateRanged) return {};
    // Only filters on the primary file's DATE count. Equal sets both ends, greater sets the start
    // and less sets the end, and a later filter overrides an earlier one. m_badFilter records
    // which filter held a value that is not a date.
    for (size_t n = 0; n < 5; ++n) {
        const ReportFilter& f = m_filters[n];
        if (m_filterSlots[n] != m_data.get() || f.Field.toUpper() != QLatin1String("DATE")) continue;
        const bool start = f.Op == kFilterEqual || f.Op == kFilterGreater;
        const bool end = f.Op == kFilterEqual || f.Op == kFilterLess;
        if (!start && !end) continue;
        auto date = readShortDate(f.Value);
        if (!date) {
            m_badFilter = int(n);
            return db::Status(db::ErrorKind::Invalid, kFilterNotDate.arg(f.Value).toStdString());
        }
        if (start) m_startDate = int32_t(date->toJulianDay());
        if (end) m_endDate = int32_t(date->toJulianDay());
    }
    return {};
}

db::Status CustomReportRun::printColumns(TReportForm& w, ReportRunProgress* progress) {
    // Fonts and margins.
    w.Fonts[0] = ReportFont{QStringLiteral("Arial"), 10, 0, kColorBlack};
    w.FontCount = 1;
    std::array<int, 6> headingFonts{};
    for (size_t i = 0; i < 6; ++i)
        headingFonts[i] = RegisterFont(w, m_def.FontName[i], m_def.FontSize[i], m_def.FontStyle[i]);
    if (m_def.Left > 0.001) w.MarginSet(m_def.Left, m_def.Top, m_def.Right, m_def.Bottom);
    const bool totalOnly = m_def.TotalOnly;

    // Columns.
    std::vector<Column> cols;
    for (const ReportColumnDef& def : m_columns) {
        Column c;
        c.def = def;
        c.titleFont = RegisterFont(w, def.TFontName, def.TFontSize, def.TFontStyle);
        c.detailFont = RegisterFont(w, def.FontName, def.FontSize, def.FontStyle);
        c.align = AlignmentCode(def.Align);
        const size_t k = cols.size();
        // Writer columns alternate: even indices hold data and odd ones are ColSpace gaps. Three
        // report columns use writer columns 0 to 4, with data in 0, 2 and 4 and no gap after the
        // last.
        w.ColumnWidths[2 * k] = InchesToPoints(def.Width);
        if (2 * k + 1 < size_t(kReportColumns)) w.ColumnWidths[2 * k + 1] = InchesToPoints(m_def.ColSpace);
        cols.push_back(c);
    }
    w.ColumnCount = cols.empty() ? 0 : int(2 * cols.size() - 1);

    // Headings.
    const double printable = w.RightLimit - w.LeftLimit;
    auto firm = [&](const char* field) {
        return m_files.Firm ? QString::fromStdString(m_files.Firm->asString(field)).trimmed() : QString();
    };
    for (size_t i = 0; i < 6; ++i) {
        const QString heading = m_def.Heading[i];
        if (heading.trimmed().isEmpty()) continue;
        const QString token = heading.trimmed().toUpper();
        QString text = heading;
        // The tokens match only the whole trimmed heading, in any case; any other heading prints
        // as written.
        if (token == QLatin1String("{PRACTICE NAME}")) text = firm("NAME");
        else if (token == QLatin1String("{BANK NAME}")) text = firm("BANK_NAME");
        else if (token == QLatin1String("{BANK ACCOUNT}")) text = QStringLiteral("Account Number:") + firm("BANK_ACCT");
        else if (token == QLatin1String("{TODAY}"))
            text = QLocale(QLocale::English, QLocale::UnitedStates)
                       .toString(w.ReportDate.date(), QStringLiteral("MMMM d, yyyy"));
        w.SetHeading(2, 0, printable, text, AlignmentCode(m_def.Align[i]), headingFonts[i]);
        w.HeadingNewLine();
    }
    // A blank heading line separates the headings from the three lines of column titles.
    w.SetHeading(2, 0, printable, QString(), 0, 0);
    w.HeadingNewLine();
    for (int t = 0; t < 3; ++t) {
        for (size_t k = 0; k < cols.size(); ++k)
            w.SetHeading(1, double(2 * k), 0, cols[k].def.Title[size_t(t)],
                         AlignmentCode(cols[k].def.TAlign), cols[k].titleFont);
        w.HeadingNewLine();
    }

    // The column files (proved by prepareColumns).
    for (size_t k = 0; k < cols.size(); ++k) {
        Column& c = cols[k];
        c.cursor = sameAsPrimary(reportTable(c.def.File));
        // Column cursors take the slots from 11 on, named by their file with spaces removed.
        m_slots[11 + k] = c.cursor;
        m_slotNames[11 + k] = c.def.File.toUpper().remove(QLatin1Char(' '));
        if (c.cursor) {
            c.field = c.cursor->fieldIndex(c.def.Field.toStdString());
            c.kind = kindOf(c.cursor->fieldDef(c.field));
        }
    }

    const int32_t startDate = m_startDate, endDate = m_endDate;
    auto applyRange = [&]() -> db::Status {
        if (!startDate && !endDate) return {};
        if (db::Status s = m_data->setIndex("DATE"); !s) return s;
        // Each bound is one day outside its filter date, and a missing end is given as an empty
        // text key.
        return m_data->setRange(startDate ? db::IndexKey::date(startDate - 1) : db::IndexKey::text(""),
                                endDate ? db::IndexKey::date(endDate + 1) : db::IndexKey::text(""));
    };

    // Order.
    QStringList sortFields(m_def.SortFld.begin(), m_def.SortFld.end());
    // Without sort fields the primary key index is used with the date range. Otherwise a temporary
    // sort order is built in the data folder, or in the table's own folder when there is none.
    if (m_def.SortFld[0].isEmpty()) {
        if (db::Status s = m_data->setIndex(m_def.PriKey.toUpper().toStdString()); !s) return s;
        if (db::Status s = applyRange(); !s) return s;
    } else {
        QString missing;
        const std::optional<QString> key = SortKeyExpression(*m_data, sortFields, &missing);
        if (!key)
            return db::Status(db::ErrorKind::NotFound,
                              kRunMissingField.arg(m_def.PriFile.trimmed(), missing, QStringLiteral("sort"))
                                  .toStdString());
        // Without a range the keys are gathered in one pass over the file in its own order.
        db::Status ordered = startDate || endDate ? applyRange() : m_data->setIndex("");
        if (!ordered) return ordered;
        const QString folder = DataDir().isEmpty()
                                   ? QFileInfo(QString::fromStdString(m_data->table().path())).absolutePath()
                                   : DataDir();
        auto order = TempSortOrder::build(*m_data, *key, folder);
        if (!order) return order.status();
        if (db::Status s = m_data->setOrder(std::move(*order)); !s) return s;
    }
    // moved carries the last move's status. A failed move ends the loop, and that failure is what
    // the run returns.
    db::Status moved = m_data->first();

    // Records.
    auto display = [&](const Column& c) {
        // Blank when the column has no cursor, its joined row has ended, or its cursor is past the
        // end.
        if (!c.cursor || c.field < 0 || m_ended.count(c.cursor) || c.cursor->eof()) return QString();
        return FieldDisplayText(*c.cursor, c.field);
    };
    auto breakColumn = [&](const Column& c) -> Column* {
        const int s = c.def.SubTotal;
        // SubTotal is the 1-based number of the break column; 0 or a number beyond the column
        // count means no subtotal.
        return s >= 1 && s <= int(cols.size()) ? &cols[size_t(s - 1)] : nullptr;
    };
    // A column is due when its break column's value differs from the value saved for the previous
    // record, or at the end. With column 2 breaking on column 1, a change from "A" to "B" prints
    // column 2's total for "A" before the first "B" row, and then resets it. A column with no
    // numeric kind is labelled with the value of the last break found.
    auto printSubTotals = [&](bool atEnd) {
        std::vector<bool> due(cols.size(), false);
        Column* lastBreak = nullptr;
        for (size_t k = 0; k < cols.size(); ++k) {
            Column* b = breakColumn(cols[k]);
            if (!b) continue;
            due[k] = atEnd || b->lastValue != display(*b);
            if (due[k]) lastBreak = b;
        }
        if (!lastBreak) return;
        if (!totalOnly) {
            for (size_t k = 0; k < cols.size(); ++k) {
                if (!due[k]) continue;
                w.SetColumn(int(2 * k), QStringLiteral("\\-"), cols[k].align, cols[k].detailFont);
                w.NewLine();
            }
        }
        for (size_t k = 0; k < cols.size(); ++k) {
            if (!due[k]) continue;
            Column& c = cols[k];
            if (c.kind == ValueKind::Other) {
                w.SetColumn(int(2 * k),
                            lastBreak->lastValue + QStringLiteral(": ") +
                                QString::number((long long)std::nearbyint(c.subTotal)),
                            2, c.detailFont);
            } else {
                w.SetColumn(int(2 * k), totalText(c.kind, c.subTotal), c.align, c.detailFont);
            }
            c.subTotal = 0;
        }
        w.NewLine();
        w.NewLine();
    };

    bool firstPrinted = true;
    // A record that cannot be read ends the run with its error.
    for (; moved && !m_data->eof() && !m_data->isEmpty(); moved = m_data->next()) {
        if (pollCancel(progress)) break;
        if (db::Status s = syncTables(); !s) return s;
        // Records the filters reject are neither printed nor totalled.
        if (!dataOK()) continue;
        // A number whose bytes are not one stops the report: never printed or totalled as 0.
        for (const Column& c : cols) {
            if (!c.cursor || c.field < 0 || m_ended.count(c.cursor) || c.cursor->eof()) continue;
            if (const db::Result<double> n = c.cursor->number(c.field); !n) return n.status();
        }
        // The first record has no earlier value to compare, so it never triggers a subtotal.
        if (!firstPrinted) printSubTotals(false);
        firstPrinted = false;
        for (size_t k = 0; k < cols.size(); ++k) {
            const Column& c = cols[k];
            if (totalOnly) break;
            w.SetColumn(int(2 * k), ColumnCellText(c.cursor, c.field, !c.cursor || m_ended.count(c.cursor)),
                        c.align, c.detailFont);
        }
        for (Column& c : cols) {
            const bool joinedEmpty = !c.cursor || m_ended.count(c.cursor);
            double amount = 0;
            // Non-numeric columns add 1 per record, even when their joined row is empty. Numeric
            // ones sum their shown text, and an empty joined row adds 0.
            if (c.kind == ValueKind::Other) amount = 1;
            else if (!joinedEmpty) amount = StrToAmount(display(c));
            if (Column* b = breakColumn(c)) {
                // The break value is saved after printing, so the next record compares against
                // this record's value.
                b->lastValue = display(*b).left(80);
                c.subTotal += amount;
            }
            if (c.def.GrandTotal) c.grandTotal += amount;
        }
        if (!totalOnly) w.NewLine();
    }
    // Totals gathered before a cancel still print.
    {
        // atEnd makes every subtotal column due, so the last group always prints, including after
        // a cancel.
        printSubTotals(true);
        bool anyGrand = false;
        for (const Column& c : cols) anyGrand = anyGrand || c.def.GrandTotal;
        if (anyGrand) {
            auto ruleLine = [&](const QString& rule) {
                for (size_t k = 0; k < cols.size(); ++k)
                    if (cols[k].def.GrandTotal) w.SetColumn(int(2 * k), rule, cols[k].align, cols[k].detailFont);
                w.NewLine();
            };
            // The grand totals sit between a single rule line and a double rule line, drawn only
            // in grand-total columns.
            ruleLine(QStringLiteral("\\-"));
            for (size_t k = 0; k < cols.size(); ++k) {
                const Column& c = cols[k];
                if (!c.def.GrandTotal) continue;
                if (c.kind == ValueKind::Other)
                    w.SetColumn(int(2 * k),
                                QStringLiteral("Report Count: %1").arg((long long)std::nearbyint(c.grandTotal)),
                                2, c.detailFont);
                else
                    w.SetColumn(int(2 * k), totalText(c.kind, c.grandTotal), c.align, c.detailFont);
            }
            w.NewLine();
            ruleLine(QStringLiteral("\\="));
        }
    }
    // The range is always cleared. A failed move outranks the clear's own status.
    const db::Status cleared = m_data->clearRange();
    return moved ? cleared : moved;
}

}  // namespace tolvenix
