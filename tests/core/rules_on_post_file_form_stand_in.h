#pragma once

// The data module's constructor and destructor until its opening is merged in; weak, so the
// real ones win as soon as they exist.
#include "core/file_form.h"

namespace tolvenix {
__attribute__((weak)) TFileForm::TFileForm() {}
__attribute__((weak)) TFileForm::~TFileForm() {}
}  // namespace tolvenix
