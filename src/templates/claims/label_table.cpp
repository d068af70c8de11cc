/*
 * Creates and owns one claim run's insurance label work table. create tries numbered file names
 * until it can make a new table, adds two index tags and reopens the table shared. addClaim then
 * appends one row per claim, typed by whether that insurer already has a first-claim row. The
 * destructor closes the cursor and deletes the table's files.
 */
#include "templates/claims/label_table.h"

#include <QDir>
#include <QFile>

#include "core/data/cursor_seek.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix {

namespace {

// Converts the path to the file system's byte encoding for the table calls.
std::string local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace

db::Result<std::unique_ptr<InsuranceLabelTable>> InsuranceLabelTable::create(
    const QString& dataDir) {
    auto fields = db::parseFieldList("TYPE,Char,1;CODE,Char,10;COMPANY,Char,10;");
    if (!fields.ok()) return fields.status();
    // Tries LABEL00 to LABEL99 in order. A name that already exists is skipped, and any other
    // failure ends create with that status.
    for (int n = 0; n <= 99; ++n) {
        const QString path =
            QDir(dataDir).filePath(QStringLiteral("LABEL%1.DBF").arg(n, 2, 10, QLatin1Char('0')));
        db::Status s = db::createTable(local(path), *fields);
        if (s.kind() == db::ErrorKind::Exists) continue;  // another run's table
        if (!s) return s;
        auto opened = db::Cursor::open(local(path), db::AccessMode::Exclusive);
        if (!opened.ok()) return opened.status();
        db::Status t = (*opened)->table().addIndexTag("KEY", "TYPE+CODE", false);
        if (t) t = (*opened)->table().addIndexTag("COMPANY", "TYPE+COMPANY", false);
        // Built: held shared from now on, so that the label print can open it beside this cursor.
        if (t) {
            opened->reset();
            opened = db::Cursor::open(local(path), db::AccessMode::Shared);
            if (!opened.ok()) t = opened.status();
        }
        // The owner is built before `t` is checked, so a failed index or reopen still goes through
        // the destructor that deletes the files; its cursor may then be null.
        std::unique_ptr<InsuranceLabelTable> table(
            new InsuranceLabelTable(path, opened.ok() ? std::move(*opened) : nullptr));
        if (!t) return t;  // the table removes its files as it goes
        return table;
    }
    return db::Status{db::ErrorKind::Exists, "Every insurance label work table is in use"};
}

InsuranceLabelTable::InsuranceLabelTable(QString path, std::unique_ptr<db::Cursor> cursor)
    : m_path(std::move(path)), m_cursor(std::move(cursor)) {}

InsuranceLabelTable::~InsuranceLabelTable() {
    m_cursor.reset();
    QString base = m_path;
    // Drops the four characters ".DBF" so that the delete gets the base name of all the table's
    // files.
    base.chop(4);
    // A work table left behind costs nothing: the next run takes the next free number.
    (void)db::deleteTableFiles(local(base));
}

db::Status InsuranceLabelTable::addClaim(const QString& insurerCode, const QString& company) {
    db::Cursor& c = *m_cursor;
    if (db::Status s = c.setIndex("KEY"); !s) return s;
    // Looks for an insurer row of TYPE "0" on the TYPE+CODE key. Only the insurer's first claim
    // finds none and is typed "0"; every later one finds it and is typed "1".
    auto first =
        SeekKey(c, "", db::IndexKey::text("0" + PaddedField(c, "CODE", insurerCode.toStdString())));
    if (!first.ok()) return first.status();
    db::Status s = c.append();
    if (s) s = c.setString("TYPE", *first ? "1" : "0");
    if (s) s = c.setString("CODE", insurerCode.toStdString());
    // The company is cut to the 10 characters of its field.
    if (s) s = c.setString("COMPANY", company.left(10).toStdString());
    if (s) s = c.post();
    // Any failed step drops the appended row, so no half-filled row is posted.
    if (!s) c.cancel();
    return s;
}

}  // namespace tolvenix
