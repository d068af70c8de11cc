// The pick lists over damaged index pages and past their last key: a find that fails offers the
// repair and chooses no row, so no record window opens on a row the user did not ask for, and
// text past the last key chooses nothing either.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <functional>
#include <random>
#include <string_view>

#include "core/accessible_actions.h"
#include "core/cdx_pages.h"
#include "core/data/damage_repair.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/data/paths.h"
#include "core/maintenance/maintenance_seams.h"
#include "core/other_workstation.h"
#include "core/shell/messages.h"
#include "core/test_app.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/shell/window_factory.h"
#include "patients/ui/address/address_form.h"
#include "patients/ui/employee/employee_form.h"
#include "patients/ui/lists/contact_list.h"
#include "patients/ui/lists/employee_list.h"
#include "patients/ui/lists/list_grid_model.h"
#include "patients/ui/lists/patient_list.h"
#include "patients/ui/lists/recall_list.h"
#include "patients/ui/patient/patient_form.h"
#include "patients/ui/record_window.h"
#include "patients_practice.h"

namespace tolvenix::test {
namespace {

using ui::TListWindow;

constexpr int kRows = 160;

// Codes with little in common, so that the index's leaves hold few keys each and the tag has
// several of them.
QString codeOf(int i) {
    std::mt19937 rng(uint32_t(i) * 7919u + 17u);
    QString code = QStringLiteral("K");
    for (int n = 0; n < 7; ++n) code += QChar('A' + int(rng() % 26));
    return code;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void overwrite(const QString& path, qint64 at, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(at));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The three kinds of damage to one index page.
struct PageDamage {
    const char* name;
    std::function<QByteArray(const Leaf& leaf)> bytes;
};

const PageDamage kDamages[] = {
    {"garbage",
     [](const Leaf&) {
         std::mt19937 rng(54);
         QByteArray b(512, '\0');
         for (char& c : b) c = char(rng());
         return b;
     }},
    {"its own child",
     [](const Leaf& leaf) {
         // An interior node with one entry, a key above every code, whose child is the page
         // itself.
         QByteArray b(512, '\0');
         b[2] = 1;  // attributes 0 (interior), one key
         for (int i = 4; i < 12; ++i) b[i] = char(0xFF);  // no siblings
         for (int i = 0; i < leaf.keyLength; ++i) b[12 + i] = char(0xFF);
         const int at = 12 + leaf.keyLength;  // record number and child, big-endian
         b[at + 3] = 1;
         for (int k = 0; k < 4; ++k) b[at + 4 + k] = char(leaf.page >> (24 - 8 * k));
         return b;
     }},
    {"leaf of 500 keys", {}},  // the leaf as it is, with its key count set to 500
};

// Writes one kind of damage over the leaf (the index closed by every user).
void damagePage(const QString& cdx, const Leaf& leaf, const PageDamage& damage) {
    if (damage.bytes) {
        overwrite(cdx, leaf.page, damage.bytes(leaf));
    } else {
        QByteArray count(2, '\0');
        count[0] = char(500 & 0xFF);
        count[1] = char(500 >> 8);
        overwrite(cdx, leaf.page + 2, count);
    }
}

// One pick list over a damaged tag: the table, the tag its first sort finds on, the field the
// find box looks for and a row's other values.
struct ListCase {
    const char* name;
    int table;
    const char* tag;
    const char* keyField;
    std::function<Values(const QString& code)> row;
    // Makes the list (and the record window its Edit opens, through `factory`).
    std::function<TListWindow*(TFileForm&, ui::WindowFactory&)> make;
};

class ListDamage : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureTestApplication();
        m_prefix = DataPrefix();
        SetDataPrefix(QStringLiteral("TEST"));
        ForgetOfferedRepairs();
    }
    void TearDown() override {
        Maintenance() = MaintenanceSeams{};
        ForgetOfferedRepairs();
        SetDataPrefix(m_prefix);
    }

    // Rows of a DBF file by record number (the header left out: a post changes its date).
    static QList<QByteArray> rowsOf(const QString& dbfPath) {
        const QByteArray bytes = readAll(dbfPath);
        const int header = uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8;
        const int length = uint8_t(bytes[10]) | uint8_t(bytes[11]) << 8;
        QList<QByteArray> rows;
        for (int at = header; at + length <= bytes.size(); at += length)
            rows << bytes.mid(at, length);
        return rows;
    }

    QString m_prefix;
};

const QList<ListCase>& listCases() {
    static const QList<ListCase> cases = {
        {"patient list", TableNo::Patient, "CODE", "CODE",
         [](const QString& code) {
             return Values{{"CODE", code}, {"LASTNAME", "Last" + code}, {"CLIENTTYPE", "S"},
                           {"CLIENT", code}};
         },
         [](TFileForm& files, ui::WindowFactory& factory) -> TListWindow* {
             factory.setCreator(ui::TPatientList::PatientFormNumber, [&files, &factory] {
                 return new ui::TPatientForm(files, &factory, ui::TChildForm::Lifetime::Kept);
             });
             return new ui::TPatientList(files, &factory);
         }},
        {"address list", TableNo::Contact, "CODE", "CODE",
         [](const QString& code) {
             return Values{{"CODE", code}, {"LASTNAME", "Last" + code}, {"TYPE", "C"}};
         },
         [](TFileForm& files, ui::WindowFactory& factory) -> TListWindow* {
             factory.setCreator(ui::TContactList::AddressFormNumber,
                                [&files] { return new ui::TAddressForm(files); });
             return new ui::TContactList(files, &factory);
         }},
        {"employee list", TableNo::Employee, "EMPLOYEE", "EMPLOYEE",
         [](const QString& code) {
             return Values{{"EMPLOYEE", code}, {"LASTNAME", "Last" + code}, {"TITLE", code}};
         },
         [](TFileForm& files, ui::WindowFactory& factory) -> TListWindow* {
             factory.setCreator(ui::TEmployeeList::EmployeeFormNumber,
                                [&files] { return new ui::TEmployeeForm(files); });
             return new ui::TEmployeeList(files, &factory);
         }},
        {"reminder list", TableNo::Recall, "CLIENT", "CLIENT",
         [](const QString& code) {
             return Values{{"CLIENTTYPE", "S"}, {"CLIENT", code}, {"PATIENT", code},
                           {"DATE", "1/2/2027"}};
         },
         [](TFileForm& files, ui::WindowFactory&) -> TListWindow* {
             return new ui::TRecallList(files);
         }},
    };
    return cases;
}

// Every list, every kind of damage to the leaf that holds the row searched for: the find
// offers the repair of that table, and then neither Edit nor OK takes a row, so no record is
// written but the one searched for (and a record window opened on another row would show it).
// A list's table of kRows rows whose index page holding the row searched for is damaged.
struct DamagedList {
    PatientsPracticeFiles practice;
    QString code;        // the key searched for
    uint32_t recno = 0;  // its row
    std::string dbf;
};

void damage(DamagedList& d, const ListCase& list, const PageDamage& damage) {
    {
        auto rows = d.practice.own(list.table);
        ASSERT_NE(rows, nullptr);
        for (int i = 1; i <= kRows; ++i) ASSERT_TRUE(addRow(*rows, list.row(codeOf(i))).ok());
    }
    // A row in a middle leaf, so that showing the list reads sound pages first.
    d.code = codeOf(kRows * 2 / 3);
    d.recno = d.practice.recordOf(list.table, list.keyField, d.code.toStdString());
    ASSERT_NE(d.recno, 0u);
    d.dbf = d.practice.practice.path(list.table);
    const QString cdx = QString::fromStdString(d.dbf).chopped(3) + "cdx";
    const Leaf leaf = LeafHolding(cdx.toStdString(), list.tag, d.recno);
    ASSERT_NE(leaf.page, 0u);

    d.practice.files.closeAll();
    damagePage(cdx, leaf, damage);
    d.practice.practice.open();
}

TEST_F(ListDamage, AFindOverADamagedPageOffersTheRepairAndWritesNoOtherRow) {
    for (const ListCase& list : listCases()) {
        for (const PageDamage& kind : kDamages) {
            SCOPED_TRACE(testing::Message() << list.name << ", " << kind.name);
            DamagedList damaged;
            ASSERT_NO_FATAL_FAILURE(damage(damaged, list, kind));
            TFileForm& files = damaged.practice.files;
            const QString& code = damaged.code;
            const uint32_t recno = damaged.recno;
            const std::string& dbf = damaged.dbf;
            const QList<QByteArray> before = rowsOf(QString::fromStdString(dbf));

            ForgetOfferedRepairs();  // each case's prompt comes afresh
            std::vector<int> repaired;
            Maintenance().repairWhileOpen = [&repaired](int table) { repaired.push_back(table); };
            ScriptedMessages messages;
            messages.answer(MessageAnswer::Ok);  // the repair's offer
            ui::WindowFactory factory(nullptr);
            std::unique_ptr<TListWindow> window(list.make(files, factory));
            window->show();
            window->findEdit()->setFocus();
            QTest::keyClicks(window->findEdit(), code);

            ASSERT_FALSE(messages.shown().isEmpty());
            EXPECT_EQ(messages.shown()[0].text, DataCorruptionMessage(list.table));
            EXPECT_EQ(repaired, std::vector<int>{list.table});
            EXPECT_FALSE(window->grid()->selectionModel()->hasSelection());

            // Edit (the reminder list has none) and OK.
            if (window->editButton()->isVisible() && window->editButton()->isEnabled())
                window->editButton()->click();
            if (window->isVisible()) window->okButton()->click();
            EXPECT_NE(window->ResultCode(), ui::ResultDialog::kAccept);
            for (int number : {ui::TPatientList::PatientFormNumber,
                               ui::TContactList::AddressFormNumber,
                               ui::TEmployeeList::EmployeeFormNumber}) {
                QWidget* opened = factory.form(number);
                if (!opened || !opened->isVisible()) continue;
                // A window that opened must stand on the row searched for; a note typed
                // there and saved goes to that row alone.
                auto* record = dynamic_cast<ui::RecordWindow*>(opened);
                ASSERT_NE(record, nullptr);
                db::Cursor* shown = record->RecordSource()->cursor();
                ASSERT_NE(shown, nullptr);
                EXPECT_EQ(shown->recordNumber(), recno);
                messages.answer(MessageAnswer::Ok);
                (void)record->RecordSource()->setFieldText("ADDRESS2", "typed note");
                (void)record->RecordSource()->post();
                opened->close();
            }
            const QList<QByteArray> after = rowsOf(QString::fromStdString(dbf));
            ASSERT_EQ(after.size(), before.size());
            for (int r = 0; r < after.size(); ++r)
                if (uint32_t(r + 1) != recno) {
                    EXPECT_EQ(after[r], before[r]) << "record " << r + 1;
                }
            window->reject();
        }
    }
}

// A refused repair is offered again at the user's next action that meets the damage, once an
// action however many rows and repaints meet it; each failed find so tells the user.
TEST_F(ListDamage, ARefusedRepairIsOfferedAgainAtTheNextFind) {
    for (const ListCase& list : listCases()) {
        SCOPED_TRACE(list.name);
        DamagedList damaged;
        ASSERT_NO_FATAL_FAILURE(damage(damaged, list, kDamages[0]));
        ForgetOfferedRepairs();
        int repairs = 0;
        Maintenance().repairWhileOpen = [&repairs](int) { ++repairs; };
        ScriptedMessages messages;
        ui::WindowFactory factory(nullptr);
        std::unique_ptr<TListWindow> window(list.make(damaged.practice.files, factory));
        window->show();
        window->findEdit()->setFocus();
        const auto offers = [&] {
            int n = 0;
            for (const Message& m : messages.shown()) {
                EXPECT_EQ(m.text, DataCorruptionMessage(list.table));
                ++n;
            }
            return n;
        };

        for (int action = 1; action <= 3; ++action) {
            SCOPED_TRACE(action);
            messages.answer(MessageAnswer::Cancel);
            // The whole code at once, then a key more or less: each a find over the damage.
            if (action == 1) {
                QTest::keyClicks(window->findEdit(), damaged.code);
            } else {
                QTest::keyClick(window->findEdit(), action == 2 ? Qt::Key_Backspace : Qt::Key_A);
            }
            QCoreApplication::processEvents();  // the grid's repaints and queued reports
            EXPECT_EQ(offers(), action);
            EXPECT_FALSE(window->grid()->selectionModel()->hasSelection());
        }
        EXPECT_EQ(repairs, 0);
        window->reject();
    }
}

// After a refused repair, a button pressed through its accessibility interface (as a screen
// reader, switch or voice control presses it) is the user's next action: the damage it meets
// prompts again, as a mouse click does. A click the program makes itself is no action.
TEST_F(ListDamage, AnAccessiblePressIsTheNextAction) {
    DamagedList damaged;
    ASSERT_NO_FATAL_FAILURE(damage(damaged, listCases()[0], kDamages[0]));
    ForgetOfferedRepairs();
    int repairs = 0;
    Maintenance().repairWhileOpen = [&repairs](int) { ++repairs; };
    auto patients = db::Cursor::open(damaged.dbf, db::AccessMode::Shared);
    ASSERT_TRUE(patients.ok());
    ASSERT_TRUE((*patients)->setIndex("CODE").ok());
    QPushButton preview(QStringLiteral("Preview"));
    QObject::connect(&preview, &QPushButton::clicked, [&] {
        FoundOrReported((*patients)->seek(db::IndexKey::text(damaged.code.toStdString())));
    });
    preview.show();
    QSignalSpy clicked(&preview, &QPushButton::clicked);
    ScriptedMessages messages;

    messages.answer(MessageAnswer::Cancel);
    QTest::mouseClick(&preview, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.lastText(), DataCorruptionMessage(TableNo::Patient));

    preview.click();
    QCoreApplication::processEvents();
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_EQ(messages.shown().size(), 1) << "the program's own click is no action";

    messages.answer(MessageAnswer::Cancel);
    doAccessibleAction(&preview, QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(clicked.wait(5000)) << "the press clicks the button";
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.lastText(), DataCorruptionMessage(TableNo::Patient));
    EXPECT_EQ(repairs, 0);
}

// Text past the last key, in every sort of every list with a find box: no row is shown chosen,
// OK and Enter take none and Edit opens nothing; a row the user then picks is taken. A sort that
// seeks keeps its rows shown; one that narrows shows none. The tables also hold rows of another
// kind after those a view or a party's kind leads to, which a nearest key must not fall into.
TEST_F(ListDamage, TextPastTheLastKeyChoosesNothingInEverySortOfEveryList) {
    using Make = std::function<TListWindow*(TFileForm&, ui::WindowFactory&)>;
    struct Case {
        const char* name;
        int sort;
        const char* typed;
        int rowsShown;
        Make make;
    };
    const Make patients = [](TFileForm& files, ui::WindowFactory& factory) -> TListWindow* {
        factory.setCreator(ui::TPatientList::PatientFormNumber, [] { return nullptr; });
        auto* list = new ui::TPatientList(files, &factory);
        list->HandBackNewEdit = true;  // the chosen action shows as the result
        return list;
    };
    const auto contacts = [](ContactView view) -> Make {
        return [view](TFileForm& files, ui::WindowFactory& factory) -> TListWindow* {
            factory.setCreator(ui::TContactList::AddressFormNumber, [] { return nullptr; });
            auto* list = new ui::TContactList(files, &factory);
            list->HandBackNewEdit = true;
            list->AddressBookMode = true;
            list->setView(view);
            return list;
        };
    };
    const Make employees = [](TFileForm& files, ui::WindowFactory& factory) -> TListWindow* {
        return new ui::TEmployeeList(files, &factory);
    };
    const Make reminders = [](TFileForm& files, ui::WindowFactory&) -> TListWindow* {
        return new ui::TRecallList(files);
    };
    const Case cases[] = {
        {"patients by code", int(PatientListSort::Code), "ZZZZ", 3, patients},
        {"patients by name", int(PatientListSort::Name), "ZZZZ", 0, patients},
        {"patients by name and first name", int(PatientListSort::Name), "ZZZZ, A", 0, patients},
        {"patients by SS", int(PatientListSort::SocialSecurity), "999", 3, patients},
        {"patients by zip", int(PatientListSort::Zip), "ZZZZ", 3, patients},
        {"patients by birth date", int(PatientListSort::BirthDate), "12312099", 0, patients},
        {"patients by home phone", int(PatientListSort::HomePhone), "9999999999", 0, patients},
        {"patients by address", int(PatientListSort::Address), "ZZZZ", 0, patients},
        {"addresses by code", int(ContactListSort::Code), "ZZZZ", 4,
         contacts(ContactView::AllRecords)},
        {"addresses by name", int(ContactListSort::Name), "ZZZZ", 4,
         contacts(ContactView::AllRecords)},
        {"addresses by company", int(ContactListSort::Company), "ZZZZ", 4,
         contacts(ContactView::AllRecords)},
        {"insurers by code", int(ContactListSort::Code), "ZZZZ", 3,
         contacts(ContactView::Insurance)},
        {"insurers by name", int(ContactListSort::Name), "ZZZZ", 3,
         contacts(ContactView::Insurance)},
        {"insurers by company", int(ContactListSort::Company), "ZZZZ", 3,
         contacts(ContactView::Insurance)},
        {"employees by code", int(EmployeeListSort::Code), "ZZZZ", 3, employees},
        {"employees by name", int(EmployeeListSort::Name), "ZZZZ", 3, employees},
        {"employees by name and first name", int(EmployeeListSort::Name), "ZZZZ, A", 3,
         employees},
        {"reminders by client", int(ReminderListSort::Client), "ZZZZ", 3, reminders},
        {"reminders by patient", int(ReminderListSort::Patient), "ZZZZ", 3, reminders},
    };
    PatientsPracticeFiles practice;
    // One party of each kind, the guarantor's code first: in the reminders' tag of kind and
    // code, text past the guarantors' codes runs into the other kinds' reminders.
    const struct {
        const char* code;
        const char* kind;
    } parties[] = {{"ADAMS00001", "G"}, {"ALLEN00002", "P"}, {"BAKER00001", "S"}};
    for (const auto& party : parties) {
        const QString code = QString::fromLatin1(party.code);
        practice.add(TableNo::Patient, {{"CODE", code},
                                        {"LASTNAME", code},
                                        {"FIRSTNAME", "Bo"},
                                        {"SS", "123-45-6789"},
                                        {"ZIP", "12345"},
                                        {"BIRTHDATE", "1/1/1980"},
                                        {"PHONE_HOME", "(555)123-4567"},
                                        {"ADDRESS1", "1 Main St"}});
        practice.add(TableNo::Contact, {{"CODE", code},
                                        {"LASTNAME", code},
                                        {"FIRSTNAME", "Bo"},
                                        {"COMPANY", code},
                                        {"TYPE", "I"}});
        practice.add(TableNo::Employee,
                     {{"EMPLOYEE", code}, {"LASTNAME", code}, {"FIRSTNAME", "Bo"}});
        practice.add(TableNo::Recall,
                     {{"CLIENTTYPE", QString::fromLatin1(party.kind)}, {"CLIENT", code}, {"PATIENT", code}});
    }
    // A physician, after the insurers in every tag that the type leads.
    practice.add(TableNo::Contact,
                 {{"CODE", "AAA"}, {"LASTNAME", "AAA"}, {"COMPANY", "AAA"}, {"TYPE", "P"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessages messages;
        ui::WindowFactory factory(nullptr);
        std::unique_ptr<TListWindow> list(c.make(practice.files, factory));
        list->show();
        list->sortBox()->setCurrentIndex(c.sort);
        list->findEdit()->setFocus();
        list->findEdit()->home(false);
        QTest::keyClicks(list->findEdit(), c.typed);
        EXPECT_FALSE(list->grid()->selectionModel()->hasSelection());
        EXPECT_EQ(list->model()->rowCount(), c.rowsShown);
        QTest::keyClick(list->findEdit(), Qt::Key_Return);
        list->okButton()->click();
        // Edit on a view without rows is New, which a range that matches nothing leaves.
        if (c.rowsShown > 0 && list->editButton()->isVisible()) list->editButton()->click();
        EXPECT_TRUE(list->isVisible());
        EXPECT_EQ(list->ResultCode(), 0);
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
        if (c.rowsShown == 0) continue;
        // A row the user then picks is taken.
        list->grid()->setCurrentIndex(list->model()->index(1, 0));
        list->okButton()->click();
        EXPECT_FALSE(list->isVisible());
        EXPECT_NE(list->ResultCode(), 0);
    }
}

// A row another workstation holds, met by typing into a record window: the message names the
// table in its own words, never the engine's text with the file's path.
TEST_F(ListDamage, ARowHeldElsewhereIsNamedByItsTable) {
    PatientsPracticeFiles practice;
    practice.add(TableNo::Patient, {{"CODE", "BAK01"}, {"LASTNAME", "Baker"}, {"CLIENTTYPE", "S"},
                                    {"CLIENT", "BAK01"}});
    practice.add(TableNo::Contact, {{"CODE", "G1"}, {"LASTNAME", "Green"}, {"TYPE", "C"}});
    practice.add(TableNo::Employee, {{"EMPLOYEE", "DR1"}, {"LASTNAME", "Who"}});
    TFileForm& files = practice.files;
    struct Case {
        const char* name;
        int table;
        const char* keyField;
        const char* key;
        QString message;
        std::function<QWidget*()> make;
    };
    const Case cases[] = {
        {"patient window", TableNo::Patient, "CODE", "BAK01",
         "Patient file in use on another workstation.",
         [&files] {
             auto* w = new ui::TPatientForm(files, nullptr, ui::TChildForm::Lifetime::Kept);
             w->StartCode = "BAK01";
             return w;
         }},
        {"address window", TableNo::Contact, "CODE", "G1",
         "Contact file in use on another workstation.",
         [&files] { return new ui::TAddressForm(files); }},
        {"employee window", TableNo::Employee, "EMPLOYEE", "DR1",
         "Employee in use on another workstation.",
         [&files] { return new ui::TEmployeeForm(files); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> window(c.make());
        auto* record = dynamic_cast<ui::RecordWindow*>(window.get());
        ASSERT_NE(record, nullptr);
        record->FormSetup();
        const uint32_t recno = practice.recordOf(c.table, c.keyField, c.key);
        ASSERT_TRUE(record->GotoRecord(recno));
        QLineEdit* address = nullptr;
        for (QLineEdit* e : window->findChildren<QLineEdit*>())
            if (e->objectName().endsWith(QLatin1String("ADDRESS2"))) address = e;
        ASSERT_NE(address, nullptr);

        OtherWorkstation other;
        ASSERT_TRUE(other.hold(practice.practice.path(c.table), recno));
        ScriptedMessages messages;
        messages.answer(MessageAnswer::Ok);
        address->setFocus();
        QTest::keyClicks(address, "x");
        other.releaseAll();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.lastText(), c.message);
        EXPECT_FALSE(messages.lastText().contains('/'));
        window->close();
    }
}

// The patient list sorted by name, a name typed over each kind of damage to the leaf that holds
// it: the damage prompt comes, no row is chosen, and nothing the search queued fetches the
// grid again (each such fetch used to fail and queue the next, without end).
TEST_F(ListDamage, ANameTypedOverADamagedPagePromptsAndTheGridStops) {
    for (const PageDamage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        PatientsPracticeFiles practice;
        {
            auto rows = practice.own(TableNo::Patient);
            ASSERT_NE(rows, nullptr);
            for (int i = 1; i <= kRows; ++i) {
                const QString code = codeOf(i);
                const QString last =
                    i == kRows * 2 / 3 ? QStringLiteral("Miller") : QStringLiteral("Last") + code;
                ASSERT_TRUE(
                    addRow(
                        *rows,
                        {{"CODE", code}, {"LASTNAME", last}, {"CLIENTTYPE", "S"}, {"CLIENT", code}})
                        .ok());
            }
        }
        const uint32_t recno = practice.recordOf(TableNo::Patient, "LASTNAME", "Miller");
        ASSERT_NE(recno, 0u);
        const QString cdx =
            QString::fromStdString(practice.practice.path(TableNo::Patient)).chopped(3) + "cdx";
        const Leaf leaf = LeafHolding(cdx.toStdString(), "NAME", recno);
        ASSERT_NE(leaf.page, 0u);
        ASSERT_NE(leaf.page, TagRoot(cdx, "NAME"));

        practice.files.closeAll();
        damagePage(cdx, leaf, damage);
        practice.practice.open();

        ForgetOfferedRepairs();
        std::vector<int> repaired;
        Maintenance().repairWhileOpen = [&repaired](int table) { repaired.push_back(table); };
        ScriptedMessages messages;
        messages.answer(MessageAnswer::Ok);  // the repair's offer
        ui::WindowFactory factory(nullptr);
        ui::TPatientList window(practice.files, &factory);
        window.show();
        window.sortBox()->setCurrentIndex(1);  // Name
        window.findEdit()->setFocus();
        QTest::keyClicks(window.findEdit(), QStringLiteral("Miller"));

        ASSERT_FALSE(messages.shown().isEmpty());
        EXPECT_EQ(messages.shown()[0].text, DataCorruptionMessage(TableNo::Patient));
        EXPECT_EQ(repaired, std::vector<int>{TableNo::Patient});
        EXPECT_FALSE(window.grid()->selectionModel()->hasSelection());

        // What the search queued runs now; none of it may queue another fetch of the grid.
        QSignalSpy resets(window.model(), &QAbstractItemModel::modelReset);
        for (int round = 0; round < 20; ++round) QCoreApplication::processEvents();
        const qsizetype settled = resets.count();
        for (int round = 0; round < 20; ++round) QCoreApplication::processEvents();
        EXPECT_EQ(resets.count(), settled) << "the grid keeps fetching";
        window.reject();
    }
}

// The patient list in name order over each kind of damage to a leaf two thirds down the order,
// scrolled a page at a time: the fetch that meets the damage prompts, once for the key that
// scrolled and again for each key down at that edge, and the grid does not end there (Ctrl+End
// still reaches the last name); scrolled
// back up from the end after the prompt was refused, the damage prompts once again. No row is
// written.
TEST_F(ListDamage, AListScrolledOverADamagedPagePromptsOnceAnActionAndDoesNotEndThere) {
    constexpr int kPatients = 300;
    for (const PageDamage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        PatientsPracticeFiles practice;
        QStringList names;
        {
            auto rows = practice.own(TableNo::Patient);
            ASSERT_NE(rows, nullptr);
            for (int i = 1; i <= kPatients; ++i) {
                const QString code = codeOf(i);
                names << "Last" + code;
                ASSERT_TRUE(addRow(*rows, {{"CODE", code},
                                           {"LASTNAME", "Last" + code},
                                           {"CLIENTTYPE", "S"},
                                           {"CLIENT", code}})
                                .ok());
            }
        }
        names.sort();
        const uint32_t recno =
            practice.recordOf(TableNo::Patient, "LASTNAME", names[kPatients * 2 / 3].toStdString());
        const std::string dbf = practice.practice.path(TableNo::Patient);
        const QString cdx = QString::fromStdString(dbf).chopped(3) + "cdx";
        const Leaf leaf = LeafHolding(cdx.toStdString(), "NAME", recno);
        ASSERT_NE(leaf.page, 0u);
        ASSERT_NE(leaf.page, TagRoot(cdx, "NAME"));
        ASSERT_NE(leaf.page, RightmostLeaf(cdx, "NAME"));
        practice.files.closeAll();
        damagePage(cdx, leaf, damage);
        practice.practice.open();
        const QList<QByteArray> before = rowsOf(QString::fromStdString(dbf));

        ForgetOfferedRepairs();
        int repairs = 0;
        Maintenance().repairWhileOpen = [&repairs](int) { ++repairs; };
        ScriptedMessages messages;
        ui::WindowFactory factory(nullptr);
        ui::TPatientList window(practice.files, &factory);
        window.resize(600, 400);
        window.show();
        window.sortBox()->setCurrentIndex(int(PatientListSort::Name));
        QCoreApplication::processEvents();
        ASSERT_TRUE(messages.shown().isEmpty()) << "the first rows read sound pages";
        QTableView* grid = window.grid();
        grid->setFocus();
        // Presses `key` until a prompt comes (each press adds one at most); false if none came.
        const auto pressUntilPrompt = [&](Qt::Key key) {
            const qsizetype shown = messages.shown().size();
            for (int press = 0; press < 2 * kPatients; ++press) {
                messages.answer(MessageAnswer::Cancel);
                QTest::keyClick(grid, key);
                QCoreApplication::processEvents();
                if (messages.shown().size() > shown) {
                    EXPECT_EQ(messages.shown().size(), shown + 1) << "one prompt for one key";
                    return true;
                }
            }
            return false;
        };

        ASSERT_TRUE(pressUntilPrompt(Qt::Key_PageDown));
        EXPECT_EQ(messages.lastText(), DataCorruptionMessage(TableNo::Patient));
        EXPECT_FALSE(window.model()->atEnd()) << "the rows past the damage are not shown as none";
        EXPECT_LT(window.model()->rowCount(), kPatients);
        // The open edge is read again only when the user scrolls to it, never by itself.
        const qint64 read = window.model()->rowsRead();
        for (int round = 0; round < 20; ++round) QCoreApplication::processEvents();
        EXPECT_EQ(window.model()->rowsRead(), read);
        EXPECT_EQ(messages.shown().size(), 1);
        // Down to the last rows read; each further press there cannot go on either, and says
        // so again. (A page that is its own child is answered, past the rows read, as the end
        // of the order rather than as damage: that list ends there, so it is left out.)
        if (std::string_view(damage.name) != "its own child") {
            QScrollBar* bar = grid->verticalScrollBar();
            for (int press = 0; press < kPatients && bar->value() < bar->maximum(); ++press) {
                messages.answer(MessageAnswer::Cancel);
                QTest::keyClick(grid, Qt::Key_PageDown);
                QCoreApplication::processEvents();
            }
            ASSERT_EQ(bar->value(), bar->maximum());
            // The reports, and the watch for the next action that a refusal sets up.
            const auto settle = [] {
                for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
            };
            settle();
            const qsizetype atEdge = messages.shown().size();
            for (int press = 1; press <= 2; ++press) {
                messages.answer(MessageAnswer::Cancel);
                QTest::keyClick(grid, Qt::Key_PageDown);
                settle();
                EXPECT_EQ(messages.shown().size(), atEdge + press);
                EXPECT_EQ(messages.lastText(), DataCorruptionMessage(TableNo::Patient));
            }
        }

        // The last name is still there to be reached.
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
        const int last = window.model()->rowCount() - 1;
        EXPECT_EQ(grid->currentIndex().row(), last);
        EXPECT_EQ(window.model()->data(window.model()->index(last, 0)).toString(),
                  names.last().mid(4))
            << "the code of the last name";

        // Back up towards the damage: the refused prompt comes again, once.
        ASSERT_TRUE(pressUntilPrompt(Qt::Key_PageUp));
        EXPECT_EQ(messages.lastText(), DataCorruptionMessage(TableNo::Patient));
        EXPECT_EQ(repairs, 0);
        window.reject();
        EXPECT_EQ(rowsOf(QString::fromStdString(dbf)), before);
    }
}

// A name find that met a damaged page leaves no trace on the next one: a name on a sound page,
// typed after it (with and without a first name), finds its row.
TEST_F(ListDamage, ANameOnASoundPageIsFoundAfterAFailedFind) {
    PatientsPracticeFiles practice;
    {
        auto rows = practice.own(TableNo::Patient);
        ASSERT_NE(rows, nullptr);
        for (int i = 1; i <= kRows; ++i) {
            const QString code = codeOf(i);
            QString last = QStringLiteral("Last") + code, first;
            if (i == kRows * 2 / 3) last = QStringLiteral("Miller");
            if (i == kRows / 2) last = QStringLiteral("Adams"), first = QStringLiteral("Ann");
            ASSERT_TRUE(addRow(*rows, {{"CODE", code},
                                       {"LASTNAME", last},
                                       {"FIRSTNAME", first},
                                       {"CLIENTTYPE", "S"},
                                       {"CLIENT", code}})
                            .ok());
        }
    }
    const uint32_t miller = practice.recordOf(TableNo::Patient, "LASTNAME", "Miller");
    const uint32_t adams = practice.recordOf(TableNo::Patient, "LASTNAME", "Adams");
    const std::string dbf = practice.practice.path(TableNo::Patient);
    const QString cdx = QString::fromStdString(dbf).chopped(3) + "cdx";
    ASSERT_NE(LeafHolding(cdx.toStdString(), "NAME", miller).page,
              LeafHolding(cdx.toStdString(), "NAME", adams).page);
    practice.files.closeAll();
    ASSERT_NO_FATAL_FAILURE(DamageLeafHolding(dbf, "NAME", miller));
    practice.practice.open();

    ForgetOfferedRepairs();
    Maintenance().repairWhileOpen = [](int) {};
    ScriptedMessages messages;
    ui::WindowFactory factory(nullptr);
    ui::TPatientList window(practice.files, &factory);
    window.show();
    window.sortBox()->setCurrentIndex(int(PatientListSort::Name));
    window.findEdit()->setFocus();
    for (const char* typed : {"Adams", "Adams, An"}) {
        SCOPED_TRACE(typed);
        messages.answer(MessageAnswer::Cancel);  // the repair's offer
        window.findEdit()->clear();
        QTest::keyClicks(window.findEdit(), QStringLiteral("Miller"));
        QCoreApplication::processEvents();
        ASSERT_FALSE(messages.shown().isEmpty());
        EXPECT_EQ(messages.lastText(), DataCorruptionMessage(TableNo::Patient));
        messages.clear();

        window.findEdit()->clear();
        QTest::keyClicks(window.findEdit(), QString::fromLatin1(typed));
        QCoreApplication::processEvents();
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
        EXPECT_EQ(window.cursor()->recordNumber(), adams);
        EXPECT_TRUE(window.grid()->selectionModel()->hasSelection());
    }
    window.reject();
}

}  // namespace
}  // namespace tolvenix::test
