/*
 * Builds the co-pay dialog on the patient data source: a radio pair bound to CP_PATIENT, six edits
 * for the percentages and the per-visit amount, and OK and Cancel buttons. The constructor keeps
 * the text of each field in kFields. OK asks the source to update the record and closes accepted.
 * Reject writes the kept texts back into the row before closing.
 */
#include "patients/ui/patient/copay_form.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/shell/messages.h"
#include "core/text/field_text.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/links/radio_group_link.h"
#include "core/ui/kit/row_button.h"
#include "patients/ui/patient/field_rows.h"

namespace tolvenix::ui {

namespace {

// m_before is indexed by position in this list, so its order must stay the same.
const char* const kFields[] = {"CP_PATIENT", "CP_PREV",  "CP_BASIC", "CP_MAJOR",
                               "CP_ORTHO",   "CP_OTHER", "COPAY"};

}  // namespace

TCoPayForm::TCoPayForm(DataSource* patient, QWidget* parent)
    : ResultDialog(parent), m_patient(patient) {
    setObjectName(QStringLiteral("CoPayForm"));
    setWindowTitle(kCoPayCaption);
    // Without a cursor m_before stays empty, and reject later restores nothing because its index
    // check fails.
    if (db::Cursor* row = patient->cursor())
        for (const char* field : kFields) {
            const int index = row->fieldIndex(field);
            // A missing field still adds an empty entry, keeping m_before aligned with kFields.
            m_before.append(index >= 0 ? fieldText(*row, index) : QString());
        }

    auto* layout = new QVBoxLayout(this);
    auto* method = new QGroupBox(QStringLiteral("Select the Co-Pay Method"), this);
    auto* methodLayout = new QVBoxLayout(method);
    auto* byCodes = new QRadioButton(
        QStringLiteral("Use co-pay amounts from the billing code list, fee schedule"), method);
    auto* byPatient = new QRadioButton(
        QStringLiteral("Use the co-pay percentages for this patient as indicated below"), method);
    methodLayout->addWidget(byCodes);
    methodLayout->addWidget(byPatient);
    // The first button writes "F" into CP_PATIENT and the second writes "T".
    new RadioGroupLink(method, {{byCodes, QStringLiteral("F")}, {byPatient, QStringLiteral("T")}},
                       patient, QStringLiteral("CP_PATIENT"));
    layout->addWidget(method);

    auto* values = new QWidget(this);
    auto* grid = new QGridLayout(values);
    FieldRows rows(values, grid, patient);
    rows.edit(0, 0, QStringLiteral("Pre&ventative"), QStringLiteral("CP_PREV"));
    rows.edit(1, 0, QStringLiteral("&Basic"), QStringLiteral("CP_BASIC"));
    rows.edit(2, 0, QStringLiteral("&Major"), QStringLiteral("CP_MAJOR"));
    rows.edit(3, 0, QStringLiteral("Ort&hodontic"), QStringLiteral("CP_ORTHO"));
    rows.edit(4, 0, QStringLiteral("O&ther"), QStringLiteral("CP_OTHER"));
    rows.edit(5, 0, QStringLiteral("Per &Visit"), QStringLiteral("COPAY"));
    layout->addWidget(values);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = NewRowButton(RowButton::Ok, this);
    ok->setObjectName(QStringLiteral("BitBtnOK"));
    ok->setDefault(true);
    auto* cancel = NewRowButton(RowButton::Cancel, this);
    cancel->setObjectName(QStringLiteral("BitBtnCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TCoPayForm::BitBtnOKClick);
    connect(cancel, &QPushButton::clicked, this, &TCoPayForm::BitBtnCancelClick);
}

void TCoPayForm::BitBtnOKClick() {
    // The update's status is shown, and the dialog closes with kAccept whatever that status is.
    Messages::statusError(m_patient->updateRecord());
    closeWith(kAccept);
}

void TCoPayForm::BitBtnCancelClick() {
    // Cancel goes through reject, so the button, Escape and closing the window all share the
    // restore path.
    reject();
}

void TCoPayForm::reject() {
    // The row keeps nothing typed here: each value goes back to what it was.
    db::Cursor* row = m_patient->cursor();
    // m_restoring stops a nested call during the writes from restoring again; nothing is restored
    // unless the source is editing.
    if (row && !m_restoring && m_patient->isEditing()) {
        m_restoring = true;
        for (int i = 0; i < int(std::size(kFields)); ++i) {
            const int index = row->fieldIndex(kFields[i]);
            if (index >= 0 && i < m_before.size())
                Messages::statusError(setFieldFromText(*row, index, m_before[i]));
        }
        // Notifies the data source once, with -1 and no field, after all the writes rather than
        // once per field.
        m_patient->fieldWritten(-1, nullptr);
        m_restoring = false;
    }
    // The base reject closes the dialog whether or not anything was restored.
    ResultDialog::reject();
}

}  // namespace tolvenix::ui
