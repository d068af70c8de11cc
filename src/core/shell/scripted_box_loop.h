#pragma once

namespace tolvenix {

struct Message;

// What a scripted box does before it gives its answer (ScriptedMessages): the window test
// programs run a real modal box there, closed by a timer as a user answers it, so that what was
// queued is delivered inside its loop as in the program. None by default. Answers the one it
// replaces.
using ScriptedBoxLoop = void (*)(const Message& message);
ScriptedBoxLoop SetScriptedBoxLoop(ScriptedBoxLoop loop);

}  // namespace tolvenix
