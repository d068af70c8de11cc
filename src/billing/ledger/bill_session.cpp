// Opening and closing a bill: the header checks, the holds, the new bill row, the totals of the
// bill, the family and the patient, and the tax line.
#include "billing/ledger/bill_session.h"

#include <cmath>

#include "billing/ledger/bill_session_detail.h"
#include "billing/ledger/bill_texts.h"
#include "billing/lines/chart_marks.h"
#include "core/data/cursor_seek.h"
#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/data/invoice_status.h"
#include "core/data/money_field.h"
#include "core/data/row_text.h"
#include "core/data/running_totals.h"
#include "core/data/whole_post.h"
#include "core/maintenance/practice_selection.h"
#include "core/shell/messages.h"
#include "core/text/money.h"
#include "core/text/typed_number.h"

namespace tolvenix {

using bill_detail::DateOf;
using bill_detail::JulianOf;
using bill_detail::OpenOwn;
using bill_detail::Str10;

BillSession::BillSession(TFileForm& files, bool estimateMode, LockWait wait)
    : m_files(files),
      m_estimate(estimateMode),
      m_lock(AssignTableFile(files, TableNo::MultiUserLocks), std::move(wait)) {
    m_patient = OpenOwn(files, TableNo::Patient, "CODE");
    m_invoice = OpenOwn(files, m_estimate ? TableNo::Estimate : TableNo::Invoice, "INVOICE");
    m_tran = OpenOwn(files, m_estimate ? TableNo::EstimateDetail : TableNo::Tran, "ITEM");
    m_tran1 = OpenOwn(files, m_estimate ? TableNo::EstimateDetail : TableNo::Tran, "ITEM");
    m_codes = OpenOwn(files, TableNo::Code, "CODE");
    m_fees = OpenOwn(files, TableNo::FeeDetail, "BILL_CODE");
    m_employees = OpenOwn(files, TableNo::Employee, "EMPLOYEE");
    if (m_invoice) {
        // Every post of the bill row keeps its mode and its status fields.
        m_invoice->setBeforePost([this](db::Cursor& bill) {
            if (db::Status s = bill.setBool("ESTIMATE", m_estimate); !s) return s;
            return UpdateInvoiceStatus(bill);
        });
    }
    if (m_tran) {
        Messages::statusError(m_tran->setFilter("TAXFLAG <> 'Y'"));
        m_tran->setOnNewRecord([this](db::Cursor& row) { newRecord(row); });
        m_tran->setBeforePost([this](db::Cursor& row) { return beforePostHook(row); });
    }
}

BillSession::~BillSession() {
    if (m_tran) m_tran->cancel();
    releaseHolds();
}

void BillSession::setRights(bool editPosted, bool deletePosted, bool audit) {
    m_editPostedRight = editPosted;
    m_deletePostedRight = deletePosted;
    m_auditOn = audit;
}

void BillSession::setShowItemBalances(bool on) {
    m_showItems = on;
    if (m_open) openLines();
}

void BillSession::refuse(const QString& text, HeaderField field, HeaderField* focus) {
    m_lock.Unlock();
    Messages::error(text);
    if (focus) *focus = field;
}

void BillSession::failed(const db::Status& failure, HeaderField field, HeaderField* focus) {
    m_lock.Unlock();
    ReportFailure(failure);
    if (focus) *focus = field;
}

void BillSession::notTaken(const db::Status& failure, const QString& inUse, HeaderField field,
                           HeaderField* focus) {
    if (failure.kind() == db::ErrorKind::Locked)
        refuse(inUse, field, focus);
    else
        failed(failure, field, focus);
}

bool BillSession::isEmployee(const QString& code) {
    if (!m_employees || code.trimmed().isEmpty()) return false;
    return FoundOrReported(SeekKey(*m_employees, "EMPLOYEE", TextKey(code))) &&
           std::lround(m_employees->asNumber("PILOT_STAT")) != 2;
}

bool BillSession::Open(BillHeader& header, HeaderField* focus) {
    if (focus) *focus = HeaderField::None;
    if (m_open) return true;
    const bool numbered = header.bill.trimmed().isEmpty();  // a new bill after the last one
    if (!m_patient || !m_invoice || !m_tran || !m_tran1) {
        Messages::error(BillText::kInvalidPatient);
        return false;
    }
    const QString patient = header.patient.trimmed().toUpper();
    auto onPatient = patient.isEmpty() || patient == QLatin1String("0")
                         ? db::Result<bool>(false)
                         : SeekKey(*m_patient, "CODE", TextKey(patient));
    if (!onPatient || !*onPatient) {
        if (onPatient) refuse(BillText::kInvalidPatient, HeaderField::Patient, focus);
        else failed(onPatient.status(), HeaderField::Patient, focus);
        return false;
    }
    const uint32_t patientRecord = m_patient->recordNumber();
    m_clientType = Text(*m_patient, "CLIENTTYPE");
    m_clientCode = Text(*m_patient, "CLIENT");

    // A blank bill number asks for a new bill; one that is not wholly a number names none.
    const TypedNumber typed = ReadTypedNumber(header.bill, TypedDecimals::Whole);
    double number = typed.ok() ? typed.value : 0;
    if (number <= 0) {
        if (typed.blank && m_lock.Lock()) {
            // The next number after the last bill: one not read would give a number in use.
            db::Status s = m_invoice->setIndex("INVOICE");
            if (s) s = m_invoice->table().refresh();
            auto next = s ? NumberAfterLast(*m_invoice, "INVOICE") : db::Result<double>(s);
            if (!next) {
                m_lock.Unlock();
                Messages::statusError(next.status());
                if (focus) *focus = HeaderField::Bill;
                return false;
            }
            number = *next;
            header.bill = QString::number(number, 'f', 0);
        } else {
            header.bill.clear();
            number = 0;
        }
    }
    if (number <= 0) {
        refuse(BillText::kMissingInvoiceNumber, HeaderField::Bill, focus);
        return false;
    }
    if (!header.date.isValid()) {
        refuse(BillText::kMissingDate, HeaderField::Date, focus);
        return false;
    }
    if (!isEmployee(header.provider)) {
        refuse(BillText::kInvalidProvider, HeaderField::Provider, focus);
        return false;
    }

    m_client = OpenOwn(m_files, m_clientType == QLatin1String("G") ? TableNo::Contact
                                                                   : TableNo::Patient,
                       "CODE");
    const QString partyCode = m_clientType == QLatin1String("S") ? patient : m_clientCode;
    auto onParty =
        m_client ? SeekKey(*m_client, "CODE", TextKey(partyCode)) : db::Result<bool>(false);
    if (!onParty || !*onParty) {
        if (onParty) refuse(BillText::kPartyNotOnFile.arg(partyCode), HeaderField::Patient, focus);
        else failed(onParty.status(), HeaderField::Patient, focus);
        return false;
    }
    m_clientRecord = m_client->recordNumber();
    if (db::Status held = m_estimate ? db::Status() : m_client->table().lockRecord(m_clientRecord);
        !held) {
        m_clientRecord = 0;
        notTaken(held, BillText::kPartyInUse, HeaderField::Patient, focus);
        return false;
    }

    m_billDate = JulianOf(header.date);
    m_headerProvider = header.provider.trimmed().toUpper();
    m_lineProvider = m_headerProvider;
    m_lineDate = JulianOf(SystemDate().date());
    m_feeSchedule = Text(*m_patient, "FEE_CODE");
    // The patient's own schedule, unless surely missing: never the default after a failed search.
    auto onSchedule = m_feeSchedule.isEmpty() ? db::Result<bool>(false)
                                              : bill_detail::FeeScheduleExists(m_files, m_feeSchedule);
    if (!onSchedule) {
        releaseHolds();
        failed(onSchedule.status(), HeaderField::Patient, focus);
        return false;
    }
    if (!*onSchedule) m_feeSchedule = QStringLiteral("0");
    m_patientCode = patient;
    m_billNumber = number;
    // Items numbered after a part of the lines would take numbers in use: no bill opens then.
    const std::optional<double> highest = highestItem();
    if (!highest) {
        releaseHolds();
        if (focus) *focus = HeaderField::Bill;
        return false;
    }

    // A bill that could not be looked up is never made again under its number.
    auto onBill = SeekKey(*m_invoice, "INVOICE", db::IndexKey::number(number));
    // The number after the last one on file already in use: the index did not lead to the last.
    if (onBill && *onBill && numbered)
        onBill = NumberAfterLastTaken(*m_invoice, QStringLiteral("bill ") + header.bill);
    if (!onBill) {
        releaseHolds();
        failed(onBill.status(), HeaderField::Bill, focus);
        return false;
    }
    if (*onBill) {
        m_postedBill = true;
        header.patient = Text(*m_invoice, "PATIENT");
    } else {
        m_postedBill = false;
        // A typed number is checked and used under the billing lock too, so two workstations
        // never make the same bill.
        if (!m_lock.Lock()) {
            releaseHolds();
            if (focus) *focus = HeaderField::Bill;
            return false;
        }
        onBill = SeekKey(*m_invoice, "INVOICE", db::IndexKey::number(number));
        if (!onBill) {
            releaseHolds();
            failed(onBill.status(), HeaderField::Bill, focus);
            return false;
        }
        if (*onBill) {
            m_postedBill = true;
            header.patient = Text(*m_invoice, "PATIENT");
        } else if (db::Status made = openNewBill(); !made) {
            releaseHolds();
            notTaken(made, BillText::kBillInUse, HeaderField::Bill, focus);
            return false;
        }
    }
    if (Text(*m_invoice, "PATIENT").toUpper() != patient) {
        releaseHolds();
        refuse(BillText::kNotThisPatientsBill, HeaderField::Bill, focus);
        return false;
    }
    m_billRecord = m_invoice->recordNumber();
    if (db::Status held = m_invoice->table().lockRecord(m_billRecord); !held) {
        m_billRecord = 0;
        releaseHolds();
        notTaken(held, BillText::kBillInUse, HeaderField::Bill, focus);
        return false;
    }

    // The totals below are the patient's own and its party's, never another row's.
    db::Status onRows = m_patient->goTo(patientRecord);
    if (onRows) onRows = m_client->goTo(m_clientRecord);
    double stored[5] = {};  // LAST_PMT, CHARGES, PAYMENTS; FAMILY_FEE, FAMILY_PAY
    if (onRows) onRows = ReadNumbers(*m_patient, {"LAST_PMT", "CHARGES", "PAYMENTS"}, stored);
    if (onRows) onRows = ReadNumbers(*m_client, {"FAMILY_FEE", "FAMILY_PAY"}, stored + 3);
    if (!onRows) {
        releaseHolds();
        Messages::statusError(onRows);
        if (focus) *focus = HeaderField::Patient;
        return false;
    }
    m_values = {};
    m_values.firstVisit = m_patient->asDate("FIRST_DATE");
    m_values.lastVisit = m_patient->asDate("LAST_DATE");
    m_values.lastPaymentDate = m_patient->asDate("LAST_PDATE");
    m_values.lastPayment = stored[0];
    m_lastPaymentBlank = m_patient->isBlank("LAST_PMT");
    m_paymentMoved = false;
    m_paidFlags = {};
    m_billPatientFlag = false;
    m_chartMarks.clear();
    m_open = true;
    openLines();
    m_lastItem = *highest;
    CalcBalances();
    m_openCharges = m_values.totals.charges + m_values.totals.tax;
    m_openPayments = m_values.totals.payments;
    // An estimate is not in the totals yet; a bill is.
    const double openCharges = m_estimate ? 0 : m_openCharges;
    const double openPayments = m_estimate ? 0 : m_openPayments;
    m_values.priorPatientCharges = stored[1] - openCharges;
    m_values.priorPatientPayments = stored[2] - openPayments;
    m_values.priorFamilyCharges = stored[3] - openCharges;
    m_values.priorFamilyPayments = stored[4] - openPayments;
    m_lock.Unlock();
    return true;
}

db::Status BillSession::openNewBill() {
    db::Cursor& bill = *m_invoice;
    double owed[3] = {};  // COPAY, INS1_DED, INS1_DEDPD
    if (db::Status s = ReadNumbers(*m_patient, {"COPAY", "INS1_DED", "INS1_DEDPD"}, owed); !s)
        return s;
    double deductible = owed[0] + owed[1] - owed[2];
    if (MoneySign(deductible) <= 0) deductible = 0;
    double taxRate = 0;
    if (m_files.Firm)
        if (db::Status s = ReadNumbers(*m_files.Firm, {"TAX_RATE"}, &taxRate); !s) return s;
    if (db::Status s = bill.append(); !s) return s;
    db::Status s = CopyInsuranceFields(bill, *m_patient);
    if (s) s = bill.setString("EMPLOYEE", m_headerProvider.toStdString());
    // BALANCE follows from these by the bill's status rule.
    for (const char* field : {"CHARGES", "PAYMENTS"})
        if (s) s = bill.setNumber(field, 0);
    if (s) s = bill.setNumber("INVOICE", m_billNumber);
    if (s) s = bill.setString("CLIENT", m_clientCode.toStdString());
    if (s) s = bill.setString("CLIENTTYPE", m_clientType.toStdString());
    if (s) s = bill.setString("PATIENT", m_patientCode.toStdString());
    if (s) s = bill.setNumber("DEDUCTIBLE", deductible);
    if (s) s = bill.setDate("DATE", m_billDate);
    if (s) s = bill.setNumber("TAX_RATE", taxRate);
    if (s) s = bill.setBool("BILL_PAT", m_patient->asBool("BILL_PAT"));
    for (const char* field : {"INS1_PAID", "INS2_PAID", "INS3_PAID", "INS1_RESUB", "INS2_RESUB",
                              "INS3_RESUB"})
        if (s) s = bill.setBool(field, false);
    if (s) s = bill.post();
    if (!s) {
        bill.cancel();
        return s;
    }
    if (NewBillMade) NewBillMade(m_patientCode);
    return {};
}

BillSession::BillRows BillSession::OptionsRows() {
    BillRows rows;
    if (!m_billRecord || ReportFailure(m_invoice->goTo(m_billRecord))) return rows;
    rows.bill = m_invoice.get();
    if (m_client && m_clientRecord && !ReportFailure(m_client->goTo(m_clientRecord)))
        rows.party = m_client.get();
    if (FoundOrReported(SeekKey(*m_patient, "CODE", TextKey(m_patientCode))))
        rows.patient = m_patient.get();
    return rows;
}

void BillSession::SetHeader(const QString& provider, int32_t date) {
    m_headerProvider = provider.trimmed().toUpper();
    m_billDate = date;
}

void BillSession::releaseHolds() {
    m_lock.Unlock();
    if (m_invoice && m_billRecord) m_invoice->table().unlockRecord(m_billRecord);
    if (m_client && m_clientRecord && !m_estimate) m_client->table().unlockRecord(m_clientRecord);
    m_billRecord = 0;
    m_clientRecord = 0;
}

void BillSession::openLines() {
    rangeLines(*m_tran, (m_estimate || m_showItems) ? "ITEM" : "INVOICE");
}

bool BillSession::rangeLines(db::Cursor& c, const char* tag) {
    db::Status s = c.indexName() == tag ? db::Status{} : c.setIndex(tag);
    const std::string prefix = Str10(m_billNumber).toStdString();
    if (s) s = c.setRange(db::IndexKey::text(prefix), db::IndexKey::text(prefix));
    return !ReportFailure(s);
}

std::optional<bool> BillSession::hasLines() {
    if (!m_open) return false;
    if (!rangeLines(*m_tran1, "ITEM")) return std::nullopt;
    db::Status walked;
    for (walked = m_tran1->first(); walked && !m_tran1->eof(); walked = m_tran1->next())
        if (Text(*m_tran1, "TAXFLAG") != QLatin1String("Y")) return true;
    if (ReportFailure(walked)) return std::nullopt;
    return false;
}

std::optional<double> BillSession::highestItem() {
    double highest = 0;
    if (!rangeLines(*m_tran1, "ITEM")) return std::nullopt;
    db::Status walked;
    for (walked = m_tran1->first(); walked && !m_tran1->eof(); walked = m_tran1->next()) {
        const db::Result<double> item = m_tran1->number("ITEM");
        if (!(walked = item.status())) break;
        highest = std::max(highest, *item);
    }
    if (ReportFailure(walked)) return std::nullopt;
    return highest;
}

BillBalances BillSession::balances() const {
    const BillTotals& t = m_values.totals;
    BillBalances b;
    b.showTax = !IsZeroMoney(t.taxable) && !IsZeroMoney(m_values.taxRate);
    b.tax = b.showTax ? t.tax : 0;
    b.insurance = t.insurancePortion;
    b.patient = t.patientPortion + b.tax;
    b.bill = t.charges + t.payments + b.tax;
    b.patientBalance = m_values.priorPatientCharges + m_values.priorPatientPayments;
    b.familyBalance = m_values.priorFamilyCharges + m_values.priorFamilyPayments;
    if (!m_estimate && m_open) {
        b.patientBalance += b.bill;
        b.familyBalance += b.bill;
    }
    return b;
}

bool BillSession::Close() {
    if (!m_open) return true;
    if (!SettleLine()) return false;
    // Totals of lines not all read are not written: the bill stays open.
    if (!CalcBalances()) return false;
    // The bill, its tax line, the family and the patient are read and staged first and written
    // as one: a refused write or a killed program never leaves the bill's totals changed and
    // the patient's not. Each failure is shown (damage offers the repair): the bill stays open.
    WholePost post;
    if (!stageTotals(post)) return false;
    if (!m_estimate && !stageFamilyAndPatient(post)) return false;
    if (!stageTaxLine(post)) return false;
    if (ReportFailure(post.post())) return false;
    // No bill's lines while none is open; the next opening ranges them again, so a failure here
    // shows no other bill's lines in its place.
    (void)m_tran->setRange(db::IndexKey::text(Str10(-1).toStdString()),
                           db::IndexKey::text(Str10(-1).toStdString()));
    releaseHolds();
    m_open = false;
    m_values = {};
    return true;
}

bool BillSession::stageTotals(WholePost& post) {
    if (ReportFailure(m_invoice->goTo(m_billRecord))) return false;
    // Lines that could not be read are no empty bill: it is kept.
    const std::optional<bool> lines = hasLines();
    if (!lines) return false;
    if (!*lines) {
        m_values.totals = {};
        return !ReportFailure(post.remove(*m_invoice, m_billRecord));
    }
    SetInvoicePaid();
    const BillTotals& t = m_values.totals;
    const auto totals = [&](db::Cursor& bill) {
        db::Status s = bill.setString("EMPLOYEE", m_headerProvider.toStdString());
        if (s) s = bill.setDate("DATE", m_billDate);
        if (s) s = bill.setNumber("CHARGES", t.charges);
        if (s) s = bill.setNumber("PAYMENTS", t.payments);
        if (s) s = bill.setNumber("TAX_RATE", m_values.taxRate);
        if (s) s = bill.setNumber("TAX", t.tax);
        if (s) s = bill.setNumber("TAXABLE", t.taxable);
        for (int n = 0; n < 3 && s; ++n) {
            const std::string field = "INS" + std::to_string(n + 1) + "_PAID";
            if (m_paidFlags[size_t(n)]) s = bill.setBool(field, true);
        }
        if (s && m_billPatientFlag) s = bill.setBool("BILL_PAT", true);
        return s;
    };
    return !ReportFailure(post.edit(*m_invoice, m_billRecord, totals));
}

// The family's and the patient's totals change by what this session changed of the bill's
// contribution, on the rows as they are now: another window's change in between stays.
bool BillSession::stageFamilyAndPatient(WholePost& post) {
    const double charges = m_values.totals.charges + m_values.totals.tax - m_openCharges;
    const double payments = m_values.totals.payments - m_openPayments;
    const auto family = [&](db::Cursor& party) {
        db::Status s = AddToFamily(party, MoneyTotal::Charges, charges);
        if (s) s = AddToFamily(party, MoneyTotal::Payments, payments);
        return s;
    };
    if (ReportFailure(post.edit(*m_client, m_clientRecord, family))) return false;

    db::Cursor& patient = *m_patient;
    if (!FoundOrReported(SeekKey(patient, "CODE", TextKey(m_patientCode)))) return false;
    const auto own = [&](db::Cursor& row) {
        db::Status s = AddToPatient(row, MoneyTotal::Charges, charges);
        if (s) s = AddToPatient(row, MoneyTotal::Payments, payments);
        if (s) s = NoteVisits(row, m_values.firstVisit, m_values.lastVisit);
        // Another window's later payment, stored since the bill was opened, stays the last one.
        if (s && m_paymentMoved)
            s = NotePayment(row, m_values.lastPayment, m_values.lastPaymentDate);
        if (s) s = writeCharts(row);
        return s;
    };
    return !ReportFailure(post.edit(patient, patient.recordNumber(), own));
}

// The session's chart marks go onto the charts as the patient's row holds them now.
db::Status BillSession::writeCharts(db::Cursor& patient) {
    if (m_chartMarks.empty()) return {};
    auto permanent = patient.memoBytes("CHART_PERM");
    if (!permanent) return permanent.status();
    auto primary = patient.memoBytes("CHART_PRIM");
    if (!primary) return primary.status();
    chart::ChartValues perm = chart::DecodeChart(QByteArray::fromStdString(*permanent),
                                                 chart::ShortChart::Ignore);
    chart::ChartValues prim = chart::DecodeChart(QByteArray::fromStdString(*primary),
                                                 chart::ShortChart::Ignore);
    for (const ChartMark& mark : m_chartMarks)
        MarkChart(perm, prim, mark.tooth, mark.surface, mark.chartCode);
    // The stored chart picture would now show the old chart: it goes, as the patient rule on
    // post does with it, and is drawn again from the charts when it is next needed.
    db::Status s = patient.setMemoBytes("CHART_PERM", chart::EncodeChart(perm).toStdString());
    if (s) s = patient.setMemoBytes("CHART_PRIM", chart::EncodeChart(prim).toStdString());
    if (s) s = patient.setBlank("CHART");
    return s;
}

std::optional<std::vector<BillLineFacts>> BillSession::readLineFacts() {
    std::vector<BillLineFacts> facts;
    db::Cursor& c = *m_tran1;
    if (!rangeLines(c, "ITEM")) return std::nullopt;
    db::Status walked;
    for (walked = c.first(); walked && !c.eof(); walked = c.next()) {
        if (Text(c, "TAXFLAG") == QLatin1String("Y")) continue;
        BillLineFacts f;
        // Bytes that are not a number are the line's damage, never 0 in the bill's totals.
        const db::Result<double> item = c.number("ITEM");
        const db::Result<double> extended = c.number("EXTENDED");
        const db::Result<double> share = c.number("PAT_RESP");
        for (const db::Result<double>* read : {&item, &extended, &share})
            if (ReportFailure(read->status())) return std::nullopt;
        f.item = *item;
        f.extended = *extended;
        f.taxable = c.asBool("TAXABLE");
        f.billPatient = c.asBool("BILL_PAT");
        f.patientShare = *share;
        f.deductible = c.asBool("DEDUCT");
        if (findCode(Text(c, "CODE"))) {
            f.codeOnFile = true;
            f.codeType = Text(*m_codes, "CODE_TYPE");
            f.insurerPayment = {m_codes->asBool("INS1_PMT"), m_codes->asBool("INS2_PMT"),
                                m_codes->asBool("INS3_PMT")};
            f.patientStatement = m_codes->asBool("PAT_STMT");
        }
        facts.push_back(f);
    }
    if (ReportFailure(walked)) return std::nullopt;
    return facts;
}

bool BillSession::CalcBalances() {
    if (!m_open) return true;
    db::Cursor& c = *m_tran1;
    if (!rangeLines(c, "ITEM")) return false;
    // Lines of another patient are put right; lines without an item get the next numbers.
    // Totals of the lines read so far would be wrong: a walk that fails stops here.
    // A line that could not be put right is told once the pass is done; the others go on.
    FirstFailure unchanged;
    const auto store = [&](const auto& change) {
        db::Status s = c.edit();
        if (s) s = change();
        if (s) s = c.post();
        if (!s) c.cancel();
        return !unchanged.failed(s);
    };
    db::Status walked;
    for (walked = c.first(); walked && !c.eof(); walked = c.next()) {
        if (Text(c, "TAXFLAG") == QLatin1String("Y")) continue;
        if (Text(c, "PATIENT").toUpper() == m_patientCode) continue;
        store([&] {
            db::Status s = c.setString("PATIENT", m_patientCode.toStdString());
            if (s) s = c.setString("CLIENT", m_clientCode.toStdString());
            if (s) s = c.setString("CLIENTTYPE", m_clientType.toStdString());
            return s;
        });
    }
    for (bool renumbered = walked.ok(); renumbered;) {
        renumbered = false;
        double largest = 0;
        for (walked = c.first(); walked && !c.eof(); walked = c.next()) {
            if (Text(c, "TAXFLAG") == QLatin1String("Y")) continue;
            const db::Result<double> item = c.number("ITEM");
            if (!(walked = item.status())) break;
            largest = std::max(largest, *item);
        }
        if (!walked) break;
        for (walked = c.first(); walked && !c.eof(); walked = c.next()) {
            // ITEM was read strictly by the pass above.
            if (Text(c, "TAXFLAG") == QLatin1String("Y") || c.asNumber("ITEM") > 0) continue;
            if (store([&] { return c.setNumber("ITEM", largest + 1); })) {
                renumbered = true;
                break;
            }
        }
    }
    unchanged.report();
    if (ReportFailure(walked)) return false;

    double deductible = 0;
    bool insurerDue = false;
    // Without the bill's own deductible and insurers the totals would be wrong ones.
    if (m_billRecord) {
        if (ReportFailure(m_invoice->goTo(m_billRecord))) return false;
        double stored[2] = {};
        if (ReportFailure(ReadNumbers(*m_invoice, {"DEDUCTIBLE", "TAX_RATE"}, stored)))
            return false;
        deductible = stored[0];
        m_values.taxRate = stored[1];
        for (int n = 1; n <= 3; ++n) {
            const std::string ins = "INS" + std::to_string(n);
            if (m_invoice->asBool(ins + "_BILL") && !m_invoice->asBool(ins + "_PAID"))
                insurerDue = true;
        }
    }
    const std::optional<std::vector<BillLineFacts>> read = readLineFacts();
    if (!read) return false;
    const std::vector<BillLineFacts>& facts = *read;
    m_values.totals = SumBillLines(facts, deductible, insurerDue, m_values.taxRate);
    m_values.totals.taxable = RoundMoney(m_values.totals.taxable);
    m_values.totals.charges = RoundMoney(m_values.totals.charges);
    m_values.totals.payments = RoundMoney(m_values.totals.payments);
    m_lastItem = std::max(m_lastItem, m_values.totals.largestItem);

    if (m_showItems && !m_estimate) {
        std::vector<std::pair<double, double>> items;
        for (const BillLineFacts& f : facts) items.emplace_back(f.item, f.extended);
        const std::vector<double> balances = ItemBalances(items);
        size_t i = 0;
        for (walked = c.first(); walked && !c.eof() && i < balances.size(); walked = c.next()) {
            if (Text(c, "TAXFLAG") == QLatin1String("Y")) continue;
            const double wanted = balances[i++];
            // The item's balance follows its lines: a blank is none shown (not 0.00), and bytes
            // that are not a number are written over, never taken for a balance already there.
            if (!c.isBlank("ITEM_BAL")) {
                const db::Result<double> stored = c.number("ITEM_BAL");
                if (stored && *stored == wanted) continue;
            }
            store([&] { return c.setNumber("ITEM_BAL", wanted); });
        }
        unchanged.report();
        return !ReportFailure(walked);
    }
    return true;
}

void BillSession::SetInvoicePaid() {
    const BillTotals& t = m_values.totals;
    if (!m_open || !m_billRecord || ReportFailure(m_invoice->goTo(m_billRecord))) return;
    bool allPaid = true;
    for (int n = 0; n < 3; ++n) {
        const std::string ins = "INS" + std::to_string(n + 1);
        const bool billed = m_invoice->asBool(ins + "_BILL");
        if (t.insurerPaymentSeen[size_t(n)] && billed) m_paidFlags[size_t(n)] = true;
        const bool paid = m_invoice->asBool(ins + "_PAID") || m_paidFlags[size_t(n)];
        if (billed && !paid) allPaid = false;
    }
    if (t.patientStatementSeen && allPaid) m_billPatientFlag = true;
}

bool BillSession::stageTaxLine(WholePost& post) {
    db::Cursor& c = *m_tran1;
    // Without this bill's range the walk below would take another bill's tax lines for its own.
    if (!rangeLines(c, "ITEM")) return false;
    QString provider;
    std::vector<uint32_t> taxLines;
    // Every tax line of the bill is known before one is staged, or a second one would come.
    db::Status walk = c.first();
    for (; walk && !c.eof(); walk = c.next()) {
        if (Text(c, "TAXFLAG") == QLatin1String("Y"))
            taxLines.push_back(c.recordNumber());
        else if (provider.isEmpty())
            provider = Text(c, "EMPLOYEE");
    }
    if (ReportFailure(walk)) return false;
    if (provider.isEmpty()) provider = m_headerProvider;
    const double tax = m_values.totals.tax;
    size_t keep = 0;
    if (!IsZeroMoney(tax)) {
        const bool existing = !taxLines.empty();
        const auto taxLine = [&](db::Cursor& line) {
            db::Status s;
            if (!existing) s = line.setDate("DATE", m_billDate);
            auto text = [&](const char* f, const QString& v) {
                if (s) s = line.setString(f, v.toStdString());
            };
            text("CLIENT", m_clientCode);
            text("CLIENTTYPE", m_clientType);
            text("PATIENT", m_patientCode.trimmed().toUpper());
            text("EMPLOYEE", provider);
            text("CODE", BillText::kTaxCode);
            text("TAXFLAG", QStringLiteral("Y"));
            if (s) s = line.setNumber("INVOICE", m_billNumber);
            if (s) s = line.setDate("AGE_DATE", m_billDate);
            if (s) s = line.setDate("USER_DATE", m_billDate);
            if (s) s = line.setNumber("AMOUNT", tax);
            if (s) s = line.setNumber("UNITS", 1);
            if (s) s = line.setNumber("EXTENDED", tax);
            if (s) s = line.setBool("TAXABLE", false);
            return s;
        };
        db::Status s = existing ? post.edit(c, taxLines.front(), taxLine) : post.append(c, taxLine);
        if (ReportFailure(s)) return false;
        keep = existing ? 1 : 0;
    }
    for (size_t i = keep; i < taxLines.size(); ++i)
        if (ReportFailure(post.remove(c, taxLines[i]))) return false;
    return true;
}

}  // namespace tolvenix
