#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>

#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/test_app.h"

using namespace tolvenix;

// Queued answers go in order; a box with Ok alone needs none; a question nobody queued an
// answer for is answered as a box closed without a button and reported (the test fails on it).
TEST(Messages, AQuestionNobodyAnsweredIsReportedAndLeftAsAClosedBox) {
    static QStringList reported;
    reported.clear();
    const auto previous = ScriptedMessages::setUnansweredHandler(
        [](const Message& question) { reported << question.text; });
    {
        ScriptedMessages script;
        script.answer(MessageAnswer::No);
        EXPECT_EQ(Messages::confirm("Delete?"), MessageAnswer::No);
        Messages::error("Broken.");
        EXPECT_EQ(Messages::confirm("Replace?", MessageButtons::OkCancel), MessageAnswer::Cancel);
        EXPECT_EQ(Messages::confirm("Series?", MessageButtons::YesNo), MessageAnswer::No);
        EXPECT_EQ(Messages::confirm("Save?", MessageButtons::YesNoCancel), MessageAnswer::Cancel);
        EXPECT_EQ(Messages::confirm("Retry?", MessageButtons::RetryAbort), MessageAnswer::Cancel);
        ASSERT_EQ(script.shown().size(), 6);
        EXPECT_EQ(script.shown()[1].kind, MessageKind::Error);
        EXPECT_EQ(reported, QStringList({"Replace?", "Series?", "Save?", "Retry?"}));

        // A run over every window leaves its questions as a user who only looks.
        reported.clear();
        script.closeUnansweredQuestions();
        EXPECT_EQ(Messages::confirm("Save?", MessageButtons::YesNoCancel), MessageAnswer::Cancel);
        EXPECT_TRUE(reported.isEmpty());
    }
    // With no presenter at all nobody answers either.
    EXPECT_EQ(Messages::confirm("Delete?"), MessageAnswer::No);
    EXPECT_EQ(reported, QStringList({"Delete?"}));
    ScriptedMessages::setUnansweredHandler(previous);
}

// In the window test programs a scripted box runs a real modal loop, as a user's box does: a
// call queued before it came up runs inside it, while the box is the modal window, and a box
// shown from there takes the next answer.
TEST(Messages, AScriptedBoxRunsAModalLoop) {
    test::EnsureTestApplication();
    ScriptedMessages script;
    script.answer(MessageAnswer::Yes);
    script.answer(MessageAnswer::No);
    bool returned = false;
    bool ranInside = false;
    MessageAnswer inner = MessageAnswer::Ok;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            ranInside = !returned && QApplication::activeModalWidget() != nullptr;
            inner = Messages::confirm("Inner?");
        },
        Qt::QueuedConnection);
    EXPECT_EQ(Messages::confirm("Outer?"), MessageAnswer::Yes);
    returned = true;
    EXPECT_TRUE(ranInside);
    EXPECT_EQ(inner, MessageAnswer::No);
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_EQ(script.shown()[1].text, "Inner?");
}

TEST(Clock, TestClockMovesBothClocks) {
    TestClock clock(QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59)));
    qint64 before = Clock::instance().monotonicMs();
    clock.advanceMs(2000);
    EXPECT_EQ(Clock::instance().now().date(), QDate(2026, 3, 2));
    EXPECT_EQ(Clock::instance().monotonicMs() - before, 2000);
}
