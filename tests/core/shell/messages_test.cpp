#include <gtest/gtest.h>

#include "core/shell/clock.h"
#include "core/shell/messages.h"

using namespace tolvenix;

TEST(Messages, ScriptedAnswersAreUsedInOrderThenTheFirstButton) {
    ScriptedMessages script;
    script.answer(MessageAnswer::No);
    EXPECT_EQ(Messages::confirm("Delete?"), MessageAnswer::No);
    EXPECT_EQ(Messages::confirm("Again?", MessageButtons::OkCancel), MessageAnswer::Ok);
    Messages::error("Broken.");
    ASSERT_EQ(script.shown().size(), 3);
    EXPECT_EQ(script.shown()[2].kind, MessageKind::Error);
    EXPECT_EQ(script.lastText(), "Broken.");
}

TEST(Clock, TestClockMovesBothClocks) {
    TestClock clock(QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59)));
    qint64 before = Clock::instance().monotonicMs();
    clock.advanceMs(2000);
    EXPECT_EQ(Clock::instance().now().date(), QDate(2026, 3, 2));
    EXPECT_EQ(Clock::instance().monotonicMs() - before, 2000);
}
