#include "billing/balance_reset.h"

#include <QList>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/data/data_dictionary.h"
#include "core/data/missing_rows_report.h"
#include "core/data/money_field.h"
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

db::Status zero(db::Cursor& c, std::initializer_list<const char*> fields) {
    for (const char* field : fields) {
        if (c.fieldIndex(field) < 0) continue;
        if (db::Status s = c.setNumber(field, 0); !s) return s;
    }
    return {};
}

// The error of a step, or of the post that ends it; the row's edit is given up on failure.
db::Status postOrCancel(db::Cursor& c, db::Status s) {
    if (s) s = c.post();
    if (!s) c.cancel();
    return s;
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
    {
        // The lines whose patient, bill or party is missing are told once, after the pass.
        MissingRowsReport missing;
        postLines();
        if (!missing.isEmpty()) Messages::warning(missing.summary());
    }
    billTotals();
    restore();
    if (m_failedRows == 0) return true;
    Messages::error(MaintenanceText::ResetIncomplete(m_failedRows, m_firstFailures.join("\n")));
    return false;
}

void BalanceReset::failed(int table, uint32_t recno, const db::Status& status) {
    if (status) return;
    if (++m_failedRows > kFailuresShown) return;
    m_firstFailures << MaintenanceText::ResetRowFailed(
        WorkFiles::FileNameOf(m_tables.tableFile(table)), int(recno),
        QString::fromStdString(status.message()));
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
        db::Status s = c.goTo(recno);
        if (s) s = c.edit();
        if (!s) {
            failed(table, recno, s);
            continue;
        }
        switch (table) {
            case TableNo::Contact:
                s = zero(c, {"FAMILY_FEE", "FAMILY_PAY", "FAMILY_BAL"});
                break;
            case TableNo::Patient:
                s = zero(c,
                         {"CHARGES", "PAYMENTS", "BALANCE", "FAMILY_FEE", "FAMILY_PAY", "FAMILY_BAL"});
                for (const char* field : {"LAST_DATE", "LAST_PDATE", "LAST_PMT"}) {
                    if (s) s = c.setBlank(field);
                }
                break;
            default:
                m_agingInsurer[recno] = c.asString("AGING_INS");
                s = zero(c, {"TAXABLE", "TAX", "CHARGES", "PAYMENTS", "BALANCE"});
                break;
        }
        failed(table, recno, postOrCancel(c, s));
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
        if (db::Status s = bills.goTo(recno); !s) {
            failed(TableNo::Invoice, recno, s);
            continue;
        }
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
            db::Status s = bills.edit();
            if (s) s = postOrCancel(bills, bills.setNumber("INVOICE", highest));
            if (!s) {
                failed(TableNo::Invoice, recno, s);
                continue;
            }
            moveLines(number, highest, patient, previousPatient);
        } else {
            failed(TableNo::Invoice, recno, bills.deleteRecord());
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
    if (!lines.ok()) return failed(TableNo::Tran, 0, lines.status());
    db::Cursor& c = **lines;
    for (uint32_t recno : rowsInOrder(c)) {
        if (db::Status s = c.goTo(recno); !s) {
            failed(TableNo::Tran, recno, s);
            continue;
        }
        if (std::fabs(c.asNumber("INVOICE") - from) > 0.5 || Text(c, "PATIENT") != patient) {
            continue;
        }
        db::Status s = c.edit();
        if (s) s = postOrCancel(c, c.setNumber("INVOICE", to));
        failed(TableNo::Tran, recno, s);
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
        db::Status s = lines.goTo(recno);
        if (s && Text(lines, "TAXFLAG") == "Y") {
            failed(TableNo::Tran, recno, lines.deleteRecord());
            continue;
        }
        if (s) s = lines.edit();
        if (s) s = postOrCancel(lines, s);
        failed(TableNo::Tran, recno, s);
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
        db::Status s = bills.goTo(recno);
        if (s) s = bills.edit();
        const double tax = BillTax(bills.asNumber("TAX_RATE"), bills.asNumber("TAXABLE"));
        if (s) s = SetMoney(bills, "TAX", tax);
        // A settled bill keeps the aging insurer it had: the lines posted one by one passed
        // through open balances that the bill's own history never had.
        const auto kept = m_agingInsurer.find(recno);
        if (s && kept != m_agingInsurer.end() &&
            IsZeroMoney(bills.asNumber("CHARGES") + tax + bills.asNumber("PAYMENTS")))
            s = bills.setString("AGING_INS", kept->second);
        if (s) s = postOrCancel(bills, s);
        if (!s) {
            failed(TableNo::Invoice, recno, s);
            continue;
        }
        if (std::fabs(tax) <= 0.001) continue;
        if (!(s = lines.append())) {
            failed(TableNo::Tran, 0, s);
            continue;
        }
        for (const char* field : {"CLIENT", "CLIENTTYPE", "PATIENT"}) {
            if (s) s = lines.setString(field, bills.asString(field));
        }
        if (s) s = lines.setNumber("INVOICE", bills.asNumber("INVOICE"));
        if (s) s = lines.setDate("DATE", bills.asDate("DATE"));
        if (s) s = lines.setString("CODE", "TAX");
        if (s) s = lines.setNumber("UNITS", 1);
        if (s) s = SetMoney(lines, "AMOUNT", tax);
        if (s) s = SetMoney(lines, "EXTENDED", tax);
        if (s) s = lines.setString("TAXFLAG", "Y");
        failed(TableNo::Tran, 0, postOrCancel(lines, s));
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
