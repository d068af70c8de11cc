#pragma once

#include <QPointer>
#include <memory>

#include "core/ui/shell/child_form.h"
#include "tolvenix/db/cursor.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace tolvenix {
class SmtpSession;
class TFileForm;
}  // namespace tolvenix

namespace tolvenix::ui {

class DataSource;

inline const QString kMailFormCaption = QStringLiteral("Send E-mail");

enum class RecipientKind { Patient, Address, Employee };

// "Send E-mail": one message with attachments to one address, over the practice's SMTP
// settings, which its connection page edits (with right 1 only). A new window for each use.
class TMailForm : public TChildForm {
    Q_OBJECT

public:
    explicit TMailForm(TFileForm& files, QWidget* parent = nullptr);
    ~TMailForm() override;

    void FormSetup();
    // Fills the matching code edit and the address, as the record windows hand them over.
    void setRecipient(RecipientKind kind, const QString& code, const QString& email);
    void SendClick();
    void CancelClick();

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* EditPatient = nullptr;
    QLineEdit* EditAddress = nullptr;
    QLineEdit* EditEmployee = nullptr;
    QLineEdit* EditEmail = nullptr;
    QLineEdit* EditSubject = nullptr;
    QPlainTextEdit* MemoBody = nullptr;
    QPushButton* ButtonSend = nullptr;
    QListWidget* ListAttachments = nullptr;
    QLineEdit* EditHost = nullptr;
    QLineEdit* EditUserId = nullptr;
    QLineEdit* EditFromAddress = nullptr;
    QLineEdit* EditPort = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildMessagePage();
    QWidget* buildAttachmentsPage();
    QWidget* buildConnectionPage();
    void lookUp(RecipientKind kind);
    void spelling();
    bool eventFilter(QObject* watched, QEvent* event) override;

    TFileForm& m_files;
    std::unique_ptr<db::Cursor> m_firm;
    DataSource* m_firmSource = nullptr;
    SmtpSession* m_session = nullptr;  // while a message is on its way
    bool m_cancelled = false;
};

}  // namespace tolvenix::ui
