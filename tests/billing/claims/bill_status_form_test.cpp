// Claims management: the list follows its entries, and a bad date keeps the list.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "billing/billing_practice.h"
#include "billing/ui/claims/bill_status_form.h"
#include "core/shell/messages.h"
#include "core/test_app.h"
#include "core/ui/kit/date_edit.h"
#include "patients/next_list_choice.h"
#include "patients/ui/lists/employee_list.h"

namespace tolvenix::test {
namespace {

// Bill 1 belongs to P1, who has a patient row; bill 2's patient P2 has none, so its name column is
// blank. A default BillOpener has no billing window behind it, so Edit is disabled.
TEST(ClaimsManagementWindow, ListFollowsTheEntriesAndKeepsItOnABadDate) {
    EnsureTestApplication();
    ScriptedMessages messages;
    PracticeFiles practice({TableNo::Invoice, TableNo::Patient});
    ASSERT_TRUE(addRow(practice[TableNo::Patient], {{"CODE", "P1"}, {"FULLNAME", "Mary Li"}}).ok());
    auto bills = OwnCursor(practice, TableNo::Invoice);
    ASSERT_TRUE(addRow(*bills, {{"INVOICE", "1"}, {"PATIENT", "P1"}, {"DATE", "3/1/2026"},
                                {"EMPLOYEE", "DRA"}, {"INS2_STAT", "S"}})
                    .ok());
    ASSERT_TRUE(addRow(*bills, {{"INVOICE", "2"}, {"PATIENT", "P2"}, {"DATE", "3/5/2026"},
                                {"EMPLOYEE", "DRB"}})
                    .ok());
    bills.reset();

    ui::TBillStatusForm form(practice.files, ui::BillOpener());
    form.FormSetup();
    QAbstractItemModel* model = form.DBGrid1->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, 1).data().toString(), "Mary Li");
    EXPECT_EQ(model->index(1, 1).data().toString(), "");
    EXPECT_FALSE(form.BitBtnEdit->isEnabled());  // no billing window to open

    // Picking "Sent" for the second insurer keeps only bill 1, whose INS2_STAT is "S".
    form.ComboBoxStatus[1]->setCurrentIndex(form.ComboBoxStatus[1]->findText("Sent"));
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 3).data().toString().trimmed(), "1");

    // Index 0 takes the status filter off again, back to both bills.
    form.ComboBoxStatus[1]->setCurrentIndex(0);
    // The date is left as a user leaves it, with Enter: the box's taking the keyboard then
    // finishes no edit again.
    form.DateEditFrom->setDateText("13/45/2026");
    // The impossible date brings one message under the invalid-date caption and leaves both rows
    // listed.
    QTest::keyClick(form.DateEditFrom, Qt::Key_Return);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().title, ui::kInvalidDateCaption);
    EXPECT_EQ(model->rowCount(), 2);

    // From 3/2/2026 drops bill 1, dated 3/1, and keeps bill 2, dated 3/5.
    form.DateEditFrom->setDateText("3/2/2026");
    QTest::keyClick(form.DateEditFrom, Qt::Key_Return);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 3).data().toString().trimmed(), "2");
}

// A bill file the window cannot read (its header damaged under the program) is told, and the
// window is not shown as one of a practice without claims: it closes unshown.
TEST(ClaimsManagementWindow, BillsThatCannotBeReadAreToldAndTheWindowIsNotShown) {
    EnsureTestApplication();
    ScriptedMessages messages;
    PracticeFiles practice({TableNo::Invoice, TableNo::Patient});
    // The table is closed before the file is changed, so the form's own opening reads the damaged
    // header rather than an already-open copy.
    practice.files.closeTable(TableNo::Invoice);  // no other opening of it in the program
    QFile file(QString::fromStdString(practice.path(TableNo::Invoice)));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Overwrites one byte of the header in place.
    ASSERT_TRUE(file.seek(32) && file.write(QByteArray(1, '\x01')) == 1);  // no field name
    file.close();

    // Made on the heap and watched through QPointer, because the form closes itself and the
    // pointer goes null once it is deleted.
    QPointer<ui::TBillStatusForm> form = new ui::TBillStatusForm(practice.files, ui::BillOpener());
    form->FormSetup();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.lastText().contains("damaged")) << messages.lastText().toStdString();
    EXPECT_TRUE(form.isNull() || !form->isVisible());
    // Up to five rounds of deferred deletes and events give the closed form time to be deleted.
    // The delete that follows does nothing when the pointer is already null.
    for (int i = 0; i < 5 && form; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(form.isNull()) << "closed and let go";
    delete form.data();
}

TEST(ClaimsManagementWindow, TheEmployeeListNarrowsTheListToTheChosenProvider) {
    EnsureTestApplication();
    ScriptedMessages messages;
    PracticeFiles practice({TableNo::Invoice, TableNo::Patient, TableNo::Employee});
    // Two providers, each with one bill on the same day, so narrowing by provider leaves exactly
    // one row.
    for (const char* code : {"DRA", "DRB"})
        ASSERT_TRUE(addRow(practice[TableNo::Employee], {{"EMPLOYEE", code}}).ok());
    auto bills = OwnCursor(practice, TableNo::Invoice);
    for (auto [number, provider] : {std::pair{"1", "DRA"}, std::pair{"2", "DRB"}})
        ASSERT_TRUE(addRow(*bills, {{"INVOICE", number}, {"PATIENT", "P1"}, {"DATE", "3/1/2026"},
                                    {"EMPLOYEE", provider}})
                        .ok());
    bills.reset();

    ui::TBillStatusForm form(practice.files, ui::BillOpener());
    form.FormSetup();
    auto* providers = form.findChild<QToolButton*>("SpeedButtonProvider");
    ASSERT_NE(providers, nullptr);
    ASSERT_TRUE(providers->isEnabled());
    // Queued before the click, so the list the button opens picks DRB; the edit shows it and the
    // grid narrows to bill 2.
    ChooseInNextList<ui::TEmployeeList>("DRB", int(EmployeeListSort::Code));
    providers->click();
    EXPECT_EQ(form.EditProvider->text(), "DRB");
    QAbstractItemModel* model = form.DBGrid1->model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 3).data().toString().trimmed(), "2");

    // Closed without a choice: provider and list stay.
    onNextModal<ui::TEmployeeList>([](ui::TEmployeeList* list) { list->reject(); });
    providers->click();
    EXPECT_EQ(form.EditProvider->text(), "DRB");
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_TRUE(messages.shown().isEmpty());
}

}  // namespace
}  // namespace tolvenix::test
