#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/data/file_form.h"
#include "core/security/rights.h"
#include "core/ui/kit/result_dialog.h"
#include "schedule/appt_detail_save.h"
#include "schedule/repeat_rule.h"
#include "schedule/ui/appt_pick_links.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tolvenix::ui {

class DateEdit;
class TApptRepeatForm;
class TAutoFillPanel;

inline const QString kApptDetailCaption = QStringLiteral("Appointment Detail");
// The description an appointment is stored with while a record window opened from a pick
// list is open.
inline const QString kPickPlaceholder = QStringLiteral("*");

// The appointment dialog (window 1): creates or edits one appointment of the employee shown in
// the day view. Its own cursor holds the row in edit from set-up until it closes.
class TApptDetailForm : public ResultDialog {
    Q_OBJECT

public:
    static constexpr int FormNumber = 1;

    TApptDetailForm(TFileForm& files, QWidget* parent = nullptr);
    ~TApptDetailForm() override;

    // Handed in before set-up.
    int BookDate = 0;     // YYYYMMDD
    QString RowDesc;
    int RowTime = 0;      // HHMM
    uint32_t RecNo = 0;   // 0 for a new appointment
    int PendingStatus = 0;
    QString Employee;
    int SlotLength = 15;
    // The repeat dialog (window 37) it uses; made by the caller.
    TApptRepeatForm* RepeatForm = nullptr;
    // The window factory, for the spell checker (window 40); empty: no spell check.
    std::function<QWidget*(int)> EnsureWindow;
    // The pick lists, the record windows and billing; the rights test (empty: all allowed).
    ApptPickLinks Links;
    std::function<Clearance(int right)> HasClearance;
    // The target a record window opened from a pick list delivers its code to, armed by the
    // caller for the saved appointment's record number.
    std::function<TCallBack(ApptPick pick, uint32_t apptRecNo)> ArmReturn;
    // A code a record window returned, put into the dialog after the next set-up.
    struct ReturnedCode {
        ApptPick pick;
        QString code;
    };
    std::optional<ReturnedCode> Returned;
    static constexpr int kHelpContext = 17;

    // Loads the dialog; false when the row is held by another workstation (the message has
    // been shown and nothing is held: the dialog is not to be shown).
    bool FormSetup();
    // Set-up, then the dialog shown, or with a pending status saved at once; false when
    // set-up refused.
    bool Run();
    // The date the book shows afterwards.
    int DateToShow() const { return m_dateToShow; }
    const RepeatRule& repeatRecord() const { return m_rule; }
    const QString& exceptionsText() const { return m_exceptions; }

    // Saves with the result word (13, or 113/114 for the hand-offs); whether it was saved.
    bool BitBtnOKClick(int resultWord = kAccept);
    // A pick list's button or F5: a chosen code goes into its edit; New or Edit saves the
    // appointment and opens the record window, whose code comes back through ArmReturn.
    void PickClick(ApptPick pick);
    // "&Billing...": saves and closes with 114, so the caller opens billing for the patient.
    void BillingClick();
    // The patient code stored by the last save.
    const QString& SavedPatient() const { return m_savedPatient; }
    void RepeatClick();
    void spinTime(bool up);
    void spinLength(bool up);
    void procedureLeft();
    void patientLeft();

    QLineEdit* descEdit() const { return m_desc; }
    QLineEdit* patientEdit() const { return m_patient; }
    QLineEdit* procedureEdit() const { return m_procedure; }
    DateEdit* dateEdit() const { return m_date; }
    QLineEdit* timeEdit() const { return m_time; }
    QComboBox* amPm() const { return m_ampm; }
    QLineEdit* lengthEdit() const { return m_length; }
    QComboBox* statusBox() const { return m_statusBox; }
    QCheckBox* alarmBox() const { return m_alarm; }
    QLineEdit* alarmLeadEdit() const { return m_alarmLead; }
    QComboBox* alarmUnitBox() const { return m_alarmUnit; }
    QPlainTextEdit* notesEdit() const { return m_notes; }
    QLineEdit* locationEdit() const { return m_location; }
    QPushButton* pickButton(ApptPick pick) const { return m_pickButtons[int(pick)]; }
    QPushButton* billingButton() const { return m_billing; }

protected:
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void loadRow();
    void loadNew();
    void showColor(int value);
    void spellNotes();
    ApptDetailValues values() const;
    void closeTable();
    bool cleared(const QList<int>& rights);
    QLineEdit* pickEdit(ApptPick pick) const;
    QString patientName() const;
    void takeReturnedCode(const ReturnedCode& returned);

    TFileForm& m_files;
    std::unique_ptr<db::Cursor> m_table;
    RepeatRule m_rule;
    QString m_exceptions;
    bool m_exceptionsUnread = false;  // the stored list could not be read
    bool m_notesUnread = false;       // the stored notes could not be read
    int m_color = 0;
    int m_seriesFlag = 0;
    int m_dateToShow = 0;
    QString m_savedPatient;

    QLineEdit* m_desc;
    QLineEdit* m_patient;
    QLineEdit* m_procedure;
    DateEdit* m_date;
    QLineEdit* m_time;
    QComboBox* m_ampm;
    QLineEdit* m_length;
    QLineEdit* m_employee;
    QCheckBox* m_alarm;
    QLineEdit* m_alarmLead;
    QComboBox* m_alarmUnit;
    QCheckBox* m_newPatient;
    QComboBox* m_statusBox;
    QLineEdit* m_location;
    QFrame* m_colorPanel;
    QPushButton* m_colorButton = nullptr;
    QPlainTextEdit* m_notes;
    QPushButton* m_pickButtons[3] = {};
    QPushButton* m_billing = nullptr;
    // The look-up hints of the patient, procedure and location edits.
    TAutoFillPanel* m_autoFill = nullptr;
};

// The status list's entries in order and their STATUS values.
int StatusOfEntry(int entry);
int EntryOfStatus(int status);  // -1 when the value is not in the list

}  // namespace tolvenix::ui
