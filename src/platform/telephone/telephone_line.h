#pragma once

#include <QString>

namespace tolvenix {

// One telephone line device: open it, dial a number on it, end the call.
class TelephoneLine {
public:
    virtual ~TelephoneLine() = default;
    virtual bool open() = 0;
    // `number` is the finished dial string (digits, "*", "#" and "," only; the dialing rules
    // make it); `translate` lets the device apply its own dialing properties to it. False when
    // the call could not be placed.
    virtual bool dial(const QString& number, bool translate) = 0;
    virtual void hangUp() = 0;
};

}  // namespace tolvenix
