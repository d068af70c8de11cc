#pragma once

#include "core/ui/kit/call_back.h"
#include "core/ui/kit/result_dialog.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class DataSource;

inline const QString kSelectPartyCaption = QStringLiteral("Select Responsible Party");

// "Select Responsible Party": the kind ("S" self, "P" another patient, "G" guarantor) and the
// code of a party, bound to two fields of the caller's record. Bound to CLIENTTYPE and CLIENT
// its OK moves the patient's rows and family totals to the new party; bound to an insured
// party's fields, "Self" takes the record's own code. Cancel puts back what the fields held.
// Results: 13 OK, 116 Zoom, 113 when a new patient or guarantor window was opened from a list.
class TGuarantorSelectForm : public ResultDialog {
    Q_OBJECT

public:
    static constexpr int kZoom = 116;

    TGuarantorSelectForm(TFileForm& files, DataSource* record, const QString& kindField,
                         const QString& codeField, QWidget* parent = nullptr);

    void setZoomVisible(bool visible);
    void OKClick();
    void CancelClick();
    void ListClick();

    TCallBack CallBack;
    QString PreviousType;
    QString PreviousCode;

    QRadioButton* RadioSelf = nullptr;
    QRadioButton* RadioPatient = nullptr;
    QRadioButton* RadioGuarantor = nullptr;
    QLabel* LabelCode = nullptr;
    QLineEdit* EditCode = nullptr;
    QToolButton* ButtonList = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QPushButton* BitBtnZoom = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    QString kind() const;
    void kindShown();
    void restoreFields();
    void openExtraGuarantor(bool isNew, uint32_t recno);

    TFileForm& m_files;
    DataSource* m_record;
    QString m_kindField;
    QString m_codeField;
};

}  // namespace tolvenix::ui
