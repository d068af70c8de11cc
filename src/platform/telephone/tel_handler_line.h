#pragma once

#include <functional>

#include "platform/telephone/telephone_line.h"

namespace tolvenix {

// The desktop's handler of "tel:" links (a softphone, or a telephone paired with the desktop).
// It opens when the desktop names a handler; dialing hands it the link.
class TelHandlerLine : public TelephoneLine {
public:
    bool open() override;
    bool dial(const QString& number, bool translate) override;
    void hangUp() override {}  // the handler's own window ends its calls

    // Whether the desktop has a "tel:" handler; replaceable for tests.
    static std::function<bool()>& handlerPresent();
};

}  // namespace tolvenix
