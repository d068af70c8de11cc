#pragma once

#include <QString>
#include <cstdint>

#include "core/ui/kit/call_back.h"

namespace tolvenix::ui {

// What the pick lists and other callers ask of a record window (patient, guarantor, address,
// insurance company, employee): set it up, start a new record or go to one by its physical
// record number, and hand it a return target. The windows implement it beside their widget
// class; callers reach it with dynamic_cast from the window factory's widget.
class RecordWindow {
public:
    virtual ~RecordWindow() = default;

    // A code the next FormSetup moves to (its `StartCode`).
    virtual void SetStartCode(const QString& code) = 0;
    // Prepares and shows the window (its `FormSetup`).
    virtual void FormSetup() = 0;
    // Starts a new record (its "&New").
    virtual void NewRecord() = 0;
    // Moves to the record; whether it got there.
    virtual bool GotoRecord(uint32_t recordNumber) = 0;
    // The code the window hands back when it closes.
    virtual TCallBack& CallBack() = 0;
};

}  // namespace tolvenix::ui
