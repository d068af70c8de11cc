#pragma once

#include <functional>

namespace tolvenix {

// A request to end the program (screen too small, logon cancelled, a third wrong password).
// Made during start-up, the start-up stops before the message loop; made while the loop runs,
// the program ends by its end road (the main window's: every window is closed while the loop
// still stands, then the loop ends), or the loop ends at once when there is none. Either way
// the exit question is not asked.
void RequestProgramEnd();
bool ProgramEndRequested();
// Forgets a request (tests that run several start-ups in one process).
void ResetProgramEnd();

// The road a request made while the loop runs takes; an empty function: none.
void SetProgramEndRoad(std::function<void()> road);

}  // namespace tolvenix
