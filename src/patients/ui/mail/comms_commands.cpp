/*
 * Wires the main window's e-mail commands. Send E-mail checks whether the active MDI subwindow is
 * one of the three record windows in kRecordWindows. If so, it posts any pending edit of that
 * window's row and opens a message window addressed from the row's code and EMAIL fields;
 * otherwise it opens an empty message window. E-mail Reminders opens a new TEmailForm on each use.
 * OpenEmailWindow makes and shows a TMailForm, and returns null when the global FileForm is not
 * set.
 */
#include "patients/ui/mail/comms_commands.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "core/data/file_form.h"
#include "core/shell/messages.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/shell/main_form.h"
#include "patients/ui/dictation/dictation_start.h"
#include "patients/ui/mail/email_form.h"

namespace tolvenix::ui {

namespace {

// The record windows whose record the Send E-mail action takes: patient, address, employee.
struct MailRecordWindow {
    // Window number compared with the factory's form of that number.
    int number;
    RecipientKind kind;
    // Field read from the row as the recipient code.
    const char* codeField;
};
// Window 69 matches TPatientList::PatientFormNumber; the employee file is keyed by EMPLOYEE
// instead of CODE.
constexpr MailRecordWindow kRecordWindows[] = {{69, RecipientKind::Patient, "CODE"},
                                               {7, RecipientKind::Address, "CODE"},
                                               {6, RecipientKind::Employee, "EMPLOYEE"}};

// Maps a recipient kind to the file form's shared cursor for that file, which is null when the
// file is not open.
db::Cursor* recordCursor(TFileForm& files, RecipientKind kind) {
    switch (kind) {
        case RecipientKind::Patient:
            return files.Patient.get();
        case RecipientKind::Address:
            return files.Contact.get();
        case RecipientKind::Employee:
            return files.Employee.get();
    }
    return nullptr;
}

// The active record window's record (posted first when it is being edited) as a recipient.
void sendEmailAction(TMainForm& main, TFileForm& files) {
    QMdiSubWindow* active = main.mdiArea()->activeSubWindow();
    for (const MailRecordWindow& w : kRecordWindows) {
        // The active subwindow must be exactly the factory's window of this number. When no entry
        // matches, the loop ends and an empty message window opens.
        if (!active || active != main.factory().form(w.number)) continue;
        db::Cursor* cursor = recordCursor(files, w.kind);
        if (!cursor) break;
        // The window's row: a window with a cursor of its own on the file (the patient window)
        // shows its own row, not the shared cursor's.
        for (DataSource* source : active->findChildren<DataSource*>()) {
            db::Cursor* own = source->cursor();
            // The first data source whose cursor is a different cursor on the same table file
            // replaces the shared cursor.
            if (own && own != cursor && own->table().path() == cursor->table().path()) {
                cursor = own;
                break;
            }
        }
        // Only sources on the chosen cursor that are in edit mode are posted, so the code and
        // address read below are the stored values. A failed post reports its status and opens no
        // window.
        for (DataSource* source : active->findChildren<DataSource*>()) {
            if (source->cursor() != cursor || !source->isEditing()) continue;
            if (db::Status s = source->post(); !s) {
                Messages::statusError(s);
                return;
            }
        }
        // An empty file leaves the loop and falls through to an empty message window.
        if (cursor->isEmpty()) break;
        OpenEmailWindow(main, w.kind, QString::fromStdString(cursor->asString(w.codeField)).trimmed(),
                        QString::fromStdString(cursor->asString("EMAIL")).trimmed());
        return;
    }
    OpenEmailWindow(main, RecipientKind::Patient, QString(), QString());
}

}  // namespace

TMailForm* OpenEmailWindow(TMainForm& main, RecipientKind kind, const QString& code,
                           const QString& address) {
    // Without the global file form no window is made, so callers must allow for a null return.
    if (!FileForm) return nullptr;
    auto* form = new TMailForm(*FileForm);
    form->setWindowIcon(main.windowIcon());
    main.mdiArea()->addSubWindow(form);
    // The recipient is set only when the code or the address is non-empty; setRecipient clears the
    // two code edits of the other kinds.
    if (!code.isEmpty() || !address.isEmpty()) form->setRecipient(kind, code, address);
    form->FormSetup();
    form->show();
    return form;
}

void InstallCommsCommands(TMainForm& main, TFileForm& files) {
    // The handlers capture main and files by reference, so both must outlive the installed
    // commands.
    main.setCommandHandler(Command::SendEmail, [&main, &files] { sendEmailAction(main, files); });
    main.setCommandHandler(Command::EmailReminders, [&main, &files] {
        auto* form = new TEmailForm(files);
        main.mdiArea()->addSubWindow(form);
        form->FormSetup();
        form->show();
    });
    InstallDictationWindow(main.factory(), &main);
}

}  // namespace tolvenix::ui
