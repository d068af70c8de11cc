#include "patients/ui/address/address_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/kit/hourglass_cursor.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/shell/child_layout.h"
#include "patients/records/contact_record.h"
#include "patients/ui/custom/custom_field_grid.h"
#include "patients/ui/record/contact_pages.h"
#include "patients/ui/record/record_links.h"

namespace tolvenix::ui {

TAddressForm::TAddressForm(TFileForm& files, QWidget* parent)
    : TRecordForm(files, Lifetime::Kept, parent) {
    setObjectName("AddressForm");
    setWindowTitle(kAddressCaption);
    buildPageOne();
    buildPageTwo();
    buildNotesPage(QStringLiteral("Not&es"), QStringLiteral("TITLE"));
    setCodeCaptions(QStringLiteral("Contact Code"), QStringLiteral("Contact Code:"));
    finishLayout(0);
    GridCustom->loadDefinitions(files);
}

TAddressForm::~TAddressForm() {
    TAddressForm::closeTables();
}

QWidget* TAddressForm::buildPageOne() {
    QWidget* page = newPage(QStringLiteral("Address Page &1"));
    auto* grid = new QGridLayout;
    int row = 0;
    QWidget* code = buildCodeCell(page, QStringLiteral("CODE"), kCodeMask);
    grid->addWidget(LabelCode, row, 0);
    grid->addWidget(code, row++, 1);
    QComboBox* type = NewChoiceBox(page, m_source, QStringLiteral("TYPE"), ContactTypeChoices());
    type->setObjectName("DBComboBoxType");
    addRow(grid, row++, 0, QStringLiteral("Address Type"), bind(type, QStringLiteral("TYPE")));
    QLineEdit* title = boundEdit(page, QStringLiteral("TITLE"));
    properCaseOnLeave(title);
    addRow(grid, row++, 0, QStringLiteral("Title and Name"), title);
    row = addNameRows(grid, row, page);
    titleFromNameOnLeave(qobject_cast<QLineEdit*>(control(QStringLiteral("LASTNAME"))));
    QLineEdit* company = boundEdit(page, QStringLiteral("COMPANY"));
    properCaseOnLeave(company);
    addRow(grid, row++, 0, QStringLiteral("Business Name"), company);
    row = addAddressRows(grid, row, page, kStateMask);
    row = addPhoneRows(grid, row, page);
    addRow(grid, row++, 0, QStringLiteral("Sex"),
           bind(NewChoiceBox(page, m_source, QStringLiteral("SEX"), SexChoices(true)),
                QStringLiteral("SEX")));
    ImagePhoto = NewPhotoFrame(page);
    PhotoPageLayout(page, grid, ImagePhoto,
                    buildRecordButtons(page, true, QStringLiteral("&Photo...")));
    BitBtnSearch->setEnabled(bool(recordWindowLinks().chooseContact));
    return page;
}

QWidget* TAddressForm::buildPageTwo() {
    QWidget* page = newPage(QStringLiteral("Address Page &2"));
    auto* grid = new QGridLayout;
    int row = 0;
    addRow(grid, row++, 0, QStringLiteral("Fax"), phoneEdit(page, QStringLiteral("FAX")));
    addRow(grid, row++, 0, QStringLiteral("Mobile Phone"),
           withDialButton(page, phoneEdit(page, QStringLiteral("PHONE_CELL")),
                          QStringLiteral("Dial mobile phone")));
    addRow(grid, row++, 0, QStringLiteral("E-mail"),
           withSendEmail(page, boundEdit(page, QStringLiteral("EMAIL"))));
    addRow(grid, row++, 0, QStringLiteral("Birth Date"),
           dateCell(page, QStringLiteral("BIRTHDATE")));
    const RecordWindowLinks& links = recordWindowLinks();
    QLineEdit* provider = boundEdit(page, QStringLiteral("EMPLOYEE"), kCodeMask);
    new AutoFillHint(provider, m_files.Employee.get(), TableNo::Employee, PanelAutoFill);
    addRow(grid, row++, 0, QStringLiteral("Provider"),
           withListButton(page, provider, QStringLiteral("List all employees [F5]"),
                          bool(links.chooseEmployee), [this] {
                              const ListChoice c = recordWindowLinks().chooseEmployee(this, false);
                              if (c.result == 13)
                                  showStatus(m_source->setFieldText(QStringLiteral("EMPLOYEE"), c.code));
                          }));
    QLineEdit* employer = boundEdit(page, QStringLiteral("EMPLOYER"), kCodeMask);
    new AutoFillHint(employer, m_files.Contact.get(), TableNo::Contact, PanelAutoFill,
                     AutoFillRight, QStringLiteral("B"));
    addRow(grid, row++, 0, QStringLiteral("Employer"),
           withListButton(page, employer, QStringLiteral("List all businesses [F5]"),
                          bool(links.chooseContact), [this] {
                              const ListChoice c = recordWindowLinks().chooseContact(
                                  this, ContactView::Businesses, false, true, false);
                              if (m_files.Contact) (void)m_files.Contact->setIndex("CODE");
                              if (c.result == 13)
                                  showStatus(m_source->setFieldText(QStringLiteral("EMPLOYER"), c.code));
                          }));
    GridCustom = new CustomFieldGrid(CustomFieldOwner::contact(), page);
    GridCustom->setObjectName("GridCustom");
    GridCustom->setDataSource(m_source);
    CustomPageLayout(page, grid, GridCustom);
    return page;
}

void TAddressForm::FormSetup() {
    const HourglassCursor hourglass;
    if (!openTable(TableNo::Contact, "CODE", "PILOT_STAT <> 2")) return;
    (void)m_source->first();
    {
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(PageOne);
    }
    GridCustom->setVisible(GridCustom->rowsShown() > 0);
    SizeChildForm(this, m_panel, nullptr);
    show();
    raise();
    afterScroll();
    if (QWidget* first = firstControl()) first->setFocus();
}

QWidget* TAddressForm::firstControl() const {
    return control(QStringLiteral("TYPE"));
}

RuleOutcome TAddressForm::postRules(db::Cursor& row) {
    return ContactPostRules(m_files, row, ContactKind::Address);
}

db::Status TAddressForm::fillNewRow(db::Cursor& row) {
    return FillNewContact(row, ContactKind::Address);
}

RuleOutcome TAddressForm::deleteRow() {
    return DeleteContactRecord(m_files, *m_table);
}

void TAddressForm::refreshShared() {
    if (m_files.Contact) (void)m_files.Contact->refresh();
}

void TAddressForm::afterScroll() {
    TRecordForm::afterScroll();
    showPhoto(ImagePhoto);
}

void TAddressForm::searchClick() {
    if (!postPending() || !recordWindowLinks().chooseContact) return;
    const ListChoice choice =
        recordWindowLinks().chooseContact(this, ContactView::All, false, true, false);
    if (m_files.Contact) (void)m_files.Contact->setIndex("CODE");
    if (choice.result == 13) GotoRecNo(choice.recno);
}

}  // namespace tolvenix::ui
