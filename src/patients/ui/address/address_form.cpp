/*
 * Builds the Address File window, a contact form that shows every contact whatever its type. The
 * constructor lays out two pages of controls bound to fields and then lets TContactForm finish the
 * window with the code caption and help context. FormSetup opens the Contact table, filtered and
 * ordered by CODE, and moves to its first row.
 */
#include "patients/ui/address/address_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/shell/messages.h"
#include "core/kit/hourglass_cursor.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/shell/child_layout.h"
#include "patients/records/contact_record.h"
#include "patients/ui/custom/custom_field_grid.h"
#include "patients/ui/images/photo_menu.h"
#include "patients/ui/record/contact_pages.h"
#include "patients/ui/record/record_links.h"

namespace tolvenix::ui {

TAddressForm::TAddressForm(TFileForm& files, QWidget* parent)
    : TContactForm(files, ContactKind::Address, ContactView::AllRecords, Lifetime::Kept, parent) {
    setObjectName("AddressForm");
    setWindowTitle(kAddressCaption);
    buildPageOne();
    buildPageTwo();
    finishContactWindow(QStringLiteral("Contact Code"), QStringLiteral("Contact Code:"),
                        kHelpContext);
}

// The call is qualified so that this class's closeTables runs, closing the tables before the base
// form is torn down.
TAddressForm::~TAddressForm() {
    TAddressForm::closeTables();
}

QWidget* TAddressForm::buildPageOne() {
    QWidget* page = newPage(QStringLiteral("Address Page &1"));
    auto* grid = new QGridLayout;
    int row = addCodeRow(grid, page, QStringLiteral("CODE"), kCodeMask);
    // The address type is picked from ContactTypeChoices and bound to TYPE.
    QComboBox* type = NewChoiceBox(page, m_source, QStringLiteral("TYPE"), ContactTypeChoices());
    type->setObjectName("DBComboBoxType");
    addRow(grid, row++, 0, QStringLiteral("Address Type"), bind(type, QStringLiteral("TYPE")));
    QLineEdit* title = boundEdit(page, QStringLiteral("TITLE"));
    properCaseOnLeave(title);
    addRow(grid, row++, 0, QStringLiteral("Title and Name"), title);
    row = addNameRows(grid, row, page);
    // The LASTNAME edit is looked up after addNameRows has built it, so this hook must stay below
    // that call.
    titleFromNameOnLeave(qobject_cast<QLineEdit*>(control(QStringLiteral("LASTNAME"))));
    QLineEdit* company = boundEdit(page, QStringLiteral("COMPANY"));
    properCaseOnLeave(company);
    addRow(grid, row++, 0, QStringLiteral("Business Name"), company);
    row = addAddressRows(grid, row, page, kStateMask);
    row = addPhoneRows(grid, row, page);
    row = addSexRow(grid, row, page, true);
    buildPhotoPage(page, grid, QStringLiteral("&Photo..."), patients::PhotoMenuOptions{true, true});
    // The search button works only when a contact chooser has been linked.
    BitBtnSearch->setEnabled(bool(recordWindowLinks().chooseContact));
    return page;
}

QWidget* TAddressForm::buildPageTwo() {
    QWidget* page = newPage(QStringLiteral("Address Page &2"));
    auto* grid = new QGridLayout;
    int row = 0;
    addRow(grid, row++, 0, QStringLiteral("Fax"), phoneEdit(page, QStringLiteral("FAX")));
    row = addMobileEmailBirthRows(grid, row, page);
    addRow(grid, row++, 0, QStringLiteral("Provider"), providerCell(page));
    // The employer picker is limited to the businesses view, and its hint names F5.
    addRow(grid, row++, 0, QStringLiteral("Employer"),
           contactCodeCell(page, QStringLiteral("EMPLOYER"), QStringLiteral("B"),
                           ContactView::Businesses, QStringLiteral("List all businesses [F5]"),
                           false));
    addCustomFields(page, grid);
    return page;
}

void TAddressForm::FormSetup() {
    // The hourglass stays up until setup returns.
    const HourglassCursor hourglass;
    // The filter hides the rows that RemoveFreeRecord marks with PILOT_STAT 2 instead of deleting
    // them. If opening fails, setup stops here.
    if (!openTable(TableNo::Contact, "CODE", "PILOT_STAT <> 2")) return;
    // A failure to reach the first row is reported through Messages but does not stop setup.
    Messages::statusError(m_source->first());
    showSetUp();
}

QWidget* TAddressForm::firstControl() const {
    // Focus starts on the address type, not on the code.
    return control(QStringLiteral("TYPE"));
}

}  // namespace tolvenix::ui
