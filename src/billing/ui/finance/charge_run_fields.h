#pragma once

#include <QDate>
#include <QString>
#include <initializer_list>

#include "billing/finance/patient_selection.h"

class QLineEdit;

namespace tolvenix::ui {

class DateEdit;

// The inputs the finance-charge and contract windows share: the billing code, the patient
// types and the ranges of patients and providers.
struct ChargeRunFields {
    QLineEdit* EditCode = nullptr;
    QLineEdit* EditType1 = nullptr;
    QLineEdit* EditType2 = nullptr;
    QLineEdit* EditPatientFrom = nullptr;
    QLineEdit* EditPatientTo = nullptr;
    QLineEdit* EditProviderFrom = nullptr;
    QLineEdit* EditProviderTo = nullptr;

    PatientSelection selection() const;
};

// The date of a date edit; null when empty or not a date.
QDate DateOfEdit(const DateEdit* edit);
// Whether the edit is empty ("  /  /    ").
bool DateEditEmpty(const DateEdit* edit);
// Whether each edit holds a date (or, with `allowEmpty`, nothing); the first that does not gets
// the not-a-date error and the focus.
bool DateEditsValid(std::initializer_list<DateEdit*> edits, bool allowEmpty = true);

}  // namespace tolvenix::ui
