#include "core/shell/program_end.h"

#include <QCoreApplication>
#include <QThread>

namespace tolvenix {
namespace {
bool g_endRequested = false;
}  // namespace

void RequestProgramEnd() {
    g_endRequested = true;
    // Before the loop runs main() checks the flag; ending the loops then would only make every
    // later dialog return at once.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

bool ProgramEndRequested() {
    return g_endRequested;
}

void ResetProgramEnd() {
    g_endRequested = false;
}

}  // namespace tolvenix
