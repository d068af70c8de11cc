#pragma once

#include <QDialog>

class QPushButton;

namespace tolvenix::ui {

// "Exit Tolvenix": asked whenever the main window is about to close.
class TExitForm : public QDialog {
    Q_OBJECT

public:
    // The result word: 0 when shown (Cancel and the close box keep it), 13 Exit, 113 Backup.
    static constexpr int kExit = 13;
    static constexpr int kBackup = 113;

    explicit TExitForm(QWidget* parent = nullptr);

    int ResultCode() const { return m_resultCode; }
    QPushButton* BitBtnBackup() const { return m_backup; }
    QPushButton* BitBtnCancel() const { return m_cancel; }
    QPushButton* BitBtnExit() const { return m_exit; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_resultCode = 0;
    QPushButton* m_backup;
    QPushButton* m_cancel;
    QPushButton* m_exit;
};

}  // namespace tolvenix::ui
