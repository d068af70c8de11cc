// The rule on post of bill lines: the running totals of the bill, the patient and the
// responsible party.
#include <QString>
#include <string>
#include <vector>

#include "core/field_copy.h"
#include "core/messages.h"
#include "core/money.h"
#include "core/rules_on_post.h"
#include "core/rules_on_post_messages.h"
#include "core/rules_on_post_seek.h"

namespace tolvenix {

namespace {

using rules_detail::FindByNumber;
using rules_detail::FindByText;

// Record locks taken on every row the rule will change before any of them changes, so that a
// row held by another workstation leaves all of them untouched. Locks are counted per program:
// the edit and post of each row take and give back their own, and these go when the rule ends.
class HeldRows {
public:
    HeldRows() = default;
    HeldRows(const HeldRows&) = delete;
    HeldRows& operator=(const HeldRows&) = delete;
    ~HeldRows() {
        for (const auto& [table, recno] : m_held) table->unlockRecord(recno);
    }

    db::Status hold(db::Cursor* cursor, uint32_t recno) {
        if (!cursor || recno == 0) return {};
        if (db::Status s = cursor->table().lockRecord(recno); !s) return s;
        m_held.emplace_back(&cursor->table(), recno);
        return {};
    }

private:
    std::vector<std::pair<db::Table*, uint32_t>> m_held;
};

db::Status add(db::Cursor& row, const char* field, double amount) {
    return row.setNumber(field, row.asNumber(field) + amount);
}

// What the rule reads of the line once.
struct Line {
    double amount = 0;  // EXTENDED after rounding
    int32_t date = 0;
    std::string patient;
    std::string client;
    std::string clientType;
    double invoice = 0;
    bool taxable = false;
    bool taxLine = false;  // the bill's sales-tax line: not in the bill's charges or payments
};

// A payment exactly when the line's code is a patient or insurance payment; a line whose code
// is not on file is a payment when its amount is negative.
db::Result<bool> isPayment(TFileForm& files, db::Cursor& row, double amount) {
    if (files.Code) {
        auto found = FindByText(*files.Code, "CODE", row.asString("CODE"));
        if (!found) return found.status();
        if (*found != 0) {
            const std::string type = files.Code->asString("CODE_TYPE");
            return type == "PP" || type == "IP";
        }
    }
    return amount < -0.0001;
}

db::Status addToBill(TFileForm& files, db::Cursor& bill, uint32_t recno, const Line& line,
                     bool payment) {
    if (recno != 0) {
        if (db::Status s = bill.goTo(recno); !s) return s;
        if (db::Status s = bill.edit(); !s) return s;
    } else {
        if (db::Status s = bill.append(); !s) return s;
        if (db::Status s = bill.setNumber("INVOICE", line.invoice); !s) return s;
        if (db::Status s = bill.setString("CLIENT", line.client); !s) return s;
        if (db::Status s = bill.setDate("DATE", line.date); !s) return s;
        const double taxRate = files.Firm ? files.Firm->asNumber("TAX_RATE") : 0.0;
        if (db::Status s = bill.setNumber("TAX_RATE", taxRate); !s) return s;
    }
    if (bill.asString("CLIENT") != line.client)
        if (db::Status s = bill.setString("CLIENT", line.client); !s) return s;
    if (line.taxable)
        if (db::Status s = add(bill, "TAXABLE", line.amount); !s) return s;
    if (!line.taxLine)
        if (db::Status s = add(bill, payment ? "PAYMENTS" : "CHARGES", line.amount); !s) return s;
    return {};
}

db::Status addToPatient(db::Cursor& patient, uint32_t recno, const Line& line, bool payment) {
    if (db::Status s = patient.goTo(recno); !s) return s;
    if (db::Status s = patient.edit(); !s) return s;
    if (payment) {
        if (db::Status s = add(patient, "PAYMENTS", line.amount); !s) return s;
        const int32_t lastPaid = patient.asDate("LAST_PDATE");
        if (patient.isBlank("LAST_PMT") || lastPaid == 0 || lastPaid < line.date) {
            if (db::Status s = patient.setDate("LAST_PDATE", line.date); !s) return s;
            if (db::Status s = patient.setNumber("LAST_PMT", line.amount); !s) return s;
        }
        return {};
    }
    if (db::Status s = add(patient, "CHARGES", line.amount); !s) return s;
    const int32_t first = patient.asDate("FIRST_DATE");
    if (first == 0 || first > line.date)
        if (db::Status s = patient.setDate("FIRST_DATE", line.date); !s) return s;
    const int32_t last = patient.asDate("LAST_DATE");
    if (last == 0 || last < line.date)
        if (db::Status s = patient.setDate("LAST_DATE", line.date); !s) return s;
    return {};
}

db::Status addToFamily(db::Cursor& party, uint32_t recno, const Line& line, bool payment) {
    if (db::Status s = party.goTo(recno); !s) return s;
    if (db::Status s = party.edit(); !s) return s;
    if (db::Status s = add(party, payment ? "FAMILY_PAY" : "FAMILY_FEE", line.amount); !s) {
        party.cancel();
        return s;
    }
    return party.post();
}

void cancelEdits(std::initializer_list<db::Cursor*> cursors) {
    for (db::Cursor* c : cursors)
        if (c) c->cancel();
}

}  // namespace

db::Status TranBeforePost(TFileForm& files, db::Cursor& row) {
    Line line;
    line.amount = RoundMoney(row.asNumber("EXTENDED"));
    if (db::Status s = row.setNumber("EXTENDED", line.amount); !s) return s;
    if (!files.Patient) return {};
    if (db::Status s = CopyFieldValue(row, row.fieldIndex("INVENTORY"), row,
                                      row.fieldIndex("UNITS"));
        !s)
        return s;

    line.date = row.asDate("DATE");
    line.patient = row.asString("PATIENT");
    line.client = row.asString("CLIENT");
    line.clientType = row.asString("CLIENTTYPE");
    line.invoice = row.asNumber("INVOICE");
    line.taxable = row.asBool("TAXABLE");
    line.taxLine = row.asString("TAXFLAG") == "Y";
    const QString billText = QString::number(line.invoice, 'f', 0);

    // Find every row first: a party that is not on file (or hidden from the shared cursor)
    // keeps its totals out of the post instead of landing on whichever row happens to be
    // current.
    db::Cursor& patients = *files.Patient;
    auto patientRec = FindByText(patients, "CODE", line.patient);
    if (!patientRec) return patientRec.status();

    db::Cursor* bills = files.Invoice.get();
    uint32_t billRec = 0;
    bool billReachable = bills != nullptr;
    if (bills) {
        auto found = FindByNumber(*bills, "INVOICE", line.invoice);
        if (!found) return found.status();
        billRec = *found;
        if (billRec == 0) {
            // A bill hidden from the shared cursor is not created a second time.
            auto onFile = rules_detail::NumberKeyOnFile(*bills, "INVOICE", line.invoice);
            if (!onFile) return onFile.status();
            billReachable = !*onFile;
        }
    }

    auto payment = isPayment(files, row, line.amount);
    if (!payment) return payment.status();

    db::Cursor* party = nullptr;
    uint32_t partyRec = 0;
    if (line.clientType == "G" || line.clientType == "P") {
        party = line.clientType == "G" ? files.Contact.get() : &patients;
        if (party) {
            auto found = FindByText(*party, "CODE", line.client);
            if (!found) return found.status();
            partyRec = *found;
        }
    } else {
        party = &patients;
        partyRec = *patientRec;
    }

    HeldRows held;
    for (auto [cursor, recno] : {std::pair{&patients, *patientRec}, std::pair{bills, billRec},
                                 std::pair{party, partyRec}}) {
        if (db::Status s = held.hold(cursor, recno); !s) return s;
    }

    if (billReachable) {
        if (db::Status s = addToBill(files, *bills, billRec, line, *payment); !s) {
            bills->cancel();
            return s;
        }
    }
    if (*patientRec != 0) {
        if (db::Status s = addToPatient(patients, *patientRec, line, *payment); !s) {
            cancelEdits({bills, &patients});
            return s;
        }
    }
    if (billReachable) {
        if (db::Status s = bills->post(); !s) {
            cancelEdits({bills, &patients});
            return s;
        }
    }
    if (*patientRec != 0)
        if (db::Status s = patients.post(); !s) {
            patients.cancel();
            return s;
        }
    if (partyRec != 0)
        if (db::Status s = addToFamily(*party, partyRec, line, *payment); !s) return s;

    const QString patientCode = QString::fromStdString(line.patient);
    if (*patientRec == 0) Messages::warning(TranPatientNotOnFileText.arg(patientCode, billText));
    if (!billReachable) Messages::warning(TranBillNotOnFileText.arg(billText));
    if (partyRec == 0 && !(party == &patients && line.clientType != "P"))
        Messages::warning(TranPartyNotOnFileText.arg(QString::fromStdString(line.client), billText));
    return {};
}

}  // namespace tolvenix
