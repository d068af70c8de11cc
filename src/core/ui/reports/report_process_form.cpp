#include "core/ui/reports/report_process_form.h"

#include "core/ui/kit/row_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvenix::ui {

TReportProcessForm::TReportProcessForm(QWidget* parent)
    : ResultDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    setWindowTitle(kCaption);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(kPleaseWait, this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    m_cancelButton = NewRowButton(RowButton::Cancel, this);
    layout->addWidget(m_cancelButton, 0, Qt::AlignHCenter);
    connect(m_cancelButton, &QPushButton::clicked, this, &TReportProcessForm::reject);
    // Never larger than designed.
    QSize designed = QSize(280, 110).expandedTo(sizeHint());
    resize(designed);
    setMaximumSize(designed);
}

TReportProcessForm::~TReportProcessForm() {
    if (ReportRunProgress::Shown() == this) ReportRunProgress::SetShown(nullptr);
}

bool TReportProcessForm::Cancelled() {
    QCoreApplication::processEvents();
    return m_cancel;
}

void TReportProcessForm::Started() {
    emit runStarted();
    ReportRunProgress::SetShown(this);
    show();
    QCoreApplication::processEvents();
}

void TReportProcessForm::Finished() {
    if (ReportRunProgress::Shown() == this) ReportRunProgress::SetShown(nullptr);
    hide();
}

void TReportProcessForm::reject() {
    m_cancel = true;
    QDialog::reject();
}

void TReportProcessForm::setVisible(bool visible) {
    if (visible && !isVisible()) m_cancel = false;
    m_wasActive = false;  // hiding or showing is no loss of activation
    QDialog::setVisible(visible);
}

void TReportProcessForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Out of the way while the user works in another program; the run goes on. Never when the
    // activation went to one of this program's own windows or while one of its dialogs is up:
    // a window manager may iconify the whole program with this window, and the prompt the user
    // must answer would vanish with it.
    if (event->type() != QEvent::ActivationChange) return;
    if (isActiveWindow()) {
        m_wasActive = true;
    } else if (m_wasActive && !m_cancel && isVisible() && !isMinimized() && !QApplication::activeWindow() &&
               !QApplication::activeModalWidget()) {
        m_wasActive = false;
        showMinimized();
    }
}

void TReportProcessForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace tolvenix::ui
