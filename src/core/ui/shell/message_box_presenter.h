#pragma once

#include "core/shell/messages.h"

namespace tolvenix::ui {

// Presents messages as modal message boxes titled with the application's name.
class MessageBoxPresenter : public MessagePresenter {
public:
    MessageAnswer present(const Message& message) override;
};

}  // namespace tolvenix::ui
