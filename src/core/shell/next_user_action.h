#pragma once

#include <functional>

namespace tolvenix {

// Runs `then` when the user next acts (presses a key or a mouse button, turns the wheel, or
// presses a button through the accessibility interface, as a screen reader does) after
// the event now being handled: whatever this event sets off (its boxes, repaints and queued
// work) still belongs to it. Each call waits for an action of its own; without an application
// nothing runs.
void AtNextUserAction(std::function<void()> then);

}  // namespace tolvenix
