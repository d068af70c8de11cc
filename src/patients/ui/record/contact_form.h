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

    // The rows the guarantor and address windows share: "Sex" (`withBlank`: a blank choice
    // too), and page 2's mobile phone (with its dial button), e-mail (with its send button)
    // and birth date; each gives the next row.
    int addSexRow(QGridLayout* grid, int row, QWidget* page, bool withBlank);
    int addMobileEmailBirthRows(QGridLayout* grid, int row, QWidget* page);
    // The practice's contact fields below the rows of `page`.
    void addCustomFields(QWidget* page, QGridLayout* grid);
    // After the pages: the notes page, the code captions, the layout and the custom fields.
    void finishContactWindow(const QString& insertCaption, const QString& editCaption,
                             int helpContext);

    ContactKind m_kind;
    ContactView m_searchView;
};

}  // namespace tolvenix::ui
