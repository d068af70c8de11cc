// The day view's two searches: by text and for free time.
#include <QLineEdit>
#include <memory>

#include "core/text/date_helpers.h"
#include "schedule/ui/day_grid_model.h"
#include "schedule/ui/schedule_form.h"
#include "schedule/ui/search/appt_book_form.h"
#include "schedule/ui/search/appt_search_form.h"
#include "schedule/ui/search/appt_search_pause_form.h"
#include "schedule/ui/search/search_free_appt_form.h"

namespace tolvenix::ui {

namespace {

// The numbered window when the factory makes it, else one owned here for this run.
template <typename Form>
Form* windowOrOwn(QWidget* made, std::unique_ptr<Form>& own, QWidget* parent) {
    // If the factory gave a window of the right type, it is used and own stays empty. Otherwise a
    // new one is made and held by own, so it is destroyed when the caller's unique_ptr goes out of
    // scope at the end of the search.
    if (auto* form = qobject_cast<Form*>(made)) return form;
    own = std::make_unique<Form>(parent);
    return own.get();
}

}  // namespace

// Saves pending edits, then runs the modal text search with its pause window. The one-second timer
// is stopped while the dialog is open. Afterwards the day moves according to the outcome: to today
// on Cancelled, or to the found date on GoTo.
void TScheduleForm::SearchAppointments() {
    SaveData();
    std::unique_ptr<TApptSearchPauseForm> ownPause;
    std::unique_ptr<TApptSearchForm> ownSearch;
    auto* pause = windowOrOwn(ensure(TApptSearchPauseForm::FormNumber), ownPause, this);
    auto* search = windowOrOwn(ensure(TApptSearchForm::FormNumber), ownSearch, this);
    search->Book = &m_book;
    search->PauseForm = pause;
    const bool wasActive = m_timer.isActive();
    m_timer.stop();
    search->exec();
    const TextSearchOutcome outcome = search->outcome();
    if (outcome.kind == TextSearchOutcome::Cancelled) m_book.date = DateToYmd(BookToday());
    if (outcome.kind == TextSearchOutcome::GoTo) m_book.date = outcome.date;
    refreshAll();
    // The row is chosen only after refreshAll has rebuilt the rows, because outcome.row indexes
    // the new day.
    if (outcome.kind == TextSearchOutcome::GoTo) setCurrentRow(outcome.row);
    // The timer restarts only if it was running before the search.
    if (wasActive) m_timer.start(1000);
}

void TScheduleForm::FreeAppointmentSearch() {
    SaveData();
    std::unique_ptr<TApptBookForm> ownBook;
    std::unique_ptr<TSearchFreeApptForm> ownSearch;
    auto* offer = windowOrOwn(ensure(TApptBookForm::FormNumber), ownBook, this);
    auto* search = windowOrOwn(ensure(TSearchFreeApptForm::FormNumber), ownSearch, this);
    search->Book = &m_book;
    search->BookForm = offer;
    // The free-time search covers the first to last row times of the shown day, or the settings'
    // first and last when the day has no rows.
    search->WindowStart = m_book.rowCount() > 0 ? m_book.rows().first().time : m_book.settings.first;
    search->WindowEnd = m_book.rowCount() > 0 ? m_book.rows().last().time : m_book.settings.last;
    search->EmployeeName = m_employeeName->text();
    const bool wasActive = m_timer.isActive();
    m_timer.stop();
    search->exec();
    // The day changes only when the dialog ends with accept.
    if (search->ResultCode() == ResultDialog::kAccept) {
        const FreeSearchOutcome outcome = search->outcome();
        if (outcome.kind == FreeSearchOutcome::Cancelled) m_book.date = DateToYmd(BookToday());
        if (outcome.kind == FreeSearchOutcome::Booked) m_book.date = outcome.date;
        refreshAll();
        if (outcome.kind == FreeSearchOutcome::Booked) {
            // The booked record is found by its record number after the refresh; when rowOfRecord
            // gives -1, the selection is left as it is.
            const int row = m_book.rowOfRecord(outcome.recno);
            if (row >= 0) setCurrentRow(row);
        }
    }
    if (wasActive) m_timer.start(1000);
}

}  // namespace tolvenix::ui
