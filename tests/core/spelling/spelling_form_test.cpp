// The shared spell checker over hunspell: a scripted dialog on a rich edit, the personal
// dictionary per user, and the options.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <deque>
#include <functional>

#include "core/data/data_dictionary.h"
#include "core/shell/messages.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/links/memo_link.h"
#include "practice_table_test_util.h"
#include "core/ui/spelling/spelling_dialog.h"
#include "core/ui/spelling/spelling_form.h"
#include "platform/spelling/hunspell_engine.h"
#include "test_app.h"

namespace tolvenix::test {
namespace {

using ui::TSpellingDialog;
using ui::TSpellingForm;

// Answers each showing of the dialog with the next scripted step.
class DialogScript : public QObject {
public:
    using Step = std::function<void(TSpellingDialog*)>;
    // The filter stays on the dialog only while this object lives, because Qt drops an event
    // filter when its object is destroyed; a script in an inner scope therefore detaches before
    // the next one is installed.
    DialogScript(TSpellingDialog* dialog, std::deque<Step> steps)
        : m_dialog(dialog), m_steps(std::move(steps)) {
        dialog->installEventFilter(this);
    }
    // One entry per showing, so its size is the number of problems the checker reported.
    std::vector<QString> seen;  // the label and word of each showing

protected:
    // Only Show events matter; returning false lets the dialog go on showing normally.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        seen.push_back(m_dialog->LabelProblem->text() + " " + m_dialog->EditWord->text());
        // Once the script runs out, an unexpected showing is answered with Cancel, so the check
        // ends instead of blocking the test in the dialog's modal loop.
        Step step = m_steps.empty() ? Step([](TSpellingDialog* d) { d->BtnCancel->click(); })
                                    : m_steps.front();
        if (!m_steps.empty()) m_steps.pop_front();
        // The step is deferred by a zero timer so it runs after the show, inside the modal loop;
        // using the dialog as the context drops the call if the dialog is gone, but this script
        // must still be alive when it fires.
        QTimer::singleShot(0, m_dialog, [this, step] { step(m_dialog); });
        return false;
    }

private:
    TSpellingDialog* m_dialog;
    std::deque<Step> m_steps;
};

// Types the replacement word and presses Change.
DialogScript::Step ChangeTo(const QString& word) {
    return [word](TSpellingDialog* d) {
        d->EditChangeTo->setText(word);
        d->BtnChange->click();
    };
}
// Takes a pointer to a button member, so a step can name a button before any dialog exists.
DialogScript::Step Click(QPushButton* TSpellingDialog::*button) {
    return [button](TSpellingDialog* d) { (d->*button)->click(); };
}

class SpellingTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureTestApplication();
        ASSERT_TRUE(m_userA.isValid() && m_userB.isValid() && m_program.isValid());
    }
    // The engine reads from the program folder and keeps per-user data in the user folder, as the
    // tests on added words and options show; the form takes ownership of the engine.
    std::unique_ptr<TSpellingForm> checker(const QTemporaryDir& user) {
        auto engine = std::make_unique<HunspellEngine>(m_program.path(), user.path());
        EXPECT_TRUE(engine->isReady());
        return std::make_unique<TSpellingForm>(std::move(engine));
    }

    QTemporaryDir m_program, m_userA, m_userB;
    // Collects the messages shown during a test so the expectations can read them instead of a
    // message box blocking.
    ScriptedMessages m_messages;
};

TEST_F(SpellingTest, RichTextIsCorrectedInPlaceKeepingItsFormatting) {
    auto form = checker(m_userA);
    QTextEdit edit;
    // "Teh" is misspelled and "the the" is a repeated word; the caret at 4 checks that the checker
    // puts it back afterwards.
    edit.setHtml("Teh <b>cat</b> sat on the the mat.");
    QTextCursor caret(edit.document());
    caret.setPosition(4);
    edit.setTextCursor(caret);
    // The second showing is the repeated word; pressing Change there removes the second "the", as
    // the expected text shows.
    DialogScript script(form->dialog(), {ChangeTo("The"), Click(&TSpellingDialog::BtnChange)});
    EXPECT_EQ(form->CheckSpelling(&edit), TSpellingForm::Result::Completed);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("The cat sat on the mat."));
    EXPECT_EQ(script.seen, (std::vector<QString>{"Not in Dictionary: Teh", "Repeated Word: the"}));
    // charFormat reads the character before the position: 5 follows the c of the bold "cat", 9
    // follows the s of "sat", so the replacement kept the bold run where it was.
    QTextCursor bold(edit.document());
    bold.setPosition(5);
    EXPECT_TRUE(bold.charFormat().fontWeight() >= QFont::Bold);
    bold.setPosition(9);
    EXPECT_FALSE(bold.charFormat().fontWeight() >= QFont::Bold);
    EXPECT_EQ(edit.textCursor().position(), 4);
    EXPECT_EQ(m_messages.lastText(), ui::kSpellingCompleteMessage);
}

TEST_F(SpellingTest, CancelStopsWithoutTheEndMessageAndChangeAllLastsForTheChecker) {
    auto form = checker(m_userA);
    // The same misspelling appears twice, so Change All can be told apart from Change.
    QLineEdit edit("recieve and recieve");
    {
        DialogScript script(form->dialog(), {Click(&TSpellingDialog::BtnCancel)});
        EXPECT_EQ(form->CheckSpelling(&edit), TSpellingForm::Result::Cancelled);
    }
    // Cancel shows no completion message and leaves the text untouched.
    EXPECT_TRUE(m_messages.shown().isEmpty());
    EXPECT_EQ(edit.text(), QStringLiteral("recieve and recieve"));

    DialogScript all(form->dialog(), {[](TSpellingDialog* d) {
                         d->EditChangeTo->setText("receive");
                         d->BtnChangeAll->click();
                     }});
    EXPECT_EQ(form->CheckSpelling(&edit), TSpellingForm::Result::Completed);
    EXPECT_EQ(edit.text(), QStringLiteral("receive and receive"));
    // A single showing proves the second "recieve" was corrected by Change All without being asked
    // again.
    EXPECT_EQ(all.seen.size(), 1u);
}

TEST_F(SpellingTest, AddedWordsAreKnownInTheUsersNextRunOnly) {
    {
        auto form = checker(m_userA);
        QLineEdit edit("Zorblax");
        DialogScript script(form->dialog(), {Click(&TSpellingDialog::BtnAdd)});
        EXPECT_EQ(form->CheckSpelling(&edit), TSpellingForm::Result::Completed);
        EXPECT_EQ(script.seen.size(), 1u);
    }
    {
        auto form = checker(m_userA);  // the same user's next run
        QLineEdit edit("Zorblax");
        // With no steps, any showing would be recorded and cancelled, so an empty list proves the
        // added word is known.
        DialogScript script(form->dialog(), {});
        EXPECT_EQ(form->CheckSpelling(&edit), TSpellingForm::Result::Completed);
        EXPECT_TRUE(script.seen.empty());
    }
    {
        auto form = checker(m_userB);  // another user
        QLineEdit edit("Zorblax");
        DialogScript script(form->dialog(), {Click(&TSpellingDialog::BtnIgnore)});
        EXPECT_EQ(form->CheckSpelling(&edit), TSpellingForm::Result::Completed);
        EXPECT_EQ(script.seen.size(), 1u);
    }
    // The added word went to the user's folder, never to the program folder.
    EXPECT_FALSE(QFile::exists(m_program.filePath("personal.dic")));
}

TEST_F(SpellingTest, DataAwareMemoIsCheckedInPlaceAndStoredThroughItsRecord) {
    db::testing::TempDir dir;
    auto patients = createPracticeTable(dir, TableNo::Patient, {{{"CODE", "P1"}}});
    ASSERT_NE(patients, nullptr);
    ASSERT_TRUE(patients->edit());
    ASSERT_TRUE(patients->setMemoText("NOTES", "Teh café visit\nwent well"));
    ASSERT_TRUE(patients->post());
    ui::DataSource source(patients.get());
    QPlainTextEdit memo;
    new ui::MemoLink(&memo, &source, QStringLiteral("NOTES"));
    ASSERT_TRUE(source.edit());  // the caller holds the record in edit
    auto form = checker(m_userA);
    // The second problem is the accented word, which Ignore leaves as it is.
    DialogScript script(form->dialog(), {ChangeTo("The"), Click(&TSpellingDialog::BtnIgnore)});
    EXPECT_EQ(form->CheckMemoSpelling(&memo), TSpellingForm::Result::Completed);
    ASSERT_TRUE(source.post());
    // The Windows-1252 memo comes back with its accented word whole.
    EXPECT_EQ(*patients->memoText("NOTES"), "The café visit\r\nwent well");
    EXPECT_EQ(script.seen, (std::vector<QString>{"Not in Dictionary: Teh",
                                                 QStringLiteral("Not in Dictionary: café")}));
}

TEST_F(SpellingTest, OptionsDecideWhatIsReportedAndAreKeptPerUser) {
    HunspellEngine engine(m_program.path(), m_userA.path());
    ASSERT_TRUE(engine.isReady());
    const QSet<QString> none;
    // Returns the first problem word from the start of the text, or an empty string when there is
    // none; no words are ignored.
    auto first = [&](const QString& text) {
        const auto p = NextSpellingProblem(text, 0, engine, none);
        return p ? p->word : QString();
    };
    // Dereferences the result unchecked, so it is used only on texts that have a problem.
    auto kind = [&](const QString& text) {
        return NextSpellingProblem(text, 0, engine, none)->kind;
    };
    SpellingOptions o;  // the defaults
    engine.setOptions(o);
    // With the defaults, all-capital words and internet addresses are skipped, words with digits
    // are reported, and "THe" counts as a dual capital; a sentence break keeps "one. One" from
    // being a repeated word.
    EXPECT_EQ(first("the XQZW file"), QString());
    EXPECT_EQ(first("mail jon@exampel.com or www.exampel.com"), QString());
    EXPECT_EQ(first("tooth qx3 filled"), QStringLiteral("qx3"));
    EXPECT_EQ(first("THe tooth"), QStringLiteral("THe"));
    EXPECT_EQ(kind("THe tooth"), SpellingProblem::Kind::DualCapital);
    EXPECT_EQ(first("a tooth tooth"), QStringLiteral("tooth"));
    EXPECT_EQ(kind("a tooth tooth"), SpellingProblem::Kind::Repeated);
    EXPECT_EQ(first("one. One"), QString());

    o.ignoreUpperCase = false;
    o.ignoreWithNumbers = true;
    o.ignoreInternet = false;
    o.repeatedWords = false;
    o.dualCapitals = false;
    engine.setOptions(o);
    EXPECT_EQ(first("the XQZW file"), QStringLiteral("XQZW"));
    // With internet addresses no longer skipped, the first word of the address is reported by
    // itself.
    EXPECT_EQ(first("mail jon@exampel.com"), QStringLiteral("jon"));
    EXPECT_EQ(first("tooth qx3 filled"), QString());
    EXPECT_EQ(first("a tooth tooth"), QString());
    // With dual capitals off, "THe" is still reported, but only as a misspelling.
    EXPECT_EQ(kind("THe tooth"), SpellingProblem::Kind::Misspelled);

    // A new engine for the same user reads back the changed options, while another user still has
    // the defaults, so options are kept per user folder.
    HunspellEngine again(m_program.path(), m_userA.path());
    EXPECT_FALSE(again.options().ignoreUpperCase);
    EXPECT_TRUE(again.options().ignoreWithNumbers);
    HunspellEngine other(m_program.path(), m_userB.path());
    EXPECT_TRUE(other.options().ignoreUpperCase);
}

}  // namespace
}  // namespace tolvenix::test
