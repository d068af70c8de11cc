#pragma once

namespace tolvenix {

// A request to end the program (screen too small, logon cancelled, a third wrong password).
// Made during start-up, the start-up stops before the message loop; made while the loop runs,
// the loop ends at once. Either way the exit question is not asked.
void RequestProgramEnd();
bool ProgramEndRequested();
// Forgets a request (tests that run several start-ups in one process).
void ResetProgramEnd();

}  // namespace tolvenix
