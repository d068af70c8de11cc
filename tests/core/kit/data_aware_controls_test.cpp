/*
 * Tests that Qt widgets bound to a DataSource through link objects show the current row's field,
 * turn user input into an edit of the row, and write it to the table on post. The fixture builds a
 * patient table with two rows. Each test binds one or more widgets with a link, drives them by
 * typing, clicking or sending events, and moves or posts through the source. It then compares the
 * widget, the source's state and the value read back from the file by `stored`. Because `stored`
 * reads from the file, a test can tell a value that is only in the row from one that was posted.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "core/shell/messages.h"
#include "core/ui/kit/links/check_box_link.h"
#include "core/ui/kit/links/combo_box_link.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/links/label_link.h"
#include "core/ui/kit/links/line_edit_link.h"
#include "core/ui/kit/links/memo_link.h"
#include "core/ui/kit/phone_edit.h"
#include "core/ui/kit/links/radio_group_link.h"
#include "accessible_actions.h"
#include "data_aware_test_util.h"
#include "tolvenix/db/date.h"

namespace tolvenix::ui {
namespace {

using test::addRow;
using test::pressKey;
using test::typeText;

// Record 1 (SMITH) fills most of the fields the tests touch. Record 2 (JONES) sets only its code,
// its name and a true INS1_BILL. The tests rely on record 2's other fields being blank: its date,
// recall type, Y/N flag and memo.
class DataAwareControlsTest : public test::PatientSourceTest {
protected:
    void SetUp() override {
        openPatients([](db::Cursor& c) {
            addRow(c, [](db::Cursor& r) {
                EXPECT_TRUE(r.setString("CODE", "SMITH").ok());
                EXPECT_TRUE(r.setString("LASTNAME", "Smith").ok());
                EXPECT_TRUE(r.setDate("BIRTHDATE", db::julianDay(1961, 3, 1)).ok());
                EXPECT_TRUE(r.setString("SIG_INFO", "Y").ok());
                EXPECT_TRUE(r.setString("RCL_TYPE", "R").ok());
                // The memo is stored with CRLF line breaks, and the memo test expects them shown
                // as single newlines.
                EXPECT_TRUE(r.setMemoText("NOTES", "first line\r\nsecond line").ok());
            });
            addRow(c, [](db::Cursor& r) {
                EXPECT_TRUE(r.setString("CODE", "JONES").ok());
                EXPECT_TRUE(r.setString("LASTNAME", "Jones").ok());
                EXPECT_TRUE(r.setBool("INS1_BILL", true).ok());
            });
        });
    }

    // Reads the field through test::storedValue on the table file at m_path, not through m_cursor.
    // The tests use it to tell posted values from values that are only in the row. Dates come back
    // as YYYYMMDD text, for example "19610301".
    std::string stored(uint32_t recno, const char* field) {
        return test::storedValue(m_path, recno, field);
    }
};

TEST_F(DataAwareControlsTest, EditShowsFieldTypingStartsEditAndPostWrites) {
    QLineEdit edit, sameField;
    // Two links on the same field let the test check that a post refreshes every control bound to
    // that field, not only the one typed into.
    new LineEditLink(&edit, m_source.get(), "LASTNAME");
    new LineEditLink(&sameField, m_source.get(), "LASTNAME");
    EXPECT_EQ(edit.text(), "Smith");
    // The link sets the edit's length limit from the field, which is 20 for LASTNAME here.
    EXPECT_EQ(edit.maxLength(), 20);
    EXPECT_EQ(m_source->state(), DataSetState::Browse);

    // Moves the caret to the end without selecting anything, so the typed "son" is appended to
    // "Smith" rather than replacing it.
    edit.end(false);
    typeText(&edit, "son");
    EXPECT_EQ(m_source->state(), DataSetState::Edit);
    EXPECT_EQ(edit.text(), "Smithson");  // starting the edit kept what was typed
    EXPECT_EQ(stored(1, "LASTNAME"), "Smith");

    ASSERT_TRUE(m_source->post().ok());
    EXPECT_EQ(m_source->state(), DataSetState::Browse);
    EXPECT_EQ(stored(1, "LASTNAME"), "Smithson");
    EXPECT_EQ(sameField.text(), "Smithson");  // the other control of the field read it

    // Read on scroll: a move shows the next row; typing then moving posts the typed value.
    ASSERT_TRUE(m_source->next().ok());
    EXPECT_EQ(edit.text(), "Jones");
    edit.end(false);
    typeText(&edit, "y");
    // Moving while row 2 is still in edit posts it first, so "Jonesy" is in the file before record
    // 1 is shown again.
    ASSERT_TRUE(m_source->first().ok());
    EXPECT_EQ(stored(2, "LASTNAME"), "Jonesy");
    EXPECT_EQ(edit.text(), "Smithson");
}

TEST_F(DataAwareControlsTest, LeavingAnEditWritesItsValueIntoTheRow) {
    QLineEdit edit, sameField;
    DateEdit date;
    new LineEditLink(&edit, m_source.get(), "FIRSTNAME");
    new LineEditLink(&sameField, m_source.get(), "FIRSTNAME");
    new LineEditLink(&date, m_source.get(), "BIRTHDATE");
    // Typing puts the row in edit, but the typed text reaches the row only when focus leaves the
    // edit, as the empty FIRSTNAME here shows.
    typeText(&edit, "Ann");
    EXPECT_EQ(m_cursor->asString("FIRSTNAME"), "");
    // A tab-reason focus-out event is sent straight to the widget, so the test needs no shown
    // window or real focus change.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &out);
    EXPECT_EQ(m_cursor->asString("FIRSTNAME"), "Ann");  // in the row, not yet posted
    EXPECT_EQ(sameField.text(), "Ann");
    EXPECT_EQ(stored(1, "FIRSTNAME"), "");

    // A value the field refuses is reported when the edit is left; the row stays in edit.
    date.home(false);
    typeText(&date, "13");
    QApplication::sendEvent(&date, &out);
    // The refusal goes to the fixture's message sink rather than failing silently; the text keeps
    // the mask padding as displayed.
    EXPECT_EQ(m_messages.lastText(), "'13/ 1/1961' is not a valid date");
    EXPECT_EQ(m_source->state(), DataSetState::Edit);
    EXPECT_EQ(date.displayText(), "13/ 1/1961");
}

TEST_F(DataAwareControlsTest, CancelShowsTheStoredValueAgain) {
    QLineEdit edit;
    new LineEditLink(&edit, m_source.get(), "CODE");
    typeText(&edit, "X");
    // Cancel drops the pending edit, and the link rereads the stored "SMITH".
    m_source->cancel();
    EXPECT_EQ(m_source->state(), DataSetState::Browse);
    EXPECT_EQ(edit.text(), "SMITH");
    EXPECT_EQ(stored(1, "CODE"), "SMITH");
}

TEST_F(DataAwareControlsTest, MaskedDateEditPadsToTheMaskAndStoresTypedDates) {
    DateEdit date;
    new LineEditLink(&date, m_source.get(), "BIRTHDATE");
    // The masked date edit pads month and day to two characters with spaces, while a plain
    // QLineEdit on the same field gets the unpadded text.
    EXPECT_EQ(date.displayText(), " 3/ 1/1961");

    QLineEdit plain;
    new LineEditLink(&plain, m_source.get(), "BIRTHDATE");
    EXPECT_EQ(plain.text(), "3/1/1961");

    ASSERT_TRUE(m_source->next().ok());
    // Record 2 has no birth date, so only the mask literals remain in the masked edit and the
    // plain edit is empty.
    EXPECT_EQ(date.displayText(), "  /  /    ");  // the blank date
    EXPECT_EQ(plain.text(), "");

    date.home(false);
    // The eight digits fill the MM, DD and YYYY slots in order. The post stores "20241231", and
    // the plain edit on the same field rereads it as "12/31/2024".
    typeText(&date, "12312024");
    ASSERT_TRUE(m_source->post().ok());
    EXPECT_EQ(stored(2, "BIRTHDATE"), "20241231");
    EXPECT_EQ(plain.text(), "12/31/2024");

    // Emptying the edit blanks the field.
    date.selectAll();
    pressKey(&date, Qt::Key_Delete);
    EXPECT_EQ(date.displayText(), "  /  /    ");
    ASSERT_TRUE(m_source->post().ok());
    EXPECT_EQ(stored(2, "BIRTHDATE"), "");
}

TEST_F(DataAwareControlsTest, DateEditKeysChangeTheBoundFieldAsTypingDoes) {
    DateEdit date;
    new LineEditLink(&date, m_source.get(), "BIRTHDATE");
    // The "+" key steps the date forward one day (3/1/1961 becomes 3/2/1961) and starts the edit
    // just as typed characters do.
    typeText(&date, "+");
    EXPECT_EQ(m_source->state(), DataSetState::Edit);
    EXPECT_EQ(date.dateText(), " 3/ 2/1961");
    ASSERT_TRUE(m_source->post().ok());
    EXPECT_EQ(stored(1, "BIRTHDATE"), "19610302");
}

TEST_F(DataAwareControlsTest, PhoneEditKeepsTheMaskLiteralsInTheField) {
    PhoneEdit phone;
    new LineEditLink(&phone, m_source.get(), "PHONE");
    // Unlike the date, whose slashes are not stored, the phone mask's parentheses and dash are
    // written into the field with the digits.
    EXPECT_EQ(phone.displayText(), "(   )   -    ");
    phone.home(false);
    typeText(&phone, "5551234567");
    ASSERT_TRUE(m_source->post().ok());
    EXPECT_EQ(stored(1, "PHONE"), "(555)123-4567");
    // Moving away and back makes the link reread record 1, showing the stored text fills the mask
    // exactly.
    ASSERT_TRUE(m_source->next().ok());
    ASSERT_TRUE(m_source->prior().ok());
    EXPECT_EQ(phone.displayText(), "(555)123-4567");
}

TEST_F(DataAwareControlsTest, DateThatIsNoDateRefusesThePostAndKeepsTheEdit) {
    DateEdit date;
    new LineEditLink(&date, m_source.get(), "BIRTHDATE");
    date.home(false);
    // "02302024" fills the slots as February 30, 2024. The post is refused with an Invalid status
    // quoting the displayed text; the row stays in edit and the file keeps 19610301.
    typeText(&date, "02302024");
    db::Status s = m_source->post();
    EXPECT_EQ(s.kind(), db::ErrorKind::Invalid);
    EXPECT_EQ(s.message(), "'02/30/2024' is not a valid date");
    EXPECT_EQ(m_source->state(), DataSetState::Edit);
    EXPECT_EQ(stored(1, "BIRTHDATE"), "19610301");
}

TEST_F(DataAwareControlsTest, CheckBoxOnYesNoAndLogicalFields) {
    // Field value -> shown state; a click then writes the opposite.
    struct Case {
        const char* value;
        bool checked;
        const char* afterClick;
    };
    // Only an exact "Y" shows as checked. Lowercase "y", a blank and any other letter show
    // unchecked, so a click on them writes "Y".
    const Case cases[] = {{"Y", true, "N"},
                          {"N", false, "Y"},
                          {"", false, "Y"},
                          {"y", false, "Y"},
                          {"X", false, "Y"}};
    QCheckBox box;
    new CheckBoxLink(&box, m_source.get(), "SIG_INFO");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Each case first writes the raw value through the source and posts it, so the box is
        // shown from a stored value before it is checked and clicked.
        ASSERT_TRUE(m_source->setFieldText("SIG_INFO", c.value).ok());
        ASSERT_TRUE(m_source->post().ok());
        EXPECT_EQ(box.isChecked(), c.checked);
        box.click();
        EXPECT_EQ(m_source->state(), DataSetState::Edit);
        ASSERT_TRUE(m_source->post().ok());
        EXPECT_EQ(stored(1, "SIG_INFO"), c.afterClick);
    }

    // A blank Y/N field nobody clicks stays blank through a post of the row.
    ASSERT_TRUE(m_source->next().ok());
    EXPECT_FALSE(box.isChecked());
    QLineEdit name;
    new LineEditLink(&name, m_source.get(), "FIRSTNAME");
    typeText(&name, "Ann");
    ASSERT_TRUE(m_source->post().ok());
    EXPECT_EQ(stored(2, "SIG_INFO"), "");

    // A logical field is stored as "T" or "F". Record 2's true value shows checked, a click stores
    // "F", and record 1's blank logical shows unchecked.
    QCheckBox logical;
    new CheckBoxLink(&logical, m_source.get(), "INS1_BILL");
    EXPECT_TRUE(logical.isChecked());
    logical.click();
    ASSERT_TRUE(m_source->post().ok());
    EXPECT_EQ(stored(2, "INS1_BILL"), "F");
    ASSERT_TRUE(m_source->first().ok());
    EXPECT_FALSE(logical.isChecked());  // a blank logical shows unchecked
}

// However the box is ticked or cleared, the field follows what it shows: a screen reader's
// toggle action is stored as a click is.
TEST_F(DataAwareControlsTest, CheckBoxStoresATickFromAScreenReader) {
    QCheckBox box;
    new CheckBoxLink(&box, m_source.get(), "INS1_BILL");
    box.show();
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"toggle action", [&] { test::toggleAccessibly(&box); }},
        {"click", [&] { box.click(); }},
        {"toggle action again", [&] { test::toggleAccessibly(&box); }},
    };
    // Tracks the expected state, flipped after each action. Record 1's INS1_BILL is blank and
    // starts unchecked, so the three actions store T, F, T in turn.
    bool ticked = box.isChecked();
    for (const auto& [way, act] : ways) {
        SCOPED_TRACE(way);
        act();
        ticked = !ticked;
        EXPECT_EQ(box.isChecked(), ticked);
        EXPECT_EQ(m_source->state(), DataSetState::Edit);
        ASSERT_TRUE(m_source->post().ok());
        EXPECT_EQ(stored(1, "INS1_BILL"), ticked ? "T" : "F");
        EXPECT_EQ(box.isChecked(), ticked);
    }
    // Moving to another row shows its value without putting either row in edit.
    ASSERT_TRUE(m_source->next().ok());
    // Record 2's INS1_BILL was set true in the fixture, so the box shows checked without any edit
    // starting.
    EXPECT_EQ(m_source->state(), DataSetState::Browse);
    EXPECT_TRUE(box.isChecked());
}

TEST_F(DataAwareControlsTest, ComboBoxShowsCodesByTheirTextAndWritesTheCode) {
    QComboBox box;
    // Each item carries the stored code as its data; the link matches the field value against that
    // data and shows the item's text.
    box.addItem("Reminder Only", "R");
    box.addItem("Alert on New Appointment Only", "A");
    new ComboBoxLink(&box, m_source.get(), "RCL_TYPE");
    EXPECT_EQ(box.currentText(), "Reminder Only");

    box.setCurrentIndex(1);
    // setCurrentIndex alone is a programmatic change. Emitting activated stands for the user's
    // pick, and the row enters edit after it.
    emit box.activated(1);  // the user's choice
    EXPECT_EQ(m_source->state(), DataSetState::Edit);
    ASSERT_TRUE(m_source->post().ok());
    EXPECT_EQ(stored(1, "RCL_TYPE"), "A");

    ASSERT_TRUE(m_source->next().ok());  // a blank type shows nothing
    // A blank field matches no item's data, so no item is selected.
    EXPECT_EQ(box.currentIndex(), -1);

    QComboBox free;
    free.setEditable(true);
    free.addItems({"Critical", "High"});
    // On an editable combo without item data, a value that matches no item is still shown as the
    // edit text.
    new ComboBoxLink(&free, m_source.get(), "LASTNAME");
    EXPECT_EQ(free.currentText(), "Jones");  // a value no item stands for, shown as text
}

TEST_F(DataAwareControlsTest, RadioGroupAndLabelFollowTheRow) {
    QGroupBox group;
    auto* self = new QRadioButton("Self", &group);
    auto* patient = new QRadioButton("Patient", &group);
    auto* guarantor = new QRadioButton("Guarantor", &group);
    // Each button is paired with the code it stands for. Record 1's RCL_TYPE "R" matches none of
    // them, so no button starts checked.
    new RadioGroupLink(&group, {{self, "S"}, {patient, "P"}, {guarantor, "G"}}, m_source.get(),
                       "RCL_TYPE");
    QLabel code;
    auto* link = new LabelLink(&code, m_source.get(), "CODE");
    // FieldLink::of finds the link attached to a widget, here the LabelLink just created.
    EXPECT_EQ(FieldLink::of(&code), link);
    EXPECT_EQ(code.text(), "SMITH");
    EXPECT_FALSE(self->isChecked() || patient->isChecked() || guarantor->isChecked());  // "R"

    guarantor->click();
    ASSERT_TRUE(m_source->post().ok());
    EXPECT_EQ(stored(1, "RCL_TYPE"), "G");
    ASSERT_TRUE(m_source->next().ok());
    EXPECT_EQ(code.text(), "JONES");
    // Record 2's recall type is blank, so the link clears every button; moving back shows the
    // posted "G" checked again.
    EXPECT_FALSE(guarantor->isChecked());  // blank on this row
    ASSERT_TRUE(m_source->prior().ok());
    EXPECT_TRUE(guarantor->isChecked());

    // A choice checked by a screen reader's toggle action is stored as a click is.
    test::toggleAccessibly(self);
    EXPECT_TRUE(self->isChecked());
    EXPECT_EQ(m_source->state(), DataSetState::Edit);
    ASSERT_TRUE(m_source->post().ok());
    EXPECT_EQ(stored(1, "RCL_TYPE"), "S");
}

TEST_F(DataAwareControlsTest, MemoShowsLinesAndStoresThemWithCrLf) {
    QPlainTextEdit memo;
    new MemoLink(&memo, m_source.get(), "NOTES");
    // CRLF in the stored memo is shown as a plain newline, and the post writes CRLF back, as the
    // read-back below checks.
    EXPECT_EQ(memo.toPlainText(), "first line\nsecond line");
    memo.moveCursor(QTextCursor::End);
    typeText(&memo, "!");
    EXPECT_EQ(m_source->state(), DataSetState::Edit);
    ASSERT_TRUE(m_source->post().ok());
    // A separate read-only cursor reads the memo from the file, so the check sees what was posted
    // rather than what the source holds.
    auto c = test::openCursor(m_path, db::AccessMode::ReadOnly);
    EXPECT_EQ(*c->memoText("NOTES"), "first line\r\nsecond line!");
}

// A note whose pointer leads past the end of the memo file is said to be unreadable, and no
// save puts typed text in its place.
TEST_F(DataAwareControlsTest, AMemoThatCannotBeReadIsSaidSoAndKeptAsItIs) {
    // The source and cursor are released before the file is rewritten and reopened after it, so
    // the new cursor reads the altered bytes.
    m_source.reset();
    m_cursor.reset();
    std::string file = db::testing::readFile(m_path);
    // Reads a little-endian 16-bit value from two bytes of the file at the given offset.
    const auto u16 = [&](size_t at) { return size_t(uint8_t(file[at]) | uint8_t(file[at + 1]) << 8); };
    // The sum of the 16-bit values at offsets 8 and 10, less 10, is taken as the start of the
    // first row's 10-byte NOTES pointer.
    const size_t pointer = u16(8) + u16(10) - 10;  // NOTES, the last field of the first row
    // Overwrites the pointer with a right-aligned 10-character number; the rest of the file is
    // left as it was.
    file.replace(pointer, 10, "    999999");
    db::testing::writeFile(m_path, file);
    m_cursor = test::openCursor(m_path);
    m_source = std::make_unique<DataSource>(m_cursor.get());

    QPlainTextEdit memo;
    new MemoLink(&memo, m_source.get(), "NOTES");
    EXPECT_TRUE(memo.toPlainText().isEmpty());
    // An unreadable note leaves the control empty and read-only, and gives the reason in the
    // placeholder, so typed keys do not start an edit.
    EXPECT_TRUE(memo.isReadOnly());
    EXPECT_TRUE(memo.placeholderText().startsWith("This note could not be read: "))
        << memo.placeholderText().toStdString();
    typeText(&memo, "typed");
    EXPECT_EQ(m_source->state(), DataSetState::Browse);

    // Text a window puts into the control (a notes import) gets a refused save, not a
    // replaced note.
    memo.setReadOnly(false);
    // With read-only turned off, text set by code still starts an edit, but the post fails. After
    // the cancel, the pointer bytes in the file are unchanged.
    memo.setPlainText("imported");
    EXPECT_EQ(m_source->state(), DataSetState::Edit);
    EXPECT_FALSE(m_source->post().ok());
    m_source->cancel();
    EXPECT_EQ(db::testing::readFile(m_path).substr(pointer, 10), "    999999");

    // A readable note shows as usual again.
    ASSERT_TRUE(m_source->next().ok());
    // The read-only flag and placeholder are set again on each row change: cleared for readable
    // record 2, and set again on returning to record 1.
    EXPECT_FALSE(memo.isReadOnly());
    EXPECT_TRUE(memo.placeholderText().isEmpty());
    ASSERT_TRUE(m_source->first().ok());
    EXPECT_TRUE(memo.isReadOnly());
}

TEST_F(DataAwareControlsTest, ReadOnlyTableAndDisabledSourceRefuseChangesQuietly) {
    auto readOnly = test::openCursor(m_path, db::AccessMode::ReadOnly);
    // The source runs over a read-only cursor. The typed "Z" and the click are undone with no
    // message: the edit keeps "SMITH" and the box stays checked for SIG_INFO "Y".
    DataSource source(readOnly.get());
    QLineEdit edit;
    QCheckBox box;
    new LineEditLink(&edit, &source, "CODE");
    new CheckBoxLink(&box, &source, "SIG_INFO");
    typeText(&edit, "Z");
    box.click();
    EXPECT_EQ(edit.text(), "SMITH");
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(source.state(), DataSetState::Browse);
    EXPECT_TRUE(m_messages.shown().isEmpty());

    // Disabling the source blanks the bound controls, and enabling it shows the row again.
    // Removing the cursor makes the source Inactive and blanks them too.
    source.setEnabled(false);
    EXPECT_EQ(edit.text(), "");
    EXPECT_FALSE(box.isChecked());
    source.setEnabled(true);
    EXPECT_EQ(edit.text(), "SMITH");
    source.setCursor(nullptr);
    EXPECT_EQ(source.state(), DataSetState::Inactive);
    EXPECT_EQ(edit.text(), "");
}

}  // namespace
}  // namespace tolvenix::ui
