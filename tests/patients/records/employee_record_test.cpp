// Employee posts, provider-ID rows and DeleteEmployee.
#include <gtest/gtest.h>

#include "core/security/rights_admin.h"
#include "core/security/rights_tree.h"
#include "core/security/session.h"
#include "patients/records/employee_record.h"
#include "patients_practice.h"

namespace tolvenix::test {
namespace {

class EmployeeRecord : public PatientsPractice {
protected:
    // Same pattern as newContact: an own cursor on the EMPLOYEE index, with FillNewEmployee
    // defaults and then the given values, left unposted in Insert.
    std::unique_ptr<db::Cursor> newEmployee(const Values& values) {
        auto row = own(TableNo::Employee, "EMPLOYEE");
        EXPECT_TRUE(row->append().ok());
        EXPECT_TRUE(FillNewEmployee(*row).ok());
        EXPECT_TRUE(setValues(*row, values).ok());
        return row;
    }
    // Builds ADMIN rights text that grants PasswordSettings, the right the delete checks count
    // holders of.
    static QString securityAdmin() {
        EmployeeAdmin admin;
        admin.setRight(Right::PasswordSettings, true);
        return admin.text();
    }
};

TEST_F(EmployeeRecord, ANewEmployeeGetsItsDefaultsAndAnUpperCaseCode) {
    auto row = newEmployee({{"EMPLOYEE", " doc"}, {"FIRSTNAME", "Al"}, {"LASTNAME", "Bo"}});
    EXPECT_EQ(row->asNumber("FIRST_APPT"), 800.0);
    EXPECT_EQ(row->asNumber("LAST_APPT"), 1800.0);
    EXPECT_EQ(row->asNumber("APPT_LEN"), 30.0);
    EXPECT_TRUE(row->asBool("SCHEDULE"));
    EXPECT_TRUE(row->asBool("APPT_NOTES"));
    ASSERT_TRUE(PostEmployee(files, *row).ok());
    // The code is trimmed and upper-cased, so " doc" posts as "DOC".
    EXPECT_EQ(row->asString("EMPLOYEE"), "DOC");
    EXPECT_EQ(row->asString("TITLE"), "Al  Bo");
    EXPECT_EQ(row->asNumber("PILOT_STAT"), 1.0);

    // A hidden employee (PILOT_STAT 2) still holds its code, and the lowercase "doc" clashes with
    // the posted "DOC".
    add(TableNo::Employee, {{"EMPLOYEE", "GONE"}, {"PILOT_STAT", "2"}});
    for (auto [code, message] : {std::pair{"  ", kMissingEmployeeCodeMessage},
                                 std::pair{"doc", kEmployeeCodeOnFileMessage},
                                 std::pair{"GONE", kEmployeeCodeOnFileMessage}}) {
        auto refused = newEmployee({{"EMPLOYEE", code}});
        const RuleOutcome outcome = PostEmployee(files, *refused);
        EXPECT_EQ(outcome.message, message) << code;
        EXPECT_EQ(outcome.field, "EMPLOYEE");
        // Each refusal names the EMPLOYEE field and leaves the row in Insert until it is
        // cancelled.
        EXPECT_EQ(refused->state(), db::CursorState::Insert);
        refused->cancel();
    }
}

TEST_F(EmployeeRecord, DeleteEmployeeRefusesEachReferenceInOrder) {
    add(TableNo::Employee, {{"EMPLOYEE", "DOC"}});
    // A longer code that begins with it keeps nothing.
    for (int table : {TableNo::Invoice, TableNo::Tran, TableNo::Estimate, TableNo::EstimateDetail,
                      TableNo::Task, TableNo::Appt, TableNo::Recall})
        add(table, {{"EMPLOYEE", "DOCTOR"}});
    add(TableNo::Patient, {{"CODE", "P0"}, {"PROVIDER", "DOCTOR"}});
    struct Case {
        int table;
        Values values;
        QString message;
    } cases[] = {
        {TableNo::Invoice, {{"EMPLOYEE", "DOC"}}, kEmployeeUsedInBillingMessage},
        {TableNo::Tran, {{"EMPLOYEE", "DOC"}}, kEmployeeUsedInTransactionMessage},
        {TableNo::Estimate, {{"EMPLOYEE", "DOC"}}, kEmployeeUsedInEstimateMessage},
        {TableNo::EstimateDetail, {{"EMPLOYEE", "DOC"}}, kEmployeeUsedInEstimateLineMessage},
        {TableNo::Patient, {{"CODE", "P1"}, {"PROVIDER", "DOC"}}, kEmployeeAssignedPatientMessage},
        {TableNo::Task, {{"EMPLOYEE", "DOC"}}, kEmployeeAssignedTaskMessage},
        {TableNo::Appt, {{"EMPLOYEE", "DOC"}}, kEmployeeAssignedAppointmentMessage},
        {TableNo::Recall, {{"EMPLOYEE", "DOC"}}, kEmployeeAssignedReminderMessage},
    };
    db::Cursor& employees = shared(TableNo::Employee);
    for (const Case& c : cases) {
        // One reference at a time: add it, check the refusal message, then delete it as the last
        // physical row.
        add(c.table, c.values);
        ASSERT_TRUE(moveTo(employees, "EMPLOYEE", "DOC"));
        EXPECT_EQ(DeleteEmployee(files, employees).message, c.message);
        auto reference = own(c.table);
        ASSERT_TRUE(reference->last().ok());
        ASSERT_TRUE(reference->deleteRecord().ok());
    }
    // After all the checks, the shared Appt, Recall and Patient cursors are on the MASTER, DATE
    // and CODE indexes.
    EXPECT_EQ(shared(TableNo::Appt).indexName(), "MASTER");
    EXPECT_EQ(shared(TableNo::Recall).indexName(), "DATE");
    EXPECT_EQ(shared(TableNo::Patient).indexName(), "CODE");
}

TEST_F(EmployeeRecord, AFreeEmployeeGoesWithItsProviderIdsOrStaysHiddenWithAHandHeldId) {
    add(TableNo::Employee, {{"EMPLOYEE", "DOC"}});
    add(TableNo::Employee, {{"EMPLOYEE", "PALM"}, {"PILOT_ID", "7"}});
    auto ids = own(TableNo::InsuranceID, "KEY");
    for (const char* provider : {"DOC", "DOC", "DOCTOR", "PALM"}) {
        ASSERT_TRUE(ids->append().ok());
        ASSERT_TRUE(FillNewProviderId(*ids, provider).ok());
        ASSERT_TRUE(ids->setString("INS_CODE", "INS").ok());
        ASSERT_TRUE(ids->post().ok());
    }
    // The last row, PALM's, was posted with SIG_CERT false as FillNewProviderId left it.
    EXPECT_FALSE(ids->asBool("SIG_CERT"));
    // The DOC prefix range holds the two DOC rows but not DOCTOR's.
    ASSERT_TRUE(SetKeyRange(*ids, ProviderIdPrefix("DOC")).ok());
    EXPECT_EQ(rowCount(*ids), 2);

    db::Cursor& employees = shared(TableNo::Employee);
    ASSERT_TRUE(moveTo(employees, "EMPLOYEE", "DOC"));
    // DOC has no handheld id, so it is removed along with both of its provider-id rows.
    ASSERT_TRUE(DeleteEmployee(files, employees).ok());
    EXPECT_EQ(recordOf(TableNo::Employee, "EMPLOYEE", "DOC"), 0u);
    ASSERT_TRUE(moveTo(employees, "EMPLOYEE", "PALM"));
    // PALM is only hidden (PILOT_STAT "2"), so the shared cursor now counts no employees.
    ASSERT_TRUE(DeleteEmployee(files, employees).ok());
    EXPECT_EQ(valueOf(TableNo::Employee, "EMPLOYEE", "PALM", "PILOT_STAT"), "2");
    EXPECT_EQ(rowCount(employees), 0);
    // PALM's provider id also goes, leaving only the DOCTOR row.
    EXPECT_EQ(count(TableNo::InsuranceID), 1);
    EXPECT_EQ(valueOf(TableNo::InsuranceID, "INS_CODE", "INS", "PROV_CODE"), "DOCTOR");
}

TEST_F(EmployeeRecord, NobodyIsLeftWithoutAWayIntoTheSecuritySettings) {
    add(TableNo::Employee, {{"EMPLOYEE", "BOSS"}, {"ADMIN", securityAdmin()}});
    add(TableNo::Employee, {{"EMPLOYEE", "CLERK"}});
    db::Cursor& employees = shared(TableNo::Employee);
    // The logged-on employee cannot be deleted.
    SetLogonEmployee("CLERK");
    ASSERT_TRUE(moveTo(employees, "EMPLOYEE", "CLERK"));
    EXPECT_EQ(DeleteEmployee(files, employees).message, kEmployeeLoggedOnMessage);
    ASSERT_TRUE(moveTo(employees, "EMPLOYEE", "BOSS"));
    // BOSS is the only holder of the password-settings right, so deleting BOSS is refused.
    EXPECT_EQ(DeleteEmployee(files, employees).message, kEmployeeLastSecurityMessage);
    // A second holder of the right makes the first one free to go.
    add(TableNo::Employee, {{"EMPLOYEE", "DEPUTY"}, {"ADMIN", securityAdmin()}});
    ASSERT_TRUE(moveTo(employees, "EMPLOYEE", "BOSS"));
    EXPECT_TRUE(DeleteEmployee(files, employees).ok());
    // The rows left are CLERK and DEPUTY.
    EXPECT_EQ(rowCount(employees), 2);
}

}  // namespace
}  // namespace tolvenix::test
