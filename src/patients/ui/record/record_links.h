#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "core/ui/kit/list_choice.h"
#include "patients/find/list_find.h"

class QWidget;

namespace tolvenix::ui {

class TCallBack;

// The windows the record windows open but do not own: the lists and the patient window.
// Their authors fill these in when they install their windows; a window whose link is empty
// keeps the button that would open it disabled.
struct RecordWindowLinks {
    // The employee list (5), modal. `searchOnly` hides its New, Edit and Delete.
    std::function<ListChoice(QWidget* parent, bool searchOnly)> chooseEmployee;
    // The patient list (70), modal, starting on `start` when on file.
    std::function<ListChoice(QWidget* parent, const QString& start, bool handBack)> choosePatient;
    // A new address list in `view`, modal; `searchOnly` hides New, Edit and Delete and
    // `addressBook` sets its address-book mode.
    std::function<ListChoice(QWidget* parent, ContactView view, bool handBack, bool searchOnly,
                             bool addressBook)>
        chooseContact;
    // The billing-code list (14), modal, starting on `start` when it is a code.
    std::function<ListChoice(QWidget* parent, const QString& start)> chooseBillingCode;
    // The fee schedule list, made for this use.
    std::function<ListChoice(QWidget* parent)> chooseFeeSchedule;
    // A new reminder list for one use (not window 73).
    std::function<ListChoice(QWidget* parent)> searchReminder;
    // The patient window (69) on a patient's record number.
    std::function<void(uint32_t recno)> openPatient;
    // An extra patient window that frees itself, handed `callBack`, on a new patient or a record.
    std::function<void(bool isNew, uint32_t recno, const TCallBack& callBack)> openExtraPatient;
};

RecordWindowLinks& recordWindowLinks();

}  // namespace tolvenix::ui
