#pragma once

#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include "billing/finance/run_progress.h"

class QWidget;

namespace tolvenix::ui {

// The progress window of a batch run: caption, the row being worked on, a bar and a working
// "&Cancel" that stops the run before its next row. It lets the message loop run between rows.
class RunProgressDialog : public RunProgress {
public:
    RunProgressDialog(QWidget* parent, const QString& caption);
    ~RunProgressDialog() override;

    void start(int count) override;
    void step(int position, const QString& name) override;
    bool cancelled() override;

    QProgressDialog* dialog() const { return m_dialog; }

private:
    // Gone with its window when that window is freed while the run lets the message loop run:
    // the run then stops as if cancelled.
    QPointer<QProgressDialog> m_dialog;
};

// Shows the outcome of a run the way every batch window does: a refusal or failure in an error
// box (a failure names the patient where the run stopped), a cancel as a note. True when the
// window may close (the run went through, or it was refused for the files being in use).
// `codeEdit` gets the focus after "Invalid billing code.".
bool ReportRunOutcome(const RunOutcome& outcome, QWidget* codeEdit);

}  // namespace tolvenix::ui
