// The day view's text and free-time search windows.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/test_app.h"
#include "core/ui/kit/date_edit.h"
#include "schedule/ui/schedule_form_fixture.h"
#include "schedule/ui/search/appt_book_form.h"
#include "schedule/ui/search/appt_search_form.h"
#include "schedule/ui/search/appt_search_pause_form.h"
#include "schedule/ui/search/search_free_appt_form.h"
#include "schedule/search/text_search.h"

namespace tolvenix::test {
namespace {

using SearchFormsTest = ScheduleFormTest;

void clickButton(QWidget* window, const QString& text) {
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->text() == text) return b->click();
    ADD_FAILURE() << "no button " << text.toStdString();
}

TEST_F(SearchFormsTest, TextSearchGoesToTheAppointment) {
    addAppt({{"DATE", "1/9/2026"}, {"TIME", "1030"}, {"DESC", "Crown - José Núñez"}});
    setUp();
    QString shown;
    onNextModal<ui::TApptSearchForm>([&](ui::TApptSearchForm* f) {
        EXPECT_TRUE(f->searchEdit()->text().isEmpty());
        EXPECT_EQ(f->fromEdit()->dateText().trimmed(), "1/ 5/2026");
        f->searchEdit()->setText(QStringLiteral("núñ"));
        onNextModal<ui::TApptSearchPauseForm>([&](ui::TApptSearchPauseForm* p) {
            shown = p->label()->text();
            clickButton(p, QStringLiteral("&Go to Appointment"));
        });
        f->BitBtnOKClick();
    });
    form().SearchAppointments();
    EXPECT_EQ(shown, "1/9/2026 10:30 AM Crown - José Núñez");
    EXPECT_EQ(form().book().date, 20260109);
    EXPECT_EQ(form().book().rows()[form().currentRow()].desc, "Crown - José Núñez");
}

TEST_F(SearchFormsTest, TextSearchMessages) {
    setUp();
    onNextModal<ui::TApptSearchForm>([&](ui::TApptSearchForm* f) {
        f->toEdit()->setDateText(QString());
        f->BitBtnOKClick();
        EXPECT_EQ(m_messages.lastText(), kInvalidDateSelectedMessage);
        EXPECT_TRUE(f->isVisible());
        f->toEdit()->setDateText(QStringLiteral("1/7/2026"));
        f->searchEdit()->setText(QStringLiteral("nobody"));
        f->BitBtnOKClick();
    });
    form().SearchAppointments();
    EXPECT_EQ(m_messages.lastText(), kApptNotFoundMessage);
    EXPECT_EQ(form().book().date, 20260107);  // resting on the last day read
}

TEST_F(SearchFormsTest, FreeSearchBooksTheOfferedTime) {
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "800"}, {"DESC", "Busy"}, {"LENGTH", "60"}});
    setUp();
    QStringList offers;
    onNextModal<ui::TSearchFreeApptForm>([&](ui::TSearchFreeApptForm* f) {
        EXPECT_EQ(f->timeFromEdit()->text(), "08:00");
        EXPECT_EQ(f->timeToEdit()->text(), "12:00");
        EXPECT_FALSE(f->weekday(0)->isChecked());
        EXPECT_TRUE(f->weekday(1)->isChecked());
        f->descEdit()->setText(QStringLiteral("New patient"));
        f->lengthEdit()->setText(QStringLiteral("00:30"));
        onNextModal<ui::TApptBookForm>([&](ui::TApptBookForm* b) {
            offers.append(b->dateLabel()->text() + " " + b->timeLabel()->text());
            clickButton(b, QStringLiteral("&Book Appointment"));
        });
        f->BitBtnOKClick();
    });
    form().FreeAppointmentSearch();
    EXPECT_EQ(offers, QStringList{"Monday, January 5, 2026 9:00 am"});
    const auto& book = form().book();
    ASSERT_EQ(book.date, 20260105);
    EXPECT_EQ(book.rows()[form().currentRow()].desc, "New patient");
    EXPECT_EQ(book.rows()[form().currentRow()].time, 900);
}

}  // namespace
}  // namespace tolvenix::test
