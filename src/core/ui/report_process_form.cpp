/*
 * A non-modal, always-on-top progress window for a print run, with a Cancel button that sets a
 * flag the run reads through Cancelled(). Cancelled() first lets pending events run, so a Cancel
 * click that arrived during the run reaches reject(). Each showing clears the flag. The window
 * minimises when it loses activation it had held. A resize beyond the designed size is undone, and
 * the window is centred again on its screen.
 */
#include "core/ui/report_process_form.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace tolvenix::ui {

TReportProcessForm::TReportProcessForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setWindowTitle(kCaption);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(kPleaseWait, this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    m_cancelButton = new QPushButton("&Cancel", this);
    layout->addWidget(m_cancelButton, 0, Qt::AlignHCenter);
    connect(m_cancelButton, &QPushButton::clicked, this, &TReportProcessForm::reject);
    // Takes the larger of 280x110 and the layout's size hint in each dimension; resizeEvent never
    // lets the window grow past this size.
    m_designed = QSize(280, 110).expandedTo(sizeHint());
    resize(m_designed);
}

bool TReportProcessForm::Cancelled() {
    // Without this step, a Cancel click made while the run blocks the message loop would never
    // reach reject(), and the flag would stay false.
    QCoreApplication::processEvents();
    return m_cancel;
}

void TReportProcessForm::reject() {
    m_cancel = true;
    QDialog::reject();
}

void TReportProcessForm::showEvent(QShowEvent* event) {
    // Each showing starts uncancelled, and activation must be gained again before it can cause a
    // minimise.
    m_cancel = false;
    m_wasActive = false;
    QDialog::showEvent(event);
}

void TReportProcessForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Out of the way while the user works elsewhere; the run goes on.
    if (event->type() != QEvent::ActivationChange) return;
    if (isActiveWindow()) {
        m_wasActive = true;
    } else if (m_wasActive && isVisible() && !isMinimized()) {
        m_wasActive = false;
        showMinimized();
    }
}

void TReportProcessForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    QSize size = event->size();
    // If either side grows past the designed size, both sides return to it; for example, 400x110
    // becomes 280x110 and the window is centred again.
    if (size.width() > m_designed.width() || size.height() > m_designed.height()) {
        resize(m_designed);
        QRect area = screen() ? screen()->availableGeometry() : QRect();
        // Without a screen the rect is invalid, and the window stays where it is.
        if (area.isValid()) move(area.center() - rect().center());
    }
}

}  // namespace tolvenix::ui
