/*
 * Builds the insurance-company window on the shared contact form: an address page with the fee
 * schedule, insurance type, assignment flag and a contact group, a page of practice payer IDs, and
 * a notes page. FormSetup opens the contact table limited to insurance rows. A process-wide set of
 * record numbers coordinates several open windows. A window that enters edit claims its row in the
 * set, and a second window editing a claimed row is cancelled on the next event-loop pass. Leaving
 * edit, deleting and closing the tables each release the claim.
 */
#include "patients/ui/insurance/insurance_company_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <set>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/kit/hourglass_cursor.h"
#include "core/shell/messages.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/links/check_box_link.h"
#include "core/ui/lookup/lookup_list.h"
#include "core/ui/shell/child_layout.h"
#include "patients/custom/custom_field_grid.h"
#include "patients/records/contact_record.h"
#include "patients/ui/record/contact_pages.h"
#include "patients/ui/record/record_links.h"

namespace tolvenix::ui {
namespace {

// The contact rows the open insurance-company windows hold in edit.
std::set<uint32_t>& HeldRows() {
    // Because the set is a function-local static, every window in the process shares it. It holds
    // record numbers and never 0.
    static std::set<uint32_t> rows;
    return rows;
}

}  // namespace

TInsCoForm::TInsCoForm(TFileForm& files, QWidget* parent)
    : TContactForm(files, ContactKind::InsuranceCompany, ContactView::Insurance,
                   Lifetime::FreedOnClose, parent) {
    setObjectName("InsCoForm");
    setWindowTitle(kInsuranceCompanyCaption);
    buildAddressPage();
    buildIdsPage();
    buildNotesPage(QStringLiteral("Not&es"), QStringLiteral("COMPANY"));
    setCodeCaptions(QStringLiteral("Code"), QStringLiteral("Code:"));
    finishLayout(kHelpContext);
    connect(m_source, &DataSource::stateChanged, this, &TInsCoForm::stateChanged);
}

TInsCoForm::~TInsCoForm() {
    // The qualified call runs this class's closeTables, so the held row is released before the
    // base class closes the tables.
    TInsCoForm::closeTables();
}

QWidget* TInsCoForm::buildAddressPage() {
    QWidget* page = newPage(QStringLiteral("&Address && Contact"));
    auto* grid = new QGridLayout;
    int row = addCodeRow(grid, page, QStringLiteral("CODE"), kCodeMask);
    QLineEdit* name = boundEdit(page, QStringLiteral("COMPANY"));
    properCaseOnLeave(name);
    addRow(grid, row++, 0, QStringLiteral("Name"), name);
    row = addAddressRows(grid, row, page, kStateMask);
    const RecordWindowLinks& links = recordWindowLinks();
    QLineEdit* fee = boundEdit(page, QStringLiteral("FEE_CODE"));
    new AutoFillHint(fee, m_files.FeeSchedule, TableNo::FeeSchedule, PanelAutoFill);
    // The list button's flag follows whether a fee-schedule chooser hook is installed, and the
    // insurance-type list always gets true.
    addRow(grid, row++, 0, QStringLiteral("Fee Schedule"),
           withListButton(page, fee, QStringLiteral("List all fee schedules [F5]"),
                          bool(links.chooseFeeSchedule), [this] { FeeScheduleClick(); }));
    QLineEdit* type = boundEdit(page, QStringLiteral("INS_TYPE"));
    addRow(grid, row++, 0, QStringLiteral("Insurance Type"),
           withListButton(page, type, QStringLiteral("List insurance types"), true,
                          [this] { InsuranceTypeClick(); }));
    auto* assign = new QCheckBox(QStringLiteral("Accept Assignment"), page);
    new CheckBoxLink(assign, m_source, QStringLiteral("ASSIGN"));
    bind(assign, QStringLiteral("ASSIGN"));
    grid->addWidget(assign, row++, 1);

    auto* contact = new QGroupBox(QStringLiteral("Contact"), page);
    auto* contactGrid = new QGridLayout(contact);
    int crow = addNameRows(contactGrid, 0, contact);
    // The last-name edit is fetched by field name because addNameRows builds the name edits
    // itself.
    properCaseOnLeave(qobject_cast<QLineEdit*>(control(QStringLiteral("LASTNAME"))));
    auto* work = new QWidget(contact);
    auto* workRow = new QHBoxLayout(work);
    workRow->setContentsMargins(0, 0, 0, 0);
    QLineEdit* phone = phoneEdit(work, QStringLiteral("PHONE"));
    workRow->addWidget(withDialButton(work, phone, QStringLiteral("Dial work phone")), 1);
    QLineEdit* ext = boundEdit(work, QStringLiteral("PHONE_EXT"));
    ext->setMaximumWidth(ext->fontMetrics().averageCharWidth() * 8);
    ext->setAccessibleName(QStringLiteral("Ext."));
    auto* extLabel = new QLabel(QStringLiteral("Ext."), work);
    extLabel->setBuddy(ext);
    workRow->addWidget(extLabel);
    workRow->addWidget(ext);
    // The buddy is the phone edit rather than the row widget, so the label's mnemonic focuses the
    // number.
    addRow(contactGrid, crow++, 0, QStringLiteral("Work Phone"), work)->setBuddy(phone);
    addRow(contactGrid, crow++, 0, QStringLiteral("Fax"),
           boundEdit(contact, QStringLiteral("FAX"), QStringLiteral("!\\(999\\)000-0000;1;_")));
    addRow(contactGrid, crow++, 0, QStringLiteral("E-mail"),
           withSendEmail(contact, boundEdit(contact, QStringLiteral("EMAIL"))));

    auto* columns = new QHBoxLayout;
    columns->addLayout(grid, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(contact);
    right->addStretch(1);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(columns, 1);
    layout->addWidget(buildRecordButtons(page, false, QString()));
    // The search button follows whether a contact chooser hook is installed.
    BitBtnSearch->setEnabled(bool(links.chooseContact));
    return page;
}

QWidget* TInsCoForm::buildIdsPage() {
    QWidget* page = newPage(QStringLiteral("&Practice ID's"));
    auto* grid = new QGridLayout;
    const std::pair<const char*, const char*> ids[] = {
        {"GROUPID", "Your Practice Group ID"},
        {"EMC_ID1", "Electronic Claims Payor ID"},
        {"EMC_ID2", "Additional Payor ID 1"},
        {"EMC_ID3", "Additional Payor ID 2"}};
    int row = 0;
    for (const auto& [field, caption] : ids) {
        addRow(grid, row++, 0, QString::fromLatin1(caption),
               boundEdit(page, QString::fromLatin1(field)));
    }
    // A stretch below the last row keeps the four ID rows at the top of the page.
    grid->setRowStretch(row, 1);
    page->setLayout(grid);
    return page;
}

void TInsCoForm::FormSetup() {
    const HourglassCursor hourglass;
    // Only rows of type 'I' whose PILOT_STAT is not 2 are opened. If the table won't open, the
    // window is not set up.
    if (!openTable(TableNo::Contact, "CODE", "PILOT_STAT <> 2 AND TYPE = 'I'")) return;
    Messages::statusError(m_source->first());
    showSetUp();
}

QWidget* TInsCoForm::firstControl() const {
    return control(QStringLiteral("COMPANY"));
}

void TInsCoForm::pageShown(int index) {
    if (index == PageIds) {
        // On the IDs page, focus goes to the group ID and the base handling is skipped. Other
        // pages go to the base.
        if (QWidget* group = control(QStringLiteral("GROUPID"))) group->setFocus();
        return;
    }
    TContactForm::pageShown(index);
}



RuleOutcome TInsCoForm::deleteRow() {
    // The claim is dropped before the base deletes the row, so its number can't linger in the
    // shared set.
    releaseHeldRow();
    return TContactForm::deleteRow();
}


void TInsCoForm::stateChanged(DataSetState state) {
    // Any state other than edit ends this window's claim.
    if (state != DataSetState::Edit) {
        releaseHeldRow();
        return;
    }
    const uint32_t recno = m_table ? m_table->recordNumber() : 0;
    // Record 0 means there is no current row. Entering edit again on the row this window already
    // holds keeps the claim unchanged.
    if (recno == 0 || recno == m_heldRow) return;
    if (HeldRows().count(recno)) {
        // Dropped once the change that started the edit is over (the control is then shown
        // the stored row again).
        QTimer::singleShot(0, this, [this] {
            // This is skipped if the window has since claimed a row or has already left edit, so a
            // later valid edit is not cancelled.
            if (m_heldRow || !m_source->isEditing()) return;
            m_source->cancel();
            Messages::error(kContactInUseMessage);
        });
        return;
    }
    // The shared set and m_heldRow change together here and in releaseHeldRow.
    HeldRows().insert(recno);
    m_heldRow = recno;
}

void TInsCoForm::releaseHeldRow() {
    // Erasing by value removes only this window's claim and leaves other windows' rows in the set.
    if (m_heldRow) HeldRows().erase(m_heldRow);
    m_heldRow = 0;
}

void TInsCoForm::closeTables() {
    releaseHeldRow();
    TContactForm::closeTables();
}

void TInsCoForm::FeeScheduleClick() {
    const ListChoice choice = recordWindowLinks().chooseFeeSchedule(this);
    // Only a result of 13 writes the chosen code, and showStatus reports how setting the field
    // went.
    if (choice.result == 13) showStatus(m_source->setFieldText(QStringLiteral("FEE_CODE"), choice.code));
}

void TInsCoForm::InsuranceTypeClick() {
    TLookupList list(m_files, QStringLiteral("18"), this);
    list.exec();
    // The code is read from the lookup table's current row, and only when the list returned 13 and
    // the lookup table exists.
    if (list.ResultCode() == 13 && m_files.Lookup) {
        showStatus(m_source->setFieldText(QStringLiteral("INS_TYPE"),
                                          QString::fromStdString(m_files.Lookup->asString("CODE"))));
    }
}


}  // namespace tolvenix::ui
