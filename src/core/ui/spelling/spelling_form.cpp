/*
 * Spell-checks the whole text of a line edit, plain-text edit or rich-text edit in place. TargetOf
 * wraps the control in a TextTarget of closures for reading the text, replacing or selecting a
 * range and moving the caret, so CheckSpelling treats all three alike. CheckSpelling walks the
 * text from a moving position. For each problem it applies a remembered Change All replacement
 * without asking, or else asks the dialog, then moves on according to the command. Ignore All
 * words and Change All pairs carry over from one check to the next.
 */
#include "core/ui/spelling/spelling_form.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <functional>

#include "core/data/paths.h"
#include "core/kit/hourglass_cursor.h"
#include "core/shell/messages.h"
#include "core/ui/spelling/spelling_dialog.h"
#include "platform/spelling/hunspell_engine.h"

namespace tolvenix::ui {
namespace {

// The text of a control and the ways to change and select a part of it.
struct TextTarget {
    std::function<QString()> text;
    std::function<void(int start, int length, const QString& with)> replace;
    std::function<void(int start, int length)> select;
    std::function<int()> caret;
    std::function<void(int)> setCaret;
};

// `get` and `set` reach the edit's own cursor, so select and setCaret show on screen; replace uses
// a separate cursor on the document.
TextTarget DocumentTarget(QTextDocument* document, std::function<QTextCursor()> get,
                          std::function<void(const QTextCursor&)> set) {
    TextTarget t;
    t.text = [document] { return document->toPlainText(); };
    t.replace = [document](int start, int length, const QString& with) {
        QTextCursor c(document);
        c.setPosition(start);
        // Selects from start to start + length, so insertText overwrites that range, or only
        // inserts when length is 0.
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        // The new text takes the format of the word it replaces.
        c.insertText(with);
    };
    t.select = [document, set](int start, int length) {
        QTextCursor c(document);
        c.setPosition(start);
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        set(c);
    };
    t.caret = [get] { return get().position(); };
    t.setCaret = [document, set](int position) {
        QTextCursor c(document);
        // characterCount() counts the final paragraph separator: for "abc" it is 4, so a saved
        // caret of 10 is clamped to 3.
        c.setPosition(qBound(0, position, document->characterCount() - 1));
        set(c);
    };
    return t;
}

// Any other widget gives no target, and CheckSpelling then returns Unavailable without a message.
std::optional<TextTarget> TargetOf(QWidget* control) {
    if (auto* edit = qobject_cast<QTextEdit*>(control)) {
        return DocumentTarget(
            edit->document(), [edit] { return edit->textCursor(); },
            [edit](const QTextCursor& c) { edit->setTextCursor(c); });
    }
    if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) {
        return DocumentTarget(
            edit->document(), [edit] { return edit->textCursor(); },
            [edit](const QTextCursor& c) { edit->setTextCursor(c); });
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        TextTarget t;
        t.text = [edit] { return edit->text(); };
        t.replace = [edit](int start, int length, const QString& with) {
            edit->setSelection(start, length);
            edit->insert(with);
        };
        t.select = [edit](int start, int length) { edit->setSelection(start, length); };
        t.caret = [edit] { return edit->cursorPosition(); };
        t.setCaret = [edit](int position) { edit->setCursorPosition(position); };
        return t;
    }
    return std::nullopt;
}

// Deleting a repeated word takes the blanks before it too.
void DeleteRepeated(const TextTarget& target, int start, int length) {
    const QString text = target.text();
    int from = start;
    // Stops at a newline so line breaks stay; in "to the the end", deleting the second "the" at 7,
    // length 3, removes " the" from 6 and leaves "to the end".
    while (from > 0 && text.at(from - 1).isSpace() && text.at(from - 1) != QLatin1Char('\n')) {
        --from;
    }
    target.replace(from, start + length - from, QString());
}

}  // namespace

TSpellingForm::TSpellingForm(std::unique_ptr<SpellEngine> engine, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      m_engine(engine ? std::move(engine) : std::make_unique<HunspellEngine>(ProgramDir())) {
    setObjectName("SpellingForm");
    m_dialog = new TSpellingDialog(*m_engine, this);
}

TSpellingForm::~TSpellingForm() = default;

TSpellingForm::Result TSpellingForm::CheckSpelling(QWidget* control) {
    const std::optional<TextTarget> target = TargetOf(control);
    if (!target) return Result::Unavailable;
    if (!m_engine->isReady()) {
        Messages::error(kNoDictionaryMessage);
        return Result::Unavailable;
    }
    // Saved for restoring at the end; the check itself always starts at position 0, not at the
    // caret.
    const int caret = target->caret();
    int position = 0;
    while (true) {
        std::optional<SpellingProblem> problem;
        {
            HourglassCursor hourglass;
            // The text is read afresh each time, since replacements change it; the hourglass shows
            // only during the search, not while the dialog is up.
            problem = NextSpellingProblem(target->text(), position, *m_engine, m_ignored);
        }
        if (!problem) break;
        const int start = problem->start;
        const int length = problem->length;
        // A word answered earlier with Change All is replaced unasked, and `position` skips past
        // the new text; "teh" at 40 mapped to "the" gives 43.
        if (problem->kind == SpellingProblem::Kind::Misspelled &&
            m_changeAll.contains(problem->word)) {
            const QString with = m_changeAll.value(problem->word);
            target->replace(start, length, with);
            position = start + with.size();
            continue;
        }
        target->select(start, length);
        QStringList suggestions;
        if (problem->kind == SpellingProblem::Kind::DualCapital) {
            suggestions << DualCapitalCorrection(problem->word);
        } else if (problem->kind == SpellingProblem::Kind::Misspelled) {
            suggestions = m_engine->suggestions(problem->word);
        }
        const TSpellingDialog::Action action = m_dialog->ask(*problem, suggestions);
        switch (action) {
            case TSpellingDialog::Action::Cancel:
                target->setCaret(caret);
                return Result::Cancelled;
            case TSpellingDialog::Action::Ignore:
                position = start + length;
                break;
            case TSpellingDialog::Action::IgnoreAll:
                m_ignored.insert(problem->word);
                position = start + length;
                break;
            case TSpellingDialog::Action::Add:
                m_engine->addToPersonal(problem->word);
                position = start + length;
                break;
            case TSpellingDialog::Action::Recheck:
                position = start;
                break;
            case TSpellingDialog::Action::ChangeAll:
            case TSpellingDialog::Action::Change: {
                const QString with = m_dialog->replacement();
                if (problem->kind == SpellingProblem::Kind::Repeated) {
                    // Empty: the word goes with its leading blanks and `position` moves back by
                    // what was removed; "to the the end" shrinks from 14 to 10 characters, so 7 +
                    // 3 - 4 = 6.
                    if (with.isEmpty()) {
                        const int before = int(target->text().size());
                        DeleteRepeated(*target, start, length);
                        position = start + length - (before - int(target->text().size()));
                    } else {
                        target->replace(start, length, with);
                        position = start + int(with.size());
                    }
                    break;
                }
                // For other kinds, an empty or unchanged replacement acts as Ignore and nothing is
                // remembered.
                if (with.isEmpty() || with == problem->word) {
                    position = start + length;
                    break;
                }
                // Keyed on the exact word, so a later match must have the same case to be replaced
                // unasked.
                if (action == TSpellingDialog::Action::ChangeAll) m_changeAll[problem->word] = with;
                target->replace(start, length, with);
                // The replacement is checked in its turn.
                position = start;
                break;
            }
        }
    }
    target->setCaret(caret);
    Messages::information(kSpellingCompleteMessage);
    return Result::Completed;
}

}  // namespace tolvenix::ui
