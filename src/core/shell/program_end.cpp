#include "core/shell/program_end.h"

#include <QCoreApplication>
#include <QThread>

namespace tolvenix {
namespace {
bool g_endRequested = false;

std::function<void()>& endRoad() {
    static std::function<void()> road;
    return road;
}
}  // namespace

void RequestProgramEnd() {
    g_endRequested = true;
    // Before the loop runs main() checks the flag; ending the loops then would only make every
    // later dialog return at once.
    if (QThread::currentThread()->loopLevel() == 0) return;
    if (endRoad()) {
        endRoad()();
    } else {
        QCoreApplication::exit(0);
    }
}

bool ProgramEndRequested() {
    return g_endRequested;
}

void ResetProgramEnd() {
    g_endRequested = false;
}

void SetProgramEndRoad(std::function<void()> road) {
    endRoad() = std::move(road);
}

}  // namespace tolvenix
