#pragma once

// The day view over a practice created in a temporary folder, on a test clock.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "core/file_form_test_util.h"
#include "core/rules_on_post_fixture.h"
#include "core/shell/clock.h"
#include "core/test_app.h"
#include "schedule/appt_rows.h"
#include "schedule/ui/day_grid_model.h"
#include "schedule/ui/schedule_calendar.h"
#include "schedule/ui/schedule_form.h"

namespace tolvenix::test {

class ScheduleFormTest : public PracticeTest {
protected:
    void SetUp() override {
        PracticeTest::SetUp();
        EnsureTestApplication();
        Clock::install(&m_clock);
        createPractice();
        m_files = open();
        ASSERT_FALSE(m_files->StartupFailed);
        ASSERT_TRUE(addRow(*m_files->Employee, {{"EMPLOYEE", "DR1"}, {"FIRSTNAME", "Helen"},
                                                {"LASTNAME", "Adams"}, {"SCHEDULE", "T"},
                                                {"APPT_LEN", "30"}, {"FIRST_APPT", "800"},
                                                {"LAST_APPT", "1200"}})
                        .ok());
    }
    void TearDown() override {
        m_form.reset();
        m_files.reset();
        Clock::install(nullptr);
        PracticeTest::TearDown();
    }

    // Firm.OPTIONS position 54: "A" appointment locking.
    void setLocking(char mode) {
        db::Cursor& firm = *m_files->Firm;
        ASSERT_TRUE(firm.first().ok());
        ASSERT_TRUE(firm.edit().ok());
        QString options = QString::fromStdString(firm.asString("OPTIONS")).leftJustified(80);
        options[53] = QLatin1Char(mode);
        ASSERT_TRUE(firm.setString("OPTIONS", options.toStdString()).ok());
        ASSERT_TRUE(firm.post().ok());
    }
    uint32_t addAppt(Values values) {
        values.insert(values.begin(), {"EMPLOYEE", "DR1"});
        EXPECT_TRUE(addRow(*m_files->Appt, values).ok());
        return m_files->Appt->recordNumber();
    }
    ui::TScheduleForm& form() {
        if (!m_form) {
            ui::TScheduleForm::Seams seams = m_seams;
            seams.isActiveWindow = [this] { return m_active; };
            m_form = std::make_unique<ui::TScheduleForm>(*m_files, seams);
            m_form->setTimerActive(false);  // ticks are driven by the tests
        }
        return *m_form;
    }
    void setUp(int ymd = 20260105) {
        form().book().employee = QStringLiteral("DR1");
        form().book().date = ymd;
        form().FormSetup();
    }
    // The book on the screen as the active window, its grid focused.
    void showActive() {
        form().show();
        form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
        form().grid()->setFocus();
    }
    // Types into a grid as a user does: the first key opens the cell's editor, which takes the
    // rest; the editor stays open.
    static QWidget* typeInto(QAbstractItemView* grid, const QString& text) {
        QTest::keyClick(grid, text.at(0).toLatin1());
        QWidget* editor = QApplication::focusWidget();
        if (!editor || editor == grid) return nullptr;
        QTest::keyClicks(editor, text.mid(1));
        return editor;
    }
    int rowAt(int time, const QString& desc = {}) {
        const auto& rows = form().book().rows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].time == time && (desc.isEmpty() || rows[i].desc == desc)) return i;
        return -1;
    }

    TestClock m_clock{QDateTime(QDate(2026, 1, 5), QTime(9, 0))};
    std::unique_ptr<TFileForm> m_files;
    std::unique_ptr<ui::TScheduleForm> m_form;
    // Seams a test fills before the form is first made (the activity test is the fixture's).
    ui::TScheduleForm::Seams m_seams;
    bool m_active = true;
};

}  // namespace tolvenix::test
