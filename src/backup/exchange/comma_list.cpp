#include "backup/exchange/comma_list.h"

namespace tolvenix {

namespace {

constexpr QChar kQuote = u'"';
constexpr QChar kComma = u',';

bool isBlankOrControl(QChar c) {
    return c.unicode() >= 1 && c.unicode() <= 0x20;
}

// A quoted value from the opening quote at `at`; `at` ends past the closing quote (or at the
// end of the line when there is none).
QString quotedValue(const QString& line, qsizetype& at) {
    QString value;
    ++at;
    while (at < line.size()) {
        const QChar c = line[at++];
        if (c != kQuote) {
            value += c;
            continue;
        }
        if (at < line.size() && line[at] == kQuote) {
            value += kQuote;
            ++at;
            continue;
        }
        break;
    }
    return value;
}

}  // namespace

QStringList ReadCommaList(const QString& line) {
    QStringList values;
    qsizetype at = 0;
    const qsizetype end = line.size();
    auto skipBlanks = [&] {
        while (at < end && isBlankOrControl(line[at])) ++at;
    };
    skipBlanks();
    while (at < end && line[at].unicode() != 0) {
        if (line[at] == kQuote) {
            values << quotedValue(line, at);
        } else {
            const qsizetype from = at;
            while (at < end && line[at].unicode() > 0x20 && line[at] != kComma) ++at;
            values << line.mid(from, at - from);
        }
        skipBlanks();
        if (at < end && line[at] == kComma) {
            if (at + 1 >= end) values << QString();
            ++at;
            skipBlanks();
        }
    }
    return values;
}

}  // namespace tolvenix
