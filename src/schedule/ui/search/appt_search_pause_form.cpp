/*
 * Builds the pause dialog shown on each text-search hit: a word-wrapped label for the hit and
 * three buttons, each closing with its result code. Escape and the window's close go through
 * reject, which is overridden to give the cancel-search code.
 */
#include "schedule/ui/search/appt_search_pause_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvenix::ui {

TApptSearchPauseForm::TApptSearchPauseForm(QWidget* parent)
    : ResultDialog(parent), m_label(new QLabel(this)) {
    setObjectName(QStringLiteral("ApptSearchPauseForm"));
    setWindowTitle(kApptFoundCaptionText);
    m_label->setMinimumWidth(360);
    m_label->setWordWrap(true);
    auto* next = new QPushButton(QStringLiteral("Continue &Search"), this);
    auto* go = new QPushButton(QStringLiteral("&Go to Appointment"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel Search"), this);
    // Continue Search is the default button, so Enter moves on to the next hit.
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, [this] { closeWith(0); });
    connect(go, &QPushButton::clicked, this, [this] { closeWith(kGoTo); });
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(kCancelSearch); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(next);
    buttons->addWidget(go);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addLayout(buttons);
}

void TApptSearchPauseForm::setHit(const QString& text) {
    m_label->setText(text);
}

void TApptSearchPauseForm::reject() {
    // Escape or closing the window ends the whole search rather than continuing it.
    closeWith(kCancelSearch);
}

}  // namespace tolvenix::ui
