#pragma once

#include <QString>

#include "core/data/engine_failure.h"
#include "tolvenix/db/status.h"

namespace tolvenix {

// What a service of the patients subsystem tells its window: nothing when it went through, else
// the message to show in an error box and the field whose control takes the focus (empty: the
// focus stays where it is). The window shows the message and moves the focus; it decides
// nothing else.
struct RuleOutcome {
    QString message;
    QString field;

    bool ok() const { return message.isEmpty(); }
    explicit operator bool() const { return ok(); }

    static RuleOutcome refuse(const QString& message, const QString& field = {}) {
        return {message, field};
    }
    // A database error (a row in use, a failed write) as the message of its status (a row in
    // use named by its table, never by a path).
    static RuleOutcome failed(const db::Status& status) {
        if (status) return {};
        const QString text = FailureText(status);
        return {text.isEmpty() ? QStringLiteral("The data could not be read or written.") : text,
                {}};
    }
};

}  // namespace tolvenix
