/*
 * Builds the single-message window. The Message page takes a recipient code for a patient, address
 * or employee, plus an e-mail address, subject and body. The Attachments page collects file paths,
 * and the Connection page edits the practice record's mail fields through m_firmSource. A
 * recipient comes from setRecipient or from a picker opened by a list button or by F5 in a code
 * edit, and the picker also looks up the e-mail address. SendClick posts any practice edit, builds
 * one MailMessage, sends it over a new SMTP session and closes the window on success.
 */
#include "patients/ui/mail/mail_form.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/security/practice_clearance.h"
#include "core/shell/file_dialogs.h"
#include "core/shell/messages.h"
#include "core/ui/kit/code_edit.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/shell/child_layout.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/spelling/spelling_form.h"
#include "patients/mail/mail_settings.h"
#include "patients/ui/mail/mail_sending.h"
#include "patients/ui/mail/mail_window_kit.h"
#include "patients/ui/mail/recipient_pickers.h"
#include "platform/mail/smtp_session.h"

namespace tolvenix::ui {

namespace {

// The right passed to PracticeHasPasswordClearance when deciding whether the Connection page may
// be edited.
constexpr int kPracticeInformationRight = 1;

}  // namespace

TMailForm::TMailForm(TFileForm& files, QWidget* parent)
    : TChildForm(Lifetime::FreedOnClose, parent), m_files(files) {
    setObjectName(QStringLiteral("MailForm"));
    setWindowTitle(kMailFormCaption);
    // The practice record is opened on a cursor held by this window. When that cursor is null,
    // FormSetup and SendClick do nothing.
    m_firm = OpenOwnTable(files, TableNo::Firm);
    m_firmSource = new DataSource(m_firm.get(), this);

    PageControl1 = new QTabWidget(this);
    PageControl1->addTab(buildMessagePage(), QStringLiteral("&Message"));
    PageControl1->addTab(buildAttachmentsPage(), QStringLiteral("A&ttachments"));
    PageControl1->addTab(buildConnectionPage(), QStringLiteral("C&onnection"));
    setWidget(PageControl1);
    resize(600, 460);
}

TMailForm::~TMailForm() = default;

QWidget* TMailForm::buildMessagePage() {
    auto* page = new QWidget;
    auto* recipient = new QGroupBox(QStringLiteral("Recipient"), page);
    auto* grid = new QGridLayout(recipient);
    const RecipientPickers& pickers = CurrentRecipientPickers();
    struct Row {
        const char* caption;
        const char* name;
        QLineEdit** edit;
        const char* hint;
        RecipientKind kind;
        bool available;
    };
    // Each row's list button is enabled only when its picker is registered. F5 calls lookUp
    // regardless, and lookUp returns at once when there is no picker.
    const Row rows[] = {
        {"Patient", "EditPatient", &EditPatient, "List all patients [F5]", RecipientKind::Patient,
         bool(pickers.patient)},
        {"Address", "EditAddress", &EditAddress, "List all addresses [F5]",
         RecipientKind::Address, bool(pickers.address)},
        {"Employee", "EditEmployee", &EditEmployee, "List all employees [F5]",
         RecipientKind::Employee, bool(pickers.employee)},
    };
    int r = 0;
    for (const Row& row : rows) {
        auto* label = new QLabel(QString::fromLatin1(row.caption), recipient);
        *row.edit = NewCodeEdit(recipient, QString::fromLatin1(row.name));
        (*row.edit)->installEventFilter(this);
        label->setBuddy(*row.edit);
        auto* button = new QToolButton(recipient);
        button->setText(QStringLiteral("..."));
        button->setToolTip(QString::fromLatin1(row.hint));
        button->setAccessibleName(QString::fromLatin1(row.hint));
        button->setFocusPolicy(Qt::NoFocus);
        button->setEnabled(row.available);
        const RecipientKind kind = row.kind;
        connect(button, &QToolButton::clicked, this, [this, kind] { lookUp(kind); });
        grid->addWidget(label, r, 0);
        grid->addWidget(*row.edit, r, 1);
        grid->addWidget(button, r, 2);
        ++r;
    }
    auto* emailLabel = new QLabel(QStringLiteral("E-mail Address"), recipient);
    EditEmail = new QLineEdit(recipient);
    EditEmail->setObjectName(QStringLiteral("EditEmail"));
    EditEmail->setMaxLength(60);
    emailLabel->setBuddy(EditEmail);
    grid->addWidget(emailLabel, r, 0);
    // The e-mail edit spans both the code column and the button column.
    grid->addWidget(EditEmail, r, 1, 1, 2);

    auto* subjectLabel = new QLabel(QStringLiteral("Subject"), page);
    EditSubject = new QLineEdit(page);
    EditSubject->setObjectName(QStringLiteral("EditSubject"));
    subjectLabel->setBuddy(EditSubject);
    MemoBody = new QPlainTextEdit(page);
    MemoBody->setObjectName(QStringLiteral("MemoBody"));
    MemoBody->setAccessibleName(QStringLiteral("Message"));
    MemoBody->setTabChangesFocus(true);

    auto* spellingButton = new QPushButton(QStringLiteral("&Spelling"), page);
    TMainForm* main = MainForm();
    spellingButton->setEnabled(main && main->factory().hasWindow(TSpellingForm::FormNumber));
    connect(spellingButton, &QPushButton::clicked, this, [this] { CheckMemoSpellingOf(MemoBody); });
    ButtonSend = new QPushButton(QStringLiteral("Se&nd"), page);
    connect(ButtonSend, &QPushButton::clicked, this, &TMailForm::SendClick);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(spellingButton);
    buttons->addStretch();
    buttons->addWidget(ButtonSend);
    buttons->addWidget(NewCancelButton(page, [this] { CancelClick(); }));

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(recipient);
    auto* subjectRow = new QHBoxLayout;
    subjectRow->addWidget(subjectLabel);
    subjectRow->addWidget(EditSubject, 1);
    layout->addLayout(subjectRow);
    layout->addWidget(MemoBody, 1);
    layout->addLayout(buttons);
    return page;
}

QWidget* TMailForm::buildAttachmentsPage() {
    auto* page = new QWidget;
    ListAttachments = new QListWidget(page);
    ListAttachments->setObjectName(QStringLiteral("ListAttachments"));
    ListAttachments->setAccessibleName(QStringLiteral("Attachments"));
    auto* add = new QPushButton(QStringLiteral("&Add"), page);
    auto* remove = new QPushButton(QStringLiteral("&Delete"), page);
    remove->setEnabled(false);
    connect(ListAttachments, &QListWidget::currentRowChanged, remove,
            [remove](int row) { remove->setEnabled(row >= 0); });
    connect(add, &QPushButton::clicked, this, [this] {
        FileDialogs* dialogs = FileDialogs::instance();
        if (!dialogs) return;
        const QString file = dialogs->openFileName(QStringLiteral("Attach File"), QString(),
                                                   QStringLiteral("All Files (*)"), QString());
        // A cancelled dialog returns an empty name and adds nothing; otherwise only the path is
        // listed.
        if (!file.isEmpty()) ListAttachments->addItem(file);
    });
    connect(remove, &QPushButton::clicked, this,
            [this] { delete ListAttachments->currentItem(); });
    add->setEnabled(FileDialogs::instance() != nullptr);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(NewCancelButton(page, [this] { CancelClick(); }));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(ListAttachments, 1);
    layout->addLayout(buttons);
    return page;
}

QWidget* TMailForm::buildConnectionPage() {
    QWidget* page = NewConnectionPage(
        m_firmSource,
        {{QStringLiteral("E-mail Host:"), QStringLiteral("EMAIL_HOST")},
         {QStringLiteral("User ID:"), QStringLiteral("EMAIL_ID")},
         {QStringLiteral("E-mail Address:"), QStringLiteral("EMAIL")},
         {QStringLiteral("E-mail Port:"), QStringLiteral("EMAIL_PORT")}},
        [this] { CancelClick(); });
    // These look up, by field name, the edits that NewConnectionPage made, so their read-only
    // state can be set below.
    EditHost = ConnectionEdit(page, QStringLiteral("EMAIL_HOST"));
    EditUserId = ConnectionEdit(page, QStringLiteral("EMAIL_ID"));
    EditFromAddress = ConnectionEdit(page, QStringLiteral("EMAIL"));
    EditPort = ConnectionEdit(page, QStringLiteral("EMAIL_PORT"));
    // The practice's settings are practice information: only right 1 changes them.
    const bool mayEdit = PracticeHasPasswordClearance(m_files, kPracticeInformationRight).granted;
    // Without the clearance the fields are still shown but cannot be edited.
    for (QLineEdit* e : {EditHost, EditUserId, EditFromAddress, EditPort}) e->setReadOnly(!mayEdit);
    return page;
}

void TMailForm::FormSetup() {
    // A port of 0 reads as 25; the record keeps it when the window closes.
    if (m_firm) {
        auto changed = ApplyMailDefaults(*m_firm, false);
        // The source is refreshed only when ApplyMailDefaults reports a change; an empty result
        // counts as no change.
        if (changed && *changed) Messages::statusError(m_firmSource->refresh());
    }
    CenterChildForm(this);
    EditPatient->setFocus();
}

void TMailForm::setRecipient(RecipientKind kind, const QString& code, const QString& email) {
    // Only the edit that matches kind gets the code, and the other two are cleared, so at most one
    // recipient code is filled.
    EditPatient->setText(kind == RecipientKind::Patient ? code : QString());
    EditAddress->setText(kind == RecipientKind::Address ? code : QString());
    EditEmployee->setText(kind == RecipientKind::Employee ? code : QString());
    EditEmail->setText(email);
}

void TMailForm::lookUp(RecipientKind kind) {
    const RecipientPickers& pickers = CurrentRecipientPickers();
    // Any kind other than Patient or Address uses the employee picker, the employee file and its
    // EMPLOYEE field.
    const auto& picker = kind == RecipientKind::Patient   ? pickers.patient
                         : kind == RecipientKind::Address ? pickers.address
                                                          : pickers.employee;
    if (!picker) return;
    const auto code = picker(this);
    if (!code) return;
    const int table = kind == RecipientKind::Patient   ? TableNo::Patient
                      : kind == RecipientKind::Address ? TableNo::Contact
                                                       : TableNo::Employee;
    const char* field = kind == RecipientKind::Employee ? "EMPLOYEE" : "CODE";
    // The address comes from the picked record, found by EmailOfCode in the matching table and key
    // field.
    setRecipient(kind, *code, EmailOfCode(m_files, table, field, *code));
    EditSubject->setFocus();
}

bool TMailForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift+F5 passes through to the base filter. Plain F5 in a code edit runs the lookup and
        // is consumed, and from any other watched object it goes to the base filter.
        if (key->key() == Qt::Key_F5 && !(key->modifiers() & Qt::ShiftModifier)) {
            if (watched == EditPatient) lookUp(RecipientKind::Patient);
            else if (watched == EditAddress) lookUp(RecipientKind::Address);
            else if (watched == EditEmployee) lookUp(RecipientKind::Employee);
            else return TChildForm::eventFilter(watched, event);
            return true;
        }
    }
    return TChildForm::eventFilter(watched, event);
}

void TMailForm::SendClick() {
    if (!m_firm) return;
    // A pending practice edit is posted first so the settings read below are the ones on screen; a
    // failed post stops the send.
    if (!PostPendingEdit(m_firmSource)) return;
    auto practice = ReadMailSettings(*m_firm);
    if (!practice) {
        Messages::statusError(practice.status());
        return;
    }
    const auto smtp = SessionSmtpSettings(*practice);
    if (!smtp) return;
    MailMessage message;
    message.fromAddress = practice->fromAddress;
    message.fromName = practice->fromName;
    message.subject = EditSubject->text();
    // Only the address is trimmed; the subject and body go as typed.
    message.toAddress = EditEmail->text().trimmed();
    message.body = MemoBody->toPlainText();
    for (int i = 0; i < ListAttachments->count(); ++i)
        message.attachments << ListAttachments->item(i)->text();

    SmtpSession session(*smtp);
    m_session = &session;
    ButtonSend->setEnabled(false);
    QPointer<TMailForm> alive(this);
    // The message is captured by value into the transfer. alive guards against this window having
    // been freed while RunTransfer ran.
    const MailResult result = RunTransfer([&session, message] { return session.send(message); });
    if (!alive) return;
    m_session = nullptr;
    ButtonSend->setEnabled(true);
    // An abort ends without a message, another fault shows its text, and success reports and
    // closes the window.
    if (result.fault == MailFault::Aborted) return;
    if (!result.ok()) {
        Messages::error(SingleMessageFailureText(result.fault));
        return;
    }
    Messages::information(kMailSent);
    close();
}

void TMailForm::CancelClick() {
    m_cancelled = true;
    close();
}

void TMailForm::closeEvent(QCloseEvent* event) {
    // A running send is aborted. The practice edit is then cancelled when the window was cancelled
    // or the edit cannot be posted. Unlike the reminder window, this close is never refused.
    if (m_session) m_session->abort();
    if (m_firm) {
        if (m_cancelled) {
            m_firmSource->cancel();
        } else if (!PostPendingEdit(m_firmSource)) {
            m_firmSource->cancel();
        }
    }
    TChildForm::closeEvent(event);
}

}  // namespace tolvenix::ui
