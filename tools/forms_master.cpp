// Builds the master definition files Forms1.dbf and Forms2.dbf from the text sources of
// resources/forms (the format is described in resources/forms/README.md).
// Usage: forms-master OUTPUT_DIR SOURCE.txt...

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

#include "core/data/data_dictionary.h"
#include "core/data/practice_table_files.h"
#include "tolvenix/db/cursor.h"
#include "tolvenix/db/date.h"

using namespace tolvenix;

namespace {

// Field name and value pairs in source order; names are upper case, and a name may appear more
// than once.
struct Row {
    QList<QPair<QString, QString>> fields;
};

// formData is everything after the [FORMDATA] line, kept raw; hasFormData tells an empty section
// apart from none.
struct Definition {
    Row header;
    QList<Row> columns;
    QString formData;
    bool hasFormData = false;
};

// Returns false so callers can write "return fail(...)".
bool fail(const QString& text) {
    std::fprintf(stderr, "forms-master: %s\n", qPrintable(text));
    return false;
}

// Lines before the first [COLUMN] fill the header, and each [COLUMN] starts a new row that takes
// the following lines. [FORMDATA] ends the parse.
bool parse(const QString& path, Definition* definition) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return fail("cannot read " + path);
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    Row* row = &definition->header;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        // Checked before blank and # lines are skipped, so form data keeps its comments and blank
        // lines.
        if (line == QLatin1String("[FORMDATA]")) {
            definition->formData = lines.mid(i + 1).join('\n');
            // Only one trailing newline is dropped, the one left when the file ends in a line
            // break.
            if (definition->formData.endsWith('\n')) definition->formData.chop(1);
            definition->hasFormData = true;
            break;
        }
        if (line.isEmpty() || line.startsWith('#')) continue;
        if (line == QLatin1String("[COLUMN]")) {
            definition->columns.append(Row());
            row = &definition->columns.last();
            continue;
        }
        const int equals = line.indexOf('=');
        // Rejects a line with no '=' (-1) and one that starts with it (0). Only the first '='
        // splits, so later ones stay in the value.
        if (equals < 1)
            return fail(QStringLiteral("%1:%2: expected FIELD = value").arg(path).arg(i + 1));
        row->fields.append({line.left(equals).trimmed().toUpper(), line.mid(equals + 1).trimmed()});
    }
    return true;
}

bool setField(db::Cursor& cursor, const QString& name, const QString& value, const QString& where) {
    const int field = cursor.fieldIndex(name.toStdString());
    if (field < 0) return fail(where + ": no field " + name);
    db::Status s;
    // Numbers that do not parse become 0. A logical is true for any value starting with T or Y, in
    // either case; any other field type takes the text.
    switch (cursor.fieldDef(field).type) {
        case db::FieldType::Numeric:
            s = cursor.setNumber(field, value.toDouble());
            break;
        case db::FieldType::Logical:
            s = cursor.setBool(field, value.startsWith('T', Qt::CaseInsensitive) ||
                                          value.startsWith('Y', Qt::CaseInsensitive));
            break;
        case db::FieldType::Date:
            s = cursor.setDate(field, db::julianFromDbf(value.toStdString()));
            break;
        case db::FieldType::Memo:
            s = cursor.setMemoText(field, value.toStdString());
            break;
        default:
            s = cursor.setString(field, value.toStdString());
    }
    if (!s) return fail(where + ": " + name + ": " + QString::fromStdString(s.message()));
    return true;
}

bool writeRow(db::Cursor& cursor, const Row& row, const QString& code, const QString& where) {
    if (db::Status s = cursor.append(); !s) return fail(QString::fromStdString(s.message()));
    for (const auto& [name, value] : row.fields)
        if (!setField(cursor, name, value, where)) return false;
    // CODE is set last, so it overrides any CODE in the row. Column rows get their definition's
    // code too.
    if (!setField(cursor, "CODE", code, where)) return false;
    if (db::Status s = cursor.post(); !s)
        return fail(where + ": " + QString::fromStdString(s.message()));
    return true;
}

std::unique_ptr<db::Cursor> create(const QString& dir, const QString& name, int table) {
    const QString base = dir + '/' + name;
    // Any earlier table of the same name is deleted first, so each run starts empty.
    db::Status s = DeleteTableFiles(base);
    if (s) s = CreateTableAndIndexes(base + ".dbf", table);
    if (!s) {
        fail(QString::fromStdString(s.message()));
        return nullptr;
    }
    auto cursor =
        db::Cursor::open(QFile::encodeName(base + ".dbf").toStdString(), db::AccessMode::Exclusive);
    if (!cursor) {
        fail(QString::fromStdString(cursor.status().message()));
        return nullptr;
    }
    return std::move(*cursor);
}

}  // namespace

// Exits with 2 for missing arguments and 1 on the first error. Rows already posted before an error
// remain in the output tables.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        fail("usage: forms-master OUTPUT_DIR SOURCE.txt...");
        return 2;
    }
    const QString dir = QDir(args[0]).absolutePath();
    auto headers = create(dir, "Forms1", TableNo::ReportHeader);
    auto columns = create(dir, "Forms2", TableNo::ReportColumn);
    if (!headers || !columns) return 1;
    for (const QString& source : args.mid(1)) {
        Definition definition;
        if (!parse(source, &definition)) return 1;
        QString code;
        // If CODE appears more than once, the last one wins; it is upper-cased.
        for (const auto& [name, value] : definition.header.fields)
            if (name == QLatin1String("CODE")) code = value.toUpper();
        const QString where = QFileInfo(source).fileName();
        if (code.isEmpty()) {
            fail(where + ": no CODE");
            return 1;
        }
        Row header = definition.header;
        // Form data goes into the header row as a FORMDATA field, which setField stores by that
        // field's type.
        if (definition.hasFormData) header.fields.append({"FORMDATA", definition.formData});
        if (!writeRow(*headers, header, code, where)) return 1;
        for (const Row& column : definition.columns)
            if (!writeRow(*columns, column, code, where)) return 1;
    }
    return 0;
}
