#include "core/program_end.h"

#include <QCoreApplication>

namespace tolvenix {
namespace {
bool g_endRequested = false;
}  // namespace

void RequestProgramEnd() {
    g_endRequested = true;
    // Does nothing before the loop runs; main() checks the flag instead.
    QCoreApplication::exit(0);
}

bool ProgramEndRequested() {
    return g_endRequested;
}

void ResetProgramEnd() {
    g_endRequested = false;
}

}  // namespace tolvenix
