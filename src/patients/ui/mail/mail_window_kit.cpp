/*
 * Helpers shared by the mail windows. They open a window's own cursor on a practice table, look up
 * the e-mail of a coded row and build a connection page of edits bound to the practice record.
 * They also post a pending edit and hand a memo to the spelling window. Failed database calls are
 * shown through Messages and then turned into nullptr, empty text or false, so callers only test
 * the result.
 */
#include "patients/ui/mail/mail_window_kit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/file_form.h"
#include "core/data/engine_failure.h"
#include "core/shell/messages.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/links/line_edit_link.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/spelling/spelling_form.h"
#include "patients/keys/key_builder.h"

namespace tolvenix::ui {

std::unique_ptr<db::Cursor> OpenOwnTable(TFileForm& files, int table) {
    auto opened = db::Cursor::open(AssignTableFile(files, table).toStdString(),
                                   db::AccessMode::Shared);
    // A failed open and a failed move to the first row are reported the same way.
    db::Status s = opened.ok() ? (*opened)->first() : opened.status();
    if (!s) {
        Messages::statusError(s);
        return nullptr;
    }
    // Moves ownership of the cursor out of the result to the caller.
    return std::move(*opened);
}

QString EmailOfCode(TFileForm& files, int table, const char* field, const QString& code) {
    auto cursor = OpenOwnTable(files, table);
    if (!cursor) return {};
    // A failed search is shown, not taken for a recipient without an address.
    auto found = FindCode(*cursor, field, field, code);
    // A failed search is reported and gives empty text, as does a search that finds no row with
    // the code.
    if (ReportFailure(found) || !*found) return {};
    // The address is trimmed, so one made only of spaces counts as none.
    return QString::fromStdString(cursor->asString("EMAIL")).trimmed();
}

QPushButton* NewCancelButton(QWidget* page, const std::function<void()>& cancel) {
    auto* b = NewRowButton(RowButton::Cancel, page);
    // With autoDefault off, the button never becomes the default button that Enter would press.
    b->setAutoDefault(false);
    // The page is the context object, so the connection ends when the page is destroyed.
    QObject::connect(b, &QPushButton::clicked, page, cancel);
    return b;
}

QWidget* NewConnectionPage(DataSource* firm,
                           const std::vector<std::pair<QString, QString>>& captionsAndFields,
                           const std::function<void()>& cancel) {
    auto* page = new QWidget;
    auto* form = new QFormLayout;
    for (const auto& [caption, field] : captionsAndFields) {
        auto* edit = new QLineEdit(page);
        // The name, such as "EditHOST" for field "HOST", is what ConnectionEdit looks up later.
        edit->setObjectName(QStringLiteral("Edit") + field);
        new LineEditLink(edit, firm, field);
        form->addRow(caption, edit);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(NewCancelButton(page, cancel));
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    return page;
}

QLineEdit* ConnectionEdit(QWidget* page, const QString& field) {
    // Returns nullptr when the page holds no edit for that field; findChild also searches nested
    // children.
    return page->findChild<QLineEdit*>(QStringLiteral("Edit") + field);
}

bool PostPendingEdit(DataSource* source) {
    // No source, or no pending edit, counts as a successful post.
    if (!source || !source->isEditing()) return true;
    if (db::Status s = source->post(); !s) {
        Messages::statusError(s);
        return false;
    }
    return true;
}

void CheckMemoSpellingOf(QPlainTextEdit* memo) {
    TMainForm* main = MainForm();
    if (!main) return;
    // When the window is not a spelling form, the cast gives nullptr and nothing is checked.
    if (auto* speller = qobject_cast<TSpellingForm*>(main->EnsureForm(TSpellingForm::FormNumber)))
        speller->CheckMemoSpelling(memo);
}

}  // namespace tolvenix::ui
