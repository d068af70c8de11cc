#include "backup/exchange/import_file.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <memory>
#include <optional>
#include <vector>

#include "backup/exchange/comma_list.h"
#include "backup/exchange/conversion_map.h"
#include "backup/exchange/exchange_text.h"
#include "backup/exchange/import_complete.h"
#include "backup/exchange/import_translate.h"
#include "billing/codes/code_rules.h"
#include "core/data/data_dictionary.h"
#include "core/data/missing_rows_report.h"
#include "core/data/money_field.h"
#include "core/data/paths.h"
#include "core/data/rules/fee_rows.h"
#include "core/data/rules/rules_on_post.h"
#include "core/data/whole_post.h"
#include "core/shell/messages.h"
#include "core/text/typed_number.h"
#include "patients/keys/key_builder.h"
#include "patients/records/patient_record.h"

namespace tolvenix {

namespace {

// Up to five values missing at the end of a line read as empty.
const QString kMissingValues = QStringLiteral(",,,,,");
constexpr int kCents = 2;

db::Status failure(const QString& message) {
    return {db::ErrorKind::Invalid, message.toStdString()};
}

bool hasDecimals(const db::FieldDef& def) {
    using T = db::FieldType;
    return def.type == T::Float || def.type == T::Double || def.type == T::Currency ||
           (def.type == T::Numeric && def.decimals > 0);
}

std::unique_ptr<db::Cursor> openOwn(TFileForm& files, int table, const char* tag,
                                    db::Status* status) {
    auto opened = db::Cursor::open(QFile::encodeName(files.tableFile(table)).toStdString(),
                                   db::AccessMode::Shared, *files.FileSystem);
    if (!opened) {
        *status = opened.status();
        return nullptr;
    }
    if (db::Status s = (*opened)->setIndex(tag); !s) {
        *status = s;
        return nullptr;
    }
    return std::move(*opened);
}

// The cursors a run keeps of its own: the code or address file for the on-file checks, and for
// billing codes the code and fee files a code is written through with its fee rows.
struct OwnCursors {
    std::unique_ptr<db::Cursor> check;
    std::unique_ptr<db::Cursor> codes;
    std::unique_ptr<db::Cursor> fees;
};

db::Status openOwnCursors(TFileForm& files, int table, OwnCursors& own) {
    db::Status s;
    if (table == TableNo::Contact) own.check = openOwn(files, TableNo::Contact, "CODE", &s);
    if (table != TableNo::Code) return s;
    own.check = openOwn(files, TableNo::Code, "CODE", &s);
    if (s) own.codes = openOwn(files, TableNo::Code, "CODE", &s);
    if (s) own.fees = openOwn(files, TableNo::FeeDetail, "BILL_CODE", &s);
    if (!s) return s;
    db::Cursor* fees = own.fees.get();
    // The data module's rules on post of a code, then the code window's.
    own.codes->setBeforePost([&files, fees](db::Cursor& code) -> db::Status {
        if (db::Status s = CodeBeforePost(files, code); !s) return s;
        const RuleOutcome outcome = CodeWindowBeforePost(files, code, *fees, false);
        if (outcome) return {};
        return failure(outcome.message);
    });
    // Schedule "0" is there before the first code is written with its fee rows.
    if (files.FeeSchedule) return EnsureStandardFeeSchedule(*files.FeeSchedule);
    return {};
}

// Puts the target on the row a line goes into: a new row, or for the fee adjustment's import the
// fee row of the line's code and schedule when there is one.
db::Status startRow(db::Cursor& target, const ImportRequest& request, const QStringList& names,
                    const QStringList& values) {
    if (request.updateMatchedFeeRows) {
        const qsizetype codeColumn = names.indexOf(QStringLiteral("BILL_CODE"));
        const qsizetype scheduleColumn = names.indexOf(QStringLiteral("FEE_CODE"));
        if (codeColumn >= 0 && scheduleColumn >= 0) {
            const KeyBuilder key = KeyBuilder()
                                       .code(values[codeColumn].trimmed().toStdString())
                                       .code(values[scheduleColumn].trimmed().toStdString());
            auto found = SeekKey(target, "BILL_CODE", key);
            if (!found) return found.status();
            if (*found) return target.edit();
        }
    }
    return target.append();
}

// The column names: the header line, or the target's conversion map when the first line begins
// with a double quote. The import file's own name (not its folders) chooses the address file's
// map.
db::Result<QStringList> columnNames(int table, const QString& path, const QStringList& lines,
                                    int* firstDataLine) {
    *firstDataLine = 0;
    if (lines.isEmpty() || !lines.first().startsWith(u'"')) {
        *firstDataLine = 1;
        if (lines.isEmpty()) return QStringList();
        QStringList names = ReadCommaList(lines.first());
        for (QString& name : names) name = name.toUpper();
        return names;
    }
    const QString map = ConversionMapName(table, QFileInfo(path).fileName());
    if (map.isEmpty()) return failure(kImportNoMapMessage.arg(path));
    std::optional<QStringList> names = ReadConversionMap(DataDir() + map);
    if (!names) return failure(kImportMapMissingMessage.arg(DataDir() + map));
    for (QString& name : *names) name = name.toUpper();
    return *names;
}

// A header line that names none of the target's fields belongs to some other file: it is
// refused without showing what the file holds.
bool namesNoField(const db::Cursor& target, const QStringList& names,
                  const QStringList& computed) {
    bool named = false;
    for (const QString& name : names) {
        if (name.isEmpty() || computed.contains(name)) continue;
        if (target.fieldIndex(name.toStdString()) >= 0) return false;
        named = true;
    }
    return named;
}

// A value a field cannot take, told with its line and field.
db::Status atField(const db::Status& s, qsizetype line, const db::FieldDef& field) {
    return failure(kImportValueAtMessage.arg(line).arg(QString::fromStdString(field.name),
                                                      QString::fromStdString(s.message())));
}

// One data line of the file: its number as a text editor counts lines, and its values.
struct DataLine {
    qsizetype number = 0;
    QStringList values;
};

// The data lines after the header, blank lines left out (a file often ends with one). A line
// with too few values is refused.
db::Result<std::vector<DataLine>> dataLines(const QStringList& lines, int firstDataLine,
                                            const QStringList& names) {
    std::vector<DataLine> data;
    for (qsizetype line = firstDataLine; line < lines.size(); ++line) {
        if (lines.at(line).trimmed().isEmpty()) continue;
        QStringList values = ReadCommaList(lines.at(line) + kMissingValues);
        if (values.size() < names.size())
            return failure(kImportTooFewValuesMessage.arg(line + 1));
        data.push_back({line + 1, std::move(values)});
    }
    return data;
}

// Stores a line's values into the row in insert or edit.
db::Status storeLine(db::Cursor& row, const ImportRequest& request, const QStringList& names,
                     const DataLine& line) {
    for (qsizetype k = 0; k < names.size(); ++k) {
        const QString& name = names.at(k);
        if (name.isEmpty() || request.computedColumns.contains(name)) continue;
        const int field = row.fieldIndex(name.toStdString());
        if (db::Status s = StoreImportValue(row, field, line.values[k]); !s)
            return atField(s, line.number, row.fieldDef(field));
    }
    return {};
}

// Puts a line into the target's row and completes it, leaving the row unposted. `own` is the
// run's cursor for the on-file checks, nullptr while the lines are only checked. False: the
// completion abandons the row (cancelled already). A failure cancels the row.
db::Result<bool> fillRow(db::Cursor& target, const ImportRequest& request,
                         const QStringList& names, const QString& fileName, const DataLine& line,
                         db::Cursor* own) {
    if (db::Status s = startRow(target, request, names, line.values); !s) return s;
    auto abandon = [&target](const db::Status& s) {
        target.cancel();
        return s;
    };
    if (db::Status s = storeLine(target, request, names, line); !s) return abandon(s);
    const db::Result<bool> keep = CompleteImportedRow(request.table, target, fileName, own);
    if (!keep) return abandon(keep.status());
    if (!*keep) target.cancel();
    return *keep;
}

// A key that each row of a table has alone: the tag that finds it and its field.
struct UniqueKey {
    const char* tag;
    const char* field;
};

std::optional<UniqueKey> uniqueKeyOf(int table, const QString& fileName) {
    switch (table) {
        case TableNo::Patient:
            return UniqueKey{"CODE", "CODE"};
        case TableNo::Employee:
            return UniqueKey{"EMPLOYEE", "EMPLOYEE"};
        case TableNo::FeeSchedule:
            return UniqueKey{"CODE", "FEE_CODE"};
        case TableNo::Contact:
            // The other address files leave a code on file out, with their own message.
            if (fileName.contains(u"31") || fileName.contains(u"05"))
                return UniqueKey{"CODE", "CODE"};
            return std::nullopt;
        default:
            // A billing code already on file is left out by its completion.
            return std::nullopt;
    }
}

db::Status atLine(const DataLine& line, const char* field, const QString& why) {
    return failure(kImportValueAtMessage.arg(line.number).arg(QString::fromLatin1(field), why));
}

// What the table's own rules refuse of a completed row, as its window does.
db::Status rowRefusal(int table, db::Cursor& row, const DataLine& line) {
    const auto text = [&row](const char* field) {
        return QString::fromStdString(row.asString(field)).trimmed();
    };
    if (table == TableNo::Patient && text("CODE") != kDefaultPatientCode &&
        text("LASTNAME").isEmpty())
        return atLine(line, "LASTNAME", kMissingLastNameMessage);
    return {};
}

// The keys of the file's rows, checked against the table and against each other.
class KeyCheck {
public:
    KeyCheck(TFileForm& files, int table, const QString& fileName)
        : m_key(uniqueKeyOf(table, fileName)) {
        if (m_key) m_onFile = openOwn(files, table, m_key->tag, &m_status);
    }
    const db::Status& status() const { return m_status; }

    db::Status check(db::Cursor& row, const DataLine& line) {
        if (!m_key) return {};
        const QString key = QString::fromStdString(row.asString(m_key->field)).trimmed();
        if (key.isEmpty()) return atLine(line, m_key->field, kImportKeyEmptyMessage);
        if (const auto twin = m_lines.constFind(key); twin != m_lines.constEnd())
            return atLine(line, m_key->field, kImportKeyTwiceMessage.arg(key, QString::number(*twin)));
        auto found = FindCode(*m_onFile, m_key->tag, m_key->field, key);
        if (!found) return found.status();
        if (*found) return atLine(line, m_key->field, kImportKeyOnFileMessage.arg(key));
        m_lines.insert(key, line.number);
        return {};
    }

private:
    std::optional<UniqueKey> m_key;
    std::unique_ptr<db::Cursor> m_onFile;
    db::Status m_status;
    QHash<QString, qsizetype> m_lines;  // key -> the line that has it
};

// Every line is put into a row and taken back again, so a bad name, value or key, or a row the
// table's rules refuse, refuses the file before any row is posted.
db::Status checkLines(TFileForm& files, db::Cursor& target, const ImportRequest& request,
                      const QStringList& names, const QString& fileName,
                      const std::vector<DataLine>& lines) {
    for (const QString& name : names) {
        if (name.isEmpty() || request.computedColumns.contains(name)) continue;
        if (target.fieldIndex(name.toStdString()) < 0)
            return failure(kImportFieldNotFoundMessage.arg(QuotedImportValue(name)));
    }
    KeyCheck keys(files, request.table, fileName);
    if (!keys.status()) return keys.status();
    for (const DataLine& line : lines) {
        if (request.lineShown) request.lineShown(int(line.number));
        const db::Result<bool> filled = fillRow(target, request, names, fileName, line, nullptr);
        if (!filled) return filled.status();
        if (!*filled) continue;
        db::Status s = rowRefusal(request.table, target, line);
        if (s) s = keys.check(target, line);
        target.cancel();
        if (!s) return s;
    }
    return {};
}

// A post refused once the lines were checked (another workstation holds a row the rules change,
// the disk is full) ends the run; the message says which lines went in before it.
db::Status stoppedAt(const db::Status& s, const DataLine& line, qsizetype firstLine) {
    const QString cause = QString::fromStdString(s.message());
    if (line.number == firstLine) return {s.kind(), (cause + kImportNothingDone).toStdString()};
    return {s.kind(),
            (cause + kImportStoppedMessage.arg(firstLine).arg(line.number - 1).arg(line.number))
                .toStdString()};
}

// A line's row with the rows the rules on post keep in step for it (a code's fee rows, a bill
// line's bill and totals), written as one whole post: the rules stage those rows into the post
// while the line's row is staged through `cursor`. `fees` is where a code's fee rows go.
db::Status postWhole(db::Cursor& cursor, db::Cursor* fees, const ImportRequest& request,
                     const QStringList& names, const QString& fileName, const DataLine& line) {
    WholePost post;
    FeeRowPlan plan;
    TranTotalsStaged totals(post);
    ZipCodesStaged zips(post);
    db::Status s = post.append(cursor, [&](db::Cursor& row) {
        db::Status s = storeLine(row, request, names, line);
        // Known not to be on file: the line's fill found it so.
        if (s) s = CompleteImportedRow(request.table, row, fileName, nullptr).status();
        return s;
    });
    if (s && fees) s = plan.stageInto(post, *fees);
    if (s) s = post.post();
    return s;
}

db::Status importLines(TFileForm& files, db::Cursor& target, const ImportRequest& request,
                       const QString& path, const QStringList& lines, int* posted) {
    const QString fileName = QFileInfo(path).fileName();
    int firstDataLine = 0;
    db::Result<QStringList> named = columnNames(request.table, path, lines, &firstDataLine);
    if (!named) return named.status();
    const QStringList& names = *named;
    if (firstDataLine == 1 && namesNoField(target, names, request.computedColumns))
        return failure(kImportNoFieldsMessage.arg(path));
    const db::Result<std::vector<DataLine>> data = dataLines(lines, firstDataLine, names);
    if (!data) return failure(QString::fromStdString(data.status().message()) + kImportNothingDone);
    if (db::Status s = checkLines(files, target, request, names, fileName, *data); !s)
        return failure(QString::fromStdString(s.message()) + kImportNothingDone);
    OwnCursors own;
    if (db::Status s = openOwnCursors(files, request.table, own); !s) return s;

    for (const DataLine& line : *data) {
        if (request.lineShown) request.lineShown(int(line.number));
        const db::Result<bool> keep =
            fillRow(target, request, names, fileName, line, own.check.get());
        if (!keep) return stoppedAt(keep.status(), line, data->front().number);
        if (!*keep) continue;
        db::Status s;
        if (request.table == TableNo::Code || request.table == TableNo::Tran) {
            target.cancel();
            db::Cursor& cursor = own.codes ? *own.codes : target;
            s = postWhole(cursor, own.fees.get(), request, names, fileName, line);
        } else {
            s = target.post();
            if (!s) target.cancel();
        }
        if (!s) return stoppedAt(s, line, data->front().number);
        ++*posted;
    }
    return {};
}

}  // namespace

db::Status StoreImportValue(db::Cursor& row, int field, const QString& value) {
    const db::FieldDef& def = row.fieldDef(field);
    switch (def.type) {
        case db::FieldType::Date: {
            const db::Result<int32_t> date = ImportDate(value);
            if (!date) return date.status();
            return *date == 0 ? row.setBlank(field) : row.setDate(field, *date);
        }
        case db::FieldType::Logical:
            return row.setBool(field, ImportLogical(value));
        case db::FieldType::Char: {
            const QString text = TranslateImportValue(QString::fromStdString(def.name), value);
            // Cut to its field a value would be another (and two keys could become one).
            qsizetype used = text.size();
            while (used > 0 && text.at(used - 1) == u' ') --used;
            if (used > def.length) return failure(kImportValueTooLongMessage.arg(
                                      QuotedImportValue(text), QString::number(def.length)));
            return row.setString(field, text.toStdString());
        }
        default:
            break;
    }
    if (hasDecimals(def)) {
        // A value that is no number is damage of the file, never a blank amount: it is refused.
        // The values are read whole, as an amount is written ("1,250.00", "(5.00)" included).
        const TypedNumber number = ReadTypedNumber(value);
        if (!number.ok())
            return failure(kImportInvalidNumberMessage.arg(QuotedImportValue(value.trimmed())));
        if (number.blank) return row.setBlank(field);
        // Amounts are rounded as the program rounds money, not as the engine would store them.
        return def.decimals == kCents ? SetMoney(row, def.name, number.value)
                                      : row.setNumber(field, number.value);
    }
    const QString text = TranslateImportValue(QString::fromStdString(def.name), value).trimmed();
    if (text.isEmpty()) return row.setBlank(field);
    bool whole = false;
    const qlonglong v = text.toLongLong(&whole);
    if (!whole) return failure(kImportInvalidIntegerMessage.arg(QuotedImportValue(text)));
    return row.setNumber(field, double(v));
}

QString ImportDoneText(int rows, const QString& path) {
    return rows == 1 ? kImportDoneOneMessage.arg(path) : kImportDoneMessage.arg(rows).arg(path);
}

db::Status ImportFile(TFileForm& files, db::Cursor& target, const ImportRequest& request,
                      int* rowsImported) {
    int posted = 0;
    if (rowsImported) *rowsImported = 0;
    const QString path = ExchangeFilePath(request.importName);
    if (!QFileInfo(path).isFile()) return failure(kImportFileMissingMessage.arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {db::ErrorKind::Io, kImportFileUnreadableMessage.arg(path).toStdString()};
    const QByteArray bytes = file.readAll();
    if (!IsText(bytes)) return failure(kImportNotTextMessage.arg(path));

    // Lines whose patient, bill or party is not on file are told once, after the run.
    MissingRowsReport missing;
    const db::Status s = importLines(files, target, request, path, TextLines(bytes), &posted);
    if (rowsImported) *rowsImported = posted;
    if (!missing.isEmpty()) Messages::warning(missing.summary());
    return s;
}

}  // namespace tolvenix
