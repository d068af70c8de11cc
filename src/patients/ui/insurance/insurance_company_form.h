#pragma once

#include "patients/ui/record/contact_form.h"

namespace tolvenix::ui {

inline const QString kInsuranceCompanyCaption = QStringLiteral("Insurance Companies");

// "Insurance Companies": the contacts of type "I". Made anew for every opening and freed when
// closed; several may be open at once. A row one of them holds in edit is refused to the others
// (they are one program, so the record lock alone would let them overwrite each other).
class TInsCoForm : public TContactForm {
    Q_OBJECT

public:
    static constexpr int kHelpContext = 39;
    enum Page { PageAddress, PageIds, PageNotes };

    explicit TInsCoForm(TFileForm& files, QWidget* parent = nullptr);
    ~TInsCoForm() override;

    void FormSetup() override;
    void FeeScheduleClick();
    void InsuranceTypeClick();

protected:
    RuleOutcome deleteRow() override;
    void pageShown(int index) override;
    QWidget* firstControl() const override;
    void closeTables() override;

private:
    QWidget* buildAddressPage();
    QWidget* buildIdsPage();
    void stateChanged(DataSetState state);
    void releaseHeldRow();

    uint32_t m_heldRow = 0;
};

}  // namespace tolvenix::ui
