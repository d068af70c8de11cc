/*
 * Lists one patient's bills, from the estimate table when Estimates is set and from the invoice
 * table otherwise, and hands back the chosen bill's number in Invoice. The table is opened
 * read-only in showEvent and freed in done. A CodeNameModel adds a name column, looked up through
 * patientName in the patient file. Enter on the grid, a double-click and OK all accept through
 * closeWith. done then reads INVOICE from the current row, whatever the result, clears Estimates,
 * and restores the enter-trap setting from the firm record. Estimates and PatientCode are read on
 * each showing and must be set before it.
 */
#include "billing/ui/bill_list/invoice_list.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "billing/bill_list/bill_lists.h"
#include "billing/ui/bill_list/code_name_model.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/kit/enter_key_rule.h"
#include "core/shell/messages.h"
#include "billing/ui/bill_list/list_grid.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/row_button.h"
#include "patients/keys/key_builder.h"

namespace tolvenix::ui {

TInvoiceList::TInvoiceList(TFileForm& files, QWidget* parent)
    : ResultDialog(parent), m_files(files) {
    setObjectName("InvoiceList");
    setWindowTitle(kInvoiceListCaption);
    m_source = new DataSource(this);
    // Column 0 holds the code, and column 1 is the name the model computes from it.
    m_model = new CodeNameModel(m_source,
                                {{"PATIENT", "Patient", true},
                                 {"PatientName", "Name", true},
                                 {"INVOICE", "Invoice", true},
                                 {"DATE", "Date", true},
                                 {"BALANCE", "Balance", true}},
                                0, 1, [this](const QString& code) { return patientName(code); },
                                this);
    DBGrid1 = NewRowGrid(this, m_model, "DBGrid1");
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setAccessibleName(kInvoiceListCaption);
    DBGrid1->installEventFilter(this);
    const int ch = DBGrid1->fontMetrics().averageCharWidth();
    // Widths are counted in average characters; the last column takes the rest of the width.
    for (auto [column, chars] : {std::pair{0, 15}, std::pair{1, 28}, std::pair{2, 10}, std::pair{3, 13}})
        DBGrid1->setColumnWidth(column, ch * chars);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TInvoiceList::OKClick);

    BitBtnOK = NewRowButton(RowButton::Ok, this);
    BitBtnCancel = NewRowButton(RowButton::Cancel, this);
    connect(BitBtnOK, &QPushButton::clicked, this, &TInvoiceList::OKClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {BitBtnOK, BitBtnCancel}) {
        // No button becomes default on Enter: the grid's event filter turns Enter into OK.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    resize(ch * 92, 380);
}

TInvoiceList::~TInvoiceList() = default;

db::Result<QString> TInvoiceList::patientName(const QString& code) {
    db::Cursor* patients = m_files.Patient.get();
    // With no patient file open, the name column stays blank and no failure is reported.
    if (!patients) return QString();
    auto found = FindCode(*patients, "CODE", "CODE", code);
    // A failed search goes back to the model, which shows no name and reports the failure.
    if (!found) return found.status();
    if (!*found) return QString();
    return QString::fromStdString(patients->asString("LASTNAME")) + QStringLiteral(", ") +
           QString::fromStdString(patients->asString("FIRSTNAME")) + QStringLiteral(" ") +
           QString::fromStdString(patients->asString("MIDDLE"));
}

void TInvoiceList::showEvent(QShowEvent* event) {
    const int table = Estimates ? TableNo::Estimate : TableNo::Invoice;
    auto opened = db::Cursor::open(QFile::encodeName(m_files.tableFile(table)).toStdString(),
                                   db::AccessMode::ReadOnly);
    if (!opened) {
        Messages::statusError(opened.status());
    } else {
        m_bills = std::move(*opened);
        if (db::Status s = ListPatientBills(*m_bills, PatientCode); !s)
            Messages::statusError(s);
    }
    m_source->setCursor(m_bills.get());
    m_model->refresh();
    // Enter is not trapped while the list is up, so it reaches the grid as a choice; done restores
    // the firm's TRAP_CR setting.
    SetTrapEnter(false);
    ResultDialog::showEvent(event);
    DBGrid1->setFocus();
}

void TInvoiceList::OKClick() {
    closeWith(kAccept);
}

void TInvoiceList::done(int result) {
    // Estimates is cleared, so a caller must set it again for each use.
    Estimates = false;
    Invoice = 0;
    // With no current row, Invoice stays 0 and no bill is taken.
    if (m_bills && !m_bills->isEmpty() && !m_bills->eof()) {
        // A bill number that is not a number is told; no bill is taken for it.
        const db::Result<double> number = m_bills->number("INVOICE");
        if (number)
            Invoice = int(*number);
        else
            Messages::statusError(number.status());
    }
    // The source lets go of the cursor before the cursor is freed.
    m_source->setCursor(nullptr);
    m_bills.reset();
    SetTrapEnter(m_files.Firm && m_files.Firm->asBool("TRAP_CR"));
    ResultDialog::done(result);
}

bool TInvoiceList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both the main Return key and the keypad Enter key choose the bill.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OKClick();
            return true;
        }
    }
    return ResultDialog::eventFilter(watched, event);
}

}  // namespace tolvenix::ui
