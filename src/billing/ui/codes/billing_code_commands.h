#pragma once

#include "patients/ui/record/record_links.h"

class QWidget;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class TMainForm;

// Wires the billing code list (14) and the billing code window (32), the fee adjustment and
// claims management into the main window's items, and registers the invoice list (71).
void InstallBillingCodeCommands(TMainForm& main, TFileForm& files);

// Gives the record windows the fee schedule list (patient, insurance company) and the billing
// code list (reminder) as their pickers.
void LinkBillingPickers(TFileForm& files);

// The billing code list (14) made for one use, starting on `start`: pick-only, or in select
// mode with New and Edit handing back 113 and 114. A choice leaves the shared code cursor on the
// chosen code.
ListChoice ChooseBillingCode(TFileForm& files, QWidget* parent, const QString& start,
                             bool selectMode);

}  // namespace tolvenix::ui
