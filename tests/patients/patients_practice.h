#pragma once

// A practice of real tables in a temporary folder for the patients subsystem's services: the
// data module's shared cursors with their rules, and a window's own cursors beside them.

#include <gtest/gtest.h>

#include <QFile>
#include <memory>
#include <string>

#include "core/data/data_dictionary.h"
#include "core/qt_printing.h"
#include "core/rules_on_post_fixture.h"
#include "core/security/session.h"
#include "core/shell/clock.h"
#include "tolvenix/db/cursor.h"
#include "tolvenix/db/date.h"

namespace tolvenix::test {

class PatientsPracticeFiles {
public:
    PatientsPracticeFiles()
        : practice({TableNo::Firm, TableNo::Employee, TableNo::InsuranceID, TableNo::Patient,
                    TableNo::FeeSchedule, TableNo::Appt, TableNo::Task, TableNo::Code,
                    TableNo::Invoice, TableNo::Tran, TableNo::CustomFields, TableNo::Contact,
                    TableNo::Recall, TableNo::Estimate, TableNo::EstimateDetail, TableNo::Images,
                    TableNo::Lookup}),
          files(practice.files) {
        ClearLogon();
        // As an opened practice: automatic numbering off, the standard fee schedule "0".
        EXPECT_TRUE(
            addRow(practice[TableNo::Firm], {{"PATIENT_NO", "F"}, {"CLIENT_NO", "F"}}).ok());
        EXPECT_TRUE(addRow(practice[TableNo::FeeSchedule], {{"FEE_CODE", "0"}}).ok());
    }
    ~PatientsPracticeFiles() { ClearLogon(); }
    PatientsPracticeFiles(const PatientsPracticeFiles&) = delete;
    PatientsPracticeFiles& operator=(const PatientsPracticeFiles&) = delete;

    db::Cursor& shared(int table) { return practice[table]; }

    // A window's own cursor on a practice file (no rules on post), on `tag` when given.
    std::unique_ptr<db::Cursor> own(int table, const char* tag = "") {
        auto c = db::Cursor::open(practice.path(table), db::AccessMode::Shared);
        EXPECT_TRUE(c.ok()) << c.status().message();
        if (!c) return nullptr;
        if (*tag) {
            EXPECT_TRUE((*c)->setIndex(tag).ok());
        }
        return std::move(*c);
    }

    void setFirm(const Values& values) {
        db::Cursor& firm = practice[TableNo::Firm];
        ASSERT_TRUE(firm.first().ok());
        ASSERT_TRUE(firm.edit().ok());
        ASSERT_TRUE(setValues(firm, values).ok());
        ASSERT_TRUE(firm.post().ok());
    }

    // Appends a row through a cursor without rules, so that tests set up exactly what they say.
    void add(int table, const Values& values) {
        auto c = own(table);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(addRow(*c, values).ok());
        ASSERT_TRUE(shared(table).refresh().ok());
    }

    uint32_t recordOf(int table, const std::string& field, const std::string& value) {
        auto c = own(table);
        return c && moveTo(*c, field, value) ? c->recordNumber() : 0;
    }
    std::string valueOf(int table, const std::string& keyField, const std::string& key,
                        const std::string& field) {
        auto c = own(table);
        return c && moveTo(*c, keyField, key) ? c->asString(field) : std::string("<none>");
    }
    int count(int table) {
        auto c = own(table);
        return c ? rowCount(*c) : -1;
    }

    static int32_t day(int y, int m, int d) { return db::julianDay(y, m, d); }

    PracticeFiles practice;
    TFileForm& files;
};

class PatientsPractice : public ::testing::Test, public PatientsPracticeFiles {};

}  // namespace tolvenix::test
