#pragma once

#include <QDate>
#include <QString>
#include <initializer_list>

#include "billing/finance/patient_selection.h"

class QDialog;
class QFormLayout;
class QVBoxLayout;
class QLineEdit;
class QWidget;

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

    // Adds "Billing Code" to `codeForm` and the selection rows to `selectionForm`.
    void build(QWidget* parent, QFormLayout* codeForm, QFormLayout* selectionForm);
    PatientSelection selection() const;
};

// Ends the layout of a run window: the "Selection" box around `selection`, then "&OK" (the
// dialog's accept), "&Cancel" and "&Help" on `help`.
void AddSelectionAndButtons(QDialog* dialog, QVBoxLayout* layout, QFormLayout* selection, int help);

// The date of a date edit; null when empty or not a date.
QDate DateOfEdit(const DateEdit* edit);
// Whether the edit is empty ("  /  /    ").
bool DateEditEmpty(const DateEdit* edit);
// Whether each edit holds a date (or, with `allowEmpty`, nothing); the first that does not gets
// the not-a-date error and the focus.
bool DateEditsValid(std::initializer_list<DateEdit*> edits, bool allowEmpty = true);

}  // namespace tolvenix::ui
