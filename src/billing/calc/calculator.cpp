/*
 * Keeps a pop-up calculator's state as keys arrive: digit and backspace edit the display text, and
 * operation folds the display's number into the running value through the operation pending since
 * the last key. It then shows the result with two decimals and marks the next digit as the start
 * of a fresh entry. Because each operation is applied one key late and in order, 2 + 3 × 4 = gives
 * 20, not 14.
 */
#include "billing/calc/calculator.h"

#include <cmath>

#include "core/text/typed_number.h"

namespace tolvenix {

void Calculator::clear() {
    m_display.clear();
    m_running = 0;
    m_pending = Op::None;
    m_newEntry = false;
}

void Calculator::digit(QChar c) {
    // Set by operation, so the result stays shown until the next digit replaces it.
    if (m_newEntry) {
        m_display.clear();
        m_newEntry = false;
    }
    if (c == QLatin1Char('.') && m_display.contains(QLatin1Char('.'))) return;
    m_display += c;
}

// The display is built by the keys; a lone sign or point reads as 0.
double Calculator::value() const { return ReadTypedNumber(m_display).value; }

void Calculator::operation(Op op) {
    const double number = value();
    switch (m_pending) {
        case Op::Add:
            m_running += number;
            break;
        case Op::Subtract:
            m_running -= number;
            break;
        case Op::Multiply:
            m_running *= number;
            break;
        case Op::Divide:
            // A zero divisor gives 0 rather than an infinity the display cannot show.
            m_running = std::fabs(number) < 1e-12 ? 0.0 : m_running / number;
            break;
        case Op::None:
        case Op::Equals:
            // With nothing or Equals pending, the number starts a new running value, so typing
            // after = begins a fresh sum.
            m_running = number;
            break;
    }
    // Adding or multiplying very large values can still give a non-finite result, and that is
    // shown as 0.
    if (!std::isfinite(m_running)) m_running = 0;
    m_display = QString::number(m_running, 'f', 2);
    m_pending = op;
    m_newEntry = true;
}

// Leaves the running value and the pending operation alone, so 200 + 10 % = works on 0.10 and
// gives 200.10.
void Calculator::percent() { m_display = QString::number(value() / 100.0, 'f', 2); }

void Calculator::negate() {
    if (m_display.contains(QLatin1Char('-')))
        m_display.remove(QLatin1Char('-'));
    else
        m_display.prepend(QLatin1Char('-'));
}

void Calculator::backspace() { m_display.chop(1); }

}  // namespace tolvenix
