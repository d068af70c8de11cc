/*
 * Tests of the appointment book against its fixture. Each case seeds appointment, code or patient
 * rows, reads one day into the grid with read(), changes rows through the book, then checks the
 * grid or the appointment table it wrote back. The day read is kBookDate unless a test sets
 * m_book.date itself. rowAt finds a grid row by time and, optionally, description, and gives -1
 * when nothing matches. Answers to the book's questions are queued in m_messages before the call
 * that asks them.
 */
#include "book_fixture.h"
#include "core/damaged_number.h"
#include "core/other_workstation.h"

namespace tolvenix::test {
namespace {

using ApptBookTest = BookTest;

TEST_F(ApptBookTest, ReadsSinglesSeriesAndCodeColours) {
    // The code row gives D1110 a colour of 255, which the 9:00 appointment using that procedure
    // shows in its grid row.
    ASSERT_TRUE(addRow(m_files[TableNo::Code], {{"CODE", "D1110"}, {"APPT_COLOR", "255"}}).ok());
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"DESC", "Cleaning"}, {"PROCEDURE", "D1110"}});
    addAppt({{"DATE", "1/6/2026"}, {"TIME", "900"}, {"DESC", "Tomorrow"}});
    addAppt({{"EMPLOYEE", "DR2"}, {"DATE", "1/5/2026"}, {"TIME", "930"}, {"DESC", "Other doctor"}});
    // A series that starts before the book day still shows on that day, as an occurrence rather
    // than a single.
    addAppt({{"DATE", "1/1/2026"}, {"TIME", "930"}, {"DESC", "Lunch"}, {"REPEAT", "1"},
             {"FREQUENCY", "1"}});
    addAppt({{"DATE", "1/1/2026"}, {"TIME", "800"}, {"DESC", "Gone"}, {"REPEAT", "1"},
             {"FREQUENCY", "1"}, {"PILOT_STAT", "2"}});
    read();
    // The 8:00 series with PILOT_STAT 2 is left out, so only the Lunch series is held and its 8:00
    // row stays free.
    ASSERT_EQ(m_book.series().size(), 1);
    EXPECT_EQ(m_book.rows()[rowAt(900)].desc, "Cleaning");
    EXPECT_EQ(m_book.rows()[rowAt(900)].color, 255);
    EXPECT_EQ(m_book.rows()[rowAt(930)].desc, "Lunch");
    EXPECT_TRUE(m_book.rows()[rowAt(930)].occurrence);
    // The 1/6 appointment is on another day and the DR2 one is for another employee, so no row
    // carries either description.
    EXPECT_EQ(rowAt(0, QStringLiteral("Tomorrow")), -1);
    EXPECT_EQ(rowAt(930, QStringLiteral("Other doctor")), -1);
    EXPECT_TRUE(m_book.rows()[rowAt(800)].isFree());
}

TEST_F(ApptBookTest, WritesOnlyWhatTheGridChanged) {
    const uint32_t single = addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"DESC", "Smith"}});
    const uint32_t series = addAppt({{"DATE", "1/1/2026"}, {"TIME", "930"}, {"DESC", "Lunch"},
                                     {"REPEAT", "1"}, {"FREQUENCY", "1"}, {"STATUS", "7"}});
    read();
    ASSERT_TRUE(m_book.dayHeld());
    m_book.setDescription(rowAt(800), QStringLiteral("New patient"));
    m_book.setRowStatus(rowAt(900), StatusCancelled);
    m_book.setDescription(rowAt(930), QString());  // an occurrence is not cleared from the grid
    ASSERT_TRUE(m_book.WriteAppts().ok());

    // The untouched series keeps its DESC and STATUS 7, even though its occurrence's description
    // was cleared in the grid.
    ASSERT_TRUE(appt().goTo(series).ok());
    EXPECT_EQ(appt().asString("DESC"), "Lunch");
    EXPECT_EQ(appt().asNumber("STATUS"), 7);
    ASSERT_TRUE(appt().goTo(single).ok());
    // The cancelled status sets CANCEL, leaves MISSED off and sets PILOT_STAT to 1 on the changed
    // single.
    EXPECT_EQ(appt().asNumber("STATUS"), StatusCancelled);
    EXPECT_TRUE(appt().asBool("CANCEL"));
    EXPECT_FALSE(appt().asBool("MISSED"));
    EXPECT_EQ(appt().asNumber("PILOT_STAT"), 1);
    // The description typed into the free 8:00 row becomes a new record on the book day, ending
    // the same day, with PILOT_STAT blank.
    ASSERT_TRUE(moveTo(appt(), "DESC", "New patient"));
    EXPECT_EQ(YmdOfJulian(appt().asDate("DATE")), kBookDate);
    EXPECT_EQ(YmdOfJulian(appt().asDate("END_DATE")), kBookDate);
    EXPECT_EQ(appt().asNumber("TIME"), 800);
    EXPECT_TRUE(appt().isBlank("PILOT_STAT"));

    // Clearing a single row's description deletes it.
    read();
    m_book.setDescription(rowAt(900, QStringLiteral("Smith")), QString());
    ASSERT_TRUE(m_book.WriteAppts().ok());
    EXPECT_FALSE(moveTo(appt(), "DESC", "Smith"));
}

TEST_F(ApptBookTest, TypedRowsAreWrittenBeforeEveryRead) {
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"DESC", "Smith"}});
    read();
    // The book already points at the next day when the read comes: the row keeps its own day.
    m_book.setDescription(rowAt(800), QStringLiteral("Typed first"));
    m_book.date = 20260106;
    // ReadAppts first writes the pending 8:00 row under the day it was typed on, kBookDate, not
    // under the new date 20260106.
    ASSERT_TRUE(m_book.ReadAppts().ok());
    ASSERT_TRUE(moveTo(appt(), "DESC", "Typed first"));
    EXPECT_EQ(YmdOfJulian(appt().asDate("DATE")), kBookDate);
    EXPECT_EQ(appt().asNumber("TIME"), 800);

    // Deleting another appointment reads the day again: the typed row is written first.
    m_book.date = kBookDate;
    read();
    m_book.setDescription(rowAt(830), QStringLiteral("Typed second"));
    m_messages.answer(MessageAnswer::Yes);
    ASSERT_TRUE(m_book.DeleteRow(rowAt(900, QStringLiteral("Smith")), true));
    // The typed row is still in the grid after the delete's re-read, because it was saved before
    // the re-read.
    EXPECT_GE(rowAt(830, QStringLiteral("Typed second")), 0);
    EXPECT_TRUE(moveTo(appt(), "DESC", "Typed second"));
    EXPECT_FALSE(moveTo(appt(), "DESC", "Smith"));
}

TEST_F(ApptBookTest, MissedSetsMissed) {
    const uint32_t single = addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"DESC", "Smith"}});
    read();
    // Choosing Missed returns Done at once, and the write then sets MISSED without CANCEL.
    EXPECT_EQ(m_book.ChooseStatus(rowAt(900), StatusMissed), ApptBook::StatusResult::Done);
    ASSERT_TRUE(m_book.WriteAppts().ok());
    ASSERT_TRUE(appt().goTo(single).ok());
    EXPECT_TRUE(appt().asBool("MISSED"));
    EXPECT_FALSE(appt().asBool("CANCEL"));
}

TEST_F(ApptBookTest, DeletingOneOccurrenceAddsAnException) {
    const uint32_t series = addAppt({{"DATE", "1/1/2026"}, {"TIME", "930"}, {"DESC", "Lunch"},
                                     {"REPEAT", "1"}, {"FREQUENCY", "1"},
                                     {"EXCEPTIONS", "20260102"}});
    read();
    m_messages.answer(MessageAnswer::Yes);  // delete appointment?
    m_messages.answer(MessageAnswer::No);   // only this one
    ASSERT_TRUE(m_book.DeleteRow(rowAt(930), true));
    // The first message is the delete confirmation, so the series question is expected second.
    EXPECT_EQ(m_messages.shown().at(1).text, kDeleteSeriesQuestion);
    ASSERT_TRUE(appt().goTo(series).ok());
    // The book day, 20260105, is appended after the exception already stored, separated by a
    // comma.
    EXPECT_EQ(*appt().memoText("EXCEPTIONS"), "20260102,20260105");
    EXPECT_TRUE(m_book.rows()[rowAt(930)].isFree());

    // Yes removes the whole series.
    m_book.date = 20260107;
    read();
    m_messages.answer(MessageAnswer::Yes);
    ASSERT_TRUE(m_book.DeleteRow(rowAt(930), false));
    EXPECT_EQ(rowCount(appt()), 0);
}

TEST_F(ApptBookTest, PasteUnderDayLocking) {
    ASSERT_TRUE(addRow(m_files[TableNo::Patient], {{"CODE", "P1"}, {"FIRSTNAME", "Ann"},
                                                   {"LASTNAME", "Lee"}, {"COPAY", "15"}})
                    .ok());
    // An older row that looks the same as the pasted one must not get its notes.
    const uint32_t older =
        addAppt({{"DATE", "1/5/2026"}, {"TIME", "830"}, {"DESC", "Ann Lee"}, {"PATIENT", "P1"},
                 {"NOTES", "x"}});
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"DESC", "Taken"}});
    read();
    // Copying the 8:30 row fills the clipboard, and its notes are then replaced so the pasted
    // records can be told apart from the older one.
    m_book.Copy(rowAt(830));
    ASSERT_TRUE(m_book.clipboard.valid);
    m_book.clipboard.notes = QStringLiteral("Bring x-rays");

    // A paste onto the copied row itself and a paste onto the taken 9:00 row each add an
    // appointment, and the second lands at 9:00 with the copied description.
    const int first = m_book.Paste(rowAt(830));
    ASSERT_GE(first, 0);
    const int second = m_book.Paste(rowAt(900, QStringLiteral("Taken")));
    ASSERT_GE(second, 0);
    EXPECT_EQ(m_book.rows()[second].desc, "Ann Lee");
    EXPECT_EQ(m_book.rows()[second].time, 900);
    ASSERT_TRUE(appt().goTo(older).ok());
    EXPECT_EQ(*appt().memoText("NOTES"), "x");
    int pasted = 0;
    // The loop counts records with the pasted description other than the older one; there must be
    // exactly two, each with the clipboard notes and ending on the book day.
    for (db::Status s = appt().first(); s && !appt().eof(); s = appt().next()) {
        if (appt().recordNumber() == older || appt().asString("DESC") != "Ann Lee") continue;
        ++pasted;
        EXPECT_EQ(*appt().memoText("NOTES"), "Bring x-rays");
        EXPECT_EQ(YmdOfJulian(appt().asDate("END_DATE")), kBookDate);
    }
    EXPECT_EQ(pasted, 2);

    // Without notes in the clipboard, a co-pay note is written for the patient.
    m_book.FillFromPatient(QStringLiteral("P1"), QStringLiteral("Ann"), QString(),
                           QStringLiteral("Lee"));
    const int third = m_book.Paste(rowAt(800));
    ASSERT_TRUE(appt().goTo(m_book.rows()[third].recno).ok());
    // With no notes in the clipboard, the patient's COPAY of 15 is written as a note showing a
    // dollar sign and two decimals.
    EXPECT_EQ(*appt().memoText("NOTES"), "Co-pay of $15.00");
}

// A co-pay whose bytes are not a number is told with the field named, never taken for no
// co-pay (a pasted appointment without its note and nothing said).
TEST_F(ApptBookTest, ACopayThatIsNoNumberIsToldNotTakenForNone) {
    ASSERT_TRUE(addRow(m_files[TableNo::Patient], {{"CODE", "P1"}, {"FIRSTNAME", "Ann"},
                                                   {"LASTNAME", "Lee"}, {"COPAY", "15"}})
                    .ok());
    // The COPAY of patient P1 is damaged in the stored table, after the row was added through the
    // fixture.
    DamageNumber(path(TableNo::Patient), "CODE", "P1", "COPAY");
    read();
    m_book.FillFromPatient(QStringLiteral("P1"), QStringLiteral("Ann"), QString(),
                           QStringLiteral("Lee"));
    // The message list is cleared so that the last message checked can only come from Paste.
    m_messages.clear();
    m_book.Paste(rowAt(800));
    EXPECT_TRUE(m_messages.lastText().contains("does not hold a number") &&
                m_messages.lastText().contains("COPAY"))
        << m_messages.lastText().toStdString();
}

TEST_F(ApptBookTest, AppointmentLockingPastesAndRefusesAHeldRow) {
    const uint32_t held = addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"DESC", "Smith"}});
    // With day locking off, the read holds no day and creates no lock rows.
    m_book.dayLocking = false;
    read();
    EXPECT_FALSE(m_book.dayHeld());
    EXPECT_EQ(lockRows(), 0);
    m_book.FillFromPatient(QStringLiteral("P9"), QStringLiteral("Bo"), QStringLiteral("K"),
                           QStringLiteral("Dee"));
    const int row = m_book.Paste(rowAt(900));  // added even onto a taken row
    ASSERT_GE(row, 0);
    // The pasted description joins the first, middle and last names with single spaces.
    EXPECT_EQ(m_book.rows()[row].desc, "Bo K Dee");
    ASSERT_TRUE(moveTo(appt(), "DESC", "Bo K Dee"));
    EXPECT_EQ(appt().asNumber("PILOT_STAT"), 1);

    OtherWorkstation other;
    // While another workstation holds the Smith record, its status change is refused with the
    // in-use message; after release, the same change is Done.
    ASSERT_TRUE(other.hold(path(TableNo::Appt), held));
    EXPECT_EQ(m_book.ChooseStatus(rowAt(900, QStringLiteral("Smith")), StatusSignedIn),
              ApptBook::StatusResult::Refused);
    EXPECT_EQ(m_messages.lastText(), kApptRecordInUseMessage);
    other.releaseAll();
    EXPECT_EQ(m_book.ChooseStatus(rowAt(900, QStringLiteral("Smith")), StatusSignedIn),
              ApptBook::StatusResult::Done);
}

TEST_F(ApptBookTest, InsertStopsAtTheListSize) {
    m_book.settings = {5, 100, 2355};
    read();
    // With these settings, the read gives 276 rows, and inserting at row 3 grows the list until
    // one row short of kMaxDayRows.
    ASSERT_EQ(m_book.rowCount(), 276);
    while (m_book.rowCount() < kMaxDayRows - 1) ASSERT_EQ(m_book.InsertRow(3), 3);
    const int before = m_book.rowCount();
    // The insert at the limit still returns row 3 but adds no row, so the count stays the same.
    EXPECT_EQ(m_book.InsertRow(3), 3);
    EXPECT_EQ(m_book.rowCount(), before);
    EXPECT_EQ(m_book.rows()[3].time, m_book.rows()[4].time);
}

}  // namespace
}  // namespace tolvenix::test
