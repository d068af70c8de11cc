#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/text/field_text.h"
#include "core/text/money.h"
#include "db/db_test_util.h"
#include "tolvenix/db/cursor.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix::test {

// Field values as typed: text, numbers, dates "m/d/yyyy", logicals "T"/"F"; "" blanks.
using Values = std::vector<std::pair<std::string, QString>>;

// A number may be finer than its field keeps ("0.005" in an amount), as rows written elsewhere
// are: it is stored as the program rounds it, not refused as a typed one would be.
inline db::Status setValues(db::Cursor& c, const Values& values) {
    for (const auto& [name, text] : values) {
        const int field = c.fieldIndex(name);
        if (field < 0) return {db::ErrorKind::NotFound, "no field " + name};
        const db::FieldDef& def = c.fieldDef(field);
        bool number = false;
        const double value = text.toDouble(&number);
        db::Status s;
        if (number && def.type == db::FieldType::Numeric)
            s = c.setNumber(field, def.decimals == 2 ? RoundMoney(value) : value);
        else
            s = setFieldFromText(c, field, text);
        if (!s) return s;
    }
    return {};
}

// Appends and posts one row (through the cursor's rules, when installed).
inline db::Status addRow(db::Cursor& c, const Values& values) {
    if (db::Status s = c.append(); !s) return s;
    if (db::Status s = setValues(c, values); !s) {
        c.cancel();
        return s;
    }
    return c.post();
}

// Moves to the first row (physical order of what the cursor shows) whose field has the text.
inline bool moveTo(db::Cursor& c, const std::string& field, const std::string& text) {
    for (db::Status s = c.first(); s && !c.eof(); s = c.next())
        if (c.asString(field) == text) return true;
    return false;
}

// A field of the first row whose key field has the text, read through a cursor of its own so
// that the shared cursors stay put; "<missing>" when there is no such row.
inline std::string readField(const std::string& path, const char* keyField,
                             const std::string& key, const char* field) {
    auto c = db::Cursor::open(path, db::AccessMode::ReadOnly);
    if (!c.ok() || !moveTo(**c, keyField, key)) return "<missing>";
    return (*c)->asString(field);
}

inline int rowCount(db::Cursor& c) {
    int n = 0;
    for (db::Status s = c.first(); s && !c.eof(); s = c.next()) ++n;
    return n;
}

// Practice tables created from the dictionary in a temporary folder, opened as the data
// module's shared cursors (which carry the rules on post).
class PracticeFiles {
    // The folder outlives the cursors of `files`.
    db::testing::TempDir m_dir;
    std::vector<int> m_tables;

public:
    // `layout` may change the field list a table is created from.
    explicit PracticeFiles(std::initializer_list<int> tables,
                           const std::function<QString(int, QString)>& layout = {})
        : m_tables(tables) {
        for (int table : m_tables) {
            QString fieldList = TableFieldList(table);
            if (layout) fieldList = layout(table, fieldList);
            auto fields = db::parseFieldList(fieldList.toStdString());
            EXPECT_TRUE(fields.ok());
            EXPECT_TRUE(db::createTable(path(table), *fields).ok());
            addTags(table);
        }
        open();
    }

    std::string path(int table) const {
        return m_dir.path(TableFileName("TEST", table).toStdString());
    }

    // The tags of the dictionary, as the opening creates them.
    void addTags(int table) {
        auto opened = db::Table::open(path(table), db::AccessMode::Exclusive);
        ASSERT_TRUE(opened.ok()) << opened.status().message();
        for (const DictTagDef& tag : EffectiveTableTags(table)) {
            db::Status s = (*opened)->addIndexTag(tag.name, tag.key, tag.descending);
            EXPECT_TRUE(s.ok()) << tag.name << ": " << s.message();
        }
    }

    // The data module's own opening of each table: shared, its order and filter, the rules.
    void open() {
        for (int table : m_tables) {
            files.setTableFile(table, QString::fromStdString(path(table)));
            db::Status s = files.openTable(table);
            EXPECT_TRUE(s.ok()) << s.message();
        }
    }

    db::Cursor& operator[](int table) { return *files.table(table); }

    // The tables that cannot be taken exclusively once the data module's shared cursors are
    // closed, as a maintenance run closes them: those a window still holds open. The shared
    // cursors stay closed until open() (windows that point at them are gone by then).
    std::vector<int> heldOpen() {
        files.closeAll();
        std::vector<int> held;
        for (int table : m_tables)
            if (!db::Table::open(path(table), db::AccessMode::Exclusive).ok()) held.push_back(table);
        return held;
    }

    TFileForm files;
};

}  // namespace tolvenix::test
