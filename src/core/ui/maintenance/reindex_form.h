#pragma once

#include "core/ui/kit/result_dialog.h"
#include <QElapsedTimer>

#include "core/maintenance/maintenance_progress.h"

class QLabel;
class QProgressBar;

namespace tolvenix::ui {

inline const QString kPleaseWait = QStringLiteral("Please wait...");

// Window 3: the file being processed and the progress of a maintenance run. While it is shown
// it keeps every other window out of reach (application modal), and its message loop passes
// no user input, so nothing else can be opened or started until the run closes it.
class TReindexForm : public ResultDialog, public MaintenanceProgress {
    Q_OBJECT

public:
    static constexpr int FormNumber = 3;
    explicit TReindexForm(QWidget* parent = nullptr);

    void setCaption(const QString& caption) override;
    void showFile(const QString& fileName, const QString& description) override;
    void showStep(const QString& text) override;
    void setBarVisible(bool visible) override;
    void setBarMaximum(int maximum) override;
    void setBarPosition(int position) override;
    void setProgressText(const QString& text) override;
    void setBusy(bool busy) override;
    void pump() override;

    QLabel* fileCaptionLabel() const { return m_fileCaption; }
    QLabel* stepLabel() const { return m_wait; }
    QLabel* fileLabel() const { return m_file; }
    QLabel* descriptionLabel() const { return m_description; }
    QLabel* recordLabel() const { return m_record; }
    QProgressBar* bar() const { return m_bar; }

protected:
    void reject() override {}  // the run closes the window
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_fileCaption = nullptr;
    QLabel* m_file;
    QLabel* m_description;
    QLabel* m_wait;
    QLabel* m_recordCaption;
    QLabel* m_record;
    QProgressBar* m_bar;
    // Since the message loop last ran: a run asks for it after every row, far more often than
    // a window can be redrawn.
    QElapsedTimer m_sincePump;
};

}  // namespace tolvenix::ui
