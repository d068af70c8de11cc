// The employee window with its provider-ID grid over a real practice.
#include <QLabel>
#include <QAction>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include "core/shell/file_dialogs.h"
#include "patients/records/employee_record.h"
#include "patients/ui/images/photo_menu.h"
#include "patients/ui/employee/employee_form.h"
#include "patients/ui/employee/provider_id_grid.h"
#include "record_window_fixture.h"

namespace tolvenix::test {
namespace {

using ui::TEmployeeForm;

// Tests the employee window over a practice holding employee DOC, the insurer AETNA and two
// provider-ID rows filed under E, one for DOC and one for DOCTOR. Each test opens the window on
// DOC and drives it by typing, page changes, buttons, the photo menu or the grid's own cell
// editor. It then reads the Employee and InsuranceID tables directly to see what was posted. The
// provider-ID rows are reached through the window's IdModel and its TableInsID cursor, which
// follow the shown employee and post or cancel together with it.
class EmployeeWindow : public RecordWindows {
protected:
    void SetUp() override {
        RecordWindows::SetUp();
        add(TableNo::Employee, {{"EMPLOYEE", "DOC"}, {"LASTNAME", "Doe"}, {"FIRSTNAME", "Jo"}});
        add(TableNo::Contact, {{"CODE", "AETNA"}, {"TYPE", "I"}, {"COMPANY", "Aetna"}});
        add(TableNo::InsuranceID, {{"FILE_ID", "E"}, {"PROV_CODE", "DOC"}, {"INS_CODE", "AETNA"},
                                   {"PROV_ID", "A-1"}, {"SIG_CERT", "T"}});
        add(TableNo::InsuranceID, {{"FILE_ID", "E"}, {"PROV_CODE", "DOCTOR"}, {"INS_CODE", "AETNA"},
                                   {"PROV_ID", "B-2"}});
        install();
    }
    // Rows the provider-ID grid's model currently lists for the shown employee.
    int idRows(TEmployeeForm& form) { return form.IdModel->rowCount(); }
};

TEST_F(EmployeeWindow, NewEmployeeUpperCasedWithItsStartingValuesAndDuplicateRefused) {
    TEmployeeForm* form = open<TEmployeeForm>();
    ASSERT_NE(form, nullptr);
    form->BitBtnNewClick();
    EXPECT_EQ(form->LabelCode->text(), "Employee Code");
    // Lower-case "doc" is refused as already on file, so the code is upper-cased before the
    // duplicate check.
    typeCode(*form, "doc");
    EXPECT_FALSE(form->postPending());
    EXPECT_EQ(messages.lastText(), kEmployeeCodeOnFileMessage);
    // A code of blanks only counts as missing.
    typeCode(*form, "   ");
    EXPECT_FALSE(form->postPending());
    EXPECT_EQ(messages.lastText(), kMissingEmployeeCodeMessage);
    typeCode(*form, "hyg");
    type(*form, "FIRSTNAME", "Pat");
    type(*form, "LASTNAME", "Lee");
    // Moving to the second page posts the new employee, which ends insert mode.
    form->PageControl1->setCurrentIndex(TEmployeeForm::PageTwo);
    EXPECT_FALSE(form->InsertMode());
    const auto value = [this](const char* field) {
        return valueOf(TableNo::Employee, "EMPLOYEE", "HYG", field);
    };
    EXPECT_EQ(value("TITLE"), "Pat  Lee");
    // Starting values a new employee is given on post: FIRST_APPT 800, LAST_APPT 1800 and SCHEDULE
    // T.
    EXPECT_EQ(value("FIRST_APPT"), "800");
    EXPECT_EQ(value("LAST_APPT"), "1800");
    EXPECT_EQ(value("SCHEDULE"), "T");
    form->navigate(0);
    EXPECT_EQ(form->statusText(), "Jo Doe");  // one blank where the initial is empty
}

TEST_F(EmployeeWindow, ProviderIdsOfTheEmployeeOnlyPostedAndCancelledWithIt) {
    TEmployeeForm* form = open<TEmployeeForm>();
    ASSERT_NE(form, nullptr);
    form->PageControl1->setCurrentIndex(TEmployeeForm::PageIds);
    // "DOCTOR"'s row does not show under "DOC".
    ASSERT_EQ(idRows(*form), 1);
    const auto cell = [form](int row, int column) {
        return form->IdModel->index(row, column).data().toString().trimmed();
    };
    EXPECT_EQ(cell(0, ui::ProviderIdModel::ColumnName), "Aetna");
    // The stored SIG_CERT value T is shown as Yes in the signature column.
    EXPECT_EQ(cell(0, ui::ProviderIdModel::ColumnSignature), "Yes");

    // Cancel drops both the employee's change and a new identifier row.
    type(*form, "CITY", "Reno");
    // A new identifier row starts filed under the shown employee's code with SIG_CERT set to F.
    form->NewIdClick();
    ASSERT_EQ(form->TableInsID()->state(), db::CursorState::Insert);
    EXPECT_EQ(form->TableInsID()->asString("PROV_CODE"), "DOC");
    EXPECT_EQ(form->TableInsID()->asString("SIG_CERT"), "F");
    ASSERT_TRUE(form->idSource()->setFieldText("PROV_ID", "X-9").ok());
    form->CancelClick();
    // After Cancel both changes are gone: still two identifier rows, and DOC's CITY is empty
    // again.
    EXPECT_EQ(count(TableNo::InsuranceID), 2);
    EXPECT_EQ(valueOf(TableNo::Employee, "EMPLOYEE", "DOC", "CITY"), "");

    // OK posts both.
    form = open<TEmployeeForm>();
    form->PageControl1->setCurrentIndex(TEmployeeForm::PageIds);
    type(*form, "CITY", "Reno");
    form->NewIdClick();
    ASSERT_TRUE(form->idSource()->setFieldText("INS_CODE", "AETNA").ok());
    ASSERT_TRUE(form->idSource()->setFieldText("PROV_ID", "X-9").ok());
    // OK posts the employee and the new identifier, then hides the window; the identifier is filed
    // under DOC.
    form->OKClick();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(count(TableNo::InsuranceID), 3);
    EXPECT_EQ(valueOf(TableNo::Employee, "EMPLOYEE", "DOC", "CITY"), "Reno");
    EXPECT_EQ(valueOf(TableNo::InsuranceID, "PROV_ID", "X-9", "PROV_CODE"), "DOC");
}

// An identifier still being typed into its cell is posted when the window moves to the next
// employee (Alt+Page Down or the navigator), which reads the grid again.
TEST_F(EmployeeWindow, AProviderIdInItsOpenCellIsPostedByAMoveToAnotherEmployee) {
    // A second employee is added so the window has one to move to after DOC.
    add(TableNo::Employee, {{"EMPLOYEE", "HYG"}, {"LASTNAME", "Lee"}});
    TEmployeeForm* form = open<TEmployeeForm>();
    ASSERT_NE(form, nullptr);
    form->PageControl1->setCurrentIndex(TEmployeeForm::PageIds);
    auto* grid = form->findChild<QTableView*>("DBGridIds");
    ASSERT_NE(grid, nullptr);
    const QModelIndex id = form->IdModel->index(0, ui::ProviderIdModel::ColumnId);
    grid->setCurrentIndex(id);
    // Opening the cell's editor and setting its text leaves A-7 only in the editor, not yet in the
    // model.
    grid->edit(id);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(id));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("A-7"));
    // navigate(2) is expected to land on HYG, and the move first posts the open cell into DOC's
    // identifier row.
    form->navigate(2);
    EXPECT_EQ(form->table()->asString("EMPLOYEE"), "HYG");
    EXPECT_EQ(valueOf(TableNo::InsuranceID, "PROV_CODE", "DOC", "PROV_ID"), "A-7");
}

// Every column of the provider-ID grid is wide enough for its title.
TEST_F(EmployeeWindow, ProviderIdColumnTitlesAreNotClipped) {
    TEmployeeForm* form = open<TEmployeeForm>();
    ASSERT_NE(form, nullptr);
    form->PageControl1->setCurrentIndex(TEmployeeForm::PageIds);
    auto* grid = form->findChild<QTableView*>("DBGridIds");
    ASSERT_NE(grid, nullptr);
    QHeaderView* header = grid->horizontalHeader();
    // Only the columns before ColumnId are checked.
    for (int c = 0; c < ui::ProviderIdModel::ColumnId; ++c)
        EXPECT_GE(grid->columnWidth(c), header->sectionSizeHint(c))
            << grid->model()->headerData(c, Qt::Horizontal).toString().toStdString();
}

TEST_F(EmployeeWindow, APhotoInsertedFromAFileIsPostedAtOnceFittedToTheFrame) {
    QTemporaryDir dir;
    const QString file = dir.filePath("wide.bmp");
    QImage wide(600, 300, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    // A 600 by 300 bitmap is written to a temporary folder, and the scripted file dialog hands its
    // path back.
    ASSERT_TRUE(wide.save(file, "BMP"));
    ScriptedFileDialogs dialogs;
    dialogs.answer(file);
    TEmployeeForm* form = open<TEmployeeForm>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->BitBtnPhoto->isEnabled());
    // The insert action picks the file; the cursor back in Browse shows the picture was posted at
    // once, not left pending in an edit.
    form->PhotoMenu1->insertAction()->trigger();
    EXPECT_EQ(form->table()->state(), db::CursorState::Browse);
    auto employees = own(TableNo::Employee, "EMPLOYEE");
    ASSERT_TRUE(moveTo(*employees, "EMPLOYEE", "DOC"));
    // The PICTURE memo is read through a separate cursor so the check sees the stored bytes.
    auto bytes = employees->memoBytes("PICTURE");
    ASSERT_TRUE(bytes.ok());
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), int(bytes->size())));
    // 600 by 300 fitted to the frame comes out at 220 by 110, keeping the 2:1 proportion.
    EXPECT_EQ(stored.size(), QSize(220, 110));
    EXPECT_TRUE(form->PhotoMenu1->deleteAction()->isEnabled());
}

// A reminder naming DOC is enough to refuse the delete, and the reminder check leaves the Recall
// table on its DATE index.
TEST_F(EmployeeWindow, DeleteRefusedForAnEmployeeWithAReminder) {
    add(TableNo::Recall, {{"PATIENT", "P1"}, {"EMPLOYEE", "DOC"}, {"DESC", "Cleaning"}});
    TEmployeeForm* form = open<TEmployeeForm>();
    ASSERT_NE(form, nullptr);
    messages.answer(MessageAnswer::Yes);
    form->DeleteClick();
    EXPECT_EQ(messages.lastText(), kEmployeeAssignedReminderMessage);
    EXPECT_EQ(valueOf(TableNo::Employee, "EMPLOYEE", "DOC", "EMPLOYEE"), "DOC");
    EXPECT_EQ(files.Recall->indexName(), "DATE");
}

}  // namespace
}  // namespace tolvenix::test
