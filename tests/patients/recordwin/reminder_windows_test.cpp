// The Reminders window, the Patient Alert dialogs and the main window's Reminder File item.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/shell/clock.h"
#include "patients/reminders/reminder_record.h"
#include "patients/ui/reminders/alert_form.h"
#include "patients/ui/reminders/recall_form.h"
#include "record_window_fixture.h"

namespace tolvenix::test {
namespace {

using ui::TRecallForm;

// Adds two patients and one procedure code, and installs a fixed test clock before the record
// windows. TearDown removes the clock before the base teardown, so no later test reads it.
class ReminderWindows : public RecordWindows {
protected:
    void SetUp() override {
        RecordWindows::SetUp();
        // P1's guarantor kind and client are what a posted reminder copies into its own CLIENT
        // field.
        add(TableNo::Patient, {{"CODE", "P1"}, {"LASTNAME", "Baker"}, {"FIRSTNAME", "Al"},
                               {"CLIENTTYPE", "G"}, {"CLIENT", "G1"}});
        // P10 is a second patient whose alert must not appear among P1's alerts.
        add(TableNo::Patient, {{"CODE", "P10"}, {"LASTNAME", "Cole"}});
        add(TableNo::Code, {{"CODE", "1110"}, {"DESC", "Prophylaxis"}});
        Clock::install(&clock);
        install();
    }
    void TearDown() override {
        Clock::install(nullptr);
        RecordWindows::TearDown();
    }
    TestClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
};

TEST_F(ReminderWindows, ReminderFileItemOpensTheWindowAndPostChecksTheRow) {
    QAction* item = main->menuAction(ui::Command::ReminderFile);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    main->runCommand(ui::Command::ReminderFile);
    auto* form = qobject_cast<TRecallForm*>(main->factory().form(TRecallForm::FormNumber));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());

    // Each type() below makes the form try a post. The post is refused with the message of the
    // first check that fails: first the unknown patient, then the missing date, then the missing
    // description.
    form->BitBtnNewClick();
    type(*form, "PATIENT", "p9");
    EXPECT_FALSE(form->postPending());
    EXPECT_EQ(messages.lastText(), kInvalidRecallPatientMessage);
    // The lowercase code still finds P1. The label shows last and first name with a trailing space
    // where the empty middle name would go.
    type(*form, "PATIENT", "p1");
    EXPECT_EQ(form->LabelPatient->text(), "Baker, Al ");
    EXPECT_FALSE(form->postPending());
    EXPECT_EQ(messages.lastText(), kInvalidRecallDateMessage);
    type(*form, "DATE", "03/10/2026");
    EXPECT_FALSE(form->postPending());
    EXPECT_EQ(messages.lastText(), kMissingRecallDescriptionMessage);
    // The procedure code alone supplies the description: DESC is filled from the code's own
    // description.
    type(*form, "PROCEDURE", "1110");
    form->DBComboBoxType->setCurrentIndex(form->DBComboBoxType->findData("T"));
    // Emitting activated has the same effect as a user picking from the combo. Only after this
    // does the post go through, with ALERT set for type T.
    emit form->DBComboBoxType->activated(form->DBComboBoxType->currentIndex());
    ASSERT_TRUE(form->postPending());
    EXPECT_EQ(valueOf(TableNo::Recall, "PATIENT", "P1", "DESC"), "Prophylaxis");
    EXPECT_EQ(valueOf(TableNo::Recall, "PATIENT", "P1", "CLIENT"), "G1");
    EXPECT_EQ(valueOf(TableNo::Recall, "PATIENT", "P1", "ALERT"), "T");
}

TEST_F(ReminderWindows, PageKeysStayAtTheEndsAndDeleteAsksFirst) {
    for (const char* d : {"First", "Second", "Third"}) {
        add(TableNo::Recall, {{"PATIENT", "P1"}, {"DESC", d}, {"DATE", "3/1/2026"}});
    }
    TRecallForm* form = open<TRecallForm>();
    ASSERT_NE(form, nullptr);
    // Reads DESC of the row the form's table currently stands on.
    const auto desc = [form] { return form->table()->asString("DESC"); };
    QTest::keyClick(form->DBEditPatient, Qt::Key_PageDown);
    QTest::keyClick(form->DBEditPatient, Qt::Key_PageDown);
    EXPECT_EQ(desc(), "Third");
    // PageDown on the last row stays on the last row, and Ctrl+PageUp jumps back to the first.
    QTest::keyClick(form->DBEditPatient, Qt::Key_PageDown);
    EXPECT_EQ(desc(), "Third");
    QTest::keyClick(form->DBEditPatient, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(desc(), "First");

    // Cancel on the delete question leaves all three rows. Yes then deletes one, and the question
    // shown is the record-delete question.
    messages.answer(MessageAnswer::Cancel);
    form->DeleteClick();
    EXPECT_EQ(count(TableNo::Recall), 3);
    messages.answer(MessageAnswer::Yes);
    form->DeleteClick();
    EXPECT_EQ(count(TableNo::Recall), 2);
    EXPECT_EQ(messages.lastText(), ui::kRecordDeleteQuestion);
}

TEST_F(ReminderWindows, AlertsShowInDateOrderAndRemoveAlertDeletesOnlyTheOneShown) {
    // With kind A and the clock's day, only Earlier (type T) and Later (type A) are due. Tomorrow
    // is dated after today, Lookup is type L, and Other belongs to P10. They appear earliest
    // first.
    add(TableNo::Recall, {{"PATIENT", "P1"}, {"RCL_TYPE", "A"}, {"DESC", "Later"}, {"DATE", "3/5/2026"}});
    add(TableNo::Recall, {{"PATIENT", "P1"}, {"RCL_TYPE", "T"}, {"DESC", "Earlier"}, {"DATE", "3/1/2026"}});
    add(TableNo::Recall, {{"PATIENT", "P1"}, {"RCL_TYPE", "A"}, {"DESC", "Tomorrow"}, {"DATE", "3/11/2026"}});
    add(TableNo::Recall, {{"PATIENT", "P1"}, {"RCL_TYPE", "L"}, {"DESC", "Lookup"}, {"DATE", "3/1/2026"}});
    add(TableNo::Recall, {{"PATIENT", "P10"}, {"RCL_TYPE", "A"}, {"DESC", "Other"}, {"DATE", "3/1/2026"}});
    ui::TAlertForm* alert = ui::AlertForm();
    ASSERT_NE(alert, nullptr);

    QStringList shown;
    // The answer is a std::function so that, from inside the first dialog, it can arm itself again
    // for the dialog that follows.
    std::function<void(ui::TAlertForm*)> answer = [&](ui::TAlertForm* d) {
        shown << d->Memo1->toPlainText().split('\n').first().trimmed();
        EXPECT_EQ(d->windowTitle(), "Patient Alert");
        EXPECT_EQ(d->LabelCode->text(), "P1");
        EXPECT_EQ(d->LabelName->text(), "Baker, Al ");
        EXPECT_FALSE(d->CheckBoxRemove->isChecked());
        // The first is removed, the second kept; the next dialog is waited for.
        d->CheckBoxRemove->setChecked(shown.size() == 1);
        if (shown.size() == 1) onNextModal<ui::TAlertForm>(answer);
        d->BitBtnOK->click();
    };
    onNextModal<ui::TAlertForm>(answer);
    alert->CheckRecall("P1", "A");
    EXPECT_EQ(shown, (QStringList{"Earlier", "Later"}));
    EXPECT_EQ(count(TableNo::Recall), 4);
    EXPECT_EQ(valueOf(TableNo::Recall, "DESC", "Earlier", "DESC"), "<none>");
    EXPECT_EQ(valueOf(TableNo::Recall, "DESC", "Other", "DESC"), "Other");
}

}  // namespace
}  // namespace tolvenix::test
