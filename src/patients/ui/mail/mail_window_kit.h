#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "tolvenix/db/cursor.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

// A window's own cursor on a practice table (on its first row), nullptr with the error shown.
std::unique_ptr<db::Cursor> OpenOwnTable(TFileForm& files, int table);

// The EMAIL of the row with the code (`field` on the tag of the same name), empty when none;
// a failed search is reported and gives none.
QString EmailOfCode(TFileForm& files, int table, const char* field, const QString& code);

class DataSource;

// A page's "&Cancel" button.
QPushButton* NewCancelButton(QWidget* page, const std::function<void()>& cancel);

// A connection page: the practice record's mail fields, each a caption and its field, in edits
// bound to `firm` (named "Edit" + field), over a row with the "&Cancel" button.
QWidget* NewConnectionPage(DataSource* firm,
                           const std::vector<std::pair<QString, QString>>& captionsAndFields,
                           const std::function<void()>& cancel);
QLineEdit* ConnectionEdit(QWidget* page, const QString& field);

// Posts the source's pending edit; false with the error shown when the post is refused.
bool PostPendingEdit(DataSource* source);

// Checks a memo's spelling in the spelling window (window 40), when the program has one.
void CheckMemoSpellingOf(QPlainTextEdit* memo);

}  // namespace tolvenix::ui
