#pragma once

// Pieces the timed programs share.

#include <QString>
#include <chrono>
#include <cstdio>
#include <functional>

#include "core/shell/messages.h"

namespace tolvenix::bench {

inline double millisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Messages of the runs go to stderr and are answered OK: a benchmark has no one to ask.
class PrintedMessages : public MessagePresenter {
public:
    MessageAnswer present(const Message& message) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(message.text.left(300)));
        return MessageAnswer::Ok;
    }
};

}  // namespace tolvenix::bench
