#pragma once

#include <functional>

#include "core/ui/kit/result_dialog.h"
#include "schedule/search/book_search.h"

class QLineEdit;

namespace tolvenix::ui {

class DateEdit;
class TApptSearchPauseForm;

// The text search (window 20): a text and a date range; every appointment of the day view's
// employee whose description holds the text is shown in the pause window, day by day.
class TApptSearchForm : public ResultDialog {
    Q_OBJECT

public:
    static constexpr int FormNumber = 20;
    static constexpr int kHelpContext = 42;

    explicit TApptSearchForm(QWidget* parent = nullptr);

    // Handed in before it is shown: the day view's book and the pause window (window 21).
    ApptBook* Book = nullptr;
    TApptSearchPauseForm* PauseForm = nullptr;

    void BitBtnOKClick();
    const TextSearchOutcome& outcome() const { return m_outcome; }

    QLineEdit* searchEdit() const { return m_search; }
    DateEdit* fromEdit() const { return m_from; }
    DateEdit* toEdit() const { return m_to; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The edit's date, 0 for the empty date text; nullopt (after the message) for no date.
    std::optional<int> readDate(DateEdit* edit);
    SearchHitAnswer showHit(int row);

    QLineEdit* m_search;
    DateEdit* m_from;
    DateEdit* m_to;
    TextSearchOutcome m_outcome;
};

}  // namespace tolvenix::ui
