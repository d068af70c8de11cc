#pragma once

#include <QString>

namespace tolvenix {

// The pop-up calculator's arithmetic: a display text, a running value and the operation that
// waits for the next number. Amounts are read from the display as money texts.
class Calculator {
public:
    enum class Op { None, Add, Subtract, Multiply, Divide, Equals };

    // "C": empty display, running value 0, nothing pending.
    void clear();
    // "CE": empty display.
    void clearEntry() { m_display.clear(); }
    // A digit or ".": after an operation the display starts again; "." only once.
    void digit(QChar c);
    // Applies the pending operation to the running value and the display's number, shows the
    // result with two decimals and makes `op` the pending one. Dividing by zero gives 0.
    void operation(Op op);
    // The display divided by 100.
    void percent();
    // "+/-": "-" in front, or every "-" taken away.
    void negate();
    void backspace();

    const QString& display() const { return m_display; }
    // The display read as money (0 when it is no number).
    double value() const;

private:
    QString m_display;
    double m_running = 0;
    Op m_pending = Op::None;
    bool m_newEntry = false;
};

}  // namespace tolvenix
