#include "patients/ui/mail/mail_window_kit.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "core/data/file_form.h"
#include "core/shell/messages.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/spelling/spelling_form.h"
#include "patients/keys/key_builder.h"

namespace tolvenix::ui {

std::unique_ptr<db::Cursor> OpenOwnTable(TFileForm& files, int table) {
    auto opened = db::Cursor::open(AssignTableFile(files, table).toStdString(),
                                   db::AccessMode::Shared);
    db::Status s = opened.ok() ? (*opened)->first() : opened.status();
    if (!s) {
        Messages::error(QString::fromStdString(s.message()));
        return nullptr;
    }
    return std::move(*opened);
}

QString EmailOfCode(TFileForm& files, int table, const char* field, const QString& code) {
    auto cursor = OpenOwnTable(files, table);
    if (!cursor) return {};
    auto found = FindCode(*cursor, field, field, code);
    if (!found || !*found) return {};
    return QString::fromStdString(cursor->asString("EMAIL")).trimmed();
}

QPushButton* NewCancelButton(QWidget* page, const std::function<void()>& cancel) {
    auto* b = new QPushButton(QStringLiteral("&Cancel"), page);
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, page, cancel);
    return b;
}

bool PostPendingEdit(DataSource* source) {
    if (!source || !source->isEditing()) return true;
    if (db::Status s = source->post(); !s) {
        Messages::error(QString::fromStdString(s.message()));
        return false;
    }
    return true;
}

void CheckMemoSpellingOf(QPlainTextEdit* memo) {
    TMainForm* main = MainForm();
    if (!main) return;
    if (auto* speller = qobject_cast<TSpellingForm*>(main->EnsureForm(TSpellingForm::FormNumber)))
        speller->CheckMemoSpelling(memo);
}

}  // namespace tolvenix::ui
