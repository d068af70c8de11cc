#pragma once

#include <QHash>
#include <QSet>
#include <QWidget>
#include <memory>

#include "platform/spelling/spell_engine.h"

namespace tolvenix::ui {

class TSpellingDialog;

inline const QString kSpellingCompleteMessage = QStringLiteral("The spelling check is complete.");
inline const QString kNoDictionaryMessage =
    QStringLiteral("The spelling dictionary could not be found.");

// The one shared spell checker (window 40): an invisible holder of the dictionary and the
// dialog. It checks the whole text of an edit, memo or rich edit in place: a change replaces
// only the word, so the text around it keeps its formatting, and the caret returns to where it
// was. Words ignored with Ignore All and changes made with Change All last as long as the
// checker.
class TSpellingForm : public QWidget {
    Q_OBJECT

public:
    static constexpr int FormNumber = 40;
    enum class Result { Completed, Cancelled, Unavailable };

    // `engine` null: the hunspell dictionary with this user's personal dictionary.
    explicit TSpellingForm(std::unique_ptr<SpellEngine> engine = nullptr,
                           QWidget* parent = nullptr);
    ~TSpellingForm() override;

    // A QLineEdit, QPlainTextEdit or QTextEdit.
    Result CheckSpelling(QWidget* control);
    // A memo bound to a field: the caller has put its record into edit.
    Result CheckMemoSpelling(QWidget* memo) { return CheckSpelling(memo); }

    SpellEngine& engine() { return *m_engine; }
    TSpellingDialog* dialog() const { return m_dialog; }

private:
    std::unique_ptr<SpellEngine> m_engine;
    TSpellingDialog* m_dialog = nullptr;
    QSet<QString> m_ignored;
    QHash<QString, QString> m_changeAll;
};

}  // namespace tolvenix::ui
