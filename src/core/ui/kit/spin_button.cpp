/*
 * Builds a pair of stacked arrow buttons and forwards their clicks as the upClick and downClick
 * signals, to which the owner connects its step. The halves take no focus, so the keyboard stays
 * on the edit beside them.
 */
#include "core/ui/kit/spin_button.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace tolvenix::ui {
namespace {

QToolButton* makeHalf(QWidget* parent, Qt::ArrowType arrow) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    // Auto repeat makes a held half emit clicked again and again, so each repeat is one more step.
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    // With zero margins and spacing, the two halves stack to 16 by 22.
    button->setFixedSize(16, 11);
    return button;
}

}  // namespace

SpinButton::SpinButton(QWidget* parent)
    : QWidget(parent), m_up(makeHalf(this, Qt::UpArrow)), m_down(makeHalf(this, Qt::DownArrow)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, &SpinButton::upClick);
    connect(m_down, &QToolButton::clicked, this, &SpinButton::downClick);
    setAccessibleNames(QStringLiteral("Up"), QStringLiteral("Down"));
}

// Names only; the signals and the arrows stay as they are.
void SpinButton::setAccessibleNames(const QString& up, const QString& down) {
    m_up->setAccessibleName(up);
    m_down->setAccessibleName(down);
}

}  // namespace tolvenix::ui
