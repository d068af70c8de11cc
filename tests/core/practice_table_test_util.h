#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include "core/data/data_dictionary.h"
#include "db/db_test_util.h"
#include "tolvenix/db/cursor.h"
#include "tolvenix/db/date.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix::test {

// One row by field name; a value of a date field is "YYYYMMDD".
using PracticeRow = std::map<std::string, std::string>;

// Creates practice table n as the data dictionary lays it out (fields and index tags) in the
// folder, with the rows, and opens a shared cursor on it.
inline std::unique_ptr<db::Cursor> createPracticeTable(const db::testing::TempDir& dir, int table,
                                                       std::initializer_list<PracticeRow> rows) {
    const std::string path = dir.path(TableFileName("DATA", table).toStdString());
    auto fields = db::parseFieldList(TableFieldList(table).toStdString());
    EXPECT_TRUE(fields.ok());
    if (!fields.ok()) return nullptr;
    EXPECT_TRUE(db::createTable(path, *fields).ok());
    {
        auto c = db::testing::openCursor(path, db::AccessMode::Exclusive);
        if (!c) return nullptr;
        for (const PracticeRow& row : rows) {
            EXPECT_TRUE(c->append().ok());
            for (const auto& [field, value] : row) {
                const int index = c->fieldIndex(field);
                EXPECT_GE(index, 0) << field;
                if (c->fieldDef(index).type == db::FieldType::Date)
                    EXPECT_TRUE(c->setDate(index, db::julianFromDbf(value)).ok()) << field;
                else
                    EXPECT_TRUE(c->setString(index, value).ok()) << field;
            }
            EXPECT_TRUE(c->post().ok());
        }
        for (const DictTagDef& tag : EffectiveTableTags(table)) {
            const db::Status s = c->table().addIndexTag(tag.name, tag.key, tag.descending);
            EXPECT_TRUE(s.ok()) << tag.name << ": " << s.message();
        }
    }
    return db::testing::openCursor(path, db::AccessMode::Shared);
}

}  // namespace tolvenix::test
