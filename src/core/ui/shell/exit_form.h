#pragma once

#include "core/ui/kit/result_dialog.h"

class QPushButton;

namespace tolvenix::ui {

// "Exit Tolvenix": asked whenever the main window is about to close.
class TExitForm : public ResultDialog {
    Q_OBJECT

public:
    // Cancel and the close box keep the result word at 0.
    static constexpr int kExit = kAccept;
    static constexpr int kBackup = kSecondAction;

    explicit TExitForm(QWidget* parent = nullptr);

    // "Backup Data Files" is enabled only while the backup window exists.
    void setBackupAvailable(bool available);

    QPushButton* BitBtnBackup() const { return m_backup; }
    QPushButton* BitBtnCancel() const { return m_cancel; }
    QPushButton* BitBtnExit() const { return m_exit; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* m_backup;
    QPushButton* m_cancel;
    QPushButton* m_exit;
};

}  // namespace tolvenix::ui
