#pragma once

namespace tolvenix {

// The hourglass for the length of a scope, while there is an application with a screen.
class HourglassCursor {
public:
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;

private:
    bool m_set = false;
};

}  // namespace tolvenix
