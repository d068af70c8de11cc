/*
 * Routes every message box through one presenter held in a file-local pointer, with the
 * unanswered-question handler and the scripted box loop as further file-local hooks. Without a
 * presenter, show answers with ClosedAnswer and reports questions to the handler. ScriptedMessages
 * stacks itself over the previous presenter and restores it on destruction, so nested instances
 * must end in reverse order.
 */
#include "core/shell/messages.h"

#include <utility>
#include "core/data/damage_repair.h"
#include "core/data/engine_failure.h"
#include "core/shell/scripted_box_loop.h"

namespace tolvenix {
namespace {

MessagePresenter* g_presenter = nullptr;
ScriptedMessages::UnansweredHandler g_unanswered = nullptr;
ScriptedBoxLoop g_boxLoop = nullptr;

}  // namespace

ScriptedBoxLoop SetScriptedBoxLoop(ScriptedBoxLoop loop) {
    return std::exchange(g_boxLoop, loop);
}

// The trailing return covers a value outside the enumerators, which the switch would otherwise
// fall out of.
MessageAnswer ClosedAnswer(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok: return MessageAnswer::Ok;
        case MessageButtons::YesNo: return MessageAnswer::No;
        case MessageButtons::OkCancel:
        case MessageButtons::YesNoCancel:
        case MessageButtons::RetryAbort: return MessageAnswer::Cancel;
    }
    return MessageAnswer::Cancel;
}

namespace Messages {

MessageAnswer show(const Message& message) {
    if (g_presenter) return g_presenter->present(message);
    // Nobody to ask: the question is left as a box closed without a button.
    if (message.buttons != MessageButtons::Ok && g_unanswered) g_unanswered(message);
    return ClosedAnswer(message.buttons);
}

void error(const QString& text) { show({MessageKind::Error, text, MessageButtons::Ok, {}}); }

// A failed status goes first to OfferDamageRepair; the error box appears only when that returns
// false.
void statusError(const db::Status& status) {
    if (!status && !OfferDamageRepair(status)) error(FailureText(status));
}

void warning(const QString& text) { show({MessageKind::Warning, text, MessageButtons::Ok, {}}); }

void information(const QString& text) {
    show({MessageKind::Information, text, MessageButtons::Ok, {}});
}

MessageAnswer confirm(const QString& text, MessageButtons buttons) {
    return show({MessageKind::Confirmation, text, buttons, {}});
}

void setPresenter(MessagePresenter* presenter) { g_presenter = presenter; }

}  // namespace Messages

ScriptedMessages::ScriptedMessages() : m_previous(g_presenter) { g_presenter = this; }

ScriptedMessages::~ScriptedMessages() { g_presenter = m_previous; }

ScriptedMessages::UnansweredHandler ScriptedMessages::setUnansweredHandler(UnansweredHandler handler) {
    return std::exchange(g_unanswered, handler);
}

MessageAnswer ScriptedMessages::present(const Message& message) {
    m_shown.append(message);
    // The answer is taken before the box's loop: a box shown inside it takes the next one.
    MessageAnswer answer = ClosedAnswer(message.buttons);
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    } else if (message.buttons != MessageButtons::Ok && !m_closeUnanswered && g_unanswered) {
        g_unanswered(message);
    }
    if (g_boxLoop) g_boxLoop(message);
    return answer;
}

}  // namespace tolvenix
