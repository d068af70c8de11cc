/*
 * Completes an imported row before it is posted, by the target table. CompleteImportedRow chooses
 * a completion by table number. The patient, invoice and transaction completions rewrite fields
 * through RowWriter and give a Status, which posted() turns into true. The contact and code
 * completions may also look up the row's CODE in the run's own cursor and give false to abandon a
 * row already on file. Each step reads fields back after earlier sets, so later rewrites see
 * earlier ones.
 */
#include "backup/exchange/import_complete.h"

#include <string>

#include "core/data/data_dictionary.h"
#include "core/shell/messages.h"
#include "patients/keys/key_builder.h"

namespace tolvenix {

namespace {

// Stops at the first failed step, like the setters it wraps.
class RowWriter {
public:
    // Once a setter fails, every later set, flag, date or blank does nothing and status() keeps
    // that first failure; text() still reads.
    explicit RowWriter(db::Cursor& row) : m_row(row) {}

    QString text(const std::string& field) { return QString::fromStdString(m_row.asString(field)); }
    void set(const std::string& field, const QString& value) {
        if (m_status) m_status = m_row.setString(field, value.toStdString());
    }
    void flag(const std::string& field, bool value) {
        if (m_status) m_status = m_row.setBool(field, value);
    }
    void date(const std::string& field, int32_t julian) {
        if (m_status) m_status = m_row.setDate(field, julian);
    }
    void blank(const std::string& field) {
        if (m_status) m_status = m_row.setBlank(field);
    }
    const db::Status& status() const { return m_status; }

private:
    db::Cursor& m_row;
    db::Status m_status;
};

// Builds an insurer block's field name: ins(2, "_GUAR") gives "INS2_GUAR".
std::string ins(int n, const char* rest) {
    return "INS" + std::to_string(n) + rest;
}

// The guarantor type of an insurer block: "S" when the patient insures itself.
QString guarantorTypeOf(const QString& guarantor, const QString& patient) {
    return guarantor == patient ? QStringLiteral("S") : QStringLiteral("P");
}

db::Status completePatient(db::Cursor& row) {
    RowWriter w(row);
    const QString client = w.text("CLIENT");
    // A family-member number of the foreign layout: the family's code plus the number.
    if (client.trimmed().size() < 3) {
        // Example: CLIENT "01", CODE "SMITH" gives CLIENTTYPE "P", CLIENT "SMITH00", CODE
        // "SMITH01"; CLIENT "00" gives type "S", and the check below then sets CLIENT to
        // "SMITH00".
        const QString family = w.text("CODE");
        w.set("CLIENTTYPE", client == u"00" ? QStringLiteral("S") : QStringLiteral("P"));
        w.set("CLIENT", family + QStringLiteral("00"));
        w.set("CODE", family + client);
        // Read back after the set, so the guarantor types compare against the joined code.
        const QString code = w.text("CODE");
        for (int n = 1; n <= 3; ++n) {
            // Each block's _NAME value is appended to its _GUAR and then blanked; the guarantor
            // type compares that joined value with the new CODE.
            w.set(ins(n, "_GUAR"), w.text(ins(n, "_GUAR")) + w.text(ins(n, "_NAME")));
            w.blank(ins(n, "_NAME"));
            w.set(ins(n, "_GTYPE"), guarantorTypeOf(w.text(ins(n, "_GUAR")), code));
            w.set(ins(n, "_TYPE"), QStringLiteral("0"));
        }
    }
    if (w.text("CLIENTTYPE") == u"S") w.set("CLIENT", w.text("CODE"));
    w.set("FEE_CODE", QStringLiteral("0"));
    w.flag("BILL_PAT", true);
    return w.status();
}

QString addressType(const QString& type) {
    const QString t = type.trimmed().toUpper();
    // A trimmed, upper-cased value starting with one of A, B, C, G, I, P or S is kept whole; "R"
    // becomes "P", "E" becomes "B", and anything else becomes blank.
    if (!t.isEmpty() && QStringLiteral("ABCGIPS").contains(t[0])) return t;
    if (t == u"R") return QStringLiteral("P");
    if (t == u"E") return QStringLiteral("B");
    return {};
}

db::Result<bool> completeContact(db::Cursor& row, const QString& fileName, db::Cursor* own) {
    RowWriter w(row);
    // File names containing "31" are tested before "05", and both return before the on-file check.
    // A name with none of "31", "05" or "03" is checked on file but keeps its TYPE.
    if (fileName.contains(u"31")) {
        w.flag("INDIVIDUAL", true);
        w.set("TYPE", QStringLiteral("G"));
        return w.status().ok() ? db::Result<bool>(true) : db::Result<bool>(w.status());
    }
    if (fileName.contains(u"05")) {
        w.flag("INDIVIDUAL", false);
        w.set("TYPE", QStringLiteral("I"));
        return w.status().ok() ? db::Result<bool>(true) : db::Result<bool>(w.status());
    }
    if (own) {
        const QString code = w.text("CODE");
        auto found = FindCode(*own, "CODE", "CODE", code);
        if (!found) return found.status();
        if (*found) {
            // The row stays as it is; the false result makes the caller abandon it.
            Messages::error(DuplicateAddressMessage(code, *own, row));
            return false;
        }
    }
    if (fileName.contains(u"03")) {
        w.flag("INDIVIDUAL", true);
        w.set("TYPE", addressType(w.text("TYPE")));
    }
    return w.status().ok() ? db::Result<bool>(true) : db::Result<bool>(w.status());
}

QString codeTypeOfKind(const QString& kind) {
    // A blank kind counts as 0, and "3.0" reads as 3. A value that is not a number reads as 0,
    // giving "CH". For example, "7" gives "PP" and "2" gives "IP".
    switch (kind.trimmed().isEmpty() ? 0 : int(kind.trimmed().toDouble())) {
        case 0:
        case 1:
            return QStringLiteral("CH");
        case 3:
        case 7:
            return QStringLiteral("PP");
        case 4:
            return QStringLiteral("PC");
        case 5:
        case 8:
            return QStringLiteral("WO");
        default:
            return QStringLiteral("IP");
    }
}

db::Result<bool> completeCode(db::Cursor& row, db::Cursor* own) {
    RowWriter w(row);
    w.set("CODE_TYPE", codeTypeOfKind(w.text("CODE_CAT1")));
    w.blank("CODE_CAT1");
    for (const char* flag : {"TAXABLE", "BILL_PAT", "BILL_INS", "BILL_NEVER"}) w.flag(flag, false);
    // A failed setter ends the completion before any lookup.
    if (!w.status()) return w.status();
    if (!own) return true;
    auto found = FindCode(*own, "CODE", "CODE", w.text("CODE"));
    if (!found) return found.status();
    // True only when the code is not yet on file; with no cursor the row is kept.
    return !*found;
}

db::Status completeInvoice(db::Cursor& row) {
    RowWriter w(row);
    // Each billed insurer whose date is blank takes the invoice's DATE.
    for (int n = 1; n <= 3; ++n)
        if (row.asBool(ins(n, "_BILL")) && row.isBlank(ins(n, "_DATE")))
            w.date(ins(n, "_DATE"), row.asDate("DATE"));
    const QString member = w.text("DIAG1").trimmed();
    // A DIAG1 of one or two characters is appended to PATIENT. DIAG2, DIAG3 and DIAG4 are then
    // appended to INS1, INS2 and INS3 _GUAR in turn, and each is blanked.
    if (!member.isEmpty() && member.size() < 3) {
        w.set("PATIENT", w.text("PATIENT") + member);
        w.blank("DIAG1");
        const QString patient = w.text("PATIENT");
        for (int n = 1; n <= 3; ++n) {
            const std::string diag = "DIAG" + std::to_string(n + 1);
            w.set(ins(n, "_GUAR"), w.text(ins(n, "_GUAR")) + w.text(diag));
            w.set(ins(n, "_GTYPE"), guarantorTypeOf(w.text(ins(n, "_GUAR")), patient));
            w.set(ins(n, "_TYPE"), QStringLiteral("0"));
            w.blank(diag);
        }
    }
    return w.status();
}

db::Status completeTran(db::Cursor& row, const QString& fileName) {
    RowWriter w(row);
    // This applies only to file names containing "08", when MOD1 is blank and MOD2 holds a value.
    if (fileName.contains(u"08") && w.text("MOD1").trimmed().isEmpty() &&
        !w.text("MOD2").trimmed().isEmpty())
        w.set("PATIENT", w.text("PATIENT") + w.text("MOD2"));
    return w.status();
}

// A failed status stays a failure; success becomes true, so these tables never abandon a row.
db::Result<bool> posted(const db::Status& s) {
    if (!s) return s;
    return true;
}

}  // namespace

QString DuplicateAddressMessage(const QString& code, db::Cursor& onFile, db::Cursor& imported) {
    auto text = [](db::Cursor& c, const char* field) {
        return QString::fromStdString(c.asString(field));
    };
    return QStringLiteral("** Duplicate Code Used in Address File **\n\nCode: '") + code +
           QStringLiteral("' is already used by:") + u'\n' + text(onFile, "COMPANY") + u'\n' +
           text(onFile, "FIRSTNAME") + u' ' + text(onFile, "LASTNAME") + QStringLiteral("\n\n") +
           QStringLiteral("You will need to manually re-enter the information for:") + u'\n' +
           text(imported, "COMPANY") + u'\n' + text(imported, "FIRSTNAME") + u' ' +
           text(imported, "LASTNAME") + QStringLiteral("\n\n") +
           QStringLiteral("Please make a note of it.");
}

db::Result<bool> CompleteImportedRow(int table, db::Cursor& row, const QString& fileName,
                                     db::Cursor* ownCursor) {
    // Tables without a case need no completion and are kept as stored.
    switch (table) {
        case TableNo::Patient:
            return posted(completePatient(row));
        case TableNo::Contact:
            return completeContact(row, fileName, ownCursor);
        case TableNo::Code:
            return completeCode(row, ownCursor);
        case TableNo::Invoice:
            return posted(completeInvoice(row));
        case TableNo::Tran:
            return posted(completeTran(row, fileName));
        default:
            return true;
    }
}

}  // namespace tolvenix
