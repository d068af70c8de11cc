#include "billing/balance_reset.h"

#include <QList>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/data/data_dictionary.h"
#include "core/data/rules_on_post.h"
#include "core/maintenance/maintenance_lookup.h"
#include "core/maintenance/maintenance_seams.h"
#include "core/maintenance/maintenance_texts.h"
#include "core/maintenance/maintenance_work_files.h"
#include "core/shell/messages.h"
#include "core/text/money.h"

namespace tolvenix {

namespace {

constexpr int kHeld[3] = {TableNo::Contact, TableNo::Patient, TableNo::Invoice};

// Record numbers of the visible rows in the cursor's current order: the passes below post
// rows (and the rules move the shared cursors), so they walk a list, not the cursor.
std::vector<uint32_t> rowsInOrder(db::Cursor& cursor) {
    std::vector<uint32_t> rows;
    for (db::Status s = cursor.first(); s.ok() && !cursor.eof(); s = cursor.next()) {
        rows.push_back(cursor.recordNumber());
    }
    return rows;
}

void zero(db::Cursor& c, std::initializer_list<const char*> fields) {
    for (const char* field : fields) {
        if (c.fieldIndex(field) >= 0) (void)c.setNumber(field, 0);
    }
}

}  // namespace

QString DuplicateBillLine(long long invoice, const QString& patient) {
    return QStringLiteral("Billing: %1, Patient: %2").arg(invoice).arg(patient);
}

double BillTax(double taxRate, double taxable) {
    return RoundMoney(taxRate * taxable / 100.0);
}

BalanceReset::BalanceReset(PracticeTables& tables, MaintenanceProgress& progress,
                           DuplicateBillQuestion question)
    : m_tables(tables), m_progress(progress), m_question(std::move(question)) {}

bool BalanceReset::Confirm() {
    return Messages::confirm(MaintenanceText::kResetQuestion, MessageButtons::OkCancel) ==
           MessageAnswer::Ok;
}

bool BalanceReset::Run(bool ask) {
    if (ask && !Confirm()) return false;
    if (!openExclusive()) return false;
    m_progress.setCaption(MaintenanceText::kResettingBalances);
    m_progress.setBarVisible(true);

    clearPass(TableNo::Contact, MaintenanceText::kResettingGuarantors);
    clearPass(TableNo::Patient, MaintenanceText::kResettingPatients);
    clearPass(TableNo::Invoice, MaintenanceText::kResettingBills);

    m_codeWasOpen = m_tables.isOpen(TableNo::Code);
    m_tranWasOpen = m_tables.isOpen(TableNo::Tran);
    if (!m_codeWasOpen) (void)m_tables.open(TableNo::Code, {});
    if (!m_tranWasOpen) (void)m_tables.open(TableNo::Tran, {});
    checkDuplicates();
    postLines();
    billTotals();
    restore();
    return true;
}

bool BalanceReset::openExclusive() {
    for (int i = 0; i < 3; ++i) {
        const int table = kHeld[i];
        m_wasOpen[i] = m_tables.isOpen(table);
        m_tables.close(table);
        if (m_tables.open(table, {db::AccessMode::Exclusive}).ok()) continue;
        Messages::error(MaintenanceText::CouldNotOpenExclusively(
            WorkFiles::FileNameOf(m_tables.tableFile(table))));
        for (int j = 0; j <= i; ++j) {
            m_tables.close(kHeld[j]);
            if (m_wasOpen[j]) (void)m_tables.open(kHeld[j], {});
        }
        return false;
    }
    return true;
}

void BalanceReset::restore() {
    if (!m_tranWasOpen) m_tables.close(TableNo::Tran);
    if (!m_codeWasOpen) m_tables.close(TableNo::Code);
    for (int i = 0; i < 3; ++i) {
        m_tables.close(kHeld[i]);
        if (m_wasOpen[i]) (void)m_tables.open(kHeld[i], {});
    }
}

void BalanceReset::showCount(int position, int count) {
    m_progress.setBarPosition(position);
    m_progress.setProgressText(QStringLiteral("%1 of %2").arg(position).arg(count));
    m_progress.pump();
}

void BalanceReset::clearPass(int table, const QString& step) {
    db::Cursor& c = *m_tables.cursor(table);
    m_progress.showFile(WorkFiles::FileNameOf(m_tables.tableFile(table)), FileDescription(table));
    m_progress.showStep(step);
    const std::vector<uint32_t> rows = rowsInOrder(c);
    m_progress.setBarMaximum(int(rows.size()));
    int counter = 0;
    for (uint32_t recno : rows) {
        showCount(++counter, int(rows.size()));
        if (!c.goTo(recno).ok() || !c.edit().ok()) continue;
        switch (table) {
            case TableNo::Contact:
                zero(c, {"FAMILY_FEE", "FAMILY_PAY", "FAMILY_BAL"});
                break;
            case TableNo::Patient:
                zero(c,
                     {"CHARGES", "PAYMENTS", "BALANCE", "FAMILY_FEE", "FAMILY_PAY", "FAMILY_BAL"});
                for (const char* field : {"LAST_DATE", "LAST_PDATE", "LAST_PMT"}) {
                    (void)c.setBlank(field);
                }
                break;
            default:
                zero(c, {"TAXABLE", "TAX", "CHARGES", "PAYMENTS", "BALANCE"});
                break;
        }
        if (!c.post().ok()) c.cancel();
    }
}

void BalanceReset::checkDuplicates() {
    db::Cursor& bills = *m_tables.cursor(TableNo::Invoice);
    m_progress.showStep(MaintenanceText::kCheckingDuplicates);
    // The bills in bill-number order (stable, so equal numbers keep their file order).
    std::vector<std::pair<double, uint32_t>> order;
    double highest = 0;
    for (db::Status s = bills.first(); s.ok() && !bills.eof(); s = bills.next()) {
        order.emplace_back(bills.asNumber("INVOICE"), bills.recordNumber());
        highest = std::max(highest, bills.asNumber("INVOICE"));
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    m_progress.setBarMaximum(int(order.size()));

    bool warn = true;
    bool havePrevious = false;
    double previousNumber = 0;
    QString previousPatient;
    int counter = 0;
    for (const auto& [number, recno] : order) {
        showCount(++counter, int(order.size()));
        if (!bills.goTo(recno).ok()) continue;
        const QString patient = Text(bills, "PATIENT");
        if (!havePrevious || number != previousNumber) {
            havePrevious = true;
            previousNumber = number;
            previousPatient = patient;
            continue;
        }
        if (warn && m_question) {
            const DuplicateBillAnswer answer =
                m_question(DuplicateBillLine((long long)previousNumber, previousPatient),
                           DuplicateBillLine((long long)number, patient));
            if (!answer.correct) return;
            if (answer.stopWarnings) warn = false;
        }
        if (patient != previousPatient) {
            highest += 1;
            if (!bills.edit().ok()) continue;
            (void)bills.setNumber("INVOICE", highest);
            if (!bills.post().ok()) {
                bills.cancel();
                continue;
            }
            moveLines(number, highest, patient, previousPatient);
        } else {
            (void)bills.deleteRecord();
        }
    }
}

void BalanceReset::moveLines(double from, double to, const QString& patient,
                             const QString& earlierPatient) {
    if (patient == earlierPatient) return;
    // A cursor of its own: the shared component's rule would add each moved line into the
    // totals now, and again when every line is posted below.
    auto lines =
        db::Cursor::open(m_tables.tableFile(TableNo::Tran).toStdString(), db::AccessMode::Shared);
    if (!lines.ok()) return;
    db::Cursor& c = **lines;
    for (uint32_t recno : rowsInOrder(c)) {
        if (!c.goTo(recno).ok()) continue;
        if (std::fabs(c.asNumber("INVOICE") - from) > 0.5 || Text(c, "PATIENT") != patient) {
            continue;
        }
        if (!c.edit().ok()) continue;
        (void)c.setNumber("INVOICE", to);
        if (!c.post().ok()) c.cancel();
    }
}

void BalanceReset::postLines() {
    db::Cursor& lines = *m_tables.cursor(TableNo::Tran);
    m_progress.showFile(WorkFiles::FileNameOf(m_tables.tableFile(TableNo::Tran)),
                        FileDescription(TableNo::Tran));
    m_progress.showStep(MaintenanceText::kProcessingDetail);
    const std::vector<uint32_t> rows = rowsInOrder(lines);
    m_progress.setBarMaximum(int(rows.size()));
    // The totals were zeroed: each line goes in whole.
    const TranLinesAddedInFull inFull;
    int counter = 0;
    for (uint32_t recno : rows) {
        showCount(++counter, int(rows.size()));
        if (!lines.goTo(recno).ok()) continue;
        if (Text(lines, "TAXFLAG") == "Y") {
            (void)lines.deleteRecord();
            continue;
        }
        if (!lines.edit().ok()) continue;
        if (!lines.post().ok()) lines.cancel();
    }
}

void BalanceReset::billTotals() {
    db::Cursor& bills = *m_tables.cursor(TableNo::Invoice);
    db::Cursor& lines = *m_tables.cursor(TableNo::Tran);
    m_progress.showFile(WorkFiles::FileNameOf(m_tables.tableFile(TableNo::Invoice)),
                        FileDescription(TableNo::Invoice));
    m_progress.showStep(MaintenanceText::kProcessingTotals);
    const std::vector<uint32_t> rows = rowsInOrder(bills);
    m_progress.setBarMaximum(int(rows.size()));
    int counter = 0;
    for (uint32_t recno : rows) {
        showCount(++counter, int(rows.size()));
        if (!bills.goTo(recno).ok() || !bills.edit().ok()) continue;
        const double tax = BillTax(bills.asNumber("TAX_RATE"), bills.asNumber("TAXABLE"));
        (void)bills.setNumber("TAX", tax);
        if (!bills.post().ok()) {
            bills.cancel();
            continue;
        }
        if (std::fabs(tax) <= 0.001) continue;
        if (!lines.append().ok()) continue;
        for (const char* field : {"CLIENT", "CLIENTTYPE", "PATIENT"}) {
            (void)lines.setString(field, bills.asString(field));
        }
        (void)lines.setNumber("INVOICE", bills.asNumber("INVOICE"));
        (void)lines.setDate("DATE", bills.asDate("DATE"));
        (void)lines.setString("CODE", "TAX");
        (void)lines.setNumber("UNITS", 1);
        (void)lines.setNumber("AMOUNT", tax);
        (void)lines.setNumber("EXTENDED", tax);
        (void)lines.setString("TAXFLAG", "Y");
        if (!lines.post().ok()) lines.cancel();
    }
}

void InstallBalanceReset(DuplicateBillQuestion question) {
    Maintenance().confirmBalanceReset = &BalanceReset::Confirm;
    Maintenance().resetBalances = [question](PracticeTables& tables,
                                             MaintenanceProgress& progress) {
        return BalanceReset(tables, progress, question).Run(false);
    };
}

}  // namespace tolvenix
