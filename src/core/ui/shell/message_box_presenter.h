#pragma once

#include "core/shell/messages.h"

namespace tolvenix::ui {

// Whether a window that stays on top of others (the splash) is showing.
bool StayOnTopWindowShown();

// Presents messages as modal message boxes titled with the application's name; while a
// stay-on-top window shows, the box stays on top too, so it is never hidden behind it.
class MessageBoxPresenter : public MessagePresenter {
public:
    MessageAnswer present(const Message& message) override;
};

}  // namespace tolvenix::ui
