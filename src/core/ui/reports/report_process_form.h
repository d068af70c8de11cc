#pragma once

#include "core/ui/kit/result_dialog.h"
#include "core/reports/report_writer.h"

class QLabel;
class QPushButton;

namespace tolvenix::ui {

// The "Reports" progress window of long print runs: stays on top, Cancel (or Escape) sets the
// cancel flag and closes it. The caller sets the caption and hands it to the run, which shows it
// (Started) once its checks and questions are done and its printer chosen, and polls
// Cancelled() between records.
class TReportProcessForm : public ResultDialog, public ReportRunProgress {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Reports");
    static inline const QString kPleaseWait = QStringLiteral("Print Processing...Please Wait.");

    explicit TReportProcessForm(QWidget* parent = nullptr);
    ~TReportProcessForm() override;

    bool Cancelled() override;
    // Shows the window and lets the message loop run once; runStarted() is sent first.
    void Started() override;
    // Hides the window (its cancel flag kept).
    void Finished() override;
    bool CancelFlag() const { return m_cancel; }
    QPushButton* CancelButton() const { return m_cancelButton; }

signals:
    void runStarted();

public slots:
    void reject() override;
    void setVisible(bool visible) override;

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_cancel = false;
    bool m_wasActive = false;  // minimises only on losing activation it had to another program
    QPushButton* m_cancelButton;
};

}  // namespace tolvenix::ui
