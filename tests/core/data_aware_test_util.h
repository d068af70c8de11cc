#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/shell/messages.h"
#include "core/ui/kit/data_source.h"
#include "db/db_test_util.h"
#include "test_app.h"
#include "tolvenix/db/cursor.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix::test {

// A patient-like table: codes, names, a birth date, a phone, a logical and a Y/N flag, a
// reminder-type code, a balance and notes.
inline const char* kPatientFields =
    "CODE,Char,10;LASTNAME,Char,20;FIRSTNAME,Char,15;BIRTHDATE,Date;PHONE,Char,13;"
    "INS1_BILL,Logical;SIG_INFO,Char,1;RCL_TYPE,Char,1;BALANCE,Numeric,15,2;NOTES,Memo;";

inline std::string createPatientTable(const db::testing::TempDir& dir,
                                      const std::string& name = "data04.dbf") {
    const std::string path = dir.path(name);
    auto fields = db::parseFieldList(kPatientFields);
    EXPECT_TRUE(fields.ok());
    EXPECT_TRUE(db::createTable(path, *fields).ok());
    return path;
}

using db::testing::openCursor;

// A field of row `recno` as another program reading the file sees it now.
inline std::string storedValue(const std::string& path, uint32_t recno, const char* field) {
    auto c = openCursor(path, db::AccessMode::ReadOnly);
    if (!c || !c->goTo(recno).ok()) return "<no row>";
    return c->asString(field);
}

// Appends one row through a cursor, with `fill` setting its fields.
inline void addRow(db::Cursor& c, const std::function<void(db::Cursor&)>& fill) {
    ASSERT_TRUE(c.append().ok());
    fill(c);
    ASSERT_TRUE(c.post().ok());
}

// A patient table in a scratch folder, a cursor on it and a data source over that cursor, for
// the data-aware controls; messages are scripted.
class PatientSourceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureTestApplication(); }

    // Creates the table, lets `addRows` fill it through a cursor of its own, then opens the
    // cursor and the source the test works on.
    void openPatients(const std::function<void(db::Cursor&)>& addRows) {
        m_path = createPatientTable(m_dir);
        auto c = openCursor(m_path);
        addRows(*c);
        m_cursor = openCursor(m_path);
        m_source = std::make_unique<ui::DataSource>(m_cursor.get());
    }

    db::testing::TempDir m_dir;
    std::string m_path;
    std::unique_ptr<db::Cursor> m_cursor;
    std::unique_ptr<ui::DataSource> m_source;
    ScriptedMessages m_messages;
};

// Types text into a widget key by key, as the user does.
inline void typeText(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

inline void pressKey(QWidget* w, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Writes `rows` records straight into an empty table made by createTable (much faster than
// posting each), field values from `value(row, field)`, padded to their widths.
inline void bulkFill(const std::string& path, uint32_t rows,
                     const std::function<std::string(uint32_t, const db::FieldDef&)>& value) {
    auto fields = db::parseFieldList(kPatientFields);
    std::string file = db::testing::readFile(path);
    const auto u16 = [&](size_t at) { return uint8_t(file[at]) | uint8_t(file[at + 1]) << 8; };
    const size_t headerLength = u16(8), recordLength = u16(10);
    file.resize(headerLength);
    std::string record;
    for (uint32_t r = 0; r < rows; ++r) {
        record.assign(1, ' ');
        for (const db::FieldDef& f : *fields) {
            std::string v = value(r, f);
            v.resize(f.length, ' ');
            record += v;
        }
        record.resize(recordLength, ' ');
        file += record;
    }
    file += '\x1a';
    for (int i = 0; i < 4; ++i) file[4 + size_t(i)] = char((rows >> (8 * i)) & 0xff);
    db::testing::writeFile(path, file);
}

}  // namespace tolvenix::test
