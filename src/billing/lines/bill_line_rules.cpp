// The rules of the bill's line cursor: a new line's defaults, the checks and values of a post,
// the side effects once the line is stored, compound codes, the automatic write-off, rights
// and audit rows before an edit or a deletion.
#include <cmath>

#include "billing/ledger/bill_session.h"
#include "billing/ledger/bill_session_detail.h"
#include "billing/ledger/bill_texts.h"
#include "billing/lines/compound_codes.h"
#include "billing/lines/pending_post.h"
#include "billing/lines/recall_date.h"
#include "core/data/cursor_seek.h"
#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/data/field_copy.h"
#include "core/data/file_form.h"
#include "core/data/money_field.h"
#include "core/data/row_text.h"
#include "core/data/running_totals.h"
#include "core/data/whole_post.h"
#include "core/maintenance/practice_selection.h"
#include "core/security/session.h"
#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/text/money.h"

namespace tolvenix {

using bill_detail::ClockText;
using bill_detail::DateOf;
using bill_detail::JulianOf;

namespace {

constexpr int kStockTries = 11;
constexpr int kDescriptionWidth = 40;

}  // namespace

bool BillSession::findCode(const QString& code) {
    return m_codes && !code.trimmed().isEmpty() &&
           FoundOrReported(SeekKey(*m_codes, "CODE", TextKey(code)));
}

bool BillSession::findFeeRow(const QString& code) {
    if (!m_fees || code.trimmed().isEmpty()) return false;
    const QString key = code.trimmed().leftJustified(10, QLatin1Char(' ')) + m_feeSchedule;
    if (m_fees->indexName() != "BILL_CODE")
        if (db::Status s = m_fees->setIndex("BILL_CODE"); !s) {
            Messages::statusError(s);  // a seek on another tag could find another code's fee
            return false;
        }
    auto found = m_fees->seek(db::IndexKey::text(key.toStdString()), db::SeekMode::Exact);
    Messages::statusError(found.status());
    return found.ok() && *found;
}

void BillSession::GetFee(const QString& code, double* fee, double* coPay) {
    *fee = 0;
    *coPay = 0;
    if (!findCode(code) || !findFeeRow(code)) return;
    double stored[3] = {};  // AMOUNT, CO_PAY, PERCENT
    // A fee whose bytes are not a number is told; no fee is offered for it.
    if (db::Status s = ReadNumbers(*m_fees, {"AMOUNT", "CO_PAY", "PERCENT"}, stored); !s) {
        Messages::statusError(s);
        return;
    }
    *fee = stored[0];
    if (IsZeroRate(*fee)) return;
    *coPay = stored[1];
    if (std::fabs(*coPay) < 0.0001) {
        const double percent = stored[2];
        if (std::fabs(percent) > 0.0001) *coPay = RoundMoney(percent * *fee / 100.0);
    }
}

void BillSession::newRecord(db::Cursor& row) {
    // Lines that could not all be read (reported) give no item: the line is numbered once they
    // can be (the balances number lines without one), never after a part of them.
    const std::optional<double> highest = highestItem();
    if (highest) m_lastItem = *highest + 1;
    const QDateTime now = Clock::instance().now();
    // A new line that did not take its bill or patient would be stored as no bill's: reported.
    db::Status s = row.setNumber("ITEM", highest ? m_lastItem : 0);
    auto text = [&](const char* field, const QString& value) {
        if (s) s = row.setString(field, value.toStdString());
    };
    text("CLIENT", m_clientCode);
    text("CLIENTTYPE", m_clientType);
    text("USER_CODE", LogonEmployee());
    if (s) s = row.setDate("USER_DATE", JulianOf(now.date()));
    text("USER_TIME", ClockText(now.time()));
    text("PATIENT", m_patientCode.trimmed());
    if (s) s = row.setNumber("INVOICE", m_billNumber);
    text("EMPLOYEE", m_lineProvider);
    if (s) s = row.setDate("DATE", m_lineDate ? m_lineDate : JulianOf(SystemDate().date()));
    if (s) s = row.setNumber("UNITS", 1);
    for (const char* field : {"BILL_PAT", "BILL_INS", "NOTE_INS", "NOTE_STMT", "TAXABLE",
                              "POSTED", "EST_BILLED", "EST_DONE", "INV_POSTED"})
        if (s) s = row.setBool(field, false);
    if (s) s = row.setBool("DEDUCT", true);
    ReportFailure(s);
}

bool BillSession::newLineEmpty() {
    return m_tran && m_tran->state() == db::CursorState::Insert &&
           QString::fromStdString(m_tran->asString("CODE")).trimmed().isEmpty() &&
           m_tran->isBlank("AMOUNT");
}

bool BillSession::NewLine() {
    if (!m_open) return false;
    if (m_tran->state() != db::CursorState::Browse && !SettleLine()) return false;
    return !ReportFailure(m_tran->append());
}

db::Status BillSession::fillAudit(db::Cursor& audit, const QString& kind) {
    db::Status s;
    for (int f = 0; s && f < audit.fieldCount(); ++f) {
        const int source = m_tran->fieldIndex(audit.fieldDef(f).name);
        if (source >= 0) s = CopyFieldValue(audit, f, *m_tran, source);
    }
    const QDateTime now = Clock::instance().now();
    const double sequence = QDate(1899, 12, 30).daysTo(now.date()) +
                            now.time().msecsSinceStartOfDay() / 86400000.0;
    if (s) s = audit.setString("AUDIT_USER", LogonEmployee().toStdString());
    if (s) s = audit.setDate("AUDIT_DATE", JulianOf(now.date()));
    if (s) s = audit.setString("AUDIT_TIME", ClockText(now.time()).toStdString());
    if (s) s = audit.setNumber("AUDIT_SEQ", std::floor(sequence));
    if (s) s = audit.setString("AUDIT_DESC", kind.toStdString());
    return s;
}

void BillSession::writeAudit(const QString& kind) {
    db::Cursor* audit = m_files.Audit.get();
    if (!m_auditOn || !audit) return;
    // An audit row not written, or written without part of the line, is reported.
    db::Status s = audit->append();
    if (s) s = fillAudit(*audit, kind);
    if (s) s = audit->post();
    if (!s) audit->cancel();
    ReportFailure(s);
}

bool BillSession::EditLine() {
    if (!m_open) return false;
    if (m_tran->state() != db::CursorState::Browse) return true;
    if (m_tran->isEmpty() || m_tran->eof()) return false;
    if (!m_estimate && m_postedBill && !m_editPostedRight) {
        Messages::error(BillText::kNoEditRight);
        return false;
    }
    writeAudit(BillText::kAuditEdited);
    return !ReportFailure(m_tran->edit());
}

void BillSession::CancelLine() { m_tran->cancel(); }

bool BillSession::SettleLine() {
    if (!m_tran || m_tran->state() == db::CursorState::Browse) return true;
    if (newLineEmpty()) {
        m_tran->cancel();
        return true;
    }
    return PostLine();
}

db::Status BillSession::beforePostHook(db::Cursor& row) {
    auto pending = std::make_shared<PendingPost>();
    m_lastPost = pending;
    LineColumn column = LineColumn::None;
    if (!lineRulesBeforePost(row, *pending, &column)) {
        pending->refused = true;
        pending->column = column;
        releaseStock(*pending);
        return {db::ErrorKind::Invalid, "The line rules refused the line."};
    }
    // A staged line's follow-ups are staged by its step with it, not written after its post.
    if (m_staging) return {};
    row.setPostOutcome([this, pending](bool stored) {
        if (stored)
            lineRulesAfterStore(*pending);
        else
            releaseStock(*pending);
    });
    return {};
}

bool BillSession::lineRulesBeforePost(db::Cursor& row, PendingPost& pending,
                                      LineColumn* column) {
    auto refuse = [&](const QString& text, LineColumn at) {
        Messages::error(text);
        *column = at;
        return false;
    };
    // A value the line could not take is reported and the line is not stored without it.
    auto failed = [&](const db::Status& failure) {
        ReportFailure(failure);
        *column = LineColumn::BillingCode;
        return false;
    };
    pending.isNew = row.state() == db::CursorState::Insert;
    db::Status s = row.setString("CLIENT", m_clientCode.toStdString());
    if (s) s = row.setString("CLIENTTYPE", m_clientType.toStdString());
    if (s) s = row.setString("PATIENT", m_patientCode.toStdString());
    const QString code = QString::fromStdString(row.asString("CODE")).trimmed();
    if (s) s = row.setString("CODE", code.toStdString());
    if (!s) return failed(s);

    // Estimates too: a line without a date could not be copied into a bill later.
    pending.date = row.asDate("DATE");
    const QDate lineDate = DateOf(pending.date);
    if (!lineDate.isValid() || lineDate.year() < 1900)
        return refuse(BillText::kInvalidDate, LineColumn::Date);
    pending.provider = QString::fromStdString(row.asString("EMPLOYEE")).trimmed();
    if (!isEmployee(pending.provider))
        return refuse(BillText::kInvalidEmployee, LineColumn::Provider);
    m_lineProvider = pending.provider;

    // A code that could not be looked up is neither on file nor the tax code to be made.
    auto onCode = m_codes && !code.isEmpty() ? SeekKey(*m_codes, "CODE", TextKey(code))
                                             : db::Result<bool>(false);
    if (!onCode) return failed(onCode.status());
    const bool onFile = *onCode;
    if (!onFile && code.toUpper() != BillText::kTaxCode)
        return refuse(BillText::kInvalidBillingCode, LineColumn::BillingCode);
    pending.createTaxCode = !onFile;
    pending.code = code;
    const QString type = onFile ? Text(*m_codes, "CODE_TYPE") : QStringLiteral("PC");
    if (s = row.setString("CODE_TYPE", type.toStdString()); !s) return failed(s);
    pending.payment = IsPaymentType(type.toStdString());

    if (onFile && m_codes->asBool("COMPOUND")) {
        pending.compound = true;
        return false;
    }
    if (!m_estimate) followPatient();
    if (!m_estimate && pending.isNew && onFile && row.isBlank("NOTES")) {
        auto notes = m_codes->memoText("NOTES");
        if (!notes) return failed(notes.status());
        if (!notes->empty() && !(s = row.setMemoText("NOTES", *notes))) return failed(s);
    }
    if (!m_estimate && pending.isNew && onFile && m_codes->asBool("RECALL")) {
        pending.recall = true;
        pending.recallCode = Text(*m_codes, "RCL_CODE");
        pending.recallType = Text(*m_codes, "RCL_TYPE");
        if (pending.recallType.isEmpty()) pending.recallType = QStringLiteral("R");
        pending.recallDesc = Text(*m_codes, "DESC").left(kDescriptionWidth);
        const QString frequency = Text(*m_codes, "RCL_FREQ");
        pending.recallDate =
            RecallDate(DateOf(pending.date), frequency.isEmpty() ? QChar() : frequency.at(0),
                       int(std::lround(m_codes->asNumber("RCL_VALUE"))));
    }
    if (!m_estimate && !takeStock(row, pending))
        return refuse(BillText::kCodeLocked, LineColumn::BillingCode);
    // Back on the code (the stock step may have moved the code cursor): its values fill the line.
    if (onFile && !findCode(code)) return refuse(BillText::kInvalidBillingCode, LineColumn::BillingCode);

    s = row.setNumber("INVENTORY", row.asNumber("UNITS"));
    const QString desc = onFile ? Text(*m_codes, "DESC") : BillText::kTaxCodeDesc;
    if (s) s = row.setString("DESC", desc.left(kDescriptionWidth).toStdString());
    if (s && row.isBlank("AMOUNT")) s = row.setNumber("AMOUNT", 0);
    pending.extended = ExtendedAmount(type, row.asNumber("UNITS"), row.asNumber("AMOUNT"));
    if (s) s = row.setNumber("EXTENDED", pending.extended);
    if (!s) return failed(s);

    if (pending.isNew) {
        if (onFile) {
            for (const char* field : {"BILL_PAT", "BILL_INS", "BILL_NEVER", "TAXABLE"})
                if (s) s = row.setBool(field, m_codes->asBool(field));
        } else {
            s = row.setBool("TAXABLE", false);
        }
        if (s && findFeeRow(code)) s = row.setBool("DEDUCT", m_fees->asBool("DEDUCT"));
        // A new line ages from its own date, as batch payments and finance charges do: left
        // empty, statements aged by item date would leave it out until a rebuild filled it.
        if (s && !m_estimate && row.asDate("AGE_DATE") == 0)
            s = row.setDate("AGE_DATE", pending.date);
        if (!s) return failed(s);
        if (onFile && findCode(code)) {
            pending.chartCode = int(std::lround(m_codes->asNumber("CHART_CODE")));
            pending.tooth = QString::fromStdString(row.asString("TOOTH")).trimmed();
            pending.surface = QString::fromStdString(row.asString("SURFACE")).trimmed().toUpper();
        }
        // The patient's share comes from the patient's own row or the line is not stored.
        auto onPatient = SeekKey(*m_patient, "CODE", TextKey(m_patientCode));
        if (!onPatient) return failed(onPatient.status());
        if (*onPatient && m_patient->asBool("CP_PATIENT")) {
            static const char* const kShares[] = {"CP_PREV", "CP_BASIC", "CP_MAJOR", "CP_ORTHO",
                                                  "CP_OTHER"};
            const int category = onFile && findCode(code)
                                     ? int(std::lround(m_codes->asNumber("CODE_CAT1")))
                                     : 0;
            const double percent =
                category >= 1 && category <= 5 ? m_patient->asNumber(kShares[category - 1]) : 0;
            s = row.setNumber("PAT_RESP", std::fabs(percent) > 0.0001
                                              ? RoundMoney(pending.extended * percent / 100.0)
                                              : 0.0);
            if (!s) return failed(s);
        }
    }
    return true;
}

// The shared patient cursor goes to the billed patient, so that windows reading "the current
// patient" from it follow the bill. A row another window has in edit there is left alone.
void BillSession::followPatient() {
    db::Cursor* shared = m_files.Patient.get();
    if (!shared || m_patientCode.trimmed().isEmpty() ||
        shared->state() != db::CursorState::Browse)
        return;
    // Only a courtesy to other windows (the bill itself never reads this cursor), but one left
    // on another row after a failed search must not pass unseen.
    ReportFailure(SeekKey(*shared, "CODE", TextKey(m_patientCode)));
}

// Stock goes with the line: a new or edited line takes its units from its code, a line whose
// code changed gives its earlier units back to the earlier code. The code rows are locked now
// and changed only once the line is stored.
bool BillSession::takeStock(db::Cursor& row, PendingPost& pending) {
    double stored = row.asNumber("INVENTORY");
    if (row.state() == db::CursorState::Edit && m_tran1->goTo(row.recordNumber()).ok()) {
        const QString before = Text(*m_tran1, "CODE");
        if (before.compare(pending.code, Qt::CaseInsensitive) != 0) {
            if (findCode(before) && m_codes->asBool("INVENTORY"))
                pending.stock.push_back(
                    {m_codes->recordNumber(), m_tran1->asNumber("INVENTORY"), before, false});
            stored = 0;
        }
    }
    if (findCode(pending.code) && m_codes->asBool("INVENTORY")) {
        pending.stock.push_back(
            {m_codes->recordNumber(), stored - row.asNumber("UNITS"), pending.code, true});
        // The rules run inside the line's post, so the row is in edit and a logical field
        // takes any value; a row not in edit would fail that post, which is reported.
        (void)row.setBool("INV_POSTED", true);
    }
    std::vector<PendingPost::Stock> held;
    for (const PendingPost::Stock& each : pending.stock) {
        bool locked = false;
        for (int attempt = 0; attempt < kStockTries && !locked; ++attempt)
            locked = m_codes->table().lockRecord(each.record).ok();
        if (!locked) {
            pending.stock = held;
            releaseStock(pending);
            return false;
        }
        held.push_back(each);
    }
    return true;
}

db::Status BillSession::addStock(uint32_t record, double change) {
    db::Status s = m_codes->goTo(record);
    if (s) s = m_codes->edit();
    if (s) s = addOnHand(*m_codes, change);
    if (s) s = m_codes->post();
    if (!s) m_codes->cancel();
    return s;
}

void BillSession::unmarkStockTaken(uint32_t line) {
    auto own = db::Cursor::open(m_tran->table().path(), db::AccessMode::Shared,
                                m_tran->table().fileSystem());
    db::Status s = own.ok() ? (*own)->goTo(line) : own.status();
    if (s) s = (*own)->edit();
    if (s) s = (*own)->setBool("INV_POSTED", false);
    if (s) s = (*own)->post();
    if (!s) Messages::error(BillText::kUnmarkFailed.arg(FailureText(s)));
}

void BillSession::releaseStock(PendingPost& pending) {
    for (const PendingPost::Stock& each : pending.stock) m_codes->table().unlockRecord(each.record);
    pending.stock.clear();
}

// The tax code is made only when it is surely missing, never after a failed search.
bool BillSession::taxCodeMissing(const PendingPost& pending) {
    if (!pending.createTaxCode || !m_files.Code) return false;
    if (!m_codes) return true;
    auto onFile = SeekKey(*m_codes, "CODE", TextKey(pending.code));
    return !ReportFailure(onFile) && !*onFile;
}

db::Status BillSession::fillTaxCode(db::Cursor& code) {
    db::Status s = code.setString("CODE", BillText::kTaxCode.toStdString());
    if (s) s = code.setString("DESC", BillText::kTaxCodeDesc.toStdString());
    if (s) s = code.setString("CODE_TYPE", "PC");
    for (const char* flag : {"TAXABLE", "INVENTORY", "RX_LABEL", "RECALL"})
        if (s) s = code.setBool(flag, false);
    return s;
}

db::Status BillSession::fillRecall(db::Cursor& recall, const PendingPost& pending) const {
    db::Status s = recall.setString("CLIENT", m_patientCode.toStdString());
    if (s) s = recall.setString("PATIENT", m_patientCode.toStdString());
    if (s) s = recall.setString("EMPLOYEE", pending.provider.toStdString());
    if (s) s = recall.setString("PROCEDURE", pending.recallCode.toStdString());
    if (s) s = recall.setString("RCL_TYPE", pending.recallType.toStdString());
    if (s) s = recall.setString("DESC", pending.recallDesc.toStdString());
    if (s && pending.recallDate.isValid()) s = recall.setDate("DATE", JulianOf(pending.recallDate));
    return s;
}

db::Status BillSession::addOnHand(db::Cursor& code, double change) {
    double onHand = 0;
    db::Status s = ReadNumbers(code, {"ON_HAND"}, &onHand);
    if (s) s = code.setNumber("ON_HAND", onHand + change);
    return s;
}

void BillSession::lineRulesAfterStore(PendingPost& pending) {
    // The line is stored whatever befalls these; each failure is told.
    if (taxCodeMissing(pending)) {
        db::Cursor& code = *m_files.Code;
        db::Status s = code.append();
        if (s) s = fillTaxCode(code);
        if (s) s = code.post();
        if (!s) {
            code.cancel();
            Messages::error(BillText::NotSavedMessage(
                QStringLiteral("the tax code %1").arg(BillText::kTaxCode), FailureText(s)));
        }
    }
    for (const PendingPost::Stock& each : pending.stock) {
        if (each.change != 0) {
            if (db::Status s = addStock(each.record, each.change); !s) {
                Messages::error(
                    BillText::NotSavedMessage(BillText::StockOf(each.code), FailureText(s)));
                if (each.lineOwn) pending.stockNotTaken = true;
            }
        }
        m_codes->table().unlockRecord(each.record);
    }
    if (pending.recall && m_files.Recall) {
        db::Cursor& recall = *m_files.Recall;
        db::Status s = recall.append();
        if (s) s = fillRecall(recall, pending);
        if (s) s = recall.post();
        if (!s) {
            recall.cancel();
            Messages::error(
                BillText::NotSavedMessage(BillText::RecallFor(pending.code), FailureText(s)));
        }
    }
    noteStored(pending);
}

void BillSession::noteStored(const PendingPost& pending) {
    if (pending.chartCode > 0 && !m_estimate)
        m_chartMarks.push_back({pending.tooth, pending.surface, pending.chartCode});
    // The visit and payment dates the closing gives the patient.
    BillWorkingValues& v = m_values;
    if (pending.payment) {
        if (MovesLastPayment(m_lastPaymentBlank, v.lastPaymentDate, pending.date)) {
            v.lastPaymentDate = pending.date;
            v.lastPayment = pending.extended;
            m_lastPaymentBlank = false;
            m_paymentMoved = true;
        }
    } else {
        if (MovesFirstVisit(v.firstVisit, pending.date)) v.firstVisit = pending.date;
        if (MovesLastVisit(v.lastVisit, pending.date)) v.lastVisit = pending.date;
    }
}

bool BillSession::PostLine(LineColumn* column) {
    if (column) *column = LineColumn::None;
    if (!m_open || m_tran->state() == db::CursorState::Browse) return true;
    m_lastPost.reset();
    const db::Status posted = m_tran->post();
    const std::shared_ptr<PendingPost> pending = m_lastPost;
    if (posted.ok()) {
        if (pending) afterPost(*pending);
        return true;
    }
    if (pending && pending->compound) {
        m_tran->cancel();
        const bool expanded = expandCompound(pending->code, pending->date, pending->provider);
        CalcBalances();
        return expanded;
    }
    if (pending && pending->refused) {
        if (column) *column = pending->column;
        return false;
    }
    Messages::statusError(posted);
    return false;
}

void BillSession::afterPost(const PendingPost& pending) {
    m_lineDate = pending.date;
    if (pending.stockNotTaken) unmarkStockTaken(m_tran->recordNumber());
    // A write-off not made has told why; the line it follows is stored either way.
    if (pending.isNew && !m_inWriteOff)
        (void)autoWriteOff(pending.code, pending.extended);
    CalcBalances();
}

bool BillSession::writeOffOf(const QString& code, double extended, QString* writeOff,
                             double* amount) {
    writeOff->clear();
    if (!findFeeRow(code)) return true;
    *writeOff = Text(*m_fees, "WO_CODE").toUpper();
    if (writeOff->isEmpty()) return true;
    double stored[2] = {};  // WO_AMOUNT, WO_PERCENT
    if (db::Status s = ReadNumbers(*m_fees, {"WO_AMOUNT", "WO_PERCENT"}, stored); !s) {
        Messages::statusError(s);
        return false;
    }
    *amount = stored[0];
    if (IsZeroMoney(*amount)) *amount = RoundMoney(extended * stored[1] / 100.0);
    return true;
}

// The fee schedule's automatic write-off after a new line; never after a write-off it made.
bool BillSession::autoWriteOff(const QString& code, double extended) {
    QString writeOff;
    double amount = 0;
    if (!writeOffOf(code, extended, &writeOff, &amount)) return false;
    if (writeOff.isEmpty()) return true;
    if (!NewLine()) return false;
    db::Status s = m_tran->setNumber("AMOUNT", amount);
    if (s) s = m_tran->setString("CODE", writeOff.toStdString());
    if (ReportFailure(s)) {
        m_tran->cancel();
        return false;
    }
    m_inWriteOff = true;
    const bool posted = PostLine();
    m_inWriteOff = false;
    if (!posted) m_tran->cancel();
    return posted;
}

std::optional<QList<CompoundPart>> BillSession::compoundParts(const QString& code) {
    auto parts = ExpandCompoundCode(code, [this](const QString& part)
                                              -> std::optional<QList<CompoundPart>> {
        if (!findCode(part) || !m_codes->asBool("COMPOUND")) return std::nullopt;
        QList<CompoundPart> list;
        for (int n = 1; n <= 5; ++n) {
            const std::string suffix = std::to_string(n);
            const QString inner = Text(*m_codes, ("CODE" + suffix).c_str());
            if (!inner.isEmpty()) list.append({inner, m_codes->asNumber("UNITS" + suffix)});
        }
        return list;
    });
    if (!parts) Messages::error(BillText::kCompoundTooLong);
    return parts;
}

bool BillSession::expandCompound(const QString& code, int32_t date, const QString& provider) {
    const auto parts = compoundParts(code);
    if (!parts) return false;
    for (const CompoundPart& part : *parts) {
        if (!NewLine()) return false;
        bool defaultsTaken = false;
        if (ReportFailure(setPartFields(part, date, provider, &defaultsTaken)) ||
            !defaultsTaken) {
            m_tran->cancel();
            return false;
        }
        if (!PostLine()) return false;
    }
    return true;
}

db::Status BillSession::setPartFields(const CompoundPart& part, int32_t date,
                                      const QString& provider, bool* defaultsTaken) {
    *defaultsTaken = false;
    db::Status s = m_tran->setDate("DATE", date);
    if (s) s = m_tran->setString("EMPLOYEE", provider.toStdString());
    if (s) s = m_tran->setString("PATIENT", m_patientCode.toStdString());
    if (s) s = m_tran->setString("CODE", part.code.toStdString());
    if (s) s = m_tran->setNumber("UNITS", part.units);
    // Defaults not taken for a code on file were reported; a code not on file is refused by
    // the line's post, with its own message.
    if (s) *defaultsTaken = SetCodeDefaults() || !findCode(part.code);
    return s;
}

bool BillSession::SetCodeDefaults(bool postCompound) {
    if (!m_open) return false;
    if (m_tran->state() == db::CursorState::Browse) {
        if (m_tran->isEmpty() ? ReportFailure(m_tran->append()) : !EditLine()) return false;
    }
    const QString code = QString::fromStdString(m_tran->asString("CODE")).trimmed();
    if (!findCode(code)) return false;
    if (m_codes->asBool("COMPOUND")) return postCompound ? PostLine() : true;
    db::Status s;
    if (m_tran->isBlank("NOTES")) {
        auto notes = m_codes->memoText("NOTES");
        if (!notes) s = notes.status();
        else if (!notes->empty()) s = m_tran->setMemoText("NOTES", *notes);
    }
    double fee = 0, coPay = 0;
    GetFee(code, &fee, &coPay);
    if (s) s = m_tran->setNumber("AMOUNT", fee);
    if (s) s = m_tran->setNumber("PAT_RESP", coPay);
    return !ReportFailure(s);
}

bool BillSession::DeleteLine(LineColumn* column) {
    if (column) *column = LineColumn::None;
    if (!m_open) return false;
    if (m_tran->state() == db::CursorState::Insert) {
        m_tran->cancel();
        return true;
    }
    m_tran->cancel();
    if (m_tran->isEmpty() || m_tran->eof()) return false;
    if (!m_estimate && m_postedBill && !m_deletePostedRight) {
        Messages::error(BillText::kNoDeleteRight);
        return false;
    }
    // The audit row, the deletion and the stock given back are staged first and written as one.
    WholePost post;
    if (m_auditOn && m_files.Audit &&
        ReportFailure(post.append(*m_files.Audit, [&](db::Cursor& audit) {
            return fillAudit(audit, BillText::kAuditDeleted);
        })))
        return false;
    const uint32_t line = m_tran->recordNumber();
    const double inventory = m_tran->asNumber("INVENTORY");
    const QString lineCode = QString::fromStdString(m_tran->asString("CODE")).trimmed();
    if (!m_estimate && findCode(lineCode) && m_codes->asBool("INVENTORY")) {
        // The code row is taken in one attempt.
        const db::Status s = post.edit(*m_codes, m_codes->recordNumber(), [&](db::Cursor& code) {
            return addOnHand(code, inventory);
        });
        if (s.kind() == db::ErrorKind::Locked) {
            Messages::error(BillText::kCodeLocked);
            if (column) *column = LineColumn::BillingCode;
            return false;
        }
        if (ReportFailure(s)) return false;
    }
    db::Status deleted = post.remove(*m_tran, line);
    if (deleted) deleted = post.post();
    if (!deleted.ok()) {
        Messages::statusError(deleted);
        return false;
    }
    // The grid stands on the next line, or on the last when the deleted one was.
    db::Status moved = m_tran->next();
    if (moved && m_tran->eof()) moved = m_tran->last();
    if (ReportFailure(moved)) return false;
    SetInvoicePaid();
    CalcBalances();
    return true;
}

bool BillSession::DeleteAllLines() {
    if (!m_open) return false;
    m_tran->cancel();
    db::Status s;
    for (s = m_tran->first(); s && !m_tran->eof() && !m_tran->isEmpty(); s = m_tran->first()) {
        if (!DeleteLine()) return false;
    }
    // Lines that could not be read are not deleted: the bill is not empty.
    return !ReportFailure(s);
}

}  // namespace tolvenix
