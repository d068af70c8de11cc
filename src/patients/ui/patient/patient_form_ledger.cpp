// The patient window's ledger page: lines or bills, real or estimates, dates and options.
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/shell/messages.h"
#include "core/text/currency_text.h"
#include "core/text/field_text.h"
#include "core/ui/kit/buddy_row.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/select_date_form.h"
#include "core/ui/shell/child_layout.h"
#include "core/ui/shell/window_links.h"
#include "patients/keys/key_builder.h"
#include "patients/keys/shared_cursor_use.h"
#include "patients/patient/ledger.h"
#include "patients/patient/patient_texts.h"
#include "core/maintenance/practice_selection.h"
#include "patients/ui/patient/field_rows.h"
#include "patients/ui/patient/patient_form.h"

namespace tolvenix::ui {

namespace {

const char* const kLineColumns[] = {"Date",   "Done",        "Name",  "Billing No.",
                                    "Provider", "Billing Code", "Tooth", "Surface",
                                    "Description", "Amount",  "Billed"};
const char* const kBillColumns[] = {"Billing Date", "Patient Code", "Name",     "Billing No.",
                                    "Provider",     "Charges",      "Payments", "Balance"};

// Builds an empty, read-only grid whose headers are the first count entries of captions, so count
// must not exceed the array's length. Rows are selected whole, one at a time, and each row is the
// font height plus 4 pixels. Tab leaves the grid instead of stepping between its cells.
QTableWidget* newGrid(QWidget* parent, const char* name, const char* const* captions, int count) {
    auto* grid = new QTableWidget(0, count, parent);
    grid->setObjectName(QLatin1String(name));
    QStringList headers;
    for (int i = 0; i < count; ++i) headers << QLatin1String(captions[i]);
    grid->setHorizontalHeaderLabels(headers);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    grid->setTabKeyNavigation(false);
    return grid;
}

// Gives "Yes" or "No" for a boolean field. A cursor with no field of that name (fieldIndex below
// zero) gives an empty string, so such a column shows blank cells rather than "No".
QString yesNo(db::Cursor& row, const char* field) {
    const int index = row.fieldIndex(field);
    if (index < 0) return {};
    return row.asBool(index) ? QStringLiteral("Yes") : QStringLiteral("No");
}

// A stored amount; one whose bytes are not a number shows blank (never $0.00) and is told.
QTableWidgetItem* money(const db::Cursor& row, const char* field, FirstFailure& failures) {
    const std::optional<double> amount = StoredAmountShown(row, field, failures);
    auto* item = new QTableWidgetItem(amount ? CurrencyText(*amount) : QString());
    // Amounts are right-aligned so their decimal points line up in the column.
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// FIRSTNAME LASTNAME of a patient code on the shared patient cursor, empty when not found.
QString patientName(TFileForm& files, const QString& code, FirstFailure& failures) {
    // With no shared patient cursor the name is empty and no failure is recorded.
    db::Cursor* patients = files.Patient.get();
    if (!patients) return {};
    // The find below moves the shared cursor. restore() runs after the name is read and before
    // returning, and a failed restore is recorded in failures the same way a failed find is.
    KeptOrder kept(patients);
    // A failed or fruitless find gives an empty name. A found patient with FIRSTNAME "ANN" and
    // LASTNAME "LEE" gives "ANN LEE".
    const QString name = failures.found(FindCode(*patients, "CODE", "CODE", code))
                             ? trimmedFieldText(*patients, "FIRSTNAME") + " " +
                                   trimmedFieldText(*patients, "LASTNAME")
                             : QString();
    failures.failed(kept.restore());
    return name;
}

}  // namespace

// Looks the check box up by object name, e.g. "CheckBoxSummary", among the children of the
// TabSheetHistory page. It returns null when no such box exists.
QCheckBox* TPatientForm::ledgerOption(const QString& objectName) const {
    return page(QStringLiteral("TabSheetHistory"))->findChild<QCheckBox*>(objectName);
}

// The page has three rows. The top row holds the option boxes, the date range and the balance
// labels. Next come the lines grid and the bills grid, stacked so that only one shows at a time.
// The bottom row holds the notes and the buttons. Every option and date change ends in
// SetLedgerRange.
void TPatientForm::buildLedgerPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    auto* show = new QGroupBox(QStringLiteral("Show:"), page);
    auto* showLayout = new QGridLayout(show);
    // Puts a check box at the given cell of the "Show:" group: three boxes go in column 0 and two
    // in column 1.
    const auto box = [&](const char* caption, const char* name, int row, int column) {
        auto* check = new QCheckBox(QLatin1String(caption), show);
        check->setObjectName(QLatin1String(name));
        showLayout->addWidget(check, row, column);
        return check;
    };
    m_summary = box("Billing &Summary", "CheckBoxSummary", 0, 0);
    m_paymentsOnly = box("Pay&ments Only", "CheckBoxPayments", 1, 0);
    m_unpaid = box("Unpai&d Bills", "CheckBoxUnpaid", 2, 0);
    m_family = box("All Famil&y Members", "CheckBoxFamily", 0, 1);
    m_estimates = box("Es&timates", "CheckBoxEstimate", 1, 1);
    top->addWidget(show);

    m_ledgerDates = new QGroupBox(QStringLiteral("View Transactions:"), page);
    auto* dates = new QGridLayout(m_ledgerDates);
    m_ledgerFrom = new DateEdit(m_ledgerDates);
    m_ledgerFrom->setObjectName(QStringLiteral("MaskEditLedgerDate1"));
    m_ledgerTo = new DateEdit(m_ledgerDates);
    m_ledgerTo->setObjectName(QStringLiteral("MaskEditLedgerDate2"));
    // Shift+Up and Shift+Down do nothing here; F5 opens the picker.
    for (DateEdit* edit : {m_ledgerFrom, m_ledgerTo}) {
        edit->setKeyDownHandled(false);
        edit->installEventFilter(this);
        // The picker works on a copy of the edit's text and writes it back only when SelectDate
        // returns true, so a cancelled picker leaves the date unchanged.
        m_pickers.insert(edit, [edit] {
            QString text = edit->dateText();
            if (SelectDate(text)) edit->setDateText(text);
        });
    }
    auto* fromLabel = new QLabel(QStringLiteral("From:"), m_ledgerDates);
    SetLabelBuddy(fromLabel, m_ledgerFrom);
    auto* toLabel = new QLabel(QStringLiteral("To:"), m_ledgerDates);
    SetLabelBuddy(toLabel, m_ledgerTo);
    dates->addWidget(fromLabel, 0, 0);
    dates->addWidget(DateEditWithButtons(m_ledgerFrom, m_ledgerDates), 0, 1);
    dates->addWidget(toLabel, 1, 0);
    dates->addWidget(DateEditWithButtons(m_ledgerTo, m_ledgerDates), 1, 1);
    top->addWidget(m_ledgerDates);

    auto* balances = new QGroupBox(QStringLiteral("Balances"), page);
    auto* balanceGrid = new QGridLayout(balances);
    // Adds a caption and a right-aligned value label to the balance grid and stores the value
    // label through label. The captions are buddies of these labels.
    const auto balance = [&](int row, const QString& caption, QLabel** label) {
        auto* text = new QLabel(caption, balances);
        *label = new QLabel(balances);
        (*label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        text->setBuddy(*label);
        balanceGrid->addWidget(text, row, 0);
        balanceGrid->addWidget(*label, row, 1);
    };
    balance(0, QStringLiteral("Patient Balance:"), &m_ledgerBalance);
    balance(1, QStringLiteral("Family Balance:"), &m_ledgerFamilyBalance);
    balance(2, QStringLiteral("Last Payment:"), &m_ledgerLastPayment);
    top->addWidget(balances, 1);
    layout->addLayout(top);

    // The counts 11 and 8 must match the lengths of kLineColumns and kBillColumns.
    m_ledgerLines = newGrid(page, "DBGridLedger", kLineColumns, 11);
    m_ledgerBills = newGrid(page, "DBGridBills", kBillColumns, 8);
    m_ledgerLines->setAccessibleName(QStringLiteral("Ledger lines"));
    m_ledgerBills->setAccessibleName(QStringLiteral("Bills"));
    for (QTableWidget* grid : {m_ledgerLines, m_ledgerBills}) grid->installEventFilter(this);
    // The lines grid shows at first; the summary box swaps the two grids.
    m_ledgerBills->hide();
    layout->addWidget(m_ledgerLines, 1);
    layout->addWidget(m_ledgerBills, 1);

    auto* bottom = new QHBoxLayout;
    auto* notesLabel = new QLabel(QStringLiteral("* Notes:"), page);
    m_ledgerNotes = new QPlainTextEdit(page);
    m_ledgerNotes->setObjectName(QStringLiteral("MemoLedgerNotes"));
    // Read-only, because fillLedgerNotes rewrites this text whenever the current row or view
    // changes.
    m_ledgerNotes->setReadOnly(true);
    m_ledgerNotes->setMaximumHeight(64);
    notesLabel->setBuddy(m_ledgerNotes);
    bottom->addWidget(notesLabel);
    bottom->addWidget(m_ledgerNotes, 1);
    const auto add = [&](const char* caption, const char* name) {
        auto* button = new QPushButton(QLatin1String(caption), page);
        button->setObjectName(QLatin1String(name));
        bottom->addWidget(button);
        return button;
    };
    QPushButton* newBill = add("&New Bill", "BitBtnNewBill");
    QPushButton* newPlan = add("Ne&w Plan", "BitBtnNewPlan");
    m_editItem = add("Edit &Item", "BitBtnEditItem");
    QPushButton* print = add("&Print", "BitBtnPrintLedger");
    // Print is disabled when no printLedger link is set. A click with no patient row does nothing;
    // otherwise it passes the patient's CLIENT and CODE.
    print->setEnabled(bool(windowLinks().printLedger));
    connect(print, &QPushButton::clicked, this, [this] {
        if (!m_tablePatient || m_tablePatient->isEmpty()) return;
        windowLinks().printLedger(trimmedFieldText(*m_tablePatient, "CLIENT"),
                                  trimmedFieldText(*m_tablePatient, "CODE"));
    });
    layout->addLayout(bottom);
    connect(newBill, &QPushButton::clicked, this, [this] { billingClick(BillingAction::NewBill); });
    connect(newPlan, &QPushButton::clicked, this, [this] { billingClick(BillingAction::NewPlan); });
    connect(m_editItem, &QPushButton::clicked, this,
            [this] { billingClick(BillingAction::EditItem); });

    // This handler runs even while m_filling is set. Turning summary on shows the bills grid and
    // hides the lines grid and the date range. Edit Item then follows whichever row list belongs
    // to the visible grid, and Payments Only stays usable only while neither summary nor estimates
    // is on.
    connect(m_summary, &QCheckBox::toggled, this, [this](bool on) {
        m_editItem->setEnabled(on ? !m_billRows.empty() : !m_lineRows.empty());
        m_ledgerBills->setVisible(on);
        m_ledgerLines->setVisible(!on);
        m_ledgerDates->setVisible(!on);
        m_paymentsOnly->setEnabled(!on && !m_estimates->isChecked());
        fillLedgerNotes();
    });
    // m_filling is set while fillLedger unchecks the boxes, so those resets do not each re-query;
    // fillLedger calls SetLedgerRange itself once afterwards.
    connect(m_paymentsOnly, &QCheckBox::toggled, this, [this] {
        if (!m_filling) SetLedgerRange();
    });
    connect(m_unpaid, &QCheckBox::toggled, this, [this] {
        if (!m_filling) SetLedgerRange();
    });
    // The family box and both dates go through MaskEditLedgerDate1Change, which only calls
    // SetLedgerRange.
    connect(m_family, &QCheckBox::toggled, this, [this] {
        if (!m_filling) MaskEditLedgerDate1Change();
    });
    connect(m_estimates, &QCheckBox::toggled, this, [this] {
        if (!m_filling) CheckBoxEstimateClick();
    });
    for (DateEdit* edit : {m_ledgerFrom, m_ledgerTo})
        connect(edit, &QLineEdit::textChanged, this, [this] {
            if (!m_filling) MaskEditLedgerDate1Change();
        });
    // The notes follow the current row of either grid.
    connect(m_ledgerLines, &QTableWidget::currentCellChanged, this, [this] { fillLedgerNotes(); });
    connect(m_ledgerBills, &QTableWidget::currentCellChanged, this, [this] { fillLedgerNotes(); });
}

// Resets the page for a patient: it clears the dates and unchecks every option with the handlers
// silenced. Estimates is read before the reset because the tables were opened for that mode. If it
// was on, CheckBoxEstimateClick reopens the tables for the unchecked state before the single
// SetLedgerRange.
void TPatientForm::fillLedger() {
    m_filling = true;
    m_ledgerFrom->clear();
    m_ledgerTo->clear();
    const bool estimates = m_estimates->isChecked();
    for (QCheckBox* box : {m_summary, m_unpaid, m_estimates, m_paymentsOnly, m_family})
        box->setChecked(false);
    m_filling = false;
    if (estimates) CheckBoxEstimateClick();
    SetLedgerRange();
    m_ledgerLines->setFocus();
}

// Drops the transaction and invoice cursors and reopens them for the current estimates state. If
// the reopen fails, the failure is reported and SetLedgerRange later finds a null table and leaves
// both grids empty.
void TPatientForm::CheckBoxEstimateClick() {
    const bool estimates = m_estimates->isChecked();
    m_tableTran.reset();
    m_tableInvoice.reset();
    ReportFailure(reopenPageTables());
    m_paymentsOnly->setEnabled(!estimates && !m_summary->isChecked());
    // Payments Only is unchecked with its signals blocked so that its handler does not query
    // before the columns are sized. The one refresh comes at the end, and only when there is a
    // patient row.
    if (estimates) {
        const QSignalBlocker quiet(m_paymentsOnly);
        m_paymentsOnly->setChecked(false);
    }
    sizeLedgerColumns();
    if (m_tablePatient && !m_tablePatient->isEmpty()) SetLedgerRange();
}

void TPatientForm::sizeLedgerColumns() {
    const bool estimates = m_estimates->isChecked();
    // The bills view hides "Done" and gives "Billed" no width.
    m_ledgerLines->setColumnHidden(1, !estimates);
    m_ledgerLines->setColumnHidden(10, !estimates);
    // Widths are computed from the grid's inner width and a reference scroll bar width. A hidden
    // column keeps its old width, because only visible columns are set.
    const QList<int> widths = LedgerLineWidths(m_ledgerLines->contentsRect().width(),
                                               ReferenceScrollBarWidth(m_ledgerLines), estimates);
    for (int c = 0; c < widths.size(); ++c)
        if (!m_ledgerLines->isColumnHidden(c)) m_ledgerLines->setColumnWidth(c, widths[c]);
    SizeGridColumns(m_ledgerBills, 1, 1.0);
}

void TPatientForm::MaskEditLedgerDate1Change() {
    SetLedgerRange();
}

void TPatientForm::SetLedgerRange() {
    // Both grids and both row lists are emptied first, so a missing table leaves empty grids
    // rather than stale rows.
    m_ledgerLines->setRowCount(0);
    m_ledgerBills->setRowCount(0);
    m_lineRows.clear();
    m_billRows.clear();
    if (!m_tablePatient || !m_tableTran || !m_tableInvoice) return;
    LedgerOptions options;
    options.paymentsOnly = m_paymentsOnly->isChecked();
    options.unpaidOnly = m_unpaid->isChecked();
    options.family = m_family->isChecked();
    options.estimates = m_estimates->isChecked();
    options.fromText = m_ledgerFrom->dateText();
    options.toText = m_ledgerTo->dateText();
    // A row or name that could not be read shows blank (never another's); the first failure
    // is reported once the pages are filled.
    FirstFailure failures;
    // Caches names by patient code for this refresh only: a family ledger with 40 lines from 2
    // patients does 2 lookups instead of 40.
    QHash<QString, QString> names;
    const auto nameOf = [&](const QString& code) {
        auto it = names.find(code);
        if (it == names.end()) it = names.insert(code, patientName(m_files, code, failures));
        return *it;
    };

    // LedgerLineRecords returns record numbers. Each grid row r shows the record m_lineRows[r],
    // which Edit Item and the notes later revisit.
    auto lines = LedgerLineRecords(m_files, *m_tableTran, *m_tablePatient, options);
    if (!failures.failed(lines.status())) {
        m_lineRows = *lines;
        m_ledgerLines->setRowCount(int(m_lineRows.size()));
        for (int r = 0; r < int(m_lineRows.size()); ++r) {
            db::Cursor& line = *m_tableTran;
            // A record that cannot be reached leaves its row's cells empty, and the loop goes on
            // with the next row.
            if (failures.failed(line.goTo(m_lineRows[size_t(r)]))) continue;
            QString date = trimmedFieldText(line, "DATE");
            // " *" marks a line that has notes, matching the "* Notes:" caption.
            if (!trimmedFieldText(line, "NOTES").isEmpty()) date += QStringLiteral(" *");
            const QString cells[] = {date,
                                     yesNo(line, "EST_DONE"),
                                     nameOf(trimmedFieldText(line, "PATIENT")),
                                     trimmedFieldText(line, "INVOICE"),
                                     trimmedFieldText(line, "EMPLOYEE"),
                                     trimmedFieldText(line, "CODE"),
                                     trimmedFieldText(line, "TOOTH"),
                                     trimmedFieldText(line, "SURFACE"),
                                     trimmedFieldText(line, "DESC")};
            // Cells 0 to 8 come from cells; column 9 is the amount and column 10 is the billed
            // flag.
            for (int c = 0; c < 9; ++c) m_ledgerLines->setItem(r, c, new QTableWidgetItem(cells[c]));
            m_ledgerLines->setItem(r, 9, money(line, "EXTENDED", failures));
            m_ledgerLines->setItem(r, 10, new QTableWidgetItem(yesNo(line, "EST_BILLED")));
        }
    }
    // The bills query runs even when the lines query failed, so one grid can be filled while the
    // other stays empty.
    auto bills = LedgerBillRecords(*m_tableInvoice, *m_tablePatient, options);
    if (!failures.failed(bills.status())) {
        m_billRows = *bills;
        m_ledgerBills->setRowCount(int(m_billRows.size()));
        for (int r = 0; r < int(m_billRows.size()); ++r) {
            db::Cursor& bill = *m_tableInvoice;
            if (failures.failed(bill.goTo(m_billRows[size_t(r)]))) continue;
            const QString cells[] = {
                trimmedFieldText(bill, "DATE"), trimmedFieldText(bill, "PATIENT"),
                nameOf(trimmedFieldText(bill, "PATIENT")), trimmedFieldText(bill, "INVOICE"),
                trimmedFieldText(bill, "EMPLOYEE")};
            for (int c = 0; c < 5; ++c) m_ledgerBills->setItem(r, c, new QTableWidgetItem(cells[c]));
            m_ledgerBills->setItem(r, 5, money(bill, "CHARGES", failures));
            m_ledgerBills->setItem(r, 6, money(bill, "PAYMENTS", failures));
            m_ledgerBills->setItem(r, 7, money(bill, "BALANCE", failures));
        }
    }
    // Only the first failure of the whole refresh is told, once both grids are filled.
    failures.report();
    // Edit Item needs a row in the grid that is visible, which is the bills grid in summary.
    m_editItem->setEnabled(m_summary->isChecked() ? !m_billRows.empty() : !m_lineRows.empty());
    // The last line and the last bill are current.
    if (!m_lineRows.empty()) m_ledgerLines->setCurrentCell(int(m_lineRows.size()) - 1, 0);
    if (!m_billRows.empty()) m_ledgerBills->setCurrentCell(int(m_billRows.size()) - 1, 0);
    fillLedgerNotes();
}

// Does nothing without a patient row or when postPatient fails, so the billing window never opens
// with unposted edits.
void TPatientForm::billingClick(BillingAction action) {
    if (!m_tablePatient || m_tablePatient->isEmpty() || !postPatient()) return;
    // The billing window changes the patient's totals: the window shows them again after it.
    const auto returned = [self = QPointer<TPatientForm>(this)] {
        if (self) self->rereadTotals();
    };
    const bool estimates = m_estimates->isChecked();
    // Edit Item takes the bill number from INVOICE of the current bill or line. A row index
    // outside the row list, or a record that cannot be reached, opens nothing.
    if (action == BillingAction::EditItem) {
        double bill = 0;
        uint32_t line = 0;
        if (m_summary->isChecked()) {
            const int row = m_ledgerBills->currentRow();
            if (row < 0 || row >= int(m_billRows.size()) || !m_tableInvoice->goTo(m_billRows[size_t(row)]))
                return;
            const db::Result<double> number = m_tableInvoice->number("INVOICE");
            if (ReportFailure(number.status())) return;  // damage: no bill is opened for it
            bill = *number;
        } else {
            const int row = m_ledgerLines->currentRow();
            if (row < 0 || row >= int(m_lineRows.size()) || !m_tableTran->goTo(m_lineRows[size_t(row)]))
                return;
            const db::Result<double> number = m_tableTran->number("INVOICE");
            if (ReportFailure(number.status())) return;
            bill = *number;
            // A tax line is not a line of its own in the billing grid.
            if (trimmedFieldText(*m_tableTran, "TAXFLAG") != QLatin1String("Y"))
                line = m_tableTran->recordNumber();
        }
        // When the openBill or startBill link is unset, nothing opens, but showPageOne still runs.
        if (const auto& open = windowLinks().openBill)
            open(m_files, estimates, bill, line, returned);
    } else if (const auto& start = windowLinks().startBill) {
        // A new plan passes true and a new bill passes false; either starts on the system date.
        start(m_files, action == BillingAction::NewPlan, trimmedFieldText(*m_tablePatient, "CODE"),
              SystemDate().date(), returned);
    }
    showPageOne();
}

// Runs only while the patient cursor is browsing, so a refresh never overwrites an edit in
// progress. A failed refresh shows on the status bar and changes nothing else.
void TPatientForm::rereadTotals() {
    if (!m_tablePatient || m_tablePatient->isEmpty() ||
        m_tablePatient->state() != db::CursorState::Browse)
        return;
    if (db::Status s = m_tablePatient->refresh(); !s) {
        Messages::statusError(s);
        return;
    }
    // The header and the page that lists totals show them again, without the page's set-up:
    // the ledger keeps its options and the focus stays in the window the user works in.
    const bool filling = std::exchange(m_filling, true);
    m_dsPatient->resync();
    TablePatientAfterScroll();
    m_filling = filling;
    // Only the page being shown re-queries: the ledger, or the family list.
    if (m_targetPage == page(QStringLiteral("TabSheetHistory"))) SetLedgerRange();
    else if (m_targetPage == page(QStringLiteral("TabSheetFamily"))) fillFamily();
}

// In summary it shows the current bill's NOTES. Otherwise it shows the billing code's DESC, a line
// break, then the line's NOTES.
void TPatientForm::fillLedgerNotes() {
    m_ledgerNotes->clear();
    if (m_summary->isChecked()) {
        const int row = m_ledgerBills->currentRow();
        if (row < 0 || row >= int(m_billRows.size()) || !m_tableInvoice) return;
        if (!ReportFailure(m_tableInvoice->goTo(m_billRows[size_t(row)])))
            m_ledgerNotes->setPlainText(trimmedFieldText(*m_tableInvoice, "NOTES"));
        return;
    }
    const int row = m_ledgerLines->currentRow();
    if (row < 0 || row >= int(m_lineRows.size()) || !m_tableTran) return;
    // A line or code that could not be read shows no notes (never another line's) and says so.
    if (ReportFailure(m_tableTran->goTo(m_lineRows[size_t(row)]))) return;
    // The code lookup uses the shared code cursor, whose order is kept and then restored.
    db::Cursor* codes = m_files.Code.get();
    if (!codes) return;
    KeptOrder kept(codes);
    auto found = FindCode(*codes, "CODE", "CODE", trimmedFieldText(*m_tableTran, "CODE"));
    // A code missing from the code file leaves the notes blank without a message. A failed find is
    // reported before the restore is attempted.
    if (ReportFailure(found) || ReportFailure(kept.restore()) || !*found) return;
    m_ledgerNotes->setPlainText(trimmedFieldText(*codes, "DESC") + QStringLiteral("\n") +
                                trimmedFieldText(*m_tableTran, "NOTES"));
}

}  // namespace tolvenix::ui
