// The find engines of the four lists over a small sample practice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "patients/find/find_text.h"
#include "patients/find/list_columns.h"
#include "patients/find/list_find.h"
#include "patients_practice.h"

namespace tolvenix::test {
namespace {

using Codes = std::vector<std::string>;

// The codes the list shows from its first row on, and the current row's code.
Codes shown(db::Cursor& c, const char* field = "CODE") {
    Codes codes;
    // Walks from first() and stops at the first failing status or at eof, so it leaves the cursor
    // past the last row; the tests read the current row's code before calling it.
    for (auto s = c.first(); s && !c.eof(); s = c.next()) codes.push_back(c.asString(field));
    return codes;
}

// SplitFindName upper-cases the text. With several words, the first becomes the last name and the
// second the first name, so "van der berg, johannes" gives VAN and DER. Quotes are dropped and the
// parts are cut to ten and five characters: the 13 quoted letters keep ABCDEFGHIJ and johannes
// keeps JOHAN. These are the same widths the name keys use in the many-patients test below.
TEST(FindText, NameParts) {
    const FindName name = SplitFindName("van der berg, johannes");
    EXPECT_EQ(name.last, "VAN");
    EXPECT_EQ(name.first, "DER");
    EXPECT_EQ(SplitFindName("\"abcdefghijklm\" johannes").last, "ABCDEFGHIJ");
    EXPECT_EQ(SplitFindName("x johannes").first, "JOHAN");
}

class ListFind : public PatientsPractice {
protected:
    void SetUp() override {
        // Patient "0" is a Smith too, yet no expected list below holds it: the list leaves that
        // row out.
        add(TableNo::Patient, {{"CODE", "0"}, {"LASTNAME", "Smith"}});
        // In name order the Smiths sort by first name, so A3 (SMITH JANET) comes before A1 (SMITH
        // JOHN) because A is below O, and A2 (SMITHERS) follows both. A2 and A3 share a birth
        // date, and A1 and A2 share the 518 area code and addresses starting with 1.
        add(TableNo::Patient, {{"CODE", "A1"},
                               {"LASTNAME", "Smith"},
                               {"FIRSTNAME", "John"},
                               {"SS", "111-11-1111"},
                               {"ZIP", "12180"},
                               {"BIRTHDATE", "1/2/1980"},
                               {"PHONE_HOME", "(518)555-0101"},
                               {"ADDRESS1", "12 Oak St"}});
        add(TableNo::Patient, {{"CODE", "A2"},
                               {"LASTNAME", "Smithers"},
                               {"FIRSTNAME", "Jane"},
                               {"SS", "222-22-2222"},
                               {"ZIP", "12181"},
                               {"BIRTHDATE", "3/4/1990"},
                               {"PHONE_HOME", "(518)555-0202"},
                               {"ADDRESS1", "14 oak Ave"}});
        add(TableNo::Patient, {{"CODE", "A3"},
                               {"LASTNAME", "Smith"},
                               {"FIRSTNAME", "Janet"},
                               {"SS", "333-33-3333"},
                               {"ZIP", "90210"},
                               {"BIRTHDATE", "3/4/1990"},
                               {"PHONE_HOME", "(212)555-0303"},
                               {"ADDRESS1", "7 Pine Rd"}});
        // The apostrophe in O'Brien must survive as find text. Jones sorts first of all last
        // names, so an empty name shows C1, B1, A3, A1, A2.
        add(TableNo::Patient, {{"CODE", "B1"}, {"LASTNAME", "O'Brien"}, {"FIRSTNAME", "Pat"}});
        add(TableNo::Patient, {{"CODE", "C1"}, {"LASTNAME", "Jones"}, {"FIRSTNAME", "Bob"}});
    }
};

TEST_F(ListFind, PatientListEverySort) {
    auto opened = OpenPatientListCursor(files);
    ASSERT_TRUE(opened.ok());
    db::Cursor& list = **opened;
    // One engine serves every case, so each case also moves the same list from one sort to the
    // next.
    PatientListFind find(list);
    // A birth date must be whole: "03/04/1990" finds A2 and A3, stored as 3/4/1990, while
    // "03/04/19  " and the empty mask find nothing. A phone's trailing mask spaces are dropped, so
    // "(518)555-0   " acts as a prefix matching A1 and A2. Address matching ignores case, so "14
    // OAK" finds "14 oak Ave", and "1" finds both addresses that start with 1.
    struct Case {
        PatientListSort sort;
        const char* text;
        Codes rows;           // the rows the list shows (ranges)
        const char* current;  // the row a seek lands on
    } cases[] = {
        {PatientListSort::Code, "", {"A1", "A2", "A3", "B1", "C1"}, "A1"},
        {PatientListSort::Code, " a2", {}, "A2"},
        {PatientListSort::Code, "B", {}, "B1"},
        {PatientListSort::SocialSecurity, "3", {}, "A3"},
        {PatientListSort::Zip, "1218", {}, "A1"},
        {PatientListSort::Name, "smith", {"A3", "A1", "A2"}, "A3"},
        {PatientListSort::Name, "smith,", {"A3", "A1", "A2"}, "A3"},
        {PatientListSort::Name, "smith ja", {"A3", "A2"}, "A3"},
        {PatientListSort::Name, "Smith, JANET", {"A3"}, "A3"},
        // The range starts at the first name within the last name; longer last names follow.
        {PatientListSort::Name, "smith jo", {"A1"}, "A1"},
        {PatientListSort::Name, "smithe ja", {"A2"}, "A2"},
        {PatientListSort::Name, "o'brien p", {"B1"}, "B1"},
        {PatientListSort::Name, "zz", {}, ""},
        {PatientListSort::BirthDate, "03/04/1990", {"A2", "A3"}, "A2"},
        {PatientListSort::BirthDate, "03/04/19  ", {}, ""},
        {PatientListSort::BirthDate, "  /  /    ", {}, ""},
        {PatientListSort::HomePhone, "(518)555-0   ", {"A1", "A2"}, "A1"},
        {PatientListSort::Address, "14 OAK", {"A2"}, "A2"},
        {PatientListSort::Address, "1", {"A1", "A2"}, "A1"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(find.setSort(c.sort).ok());
        ASSERT_TRUE(find.find(c.text).ok()) << c.text;
        // Read before shown() moves the cursor. An empty or exhausted list counts as no current
        // row, which is why "zz" and the half-typed dates expect an empty code.
        const std::string current = list.eof() || list.isEmpty() ? "" : list.asString("CODE");
        EXPECT_EQ(current, c.current) << c.text;
        // Code, social security and zip finds only seek: " a2" lands on A2 once trimmed and
        // upper-cased, "3" on A3, whose number starts 333, and "1218" on A1, the first of zips
        // 12180 and 12181. Their rows are compared only for empty text, where all five show. The
        // other sorts narrow the list to the matching range.
        const bool range = c.sort != PatientListSort::Code &&
                           c.sort != PatientListSort::SocialSecurity &&
                           c.sort != PatientListSort::Zip;
        if (range || *c.text == 0) {
            EXPECT_EQ(shown(list), c.rows) << c.text;
        }
    }
    EXPECT_EQ(PatientListFind::findLabel(PatientListSort::HomePhone), "&Find Home Phone#:");
    EXPECT_EQ(PatientListFind::findMask(PatientListSort::BirthDate), "!##/##/####;1; ");
}

// Names typed one after another into the same list, without a new sort between: each find
// shows its own rows whatever the one before left (a whole last name that no longer one begins
// with, a last name that longer ones begin with, no last name), and a new sort shows all rows.
TEST_F(ListFind, PatientListNamesTypedOneAfterAnother) {
    auto opened = OpenPatientListCursor(files);
    ASSERT_TRUE(opened.ok());
    db::Cursor& list = **opened;
    PatientListFind find(list);
    // The sort is set once, so every find below must replace whatever range the previous find
    // left.
    ASSERT_TRUE(find.setSort(PatientListSort::Name).ok());
    const struct {
        const char* text;
        Codes rows;
    } typed[] = {
        {"smith ja", {"A3", "A2"}},
        {"smith jan", {"A3", "A2"}},
        {"smith", {"A3", "A1", "A2"}},
        {"jones b", {"C1"}},
        {"jones x", {}},
        {"smith j", {"A3", "A1", "A2"}},
        {"", {"C1", "B1", "A3", "A1", "A2"}},
        {"smithers j", {"A2"}},
        {"smithers jo", {}},
        {", ja", {"A3", "A2"}},
        {"o'brien, p", {"B1"}},
        {"o'brien, [\"'", {}},
        {"smi, jo", {"A1"}},
    };
    // Worked cases: "smith jan" still keeps Jane and Janet. "smithers jo" finds nothing because A2
    // is Jane. ", ja" has no last name and matches first names starting JA under any last name,
    // giving A3 and A2. "smi, jo" reaches only A1.
    for (const auto& t : typed) {
        SCOPED_TRACE(t.text);
        ASSERT_TRUE(find.find(t.text).ok());
        const std::string current = list.eof() || list.isEmpty() ? "" : list.asString("CODE");
        // The current row is the first of the range, or none when the range is empty.
        EXPECT_EQ(current, t.rows.empty() ? "" : t.rows.front());
        EXPECT_EQ(shown(list), t.rows);
    }
    // Setting a sort drops the name range, so the code sort shows all five rows again.
    ASSERT_TRUE(find.setSort(PatientListSort::Code).ok());
    EXPECT_EQ(shown(list), (Codes{"A1", "A2", "A3", "B1", "C1"}));
}

// Many patients of last names that share their first letters, first names from A to Z. A name
// with a first-name part shows exactly its patients in the list's order, and the list looks at
// no other row to find them: not the rows of the first names before the typed one within each
// last name, nor those of the last names without it.
TEST_F(ListFind, PatientListNameWithAFirstNameReadsOnlyItsRows) {
    // FOS begins three of the last names and FOSTER two. The first names share beginnings (Helen,
    // Helga, Hel), and in "Mary Ann" the space falls inside the five-character key part.
    static const char* lasts[] = {"Fosse", "Foster", "Fostermann", "Fox"};
    static const char* firsts[] = {"Abe",  "Bea",   "Cy",   "Dot",   "Eve",   "Flo",  "Gus",
                                   "Hal",  "Helen", "Helga", "Hel",  "Ida",   "Jo",   "Kim",
                                   "Lu",   "Max",   "Ned",  "Olga",  "Pia",   "Quin", "Rex",
                                   "Sue",  "Tom",   "Uma",  "Vic",   "Walt",  "Xia",  "Yves",
                                   "Zoe",  "Mary Ann"};
    struct Person {
        std::string key;  // the name tag's key
        std::string code;
    };
    std::vector<Person> people;
    auto patients = own(TableNo::Patient);
    ASSERT_NE(patients, nullptr);
    // Upper-cases, then pads with spaces or cuts to the width, so "Mary Ann" keys as "MARY " and
    // Fostermann fills its ten exactly.
    const auto keyPart = [](QString name, int width) {
        return name.toUpper().leftJustified(width, u' ', true).toStdString();
    };
    // i % 4 picks the last name and (i * 7) % 30 the first name, and both indices share the parity
    // of i. So Fosse and Fostermann only get first names at even places, and Foster and Fox only
    // those at odd places: 150 rows per last name, over 15 first names, 10 rows each. For example,
    // i = 9 gives F9, Foster, firsts[3] = Dot.
    for (int i = 0; i < 600; ++i) {
        const char* last = lasts[i % 4];
        const char* first = firsts[(i * 7) % 30];
        const std::string code = "F" + std::to_string(i);
        ASSERT_TRUE(addRow(*patients, {{"CODE", QString::fromStdString(code)},
                                       {"LASTNAME", last},
                                       {"FIRSTNAME", first}})
                        .ok());
        people.push_back({keyPart(last, 10) + keyPart(first, 5), code});
    }
    // In the name tag's order: by key, then as added.
    std::stable_sort(people.begin(), people.end(),
                     [](const Person& a, const Person& b) { return a.key < b.key; });

    auto opened = OpenPatientListCursor(files);
    ASSERT_TRUE(opened.ok());
    db::Cursor& list = **opened;
    PatientListFind find(list);
    ASSERT_TRUE(find.setSort(PatientListSort::Name).ok());
    // The list's own filter, counting the rows the cursor looks at.
    int looked = 0;
    const int codeField = list.fieldIndex("CODE");
    // The filter sees raw record bytes, so the CODE field's byte offset is taken once from the
    // cursor's layout.
    const size_t codeAt = list.layout().offsets[size_t(codeField)];
    ASSERT_TRUE(list.setFilter(
                        [&](const uint8_t* record) {
                            // looked counts every record the cursor asks the filter about. Only
                            // records whose CODE bytes begin with "0 ", the code "0" and its
                            // padding, are rejected.
                            ++looked;
                            return std::memcmp(record + codeAt, "0 ", 2) != 0;
                        },
                        "CODE <> '0'")
                    .ok());
    const struct {
        const char* text;
        std::string last, first;
    } typed[] = {
        {"fos, hel", "FOS", "HEL"},   {"fos, z", "FOS", "Z"},     {"foster, he", "FOSTER", "HE"},
        {", helg", "", "HELG"},       {"fostermann, a", "FOSTERMANN", "A"},
        {"fos, mary", "FOS", "MARY"}, {"fos, qq", "FOS", "QQ"}, {"fox, zoe", "FOX", "ZOE"},
    };
    for (const auto& t : typed) {
        SCOPED_TRACE(t.text);
        Codes want;
        // A row is wanted when its key starts with the typed last name within its first ten
        // characters and with the typed first name from the eleventh on; an empty last name
        // matches every last name. "fox, zoe" wants none because Zoe sits at an even place, and
        // "fos, mary" wants only Foster, the one FOS name at odd places.
        for (const Person& p : people)
            if (p.key.compare(0, t.last.size(), t.last) == 0 &&
                p.key.compare(10, t.first.size(), t.first) == 0)
                want.push_back(p.code);
        looked = 0;
        ASSERT_TRUE(find.find(t.text).ok());
        // find reads just the range's first row, or none when nothing matches, so it cannot have
        // stepped over rows before the range.
        EXPECT_EQ(looked, want.empty() ? 0 : 1);
        // The first rows as a grid reads them: one row looked at for each row shown.
        Codes firstRows;
        // Up to five rows, read as a grid reads them, with next() after each. The find's one look
        // plus one look per next() gives at most one look more than the rows shown.
        for (int row = 0; row < 5 && !list.eof(); ++row) {
            firstRows.push_back(list.asString("CODE"));
            ASSERT_TRUE(list.next().ok());
        }
        EXPECT_LE(looked, int(firstRows.size()) + 1);
        EXPECT_EQ(firstRows, Codes(want.begin(), want.begin() + std::min<size_t>(5, want.size())));
        // shown() starts again from first() and must stop at the range's end, giving all of want,
        // not just the first five.
        EXPECT_EQ(shown(list), want);
    }
}

// start chooses the sort from the text. "a2" is no zip, yet it keeps the asked Zip sort and lands
// on patient A2 by its code, while "smith ja" switches to Name and narrows to A3 and A2.
TEST_F(ListFind, PatientListStartText) {
    auto opened = OpenPatientListCursor(files);
    db::Cursor& list = **opened;
    PatientListFind find(list);
    auto sort = find.start("a2", PatientListSort::Zip);
    ASSERT_TRUE(sort.ok());
    EXPECT_EQ(*sort, PatientListSort::Zip);
    EXPECT_EQ(list.indexName(), "ZIP");
    EXPECT_EQ(list.asString("CODE"), "A2");
    sort = find.start("smith ja", PatientListSort::Zip);
    ASSERT_TRUE(sort.ok());
    EXPECT_EQ(*sort, PatientListSort::Name);
    EXPECT_EQ(shown(list), (Codes{"A3", "A2"}));
}

TEST_F(ListFind, ContactListViewsAndSorts) {
    add(TableNo::Contact,
        {{"CODE", "G1"}, {"TYPE", "G"}, {"LASTNAME", "Smith"}, {"FIRSTNAME", "Jo"}});
    add(TableNo::Contact, {{"CODE", "G2"}, {"TYPE", "G"}, {"LASTNAME", "Adams"}});
    add(TableNo::Contact, {{"CODE", "I1"}, {"TYPE", "I"}, {"COMPANY", "Acme Dental"}});
    add(TableNo::Contact, {{"CODE", "I2"}, {"TYPE", "I"}, {"COMPANY", "Zenith"}});
    add(TableNo::Contact,
        {{"CODE", "C1"}, {"TYPE", "C"}, {"LASTNAME", "Smith"}, {"FIRSTNAME", "Al"}});
    // GONE is a guarantor, but with PILOT_STAT 2 it never shows in the guarantor view.
    add(TableNo::Contact, {{"CODE", "GONE"}, {"TYPE", "G"}, {"PILOT_STAT", "2"}});
    db::Cursor& contacts = shared(TableNo::Contact);
    ContactListFind find(contacts);
    ASSERT_TRUE(find.setView(ContactView::Guarantors).ok());
    EXPECT_EQ(contacts.indexName(), "TYPE");
    EXPECT_EQ(shown(contacts), (Codes{"G1", "G2"}));
    ASSERT_TRUE(find.find("g2").ok());
    EXPECT_EQ(contacts.asString("CODE"), "G2");
    // By name, G2 (Adams) comes before G1 (Smith).
    ASSERT_TRUE(find.setSort(ContactListSort::Name).ok());
    EXPECT_EQ(shown(contacts), (Codes{"G2", "G1"}));
    ASSERT_TRUE(find.find("smi").ok());
    EXPECT_EQ(contacts.asString("CODE"), "G1");
    ASSERT_TRUE(find.setView(ContactView::Insurance).ok());
    ASSERT_TRUE(find.setSort(ContactListSort::Company).ok());
    ASSERT_TRUE(find.find("ze").ok());
    EXPECT_EQ(contacts.asString("CODE"), "I2");
    ASSERT_TRUE(find.setView(ContactView::AllRecords).ok());
    // With all records, the NAME index holds both Smiths of different types: "jo" reaches the
    // guarantor and "a" the C contact Al.
    ASSERT_TRUE(find.setSort(ContactListSort::Name).ok());
    EXPECT_EQ(contacts.indexName(), "NAME");
    ASSERT_TRUE(find.find("smith jo").ok());
    EXPECT_EQ(contacts.asString("CODE"), "G1");
    ASSERT_TRUE(find.find("smith a").ok());
    EXPECT_EQ(contacts.asString("CODE"), "C1");
    EXPECT_EQ(ContactListFind::viewText(ContactView::Facilities), "Facilities Only");
    EXPECT_EQ(ContactListFind::viewLetter(ContactView::Locations), "L");
    EXPECT_EQ(ContactListFind::viewLetter(ContactView::AllRecords), "");
}

TEST_F(ListFind, EmployeeAndReminderLists) {
    add(TableNo::Employee, {{"EMPLOYEE", "DOC"}, {"LASTNAME", "Jones"}, {"FIRSTNAME", "Ann"}});
    add(TableNo::Employee, {{"EMPLOYEE", "HYG"}, {"LASTNAME", "Jones"}, {"FIRSTNAME", "Bea"}});
    add(TableNo::Employee, {{"EMPLOYEE", "ASST"}, {"LASTNAME", "Kim"}});
    db::Cursor& employees = shared(TableNo::Employee);
    EmployeeListFind staff(employees);
    ASSERT_TRUE(staff.setSort(EmployeeListSort::Name).ok());
    ASSERT_TRUE(staff.find("jones b").ok());
    EXPECT_EQ(employees.asString("EMPLOYEE"), "HYG");
    ASSERT_TRUE(staff.find("k").ok());
    EXPECT_EQ(employees.asString("EMPLOYEE"), "ASST");
    // "hy" begins no last name, only the code HYG, so start reaches that employee by code while
    // the name sort stays.
    ASSERT_TRUE(staff.start("hy", EmployeeListSort::Name).ok());
    EXPECT_EQ(staff.sort(), EmployeeListSort::Name);
    EXPECT_EQ(employees.asString("EMPLOYEE"), "HYG");

    add(TableNo::Recall, {{"PATIENT", "1"}, {"CLIENTTYPE", "S"}, {"CLIENT", "1"}});
    add(TableNo::Recall, {{"PATIENT", "10"}, {"CLIENTTYPE", "G"}, {"CLIENT", "GUAR"}});
    add(TableNo::Recall, {{"PATIENT", "20"}, {"CLIENTTYPE", "P"}, {"CLIENT", "HEAD"}});
    // A bill's recall: its patient as the party, no kind.
    add(TableNo::Recall, {{"PATIENT", "FR2"}, {"CLIENTTYPE", ""}, {"CLIENT", "FR2"}});
    db::Cursor& reminders = shared(TableNo::Recall);
    ReminderListFind find(reminders);
    ASSERT_TRUE(find.setSort(ReminderListSort::Patient).ok());
    ASSERT_TRUE(find.find("10").ok());
    EXPECT_EQ(reminders.asString("PATIENT"), "10");
    ASSERT_TRUE(find.setSort(ReminderListSort::Client).ok());
    // Sorted by client the order is 1, FR2, GUAR, HEAD. "f" and "fr2" find the bill's recall even
    // without a client kind, and "fz" matches no client, so it lands on the next one, GUAR, whose
    // patient is 10.
    for (auto [typed, patient] :
         {std::pair{"he", "20"}, std::pair{"1", "1"}, std::pair{"gu", "10"},
          std::pair{"fr2", "FR2"}, std::pair{"f", "FR2"}, std::pair{"fz", "10"}}) {
        ASSERT_TRUE(find.find(typed).ok());
        EXPECT_EQ(reminders.asString("PATIENT"), patient) << typed;
    }
}

TEST_F(ListFind, ResponsiblePartyAndPhoneColumns) {
    add(TableNo::Contact, {{"CODE", "GUAR"},
                           {"LASTNAME", "Grant"},
                           {"FIRSTNAME", "Gus"},
                           {"PHONE", "(518)555-0000"},
                           {"PHONE_HOME", "(   )   -"}});
    add(TableNo::Contact, {{"CODE", "HOME"}, {"PHONE", "(1)"}, {"PHONE_HOME", "(518)555-1111"}});
    add(TableNo::Patient, {{"CODE", "K1"}, {"CLIENTTYPE", "P"}, {"CLIENT", "A1"}});
    add(TableNo::Patient, {{"CODE", "K2"}, {"CLIENTTYPE", "G"}, {"CLIENT", "GUAR"}});
    add(TableNo::Patient, {{"CODE", "K3"}, {"CLIENTTYPE", "G"}, {"CLIENT", "NOBODY"}});
    add(TableNo::Patient, {{"CODE", "K4"}, {"CLIENTTYPE", "S"}, {"CLIENT", "K4"}});
    auto patients = own(TableNo::Patient);
    // A P party shows the named patient as "Smith, John " with a trailing space, a G party shows
    // the contact's name, and S shows (Self). A guarantor code with no contact gives an empty
    // text, not an error.
    for (auto [code, party] : {std::pair{"K1", "Smith, John "}, std::pair{"K2", "Grant, Gus "},
                               std::pair{"K3", ""}, std::pair{"K4", "(Self)"}}) {
        ASSERT_TRUE(moveTo(*patients, "CODE", code));
        EXPECT_EQ(PatientListClientName(files, *patients).value(), party) << code;
    }
    auto contacts = own(TableNo::Contact);
    // GUAR's home phone holds only the empty mask, so its main phone shows plain. HOME's main
    // phone holds just "(1)", so its home number shows instead, marked with H.
    ASSERT_TRUE(moveTo(*contacts, "CODE", "GUAR"));
    EXPECT_EQ(ContactListPhoneText(*contacts), "(518)555-0000");
    ASSERT_TRUE(moveTo(*contacts, "CODE", "HOME"));
    EXPECT_EQ(ContactListPhoneText(*contacts), "(518)555-1111 H");
}

TEST_F(ListFind, TheSortChoiceIsRememberedInThePracticeRecord) {
    // A key never stored reads 0, and each list key keeps its own value.
    EXPECT_EQ(RememberedListSort(files, "LIST7"), 0);
    RememberListSort(files, "LIST7", 3);
    RememberListSort(files, "LIST1", 2);
    EXPECT_EQ(RememberedListSort(files, "LIST7"), 3);
    EXPECT_EQ(RememberedListSort(files, "LIST1"), 2);
}

}  // namespace
}  // namespace tolvenix::test
