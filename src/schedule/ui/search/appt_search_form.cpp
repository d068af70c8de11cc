/*
 * Runs the text search from its dialog. The OK handler checks both dates, then RunTextSearch walks
 * the book and calls back on each hit and on each step. On a hit the progress window is closed,
 * the pause window asks whether to continue, go to or cancel, and only a continue brings up a
 * fresh progress window. The step callback handles pending events and reports the progress
 * window's cancel. Book and PauseForm are handed in before the dialog is shown, and without a Book
 * the OK click stops after the date checks.
 */
#include "schedule/ui/search/appt_search_form.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/buddy_row.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/reports/report_process_form.h"
#include "schedule/appt_rows.h"
#include "schedule/search/text_search.h"
#include "schedule/ui/search/appt_search_pause_form.h"
#include "schedule/ui/book_fields.h"
#include "core/ui/kit/window_closing.h"

namespace tolvenix::ui {

namespace {

// A fresh progress window of the search; the search closes it while a hit is shown.
std::unique_ptr<TReportProcessForm> makeProgress(QWidget* parent, const QString& label) {
    auto progress = std::make_unique<TReportProcessForm>(parent);
    progress->setWindowTitle(kApptSearchProgressCaption);
    // The progress form's label is found by its default please-wait text and is replaced with this
    // search's label.
    for (QLabel* l : progress->findChildren<QLabel*>())
        if (l->text() == TReportProcessForm::kPleaseWait) l->setText(label);
    progress->show();
    return progress;
}

}  // namespace

TApptSearchForm::TApptSearchForm(QWidget* parent)
    : ResultDialog(parent), m_search(new QLineEdit(this)), m_from(new DateEdit(this)),
      m_to(new DateEdit(this)) {
    setObjectName(QStringLiteral("ApptSearchForm"));
    setWindowTitle(kApptSearchCaption);
    SetHelpContext(this, kHelpContext);
    m_search->setObjectName(QStringLiteral("EditSearch"));
    m_search->setAccessibleName(QStringLiteral("Search for"));
    m_search->setMinimumWidth(240);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Search for"), m_search);
    AddBuddyRow(form, QStringLiteral("&From"), m_from, DateEditRow(this, m_from, QStringLiteral("From")));
    AddBuddyRow(form, QStringLiteral("&To"), m_to, DateEditRow(this, m_to, QStringLiteral("To")));
    auto* ok = NewRowButton(RowButton::Ok, this);
    auto* cancel = NewRowButton(RowButton::Cancel, this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TApptSearchForm::BitBtnOKClick);
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(0); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(NewHelpButton(this, kHelpContext));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setTabOrder(m_search, m_from);
    setTabOrder(m_from, m_to);
    setTabOrder(m_to, ok);
}

void TApptSearchForm::showEvent(QShowEvent* event) {
    ResultDialog::showEvent(event);
    // Each show starts over: the outcome and search text are cleared and the range runs from today
    // to 90 days ahead.
    m_outcome = {};
    m_search->clear();
    const QDate today = BookToday();
    m_from->setDateText(shortDateText(today));
    m_to->setDateText(shortDateText(today.addDays(90)));
    m_search->setFocus();
}

std::optional<int> TApptSearchForm::readDate(DateEdit* edit) {
    // Slashes are dropped before the emptiness test, so a date text of only separators and spaces,
    // such as " /  / ", counts as empty.
    if (edit->dateText().trimmed().remove(QLatin1Char('/')).trimmed().isEmpty()) return 0;
    auto date = readShortDate(edit->dateText());
    if (!date) {
        Messages::statusError(date.status());
        edit->setFocus();
        return std::nullopt;
    }
    return DateToYmd(*date);
}

SearchHitAnswer TApptSearchForm::showHit(int row) {
    const ApptSlot& slot = Book->rows()[row];
    std::unique_ptr<TApptSearchPauseForm> own;
    TApptSearchPauseForm* pause = PauseForm;
    // With no PauseForm handed in, a pause window is made for this hit and destroyed when the
    // function returns.
    if (!pause) {
        own = std::make_unique<TApptSearchPauseForm>(this);
        pause = own.get();
    }
    pause->setHit(SearchHitText(shortDateText(DateOfYmd(Book->date)), slot.time, slot.desc));
    pause->exec();
    // Any code other than go-to or cancel continues the search, including the 0 left by Continue
    // Search.
    switch (pause->ResultCode()) {
    case TApptSearchPauseForm::kGoTo: return SearchHitAnswer::GoTo;
    case TApptSearchPauseForm::kCancelSearch: return SearchHitAnswer::Cancel;
    default: return SearchHitAnswer::Continue;
    }
}

void TApptSearchForm::BitBtnOKClick() {
    const std::optional<int> from = readDate(m_from);
    if (!from) return;
    const std::optional<int> to = readDate(m_to);
    if (!to) return;
    // The text search needs both dates. An empty one gets the invalid-date message and takes
    // focus, and From is checked before To.
    if (*from == 0 || *to == 0) {
        Messages::error(kInvalidDateSelectedMessage);
        (*from == 0 ? m_from : m_to)->setFocus();
        return;
    }
    if (!Book) return;
    BusyHandler busy(this);
    std::unique_ptr<TReportProcessForm> progress = makeProgress(this, kApptSearchWaitLabel);
    m_outcome = RunTextSearch(
        *Book, m_search->text(), *from, *to,
        [this, &progress](int row) {
            // The progress window is destroyed before the modal pause opens. A new one with the
            // again label replaces it only on Continue, so go-to and cancel leave progress null.
            progress.reset();
            const SearchHitAnswer answer = showHit(row);
            if (answer == SearchHitAnswer::Continue)
                progress = makeProgress(this, kApptSearchWaitAgainLabel);
            return answer;
        },
        [&progress] {
            // Events are handled on every step so the progress window's cancel can be clicked;
            // with no progress window this reports no cancel.
            QApplication::processEvents();
            return progress && progress->Cancelled();
        });
    QApplication::processEvents();
    // Pending events are handled before the last progress window is destroyed.
    progress.reset();
    if (m_outcome.kind == TextSearchOutcome::NotFound) Messages::information(kApptNotFoundMessage);
    // The dialog closes with kAccept whatever the outcome, including NotFound and a cancel;
    // callers use outcome() to tell them apart.
    closeWith(kAccept);
}

}  // namespace tolvenix::ui
