#pragma once

#include <memory>

#include "core/ui/shell/child_form.h"
#include "tolvenix/db/cursor.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace tolvenix {
class SmtpSession;
class TFileForm;
}  // namespace tolvenix

namespace tolvenix::ui {

class DataSource;
class DateEdit;

inline const QString kEmailFormCaption = QStringLiteral("Send E-mail Reminders");
inline const QString kDeleteEmailQuestion = QStringLiteral("Delete selected e-mail?");
inline const QString kClearEmailQuestion = QStringLiteral("Delete all e-mail history?");

// "Send E-mail Reminders": turns the reminders of a date and provider range into messages in
// the `Mail` queue, shows the queue, and sends its unsent messages. A new window for each use.
class TEmailForm : public TChildForm {
    Q_OBJECT

public:
    explicit TEmailForm(TFileForm& files, QWidget* parent = nullptr);
    ~TEmailForm() override;

    void FormSetup();
    void ProcessClick();
    void SendClick();
    void DeleteMessageClick();
    void ClearAllClick();
    void CancelClick();

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* EditProviderFrom = nullptr;
    QLineEdit* EditProviderTo = nullptr;
    DateEdit* EditDateFrom = nullptr;
    DateEdit* EditDateTo = nullptr;
    QCheckBox* CheckDescription = nullptr;
    QPlainTextEdit* MemoHeading = nullptr;
    QPlainTextEdit* MemoFooter = nullptr;
    QTableView* GridLog = nullptr;
    QPlainTextEdit* MemoMessage = nullptr;
    QPushButton* ButtonSend = nullptr;

    DataSource* mailSource() const { return m_mailSource; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildOptionsPage();
    QWidget* buildMemoPage(QPlainTextEdit** memo, const QString& field, const char* name);
    QWidget* buildLogPage();
    void pickProvider(QLineEdit* edit);
    // The mail log read again from its first message, after a run that changed it.
    db::Status showQueueFromTop();

    TFileForm& m_files;
    std::unique_ptr<db::Cursor> m_firm;
    std::unique_ptr<db::Cursor> m_mail;
    std::unique_ptr<db::Cursor> m_recall;
    std::unique_ptr<db::Cursor> m_patient;
    DataSource* m_firmSource = nullptr;
    DataSource* m_mailSource = nullptr;
    SmtpSession* m_session = nullptr;  // while the queue is being sent
    bool m_cancelled = false;
};

}  // namespace tolvenix::ui
