/*
 * Builds the free-time search's offer dialog: two labels show the candidate's date and time, and
 * each of the four buttons closes the dialog with its own result code (kAccept, kNextTime,
 * kNextDay or 0). The caller reads that code after exec.
 */
#include "schedule/ui/search/appt_book_form.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvenix::ui {

TApptBookForm::TApptBookForm(QWidget* parent)
    : ResultDialog(parent), m_date(new QLabel(this)), m_time(new QLabel(this)) {
    setObjectName(QStringLiteral("ApptBookForm"));
    setWindowTitle(kOpenTimeFoundCaptionText);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Date:"), m_date);
    form->addRow(QStringLiteral("Time:"), m_time);
    auto* book = new QPushButton(QStringLiteral("&Book Appointment"), this);
    auto* nextTime = new QPushButton(QStringLiteral("Skip to Next &Time"), this);
    auto* nextDay = new QPushButton(QStringLiteral("Skip to Next &Day"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel Search"), this);
    // Book Appointment is the default button, so Enter accepts the offer.
    book->setDefault(true);
    connect(book, &QPushButton::clicked, this, [this] { closeWith(kAccept); });
    connect(nextTime, &QPushButton::clicked, this, [this] { closeWith(kNextTime); });
    connect(nextDay, &QPushButton::clicked, this, [this] { closeWith(kNextDay); });
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(0); });
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {book, nextTime, nextDay, cancel}) buttons->addWidget(b);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
}

void TApptBookForm::setCandidate(const QString& date, const QString& time) {
    // Only the label texts change; the caller sets them before each exec of the same dialog.
    m_date->setText(date);
    m_time->setText(time);
}

}  // namespace tolvenix::ui
