#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "core/ui/kit/result_dialog.h"

namespace tolvenix::ui {

// What a list window gave back: 13 with the chosen row (its code and record number in the
// shared cursor's file), 113 for New and 114 for Edit when the caller asked for the hand-back,
// 0 when closed without a choice.
struct ListChoice {
    int result = 0;
    QString code;
    uint32_t recno = 0;
};

// The chosen code of a list closed with 13; nothing otherwise.
inline std::optional<QString> ChosenCode(const ListChoice& choice) {
    if (choice.result != ResultDialog::kAccept || choice.code.isEmpty()) return std::nullopt;
    return choice.code;
}

}  // namespace tolvenix::ui
