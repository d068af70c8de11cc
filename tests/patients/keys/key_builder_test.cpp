// Composite keys at full width, and the unfiltered code look-up.
#include <gtest/gtest.h>

#include "patients/keys/code_lookup.h"
#include "patients/keys/key_builder.h"
#include "patients_practice.h"

namespace tolvenix::test {
namespace {

// Each piece is laid end to end at a fixed width. "AB" pads to ten characters, the date writes as
// eight digits (year, month, day), 42 right-aligns in four places, "X" takes one and "Y" is added
// as is. A zero date gives eight blanks, a code over ten characters is cut to ten, and 123456 in
// three places becomes three asterisks.
TEST(KeyBuilder, PadsCodesWritesDtosAndStr) {
    KeyBuilder key;
    key.code("AB").date(db::julianDay(2026, 1, 5)).number(42, 4).code("X", 1).text("Y");
    EXPECT_EQ(key.key(), "AB        20260105  42XY");
    EXPECT_EQ(KeyBuilder().date(0).key(), "        ");
    EXPECT_EQ(KeyBuilder().code("ABCDEFGHIJKL").key(), "ABCDEFGHIJ");
    EXPECT_EQ(KeyBuilder().number(123456, 3).key(), "***");
}

class KeyRanges : public PatientsPractice {};

// Patients 1, 10, 11, 1 and 2, plus an undated row for 1, give three rows for patient 1. Because
// "1" is padded to full width, the range built from it leaves out 10 and 11.
TEST_F(KeyRanges, ACodeRangeNeverTakesInLongerCodesThatBeginWithIt) {
    for (const char* patient : {"1", "10", "11", "1", "2"})
        add(TableNo::Recall, {{"PATIENT", patient}, {"DATE", "1/2/2026"}, {"DESC", patient}});
    add(TableNo::Recall, {{"PATIENT", "1"}, {"DESC", "undated"}});
    auto recalls = own(TableNo::Recall, "PATIENT");
    KeyBuilder prefix;
    prefix.code("1");
    ASSERT_TRUE(SetKeyRange(*recalls, prefix).ok());
    int rows = 0;
    for (auto s = recalls->first(); s && !recalls->eof(); s = recalls->next()) {
        EXPECT_EQ(recalls->asString("PATIENT"), "1");
        ++rows;
    }
    EXPECT_EQ(rows, 3);

    // Up to a day: the undated row counts, a later one does not.
    add(TableNo::Recall, {{"PATIENT", "1"}, {"DATE", "1/3/2026"}, {"DESC", "later"}});
    KeyBuilder high = prefix;
    high.date(day(2026, 1, 2));
    ASSERT_TRUE(SetKeyRange(*recalls, prefix, high).ok());
    EXPECT_EQ(rowCount(*recalls), 3);
}

// "SMITH" padded to full width differs from "SMITHERS", so the seek reports not found rather than
// landing on the longer code.
TEST_F(KeyRanges, AnExactCodeSeekDoesNotStopAtALongerCode) {
    add(TableNo::Contact, {{"CODE", "SMITHERS"}});
    auto contacts = own(TableNo::Contact);
    auto found = FindCode(*contacts, "CODE", "CODE", "SMITH");
    ASSERT_TRUE(found.ok());
    EXPECT_FALSE(*found);
    found = FindCode(*contacts, "CODE", "CODE", "SMITHERS");
    ASSERT_TRUE(found.ok());
    EXPECT_TRUE(*found);
}

// The shared cursors are expected to miss patient code 0 and the contacts with PILOT_STAT 2, while
// CodeLookup finds them. A shorter code still does not match, and the empty Employee table gives
// an empty greatest code.
TEST_F(KeyRanges, TheCodeLookUpSeesRowsTheSharedCursorsHide) {
    add(TableNo::Patient, {{"CODE", "0"}});
    add(TableNo::Contact, {{"CODE", "GONE"}, {"PILOT_STAT", "2"}});
    add(TableNo::Contact, {{"CODE", "ZZ"}, {"PILOT_STAT", "2"}});
    EXPECT_FALSE(*FindCode(shared(TableNo::Patient), "CODE", "CODE", "0"));
    EXPECT_FALSE(*FindCode(shared(TableNo::Contact), "CODE", "CODE", "GONE"));

    EXPECT_TRUE(*CodeLookup(files, TableNo::Patient, "CODE").onFile("0"));
    CodeLookup contacts(files, TableNo::Contact, "CODE");
    EXPECT_TRUE(*contacts.onFile("GONE"));
    EXPECT_FALSE(*contacts.onFile("GON"));
    EXPECT_EQ(*contacts.greatest(), "ZZ");
    EXPECT_EQ(*CodeLookup(files, TableNo::Employee, "EMPLOYEE").greatest(), "");
}

}  // namespace
}  // namespace tolvenix::test
