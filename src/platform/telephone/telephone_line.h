#pragma once

#include <QString>

namespace tolvenix {

// One telephone line device: open it, dial a number on it, end the call.
class TelephoneLine {
public:
    virtual ~TelephoneLine() = default;
    virtual bool open() = 0;
    // `number` as the dialing rules prepared it; `translate` lets the device turn a typed number
    // (with its punctuation) into digits itself. False when the call could not be placed.
    virtual bool dial(const QString& number, bool translate) = 0;
    virtual void hangUp() = 0;
};

}  // namespace tolvenix
