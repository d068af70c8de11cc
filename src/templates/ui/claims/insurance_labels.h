#pragma once

class QWidget;

namespace tolvenix {
class TFileForm;
class InsuranceLabelTable;
}  // namespace tolvenix

namespace tolvenix::ui {

// After a claim run with labels: the "Print Insurance Labels" dialog, then the chosen label
// definition through the custom report printer over the run's label table (one label per
// insurer, or one per claim). Answers the dialog's result (113 print, 114 preview, 0 cancel).
int PrintInsuranceLabels(TFileForm& files, InsuranceLabelTable& labels, bool electronic,
                         QWidget* parent);

}  // namespace tolvenix::ui
