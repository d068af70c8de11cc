// A window that is closed, whether freed or kept for its next use, lets go of its tables: the
// maintenance runs, the balance reset and backup need every table to themselves.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QTest>
#include <functional>
#include <memory>

#include "core/shell/messages.h"
#include "core/test_app.h"
#include "patients/ui/address/address_form.h"
#include "patients/ui/employee/employee_form.h"
#include "patients/ui/guarantor/guarantor_form.h"
#include "patients/ui/insurance/insurance_company_form.h"
#include "patients/ui/lists/contact_list.h"
#include "patients/ui/lists/employee_list.h"
#include "patients/ui/lists/list_grid_model.h"
#include "patients/ui/lists/patient_list.h"
#include "patients/ui/lists/recall_list.h"
#include "patients/ui/patient/patient_form.h"
#include "patients/ui/reminders/recall_form.h"
#include "patients_practice.h"

namespace tolvenix::test {
namespace {

void readCells(QAbstractItemModel& model) {
    for (int row = 0; row < model.rowCount(); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            (void)model.index(row, column).data();
}

class ClosedWindows : public PatientsPractice {
protected:
    void SetUp() override {
        EnsureTestApplication();
        add(TableNo::Employee, {{"EMPLOYEE", "DR1"}, {"LASTNAME", "Who"}});
        add(TableNo::Patient, {{"CODE", "BAK01"}, {"LASTNAME", "Baker"}, {"CLIENTTYPE", "P"},
                               {"CLIENT", "BAK02"}});
        add(TableNo::Patient, {{"CODE", "BAK02"}, {"LASTNAME", "Baker"}, {"CLIENTTYPE", "S"},
                               {"CLIENT", "BAK02"}});
        add(TableNo::Contact, {{"CODE", "G1"}, {"LASTNAME", "Green"}, {"TYPE", "G"}});
        add(TableNo::Recall, {{"PATIENT", "BAK01"}, {"DESC", "Cleaning"}});
        add(TableNo::Contact, {{"CODE", "AETNA"}, {"TYPE", "I"}, {"COMPANY", "Aetna"}});
        add(TableNo::InsuranceID, {{"FILE_ID", "E"}, {"PROV_CODE", "DR1"}, {"INS_CODE", "AETNA"},
                                   {"PROV_ID", "A-1"}});
    }

    ScriptedMessages messages;
};

// A list closed with Escape and a record window closed from its title bar, kept or freed:
// while the closed window still exists, every table can be taken exclusively.
TEST_F(ClosedWindows, EveryPatientWindowClosedLeavesEveryTableFree) {
    auto list = [](ui::TListWindow* w) {
        w->show();
        // Every cell shown, the responsible parties' names looked up too.
        readCells(*w->model());
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
        return std::unique_ptr<QWidget>(w);
    };
    auto record = [](auto* w) {
        w->FormSetup();
        EXPECT_TRUE(w->isVisible());
        // Every grid's cells shown, the provider IDs' company names looked up too.
        for (auto* view : w->template findChildren<QAbstractItemView*>())
            if (view->model()) readCells(*view->model());
        w->close();
        return std::unique_ptr<QWidget>(w);
    };
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> windows = {
        {"patient list", [&] { return list(new ui::TPatientList(files, nullptr)); }},
        {"contact list", [&] { return list(new ui::TContactList(files, nullptr)); }},
        {"employee list", [&] { return list(new ui::TEmployeeList(files, nullptr)); }},
        {"reminder list", [&] { return list(new ui::TRecallList(files)); }},
        {"patient window",
         [&] {
             auto* w = new ui::TPatientForm(files, nullptr, ui::TChildForm::Lifetime::Kept);
             w->StartCode = "BAK01";
             return record(w);
         }},
        {"employee window", [&] { return record(new ui::TEmployeeForm(files)); }},
        {"guarantor window", [&] { return record(new ui::TGuarantorForm(files)); }},
        {"address window", [&] { return record(new ui::TAddressForm(files)); }},
        {"insurance window", [&] { return record(new ui::TInsCoForm(files)); }},
        {"reminder window", [&] { return record(new ui::TRecallForm(files)); }},
    };
    for (const auto& [name, use] : windows) {
        SCOPED_TRACE(name);
        std::unique_ptr<QWidget> closed = use();
        EXPECT_EQ(practice.heldOpen(), std::vector<int>{});
        closed.reset();
        practice.open();
    }
}

}  // namespace
}  // namespace tolvenix::test
