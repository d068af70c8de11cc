// The appointment book's hand-offs to the patients' windows: "Go to Patient" from the day view
// opens the patient window on the appointment's patient, or says why it cannot; the free-time
// search takes its patient from the patient list; the day view's employee button shows the
// chosen employee's day (the week view's its week, the month view's its month; the group view's
// Add puts it in a column) and its dial button dials the appointment's patient.
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "core/cdx_pages.h"
#include "core/security/rights.h"
#include "core/shell/messages.h"
#include "patients/next_list_choice.h"
#include "patients/ui/lists/employee_list.h"
#include "patients/ui/lists/list_grid_model.h"
#include "patients/ui/lists/patient_list.h"
#include "patients/ui/patient/patient_form.h"
#include "schedule/tasks/task_rules.h"
#include "schedule/ui/patient_handoff.h"
#include "schedule/ui/search/search_free_appt_form.h"
#include "schedule/ui/views/appt_month_form.h"
#include "schedule/ui/views/appt_week_form.h"
#include "schedule/ui/views/group_appt_form.h"
#include "schedule/ui/views/view_grid_model.h"
#include "schedule_form_fixture.h"

namespace tolvenix::test {
namespace {

class BookHandoffs : public ScheduleFormTest {
protected:
    void SetUp() override {
        ScheduleFormTest::SetUp();
        ASSERT_TRUE(addRow(*m_files->Patient, {{"CODE", "SMI01"}, {"FIRSTNAME", "Ann"}, {"MIDDLE", "B"}, {"PHONE_HOME", "(555)123-4567"},
                                               {"LASTNAME", "Smith"}})
                        .ok());
        m_patientRecno = m_files->Patient->recordNumber();
        m_seams.ensureForm = [this](int number) -> QWidget* {
            ++m_ensured;
            if (number != ui::TPatientForm::FormNumber) return nullptr;
            if (!m_patientForm)
                m_patientForm =
                    new ui::TPatientForm(*m_files, nullptr, ui::TChildForm::Lifetime::Kept);
            return m_patientForm;
        };
        m_seams.dial = [this](const QString& number) { m_dialled.append(number); };
        m_seams.hasClearance = [this](int right) {
            m_askedRight = right;
            return m_cleared;
        };
    }
    void TearDown() override {
        delete m_patientForm;
        ScheduleFormTest::TearDown();
    }
    // DR2 kept in the book with one appointment on Monday, CLERK not kept in it.
    void addScheduleEmployees();
    QToolButton* toolButton(const QString& hint) { return buttonWithHint<QToolButton>(&form(), hint); }
    template <class Button>
    static Button* buttonWithHint(QWidget* window, const QString& hint) {
        for (Button* b : window->findChildren<Button*>())
            if (b->toolTip() == hint) return b;
        return nullptr;
    }

    // The codes the next employee list shows while `open` opens it (closed without a choice).
    QStringList listedEmployees(const std::function<void()>& open) {
        QStringList codes;
        onNextModal<ui::TEmployeeList>([&codes](ui::TEmployeeList* l) {
            QAbstractItemModel* model = l->grid()->model();
            for (int r = 0; r < model->rowCount(); ++r)
                codes.append(model->index(r, 0).data().toString().trimmed());
            l->reject();
        });
        open();
        codes.sort();
        return codes;
    }

    uint32_t m_patientRecno = 0;
    QPointer<ui::TPatientForm> m_patientForm;
    int m_ensured = 0;
    int m_askedRight = 0;
    bool m_cleared = true;
    QStringList m_dialled;
};

TEST_F(BookHandoffs, GoToPatientOpensThePatientWindowOnTheAppointmentsPatient) {
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"DESC", "Ann Smith"}, {"PATIENT", "SMI01"}});
    setUp();
    form().setCurrentRow(rowAt(900, QStringLiteral("Ann Smith")));
    QToolButton* go = toolButton(QStringLiteral("Go to Patient"));
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(go->isEnabled());
    go->click();
    ASSERT_FALSE(m_patientForm.isNull());
    EXPECT_EQ(m_askedRight, ui::kBookPatientsRight);
    EXPECT_TRUE(m_patientForm->isVisible());
    ASSERT_NE(m_patientForm->RecordSource()->cursor(), nullptr);
    EXPECT_EQ(m_patientForm->RecordSource()->cursor()->recordNumber(), m_patientRecno);
}

// The appointment's patient lies on a damaged page of the patient index: the grid's reload says
// so once and shows no phone, and neither the dialer nor the patient window gets another
// patient; each says so.
TEST_F(BookHandoffs, AFailedPatientSearchDialsNothingAndOpensNoWindow) {
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(addRow(*m_files->Patient, {{"CODE", QStringLiteral("A%1").arg(i * 7919 % 1000, 7, 10, QLatin1Char('0'))},
                                               {"PHONE_HOME", "(555)000-0000"}})
                        .ok());
    for (const char* time : {"900", "1000", "1100"})
        addAppt({{"DATE", "1/5/2026"}, {"TIME", time}, {"DESC", "Ann Smith"}, {"PATIENT", "SMI01"}});
    m_files.reset();
    DamageLeafHolding(tablePath(TableNo::Patient).toStdString(), "CODE", m_patientRecno);
    m_files = open();
    ASSERT_FALSE(m_files->StartupFailed);
    m_messages.clear();

    // Each reading of the day (the window's making, then its setting up) says so once, not
    // once a row.
    form();
    ASSERT_EQ(m_messages.shown().size(), 1) << m_messages.lastText().toStdString();
    EXPECT_TRUE(m_messages.lastText().contains("damaged")) << m_messages.lastText().toStdString();
    m_messages.clear();
    setUp();
    EXPECT_EQ(m_messages.shown().size(), 1) << m_messages.lastText().toStdString();
    const int row = rowAt(900, QStringLiteral("Ann Smith"));
    ASSERT_GE(row, 0);
    ui::DayGridModel& model = *form().gridModel();
    for (int column = 2; column < model.columnCount(); ++column)
        EXPECT_EQ(model.data(model.index(row, column), Qt::DisplayRole).toString(), "");

    form().setCurrentRow(row);
    m_messages.clear();
    form().DialClient("PHONE_HOME");
    EXPECT_TRUE(m_dialled.isEmpty()) << m_dialled.join('|').toStdString();
    EXPECT_EQ(m_messages.shown().size(), 1);
    m_messages.clear();
    QToolButton* go = toolButton(QStringLiteral("Go to Patient"));
    ASSERT_NE(go, nullptr);
    go->click();
    EXPECT_EQ(m_ensured, 0);
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_TRUE(m_messages.lastText().contains("damaged")) << m_messages.lastText().toStdString();
}

// A row without a patient on file, and a refused rights test, each say so and open nothing.
TEST_F(BookHandoffs, GoToPatientRefusalsOpenNothing) {
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"DESC", "Walk-in"}, {"PATIENT", "NOBODY"}});
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "1000"}, {"DESC", "Ann Smith"}, {"PATIENT", "SMI01"}});
    setUp();
    struct Case {
        int time;
        bool cleared;
        QString message;
        MessageKind kind;  // a row without a patient is a hint, not a failure
    };
    const Case cases[] = {
        {900, true, ui::kNoPatientSelectedMessage, MessageKind::Information},
        {830, true, ui::kNoPatientSelectedMessage, MessageKind::Information},  // a free row
        {1000, false, QString::fromLatin1(kClearanceRefusedMessage), MessageKind::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        ScriptedMessages messages;
        m_cleared = c.cleared;
        m_ensured = 0;
        form().setCurrentRow(rowAt(c.time));
        form().GoToPatient();
        EXPECT_EQ(messages.lastText(), c.message);
        ASSERT_FALSE(messages.shown().isEmpty());
        EXPECT_EQ(messages.shown().last().kind, c.kind);
        EXPECT_EQ(m_ensured, 0);
        EXPECT_TRUE(m_patientForm.isNull());
    }
}

TEST_F(BookHandoffs, FreeSearchTakesThePatientFromThePatientList) {
    setUp();
    ui::TSearchFreeApptForm search;
    search.Files = m_files.get();
    search.show();
    QPushButton* list = buttonWithHint<QPushButton>(&search, QStringLiteral("List all patients [F5]"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isEnabled());
    ChooseInNextList<ui::TPatientList>(QStringLiteral("SMI01"), int(PatientListSort::Code));
    list->click();
    EXPECT_EQ(search.patientEdit()->text(), "SMI01");
    EXPECT_EQ(search.descEdit()->text(), "Ann B Smith");
    EXPECT_EQ(m_files->Patient->indexName(), "CODE");

    // Closed without a choice: the edits stay as they were.
    search.patientEdit()->setText(QStringLiteral("KEEP"));
    onNextModal<ui::TPatientList>([](ui::TPatientList* l) { l->reject(); });
    list->click();
    EXPECT_EQ(search.patientEdit()->text(), "KEEP");
}

TEST_F(BookHandoffs, EmployeeListShowsTheChosenEmployeesDay) {
    addScheduleEmployees();
    setUp();
    QToolButton* list = toolButton(QStringLiteral("List all employees [F5]"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isEnabled());
    ChooseInNextList<ui::TEmployeeList>(QStringLiteral("DR2"), int(EmployeeListSort::Code));
    list->click();
    EXPECT_EQ(form().book().employee, "DR2");
    EXPECT_EQ(form().employeeName()->text(), "Bob Brown");
    EXPECT_GE(rowAt(1000, QStringLiteral("Bob's patient")), 0);

    // Only the employees kept in the book are listed (F5 opens the list too); a list closed
    // without a choice changes nothing, and the shared employees get their filter back.
    const std::string filter = m_files->Employee->filter();
    QStringList listed;
    onNextModal<ui::TEmployeeList>([&listed](ui::TEmployeeList* l) {
        for (int row = 0; row < l->model()->rowCount(); ++row)
            listed.append(l->model()->index(row, 0).data().toString().trimmed());
        l->reject();
    });
    form().show();
    QApplication::setActiveWindow(&form());
    form().grid()->setFocus();
    QTest::keyClick(form().grid(), Qt::Key_F5);
    EXPECT_EQ(listed, (QStringList{"DR1", "DR2"}));
    EXPECT_EQ(form().book().employee, "DR2");
    EXPECT_EQ(form().employeeName()->text(), "Bob Brown");
    EXPECT_EQ(m_files->Employee->filter(), filter);
}

TEST_F(BookHandoffs, ChangingEmployeeShowsTheirDueTaskReminders) {
    addScheduleEmployees();
    // Due today for DR2, due later for DR2, due today for DR1.
    auto opened = OpenTaskCursor(*m_files);
    ASSERT_TRUE(opened.ok());
    db::Cursor& tasks = **opened;
    for (const Values& v : {Values{{"EMPLOYEE", "DR2"}, {"DATE", "1/5/2026"}, {"TASK", "Call lab"}},
                            Values{{"EMPLOYEE", "DR2"}, {"DATE", "2/5/2026"}, {"TASK", "Order gloves"}},
                            Values{{"EMPLOYEE", "DR1"}, {"DATE", "1/5/2026"}, {"TASK", "Sign charts"}}}) {
        Values row = v;
        row.push_back({"REMINDER", "Y"});
        row.push_back({"DONE", "N"});
        ASSERT_TRUE(addRow(tasks, row).ok());
    }
    ASSERT_TRUE(moveTo(tasks, "TASK", "Call lab"));
    const uint32_t due = tasks.recordNumber();
    QList<uint32_t> shown;
    m_seams.showTaskReminder = [&shown](uint32_t task) { shown.append(task); };
    setUp();
    ChooseInNextList<ui::TEmployeeList>(QStringLiteral("DR2"), int(EmployeeListSort::Code));
    toolButton(QStringLiteral("List all employees [F5]"))->click();
    EXPECT_EQ(form().book().employee, "DR2");
    EXPECT_EQ(shown, QList<uint32_t>{due});
}

TEST_F(BookHandoffs, WeekViewEmployeeListShowsTheChosenEmployeesWeek) {
    addScheduleEmployees();
    ui::TApptWeekForm week(*m_files, {});
    week.Open(QStringLiteral("DR1"), 20260105);
    QToolButton* list = buttonWithHint<QToolButton>(&week, QStringLiteral("List all employees [F5]"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isEnabled());
    ChooseInNextList<ui::TEmployeeList>(QStringLiteral("DR2"), int(EmployeeListSort::Code));
    list->click();
    EXPECT_EQ(week.employee(), "DR2");
    EXPECT_EQ(week.employeeName()->text(), "Bob Brown");

    // Only the employees kept in the book are listed, and the shared filter comes back after.
    const std::string filter = m_files->Employee->filter();
    EXPECT_EQ(listedEmployees([&list] { list->click(); }), (QStringList{"DR1", "DR2"}));
    EXPECT_EQ(m_files->Employee->filter(), filter);
    EXPECT_EQ(week.employee(), "DR2");
}

TEST_F(BookHandoffs, MonthViewEmployeeButtonShowsTheChosenEmployeesMonth) {
    addScheduleEmployees();
    ui::TApptMonthForm month(*m_files, {});
    month.Open(QStringLiteral("DR1"), 20260105);
    QToolButton* list = buttonWithHint<QToolButton>(&month, QStringLiteral("List all employees"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isEnabled());
    const int monday = month.layout().positionOf(5);
    EXPECT_TRUE(month.lines()[monday].isEmpty());
    ChooseInNextList<ui::TEmployeeList>(QStringLiteral("DR2"), int(EmployeeListSort::Code));
    list->click();
    EXPECT_EQ(month.employeeName()->text(), "Bob Brown");
    EXPECT_EQ(month.lines()[monday], QStringList{"2 1000 Bob's patient"});

    // The month's list holds every employee; closed without a choice it changes nothing.
    EXPECT_EQ(listedEmployees([&list] { list->click(); }), (QStringList{"CLERK", "DR1", "DR2"}));
    EXPECT_EQ(month.employeeName()->text(), "Bob Brown");
}

TEST_F(BookHandoffs, GroupViewAddsTheChosenEmployeeAtTheCurrentColumn) {
    addScheduleEmployees();
    ui::TGroupApptForm group(*m_files, {});
    group.resize(900, 500);
    group.Open(20260105);
    ASSERT_EQ(group.employees().size(), 2);  // DR1 and DR2, kept in the book
    QToolButton* add = buttonWithHint<QToolButton>(&group, QStringLiteral("Add schedule"));
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(add->isEnabled());
    group.setCurrent(1, 0);
    ChooseInNextList<ui::TEmployeeList>(QStringLiteral("CLERK"), int(EmployeeListSort::Code));
    add->click();
    QStringList codes;
    for (const GroupColumn& c : group.employees()) codes.append(c.employee);
    EXPECT_EQ(codes, (QStringList{"DR1", "CLERK", "DR2"}));
    EXPECT_EQ(group.employees()[1].name, "Cy Clerk");
    EXPECT_EQ(group.gridModel()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Cy Clerk");
    // DR2's appointment moved with its column.
    bool found = false;
    for (int r = 0; r < group.view().grid().rowCount(); ++r)
        found = found || group.view().grid().cell(2, r).desc == "Bob's patient";
    EXPECT_TRUE(found);

    // A list closed without a choice adds nothing.
    onNextModal<ui::TEmployeeList>([](ui::TEmployeeList* l) { l->reject(); });
    add->click();
    EXPECT_EQ(group.employees().size(), 3);
}

void BookHandoffs::addScheduleEmployees() {
    ASSERT_TRUE(addRow(*m_files->Employee, {{"EMPLOYEE", "DR2"}, {"FIRSTNAME", "Bob"},
                                            {"LASTNAME", "Brown"}, {"SCHEDULE", "T"},
                                            {"APPT_LEN", "30"}, {"FIRST_APPT", "800"},
                                            {"LAST_APPT", "1200"}})
                    .ok());
    ASSERT_TRUE(addRow(*m_files->Employee, {{"EMPLOYEE", "CLERK"}, {"FIRSTNAME", "Cy"},
                                            {"LASTNAME", "Clerk"}, {"SCHEDULE", "F"}})
                    .ok());
    ASSERT_TRUE(addRow(*m_files->Appt, {{"EMPLOYEE", "DR2"}, {"DATE", "1/5/2026"},
                                        {"TIME", "1000"}, {"DESC", "Bob's patient"}})
                    .ok());
}

TEST_F(BookHandoffs, DialPassesThePatientsChosenNumber) {
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"DESC", "Ann Smith"}, {"PATIENT", "SMI01"}});
    setUp();
    QToolButton* dial = toolButton(QStringLiteral("Dial client"));
    ASSERT_NE(dial, nullptr);
    EXPECT_TRUE(dial->isEnabled());
    form().setCurrentRow(rowAt(900, QStringLiteral("Ann Smith")));
    form().DialClient("PHONE_HOME");
    form().setCurrentRow(rowAt(830));  // no patient: nothing is dialled
    form().DialClient("PHONE_HOME");
    EXPECT_EQ(m_dialled, QStringList{QStringLiteral("(555)123-4567")});
}

}  // namespace
}  // namespace tolvenix::test
