#include "core/shell/messages.h"

#include "core/data/damage_repair.h"
#include "core/data/engine_failure.h"

namespace tolvenix {
namespace {

MessagePresenter* g_presenter = nullptr;

MessageAnswer firstButton(MessageButtons buttons) {
    return buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel ||
                   buttons == MessageButtons::RetryAbort
               ? MessageAnswer::Ok
               : MessageAnswer::Yes;
}

}  // namespace

QString StatusText(const db::Status& status) {
    return FailureText(status);
}

namespace Messages {

MessageAnswer show(const Message& message) {
    return g_presenter ? g_presenter->present(message) : firstButton(message.buttons);
}

void error(const QString& text) { show({MessageKind::Error, text, MessageButtons::Ok, {}}); }

void statusError(const db::Status& status) {
    if (!status && !OfferDamageRepair(status)) error(StatusText(status));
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

MessageAnswer ScriptedMessages::present(const Message& message) {
    m_shown.append(message);
    if (m_answers.empty()) return firstButton(message.buttons);
    MessageAnswer a = m_answers.front();
    m_answers.pop_front();
    return a;
}

}  // namespace tolvenix
