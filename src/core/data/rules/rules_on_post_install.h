#pragma once

#include "core/data/file_form.h"

namespace tolvenix {

// Sets the rules on post as before-post hooks of the shared cursors that are open: Tran,
// Invoice, Patient, Contact, Code, Recall, Task, Appt and Employee. A hook belongs to its
// cursor object, so this runs again whenever the data module opens its cursors anew; running
// it twice is harmless.
void InstallRulesOnPost(TFileForm& files);

}  // namespace tolvenix
