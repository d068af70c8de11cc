/*
 * A modal dialog that asks what to do about one spelling problem at a time: ask fills the fields
 * for the problem's kind, runs the dialog and returns the chosen Action, and replacement then
 * gives the trimmed Change To text for the caller to apply. Every button leads through choose,
 * which records the action and accepts; closing in any other way leaves Cancel. Options edits the
 * engine's options and ends with Recheck.
 */
#include "core/ui/spelling/spelling_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/kit/row_button.h"
#include "core/ui/spelling/spelling_options_dialog.h"

namespace tolvenix::ui {

TSpellingDialog::TSpellingDialog(SpellEngine& engine, QWidget* parent)
    : QDialog(parent), m_engine(engine) {
    setObjectName("SpellingDialog");
    setWindowTitle(kSpellingCaption);
    setModal(true);

    LabelProblem = new QLabel(QStringLiteral("Not in Dictionary:"), this);
    EditWord = new QLineEdit(this);
    EditWord->setReadOnly(true);
    auto* labelChange = new QLabel(QStringLiteral("C&hange To:"), this);
    EditChangeTo = new QLineEdit(this);
    auto* labelSuggestions = new QLabel(QStringLiteral("Suggestio&ns:"), this);
    ListSuggestions = new QListWidget(this);
    LabelProblem->setBuddy(EditWord);
    labelChange->setBuddy(EditChangeTo);
    labelSuggestions->setBuddy(ListSuggestions);
    // Picking a suggestion copies it into Change To, and a double click acts as Change.
    connect(ListSuggestions, &QListWidget::currentTextChanged, EditChangeTo, &QLineEdit::setText);
    connect(ListSuggestions, &QListWidget::itemDoubleClicked, this,
            [this] { choose(Action::Change); });

    BtnIgnore = new QPushButton(QStringLiteral("&Ignore"), this);
    BtnIgnoreAll = new QPushButton(QStringLiteral("I&gnore All"), this);
    BtnChange = new QPushButton(QStringLiteral("&Change"), this);
    BtnChangeAll = new QPushButton(QStringLiteral("Change A&ll"), this);
    BtnAdd = new QPushButton(QStringLiteral("&Add"), this);
    BtnOptions = new QPushButton(QStringLiteral("&Options..."), this);
    // Cancel also goes through choose, so it accepts the dialog with Action::Cancel rather than
    // rejecting it.
    BtnCancel = NewRowButton(RowButton::Cancel, this, QStringLiteral("Cancel"));
    connect(BtnIgnore, &QPushButton::clicked, this, [this] { choose(Action::Ignore); });
    connect(BtnIgnoreAll, &QPushButton::clicked, this, [this] { choose(Action::IgnoreAll); });
    connect(BtnChange, &QPushButton::clicked, this, [this] { choose(Action::Change); });
    connect(BtnChangeAll, &QPushButton::clicked, this, [this] { choose(Action::ChangeAll); });
    connect(BtnAdd, &QPushButton::clicked, this, [this] { choose(Action::Add); });
    connect(BtnOptions, &QPushButton::clicked, this, &TSpellingDialog::OptionsClick);
    connect(BtnCancel, &QPushButton::clicked, this, [this] { choose(Action::Cancel); });

    auto* fields = new QGridLayout;
    fields->addWidget(LabelProblem, 0, 0);
    fields->addWidget(EditWord, 0, 1);
    fields->addWidget(labelChange, 1, 0);
    fields->addWidget(EditChangeTo, 1, 1);
    fields->addWidget(labelSuggestions, 2, 0, Qt::AlignTop);
    fields->addWidget(ListSuggestions, 2, 1);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b :
         {BtnIgnore, BtnIgnoreAll, BtnChange, BtnChangeAll, BtnAdd, BtnOptions, BtnCancel}) {
        // autoDefault is off so Enter does not press whichever button has focus; Change is made
        // the one default button below.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
    BtnChange->setDefault(true);
    setTabOrder(EditChangeTo, ListSuggestions);
}

TSpellingDialog::Action TSpellingDialog::ask(const SpellingProblem& problem,
                                             const QStringList& suggestions) {
    // Reset first so a close by Escape or the title bar returns Cancel.
    m_action = Action::Cancel;
    const bool repeated = problem.kind == SpellingProblem::Kind::Repeated;
    LabelProblem->setText(repeated ? QStringLiteral("Repeated Word:")
                          : problem.kind == SpellingProblem::Kind::DualCapital
                              ? QStringLiteral("Dual Capital:")
                              : QStringLiteral("Not in Dictionary:"));
    EditWord->setText(problem.word);
    ListSuggestions->clear();
    ListSuggestions->addItems(suggestions);
    // A repeated word gets an empty Change To, with Change relabelled Delete; otherwise it takes
    // the first suggestion, or the word itself when there are none.
    EditChangeTo->setText(repeated ? QString() : suggestions.value(0, problem.word));
    if (!suggestions.isEmpty()) ListSuggestions->setCurrentRow(0);
    BtnChange->setText(repeated ? QStringLiteral("&Delete") : QStringLiteral("&Change"));
    // Change All and Ignore All are off for a repeated word, and Add is offered only for a word
    // not in the dictionary, not for a dual capital.
    BtnChangeAll->setEnabled(!repeated);
    BtnIgnoreAll->setEnabled(!repeated);
    BtnAdd->setEnabled(problem.kind == SpellingProblem::Kind::Misspelled);
    EditChangeTo->setFocus();
    // Blocks until a button's choose accepts or the dialog is closed.
    exec();
    return m_action;
}

QString TSpellingDialog::replacement() const {
    // Trimmed, so a Change To of blanks alone comes back empty.
    return EditChangeTo->text().trimmed();
}

void TSpellingDialog::choose(Action action) {
    m_action = action;
    accept();
}

void TSpellingDialog::OptionsClick() {
    // Rejecting the options dialog leaves the engine's options as they were and this dialog open;
    // accepting stores them and ends with Recheck so the caller can check again under the new
    // options.
    TSpellingOptionsDialog options(m_engine.options(), this);
    if (options.exec() != QDialog::Accepted) return;
    m_engine.setOptions(options.options());
    choose(Action::Recheck);
}

}  // namespace tolvenix::ui
