#include "billing/balance_reset.h"

#include <QList>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "billing/table_rewrite.h"
#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/data/field_copy.h"
#include "core/data/missing_rows_report.h"
#include "core/data/money_field.h"
#include "core/data/row_post.h"
#include "core/data/row_text.h"
#include "core/data/rules/rules_on_post_seek.h"
#include "core/data/running_totals.h"
#include "core/maintenance/maintenance_seams.h"
#include "core/maintenance/maintenance_texts.h"
#include "core/maintenance/maintenance_work_files.h"
#include "core/shell/messages.h"
#include "core/text/money.h"

namespace tolvenix {

namespace {

constexpr int kHeld[3] = {TableNo::Contact, TableNo::Patient, TableNo::Invoice};

// Record numbers in the cursor's current order, hidden rows among them (the passes skip those
// when they move to them): the passes below change rows (and the rules move the shared
// cursors), so they walk a list, not the cursor. Read from the order alone, not row by row.
db::Result<std::vector<uint32_t>> rowsInOrder(db::Cursor& cursor) {
    return cursor.orderRecordNumbers();
}

// Visits the cursor's visible rows in file order (large reads, where its index order would
// read them one by one); its order is put back after. A failed read ends the walk with it.
db::Status visitInFileOrder(db::Cursor& cursor, const std::function<void()>& visit) {
    const std::string tag = cursor.indexName();
    db::Status s = cursor.setIndex("");
    if (s)
        for (s = cursor.first(); s.ok() && !cursor.eof(); s = cursor.next()) visit();
    db::Status back = cursor.setIndex(tag);
    return s ? back : s;
}

// What the line pass needs of one bill line, its texts kept once each in LineFile::text.
struct GatheredLine {
    double amount = 0;  // EXTENDED to the cent
    double invoice = 0;
    double item = 0;
    int32_t date = 0;
    uint32_t patient = 0;
    uint32_t client = 0;
    uint32_t clientType = 0;
    uint32_t code = 0;
    uint32_t employee = 0;
    bool taxable = false;
    bool taxLine = false;    // TAXFLAG "Y"
    bool rewritten = false;  // EXTENDED has more than cents, or INVENTORY is not UNITS
};

// The visible lines of the bill line file, read in file order.
struct LineFile {
    db::Status status;
    uint32_t count = 0;        // rows in the file when it was read
    std::vector<uint32_t> at;  // by record number: 1 + index into lines, 0 for none
    std::vector<GatheredLine> lines;
    std::vector<std::string> text;

    uint32_t textId(std::string value) {
        const auto [it, added] = ids.try_emplace(std::move(value), uint32_t(text.size()));
        if (added) text.push_back(it->first);
        return it->second;
    }

private:
    std::unordered_map<std::string, uint32_t> ids;
};

LineFile readLines(const QString& path, db::FileSystem& fs) {
    LineFile file;
    // A cursor of its own in file order: large reads, and the shared one keeps its place.
    auto opened = db::Cursor::open(path.toStdString(), db::AccessMode::Shared, fs);
    if (!opened.ok()) {
        file.status = opened.status();
        return file;
    }
    db::Cursor& c = **opened;
    auto count = c.recordCount();
    if (!count.ok()) {
        file.status = count.status();
        return file;
    }
    file.count = *count;
    file.at.assign(size_t(file.count) + 1, 0);
    // Room for every line at once: growing a vector of this size step by step costs more than
    // the walk.
    file.lines.reserve(file.count);
    const int extended = c.fieldIndex("EXTENDED");
    const int inventory = c.fieldIndex("INVENTORY");
    const int units = c.fieldIndex("UNITS");
    const int date = c.fieldIndex("DATE");
    const int patient = c.fieldIndex("PATIENT");
    const int client = c.fieldIndex("CLIENT");
    const int clientType = c.fieldIndex("CLIENTTYPE");
    const int invoice = c.fieldIndex("INVOICE");
    const int taxable = c.fieldIndex("TAXABLE");
    const int taxFlag = c.fieldIndex("TAXFLAG");
    const int code = c.fieldIndex("CODE");
    const int item = c.fieldIndex("ITEM");
    const int employee = c.fieldIndex("EMPLOYEE");
    db::Status s = c.first();
    for (; s.ok() && !c.eof(); s = c.next()) {
        const uint32_t recno = c.recordNumber();
        if (recno > file.count) break;
        GatheredLine line;
        line.taxLine = c.asString(taxFlag) == "Y";
        if (!line.taxLine) {
            // An amount or number whose bytes are not a number is damage, never 0.
            const db::Result<double> stored = c.number(extended);
            const db::Result<double> invoiceNo = c.number(invoice);
            const db::Result<double> itemNo = c.number(item);
            for (const db::Result<double>* read : {&stored, &invoiceNo, &itemNo})
                if (s && !read->ok()) s = read->status();
            if (!s) break;
            line.amount = RoundMoney(*stored);
            line.rewritten = line.amount != *stored || (inventory >= 0 && units >= 0 &&
                                                       c.asString(inventory) != c.asString(units));
            line.date = c.asDate(date);
            line.patient = file.textId(c.asString(patient));
            line.client = file.textId(c.asString(client));
            line.clientType = file.textId(c.asString(clientType));
            line.invoice = *invoiceNo;
            line.taxable = c.asBool(taxable);
            line.code = file.textId(c.asString(code));
            line.item = *itemNo;
            line.employee = file.textId(c.asString(employee));
        }
        file.lines.push_back(line);
        file.at[recno] = uint32_t(file.lines.size());
    }
    file.status = s;
    return file;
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

// A bill's totals as the run adds them up (not the ledger's BillTotals, of one bill's lines).
struct BillRunTotals {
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
    std::unordered_map<uint32_t, BillRunTotals> bills;
    std::unordered_map<uint32_t, PersonTotals> patients;
    std::unordered_map<uint32_t, PersonTotals> guarantors;
    // Row lookups of the pass: codes and numbers are few next to the lines naming them.
    std::unordered_map<std::string, uint32_t> codes[TableNo::Count + 1];
    std::unordered_map<double, uint32_t> billNumbers;
    std::unordered_map<std::string, bool> payments;
};

struct BalanceReset::StagedRewrite {
    int table;
    std::unique_ptr<TableRewrite> rewrite;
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
    // Totals in place but a table left closed: told, and not finished.
    if (reset()) return m_reopened;
    // A reset owed that did not get done stays owed; the next opening says so, not that it
    // was interrupted.
    if (db::Status s = WorkFiles::NoteResetUnfinished(m_tables.tableFile(TableNo::Tran),
                                                      m_tables.fileSystem());
        !s)
        Messages::statusError(s);
    return false;
}

bool BalanceReset::reset() {
    if (!openExclusive()) return false;
    // Without its lines or codes the reset would write every total as nothing.
    m_codeWasOpen = m_tables.isOpen(TableNo::Code);
    m_tranWasOpen = m_tables.isOpen(TableNo::Tran);
    for (auto [table, wasOpen] :
         {std::pair{TableNo::Code, m_codeWasOpen}, std::pair{TableNo::Tran, m_tranWasOpen}}) {
        if (wasOpen) continue;
        if (db::Status s = m_tables.open(table, {}); !s) {
            (void)restore();  // a further failure is told; the run fails anyway
            Messages::statusError(s);
            return false;
        }
    }
    // The passes below post bills and lines before the totals go in as one set: a reset killed
    // on the way is owed to the next opening until that set is in place.
    const QString lines = m_tables.tableFile(TableNo::Tran);
    if (db::Status s = WorkFiles::MarkResetOwed(lines, m_tables.fileSystem()); !s) {
        (void)restore();  // a further failure is told; the run fails anyway
        Messages::error(QString::fromStdString(s.message()));
        return false;
    }
    m_progress.setCaption(MaintenanceText::kResettingBalances);
    m_progress.setBarVisible(true);
    m_totals = std::make_unique<BalanceTotals>();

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
    // The lines and bills were changed in place (tax lines, rounded amounts, doubled bills
    // moved, bills made): that lasts before the totals that count it go in, and so before the
    // owed reset is cleared.
    const db::Status changesLast =
        WorkFiles::SyncTables({lines, m_tables.tableFile(TableNo::Invoice)}, m_tables.fileSystem());
    if (!changesLast) readFailed(changesLast);
    const db::Status inPlace = putRewritesInPlace();
    m_totals.reset();
    // Cleared while the tables are still held: another workstation's opening reads the marker
    // once it can open them, and would take a reset still under way for one owed.
    const db::Status cleared =
        inPlace ? WorkFiles::ClearResetOwed(lines, m_tables.fileSystem()) : db::Status();
    (void)restore();  // a table left closed makes Run's answer
    bool ranThrough = m_failedRows == 0;
    // The totals go in as one set: without it none changed, whatever rows are listed.
    if (!inPlace)
        Messages::error(MaintenanceText::ResetNotDone(
            QString::fromStdString(inPlace.message()), m_failedRows, m_firstFailures.join("\n"),
            m_diskFull || inPlace.kind() == db::ErrorKind::DiskFull));
    else if (!ranThrough)
        Messages::error(
            MaintenanceText::ResetIncomplete(m_failedRows, m_firstFailures.join("\n"), m_diskFull));
    if (!inPlace) return false;
    if (!cleared) {
        Messages::error(QString::fromStdString(cleared.message()));
        ranThrough = false;
    }
    return ranThrough;
}

void BalanceReset::readFailed(const db::Status& status) {
    // Totals from part of the rows would be wrong ones: nothing is put in place, which the end
    // of the run says with this reason.
    if (m_stageFailure) m_stageFailure = status;
}

void BalanceReset::failed(int table, uint32_t recno, const db::Status& status) {
    if (status) return;
    if (status.kind() == db::ErrorKind::DiskFull) m_diskFull = true;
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
        const db::Status opened = m_tables.open(table, {db::AccessMode::Exclusive});
        if (opened) continue;
        // A table held is "in use" (by this program's own windows, or by another workstation);
        // damage is told as damage.
        if (opened.kind() == db::ErrorKind::InUse || opened.kind() == db::ErrorKind::Locked) {
            const QString file = WorkFiles::FileNameOf(m_tables.tableFile(table));
            Messages::error(heldByThisProgram(table)
                                ? MaintenanceText::HeldByOwnWindowsMessage(file)
                                : MaintenanceText::InUseElsewhereMessage(file));
        } else {
            Messages::statusError(opened);
        }
        for (int j = 0; j <= i; ++j) {
            m_tables.close(kHeld[j]);
            if (m_wasOpen[j]) (void)reopenShared(kHeld[j]);  // told; the run fails anyway
        }
        return false;
    }
    return true;
}

bool BalanceReset::heldByThisProgram(int table) {
    // The engine hands a table this program has open to every cursor that opens it again: a
    // table shared with a cursor of this program's is the one those cursors hold.
    auto held = db::Table::open(m_tables.tableFile(table).toStdString(), db::AccessMode::ReadOnly,
                                m_tables.fileSystem());
    return held.ok() && held->use_count() > 1;
}

bool BalanceReset::restore() {
    if (!m_tranWasOpen) m_tables.close(TableNo::Tran);
    if (!m_codeWasOpen) m_tables.close(TableNo::Code);
    for (int i = 0; i < 3; ++i) {
        m_tables.close(kHeld[i]);
        if (m_wasOpen[i] && !reopenShared(kHeld[i])) m_reopened = false;
    }
    return m_reopened;
}

bool BalanceReset::reopenShared(int table) {
    // Left closed, the table would be missing for every later window.
    return !ReportFailure(m_tables.open(table, {}));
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
    db::Status damaged;  // a bill number whose bytes are not a number
    const db::Status walked = visitInFileOrder(bills, [&] {
        const db::Result<double> read = bills.number(invoice);
        if (!read && damaged) damaged = read.status();
        const double number = read ? *read : 0;
        order.emplace_back(number, bills.recordNumber());
        highest = std::max(highest, number);
    });
    if (!walked) return readFailed(walked);
    if (!damaged) return readFailed(damaged);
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
        if (s) s = PostOrCancel(bills, bills.setNumber("INVOICE", highest));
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
    auto lines = ownLines();
    if (!lines.ok()) return failed(TableNo::Tran, 0, lines.status());
    db::Cursor& c = **lines;
    std::vector<std::pair<uint32_t, double>> moved;
    db::Status walked = c.first();
    for (; walked.ok() && !c.eof(); walked = c.next()) {
        const auto to =
            m_moves.find({std::llround(c.asNumber("INVOICE")), Text(c, "PATIENT").toStdString()});
        if (to != m_moves.end()) moved.emplace_back(c.recordNumber(), to->second);
    }
    if (!walked) return readFailed(walked);
    for (const auto& [recno, to] : moved) {
        db::Status s = c.goTo(recno);
        if (s) s = c.edit();
        if (s) s = PostOrCancel(c, c.setNumber("INVOICE", to));
        failed(TableNo::Tran, recno, s);
    }
}

db::Result<std::unique_ptr<db::Cursor>> BalanceReset::ownLines() {
    return db::Cursor::open(m_tables.tableFile(TableNo::Tran).toStdString(), db::AccessMode::Shared,
                            m_tables.fileSystem());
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
        if (!codes || findCode(TableNo::Code, code) == 0) return IsPaymentCode(false, {}, amount);
        it = known.emplace(code, IsPaymentCode(true, codes->asString("CODE_TYPE"), amount)).first;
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
        // The line's patient's bill, as the rule on post of lines makes it.
        if (s) s = bills.setString("PATIENT", line.patient);
        if (s) s = bills.setString("CLIENT", line.client);
        if (s) s = bills.setString("CLIENTTYPE", line.clientType);
        if (s) s = bills.setDate("DATE", line.date);
        // The practice's rate: damage stops the reset, never a bill taxed at 0.
        const db::Result<double> rate = firm ? firm->number("TAX_RATE") : 0.0;
        if (!rate) readFailed(rate.status());
        if (s) s = rate.status();
        if (s) s = bills.setNumber("TAX_RATE", *rate);
        s = PostOrCancel(bills, s);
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
        BillRunTotals& b = m_totals->bills[bill];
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
            if (MovesLastPayment(!p.paid, p.lastPaidDate, line.date)) {
                p.paid = true;
                p.lastPaidDate = line.date;
                p.lastPayment = line.amount;
            }
        } else {
            p.charges = RoundMoney(p.charges + line.amount);
            if (MovesFirstVisit(p.firstDate, line.date)) {
                p.firstDateSet = true;
                p.firstDate = line.date;
            }
            if (MovesLastVisit(p.lastDate, line.date)) p.lastDate = line.date;
        }
    }
    if (party != 0) {
        PersonTotals& f = (*partyTable)[party];
        double& total = payment ? f.familyPay : f.familyFee;
        total = RoundMoney(total + line.amount);
    }
    if (MissingRowsReport* report = MissingRowsReport::current()) {
        const QString number = QString::number(line.invoice, 'f', 0);
        if (patient == 0)
            report->add(MissingRowsReport::Patient, QString::fromStdString(line.patient));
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
    // The rows the lines name are looked up in maps made from the same walks, not by a seek
    // and a small read per row: with equal keys the lowest record number, as a seek finds.
    db::Cursor& patients = *m_tables.cursor(TableNo::Patient);
    const int first = patients.fieldIndex("FIRST_DATE");
    const int patientCode = patients.fieldIndex("CODE");
    db::Status walked = visitInFileOrder(patients, [&] {
        m_totals->patients[patients.recordNumber()].firstDate = patients.asDate(first);
        m_totals->codes[TableNo::Patient].try_emplace(patients.asString(patientCode),
                                                      patients.recordNumber());
    });
    if (!walked) return readFailed(walked);
    if (db::Cursor* contacts = m_tables.cursor(TableNo::Contact)) {
        const int code = contacts->fieldIndex("CODE");
        walked = visitInFileOrder(*contacts, [&] {
            m_totals->codes[TableNo::Contact].try_emplace(contacts->asString(code),
                                                          contacts->recordNumber());
        });
        if (!walked) return readFailed(walked);
    }
    db::Cursor& bills = *m_tables.cursor(TableNo::Invoice);
    const int number = bills.fieldIndex("INVOICE");
    walked = visitInFileOrder(bills, [&] {
        m_totals->billNumbers.try_emplace(bills.asNumber(number), bills.recordNumber());
    });
    if (!walked) return readFailed(walked);
    // The lines are added up in INVOICE order (a bill's CLIENT, LAST_PMT and the record numbers
    // of the bills made depend on it): the order's record numbers come from the tag alone and
    // the lines' fields from one pass over the file in large reads, not a small read per line.
    auto order = lines.orderRecordNumbers();
    if (!order.ok()) return readFailed(order.status());
    const LineFile file = readLines(m_tables.tableFile(TableNo::Tran), m_tables.fileSystem());
    if (!file.status.ok()) return readFailed(file.status);
    const int count = int(file.count);
    m_progress.setBarMaximum(count);
    // Rows changed after the walk: the old tax lines go, and a line whose EXTENDED has more
    // than cents or whose INVENTORY is not its UNITS is written as its rule would write it.
    std::vector<uint32_t> taxLines;
    std::vector<uint32_t> rewritten;
    int counter = 0;
    bool added = false;
    // A line held on another workstation is left out and named. When none is held, one lock
    // over them all keeps it so for the pass.
    const uint32_t heldAll = lines.table().lockRecordRange(file.count).ok() ? file.count : 0;
    for (const uint32_t recno : *order) {
        const uint32_t at = recno < file.at.size() ? file.at[recno] : 0;
        if (at == 0) continue;  // deleted, or added since the pass
        const GatheredLine& gathered = file.lines[at - 1];
        showCount(++counter, std::max(count, counter));
        if (recno > heldAll) {
            if (db::Status held = lines.table().lockRecord(recno); !held) {
                failed(TableNo::Tran, recno, held);
                continue;
            }
            lines.table().unlockRecord(recno);
        }
        if (gathered.taxLine) {
            taxLines.push_back(recno);
            continue;
        }
        if (gathered.rewritten) rewritten.push_back(recno);
        BillLine line;
        line.amount = gathered.amount;
        line.date = gathered.date;
        line.patient = file.text[gathered.patient];
        line.client = file.text[gathered.client];
        line.clientType = file.text[gathered.clientType];
        line.invoice = gathered.invoice;
        line.taxable = gathered.taxable;
        line.code = file.text[gathered.code];
        added = true;
        if (const uint32_t bill = addLine(line); bill != 0)
            m_totals->bills[bill].offerProvider(file.text[gathered.employee], gathered.item,
                                                line.date, recno);
    }
    lines.table().unlockRecordRange(heldAll);
    // A seek for a bill leaves the bills in INVOICE order, the order their totals and tax lines
    // are then written in.
    if (added) {
        if (db::Status s = bills.setIndex("INVOICE"); !s) return readFailed(s);
    }
    for (uint32_t recno : taxLines) {
        db::Status s = lines.goTo(recno);
        if (s) s = lines.deleteRecord();
        failed(TableNo::Tran, recno, s);
    }
    if (rewritten.empty()) return;
    auto own = ownLines();
    if (!own.ok()) return failed(TableNo::Tran, 0, own.status());
    db::Cursor& c = **own;
    const int extended = c.fieldIndex("EXTENDED");
    const int inventory = c.fieldIndex("INVENTORY");
    const int units = c.fieldIndex("UNITS");
    for (uint32_t recno : rewritten) {
        db::Status s = c.goTo(recno);
        if (s) s = c.edit();
        if (s) s = SetMoney(c, "EXTENDED", RoundMoney(c.asNumber(extended)));
        if (s && inventory >= 0 && units >= 0) s = CopyFieldValue(c, inventory, c, units);
        failed(TableNo::Tran, recno, PostOrCancel(c, s));
    }
}

void BalanceReset::writeBills() {
    db::Cursor& bills = *m_tables.cursor(TableNo::Invoice);
    m_progress.showFile(WorkFiles::FileNameOf(m_tables.tableFile(TableNo::Invoice)),
                        FileDescription(TableNo::Invoice));
    m_progress.showStep(MaintenanceText::kProcessingTotals);
    const auto rows = rowsInOrder(bills);
    if (!rows) return readFailed(rows.status());
    m_progress.setBarMaximum(int(rows->size()));
    // The tax lines of the bills, written once the bills are.
    std::vector<std::pair<BillLine, std::string>> taxLines;
    auto rewrite = std::make_unique<TableRewrite>(bills);
    int counter = 0;
    for (const uint32_t recno : *rows) {
        showCount(++counter, int(rows->size()));
        const BillRunTotals totals = m_totals->bills[recno];
        db::Status s = rewrite->edit(recno);
        if (s.kind() == db::ErrorKind::NotFound) continue;  // hidden from the component
        if (s) s = SetMoney(bills, "TAXABLE", totals.taxable);
        if (s) s = SetMoney(bills, "CHARGES", totals.charges);
        if (s) s = SetMoney(bills, "PAYMENTS", totals.payments);
        if (s && totals.clientSet && bills.asString("CLIENT") != totals.client)
            s = bills.setString("CLIENT", totals.client);
        // A rate whose bytes are not a number stops the reset: no bill taxed at 0.
        const db::Result<double> rate = bills.number("TAX_RATE");
        if (!rate) readFailed(rate.status());
        if (s) s = rate.status();
        const double tax = s ? BillTax(*rate, totals.taxable) : 0;
        if (s) s = SetMoney(bills, "TAX", tax);
        s = rewrite->keep(s, [&](db::Cursor& bill) {
            if (IsZeroMoney(tax)) return;
            BillLine line;
            line.amount = RoundMoney(tax);
            line.date = bill.asDate("DATE");
            line.patient = bill.asString("PATIENT");
            line.client = bill.asString("CLIENT");
            line.clientType = bill.asString("CLIENTTYPE");
            line.invoice = bill.asNumber("INVOICE");
            line.taxLine = true;
            line.code = "TAX";
            taxLines.emplace_back(
                line, totals.provider.empty() ? bill.asString("EMPLOYEE") : totals.provider);
        });
        failed(TableNo::Invoice, recno, s);
    }
    if (!stage(TableNo::Invoice, std::move(rewrite))) return;
    if (taxLines.empty()) return;
    // The tax lines are written by a cursor of their own: the totals they add are added here.
    auto own = ownLines();
    if (!own.ok()) return failed(TableNo::Tran, 0, own.status());
    db::Cursor& lines = **own;
    for (const auto& [line, employee] : taxLines) {
        db::Status s = lines.append();
        if (!s) {
            failed(TableNo::Tran, 0, s);
            continue;
        }
        if (s) s = lines.setString("CLIENT", line.client);
        if (s) s = lines.setString("CLIENTTYPE", line.clientType);
        if (s) s = lines.setString("PATIENT", line.patient);
        if (s) s = lines.setString("EMPLOYEE", employee);
        if (s) s = lines.setNumber("INVOICE", line.invoice);
        if (s) s = lines.setDate("DATE", line.date);
        // Aged from the bill's date, as bill entry's tax line.
        if (s) s = lines.setDate("AGE_DATE", line.date);
        if (s) s = lines.setString("CODE", "TAX");
        if (s) s = lines.setNumber("UNITS", 1);
        if (s)
            s = CopyFieldValue(lines, lines.fieldIndex("INVENTORY"), lines,
                               lines.fieldIndex("UNITS"));
        if (s) s = SetMoney(lines, "AMOUNT", line.amount);
        if (s) s = SetMoney(lines, "EXTENDED", line.amount);
        if (s) s = lines.setString("TAXFLAG", "Y");
        s = PostOrCancel(lines, s);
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
    const auto rows = rowsInOrder(c);
    if (!rows) return readFailed(rows.status());
    m_progress.setBarMaximum(int(rows->size()));
    auto rewrite = std::make_unique<TableRewrite>(c);
    int counter = 0;
    for (const uint32_t recno : *rows) {
        showCount(++counter, int(rows->size()));
        const PersonTotals p = totals[recno];
        db::Status s = rewrite->edit(recno);
        if (s.kind() == db::ErrorKind::NotFound) continue;  // hidden from the component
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
        failed(table, recno, rewrite->keep(s));
    }
    stage(table, std::move(rewrite));
}

bool BalanceReset::stage(int table, std::unique_ptr<TableRewrite> rewrite) {
    // After one table failed, none is put in place: the others are not written either.
    db::Status s = m_stageFailure ? rewrite->stage(m_swap) : m_stageFailure;
    // The rows of a rewrite not written are not failures of their own: the whole set stays out,
    // which the end of the run says.
    if (!s && m_stageFailure) m_stageFailure = s;
    m_rewrites.push_back({table, std::move(rewrite)});
    return s.ok();
}

db::Status BalanceReset::putRewritesInPlace() {
    db::Status swapped = m_stageFailure;
    if (swapped && !m_swap.moves.empty())
        swapped = db::swapInFiles(m_tables.cursor(m_rewrites.front().table)->table().fileSystem(),
                                  m_swap);
    for (StagedRewrite& staged : m_rewrites) {
        const db::Status s = staged.rewrite->end(swapped);
        // In place, but its index would not open again.
        if (!s && swapped)
            for (uint32_t recno : staged.rewrite->rows()) failed(staged.table, recno, s);
    }
    m_rewrites.clear();
    m_swap = {};
    m_stageFailure = {};
    return swapped;
}

void InstallBalanceReset(DuplicateBillQuestion question) {
    Maintenance().confirmBalanceReset = &BalanceReset::Confirm;
    Maintenance().resetBalances = [question](PracticeTables& tables,
                                             MaintenanceProgress& progress) {
        return BalanceReset(tables, progress, question).Run(false);
    };
}

}  // namespace tolvenix
