/*
 * Builds the QuickBooks posting dialog: three account boxes, a from-to date range, the import file
 * name and a note pointing to help. FormSetup fills the accounts from storage, the file name from
 * today's date and the range with the current month. accept checks the dates, resolves the file
 * path, asks before replacing an existing file and runs QuickBooksPost under a progress window.
 * Only a finished run stores the accounts and closes the dialog.
 */
#include "billing/ui/export/quickbooks_post_form.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "billing/export/iif_format.h"
#include "billing/export/quickbooks_post.h"
#include "billing/ui/finance/charge_run_fields.h"
#include "billing/ui/finance/run_progress_dialog.h"
#include "core/data/engine_failure.h"
#include "core/data/paths.h"
#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/kit/window_closing.h"

namespace tolvenix::ui {

namespace {

constexpr int kQuickBooksHelp = 28;

// Creates a line edit owned by parent and gives it the object name.
QLineEdit* Edit(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

}  // namespace

TQuickBooksPostForm::TQuickBooksPostForm(TFileForm& files, QWidget* parent)
    : ui::ResultDialog(parent), m_files(files) {
    setWindowTitle(kQuickBooksCaption);
    setObjectName(QStringLiteral("TQuickBooksPostForm"));
    SetHelpContext(this, kQuickBooksHelp);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    EditReceivable = Edit(this, QStringLiteral("EditReceivable"));
    EditIncome = Edit(this, QStringLiteral("EditIncome"));
    EditBank = Edit(this, QStringLiteral("EditBank"));
    EditFrom = new DateEdit(this);
    EditFrom->setObjectName(QStringLiteral("EditFrom"));
    EditTo = new DateEdit(this);
    EditTo->setObjectName(QStringLiteral("EditTo"));
    EditFile = Edit(this, QStringLiteral("EditFile"));
    form->addRow(QStringLiteral("Accounts &Receivable Account"), EditReceivable);
    form->addRow(QStringLiteral("Default &Income Account"), EditIncome);
    form->addRow(QStringLiteral("Default &Bank Account"), EditBank);
    form->addRow(QStringLiteral("Post &from Date"), EditFrom);
    form->addRow(QStringLiteral("Post &to Date"), EditTo);
    form->addRow(QStringLiteral("Quickbooks Import &File"), EditFile);
    layout->addLayout(form);
    auto* note = new QLabel(kQuickBooksNote, this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    buttons->addButton(NewHelpButton(this, kQuickBooksHelp), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TQuickBooksPostForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TQuickBooksPostForm::reject);
    layout->addWidget(buttons);
    setMinimumWidth(440);
    // Runs once here, so the fields are filled before the first show.
    FormSetup();
}

void TQuickBooksPostForm::FormSetup() {
    // Accounts that could not be read are told, not shown as blank ones to be typed again.
    const auto accounts = LoadPostingAccounts(m_files);
    ReportFailure(accounts);
    // After a failed read is reported, the boxes fall back to empty accounts.
    const PostingAccounts shown = accounts ? *accounts : PostingAccounts{};
    EditReceivable->setText(shown.receivable);
    EditIncome->setText(shown.income);
    EditBank->setText(shown.bank);
    const QDate today = Clock::instance().now().date();
    EditFile->setText(iif::DefaultFileName(today));
    // The range covers the whole current month: day 1 to daysInMonth, e.g. day 1 to day 30 in a
    // 30-day month and day 29 for February in a leap year.
    EditFrom->setDateText(shortDateText(QDate(today.year(), today.month(), 1)));
    EditTo->setDateText(shortDateText(QDate(today.year(), today.month(), today.daysInMonth())));
    EditReceivable->setFocus();
}

void TQuickBooksPostForm::accept() {
    QuickBooksInput input;
    input.accounts = {EditReceivable->text(), EditIncome->text(), EditBank->text()};
    // The dates are read before validation; the input is dropped if DateEditsValid fails.
    input.from = DateOfEdit(EditFrom);
    input.to = DateOfEdit(EditTo);
    if (!DateEditsValid({EditFrom, EditTo})) return;
    // The trimmed name, not the resolved path, is what the overwrite question shows.
    const QString name = EditFile->text().trimmed();
    // A name without a folder goes into the data folder, which every workstation shares.
    input.fileName = QFileInfo(name).isAbsolute() ? name : QDir(DataDir()).filePath(name);
    // Any answer but Ok leaves the dialog open with nothing written.
    if (QFileInfo::exists(input.fileName)) {
        Message question;
        question.kind = MessageKind::Warning;
        question.text = QStringLiteral("The file ") + name + QStringLiteral(" already exists.") +
                        QStringLiteral("\n") + QStringLiteral("Do you wish to replace this file?");
        question.buttons = MessageButtons::OkCancel;
        if (Messages::show(question) != MessageAnswer::Ok) return;
    }
    // The busy state and the progress window last until accept returns, covering the whole run.
    BusyHandler busy(this);
    RunProgressDialog progress(this, kQuickBooksCaption);
    const RunOutcome outcome = QuickBooksPost(m_files, progress).Run(input);
    // A cancelled run stores nothing and leaves the dialog open for another try.
    if (outcome.kind == RunOutcome::Kind::Cancelled) return;
    if (outcome.kind == RunOutcome::Kind::Failed) {
        Messages::error(outcome.message);
        return;
    }
    // Reached only after a successful run, so a failed or cancelled post keeps the previously
    // stored accounts.
    StorePostingAccounts(m_files, input.accounts);
    QDialog::accept();
}

}  // namespace tolvenix::ui
