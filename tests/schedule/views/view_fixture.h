#pragma once

// The book's tables with tasks and employees, for the week, group and month views.

#include <gtest/gtest.h>

#include "core/rules_on_post_fixture.h"
#include "core/shell/messages.h"
#include "schedule/appt_rows.h"

namespace tolvenix::test {

class ViewTest : public ::testing::Test {
protected:
    ViewTest()
        : m_files({TableNo::Appt, TableNo::ScheduleLock, TableNo::Patient, TableNo::Code,
                   TableNo::Task, TableNo::Employee}) {}

    db::Cursor& appt() { return m_files[TableNo::Appt]; }
    std::string path(int table) const { return m_files.path(table); }
    uint32_t addAppt(Values values) {
        values.insert(values.begin(), {"EMPLOYEE", "DR1"});
        EXPECT_TRUE(addRow(appt(), values).ok());
        return appt().recordNumber();
    }

    PracticeFiles m_files;
    tolvenix::ScriptedMessages m_messages;
};

}  // namespace tolvenix::test
