/*
 * Builds the Send E-mail Reminders window over cursors of its own on the Firm, Mail, Recall and
 * Patient tables. The options page chooses a provider and date range, and the connection, heading
 * and footer pages edit the practice record through m_firmSource. The log page shows the Mail
 * queue through m_mailSource. Process runs ProcessReminders to add messages to the queue, and Send
 * hands the queue to SendMailQueue over one SMTP session; both then reread the queue from its
 * first message. FormSetup must follow construction to fill the dates and apply the mail defaults,
 * and closing posts or cancels the pending edits.
 */
#include "patients/ui/mail/email_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/maintenance/practice_selection.h"
#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/code_edit.h"
#include "core/ui/kit/cursor_table_model.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/links/grid_link.h"
#include "core/ui/kit/links/line_edit_link.h"
#include "core/ui/kit/links/memo_link.h"
#include "core/ui/kit/select_date_form.h"
#include "core/ui/kit/spin_button.h"
#include "core/ui/shell/child_layout.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/spelling/spelling_form.h"
#include "patients/mail/mail_settings.h"
#include "patients/mail/queue_sending.h"
#include "patients/mail/reminder_mailing.h"
#include "patients/ui/mail/mail_sending.h"
#include "patients/ui/mail/mail_window_kit.h"
#include "patients/ui/mail/recipient_pickers.h"
#include "platform/mail/smtp_session.h"
#include "tolvenix/db/date.h"

namespace tolvenix::ui {

namespace {

const QString kProcessHint = QStringLiteral(
    "Press Process to prepare the reminder messages, check them on the E-Mail Log page, "
    "then press Send there.");

// Converts the edit's short date to a Julian day number. An unreadable or empty date gives 0,
// which is passed into the reminder selection as is.
int32_t julianOf(const DateEdit* edit) {
    auto date = readShortDate(edit->dateText());
    if (!date) return 0;
    return db::julianDay(date->year(), date->month(), date->day());
}

// A date edit with its picker and its "Select previous/next date" spin buttons; a date chosen
// in the picker moves the focus on to `next` when given.
QHBoxLayout* dateRow(QWidget* page, DateEdit* edit, QWidget* next) {
    auto* picker = new QToolButton(page);
    picker->setText(QStringLiteral("..."));
    picker->setAccessibleName(QStringLiteral("Select date"));
    picker->setFocusPolicy(Qt::NoFocus);
    // SelectDate edits the text in place and returns false on cancel, which leaves the edit and
    // the focus unchanged.
    QObject::connect(picker, &QToolButton::clicked, edit, [edit, next] {
        QString text = edit->dateText();
        if (!SelectDate(text)) return;
        edit->setDateText(text);
        (next ? next : edit)->setFocus();
    });
    auto* spin = new SpinButton(page);
    spin->upButton()->setToolTip(QStringLiteral("Select next date"));
    spin->downButton()->setToolTip(QStringLiteral("Select previous date"));
    // The up arrow moves the date one day forward and the down arrow one day back.
    QObject::connect(spin, &SpinButton::upClick, edit, [edit] { DateEditNextDay(edit); });
    QObject::connect(spin, &SpinButton::downClick, edit, [edit] { DateEditPrevDay(edit); });
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(picker);
    row->addWidget(spin);
    row->addStretch();
    return row;
}

// Spelling buttons are enabled only when a main form exists and its factory can make the spelling
// window.
bool spellingAvailable() {
    TMainForm* main = MainForm();
    return main && main->factory().hasWindow(TSpellingForm::FormNumber);
}

}  // namespace

TEmailForm::TEmailForm(TFileForm& files, QWidget* parent)
    : TChildForm(Lifetime::FreedOnClose, parent), m_files(files) {
    setObjectName(QStringLiteral("EmailForm"));
    setWindowTitle(kEmailFormCaption);
    // Each table is opened as a cursor held by this window, and any of them may be null. The click
    // handlers and closeEvent check for that before use.
    m_firm = OpenOwnTable(files, TableNo::Firm);
    m_mail = OpenOwnTable(files, TableNo::Mail);
    m_recall = OpenOwnTable(files, TableNo::Recall);
    m_patient = OpenOwnTable(files, TableNo::Patient);
    // The queue is ordered by its DATE index; a failure to set that index is only reported.
    if (m_mail) Messages::statusError(m_mail->setIndex("DATE"));
    m_firmSource = new DataSource(m_firm.get(), this);
    m_mailSource = new DataSource(m_mail.get(), this);

    PageControl1 = new QTabWidget(this);
    PageControl1->addTab(buildOptionsPage(), QStringLiteral("&E-mail Options"));
    PageControl1->addTab(NewConnectionPage(m_firmSource,
                                           {{QStringLiteral("Your E-mail Host (SMTP):"),
                                             QStringLiteral("EMAIL_HOST")},
                                            {QStringLiteral("E-mail Port:"),
                                             QStringLiteral("EMAIL_PORT")},
                                            {QStringLiteral("Your User ID:"),
                                             QStringLiteral("EMAIL_ID")},
                                            {QStringLiteral("Return E-mail Address:"),
                                             QStringLiteral("EMAIL")}},
                                           [this] { CancelClick(); }),
                         QStringLiteral("Connect&ion"));
    // The heading and footer pages differ only in the memo pointer filled in, the practice field
    // linked and the object name.
    PageControl1->addTab(buildMemoPage(&MemoHeading, QStringLiteral("EMAIL_HEAD"), "MemoHeading"),
                         QStringLiteral("&Message Heading"));
    PageControl1->addTab(buildMemoPage(&MemoFooter, QStringLiteral("EMAIL_FOOT"), "MemoFooter"),
                         QStringLiteral("Message &Footer"));
    PageControl1->addTab(buildLogPage(), QStringLiteral("E-Mail &Log"));
    setWidget(PageControl1);
    resize(720, 500);
}

TEmailForm::~TEmailForm() = default;

QWidget* TEmailForm::buildOptionsPage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout;
    // Provider list buttons are enabled only when an employee picker is registered.
    const bool canPick = bool(CurrentRecipientPickers().employee);
    auto providerRow = [&](QLineEdit** edit, const char* name) {
        *edit = NewCodeEdit(page, QString::fromLatin1(name));
        auto* button = NewEmployeeListButton(page, QString::fromLatin1(name) + "List");
        button->setEnabled(canPick);
        QLineEdit* target = *edit;
        connect(button, &QToolButton::clicked, this, [this, target] { pickProvider(target); });
        auto* row = new QHBoxLayout;
        row->addWidget(*edit);
        row->addWidget(button);
        row->addStretch();
        return row;
    };
    auto* fromRow = providerRow(&EditProviderFrom, "EditProviderFrom");
    auto* toRow = providerRow(&EditProviderTo, "EditProviderTo");
    auto* fromLabel = new QLabel(QStringLiteral("Providers From:"), page);
    fromLabel->setBuddy(EditProviderFrom);
    auto* toLabel = new QLabel(QStringLiteral("To:"), page);
    toLabel->setBuddy(EditProviderTo);
    form->addRow(fromLabel, fromRow);
    form->addRow(toLabel, toRow);
    EditDateFrom = new DateEdit(page);
    EditDateFrom->setObjectName(QStringLiteral("EditDateFrom"));
    EditDateTo = new DateEdit(page);
    EditDateTo->setObjectName(QStringLiteral("EditDateTo"));
    auto* dateFromLabel = new QLabel(QStringLiteral("Reminder Dates From:"), page);
    dateFromLabel->setBuddy(EditDateFrom);
    auto* dateToLabel = new QLabel(QStringLiteral("To:"), page);
    dateToLabel->setBuddy(EditDateTo);
    // Choosing a From date in the picker moves the focus to the To date; the To date keeps the
    // focus itself.
    form->addRow(dateFromLabel, dateRow(page, EditDateFrom, EditDateTo));
    form->addRow(dateToLabel, dateRow(page, EditDateTo, nullptr));
    CheckDescription = new QCheckBox(QStringLiteral("Include Reminder Description"), page);
    CheckDescription->setChecked(true);
    form->addRow(QString(), CheckDescription);

    auto* hint = new QLabel(kProcessHint, page);
    hint->setWordWrap(true);
    auto* process = new QPushButton(QStringLiteral("&Process"), page);
    connect(process, &QPushButton::clicked, this, &TEmailForm::ProcessClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(process);
    buttons->addWidget(NewCancelButton(page, [this] { CancelClick(); }));
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addStretch();
    layout->addLayout(buttons);
    return page;
}


QWidget* TEmailForm::buildMemoPage(QPlainTextEdit** memo, const QString& field, const char* name) {
    auto* page = new QWidget;
    *memo = new QPlainTextEdit(page);
    (*memo)->setObjectName(QString::fromLatin1(name));
    (*memo)->setAccessibleName(field == QLatin1String("EMAIL_HEAD") ? QStringLiteral("Heading")
                                                                    : QStringLiteral("Footer"));
    (*memo)->setTabChangesFocus(true);
    // The memo is bound to the practice record's field, so its text is stored with that record.
    new MemoLink(*memo, m_firmSource, field);
    auto* spelling = new QPushButton(QStringLiteral("&Spelling"), page);
    spelling->setEnabled(spellingAvailable());
    QPlainTextEdit* target = *memo;
    connect(spelling, &QPushButton::clicked, this, [this, target] {
        // Spelling runs only when the practice record enters or is already in edit mode, so
        // corrections are made on an editable record.
        if (m_firmSource->edit() && m_firmSource->isEditing()) CheckMemoSpellingOf(target);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(spelling);
    buttons->addStretch();
    buttons->addWidget(NewCancelButton(page, [this] { CancelClick(); }));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(*memo, 1);
    layout->addLayout(buttons);
    return page;
}

QWidget* TEmailForm::buildLogPage() {
    auto* page = new QWidget;
    auto* model = new CursorTableModel(m_mailSource,
                                       {{"DATE", "Recall Date", true},
                                        {"MAIL_DATE", "Date Sent", true},
                                        {"NAME", "Patient Name", true},
                                        {"PATIENT", "Patient Code", true},
                                        {"ADDRESS", "E-Mail Address", true}},
                                       page);
    // The log grid is read-only, so a message's text is changed only through MemoMessage below.
    model->setReadOnly(true);
    GridLog = new QTableView(page);
    GridLog->setObjectName(QStringLiteral("GridLog"));
    GridLog->setAccessibleName(QStringLiteral("E-Mail Log"));
    GridLog->setModel(model);
    GridLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridLog->setSelectionMode(QAbstractItemView::SingleSelection);
    GridLog->horizontalHeader()->setStretchLastSection(true);
    // GridLink ties the grid's current row to the queue source, so MemoMessage shows the selected
    // message.
    new GridLink(GridLog, model);
    MemoMessage = new QPlainTextEdit(page);
    MemoMessage->setObjectName(QStringLiteral("MemoMessage"));
    MemoMessage->setAccessibleName(QStringLiteral("Message"));
    MemoMessage->setTabChangesFocus(true);
    new MemoLink(MemoMessage, m_mailSource, QStringLiteral("MESSAGE"));

    ButtonSend = new QPushButton(QStringLiteral("Se&nd"), page);
    connect(ButtonSend, &QPushButton::clicked, this, &TEmailForm::SendClick);
    auto* remove = new QPushButton(QStringLiteral("&Delete..."), page);
    auto* menu = new QMenu(remove);
    menu->addAction(QStringLiteral("Delete &Message"), this, &TEmailForm::DeleteMessageClick);
    menu->addAction(QStringLiteral("&Clear All Messages"), this, &TEmailForm::ClearAllClick);
    connect(remove, &QPushButton::clicked, this, [remove, menu] {
        // The menu is offset upward by its own height so that it opens above the Delete button.
        menu->popup(remove->mapToGlobal(QPoint(0, -menu->sizeHint().height())));
    });
    auto* top = new QPushButton(QStringLiteral("&Top"), page);
    connect(top, &QPushButton::clicked, this,
            [this] { Messages::statusError(m_mailSource->first()); });
    auto* bottom = new QPushButton(QStringLiteral("&Bottom"), page);
    connect(bottom, &QPushButton::clicked, this,
            [this] { Messages::statusError(m_mailSource->last()); });
    auto* spelling = new QPushButton(QStringLiteral("&Spelling"), page);
    spelling->setEnabled(spellingAvailable());
    connect(spelling, &QPushButton::clicked, this, [this] {
        db::Cursor* mail = m_mailSource->cursor();
        // Spelling is skipped on an empty queue or on a row with no address; otherwise the row is
        // put into edit mode first.
        if (!mail || mail->isEmpty() || mail->asString("ADDRESS").empty()) return;
        if (m_mailSource->edit()) CheckMemoSpellingOf(MemoMessage);
    });
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ButtonSend, remove, top, bottom, spelling}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(NewCancelButton(page, [this] { CancelClick(); }));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(GridLog, 3);
    layout->addWidget(MemoMessage, 2);
    layout->addLayout(buttons);
    return page;
}

void TEmailForm::FormSetup() {
    // From defaults to today and To to today plus 30 days.
    const QDate today = SystemDate().date();
    EditDateFrom->setDateText(shortDateText(today));
    EditDateTo->setDateText(shortDateText(today.addDays(30)));
    // The standard port and texts go into the practice record at once; a failure is ignored.
    if (m_firm) {
        auto changed = ApplyMailDefaults(*m_firm, true);
        // A change reported by ApplyMailDefaults is posted, and a failed post is cancelled so the
        // record does not stay in edit mode. Either way the source is refreshed.
        if (changed && *changed && !m_firm->post()) m_firm->cancel();
        Messages::statusError(m_firmSource->refresh());
    }
    PageControl1->setCurrentIndex(0);
    CenterChildForm(this);
    EditProviderFrom->setFocus();
}

void TEmailForm::pickProvider(QLineEdit* edit) {
    const auto& picker = CurrentRecipientPickers().employee;
    if (!picker) return;
    const auto code = picker(this);
    if (!code) return;
    edit->setText(*code);
    if (edit == EditProviderFrom) {
        // Picking the From provider also fills an empty To, so the default range is one provider,
        // and then moves the focus to To. Picking To moves on to the dates.
        if (EditProviderTo->text().trimmed().isEmpty()) EditProviderTo->setText(*code);
        EditProviderTo->setFocus();
    } else {
        EditDateFrom->setFocus();
    }
}

void TEmailForm::ProcessClick() {
    // Every table must be open and any pending practice edit posted, so ReadMailSettings sees the
    // heading and footer as edited.
    if (!m_firm || !m_mail || !m_recall || !m_patient || !PostPendingEdit(m_firmSource)) return;
    auto practice = ReadMailSettings(*m_firm);
    if (!practice) {
        Messages::statusError(practice.status());
        return;
    }
    ReminderSelection selection;
    selection.providerFrom = EditProviderFrom->text();
    selection.providerTo = EditProviderTo->text();
    selection.dateFrom = julianOf(EditDateFrom);
    selection.dateTo = julianOf(EditDateTo);
    selection.includeDescription = CheckDescription->isChecked();
    // A pending edit of a queued message is stored before the run adds to the queue; if it cannot
    // be stored, nothing runs.
    if (!PostPendingEdit(m_mailSource)) return;
    // The heading and footer are taken from the stored practice settings, not straight from the
    // memo edits.
    auto outcome = ProcessReminders(*m_recall, *m_patient, *m_mail, selection, practice->heading,
                                    practice->footer);
    // The queue is shown again either way; the run's own failure is the one told first.
    const db::Status shown = showQueueFromTop();
    if (!outcome) {
        Messages::statusError(outcome.status());
        return;
    }
    if (!shown) {
        Messages::statusError(shown);
        return;
    }
    // Reminders the run could not turn into messages are shown as one warning, one per line.
    if (!outcome->skipped.isEmpty()) Messages::warning(outcome->skipped.join(QLatin1Char('\n')));
}

void TEmailForm::SendClick() {
    if (!m_firm || !m_mail || !PostPendingEdit(m_firmSource)) return;
    if (!PostPendingEdit(m_mailSource)) return;
    auto practice = ReadMailSettings(*m_firm);
    if (!practice) {
        Messages::statusError(practice.status());
        return;
    }
    const auto smtp = SessionSmtpSettings(*practice);
    // When SessionSmtpSettings gives no settings, the send stops here with no message of its own.
    if (!smtp) return;
    SmtpSession session(*smtp);
    // m_session lets closeEvent abort the transfer while it runs, and the disabled pages block
    // other actions meanwhile.
    m_session = &session;
    PageControl1->setEnabled(false);
    // The window may be closed and freed during the transfer, so alive is checked before any
    // member is touched again.
    QPointer<TEmailForm> alive(this);
    const QDate today = Clock::instance().now().date();
    auto outcome = SendMailQueue(
        *m_mail, *practice,
        [&session](const MailMessage& m) {
            return RunTransfer([&session, m] { return session.send(m); });
        },
        db::julianDay(today.year(), today.month(), today.day()));
    if (!alive) return;
    m_session = nullptr;
    PageControl1->setEnabled(true);
    const db::Status shown = showQueueFromTop();
    if (!outcome) {
        Messages::statusError(outcome.status());
        return;
    }
    if (!shown) {
        Messages::statusError(shown);
        return;
    }
    // An aborted run ends silently, and another stopping fault shows one error. Failures on single
    // messages give the summary followed by the failures one per line. Success is reported only
    // when nothing failed and at least one message was sent.
    if (outcome->stoppedBy.fault == MailFault::Aborted) return;
    if (!outcome->stoppedBy.ok()) {
        Messages::error(ReminderRunFailureText(outcome->stoppedBy.fault));
        return;
    }
    if (outcome->failed > 0) {
        Messages::warning(QueueSendSummary(*outcome) + QStringLiteral("\n\n") +
                          outcome->failures.join(QLatin1Char('\n')));
        return;
    }
    if (outcome->sent > 0) Messages::information(kQueueSent);
}

db::Status TEmailForm::showQueueFromTop() {
    db::Status s = m_mailSource->refresh();
    // first is skipped when the refresh fails, so the refresh failure is the status returned.
    if (s) s = m_mailSource->first();
    return s;
}

void TEmailForm::DeleteMessageClick() {
    db::Cursor* mail = m_mailSource->cursor();
    if (!mail || mail->isEmpty()) return;
    // Deleting needs a non-empty queue and a Yes answer; the source deletes its current row.
    if (Messages::confirm(kDeleteEmailQuestion) != MessageAnswer::Yes) return;
    if (db::Status s = m_mailSource->deleteRecord(); !s)
        Messages::statusError(s);
}

void TEmailForm::ClearAllClick() {
    db::Cursor* mail = m_mailSource->cursor();
    if (!mail) return;
    if (Messages::confirm(kClearEmailQuestion) != MessageAnswer::Yes) return;
    // Any edit in progress on the queue is dropped before the rows are deleted.
    m_mailSource->cancel();
    db::Status s;
    // Each pass deletes the row at the top and goes back to first. The loop stops at an empty
    // table, at eof, or at the first failed step, whose status stays in s.
    for (s = mail->first(); s && !mail->eof() && !mail->isEmpty(); s = mail->first())
        if (s = mail->deleteRecord(); !s) break;
    // What is left is shown either way; the first failure is the one told.
    const db::Status shown = m_mailSource->refresh();
    // A delete failure is reported in preference to a refresh failure, and a refresh failure is
    // reported only when every delete succeeded.
    Messages::statusError(s ? shown : s);
}

void TEmailForm::CancelClick() {
    // m_cancelled makes closeEvent drop the pending edits instead of posting them.
    m_cancelled = true;
    close();
}

void TEmailForm::closeEvent(QCloseEvent* event) {
    // An edited message that cannot be stored keeps the window open, so the edit is not lost.
    if (m_mail && !m_cancelled && !PostPendingEdit(m_mailSource)) {
        event->ignore();
        return;
    }
    // A send still running is aborted. The queue's edit is then dropped, and the practice record
    // is posted unless the window was cancelled; a failed post is cancelled instead of blocking
    // the close.
    if (m_session) m_session->abort();
    if (m_mail) m_mailSource->cancel();
    if (m_firm) {
        if (m_cancelled || !PostPendingEdit(m_firmSource)) m_firmSource->cancel();
    }
    TChildForm::closeEvent(event);
}

}  // namespace tolvenix::ui
