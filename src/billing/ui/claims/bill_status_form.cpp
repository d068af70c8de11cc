/*
 * A claims management window that lists bills from the invoice file and opens the chosen bill
 * through a BillOpener callback. The list is filtered by a date range, a provider and the three
 * claim-state combos. The constructor builds the filters, a grid on a DataSource and the buttons.
 * FormSetup opens the invoice and patient files read-only and shows the window only if the first
 * selection succeeds. Each filter change calls SetData, which rebuilds the criteria and reselects
 * the invoice cursor; both cursors are dropped on close.
 */
#include "billing/ui/claims/bill_status_form.h"

#include <QComboBox>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "billing/claims/claims_filter.h"
#include "billing/ui/bill_list/code_name_model.h"
#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/kit/hourglass_cursor.h"
#include "core/shell/messages.h"
#include "core/text/edit_masks.h"
#include "core/text/field_text.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/code_edit.h"
#include "billing/ui/bill_list/list_grid.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/kit/select_date_form.h"
#include "core/ui/kit/spin_button.h"
#include "core/ui/shell/child_layout.h"
#include "patients/keys/key_builder.h"
#include "patients/ui/lists/employee_list.h"

namespace tolvenix::ui {

namespace {

// One caption for each status combo, in order.
const char* const kStatusCaptions[] = {"Primary Status:", "Secondary Status:", "Tertiary Status:"};

// Opens the table's file read-only and sets the named index. Any failure is reported and gives
// null.
std::unique_ptr<db::Cursor> openReadOnly(TFileForm& files, int table, const char* tag) {
    auto opened = db::Cursor::open(QFile::encodeName(files.tableFile(table)).toStdString(),
                                   db::AccessMode::ReadOnly);
    if (ReportFailure(opened) || ReportFailure((*opened)->setIndex(tag))) return nullptr;
    return std::move(*opened);
}

// Each item's data is one character: a space for the blank first item, otherwise the claim state's
// code. SetData reads that first character.
QComboBox* statusBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setMinimumContentsLength(10);
    box->addItem(QString(), QStringLiteral(" "));
    for (const ClaimStateName& state : kClaimStates)
        box->addItem(QString::fromLatin1(state.name), QString(QChar(state.code)));
    return box;
}

}  // namespace

TBillStatusForm::TBillStatusForm(TFileForm& files, BillOpener openBill, QWidget* parent)
    : TChildForm(Lifetime::FreedOnClose, parent), m_files(files), m_openBill(std::move(openBill)) {
    setObjectName("BillStatusForm");
    setWindowTitle(kClaimsManagementCaption);
    auto* content = new QWidget(this);
    auto* panel = new TAutoFillPanel(content);

    // Builds a date edit with its spin and pick buttons in one row. The row and both buttons are
    // returned so the loop below can wire either edit the same way.
    auto dateRow = [content](DateEdit*& edit, const char* name) {
        edit = new DateEdit(content);
        edit->setObjectName(name);
        auto* spin = new SpinButton(content);
        auto* pick = new QToolButton(content);
        pick->setText(QStringLiteral("..."));
        pick->setFocusPolicy(Qt::NoFocus);
        pick->setAccessibleName(QStringLiteral("Select date"));
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(edit);
        row->addWidget(spin);
        row->addWidget(pick);
        return std::tuple{row, spin, pick};
    };
    auto [fromRow, fromSpin, fromPick] = dateRow(DateEditFrom, "DateEditFrom");
    auto [toRow, toSpin, toPick] = dateRow(DateEditTo, "DateEditTo");
    for (auto [edit, spin, pick] : {std::tuple{DateEditFrom, fromSpin, fromPick},
                                    std::tuple{DateEditTo, toSpin, toPick}}) {
        DateEdit* e = edit;
        // Spin clicks move the date by one day and refilter at once. The edit is passed along, so
        // an invalid date in it is reported.
        connect(spin, &SpinButton::upClick, this, [this, e] {
            DateEditNextDay(e);
            SetData(e);
        });
        connect(spin, &SpinButton::downClick, this, [this, e] {
            DateEditPrevDay(e);
            SetData(e);
        });
        connect(pick, &QToolButton::clicked, this, [this, e] {
            QString text = e->dateText();
            // The picked date is written back only when SelectDate returns true.
            if (SelectDate(text)) {
                e->setDateText(text);
                SetData(e);
            }
        });
        // Leaving a date edit refilters and reports an invalid date in that edit.
        connect(e, &QLineEdit::editingFinished, this, [this, e] { SetData(e); });
    }

    EditProvider = NewCodeEdit(content, "EditProvider");
    new AutoFillHint(EditProvider, files.Employee, TableNo::Employee, panel, AutoFillRight);
    // Provider changes refilter without naming a date edit, so an invalid date stays silent.
    connect(EditProvider, &QLineEdit::editingFinished, this, [this] { SetData(); });
    QToolButton* providerList = NewEmployeeListButton(content, "SpeedButtonProvider");
    connect(providerList, &QToolButton::clicked, this, [this] {
        // pick returns an optional code; when it is empty the edit is left unchanged.
        if (const auto code = TEmployeeList::pick(m_files, this)) {
            EditProvider->setText(*code);
            SetData();
        }
    });

    auto* filters = new QGridLayout;
    // Each filter row puts a caption label, with its buddy, in column 0 and the field layout in
    // column 1.
    auto addRow = [&](int row, const char* caption, QWidget* buddy, QLayout* field) {
        auto* label = new QLabel(QString::fromLatin1(caption), content);
        label->setBuddy(buddy);
        filters->addWidget(label, row, 0);
        filters->addLayout(field, row, 1);
    };
    addRow(0, "Billing Dates &From:", DateEditFrom, fromRow);
    addRow(1, "&To:", DateEditTo, toRow);
    auto* providerRow = new QHBoxLayout;
    providerRow->setSpacing(2);
    providerRow->addWidget(EditProvider);
    providerRow->addWidget(providerList);
    providerRow->addStretch(1);
    addRow(2, "&Provider:", EditProvider, providerRow);
    // The status combos sit in column 4 of rows 0 to 2, with their labels in column 3 after a
    // 24-pixel gap column. Column 5 stretches, so the filters stay to the left.
    for (int i = 0; i < 3; ++i) {
        ComboBoxStatus[i] = statusBox(content);
        ComboBoxStatus[i]->setObjectName(QStringLiteral("ComboBoxStatus%1").arg(i + 1));
        auto* label = new QLabel(QString::fromLatin1(kStatusCaptions[i]), content);
        label->setBuddy(ComboBoxStatus[i]);
        filters->addWidget(label, i, 3);
        filters->addWidget(ComboBoxStatus[i], i, 4);
        connect(ComboBoxStatus[i], &QComboBox::currentIndexChanged, this, [this] { SetData(); });
    }
    filters->setColumnMinimumWidth(2, 24);
    filters->setColumnStretch(5, 1);

    m_source = new DataSource(this);
    // Nine columns taken from invoice fields. PatientName is filled through patientName(code).
    auto* model = new CodeNameModel(
        m_source,
        {{"PATIENT", "Chart No.", true},
         {"PatientName", "Patient Name", true},
         {"DATE", "Billing Date", true},
         {"INVOICE", "Bill Number", true},
         {"EMPLOYEE", "Provider", true},
         {"INS1_DATE", "Primary Ins.", true},
         {"INS2_DATE", "Secondary Ins.", true},
         {"INS3_DATE", "Tertiary Ins.", true},
         {"BALANCE", "Balance", true}},
        0, 1, [this](const QString& code) { return patientName(code); }, this);
    DBGrid1 = NewRowGrid(content, model, "DBGrid1");

    BitBtnEdit = new QPushButton(QStringLiteral("&Edit Bill..."), content);
    BitBtnClose = NewRowButton(RowButton::Close, content);
    SetHelpContext(this, kHelpContext);
    QPushButton* help = NewHelpButton(content, kHelpContext);
    help->setObjectName("BitBtnHelp");
    // Edit Bill starts enabled only when there is an opener. SetData rechecks it against the list.
    BitBtnEdit->setEnabled(bool(m_openBill));
    connect(BitBtnEdit, &QPushButton::clicked, this, &TBillStatusForm::EditBillClick);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] {
        // A double click opens the bill only when the button would.
        if (BitBtnEdit->isEnabled()) EditBillClick();
    });
    connect(BitBtnClose, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {BitBtnEdit, BitBtnClose, help}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }

    auto* layout = new QVBoxLayout(content);
    layout->addLayout(filters);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    // The auto-fill panel is raised above the content so its hints are not covered.
    panel->raise();
    setWidget(content);
    setTabOrder(DateEditFrom, DateEditTo);
    setTabOrder(DateEditTo, EditProvider);
    setTabOrder(EditProvider, ComboBoxStatus[0]);
    setTabOrder(ComboBoxStatus[0], ComboBoxStatus[1]);
    setTabOrder(ComboBoxStatus[1], ComboBoxStatus[2]);
    setTabOrder(ComboBoxStatus[2], DBGrid1);
    setTabOrder(DBGrid1, BitBtnEdit);
    setTabOrder(BitBtnEdit, BitBtnClose);
    resize(900, 520);
}

TBillStatusForm::~TBillStatusForm() = default;

void TBillStatusForm::FormSetup() {
    {
        HourglassCursor hourglass;
        // Invoices are read on their DATE index and patients on their CODE index. The hourglass
        // covers only these opens and the first selection.
        m_invoices = openReadOnly(m_files, TableNo::Invoice, "DATE");
        m_patients = openReadOnly(m_files, TableNo::Patient, "CODE");
        // Without its bills (told) the window is not shown as one of a practice with no claims.
        if (!m_invoices || !m_patients || !SetData()) {
            close();
            return;
        }
        SizeChildForm(this, nullptr, nullptr);
        show();
        raise();
        DateEditFrom->setFocus();
    }
    SizeGridColumns(DBGrid1, 2, 1.0);
}

db::Result<QString> TBillStatusForm::patientName(const QString& code) {
    // The name is empty when there is no patient file or no such code. A lookup error is passed
    // back as the status.
    if (!m_patients) return QString();
    auto found = FindCode(*m_patients, "CODE", "CODE", code);
    if (!found) return found.status();
    if (!*found) return QString();
    return QString::fromStdString(m_patients->asString("FULLNAME"));
}

// Rebuilds the criteria from the controls and reselects the invoices. An invalid From or To date
// stops this and returns true, keeping the current list. Only when fromDate is that edit is a
// message shown and its text selected. The result is false only when the selection itself fails,
// which is reported.
bool TBillStatusForm::SetData(DateEdit* fromDate) {
    if (!m_invoices) return false;
    ClaimCriteria criteria;
    for (auto [edit, date] : {std::pair{DateEditFrom, &criteria.from},
                              std::pair{DateEditTo, &criteria.to}}) {
        // For example, leaving a valid From while To is invalid: the loop stops at To, shows no
        // message because fromDate is From, and returns true.
        auto julian = readDateText(edit->dateText());
        if (!julian) {
            // Only the edit being left complains; the list stays as it was.
            if (edit == fromDate) {
                Messages::show({MessageKind::Error, QString::fromStdString(julian.status().message()),
                                MessageButtons::Ok, kInvalidDateCaption});
                edit->setFocus();
                edit->selectAll();
            }
            return true;
        }
        *date = *julian;
    }
    criteria.provider = EditProvider->text();
    for (int i = 0; i < 3; ++i)
        criteria.states[size_t(i)] = ComboBoxStatus[i]->currentData().toString().at(0).toLatin1();
    // The grid is detached while SelectClaims moves the cursor, then reattached and resynced.
    m_source->setCursor(nullptr);
    const db::Status selected = SelectClaims(*m_invoices, criteria);
    m_source->setCursor(m_invoices.get());
    m_source->resync();
    // Edit Bill needs an opener and a current invoice row: the set is not empty and the cursor is
    // not past its end.
    BitBtnEdit->setEnabled(m_openBill && !m_invoices->isEmpty() && !m_invoices->eof());
    return !ReportFailure(selected);
}

void TBillStatusForm::setBillOpener(BillOpener openBill) {
    m_openBill = std::move(openBill);
    // A new opener rechecks the button the same way, with a guard for a cursor not yet opened.
    BitBtnEdit->setEnabled(m_openBill && m_invoices && !m_invoices->isEmpty() && !m_invoices->eof());
}

void TBillStatusForm::EditBillClick() {
    if (!m_openBill || !m_invoices || m_invoices->isEmpty() || m_invoices->eof()) return;
    // A patient row left in edit is posted first. A failed post shows a status error, but the bill
    // still opens.
    if (m_patients && m_patients->state() != db::CursorState::Browse)
        if (db::Status s = m_patients->post(); !s) Messages::statusError(s);
    const db::Result<double> invoice = m_invoices->number("INVOICE");
    if (ReportFailure(invoice)) return;  // damage: no bill 0 is opened for it
    // The opener gets the bill number as an int, the invoice's PATIENT code and the patient
    // cursor, which this window keeps owning.
    m_openBill(int(*invoice), QString::fromStdString(m_invoices->asString("PATIENT")),
               m_patients.get());
}

void TBillStatusForm::closeEvent(QCloseEvent* event) {
    // The grid is detached before the cursors are freed, so it never holds a freed cursor.
    m_source->setCursor(nullptr);
    m_invoices.reset();
    m_patients.reset();
    TChildForm::closeEvent(event);
}

void TBillStatusForm::resizeEvent(QResizeEvent* event) {
    TChildForm::resizeEvent(event);
    // Column widths are recomputed on each resize, once the grid exists.
    if (DBGrid1) SizeGridColumns(DBGrid1, 2, 1.0);
}

}  // namespace tolvenix::ui
