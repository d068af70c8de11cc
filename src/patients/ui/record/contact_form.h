#pragma once

#include "patients/records/contact_record.h"
#include "patients/ui/record/record_form.h"
#include "patients/ui/record/record_links.h"

namespace tolvenix::ui {

// The windows over the contact file (guarantor, address, insurance company): the contact rules
// on post and delete, the search list in the window's view, and the code pickers of page 2.
class TContactForm : public TRecordForm {
    Q_OBJECT

public:
    TContactForm(TFileForm& files, ContactKind kind, ContactView searchView, Lifetime lifetime,
                 QWidget* parent = nullptr);

protected:
    RuleOutcome postRules(db::Cursor& row) override;
    db::Status fillNewRow(db::Cursor& row) override;
    RuleOutcome deleteRow() override;
    void refreshShared() override;
    void searchClick() override;

    // The provider edit with its hint over the employees and the employee list.
    QWidget* providerCell(QWidget* page);
    // A contact code edit (employer, school) with its hint over contacts of `type` and the
    // address list in `view`; `addressBook` opens the list in its address-book mode.
    QWidget* contactCodeCell(QWidget* page, const QString& field, const QString& type,
                             ContactView view, const QString& hint, bool addressBook);

    ContactKind m_kind;
    ContactView m_searchView;
};

}  // namespace tolvenix::ui
