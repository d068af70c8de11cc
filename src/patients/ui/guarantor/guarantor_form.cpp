/*
 * Builds and runs the guarantor window. It has two edit pages over the contact rows of type 'G'
 * and a family page listing the patient rows filed under the guarantor's code. The constructor
 * builds the pages and ties account notices to a reread of the family balance. FormSetup then
 * opens the contact table, a patient cursor owned by this window and indexed on CLIENT, and seeks
 * StartCode. afterScroll redraws the balance label. The family grid is filled only when its page
 * is shown. m_familyRecords keeps one patient record number per grid row, and Zoom uses that
 * number to open the patient.
 */
#include "patients/ui/guarantor/guarantor_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/kit/hourglass_cursor.h"
#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/text/decimal_text.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/links/check_box_link.h"
#include "core/ui/kit/links/combo_box_link.h"
#include "core/ui/shell/account_notices.h"
#include "core/ui/shell/child_layout.h"
#include "patients/keys/key_builder.h"
#include "patients/records/contact_record.h"
#include "patients/patient/patient_texts.h"
#include "patients/records/guarantor_family.h"
#include "patients/ui/patient/patient_form.h"
#include "patients/ui/custom/custom_field_grid.h"
#include "patients/ui/images/photo_menu.h"
#include "patients/ui/record/contact_pages.h"
#include "patients/ui/record/record_links.h"

namespace tolvenix::ui {

// pageShown tests the page index against PageFamily, so the family page must be built third, after
// the two pages that come before it in the Page enum. The accountsChanged connection uses this
// window as its context, so Qt drops it when the window is destroyed.
TGuarantorForm::TGuarantorForm(TFileForm& files, QWidget* parent)
    : TContactForm(files, ContactKind::Guarantor, ContactView::Guarantors, Lifetime::Kept,
                   parent) {
    setObjectName("GuarantorForm");
    setWindowTitle(kGuarantorCaption);
    buildPageOne();
    buildPageTwo();
    buildFamilyPage();
    finishContactWindow(QStringLiteral("Contact Code"), QStringLiteral("Code:"), kHelpContext);
    connect(&AccountNotices::instance(), &AccountNotices::accountsChanged, this,
            &TGuarantorForm::rereadTotals);
}

// The call is qualified, and runs here rather than in the base destructor, because by the time the
// base destructor runs the override no longer dispatches. This way the patient cursor and the
// family rows are cleared before the contact tables are closed.
TGuarantorForm::~TGuarantorForm() {
    TGuarantorForm::closeTables();
}

// LabelBalance is created here but left empty; afterScroll writes the family balance into it for
// each row.
QWidget* TGuarantorForm::buildPageOne() {
    QWidget* page = newPage(QStringLiteral("Guarantor Page &1"));
    auto* grid = new QGridLayout;
    int row = addCodeRow(grid, page, QStringLiteral("CODE"), kCodeMask);
    QLineEdit* title = boundEdit(page, QStringLiteral("TITLE"));
    properCaseOnLeave(title);
    addRow(grid, row++, 0, QStringLiteral("Title"), title);
    row = addNameRows(grid, row, page);
    // This must follow addNameRows, because it finds the last-name editor by its field name and
    // that editor only exists once the name rows are built.
    properCaseOnLeave(qobject_cast<QLineEdit*>(control(QStringLiteral("LASTNAME"))));
    row = addAddressRows(grid, row, page, kStateMask);
    row = addPhoneRows(grid, row, page);
    row = addSexRow(grid, row, page, false);
    addRow(grid, row++, 0, QStringLiteral("Marital Status"),
           bind(NewChoiceBox(page, m_source, QStringLiteral("STATUS"), MaritalChoices()),
                QStringLiteral("STATUS")));
    LabelBalance = new QLabel(page);
    LabelBalance->setObjectName("LabelBalance");
    addRow(grid, row++, 0, QStringLiteral("Family Balance:"), LabelBalance);
    buildPhotoPage(page, grid, QStringLiteral("&Photo"), patients::PhotoMenuOptions{false, false});
    // Search stays disabled when no chooseContact link is installed, because there is then no list
    // window to open.
    BitBtnSearch->setEnabled(bool(recordWindowLinks().chooseContact));
    return page;
}

QWidget* TGuarantorForm::buildPageTwo() {
    QWidget* page = newPage(QStringLiteral("Guarantor Page &2"));
    auto* grid = new QGridLayout;
    int row = 0;
    addRow(grid, row++, 0, QStringLiteral("Social Security"),
           boundEdit(page, QStringLiteral("SS"), QStringLiteral("###\\-##\\-####;1; ")));
    row = addMobileEmailBirthRows(grid, row, page);
    addRow(grid, row++, 0, QStringLiteral("Provider"), providerCell(page));
    addRow(grid, row++, 0, QStringLiteral("Employer"),
           contactCodeCell(page, QStringLiteral("EMPLOYER"), QStringLiteral("B"),
                           ContactView::Businesses, QStringLiteral("List all businesses [F5]"),
                           true));
    addRow(grid, row++, 0, QStringLiteral("School"),
           contactCodeCell(page, QStringLiteral("SCHOOL"), QStringLiteral("S"),
                           ContactView::Schools, QStringLiteral("List all schools [F5]"), true));
    auto* student = new QCheckBox(QStringLiteral("Full Time Student"), page);
    new CheckBoxLink(student, m_source, QStringLiteral("FULL_TIME"));
    bind(student, QStringLiteral("FULL_TIME"));
    grid->addWidget(student, row++, 1);
    addCustomFields(page, grid);
    return page;
}

// The grid is read-only and selects one whole row, so that a row maps straight to one entry of
// m_familyRecords.
QWidget* TGuarantorForm::buildFamilyPage() {
    QWidget* page = newPage(QStringLiteral("&Family Members"));
    DBGridFamily = new QTableWidget(0, 5, page);
    DBGridFamily->setObjectName("DBGridFamily");
    DBGridFamily->setAccessibleName(QStringLiteral("Family Members"));
    DBGridFamily->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Name"),
                                             QStringLiteral("Sex"), QStringLiteral("Birthdate"),
                                             QStringLiteral("Age")});
    DBGridFamily->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridFamily->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridFamily->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridFamily->verticalHeader()->hide();
    DBGridFamily->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Column 4 is sized to the longest age text expected, plus 12 pixels of margin, so ages are
    // never cut off.
    DBGridFamily->setColumnWidth(4, DBGridFamily->fontMetrics().horizontalAdvance(
                                        QStringLiteral("188 Years, 11 Months")) + 12);
    BitBtnZoom = new QPushButton(QStringLiteral("&Zoom"), page);
    BitBtnZoom->setObjectName("BitBtnZoom");
    BitBtnUpdate = new QPushButton(QStringLiteral("&Update Addresses"), page);
    BitBtnUpdate->setObjectName("BitBtnUpdate");
    // With auto-default off, pressing Enter in the window does not press Zoom or Update Addresses.
    for (QPushButton* b : {BitBtnZoom, BitBtnUpdate}) b->setAutoDefault(false);
    connect(BitBtnZoom, &QPushButton::clicked, this, &TGuarantorForm::ZoomClick);
    connect(BitBtnUpdate, &QPushButton::clicked, this, &TGuarantorForm::UpdateAddressesClick);
    // A double-click makes the cell's row current before this runs, so ZoomClick reads that row.
    // The row and column arguments are not needed.
    connect(DBGridFamily, &QTableWidget::cellDoubleClicked, this, [this] { ZoomClick(); });
    GridPageLayout(page, DBGridFamily, {BitBtnZoom, BitBtnUpdate});
    return page;
}

// The contact table is opened with a filter that keeps only guarantor rows whose PILOT_STAT is not
// 2. If it cannot be opened, nothing else is set up.
void TGuarantorForm::FormSetup() {
    const HourglassCursor hourglass;
    if (!openTable(TableNo::Contact, "CODE", "(PILOT_STAT <> 2) AND (TYPE = 'G')")) return;
    // The patient cursor is opened only once per window. The CLIENT index lets showFamily range it
    // on a guarantor's code.
    if (!m_family) {
        m_family = openOwn(TableNo::Patient);
        if (m_family) showStatus(m_family->setIndex("CLIENT"));
    }
    bool found = false;
    // StartCode is trimmed, so a code of "  G100 " seeks "G100". An empty StartCode skips the
    // seek, and the window lands on the first row.
    if (!StartCode.trimmed().isEmpty()) {
        // A record number of 0 means no row was current, and in that case there is nothing to go
        // back to after a failed read.
        const uint32_t here = m_table->recordNumber();
        auto seek = FindCode(*m_table, "CODE", "CODE", StartCode.trimmed());
        if (ReportFailure(seek)) {
            // The guarantor asked for could not be read: the window opens on no other one,
            // and one already open stays on its row.
            if (here != 0) ReportFailure(m_table->goTo(here));
            m_source->resync();
            return;
        }
        found = *seek;
    }
    // A code that reads without error but is not present falls back to the first guarantor.
    if (!found) Messages::statusError(m_source->first());
    m_source->resync();
    showSetUp();
}

QWidget* TGuarantorForm::firstControl() const {
    return control(QStringLiteral("TITLE"));
}





// The balance is read only when there is a row. An empty table shows a blank label, not a zero.
void TGuarantorForm::afterScroll() {
    TContactForm::afterScroll();
    const bool any = m_table && !m_table->isEmpty();
    // A balance whose bytes are not a number shows blank, never 0.00, and is told.
    FirstFailure failures;
    const std::optional<double> balance =
        any ? StoredAmountShown(*m_table, "FAMILY_BAL", failures) : std::nullopt;
    // A stored balance of 125.5, for example, is shown with two decimals. A balance that cannot be
    // read leaves the label blank.
    LabelBalance->setText(balance ? FormatDecimal(*balance, 2) : QString());
    failures.report();
}

// The refresh runs only in Browse state, because rereading the row while it is being edited or
// inserted would lose what was typed. An empty or unopened table is skipped without a message.
void TGuarantorForm::rereadTotals() {
    if (!m_table || m_table->isEmpty() || m_table->state() != db::CursorState::Browse) return;
    // If the refresh fails, the status is shown and the resync and redraw are skipped, so the
    // window keeps what it last showed.
    if (db::Status s = m_table->refresh(); !s) {
        showStatus(s);
        return;
    }
    m_source->resync();
    afterScroll();
}

void TGuarantorForm::pageShown(int index) {
    TContactForm::pageShown(index);
    // The family is refilled each time its page is shown, not on every scroll. It therefore
    // reflects changes made in other windows since the page was last opened.
    if (index == PageFamily) {
        showFamily();
        DBGridFamily->setFocus();
    }
}

void TGuarantorForm::showFamily() {
    // The grid and the record list are cleared together, so they stay the same length. With no
    // guarantor row, both stay empty and Zoom is disabled below.
    DBGridFamily->setRowCount(0);
    m_familyRecords.clear();
    if (m_family && m_table && !m_table->isEmpty()) {
        Messages::statusError(m_family->refresh());
        const QDate today = Clock::instance().now().date();
        // On the CLIENT index, the key range on the guarantor's CODE limits the walk to the
        // patients that guarantor answers for.
        db::Status s = SetKeyRange(*m_family, KeyBuilder().code(m_table->asString("CODE")));
        // The walk stops at the first failed status, at end of file or on an empty range. The
        // status that ended it is shown after the loop.
        for (; s && !m_family->eof() && !m_family->isEmpty(); s = m_family->next()) {
            const int32_t birth = m_family->asDate("BIRTHDATE");
            // Birth dates are stored as Julian day numbers. A zero means no date, and it becomes
            // an invalid QDate, which gives a blank birthdate cell.
            const QDate birthDate = birth ? QDate::fromJulianDay(birth) : QDate();
            const QStringList cells = {
                QString::fromStdString(m_family->asString("CODE")),
                QString::fromStdString(m_family->asString("FULLNAME")),
                SexText(QString::fromStdString(m_family->asString("SEX"))),
                birthDate.isValid() ? birthDate.toString(QStringLiteral("MM/dd/yyyy")) : QString(),
                FamilyAgeText(birthDate, today)};
            const int r = DBGridFamily->rowCount();
            DBGridFamily->insertRow(r);
            for (int c = 0; c < cells.size(); ++c) {
                DBGridFamily->setItem(r, c, new QTableWidgetItem(cells[c]));
            }
            // The record number is pushed in step with the row, so grid row r and
            // m_familyRecords[r] describe the same patient.
            m_familyRecords.push_back(m_family->recordNumber());
        }
        showStatus(s);
    }
    if (DBGridFamily->rowCount() > 0) DBGridFamily->selectRow(0);
    BitBtnZoom->setEnabled(!m_familyRecords.empty() && bool(recordWindowLinks().openPatient));
    BitBtnUpdate->setEnabled(m_table && !m_table->isEmpty());
}

void TGuarantorForm::ZoomClick() {
    const int row = DBGridFamily->currentRow();
    // currentRow is -1 when no row is current. The size check also covers a grid and a list that
    // have been cleared by closeTables.
    if (row < 0 || row >= int(m_familyRecords.size()) || !recordWindowLinks().openPatient) return;
    recordWindowLinks().openPatient(m_familyRecords[size_t(row)]);
}

void TGuarantorForm::UpdateAddressesClick() {
    // Any pending edit of the guarantor is posted first, so the address copied to the family is
    // the one on screen. If the post fails, nothing is copied.
    if (!m_table || m_table->isEmpty() || !postPending()) return;
    const QString name = QString::fromStdString(m_table->asString("FIRSTNAME")) + QLatin1Char(' ') +
                         QString::fromStdString(m_table->asString("LASTNAME"));
    // Only Yes goes on. No and Cancel both leave the family untouched.
    if (Messages::confirm(kUpdateAddressQuestion.arg(name), MessageButtons::YesNoCancel) !=
        MessageAnswer::Yes)
        return;
    const HourglassCursor hourglass;
    auto updated = UpdateFamilyAddresses(m_files, *m_table);
    if (!updated) {
        showStatus(updated.status());
    } else if (updated->skipped > 0) {
        Messages::warning(kAddressesNotUpdatedMessage.arg(updated->skipped));
    }
    // The grid is refilled even after a failure, so it shows whatever addresses the patient rows
    // now hold.
    showFamily();
}




// The family state is dropped before the base closes the contact tables. Clearing m_familyRecords
// also makes ZoomClick do nothing until the grid is refilled.
void TGuarantorForm::closeTables() {
    m_family.reset();
    m_familyRecords.clear();
    if (DBGridFamily) DBGridFamily->setRowCount(0);
    TContactForm::closeTables();
}

}  // namespace tolvenix::ui
