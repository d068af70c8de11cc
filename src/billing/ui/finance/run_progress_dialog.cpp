/*
 * Drives a Qt progress dialog through the RunProgress calls of a batch run and turns the run's
 * outcome into messages. start() sets the bar's range and shows it, step() labels and advances it,
 * and cancelled() lets pending events through before reading the Cancel button. Every call first
 * checks that the dialog still exists. ReportRunOutcome decides from the outcome kind whether the
 * calling window may close.
 */
#include "billing/ui/finance/run_progress_dialog.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>

#include "billing/finance/finance_charge_run.h"
#include "core/shell/messages.h"
#include "core/ui/kit/row_button.h"

namespace tolvenix::ui {

RunProgressDialog::RunProgressDialog(QWidget* parent, const QString& caption)
    : m_dialog(new QProgressDialog(parent)) {
    m_dialog->setWindowTitle(caption);
    m_dialog->setObjectName(QStringLiteral("RunProgress"));
    m_dialog->setCancelButton(NewRowButton(RowButton::Cancel, m_dialog));
    // Shows at once instead of after Qt's usual delay, and the next two settings keep it from
    // hiding or resetting at the maximum, so a Cancel press on the last row is still read by
    // cancelled().
    m_dialog->setMinimumDuration(0);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setWindowModality(Qt::WindowModal);
}

RunProgressDialog::~RunProgressDialog() {
    if (!m_dialog) return;
    m_dialog->close();
    // deleteLater frees the dialog once control is back in the event loop, not while the
    // destructor runs.
    m_dialog->deleteLater();
}

void RunProgressDialog::start(int count) {
    if (!m_dialog) return;
    m_dialog->setMaximum(count);
    m_dialog->setValue(0);
    m_dialog->show();
}

void RunProgressDialog::step(int position, const QString& name) {
    if (!m_dialog) return;
    // The label counts from one while the bar counts from zero: position 2 after start(5) reads
    // "name (3 of 5)" with the bar at 2.
    m_dialog->setLabelText(
        QStringLiteral("%1 (%2 of %3)").arg(name).arg(position + 1).arg(m_dialog->maximum()));
    m_dialog->setValue(position);
    QCoreApplication::processEvents();
}

bool RunProgressDialog::cancelled() {
    // Lets a pending Cancel click be delivered before wasCanceled() is asked; a dialog already
    // freed counts as cancelled.
    QCoreApplication::processEvents();
    return !m_dialog || m_dialog->wasCanceled();
}

bool ReportRunOutcome(const RunOutcome& outcome, QWidget* focusOnRefusal) {
    switch (outcome.kind) {
        case RunOutcome::Kind::Done:
            // Patients passed over are named in a summary, never skipped without a word.
            if (const QString summary = RunSummaryText(outcome); !summary.isEmpty())
                Messages::information(summary);
            return true;
        case RunOutcome::Kind::Cancelled:
            Messages::information(QStringLiteral("Stopped before patient %1; run again to finish.")
                                      .arg(outcome.stoppedAt));
            return false;
        case RunOutcome::Kind::Refused:
            Messages::error(outcome.message);
            // Only an invalid billing code keeps the window open, with the focus on the given
            // widget. Any other refusal, or that one with no widget given, lets the window close.
            if (outcome.message == InvalidBillingCodeText && focusOnRefusal) {
                focusOnRefusal->setFocus();
                return false;
            }
            return true;
        case RunOutcome::Kind::Failed:
            Messages::error(
                outcome.message +
                (outcome.stoppedAt.isEmpty()
                     ? QString()
                     : QStringLiteral("\nStopped at patient %1.").arg(outcome.stoppedAt)));
            // A failure keeps the window open, whether or not a patient is named.
            return false;
    }
    return false;
}

}  // namespace tolvenix::ui
