// The four pick lists over a practice: finds by each sort, the remembered sort, caller modes.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "core/shell/messages.h"
#include "core/accessibility_switch.h"
#include "core/test_app.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/shell/window_factory.h"
#include "patients/ui/lists/contact_list.h"
#include "patients/ui/lists/employee_list.h"
#include "patients/ui/lists/list_grid_model.h"
#include "patients/ui/lists/patient_list.h"
#include "patients/ui/lists/recall_list.h"
#include "patients_practice.h"

namespace tolvenix::test {
namespace {

class ListWindows : public PatientsPractice {
protected:
    void SetUp() override {
        EnsureTestApplication();
        add(TableNo::Patient, {{"CODE", "0"}, {"LASTNAME", "Template"}});
        add(TableNo::Patient, {{"CODE", "BAK01"},
                               {"LASTNAME", "Baker"},
                               {"FIRSTNAME", "Anna"},
                               {"CLIENTTYPE", "S"},
                               {"CLIENT", "BAK01"},
                               {"SS", "111-22-3333"},
                               {"ZIP", "12345"},
                               {"BIRTHDATE", "3/12/1980"},
                               {"PHONE_HOME", "(555)123-4567"},
                               {"ADDRESS1", "1 Elm St"}});
        add(TableNo::Patient, {{"CODE", "BAK02"},
                               {"LASTNAME", "Baker"},
                               {"FIRSTNAME", "Bob"},
                               {"CLIENTTYPE", "P"},
                               {"CLIENT", "BAK01"},
                               {"ZIP", "54321"}});
        add(TableNo::Patient, {{"CODE", "CAR01"},
                               {"LASTNAME", "Carter"},
                               {"FIRSTNAME", "Cleo"},
                               {"CLIENTTYPE", "G"},
                               {"CLIENT", "NOBODY"}});
        add(TableNo::Contact,
            {{"CODE", "G1"}, {"LASTNAME", "Green"}, {"FIRSTNAME", "Gil"}, {"TYPE", "G"}});
        add(TableNo::Contact, {{"CODE", "I1"}, {"COMPANY", "Delta Dental"}, {"TYPE", "I"}});
        add(TableNo::Contact, {{"CODE", "I2"},
                               {"COMPANY", "Aetna"},
                               {"TYPE", "I"},
                               {"PHONE_HOME", "(555)000-1111"}});
        add(TableNo::Employee, {{"EMPLOYEE", "DR1"}, {"LASTNAME", "Who"}, {"TITLE", "Dr. Who"}});
        add(TableNo::Employee, {{"EMPLOYEE", "HYG"}, {"LASTNAME", "Able"}, {"TITLE", "Hygienist"}});
    }

    static QString cell(ui::TListWindow& list, int row, int column) {
        return list.model()->index(row, column).data().toString();
    }
    static int rows(ui::TListWindow& list) { return list.model()->rowCount(); }
    static void type(ui::TListWindow& list, const QString& text) {
        list.findEdit()->setFocus();
        list.findEdit()->selectAll();
        QTest::keyClicks(list.findEdit(), text);
    }
};

TEST_F(ListWindows, PatientListFindsByEachSortAndNeverListsTheTemplate) {
    ui::TPatientList list(files, nullptr);
    list.show();
    ASSERT_NE(list.cursor(), nullptr);
    EXPECT_EQ(rows(list), 3);
    EXPECT_EQ(cell(list, 0, 0).trimmed(), "BAK01");
    EXPECT_EQ(cell(list, 0, 1), "Baker, Anna ");
    EXPECT_EQ(cell(list, 0, 3), "(Self)");
    EXPECT_EQ(cell(list, 1, 3), "Baker, Anna ");
    EXPECT_EQ(cell(list, 2, 3), "");  // a party not on file shows blank

    type(list, "car");
    EXPECT_EQ(list.cursor()->asString("CODE"), "CAR01");

    struct Case {
        PatientListSort sort;
        const char* label;
        const char* text;
        int rows;
        const char* code;
    } cases[] = {
        {PatientListSort::Name, "&Find Patient Name:", "baker b", 1, "BAK02"},
        {PatientListSort::Name, "&Find Patient Name:", "bak,", 2, "BAK01"},
        {PatientListSort::BirthDate, "&Find Birth Date:", "0312", 0, ""},
        {PatientListSort::BirthDate, "&Find Birth Date:", "03121980", 1, "BAK01"},
        {PatientListSort::HomePhone, "&Find Home Phone#:", "555123", 1, "BAK01"},
        {PatientListSort::Address, "&Find Address:", "1 el", 1, "BAK01"},
        {PatientListSort::Zip, "&Find Patient Zip:", "5", 3, "BAK02"},
    };
    for (const Case& c : cases) {
        list.sortBox()->setCurrentIndex(int(c.sort));
        EXPECT_EQ(list.findLabel()->text(), c.label);
        type(list, c.text);
        EXPECT_EQ(rows(list), c.rows) << c.text;
        if (c.rows > 0) {
            EXPECT_EQ(list.cursor()->asString("CODE"), c.code) << c.text;
        }
    }
}

TEST_F(ListWindows, ClosingRemembersTheSortAndMovesTheSharedPatient) {
    {
        ui::TPatientList list(files, nullptr);
        list.show();
        list.sortBox()->setCurrentIndex(int(PatientListSort::Name));
        type(list, "carter");
        list.okButton()->click();
        EXPECT_EQ(list.ResultCode(), ui::ResultDialog::kAccept);
    }
    EXPECT_EQ(shared(TableNo::Firm).asNumber("LIST7"), 1);
    EXPECT_EQ(shared(TableNo::Patient).asString("CODE"), "CAR01");
    EXPECT_EQ(shared(TableNo::Patient).indexName(), "CODE");

    ui::TPatientList again(files, nullptr);
    again.KeepOrder = true;
    again.show();
    EXPECT_EQ(again.sortBox()->currentText(), "Name");
    EXPECT_EQ(again.cursor()->indexName(), "NAME");
    again.reject();
    EXPECT_EQ(shared(TableNo::Patient).indexName(), "NAME");
}

TEST_F(ListWindows, HandBackNewEditClosesWithTheRowAndTheResult) {
    ui::TPatientList list(files, nullptr);
    list.HandBackNewEdit = true;
    list.show();
    type(list, "BAK02");
    list.editButton()->setEnabled(true);
    list.editButton()->click();
    EXPECT_EQ(list.ResultCode(), ui::TListWindow::kEditResult);
    EXPECT_EQ(list.ListRecNo, recordOf(TableNo::Patient, "CODE", "BAK02"));
    EXPECT_FALSE(list.HandBackNewEdit);  // cleared by the close
}

TEST_F(ListWindows, EnterOnAnEmptyViewOpensNoBlankRecord) {
    // OK of a list that opens records is Edit; with no row it must not start a new record.
    ui::TPatientList patients(files, nullptr);
    patients.OpenOnOK = true;
    patients.HandBackNewEdit = true;  // the chosen action shows as the result
    patients.show();
    patients.sortBox()->setCurrentIndex(int(PatientListSort::Name));
    type(patients, "ZZZZ");
    ASSERT_EQ(rows(patients), 0);
    QTest::keyClick(patients.findEdit(), Qt::Key_Return);
    EXPECT_TRUE(patients.isVisible());
    EXPECT_EQ(patients.ResultCode(), 0);
    type(patients, "Carter");
    QTest::keyClick(patients.findEdit(), Qt::Key_Return);
    EXPECT_EQ(patients.ResultCode(), ui::TListWindow::kEditResult);

    ui::WindowFactory factory(nullptr);
    ui::TContactList contacts(files, &factory);
    contacts.OpenOnOK = true;
    contacts.HandBackNewEdit = true;
    contacts.setView(ContactView::Physicians);
    contacts.show();
    ASSERT_EQ(rows(contacts), 0);
    contacts.okButton()->click();
    EXPECT_TRUE(contacts.isVisible());
    EXPECT_EQ(contacts.ResultCode(), 0);
}

// The sized columns end at the grid's right edge: the next column starts past it (reached by
// scrolling), never showing a cut sliver such as "(5" of a phone number.
// A key of a name reads the rows the grid shows, however many patients share the name, and a
// key that keeps the rows shown (a comma, the further letters of a first name) resets nothing:
// the view keeps its rows, chosen row and (with a screen reader on) what it has announced.
TEST_F(ListWindows, AKeyOfANameReadsOnlyWhatTheGridShows) {
    for (int i = 0; i < 150; ++i) {
        const QString code = QStringLiteral("REE%1").arg(i, 3, 10, QChar('0'));
        add(TableNo::Patient, {{"CODE", code},
                               {"LASTNAME", "Reed"},
                               {"FIRSTNAME", i < 50 ? "Adam" : "Chloe"},
                               {"CLIENTTYPE", "S"},
                               {"CLIENT", code}});
    }
    QString resetBy;  // outlives the list, whose closing resets the model
    ui::TPatientList list(files, nullptr);
    list.show();
    list.sortBox()->setCurrentIndex(int(PatientListSort::Name));
    QApplication::processEvents();
    QTableView* grid = list.grid();
    ui::ListGridModel* model = list.model();
    const int shown = grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize();
    // A page and two rows after the row found, at least half a batch; never a batch each way.
    const int window = qMax(shown + 2, ui::CursorTableModel::kFetchBatch / 2);
    ASSERT_GT(shown, 5);
    ASSERT_LT(window, ui::CursorTableModel::kFetchBatch);
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { resetBy += QChar('*'); });
    list.findEdit()->setFocus();
    for (QChar key : QStringLiteral("Reed, Chloe")) {
        const qint64 read = model->rowsRead();
        resetBy += key;
        QTest::keyClick(list.findEdit(), key.toLatin1());
        QApplication::processEvents();
        EXPECT_LE(model->rowsRead() - read, window) << "key " << key.toLatin1();
        EXPECT_EQ(grid->currentIndex().row(), model->currentRow()) << "key " << key.toLatin1();
    }
    // The rows change at "R" (from every patient to the Reeds) and "C" (Adam to Chloe) only.
    EXPECT_EQ(resetBy, "R*eed, C*hloe");
    EXPECT_EQ(list.cursor()->asString("CODE"), "REE050");
    EXPECT_EQ(model->currentRow(), 0);
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(0));
    EXPECT_EQ(cell(list, 0, 1), "Reed, Chloe ");
    EXPECT_EQ(cell(list, shown, 1), "Reed, Chloe ");
}

// The accessibility events that say a cell of `grid` took the focus.
QObject* g_grid = nullptr;
int g_gridFocusEvents = 0;
void countGridFocus(QAccessibleEvent* event) {
    if (event->type() == QAccessible::Focus && event->object() == g_grid) ++g_gridFocusEvents;
}

// Counts the focus events of a grid with accessibility on for its lifetime.
struct GridFocusEvents {
    explicit GridFocusEvents(QObject* grid) {
        g_grid = grid;
        g_gridFocusEvents = 0;
        QAccessible::installUpdateHandler(countGridFocus);
        on = SetAccessibilityActive(true);
    }
    ~GridFocusEvents() {
        SetAccessibilityActive(false);
        QAccessible::installUpdateHandler(nullptr);
        g_grid = nullptr;
    }
    int count() const { return g_gridFocusEvents; }
    bool on = false;
};

// Typing in the find box moves the grid's row but not the focus: a screen reader is told of no
// move into the grid (it would read the row out at every key), and is once the grid has focus.
TEST_F(ListWindows, TypingInTheFindBoxTellsAScreenReaderOfNoMoveIntoTheGrid) {
    ui::TPatientList list(files, nullptr);
    list.show();
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    list.sortBox()->setCurrentIndex(int(PatientListSort::Name));
    const GridFocusEvents focusEvents(list.grid());
    ASSERT_TRUE(focusEvents.on);
    type(list, "baker b");
    EXPECT_TRUE(list.findEdit()->hasFocus());
    EXPECT_EQ(list.cursor()->asString("CODE"), "BAK02");
    EXPECT_EQ(list.grid()->currentIndex().row(), 0);
    EXPECT_EQ(focusEvents.count(), 0);

    type(list, "b");
    list.grid()->setFocus();
    ASSERT_TRUE(list.grid()->hasFocus());
    const int focused = focusEvents.count();  // the grid's own
    QTest::keyClick(list.grid(), Qt::Key_Down);
    EXPECT_EQ(list.cursor()->asString("CODE"), "BAK02");
    EXPECT_EQ(focusEvents.count(), focused + 1);  // its new current cell
}

TEST_F(ListWindows, TheSizedColumnsEndAtTheGridsEdge) {
    ui::WindowFactory factory(nullptr);
    ui::TPatientList patients(files, nullptr);
    ui::TContactList contacts(files, &factory);
    for (ui::TListWindow* list : std::initializer_list<ui::TListWindow*>{&patients, &contacts}) {
        list->show();
        QTableView* view = list->grid();
        EXPECT_EQ(view->columnViewportPosition(4), view->viewport()->width())
            << list->windowTitle().toStdString();
        // A scroll bar taking room (or giving it back) sizes them again.
        list->resize(list->width() - 40, list->height());
        QApplication::processEvents();
        EXPECT_EQ(view->columnViewportPosition(4), view->viewport()->width())
            << list->windowTitle().toStdString();
        list->reject();
    }
}

TEST_F(ListWindows, PatientListStartTextFindsACodeOrAName) {
    ui::TPatientList byCode(files, nullptr);
    byCode.StartText = "bak02";
    byCode.show();
    EXPECT_EQ(byCode.cursor()->asString("CODE"), "BAK02");
    EXPECT_EQ(byCode.sortBox()->currentText(), "Patient Code");
    byCode.reject();

    ui::TPatientList byName(files, nullptr);
    byName.StartText = "Carter";
    byName.show();
    EXPECT_EQ(byName.sortBox()->currentText(), "Name");
    EXPECT_EQ(byName.cursor()->asString("CODE"), "CAR01");
}

TEST_F(ListWindows, ContactListViewsAndColumns) {
    ui::WindowFactory factory(nullptr);
    ui::TContactList list(files, &factory);
    list.setView(ContactView::Insurance);
    list.show();
    EXPECT_EQ(rows(list), 2);
    list.sortBox()->setCurrentIndex(int(ContactListSort::Company));
    type(list, "delta");
    EXPECT_EQ(shared(TableNo::Contact).asString("CODE"), "I1");
    const int aetna = cell(list, 0, 0).trimmed() == "I2" ? 0 : 1;
    EXPECT_EQ(cell(list, aetna, 3), "(555)000-1111 H");
    // No address or insurance window is there yet: New and Edit stay disabled.
    EXPECT_FALSE(list.newButton()->isEnabled());
    EXPECT_FALSE(list.editButton()->isEnabled());
    factory.setCreator(ui::TContactList::GuarantorFormNumber, [] { return nullptr; });
    list.findChild<QComboBox*>("ComboBoxView")->setCurrentIndex(int(ContactView::Guarantors));
    EXPECT_EQ(rows(list), 1);
    EXPECT_TRUE(list.editButton()->isEnabled());
}

TEST_F(ListWindows, ContactListDeleteKeepsAHandHeldRowHidden) {
    add(TableNo::Contact, {{"CODE", "G2"}, {"LASTNAME", "Gray"}, {"TYPE", "G"}, {"PILOT_ID", "7"}});
    ScriptedMessages messages;
    ui::WindowFactory factory(nullptr);
    ui::TContactList list(files, &factory);
    list.show();
    type(list, "G2");
    ASSERT_EQ(shared(TableNo::Contact).asString("CODE"), "G2");
    messages.answer(MessageAnswer::Yes);
    list.deleteButton()->click();
    EXPECT_TRUE(messages.shown().size() == 1) << messages.lastText().toStdString();
    EXPECT_EQ(valueOf(TableNo::Contact, "CODE", "G2", "PILOT_STAT"), "2");
    EXPECT_EQ(rows(list), 3);

    type(list, "G1");
    messages.answer(MessageAnswer::No);
    list.deleteButton()->click();
    EXPECT_EQ(count(TableNo::Contact), 4);
    messages.answer(MessageAnswer::Yes);
    list.deleteButton()->click();
    EXPECT_EQ(count(TableNo::Contact), 3);
}

TEST_F(ListWindows, EmployeePickerGivesTheChosenCode) {
    onNextModal<ui::TEmployeeList>([](ui::TEmployeeList* list) {
        EXPECT_TRUE(list->newButton()->isHidden());
        list->sortBox()->setCurrentIndex(int(EmployeeListSort::Name));
        list->findEdit()->setText("able");
        list->okButton()->click();
    });
    EXPECT_EQ(ui::TEmployeeList::pick(files, nullptr), std::optional<QString>("HYG"));
    onNextModal<ui::TEmployeeList>([](ui::TEmployeeList* list) { list->reject(); });
    EXPECT_EQ(ui::TEmployeeList::pick(files, nullptr), std::nullopt);
}

TEST_F(ListWindows, ReminderListFindsTheClientWhateverItsKind) {
    add(TableNo::Recall, {{"CLIENTTYPE", "G"}, {"CLIENT", "G1"}, {"PATIENT", "CAR01"}});
    add(TableNo::Recall, {{"CLIENTTYPE", "S"}, {"CLIENT", "BAK01"}, {"PATIENT", "BAK01"}});
    add(TableNo::Recall, {{"CLIENTTYPE", "S"}, {"CLIENT", "GARCI00001"}, {"PATIENT", "GARCI00001"}});
    // A bill's recall names its patient as the party, without a kind.
    add(TableNo::Recall, {{"CLIENTTYPE", ""}, {"CLIENT", "FRONT00002"}, {"PATIENT", "FRONT00002"}});
    for (const char* typed : {"BAK", "FRONT00002"}) {
        ui::TRecallList list(files);
        list.show();
        list.sortBox()->setCurrentIndex(int(ReminderListSort::Client));
        type(list, typed);
        EXPECT_TRUE(QString::fromStdString(shared(TableNo::Recall).asString("PATIENT"))
                        .startsWith(typed))
            << typed;
        QTest::keyClick(list.findEdit(), Qt::Key_Return);
        EXPECT_EQ(list.ResultCode(), ui::ResultDialog::kAccept) << typed;
    }
}

}  // namespace
}  // namespace tolvenix::test
