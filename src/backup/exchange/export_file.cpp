#include "backup/exchange/export_file.h"

#include <QSaveFile>

#include "backup/exchange/exchange_text.h"
#include "core/text/field_text.h"

namespace tolvenix {

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr int kSignificantDigits = 15;

QString numberText(double value) {
    if (value == 0) return QStringLiteral("0");
    return QString::number(value, 'g', kSignificantDigits);
}

db::Status writeFailed(const QString& path, const QString& reason) {
    return {db::ErrorKind::Io, kExportWriteFailedMessage.arg(path, reason).toStdString()};
}

}  // namespace

bool IsExportedField(const db::FieldDef& field) {
    using T = db::FieldType;
    switch (field.type) {
        case T::Char:
        case T::Numeric:
        case T::Float:
        case T::Integer:
        case T::Double:
        case T::Currency:
        case T::Date:
        case T::Logical:
            return true;
        default:
            return false;
    }
}

QString ExportValue(db::Cursor& cursor, int field) {
    const db::FieldDef& def = cursor.fieldDef(field);
    if (def.type == db::FieldType::Char)
        return u'"' + QString::fromStdString(cursor.asString(field)) + u'"';
    if (cursor.isBlank(field)) return {};
    switch (def.type) {
        case db::FieldType::Date:
            return dateText(cursor.asDate(field));
        case db::FieldType::Logical:
            return cursor.asBool(field) ? QStringLiteral("True") : QStringLiteral("False");
        default:
            return numberText(cursor.asNumber(field));
    }
}

db::Status ExportFile(db::Cursor& cursor, const QString& path,
                      const QList<ComputedColumn>& computed) {
    QList<int> fields;
    QStringList names;
    for (int i = 0; i < cursor.fieldCount(); ++i) {
        if (!IsExportedField(cursor.fieldDef(i))) continue;
        fields << i;
        names << QString::fromStdString(cursor.fieldDef(i).name);
    }
    for (const ComputedColumn& column : computed) names << column.name;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return writeFailed(path, file.errorString());
    auto writeLine = [&file](const QStringList& values) {
        return file.write(EncodeExchangeText(values.join(u',')) + kLineEnd) >= 0;
    };
    bool written = writeLine(names);
    db::Status s = cursor.first();
    for (; s && written && !cursor.eof() && !cursor.isEmpty(); s = cursor.next()) {
        QStringList values;
        for (int field : fields) values << ExportValue(cursor, field);
        for (const ComputedColumn& column : computed)
            values << u'"' + column.value(cursor) + u'"';
        written = writeLine(values);
    }
    if (!s) {
        file.cancelWriting();
        return s;
    }
    if (!written || !file.commit()) return writeFailed(path, file.errorString());
    return {};
}

}  // namespace tolvenix
