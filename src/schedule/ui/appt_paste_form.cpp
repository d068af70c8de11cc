/*
 * A small always-on-top tool window with a paste button and instructions. The button runs the
 * paste callback only while a day view is set and visible. On each show, the window places its
 * bottom edge level with the bottom of the day view's child named DBGrid1. It then clamps its
 * framed size inside the screen's available area.
 */
#include "schedule/ui/appt_paste_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QWindow>
#include <QToolButton>

namespace tolvenix::ui {

TApptPasteForm::TApptPasteForm(std::function<void()> paste, QWidget* dayView, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_paste(std::move(paste)),
      m_dayView(dayView) {
    setObjectName(QStringLiteral("ApptPasteForm"));
    setWindowTitle(kPasteCaption);
    auto* button = new QToolButton(this);
    button->setText(QStringLiteral("Paste"));
    button->setToolTip(QStringLiteral("Paste appointment"));
    button->setAccessibleName(QStringLiteral("Paste appointment"));
    button->setMinimumSize(48, 48);
    connect(button, &QToolButton::clicked, this, [this] {
        // Checked at click time, since the day view can be hidden after this window opens.
        if (m_paste && m_dayView && m_dayView->isVisible()) m_paste();
    });
    auto* text = new QLabel(QStringLiteral("Highlight the desired date and time for \n"
                                           "the new appointment.  \n"
                                           "\n"
                                           "Select the \"Paste Appointment\" \n"
                                           "icon to paste the new appointment \n"
                                           "to the selected date and time."),
                            this);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(button, 0, Qt::AlignTop);
    layout->addWidget(text);
}

void TApptPasteForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Without a visible day view or its DBGrid1 child, the window is not moved and keeps its
    // current position.
    if (!m_dayView || !m_dayView->isVisible()) return;
    auto* tasks = m_dayView->findChild<QWidget*>(QStringLiteral("DBGrid1"));
    if (!tasks) return;
    // Over the day view's task pane, out of the way of the grid, and whole on the screen.
    QPoint at = tasks->mapToGlobal(QPoint(0, tasks->height() - height()));
    if (QScreen* screen = m_dayView->screen()) {
        const QRect room = screen->availableGeometry();
        QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        // A window not yet decorated reports null frame margins. An assumed 4-pixel border and
        // 28-pixel title bar keep the clamping from ignoring the frame.
        if (frame.isNull()) frame = QMargins(4, 28, 4, 4);  // until the window manager framed it
        const QSize whole = size().grownBy(frame);
        // With room 0..1919 and a framed width of 300, x is at most 1620. A window wider than the
        // room ends at its left edge, because qBound lets the minimum win.
        at.setX(qBound(room.left(), at.x(), room.right() + 1 - whole.width()));
        at.setY(qBound(room.top(), at.y(), room.bottom() + 1 - whole.height()));
    }
    move(at);
}

}  // namespace tolvenix::ui
