// Linked into every test program over the application: a question that a test did not queue
// an answer for fails that test, naming the question, so no test passes on an answer nobody gave.
#include <gtest/gtest.h>

#include "core/shell/messages.h"

namespace {

const bool kUnansweredQuestionsFail = [] {
    tolvenix::ScriptedMessages::setUnansweredHandler([](const tolvenix::Message& question) {
        ADD_FAILURE() << "A question nobody answered: \"" << question.text.toStdString() << "\"";
    });
    return true;
}();

}  // namespace
