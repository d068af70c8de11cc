/*
 * Builds a practice in a temporary folder holding the Firm, Employee, Patient, Recall and Mail
 * tables, and seeds one Firm row with a name, a sender address and a loopback mail host. Tests add
 * rows through a separately opened shared cursor. They then refresh the fixture's own cursor for
 * that table so it sees them. The patient and reminder helpers fill the fields the mail code
 * reads.
 */
#pragma once

// A practice with what the mail windows use: the practice record, patients, reminders and the
// `Mail` queue, in real tables in a temporary folder.

#include <gtest/gtest.h>

#include "core/rules_on_post_fixture.h"
#include "core/shell/clock.h"
#include "tolvenix/db/date.h"

namespace tolvenix::test {

class MailPractice : public ::testing::Test {
protected:
    MailPractice()
        : practice({TableNo::Firm, TableNo::Employee, TableNo::Patient, TableNo::Recall,
                    TableNo::Mail}) {
        EXPECT_TRUE(addRow(practice[TableNo::Firm], {{"NAME", "Smile Dental"},
                                                     {"EMAIL", "office@practice.test"},
                                                     {"EMAIL_HOST", "127.0.0.1"}})
                        .ok());
    }

    // Opens a new shared cursor on the table, setting no index when tag is empty. If the open
    // fails, it records the failure and returns null, which add asserts against.
    std::unique_ptr<db::Cursor> own(int table, const char* tag = "") {
        auto c = db::Cursor::open(practice.path(table), db::AccessMode::Shared);
        EXPECT_TRUE(c.ok()) << c.status().message();
        if (!c) return nullptr;
        if (*tag) {
            EXPECT_TRUE((*c)->setIndex(tag).ok());
        }
        return std::move(*c);
    }
    void add(int table, const Values& values) {
        auto c = own(table);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(addRow(*c, values).ok());
        // Without this refresh, the fixture's cursor, which the code under test is handed, would
        // not see the row posted through another cursor.
        ASSERT_TRUE(practice[table].refresh().ok());
    }
    void patient(const char* code, const char* first, const char* last, const char* email,
                 bool sendEmail = true) {
        add(TableNo::Patient, {{"CODE", code}, {"FIRSTNAME", first}, {"LASTNAME", last},
                               {"EMAIL", email}, {"SEND_EMAIL", sendEmail ? "T" : "F"}});
    }
    void reminder(const char* patientCode, const char* date, const char* provider,
                  const char* desc) {
        add(TableNo::Recall, {{"PATIENT", patientCode}, {"DATE", date}, {"EMPLOYEE", provider},
                              {"DESC", desc}, {"RCL_TYPE", "E"}});
    }
    static int32_t day(int y, int m, int d) { return db::julianDay(y, m, d); }

    PracticeFiles practice;
};

}  // namespace tolvenix::test
