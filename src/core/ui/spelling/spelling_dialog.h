#pragma once

#include <QDialog>

#include "platform/spelling/spelling_scan.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tolvenix::ui {

inline const QString kSpellingCaption = QStringLiteral("Spelling");

// The checker's dialog for one problem: the word, what to change it to (from the suggestions
// or typed), and the checker's commands. Options change the user's options at once.
class TSpellingDialog : public QDialog {
    Q_OBJECT

public:
    // Recheck: the options changed; the checker looks at the text again from the same word.
    enum class Action { Cancel, Ignore, IgnoreAll, Change, ChangeAll, Add, Recheck };

    explicit TSpellingDialog(SpellEngine& engine, QWidget* parent = nullptr);

    // Shows the problem modally and returns the command chosen; replacement() is then the text
    // to put in its place (empty: delete a repeated word).
    Action ask(const SpellingProblem& problem, const QStringList& suggestions);
    QString replacement() const;

    QLabel* LabelProblem = nullptr;
    QLineEdit* EditWord = nullptr;
    QLineEdit* EditChangeTo = nullptr;
    QListWidget* ListSuggestions = nullptr;
    QPushButton* BtnIgnore = nullptr;
    QPushButton* BtnIgnoreAll = nullptr;
    QPushButton* BtnChange = nullptr;
    QPushButton* BtnChangeAll = nullptr;
    QPushButton* BtnAdd = nullptr;
    QPushButton* BtnOptions = nullptr;
    QPushButton* BtnCancel = nullptr;

    void OptionsClick();

private:
    void choose(Action action);

    SpellEngine& m_engine;
    Action m_action = Action::Cancel;
};

}  // namespace tolvenix::ui
