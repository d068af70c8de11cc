/*
 * Creates, copies, deletes and edits stored report definitions and their column rows through two
 * cursors, one on the definitions and one on the column table. Definitions are found with
 * FindReportDefinition on the CODE tag. A code's column rows are first gathered as record numbers
 * by allColumnRows and then visited with goTo, so appends, edits and deletes made during the walk
 * do not move it. Copying takes a row as raw stored bytes plus memo contents (takeRow) and appends
 * it under another code (appendRow). Every change follows append or edit, setting fields, then
 * post, with cancel when a setting fails.
 */
#include "templates/report_definition_store.h"

#include <QRegularExpression>
#include <QStringList>
#include <vector>

#include "templates/report_definition.h"

namespace tolvenix {
namespace {

QString upperCode(const QString& code) { return code.trimmed().toUpper(); }

// The start of a code's keys on the column table's CODE tag (CODE+STR(COLUMN,3)).
db::IndexKey columnKey(const QString& code) {
    // "ab" gives "AB" and 8 spaces, which on a partial seek matches the rows of "AB" but not those
    // of "ABC".
    return db::IndexKey::text(upperCode(code).leftJustified(10, QLatin1Char(' ')).toStdString());
}

db::Status fail(db::ErrorKind kind, const QString& message) {
    return {kind, message.toStdString()};
}

// A row as stored, with its memo texts, to be written again under another code.
struct RowImage {
    std::vector<uint8_t> bytes;
    std::vector<std::pair<int, std::string>> memos;
};

db::Result<RowImage> takeRow(db::Cursor& c) {
    RowImage image;
    // Copies recordLength bytes of the current row's buffer.
    image.bytes.assign(c.recordBytes(), c.recordBytes() + c.layout().recordLength);
    for (int f = 0; f < c.fieldCount(); ++f) {
        // Memo fields are carried as their own bytes, keyed by field number; blank memos are not
        // carried.
        if (!c.fieldDef(f).isMemo() || c.isBlank(f)) continue;
        auto memo = c.memoBytes(f);
        if (!memo) return memo.status();
        image.memos.emplace_back(f, *memo);
    }
    return image;
}

// Appends the image with its CODE replaced, and posts it.
db::Status appendRow(db::Cursor& c, const RowImage& image, const QString& code) {
    if (db::Status s = c.append(); !s) return s;
    for (int f = 0; f < c.fieldCount(); ++f) {
        // Memo fields are skipped here and written from image.memos in the next loop.
        if (c.fieldDef(f).isMemo()) continue;
        // A failed field cancels the pending append before the error is returned.
        if (db::Status s = c.setStoredBytes(f, image.bytes.data()); !s) return c.cancel(), s;
    }
    for (const auto& [field, bytes] : image.memos)
        if (db::Status s = c.setMemoBytes(field, bytes); !s) return c.cancel(), s;
    // CODE is set after the copied bytes so that it replaces the source row's code.
    if (db::Status s = c.setString("CODE", code.toStdString()); !s) return c.cancel(), s;
    return c.post();
}

// Every row of the code on the column cursor's CODE tag, whatever its number, in key order.
db::Result<std::vector<uint32_t>> allColumnRows(db::Cursor& columns, const QString& code) {
    std::vector<uint32_t> rows;
    // This leaves the column cursor on its CODE tag for the caller.
    if (db::Status s = columns.setIndex("CODE"); !s) return s;
    auto found = columns.seek(columnKey(code), db::SeekMode::Partial);
    if (!found) return found.status();
    if (!*found) return rows;
    const QString wanted = upperCode(code);
    db::Status step;
    for (; step && !columns.eof(); step = columns.next()) {
        if (QString::fromStdString(columns.asString("CODE")).trimmed().toUpper() != wanted) break;
        // Record numbers are kept so that later goTo calls do not depend on the cursor's place in
        // the index.
        rows.push_back(columns.recordNumber());
    }
    if (!step) return step;
    return rows;
}

db::Status setColumnNumber(db::Cursor& columns, uint32_t row, int number) {
    if (db::Status s = columns.goTo(row); !s) return s;
    if (db::Status s = columns.edit(); !s) return s;
    if (db::Status s = columns.setNumber("COLUMN", number); !s) return columns.cancel(), s;
    return columns.post();
}

}  // namespace

QString NewReportType(NewReportKind kind) {
    switch (kind) {
        case NewReportKind::Column: return QStringLiteral("C");
        case NewReportKind::FormLabel: return QStringLiteral("F");
        // Statement and Insurance both get "S" through the default case.
        default: return QStringLiteral("S");
    }
}

QString NewReportTemplate(NewReportKind kind) {
    switch (kind) {
        case NewReportKind::FormLabel: return QStringLiteral("[FORM DETAIL]\r\n[END FORM DETAIL]");
        case NewReportKind::Insurance: return QStringLiteral("[SERVICE DETAIL]\r\n[END SERVICE DETAIL]");
        // Column and Statement definitions start with no template.
        default: return QString();
    }
}

db::Status CreateReportDefinition(db::Cursor& header, const QString& code, const QString& desc,
                                  NewReportKind kind) {
    const QString key = upperCode(code);
    // After trimming and upper-casing, the code must be 1 to 10 letters or digits: "ab12" becomes
    // "AB12" and is accepted, while "AB-1" and an empty code are refused.
    static const QRegularExpression kCode(QStringLiteral("^[A-Z0-9]{1,10}$"));
    if (!kCode.match(key).hasMatch()) return fail(db::ErrorKind::Invalid, kInvalidNewReportMessage);
    auto exists = FindReportDefinition(header, key);
    if (!exists) return exists.status();
    // A malformed code and an existing code share one message and differ only in the error kind.
    if (*exists) return fail(db::ErrorKind::Exists, kInvalidNewReportMessage);
    if (db::Status s = header.append(); !s) return s;
    // Each setting runs only while the ones before it succeeded, and the first failure cancels the
    // append.
    db::Status s = header.setString("CODE", key.toStdString());
    if (s) s = header.setBool("LABEL", false);
    if (s) s = header.setString("DESC", desc.trimmed().toStdString());
    if (s) s = header.setString("TYPE", NewReportType(kind).toStdString());
    const QString formData = NewReportTemplate(kind);
    // FORMDATA is written only for the kinds that have a starting template.
    if (s && !formData.isEmpty()) s = header.setMemoText("FORMDATA", formData.toStdString());
    if (!s) {
        header.cancel();
        return s;
    }
    return header.post();
}

db::Status CopyReportDefinition(db::Cursor& header, db::Cursor& columns, const QString& source,
                                const QString& newCode, const QString& newDesc) {
    const QString key = upperCode(newCode);
    // Only emptiness is checked for the new code here.
    if (key.isEmpty()) return fail(db::ErrorKind::Invalid, kMissingReportCodeMessage);
    auto exists = FindReportDefinition(header, key);
    if (!exists) return exists.status();
    if (*exists) return fail(db::ErrorKind::Exists, kReportCodeExistsMessage);
    // The source is looked up last, so the header cursor sits on the source row that takeRow reads
    // next.
    auto found = FindReportDefinition(header, source);
    if (!found) return found.status();
    if (!*found) return fail(db::ErrorKind::NotFound, kReportNotFoundMessage);
    auto row = takeRow(header);
    if (!row) return row.status();
    if (db::Status s = appendRow(header, *row, key); !s) return s;
    // The copy's record number is kept so the header can be returned to it after the column rows
    // are copied.
    const uint32_t copy = header.recordNumber();
    // The description is replaced in a second edit of the posted copy.
    if (db::Status s = header.edit(); !s) return s;
    if (db::Status s = header.setString("DESC", newDesc.trimmed().toStdString()); !s) {
        header.cancel();
        return s;
    }
    if (db::Status s = header.post(); !s) return s;

    // The source's rows are listed before any append, so the copies appended in the loop are never
    // visited.
    auto rows = allColumnRows(columns, source);
    if (!rows) return rows.status();
    for (uint32_t r : *rows) {
        // Each source row is reached again by record number, because appendRow moves the cursor to
        // the new row.
        if (db::Status s = columns.goTo(r); !s) return s;
        auto image = takeRow(columns);
        if (!image) return image.status();
        if (db::Status s = appendRow(columns, *image, key); !s) return s;
    }
    return header.goTo(copy);
}

db::Status DeleteReportDefinition(db::Cursor& header, db::Cursor& columns, const QString& code) {
    // Column rows go first, including those numbered outside 0 to 99; a missing definition
    // afterwards still counts as success.
    auto rows = allColumnRows(columns, code);
    if (!rows) return rows.status();
    for (uint32_t r : *rows) {
        if (db::Status s = columns.goTo(r); !s) return s;
        if (db::Status s = columns.deleteRecord(); !s) return s;
    }
    auto found = FindReportDefinition(header, code);
    if (!found) return found.status();
    if (!*found) return {};
    return header.deleteRecord();
}

db::Status SaveReportTemplate(db::Cursor& header, const QString& code, const QString& desc,
                              const QString& formData) {
    // The caller's tag is remembered because FindReportDefinition switches to CODE.
    const std::string order = header.indexName();
    auto found = FindReportDefinition(header, code);
    db::Status s = found.status();
    // From here each step runs only on success; any failure, even a failed lookup before an edit,
    // ends in cancel.
    if (s && !*found) s = fail(db::ErrorKind::NotFound, kReportNotFoundMessage);
    if (s) s = header.edit();
    if (s) s = header.setString("DESC", desc.trimmed().toStdString());
    if (s) s = header.setMemoText("FORMDATA", formData.toStdString());
    if (s) s = header.post();
    else header.cancel();
    // The old tag is restored and the cursor returned to the same record; a record number of 0
    // skips the goTo. A restore error is reported only when the save itself succeeded.
    if (order != "CODE") {
        const uint32_t row = header.recordNumber();
        db::Status restored = header.setIndex(order);
        if (restored && row) restored = header.goTo(row);
        if (s) s = restored;
    }
    return s;
}

std::optional<bool> TemplateIsLabelSheet(const QString& formData) {
    // No answer for an empty template, so the caller keeps the stored LABEL.
    if (formData.isEmpty()) return std::nullopt;
    static const QRegularExpression kBreak(QStringLiteral("\r\n|\r|\n"));
    static const QRegularExpression kBlanks(QStringLiteral("\\s"));
    for (QString line : formData.split(kBreak)) {
        // Every whitespace character is removed first: "[ label margin = 5]" becomes
        // "[LABELMARGIN=5]" after upper-casing and counts as a label sheet.
        line.remove(kBlanks);
        if (line.toUpper().startsWith(QLatin1String("[LABELMARGIN"))) return true;
    }
    return false;
}

db::Status ApplyLabelFlag(db::Cursor& header) {
    auto memo = header.memoText("FORMDATA");
    if (!memo) return memo.status();
    const std::optional<bool> label = TemplateIsLabelSheet(QString::fromStdString(*memo));
    // With no answer, nothing is written and the call succeeds.
    return label ? header.setBool("LABEL", *label) : db::Status{};
}

db::Status WriteFilterOperators(db::Cursor& header, const std::array<int, 5>& operators) {
    for (int n = 0; n < 5; ++n) {
        const std::string field = "FLTR_OP" + std::to_string(n + 1);
        const int op = operators[size_t(n)];
        // Operators 0 to 4 are stored as numbers; anything else, such as -1 or 7, is stored blank
        // and reads back as -1.
        db::Status s = op >= 0 && op <= 4 ? header.setNumber(field, op) : header.setBlank(field);
        if (!s) return s;
    }
    return {};
}

db::Result<std::vector<uint32_t>> ReportColumnRows(db::Cursor& columns, const QString& code) {
    auto rows = allColumnRows(columns, code);
    if (!rows) return rows;
    std::vector<uint32_t> printed;
    for (uint32_t r : *rows) {
        if (db::Status s = columns.goTo(r); !s) return s;
        const double number = columns.asNumber("COLUMN");
        // Only rows numbered 0 to 99 are kept; the cursor is left on the last row visited.
        if (number >= 0 && number <= 99) printed.push_back(r);
    }
    return printed;
}

db::Status AddReportColumn(db::Cursor& columns, const QString& code, int number) {
    if (db::Status s = columns.append(); !s) return s;
    db::Status s = columns.setString("CODE", upperCode(code).toStdString());
    if (s) s = columns.setNumber("COLUMN", number);
    // A new row carries the quoted "Undefined" file until a real one is chosen.
    if (s) s = columns.setString("FILE", kUndefinedColumnFile.toStdString());
    if (!s) {
        columns.cancel();
        return s;
    }
    return columns.post();
}

db::Status RenumberReportColumns(db::Cursor& columns, const QString& code) {
    auto rows = ReportColumnRows(columns, code);
    if (!rows) return rows.status();
    // Rows come in key order, so numbers 0, 2 and 7 become 1, 2 and 3; the rows are listed before
    // any edit, so the renumbering does not disturb the walk.
    int number = 0;
    for (uint32_t r : *rows)
        if (db::Status s = setColumnNumber(columns, r, ++number); !s) return s;
    return {};
}

db::Status MoveReportColumn(db::Cursor& columns, const QString& code, int number, int step, int count) {
    // Any positive step means +1 and zero or a negative step means -1: number 3 with step 1 and
    // count 5 gives target 4, while number 1 with step -1 gives 0 and does nothing.
    const int target = number + (step > 0 ? 1 : -1);
    if (target < 1 || target > count) return {};
    auto rows = ReportColumnRows(columns, code);
    if (!rows) return rows.status();
    uint32_t moving = 0, other = 0;
    for (uint32_t r : *rows) {
        if (db::Status s = columns.goTo(r); !s) return s;
        const int n = int(columns.asNumber("COLUMN"));
        // With duplicate numbers, the first row in key order is used for each.
        if (n == number && !moving) moving = r;
        else if (n == target && !other) other = r;
    }
    if (!moving) return {};
    // When no row holds the target number, the moving row simply takes it.
    if (other)
        if (db::Status s = setColumnNumber(columns, other, number); !s) return s;
    if (db::Status s = setColumnNumber(columns, moving, target); !s) return s;
    // Leaves the cursor on the moved row.
    return columns.goTo(moving);
}

}  // namespace tolvenix
