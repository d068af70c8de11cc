#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace tolvenix::ui {

// The list windows the mail window opens to choose a recipient (patients, window 70; all
// addresses, window 8; employees, window 5), each giving the chosen code or nullopt. A look-up
// button stays disabled while its list is not given.
struct RecipientPickers {
    std::function<std::optional<QString>(QWidget* parent)> patient;
    std::function<std::optional<QString>(QWidget* parent)> address;
    std::function<std::optional<QString>(QWidget* parent)> employee;
};

void SetRecipientPickers(RecipientPickers pickers);
const RecipientPickers& CurrentRecipientPickers();

}  // namespace tolvenix::ui
