#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/data_dictionary.h"
#include "core/field_text.h"
#include "core/file_form.h"
#include "core/rules_on_post_install.h"
#include "db/db_test_util.h"
#include "tolvenix/db/cursor.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix::test {

// Field values as typed: text, numbers, dates "m/d/yyyy", logicals "T"/"F"; "" blanks.
using Values = std::vector<std::pair<std::string, QString>>;

inline std::unique_ptr<db::Cursor> TFileForm::*sharedCursor(int table) {
    static const std::array<std::unique_ptr<db::Cursor> TFileForm::*, TableNo::Count> members = {
        &TFileForm::Firm,         &TFileForm::Employee,       &TFileForm::InsuranceID,
        &TFileForm::Patient,      &TFileForm::FeeSchedule,    &TFileForm::FeeDetail,
        &TFileForm::Appt,         &TFileForm::ScheduleLock,   &TFileForm::Task,
        &TFileForm::Code,         &TFileForm::Invoice,        &TFileForm::Tran,
        &TFileForm::ReportHeader, &TFileForm::ReportColumn,   &TFileForm::CustomFields,
        &TFileForm::Contact,      &TFileForm::Recall,         &TFileForm::PilotMemos,
        &TFileForm::Estimate,     &TFileForm::EstimateDetail, &TFileForm::Images,
        &TFileForm::BillHistory,  &TFileForm::Lookup,         &TFileForm::Mail,
        &TFileForm::MultiUserLocks, &TFileForm::Audit};
    return members[size_t(table - 1)];
}

inline db::Status setValues(db::Cursor& c, const Values& values) {
    for (const auto& [name, text] : values) {
        const int field = c.fieldIndex(name);
        if (field < 0) return {db::ErrorKind::NotFound, "no field " + name};
        if (db::Status s = setFieldFromText(c, field, text); !s) return s;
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

inline int rowCount(db::Cursor& c) {
    int n = 0;
    for (db::Status s = c.first(); s && !c.eof(); s = c.next()) ++n;
    return n;
}

// Practice tables created from the dictionary in a temporary folder, opened as the data
// module's shared cursors with the rules on post installed.
class PracticeFiles {
    // The folder outlives the cursors of `files`.
    db::testing::TempDir m_dir;
    std::vector<int> m_tables;

public:
    explicit PracticeFiles(std::initializer_list<int> tables) : m_tables(tables) {
        for (int table : m_tables) {
            auto fields = db::parseFieldList(TableFieldList(table).toStdString());
            EXPECT_TRUE(fields.ok());
            EXPECT_TRUE(db::createTable(path(table), *fields).ok());
            addTags(table);
        }
        open();
    }

    std::string path(int table) const {
        return m_dir.path(TableFileName("TEST", table).toStdString());
    }
    const std::string& dir() const { return m_dir.dir(); }

    // The tags of the dictionary, as the opening creates them.
    void addTags(int table) {
        auto opened = db::Table::open(path(table), db::AccessMode::Exclusive);
        ASSERT_TRUE(opened.ok()) << opened.status().message();
        for (const DictTagDef& tag : EffectiveTableTags(table)) {
            // The engine refuses the task tags' names with a hyphen; no rule needs them.
            if (std::string_view(tag.name).find('-') != std::string_view::npos) continue;
            db::Status s = (*opened)->addIndexTag(tag.name, tag.key, tag.descending);
            EXPECT_TRUE(s.ok()) << tag.name << ": " << s.message();
        }
    }

    void open() {
        for (int table : m_tables) {
            auto cursor = db::Cursor::open(path(table), db::AccessMode::Shared);
            EXPECT_TRUE(cursor.ok()) << cursor.status().message();
            if (!cursor) continue;
            // The shared cursors' own order and filter, as the data module opens them.
            const PracticeTableInfo* info = TableInfo(table);
            if (*info->sharedIndex) EXPECT_TRUE((*cursor)->setIndex(info->sharedIndex).ok());
            if (*info->sharedFilter) EXPECT_TRUE((*cursor)->setFilter(info->sharedFilter).ok());
            files.*sharedCursor(table) = std::move(*cursor);
        }
        InstallRulesOnPost(files);
    }
    void close() {
        for (int table : m_tables) (files.*sharedCursor(table)).reset();
    }

    db::Cursor& operator[](int table) { return *(files.*sharedCursor(table)); }

    TFileForm files;
};

}  // namespace tolvenix::test
