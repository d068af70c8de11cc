/*
 * Drives the appointment detail dialog, the repeat dialog and the schedule options dialog through
 * the schedule form fixture, then checks what reached the tables. Each test seeds rows and calls
 * setUp() to build the form. It then picks a row with rowAt and registers an onNextModal callback,
 * which runs the dialog once it opens. The dialog opens from EditAppointment or ScheduleOptions,
 * so the callback must be registered before that call. m_messages records each message shown and
 * gives preset answers to questions, which lets the tests follow refusals, damage warnings and the
 * series question.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>

#include "core/memo_blocks.h"
#include "core/ui/kit/date_edit.h"
#include "schedule/schedule_time.h"
#include "schedule/ui/appt_detail_form.h"
#include "schedule/ui/appt_repeat_form.h"
#include "schedule/ui/resource_form.h"
#include "schedule_form_fixture.h"

namespace tolvenix::test {
namespace {

using ApptDetailFormTest = ScheduleFormTest;

// Leaving the procedure field looks up CROWN in the code table and fills the length, 45 minutes
// shown as 00:45. On save the code's colour is copied to the appointment, TIME is kept as HHMM
// (1000) and LENGTH as minutes (45). The form then selects the new row.
TEST_F(ApptDetailFormTest, NewAppointmentFromAFreeRow) {
    ASSERT_TRUE(addRow(*m_files->Code, {{"CODE", "CROWN"}, {"DESC", "Crown"}, {"APPT_LEN", "45"},
                                        {"APPT_COLOR", "65280"}})
                    .ok());
    setUp();
    // The free 09:30 row sets the dialog's date to 1/5/2026 and its time to 09:30, with a length
    // of 00:00.
    form().setCurrentRow(rowAt(930));
    onNextModal<ui::TApptDetailForm>([](ui::TApptDetailForm* d) {
        EXPECT_EQ(d->dateEdit()->dateText(), " 1/ 5/2026");
        EXPECT_EQ(d->timeEdit()->text(), "09:30");
        EXPECT_EQ(d->amPm()->currentText(), "AM");
        EXPECT_EQ(d->lengthEdit()->text(), "00:00");
        d->descEdit()->setText(QStringLiteral("Crown prep"));
        d->procedureEdit()->setText(QStringLiteral("CROWN"));
        d->procedureLeft();
        EXPECT_EQ(d->lengthEdit()->text(), "00:45");
        d->spinTime(true);  // 10:00 on the 30-minute grid
        d->BitBtnOKClick();
    });
    form().EditAppointment();
    db::Cursor& appt = *m_files->Appt;
    ASSERT_TRUE(moveTo(appt, "DESC", "Crown prep"));
    EXPECT_EQ(appt.asNumber("TIME"), 1000);
    EXPECT_EQ(appt.asNumber("LENGTH"), 45);
    EXPECT_EQ(appt.asNumber("COLOR"), 65280);
    EXPECT_EQ(appt.asNumber("REPEAT"), 0);
    EXPECT_EQ(YmdOfJulian(appt.asDate("DATE")), 20260105);
    const int row = rowAt(1000, QStringLiteral("Crown prep"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(form().currentRow(), row);
}

// The series' exception list became unreadable after the day was read: the dialog says so when
// it opens, and saving the whole series keeps the stored list as it is (never one built from
// the failed read).
TEST_F(ApptDetailFormTest, ASeriesWithAnUnreadableListKeepsItOnSave) {
    const uint32_t series = addAppt({{"DATE", "1/1/2026"}, {"TIME", "1000"}, {"DESC", "Huddle"},
                                     {"REPEAT", "1"}, {"FREQUENCY", "1"},
                                     {"EXCEPTIONS", "20251231"}});
    setUp();
    form().setCurrentRow(rowAt(1000, QStringLiteral("Huddle")));
    // The memo is broken after the row was chosen, so the dialog's own read is the one that fails.
    BreakMemoHolding(tablePath(TableNo::Appt).toStdString(), "20251231");
    // Messages are cleared so the checks in the dialog see only what it showed when it opened.
    m_messages.clear();
    onNextModal<ui::TApptDetailForm>([this](ui::TApptDetailForm* d) {
        ASSERT_FALSE(m_messages.shown().isEmpty());
        EXPECT_TRUE(m_messages.lastText().contains("damaged")) << m_messages.lastText().toStdString();
        d->descEdit()->setText(QStringLiteral("Team huddle"));
        // The preset Yes answers the question about changing the series, which is checked below.
        m_messages.answer(MessageAnswer::Yes);  // every instance
        d->BitBtnOKClick();
    });
    form().EditAppointment();
    bool asked = false;
    for (const Message& m : m_messages.shown()) asked = asked || m.text == kModifySeriesQuestion;
    EXPECT_TRUE(asked);
    db::Cursor& appt = *m_files->Appt;
    ASSERT_TRUE(appt.goTo(series).ok());
    EXPECT_EQ(appt.asString("DESC"), "Team huddle");
    // The memo still reads as Corrupt, so the save left the stored list unwritten.
    EXPECT_EQ(appt.memoText("EXCEPTIONS").status().kind(), db::ErrorKind::Corrupt);
}

// Notes that cannot be read show empty and read-only; the rest of the appointment saves and the
// stored notes stay as they are.
TEST_F(ApptDetailFormTest, NotesThatCannotBeReadAreNotTypedOver) {
    const uint32_t appt = addAppt({{"DATE", "1/5/2026"}, {"TIME", "1000"}, {"DESC", "Cleaning"},
                                   {"NOTES", "Premedicate before any work"}});
    setUp();
    form().setCurrentRow(rowAt(1000, QStringLiteral("Cleaning")));
    const QByteArray damaged =
        BreakMemoHolding(tablePath(TableNo::Appt).toStdString(), "Premedicate before any work");
    m_messages.clear();
    onNextModal<ui::TApptDetailForm>([this](ui::TApptDetailForm* d) {
        ASSERT_FALSE(m_messages.shown().isEmpty());
        EXPECT_TRUE(m_messages.lastText().contains("damaged")) << m_messages.lastText().toStdString();
        // The notes field is empty and read-only, so nothing typed there can replace the stored
        // notes on save.
        EXPECT_TRUE(d->notesEdit()->isReadOnly());
        EXPECT_TRUE(d->notesEdit()->toPlainText().isEmpty());
        d->descEdit()->setText(QStringLiteral("Deep cleaning"));
        d->BitBtnOKClick();
    });
    form().EditAppointment();
    db::Cursor& row = *m_files->Appt;
    ASSERT_TRUE(row.goTo(appt).ok());
    EXPECT_EQ(row.asString("DESC"), "Deep cleaning");
    EXPECT_EQ(row.memoText("NOTES").status().kind(), db::ErrorKind::Corrupt);
}

// Tab goes down the dialog's fields as they are read, from Description to Notes, and reaches
// every edit before the buttons: none is left for after OK.
TEST_F(ApptDetailFormTest, TabGoesDownEveryFieldBeforeTheButtons) {
    setUp();
    form().setCurrentRow(rowAt(930));
    onNextModal<ui::TApptDetailForm>([](ui::TApptDetailForm* d) {
        // Each widget's top is taken in the dialog's coordinates so that positions inside
        // different group boxes can be compared.
        const auto top = [d](const QWidget* w) { return w->mapTo(d, QPoint(0, 0)).y(); };
        QSet<QWidget*> before;
        QWidget* from = d->descEdit();
        for (QWidget* w = from->nextInFocusChain(); w && w != d->descEdit();
             w = w->nextInFocusChain()) {
            if (!d->isAncestorOf(w) || !w->isVisible() || !(w->focusPolicy() & Qt::TabFocus))
                continue;
            if (qobject_cast<QPushButton*>(w)) break;  // the buttons come last
            // The 2-pixel slack lets fields on the same line sit a little higher than the field
            // before them.
            EXPECT_GE(top(w), top(from) - 2) << w->accessibleName().toStdString();
            before << w;
            from = w;
        }
        for (QLineEdit* edit : d->findChildren<QLineEdit*>()) {
            if (edit != d->descEdit() && edit->isVisible() &&
                (edit->focusPolicy() & Qt::TabFocus) &&
                !qobject_cast<QComboBox*>(edit->parentWidget())) {
                EXPECT_TRUE(before.contains(edit)) << edit->accessibleName().toStdString();
            }
        }
        d->reject();
    });
    form().EditAppointment();
}

TEST_F(ApptDetailFormTest, BadTimeIsRefusedAndCancelStoresNothing) {
    setUp();
    form().setCurrentRow(rowAt(930));
    onNextModal<ui::TApptDetailForm>([this](ui::TApptDetailForm* d) {
        d->descEdit()->setText(QStringLiteral("Typo"));
        // "1375" has 75 minutes and is refused. The dialog stays open, and rejecting it leaves the
        // appointment table empty.
        d->timeEdit()->setText(QStringLiteral("1375"));
        d->BitBtnOKClick();
        EXPECT_EQ(m_messages.lastText(), kInvalidTimeMessage);
        EXPECT_TRUE(d->isVisible());
        d->reject();
    });
    form().EditAppointment();
    EXPECT_EQ(rowCount(*m_files->Appt), 0);
}

// The alarm's lead time and the length are read as what was typed, or refused with the dialog
// kept open: a partly filled length never moves a digit to another place.
TEST_F(ApptDetailFormTest, ALeadTimeOrLengthThatIsNoNumberIsRefused) {
    setUp();
    form().setCurrentRow(rowAt(930));
    onNextModal<ui::TApptDetailForm>([this](ui::TApptDetailForm* d) {
        d->descEdit()->setText(QStringLiteral("Check"));
        // Each text mixes digits with a letter, an exponent or a decimal point. Each one must give
        // exactly one message that quotes the typed text, and the dialog must stay open.
        for (const char* typed : {"4O", "2x", "abc", "1e3", "1.5"}) {
            SCOPED_TRACE(typed);
            d->alarmLeadEdit()->setText(QString::fromLatin1(typed));
            m_messages.clear();
            d->BitBtnOKClick();
            ASSERT_EQ(m_messages.shown().size(), 1);
            EXPECT_TRUE(m_messages.lastText().contains(QString::fromLatin1(typed)));
            EXPECT_TRUE(d->isVisible());
        }
        d->alarmLeadEdit()->setText(QStringLiteral("15"));
        d->lengthEdit()->setText(QStringLiteral("1"));  // "1_:__"
        m_messages.clear();
        d->BitBtnOKClick();
        EXPECT_EQ(m_messages.lastText(), kInvalidTimeMessage);
        EXPECT_TRUE(d->isVisible());
        // "0130" reads as 01:30, which is stored as 90 minutes.
        d->lengthEdit()->setText(QStringLiteral("0130"));
        d->BitBtnOKClick();
    });
    form().EditAppointment();
    db::Cursor& appt = *m_files->Appt;
    ASSERT_TRUE(moveTo(appt, "DESC", "Check"));
    EXPECT_EQ(appt.asNumber("ALARM_LEAD"), 15);
    EXPECT_EQ(appt.asNumber("LENGTH"), 90);
}

// Answering Yes to the all-instances question edits the series itself. The dialog shows the
// series' start date, not the selected day, and its end is 0 for an open series. OK in the repeat
// dialog keeps the end blank, so the save leaves END_DATE blank and DAY_OF_WK as it was.
TEST_F(ApptDetailFormTest, AnOpenSeriesStaysOpenThroughTheRepeatDialog) {
    const uint32_t series = addAppt({{"DATE", "1/1/2026"}, {"TIME", "1000"}, {"DESC", "Huddle"},
                                     {"REPEAT", "2"}, {"FREQUENCY", "1"}, {"DAY_OF_WK", "0111110"}});
    setUp();
    form().setCurrentRow(rowAt(1000));
    m_messages.answer(MessageAnswer::Yes);  // all instances
    onNextModal<ui::TApptDetailForm>([](ui::TApptDetailForm* d) {
        EXPECT_EQ(d->repeatRecord().end, 0);
        EXPECT_EQ(d->dateEdit()->dateText(), " 1/ 1/2026");  // the series' start
        onNextModal<ui::TApptRepeatForm>([](ui::TApptRepeatForm* r) {
            EXPECT_TRUE(r->endEdit()->text().remove(QLatin1Char('/')).trimmed().isEmpty());
            r->BitBtnOKClick();
        });
        d->RepeatClick();
        d->descEdit()->setText(QStringLiteral("Team huddle"));
        d->BitBtnOKClick();
    });
    form().EditAppointment();
    db::Cursor& appt = *m_files->Appt;
    ASSERT_TRUE(appt.goTo(series).ok());
    EXPECT_EQ(appt.asString("DESC"), "Team huddle");
    EXPECT_TRUE(appt.isBlank("END_DATE"));
    EXPECT_EQ(appt.asString("DAY_OF_WK"), "0111110");
}

// The weekday rule is checked first: weekly with no weekday shows kRepeatWeekdayMessage. Once a
// weekday is ticked, an interval of 0 shows kRepeatEveryMessage. Both dialogs are rejected, so
// nothing is stored.
TEST_F(ApptDetailFormTest, WeeklySeriesWithoutWeekdaysIsRefused) {
    setUp();
    form().setCurrentRow(rowAt(930));
    onNextModal<ui::TApptDetailForm>([this](ui::TApptDetailForm* d) {
        onNextModal<ui::TApptRepeatForm>([this](ui::TApptRepeatForm* r) {
            r->setKind(RepeatWeekly);
            r->BitBtnOKClick();
            EXPECT_EQ(m_messages.lastText(), kRepeatWeekdayMessage);
            EXPECT_TRUE(r->isVisible());
            r->everyEdit()->setText(QStringLiteral("0"));
            r->weekdayBox(1)->setChecked(true);
            r->BitBtnOKClick();
            EXPECT_EQ(m_messages.lastText(), kRepeatEveryMessage);
            r->reject();
        });
        d->RepeatClick();
        d->reject();
    });
    form().EditAppointment();
    EXPECT_EQ(rowCount(*m_files->Appt), 0);
}

// The employee's 45-minute length matches no entry in the length list, so the box shows no
// selection. The save keeps APPT_LEN at 45. On the 12-hour clock, 00:30 is refused. Then 01:30 PM
// and 04:00 PM are stored as 1330 and 1600, and the book's first row moves to 13:30.
TEST_F(ApptDetailFormTest, ScheduleOptionsTimesAndAnUnlistedLength) {
    db::Cursor& employees = *m_files->Employee;
    ASSERT_TRUE(moveTo(employees, "EMPLOYEE", "DR1"));
    ASSERT_TRUE(employees.edit().ok());
    ASSERT_TRUE(employees.setNumber("APPT_LEN", 45).ok());
    ASSERT_TRUE(employees.post().ok());
    setUp();
    onNextModal<ui::TResourceForm>([this](ui::TResourceForm* r) {
        EXPECT_EQ(r->lengthBox()->currentIndex(), -1);
        EXPECT_EQ(r->firstEdit()->text(), "08:00");
        r->firstEdit()->setText(QStringLiteral("00:30"));
        r->BitBtnOKClick();
        EXPECT_EQ(m_messages.lastText(), kInvalidTimeMessage);
        r->firstEdit()->setText(QStringLiteral("01:30"));
        r->firstAmPm()->setCurrentIndex(1);
        r->lastEdit()->setText(QStringLiteral("04:00"));
        r->lastAmPm()->setCurrentIndex(1);
        r->BitBtnOKClick();
    });
    form().ScheduleOptions();
    ASSERT_TRUE(moveTo(employees, "EMPLOYEE", "DR1"));
    EXPECT_EQ(employees.asNumber("FIRST_APPT"), 1330);
    EXPECT_EQ(employees.asNumber("LAST_APPT"), 1600);
    EXPECT_EQ(employees.asNumber("APPT_LEN"), 45);
    EXPECT_EQ(form().book().rows().first().time, 1330);
}

}  // namespace
}  // namespace tolvenix::test
