/*
 * Implements the contact windows' part of the record form. The post, new-row and delete hooks hand
 * the contact file and the window's kind to the contact record rules. The search and code cells
 * open lists through the record window links. The row builders each return the next free grid row,
 * so callers can chain them. Pages must be built, including addCustomFields, before
 * finishContactWindow loads the custom field definitions into GridCustom.
 */
#include "patients/ui/record/contact_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/shell/messages.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/result_dialog.h"
#include "patients/ui/custom/custom_field_grid.h"
#include "patients/ui/record/contact_pages.h"

namespace tolvenix::ui {

TContactForm::TContactForm(TFileForm& files, ContactKind kind, ContactView searchView,
                           Lifetime lifetime, QWidget* parent)
    : TRecordForm(files, lifetime, parent), m_kind(kind), m_searchView(searchView) {}

int TContactForm::addSexRow(QGridLayout* grid, int row, QWidget* page, bool withBlank) {
    // row++ places this row and moves to the next one. Example: called with 4, it fills row 4 and
    // returns 5.
    addRow(grid, row++, 0, QStringLiteral("Sex"),
           bind(NewChoiceBox(page, m_source, QStringLiteral("SEX"), SexChoices(withBlank)),
                QStringLiteral("SEX")));
    return row;
}

int TContactForm::addMobileEmailBirthRows(QGridLayout* grid, int row, QWidget* page) {
    // Fills three rows from `row`: called with 2, it fills rows 2, 3 and 4 and returns 5.
    addRow(grid, row++, 0, QStringLiteral("Mobile Phone"),
           withDialButton(page, phoneEdit(page, QStringLiteral("PHONE_CELL")),
                          QStringLiteral("Dial mobile phone")));
    addRow(grid, row++, 0, QStringLiteral("E-mail"),
           withSendEmail(page, boundEdit(page, QStringLiteral("EMAIL"))));
    addRow(grid, row++, 0, QStringLiteral("Birth Date"),
           dateCell(page, QStringLiteral("BIRTHDATE")));
    return row;
}

void TContactForm::addCustomFields(QWidget* page, QGridLayout* grid) {
    GridCustom = new CustomFieldGrid(CustomFieldOwner::contact(), page);
    GridCustom->setObjectName("GridCustom");
    GridCustom->setDataSource(m_source);
    CustomPageLayout(page, grid, GridCustom);
}

void TContactForm::finishContactWindow(const QString& insertCaption, const QString& editCaption,
                                       int helpContext) {
    // The notes page comes after the caller's pages. GridCustom, set by addCustomFields, must
    // exist before its definitions load.
    buildNotesPage(QStringLiteral("Not&es"), QStringLiteral("TITLE"));
    setCodeCaptions(insertCaption, editCaption);
    finishLayout(helpContext);
    GridCustom->loadDefinitions(m_files);
}

RuleOutcome TContactForm::postRules(db::Cursor& row) {
    return ContactPostRules(m_files, row, m_kind);
}

db::Status TContactForm::fillNewRow(db::Cursor& row) {
    return FillNewContact(row, m_kind);
}

RuleOutcome TContactForm::deleteRow() {
    return DeleteContactRecord(m_files, *m_table);
}

void TContactForm::refreshShared() {
    // With no contact table open there is nothing to refresh; a failed refresh shows its status.
    if (m_files.Contact) Messages::statusError(m_files.Contact->refresh());
}

void TContactForm::searchClick() {
    // The search stops if postPending returns false or no contact chooser is installed.
    if (!postPending() || !recordWindowLinks().chooseContact) return;
    const ListChoice choice =
        recordWindowLinks().chooseContact(this, m_searchView, false, true, false);
    // The shared contact table's index is set back to CODE whatever the choice; the window moves
    // to the chosen record only on accept.
    if (m_files.Contact) Messages::statusError(m_files.Contact->setIndex("CODE"));
    if (choice.result == ResultDialog::kAccept) GotoRecNo(choice.recno);
}

QWidget* TContactForm::providerCell(QWidget* page) {
    QLineEdit* provider = boundEdit(page, QStringLiteral("EMPLOYEE"), kCodeMask);
    new AutoFillHint(provider, m_files.Employee, TableNo::Employee, PanelAutoFill);
    // The list button is enabled only when an employee chooser is installed. An accepted choice is
    // written to EMPLOYEE, and the status of that write is shown.
    return withListButton(page, provider, QStringLiteral("List all employees [F5]"),
                          bool(recordWindowLinks().chooseEmployee), [this] {
                              const ListChoice c = recordWindowLinks().chooseEmployee(this, false);
                              if (c.result == ResultDialog::kAccept) {
                                  showStatus(m_source->setFieldText(QStringLiteral("EMPLOYEE"), c.code));
                              }
                          });
}

QWidget* TContactForm::contactCodeCell(QWidget* page, const QString& field, const QString& type,
                                       ContactView view, const QString& hint, bool addressBook) {
    QLineEdit* edit = boundEdit(page, field, kCodeMask);
    new AutoFillHint(edit, m_files.Contact, TableNo::Contact, PanelAutoFill, AutoFillRight,
                     type);
    return withListButton(page, edit, hint, bool(recordWindowLinks().chooseContact),
                          [this, field, view, addressBook] {
                              const ListChoice c = recordWindowLinks().chooseContact(
                                  this, view, false, !addressBook, addressBook);
                              if (m_files.Contact) Messages::statusError(m_files.Contact->setIndex("CODE"));
                              if (c.result == ResultDialog::kAccept) {
                                  showStatus(m_source->setFieldText(field, c.code));
                              }
                          });
}

}  // namespace tolvenix::ui
