#include "billing/balance_reset.h"

#include <QList>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/data/data_dictionary.h"
#include "core/data/field_copy.h"
#include "core/data/missing_rows_report.h"
#include "core/data/money_field.h"
#include "core/data/rules/rules_on_post_seek.h"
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

// The totals of one patient or guarantor row as the lines add them up.
struct PersonTotals {
    double charges = 0;
    double payments = 0;
    double familyFee = 0;
    double familyPay = 0;
    int32_t lastDate = 0;
    int32_t lastPaidDate = 0;
    double lastPayment = 0;
    bool paid = false;  // LAST_PMT is no longer blank
    bool firstDateSet = false;
    int32_t firstDate = 0;
};

struct BillTotals {
    double taxable = 0;
    double charges = 0;
    double payments = 0;
    bool clientSet = false;
    std::string client;
    // The provider of the tax line, as bill entry chooses it: that of the bill's first line in
    // item order (the ITEM tag: item, date, then file order) that names one.
    std::string provider;
    std::tuple<double, int32_t, uint32_t> providerLine;

    void offerProvider(const std::string& employee, double item, int32_t date, uint32_t recno) {
        if (employee.empty()) return;
        const std::tuple<double, int32_t, uint32_t> at{item, date, recno};
        if (!provider.empty() && providerLine < at) return;
        provider = employee;
        providerLine = at;
    }
};

// Everything the line pass adds up, by record number.
struct BalanceTotals {
    std::unordered_map<uint32_t, BillTotals> bills;
    std::unordered_map<uint32_t, PersonTotals> patients;
    std::unordered_map<uint32_t, PersonTotals> guarantors;
    // Row lookups of the pass: codes and numbers are few next to the lines naming them.
    std::unordered_map<std::string, uint32_t> codes[TableNo::Count + 1];
    std::unordered_map<double, uint32_t> billNumbers;
    std::unordered_map<std::string, bool> payments;
};

BalanceReset::BalanceReset(PracticeTables& tables, MaintenanceProgress& progress,
                           DuplicateBillQuestion question)
    : m_tables(tables), m_progress(progress), m_question(std::move(question)) {}

BalanceReset::~BalanceReset() = default;

bool BalanceReset::Confirm() {
    return Messages::confirm(MaintenanceText::kResetQuestion, MessageButtons::OkCancel) ==
           MessageAnswer::Ok;
}

bool BalanceReset::Run(bool ask) {
    if (ask && !Confirm()) return false;
    if (!openExclusive()) return false;
    m_progress.setCaption(MaintenanceText::kResettingBalances);
    m_progress.setBarVisible(true);
    m_totals = std::make_unique<BalanceTotals>();

    m_codeWasOpen = m_tables.isOpen(TableNo::Code);
    m_tranWasOpen = m_tables.isOpen(TableNo::Tran);
    if (!m_codeWasOpen) (void)m_tables.open(TableNo::Code, {});
    if (!m_tranWasOpen) (void)m_tables.open(TableNo::Tran, {});
    checkDuplicates();
    moveLines();
    {
        // The lines whose patient, bill or party is missing are told once, after the pass.
        MissingRowsReport missing;
        addUpLines();
        writeBills();
        if (!missing.isEmpty()) Messages::warning(missing.summary());
    }
    writePeople(TableNo::Patient, MaintenanceText::kResettingPatients);
    writePeople(TableNo::Contact, MaintenanceText::kResettingGuarantors);
    m_totals.reset();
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
    if (!m_pace.due(position, count)) return;
    m_progress.setBarPosition(position);
    m_progress.setProgressText(QStringLiteral("%1 of %2").arg(position).arg(count));
    m_progress.pump();
}

void BalanceReset::checkDuplicates() {
    db::Cursor& bills = *m_tables.cursor(TableNo::Invoice);
    m_progress.showFile(WorkFiles::FileNameOf(m_tables.tableFile(TableNo::Invoice)),
                        FileDescription(TableNo::Invoice));
    m_progress.showStep(MaintenanceText::kCheckingDuplicates);
    // The bills in bill-number order, equal numbers in file order: the bill file's current
    // order (by responsible party) must not decide which of two bills keeps a number.
    std::vector<std::pair<double, uint32_t>> order;
    double highest = 0;
    const int invoice = bills.fieldIndex("INVOICE");
    for (db::Status s = bills.first(); s.ok() && !bills.eof(); s = bills.next()) {
        order.emplace_back(bills.asNumber(invoice), bills.recordNumber());
        highest = std::max(highest, bills.asNumber(invoice));
    }
    std::sort(order.begin(), order.end());
    m_progress.setBarMaximum(int(order.size()));

    bool warn = true;
    // The bills sharing the number being checked: the patient of the first, which keeps the
    // number, and every patient that has kept a bill of it (under this or a new number).
    bool groupStarted = false;
    QString firstPatient;
    QSet<QString> patientsKept;
    int counter = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const auto [number, recno] = order[i];
        showCount(++counter, int(order.size()));
        const bool doubled = i > 0 && order[i - 1].first == number;
        const bool doubledNext = i + 1 < order.size() && order[i + 1].first == number;
        if (!doubled) groupStarted = false;
        // Only a doubled number needs its row read.
        if (!doubled && !doubledNext) continue;
        if (db::Status s = bills.goTo(recno); !s) {
            failed(TableNo::Invoice, recno, s);
            continue;
        }
        const QString patient = Text(bills, "PATIENT");
        if (!groupStarted) {
            groupStarted = true;
            firstPatient = patient;
            patientsKept = {patient};
            continue;
        }
        // The earlier bill is the patient's own one when the patient has one, else the first.
        const bool patientHasOne = patientsKept.contains(patient);
        if (warn && m_question) {
            const DuplicateBillAnswer answer = m_question(
                DuplicateBillLine((long long)number, patientHasOne ? patient : firstPatient),
                DuplicateBillLine((long long)number, patient));
            if (!answer.correct) return;
            if (answer.stopWarnings) warn = false;
        }
        if (patientHasOne) {
            // The patient's lines of the number stay with (or move to) the bill it keeps.
            failed(TableNo::Invoice, recno, bills.deleteRecord());
            continue;
        }
        highest += 1;
        db::Status s = bills.edit();
        if (s) s = postOrCancel(bills, bills.setNumber("INVOICE", highest));
        if (!s) {
            failed(TableNo::Invoice, recno, s);
            continue;
        }
        patientsKept.insert(patient);
        m_moves.emplace(std::pair{std::llround(number), patient.toStdString()}, highest);
    }
}

void BalanceReset::moveLines() {
    if (m_moves.empty()) return;
    // A cursor of its own: the shared component's rule would add each moved line into the
    // totals, which the pass below adds up afresh.
    auto lines =
        db::Cursor::open(m_tables.tableFile(TableNo::Tran).toStdString(), db::AccessMode::Shared);
    if (!lines.ok()) return failed(TableNo::Tran, 0, lines.status());
    db::Cursor& c = **lines;
    std::vector<std::pair<uint32_t, double>> moved;
    for (db::Status s = c.first(); s.ok() && !c.eof(); s = c.next()) {
        const auto to = m_moves.find(
            {std::llround(c.asNumber("INVOICE")), Text(c, "PATIENT").toStdString()});
        if (to != m_moves.end()) moved.emplace_back(c.recordNumber(), to->second);
    }
    for (const auto& [recno, to] : moved) {
        db::Status s = c.goTo(recno);
        if (s) s = c.edit();
        if (s) s = postOrCancel(c, c.setNumber("INVOICE", to));
        failed(TableNo::Tran, recno, s);
    }
}

uint32_t BalanceReset::findCode(int table, const std::string& code) {
    auto& known = m_totals->codes[table];
    if (const auto it = known.find(code); it != known.end()) return it->second;
    db::Cursor* c = m_tables.cursor(table);
    auto found = c ? rules_detail::FindByText(*c, "CODE", code) : db::Result<uint32_t>(0u);
    const uint32_t recno = found ? *found : 0;
    known.emplace(code, recno);
    return recno;
}

bool BalanceReset::isPayment(const std::string& code, double amount) {
    auto& known = m_totals->payments;
    auto it = known.find(code);
    if (it == known.end()) {
        db::Cursor* codes = m_tables.cursor(TableNo::Code);
        // A code not on file is told by the sign of the amount, not remembered.
        if (!codes || findCode(TableNo::Code, code) == 0) return amount < -0.0001;
        const std::string type = codes->asString("CODE_TYPE");
        it = known.emplace(code, type == "PP" || type == "IP").first;
    }
    return it->second;
}

// The bill a line adds to; a bill not on file is made as the rule on post makes it.
uint32_t BalanceReset::findOrMakeBill(const BillLine& line, bool* onFile) {
    *onFile = true;
    auto& known = m_totals->billNumbers;
    if (const auto it = known.find(line.invoice); it != known.end()) return it->second;
    db::Cursor& bills = *m_tables.cursor(TableNo::Invoice);
    auto found = rules_detail::FindByNumber(bills, "INVOICE", line.invoice);
    if (!found) {
        failed(TableNo::Invoice, 0, found.status());
        *onFile = false;
        return 0;
    }
    uint32_t recno = *found;
    if (recno == 0) {
        auto hidden = rules_detail::NumberKeyOnFile(bills, "INVOICE", line.invoice);
        if (!hidden || *hidden) {
            *onFile = false;
            return 0;
        }
        db::Cursor* firm = m_tables.cursor(TableNo::Firm);
        db::Status s = bills.append();
        if (s) s = bills.setNumber("INVOICE", line.invoice);
        if (s) s = bills.setString("CLIENT", line.client);
        if (s) s = bills.setDate("DATE", line.date);
        if (s) s = bills.setNumber("TAX_RATE", firm ? firm->asNumber("TAX_RATE") : 0.0);
        if (s) s = postOrCancel(bills, s);
        if (!s) {
            failed(TableNo::Invoice, 0, s);
            *onFile = false;
            return 0;
        }
        recno = bills.recordNumber();
    }
    known.emplace(line.invoice, recno);
    return recno;
}

// The line added into zeroed totals as the rule on post of lines adds it.
uint32_t BalanceReset::addLine(const BillLine& line) {
    bool billOnFile = false;
    const uint32_t bill = findOrMakeBill(line, &billOnFile);
    const uint32_t patient = findCode(TableNo::Patient, line.patient);
    // The bill's tax is part of its charges, whatever its sign.
    const bool payment = isPayment(line.code, line.amount) && !line.taxLine;
    std::unordered_map<uint32_t, PersonTotals>* partyTable = &m_totals->patients;
    uint32_t party = patient;
    const bool partyIsPatient = line.clientType != "G" && line.clientType != "P";
    if (line.clientType == "G") {
        partyTable = &m_totals->guarantors;
        party = findCode(TableNo::Contact, line.client);
    } else if (line.clientType == "P") {
        party = findCode(TableNo::Patient, line.client);
    }

    if (billOnFile) {
        BillTotals& b = m_totals->bills[bill];
        b.clientSet = true;
        b.client = line.client;
        if (line.taxable) b.taxable = RoundMoney(b.taxable + line.amount);
        if (!line.taxLine) {
            double& total = payment ? b.payments : b.charges;
            total = RoundMoney(total + line.amount);
        }
    }
    if (patient != 0) {
        PersonTotals& p = m_totals->patients[patient];
        if (payment) {
            p.payments = RoundMoney(p.payments + line.amount);
            if (!p.paid || p.lastPaidDate == 0 || p.lastPaidDate < line.date) {
                p.paid = true;
                p.lastPaidDate = line.date;
                p.lastPayment = line.amount;
            }
        } else {
            p.charges = RoundMoney(p.charges + line.amount);
            if (p.firstDate == 0 || p.firstDate > line.date) {
                p.firstDateSet = true;
                p.firstDate = line.date;
            }
            if (p.lastDate == 0 || p.lastDate < line.date) p.lastDate = line.date;
        }
    }
    if (party != 0) {
        PersonTotals& f = (*partyTable)[party];
        double& total = payment ? f.familyPay : f.familyFee;
        total = RoundMoney(total + line.amount);
    }
    if (MissingRowsReport* report = MissingRowsReport::current()) {
        const QString number = QString::number(line.invoice, 'f', 0);
        if (patient == 0) report->add(MissingRowsReport::Patient, QString::fromStdString(line.patient));
        if (!billOnFile) report->add(MissingRowsReport::Bill, number);
        if (party == 0 && !partyIsPatient)
            report->add(MissingRowsReport::Party, QString::fromStdString(line.client));
    }
    return billOnFile ? bill : 0;
}

void BalanceReset::addUpLines() {
    db::Cursor& lines = *m_tables.cursor(TableNo::Tran);
    m_progress.showFile(WorkFiles::FileNameOf(m_tables.tableFile(TableNo::Tran)),
                        FileDescription(TableNo::Tran));
    m_progress.showStep(MaintenanceText::kProcessingDetail);
    // FIRST_DATE is not reset: a patient's first charge can only move it earlier.
    {
        db::Cursor& patients = *m_tables.cursor(TableNo::Patient);
        const int first = patients.fieldIndex("FIRST_DATE");
        for (db::Status s = patients.first(); s.ok() && !patients.eof(); s = patients.next())
            m_totals->patients[patients.recordNumber()].firstDate = patients.asDate(first);
    }
    auto rowCount = lines.recordCount();
    const int count = rowCount ? int(*rowCount) : 0;
    m_progress.setBarMaximum(count);
    const int extended = lines.fieldIndex("EXTENDED");
    const int inventory = lines.fieldIndex("INVENTORY");
    const int units = lines.fieldIndex("UNITS");
    const int date = lines.fieldIndex("DATE");
    const int patient = lines.fieldIndex("PATIENT");
    const int client = lines.fieldIndex("CLIENT");
    const int clientType = lines.fieldIndex("CLIENTTYPE");
    const int invoice = lines.fieldIndex("INVOICE");
    const int taxable = lines.fieldIndex("TAXABLE");
    const int taxFlag = lines.fieldIndex("TAXFLAG");
    const int code = lines.fieldIndex("CODE");
    const int item = lines.fieldIndex("ITEM");
    const int employee = lines.fieldIndex("EMPLOYEE");
    // Rows changed after the walk: the old tax lines go, and a line whose EXTENDED has more
    // than cents or whose INVENTORY is not its UNITS is written as its rule would write it.
    std::vector<uint32_t> taxLines;
    std::vector<uint32_t> rewritten;
    int counter = 0;
    // A line held on another workstation is left out and named. When none is held, one lock
    // over them all keeps it so for the pass; lines added meanwhile are asked one by one.
    const uint32_t heldAll = lines.table().lockRecordRange(uint32_t(count)).ok() ? count : 0;
    for (db::Status s = lines.first(); s.ok() && !lines.eof(); s = lines.next()) {
        const uint32_t recno = lines.recordNumber();
        showCount(++counter, std::max(count, counter));
        if (recno > heldAll) {
            if (db::Status held = lines.table().lockRecord(recno); !held) {
                failed(TableNo::Tran, recno, held);
                continue;
            }
            lines.table().unlockRecord(recno);
        }
        if (lines.asString(taxFlag) == "Y") {
            taxLines.push_back(recno);
            continue;
        }
        BillLine line;
        const double stored = lines.asNumber(extended);
        line.amount = RoundMoney(stored);
        if (line.amount != stored ||
            (inventory >= 0 && units >= 0 && lines.asString(inventory) != lines.asString(units)))
            rewritten.push_back(recno);
        line.date = lines.asDate(date);
        line.patient = lines.asString(patient);
        line.client = lines.asString(client);
        line.clientType = lines.asString(clientType);
        line.invoice = lines.asNumber(invoice);
        line.taxable = lines.asBool(taxable);
        line.code = lines.asString(code);
        if (const uint32_t bill = addLine(line); bill != 0)
            m_totals->bills[bill].offerProvider(lines.asString(employee), lines.asNumber(item),
                                                line.date, recno);
    }
    lines.table().unlockRecordRange(heldAll);
    for (uint32_t recno : taxLines) {
        db::Status s = lines.goTo(recno);
        if (s) s = lines.deleteRecord();
        failed(TableNo::Tran, recno, s);
    }
    if (rewritten.empty()) return;
    auto own =
        db::Cursor::open(m_tables.tableFile(TableNo::Tran).toStdString(), db::AccessMode::Shared);
    if (!own.ok()) return failed(TableNo::Tran, 0, own.status());
    db::Cursor& c = **own;
    for (uint32_t recno : rewritten) {
        db::Status s = c.goTo(recno);
        if (s) s = c.edit();
        if (s) s = SetMoney(c, "EXTENDED", RoundMoney(c.asNumber(extended)));
        if (s && inventory >= 0 && units >= 0) s = CopyFieldValue(c, inventory, c, units);
        failed(TableNo::Tran, recno, postOrCancel(c, s));
    }
}

void BalanceReset::writeBills() {
    db::Cursor& bills = *m_tables.cursor(TableNo::Invoice);
    m_progress.showFile(WorkFiles::FileNameOf(m_tables.tableFile(TableNo::Invoice)),
                        FileDescription(TableNo::Invoice));
    m_progress.showStep(MaintenanceText::kProcessingTotals);
    const std::vector<uint32_t> rows = rowsInOrder(bills);
    m_progress.setBarMaximum(int(rows.size()));
    // The tax lines are written by a cursor of their own: the totals they add are added here.
    auto own =
        db::Cursor::open(m_tables.tableFile(TableNo::Tran).toStdString(), db::AccessMode::Shared);
    if (!own.ok()) return failed(TableNo::Tran, 0, own.status());
    db::Cursor& lines = **own;
    int counter = 0;
    for (uint32_t recno : rows) {
        showCount(++counter, int(rows.size()));
        const BillTotals totals = m_totals->bills[recno];
        db::Status s = bills.goTo(recno);
        if (s) s = bills.edit();
        if (s) s = SetMoney(bills, "TAXABLE", totals.taxable);
        if (s) s = SetMoney(bills, "CHARGES", totals.charges);
        if (s) s = SetMoney(bills, "PAYMENTS", totals.payments);
        if (s && totals.clientSet && bills.asString("CLIENT") != totals.client)
            s = bills.setString("CLIENT", totals.client);
        const double tax = BillTax(bills.asNumber("TAX_RATE"), totals.taxable);
        if (s) s = SetMoney(bills, "TAX", tax);
        if (s) s = postOrCancel(bills, s);
        if (!s) {
            failed(TableNo::Invoice, recno, s);
            continue;
        }
        if (std::fabs(tax) <= 0.001) continue;
        BillLine line;
        line.amount = RoundMoney(tax);
        line.date = bills.asDate("DATE");
        line.patient = bills.asString("PATIENT");
        line.client = bills.asString("CLIENT");
        line.clientType = bills.asString("CLIENTTYPE");
        line.invoice = bills.asNumber("INVOICE");
        line.taxLine = true;
        line.code = "TAX";
        if (!(s = lines.append())) {
            failed(TableNo::Tran, 0, s);
            continue;
        }
        for (const char* field : {"CLIENT", "CLIENTTYPE", "PATIENT"}) {
            if (s) s = lines.setString(field, bills.asString(field));
        }
        if (s) {
            s = lines.setString("EMPLOYEE", totals.provider.empty() ? bills.asString("EMPLOYEE")
                                                                    : totals.provider);
        }
        if (s) s = lines.setNumber("INVOICE", line.invoice);
        if (s) s = lines.setDate("DATE", line.date);
        if (s) s = lines.setString("CODE", "TAX");
        if (s) s = lines.setNumber("UNITS", 1);
        if (s) s = CopyFieldValue(lines, lines.fieldIndex("INVENTORY"), lines,
                                  lines.fieldIndex("UNITS"));
        if (s) s = SetMoney(lines, "AMOUNT", tax);
        if (s) s = SetMoney(lines, "EXTENDED", tax);
        if (s) s = lines.setString("TAXFLAG", "Y");
        s = postOrCancel(lines, s);
        failed(TableNo::Tran, 0, s);
        if (s) addLine(line);
    }
}

// Each patient (with the dates of the last charge and payment) or guarantor row once.
void BalanceReset::writePeople(int table, const QString& step) {
    db::Cursor& c = *m_tables.cursor(table);
    const bool patients = table == TableNo::Patient;
    auto& totals = patients ? m_totals->patients : m_totals->guarantors;
    m_progress.showFile(WorkFiles::FileNameOf(m_tables.tableFile(table)), FileDescription(table));
    m_progress.showStep(step);
    const std::vector<uint32_t> rows = rowsInOrder(c);
    m_progress.setBarMaximum(int(rows.size()));
    int counter = 0;
    for (uint32_t recno : rows) {
        showCount(++counter, int(rows.size()));
        const PersonTotals p = totals[recno];
        db::Status s = c.goTo(recno);
        if (s) s = c.edit();
        if (s && patients) s = SetMoney(c, "CHARGES", p.charges);
        if (s && patients) s = SetMoney(c, "PAYMENTS", p.payments);
        if (s) s = SetMoney(c, "FAMILY_FEE", p.familyFee);
        if (s) s = SetMoney(c, "FAMILY_PAY", p.familyPay);
        if (patients) {
            if (s) s = p.lastDate ? c.setDate("LAST_DATE", p.lastDate) : c.setBlank("LAST_DATE");
            if (s) s = p.paid ? c.setDate("LAST_PDATE", p.lastPaidDate) : c.setBlank("LAST_PDATE");
            if (s) s = p.paid ? SetMoney(c, "LAST_PMT", p.lastPayment) : c.setBlank("LAST_PMT");
            if (s && p.firstDateSet) s = c.setDate("FIRST_DATE", p.firstDate);
        }
        failed(table, recno, postOrCancel(c, s));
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
