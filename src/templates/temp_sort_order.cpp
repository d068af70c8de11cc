#include "templates/temp_sort_order.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstring>

#include "tolvenix/db/expression.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix {
namespace {

constexpr int kMaxKeyLength = 240;

bool isWhole(const db::FieldDef& def) {
    return def.type == db::FieldType::Integer ||
           (def.type == db::FieldType::Numeric && def.decimals == 0);
}

// The table of the first free number, created exclusively; its path without extension.
db::Result<QString> createSortTable(const QString& dataDir, const std::vector<db::FieldDef>& fields) {
    for (int n = 0; n < 100; ++n) {
        const QString base = QDir(dataDir).filePath(QString::asprintf("TMPIDX%02d", n));
        const std::string baseName = QFile::encodeName(base).toStdString();
        if (!db::findTableFile(db::FileSystem::posix(), baseName, "cdx").empty()) continue;
        db::Status s = db::createTable(baseName + ".dbf", fields);
        if (s.kind() == db::ErrorKind::Exists) continue;  // another workstation took it
        if (!s) return s;
        return base;
    }
    return db::Status(db::ErrorKind::Exists, "Every temporary sort file TMPIDX00 to TMPIDX99 is in use.");
}

}  // namespace

std::optional<QString> SortKeyExpression(const db::Cursor& table, const QStringList& fields,
                                         QString* missing) {
    QStringList parts;
    for (const QString& name : fields) {
        if (name.trimmed().isEmpty()) continue;
        const QString field = name.trimmed().toUpper();
        const int index = table.fieldIndex(field.toStdString());
        if (index < 0) {
            *missing = field;
            return std::nullopt;
        }
        const db::FieldDef& def = table.fieldDef(index);
        if (isWhole(def)) {
            parts << QStringLiteral("STR(%1,12)").arg(field);
        } else if (def.type == db::FieldType::Logical) {
            parts << QStringLiteral("TRANSFORM(%1,'L')").arg(field);
        } else if (def.type == db::FieldType::Numeric || def.type == db::FieldType::Float ||
                   def.type == db::FieldType::Double || def.type == db::FieldType::Currency) {
            parts << QStringLiteral("STR(%1,20,5)").arg(field);
        } else if (def.type == db::FieldType::Date) {
            parts << QStringLiteral("DTOS(%1)").arg(field);
        } else {
            parts << field;
        }
    }
    return parts.join(QLatin1Char('+'));
}

db::Result<std::unique_ptr<TempSortOrder>> TempSortOrder::build(
    db::Cursor& table, const QString& keyExpression, const QString& dataDir,
    const std::function<bool()>& accept) {
    auto expression = db::Expression::compile(keyExpression.toStdString(), table.layout(),
                                              table.table().codePage());
    if (!expression) return expression.status();
    const int keyLength = std::min<int>(expression->keyLength(), kMaxKeyLength);
    std::vector<db::FieldDef> fields(2);
    fields[0] = {"KEY", db::FieldType::Char, uint16_t(keyLength), 0, 0};
    fields[1] = {"RECNO", db::FieldType::Numeric, 10, 0, 0};

    auto created = createSortTable(dataDir, fields);
    if (!created) return created.status();
    std::unique_ptr<TempSortOrder> order(new TempSortOrder);
    order->m_path = *created;
    order->m_base = QDir(*created).dirName();
    const std::string dbf = QFile::encodeName(*created).toStdString() + ".dbf";

    {
        auto sort = db::Cursor::open(dbf, db::AccessMode::Exclusive);
        if (!sort) return sort.status();
        db::Cursor& out = **sort;
        if (db::Status s = out.table().beginBulkAppend(); !s) return s;
        std::vector<uint8_t> key(size_t(std::max<int>(expression->keyLength(), 1)));
        for (db::Status s = table.first(); s && !table.eof() && !table.isEmpty(); s = table.next()) {
            if (accept && !accept()) continue;
            expression->evaluateKey(table.recordBytes(), key.data());
            if (db::Status a = out.append(); !a) return a;
            if (db::Status a = out.setStoredField(0, key.data()); !a) return a;
            if (db::Status a = out.setNumber(1, table.recordNumber()); !a) return a;
            if (db::Status a = out.post(); !a) return a;
        }
        if (db::Status s = out.table().endBulkAppend(); !s) return s;
        if (db::Status s = out.table().addIndexTag("TEMPINDX", "KEY", false); !s) return s;
    }
    auto sorted = db::Cursor::open(dbf, db::AccessMode::ReadOnly);
    if (!sorted) return sorted.status();
    if (db::Status s = (*sorted)->setIndex("TEMPINDX"); !s) return s;
    for (db::Status s = (*sorted)->first(); s && !(*sorted)->eof() && !(*sorted)->isEmpty();
         s = (*sorted)->next()) {
        const uint32_t recno = uint32_t((*sorted)->asNumber(1));
        order->m_position.emplace(recno, order->m_records.size());
        order->m_records.push_back(recno);
    }
    return order;
}

TempSortOrder::~TempSortOrder() {
    if (!m_path.isEmpty()) db::deleteTableFiles(QFile::encodeName(m_path).toStdString());
}

db::Result<uint32_t> TempSortOrder::first() {
    return m_records.empty() ? 0u : m_records.front();
}

db::Result<uint32_t> TempSortOrder::last() {
    return m_records.empty() ? 0u : m_records.back();
}

db::Result<uint32_t> TempSortOrder::step(uint32_t recno, int by) {
    auto it = m_position.find(recno);
    if (it == m_position.end()) return 0u;
    const long long at = (long long)(it->second) + by;
    if (at < 0 || at >= (long long)m_records.size()) return 0u;
    return m_records[size_t(at)];
}

db::Result<uint32_t> TempSortOrder::next(uint32_t recno, const uint8_t*) {
    return step(recno, 1);
}

db::Result<uint32_t> TempSortOrder::prior(uint32_t recno, const uint8_t*) {
    return step(recno, -1);
}

bool TempSortOrder::contains(uint32_t recno, const uint8_t*) {
    return m_position.count(recno) != 0;
}

}  // namespace tolvenix
