#pragma once

#include <QList>
#include <QString>
#include <deque>

#include "tolvenix/db/status.h"

namespace tolvenix {

enum class MessageKind { Error, Warning, Information, Confirmation };
// RetryAbort answers Ok for Retry and Cancel for Abort.
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryAbort };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// The answer of a box closed without a button (its window closed under it): Cancel, or No where
// there is no Cancel, Abort (Cancel) for Retry/Abort; Ok for a box with Ok alone.
MessageAnswer ClosedAnswer(MessageButtons buttons);

struct Message {
    MessageKind kind = MessageKind::Error;
    QString text;
    MessageButtons buttons = MessageButtons::Ok;
    QString title;
};

// Shows a message to the user. The windows install a message-box presenter at start;
// tests install a ScriptedMessages. Logic and widgets never open message boxes themselves.
class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    virtual MessageAnswer present(const Message& message) = 0;
};

// The question before a record of any window is deleted.
inline const QString kDeleteRecordQuestion = QStringLiteral("Delete record?");

namespace Messages {
MessageAnswer show(const Message& message);
void error(const QString& text);
// A failed status's message (FailureText) as an error; a success shows nothing. Damage of a
// practice table's files offers the repair instead (OfferDamageRepair).
void statusError(const db::Status& status);
void warning(const QString& text);
void information(const QString& text);
MessageAnswer confirm(const QString& text, MessageButtons buttons = MessageButtons::YesNo);
// Installs the presenter (nullptr: none, every question is answered as a box closed without a
// button); the caller keeps ownership.
void setPresenter(MessagePresenter* presenter);
}  // namespace Messages

// Test presenter: answers from a queue and keeps every message shown. A box with Ok alone needs
// no answer; a question nobody queued an answer for is answered as a box closed without a button
// and goes to the unanswered-question handler (the test programs fail the test with its text),
// so a test never passes on an answer it did not give. Installs itself for its lifetime.
class ScriptedMessages : public MessagePresenter {
public:
    ScriptedMessages();
    ~ScriptedMessages() override;

    void answer(MessageAnswer next) { m_answers.push_back(next); }
    // Every question with no answer queued is answered as a box closed without a button, as by a
    // user who only looks, and is no failure: for runs over every window of the program.
    void closeUnansweredQuestions() { m_closeUnanswered = true; }
    const QList<Message>& shown() const { return m_shown; }
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    void clear() { m_shown.clear(); }

    MessageAnswer present(const Message& message) override;

    // Called with each question met with no answer queued (or with no presenter installed);
    // answers the handler it replaces.
    using UnansweredHandler = void (*)(const Message& question);
    static UnansweredHandler setUnansweredHandler(UnansweredHandler handler);

private:
    std::deque<MessageAnswer> m_answers;
    QList<Message> m_shown;
    MessagePresenter* m_previous;
    bool m_closeUnanswered = false;
};

}  // namespace tolvenix
