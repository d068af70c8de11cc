// Custom-field definitions, rows shown, masks and the stored value of a typed cell.
#include <gtest/gtest.h>

#include "core/other_workstation.h"
#include "patients/custom/custom_field_grid.h"
#include "patients_practice.h"

namespace tolvenix::test {
namespace {

// A Number field takes what was typed, formatted with its decimals, or refuses it with a message
// naming the text: never the number of a part of it, never 0 for letters, never a rounding.
TEST(CustomFieldValue, NumbersAreTakenAsTypedOrRefused) {
    // Each case gives the field's type, its decimals, the text typed and the expected stored text,
    // or nullptr when the text must be refused. For example, "(3)" with 2 decimals stores "-3.00",
    // and empty text stores "0.00". "7.0" with 0 decimals is taken as "7", but "12.6" and "0.125"
    // with 2 decimals are refused, because they carry real digits past the allowed decimals.
    // Lower-case "number" is not treated as Number, so its text is stored as typed.
    struct Case {
        const char* type;
        int decimals;
        const char* typed;
        const char* stored;  // nullptr: refused
    } cases[] = {
        {"Number", 2, "12.5", "12.50"},
        {"Number", 2, "1,250.5", "1250.50"},
        {"Number", 2, "(3)", "-3.00"},
        {"Number", 2, "", "0.00"},
        {"Number", 0, "7", "7"},
        {"Number", 0, "7.0", "7"},
        {"Number", 0, "1,250", "1250"},
        {"Number", 1, "2.5", "2.5"},
        {"Number", 2, "abc", nullptr},
        {"Number", 2, "4O", nullptr},
        {"Number", 2, "1e3", nullptr},
        {"Number", 2, "12.3.4", nullptr},
        {"Number", 2, "1 2.3", nullptr},
        {"Number", 2, "0.125", nullptr},
        {"Number", 0, "12.6", nullptr},
        {"Number", 0, "2x", nullptr},
        {"Number", 1, "2.55", nullptr},
        {"number", 2, "12.5", "12.5"},
        {"number", 2, "abc", "abc"},
        {"Text", 2, " as typed ", " as typed "},
    };
    for (const Case& c : cases) {
        CustomFieldDef def{"Label", c.type, c.decimals};
        const db::Result<QString> stored = CustomFieldStoredText(def, c.typed);
        // ASSERT rather than EXPECT, so a failed result is never dereferenced below. A refusal
        // passes only if its message contains the typed text.
        ASSERT_EQ(stored.ok(), c.stored != nullptr) << c.type << " " << c.typed;
        if (c.stored) EXPECT_EQ(*stored, c.stored) << c.type << " " << c.typed;
        else EXPECT_NE(stored.status().message().find(c.typed), std::string::npos) << c.typed;
    }
}

// The mask is picked from the type's first letter in any case, so "date" gets the date mask.
// Number and a blank " " type both get an empty string, meaning no mask.
TEST(CustomFieldValue, MasksGoByTheFirstLetterInAnyCase) {
    EXPECT_EQ(CustomFieldEditMask({"", "date", 0}), "##/##/####;1; ");
    EXPECT_EQ(CustomFieldEditMask({"", "Phone", 0}), "!\\(###\\)###-####;1; ");
    EXPECT_EQ(CustomFieldEditMask({"", "Number", 2}), "");
    EXPECT_EQ(CustomFieldEditMask({"", " ", 0}), "");
}

// The fixture supplies the practice files and the add, own and moveTo helpers used below.
class CustomFields : public PatientsPractice {};

TEST_F(CustomFields, DefinitionsAndTheRowsEachWindowShows) {
    // Definitions are placed by ITEM, so item 1 lands at index 0 and item 3 at index 2. The third
    // row belongs to FILE "PATIENTS" and is not asked for below.
    add(TableNo::CustomFields,
        {{"FILE", "PATIENT"}, {"ITEM", "1"}, {"DESC", "Pet"}, {"TYPE", "Text"}});
    add(TableNo::CustomFields, {{"FILE", "PATIENT"},
                                {"ITEM", "3"},
                                {"DESC", "Age"},
                                {"TYPE", "Number"},
                                {"DECIMALS", "1"}});
    add(TableNo::CustomFields, {{"FILE", "PATIENTS"}, {"ITEM", "5"}, {"DESC", "Other file"}});
    auto defs = LoadCustomFieldDefs(files, "PATIENT");
    ASSERT_TRUE(defs.ok());
    EXPECT_EQ((*defs)[0].label, "Pet");
    // Position 2 has no row, and its type comes back as " ", the blank type that gets no edit
    // mask.
    EXPECT_EQ((*defs)[1].type, " ");
    EXPECT_EQ((*defs)[2].decimals, 1);
    // With true the count reaches the Age definition at the third position (3). With false it
    // stops at 1 for these definitions.
    EXPECT_EQ(CustomFieldRows(*defs, true, 20), 3);
    EXPECT_EQ(CustomFieldRows(*defs, false, 20), 1);

    CustomFieldDefs twelve;
    // CustomFieldDefs is indexed by size_t and holds at least twelve entries. Here every one of
    // them gets a label.
    for (int i = 0; i < 12; ++i) twelve[size_t(i)].label = "x";
    // The third argument caps the count: twelve labelled entries with a cap of 10 give 10.
    EXPECT_EQ(CustomFieldRows(twelve, false, 10), 10);
    // An empty set of definitions shows no rows, even with true.
    EXPECT_EQ(CustomFieldRows(CustomFieldDefs{}, true, 20), 0);
}

// When another workstation holds the patient row, the store fails with the message passed in and
// leaves the cursor browsing. Once the hold is gone, the same call writes CUSTOM3.
TEST_F(CustomFields, ACellOfARowHeldElsewhereIsNotWritten) {
    add(TableNo::Patient, {{"CODE", "P1"}});
    auto record = own(TableNo::Patient);
    ASSERT_TRUE(moveTo(*record, "CODE", "P1"));
    const CustomFieldDef def{"Age", "Number", 0};
    {
        // The block ends the other workstation's hold at its closing brace, before the second
        // store.
        OtherWorkstation other;
        ASSERT_TRUE(other.hold(practice.path(TableNo::Patient), record->recordNumber()));
        // The 3 selects field CUSTOM3. The returned message is exactly the text given as the last
        // argument.
        EXPECT_EQ(StoreCustomFieldText(*record, 3, def, "5", kPatientFileInUseMessage).message,
                  kPatientFileInUseMessage);
        // A refused store leaves the cursor in Browse, not half-way into an edit.
        EXPECT_EQ(record->state(), db::CursorState::Browse);
    }
    ASSERT_TRUE(StoreCustomFieldText(*record, 3, def, "5", kPatientFileInUseMessage).ok());
    EXPECT_EQ(record->asString("CUSTOM3"), "5");
    // The caller posts the stored value itself.
    ASSERT_TRUE(record->post().ok());
}

}  // namespace
}  // namespace tolvenix::test
