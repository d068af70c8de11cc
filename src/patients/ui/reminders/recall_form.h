#pragma once

#include "patients/ui/record/record_form.h"

class QComboBox;

namespace tolvenix::ui {

inline const QString kRecallCaption = QStringLiteral("Reminders");

// "Reminders" (window 72): the reminder file one reminder at a time, in record order.
class TRecallForm : public TRecordForm {
    Q_OBJECT

public:
    static constexpr int FormNumber = 72;
    static constexpr int HelpContext = 15;

    explicit TRecallForm(TFileForm& files, QWidget* parent = nullptr);
    ~TRecallForm() override;

    void FormSetup() override;
    // The patient window's and the billing window's New: a new reminder of the patient with its
    // responsible party and the logged-on employee's provider, the focus on the date.
    void NewForPatient(const QString& patient, const QString& client);
    void ShowPatientName();

    QLineEdit* DBEditPatient = nullptr;
    QLabel* LabelPatient = nullptr;
    QComboBox* DBComboBoxType = nullptr;
    QLineEdit* DBEditProcedure = nullptr;

protected:
    RuleOutcome postRules(db::Cursor& row) override;
    db::Status fillNewRow(db::Cursor& row) override;
    RuleOutcome deleteRow() override;
    void refreshShared() override;
    void afterScroll() override;
    QWidget* firstControl() const override;
    QString rowStatusText() const override { return QString(); }
    void searchClick() override;
    bool editRow() override;

private:
    void buildPage();
    void pickPatient();
    void pickProcedure();
    void pickEmployee();
    void procedureLeft();
};

}  // namespace tolvenix::ui
