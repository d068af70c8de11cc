/*
 * Turns the shared phone edit mask into the line edit's input mask.
 */
#include "core/ui/kit/phone_edit.h"

#include "core/text/edit_masks.h"

namespace tolvenix::ui {

PhoneEdit::PhoneEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask(inputMaskFromEditMask(PhoneEditMask));
}

}  // namespace tolvenix::ui
