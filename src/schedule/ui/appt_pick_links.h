#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

#include "core/ui/kit/call_back.h"
#include "patients/ui/record/record_links.h"

class QWidget;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class TMainForm;

// The three pick lists of the appointment dialog.
enum class ApptPick { Patient, Code, Location };

// The windows of other subsystems the appointment dialog opens: its pick lists, the record
// windows their New and Edit lead to, and the billing window. A link left empty keeps the
// control that would use it disabled.
struct ApptPickLinks {
    // The list made for this use in its hand-back mode, shown modally: 13 with the chosen
    // code, 113 (New) or 114 (Edit) with the record the list stood on.
    std::function<ListChoice(ApptPick pick, QWidget* parent, const QString& start)> choose;
    // A record window made for this use, on a new record (recno 0) or on a record; it delivers
    // its code to `target` when it closes.
    std::function<void(ApptPick pick, uint32_t recno, const TCallBack& target)> open;
    // A new billing window for the patient, dated the working date.
    std::function<void(const QString& patient)> openBilling;
};

// The rights the main menu asks before it opens the window a pick's New or Edit leads to,
// and before billing.
QList<int> PickRights(ApptPick pick);
QList<int> BillingRights();

// The links over the main window's lists and windows.
ApptPickLinks MakeApptPickLinks(TMainForm& main, TFileForm& files);

}  // namespace tolvenix::ui
