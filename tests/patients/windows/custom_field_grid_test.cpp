// The custom-field grid widget over a record's own cursor: rows, typed values, a held row.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "core/other_workstation.h"
#include "core/shell/messages.h"
#include "core/test_app.h"
#include "core/ui/kit/data_source.h"
#include "patients/ui/custom/custom_field_grid.h"
#include "patients_practice.h"

namespace tolvenix::test {
namespace {

// Defines PATIENT custom fields for items 1 and 3, the second a Number with two decimals. The
// DataSource wraps a CODE-ordered cursor standing on P1.
class CustomFieldGridWidget : public PatientsPractice {
protected:
    void SetUp() override {
        EnsureTestApplication();
        add(TableNo::CustomFields,
            {{"FILE", "PATIENT"}, {"ITEM", "1"}, {"DESC", "Pet"}, {"TYPE", "Text"}});
        add(TableNo::CustomFields, {{"FILE", "PATIENT"},
                                    {"ITEM", "3"},
                                    {"DESC", "Weight"},
                                    {"TYPE", "Number"},
                                    {"DECIMALS", "2"}});
        add(TableNo::Patient, {{"CODE", "P1"}, {"LASTNAME", "Baker"}});
        patient = own(TableNo::Patient, "CODE");
        ASSERT_TRUE(patient->first().ok());
        source = std::make_unique<ui::DataSource>(patient.get());
    }

    // Types into the value cell of a row and leaves it, as the user does.
    void type(ui::CustomFieldGrid& grid, int row, const QString& text) {
        grid.setCurrentIndex(grid.model()->index(row, 1));
        QLineEdit* editor = nullptr;
        // The last visible editor found among the viewport's children is the one that is open. If
        // none is visible, the ASSERT ends this helper early.
        for (auto* open : grid.viewport()->findChildren<QLineEdit*>("CustomFieldEditor"))
            if (open->isVisible()) editor = open;
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        // endEdit commits the typed text as leaving the cell does, which writes it through the
        // data source.
        grid.endEdit();
    }

    std::unique_ptr<db::Cursor> patient;
    std::unique_ptr<ui::DataSource> source;
};

TEST_F(CustomFieldGridWidget, RowsFollowEachOwnersRuleAndNoLabelHidesTheGrid) {
    ui::CustomFieldGrid patientGrid(ui::CustomFieldOwner::patient());
    patientGrid.loadDefinitions(files);
    // The grid shows three rows for items 1 and 3. The middle row has a blank label.
    EXPECT_EQ(patientGrid.rowsShown(), 3);
    EXPECT_FALSE(patientGrid.isHidden());
    EXPECT_EQ(patientGrid.model()->index(1, 0).data().toString().trimmed(), "");

    add(TableNo::CustomFields, {{"FILE", "EMPLOYEE"}, {"ITEM", "1"}, {"DESC", "Badge"}});
    add(TableNo::CustomFields, {{"FILE", "EMPLOYEE"}, {"ITEM", "3"}, {"DESC", "Desk"}});
    ui::CustomFieldGrid employeeGrid(ui::CustomFieldOwner::employee());
    employeeGrid.loadDefinitions(files);
    // With the same items 1 and 3, the employee grid shows one row, so each owner lays out its
    // rows by its own rule.
    EXPECT_EQ(employeeGrid.rowsShown(), 1);

    ui::CustomFieldGrid contactGrid(ui::CustomFieldOwner::contact());
    contactGrid.loadDefinitions(files);
    EXPECT_EQ(contactGrid.rowsShown(), 0);
    // An owner with no definitions shows no rows, and the grid hides itself.
    EXPECT_TRUE(contactGrid.isHidden());
}

TEST_F(CustomFieldGridWidget, TypedValuesAreStoredInTheirFieldsFormat) {
    ScriptedMessages messages;
    ui::CustomFieldGrid grid(ui::CustomFieldOwner::patient());
    grid.setDataSource(source.get());
    grid.loadDefinitions(files);
    grid.show();
    type(grid, 0, "Rex the dog");
    // Typed into the two-decimal Number field, "1,250.5" is stored as "1250.50": the comma is
    // dropped and the value padded to two places.
    type(grid, 2, "1,250.5");
    // Typing puts the source into Edit, and the value reaches the table only through the post that
    // follows.
    EXPECT_EQ(source->state(), ui::DataSetState::Edit);
    EXPECT_EQ(patient->asString("CUSTOM1"), "Rex the dog");
    EXPECT_EQ(patient->asString("CUSTOM3"), "1250.50");
    EXPECT_EQ(grid.model()->index(2, 1).data().toString(), "1250.50");
    ASSERT_TRUE(source->post().ok());
    EXPECT_EQ(valueOf(TableNo::Patient, "CODE", "P1", "CUSTOM3"), "1250.50");
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(CustomFieldGridWidget, ARowHeldByAnotherWorkstationGivesTheInUseMessage) {
    ScriptedMessages messages;
    ui::CustomFieldGrid grid(ui::CustomFieldOwner::patient());
    grid.setDataSource(source.get());
    grid.loadDefinitions(files);
    grid.show();
    OtherWorkstation other;
    // Another workstation holds P1's record before anything is typed.
    ASSERT_TRUE(other.hold(practice.path(TableNo::Patient), patient->recordNumber()));
    type(grid, 0, "Rex");
    EXPECT_EQ(messages.lastText(), kPatientFileInUseMessage);
    // The in-use message is shown and the source stays in Browse. After the release, CUSTOM1 is
    // still empty, so nothing was written.
    EXPECT_EQ(source->state(), ui::DataSetState::Browse);
    other.releaseAll();
    EXPECT_EQ(valueOf(TableNo::Patient, "CODE", "P1", "CUSTOM1"), "");
}

}  // namespace
}  // namespace tolvenix::test
