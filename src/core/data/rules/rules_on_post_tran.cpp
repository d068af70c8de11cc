// The rule on post of bill lines: the running totals of the bill, the patient and the
// responsible party.
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "core/data/data_dictionary.h"
#include "core/data/field_copy.h"
#include "core/data/missing_rows_report.h"
#include "core/data/money_field.h"
#include "core/data/row_snapshots.h"
#include "core/data/rules/bill_line.h"
#include "core/data/rules/held_rows.h"
#include "core/data/rules/rules_on_post.h"
#include "core/data/rules/rules_on_post_messages.h"
#include "core/data/rules/rules_on_post_seek.h"
#include "core/data/running_totals.h"
#include "core/data/whole_post.h"
#include "core/shell/messages.h"
#include "core/text/money.h"

namespace tolvenix {

namespace {

using rules_detail::FindByNumber;
using rules_detail::FindByText;

int addedInFull = 0;
WholePost* stagingPost = nullptr;

// A payment exactly when the line's code is a patient or insurance payment; a line whose code
// is not on file is a payment when its amount is negative.
db::Result<bool> isPayment(TFileForm& files, const std::string& code, double amount) {
    if (files.Code) {
        auto found = FindByText(*files.Code, "CODE", code);
        if (!found) return found.status();
        if (*found != 0) return IsPaymentCode(true, files.Code->asString("CODE_TYPE"), amount);
    }
    return IsPaymentCode(false, {}, amount);
}

// The line's amount added to the bill in edit (or a new bill, made for the line).
db::Status fillBill(TFileForm& files, db::Cursor& bill, bool isNew, const BillLine& line,
                    bool payment) {
    if (isNew) {
        if (db::Status s = bill.setNumber("INVOICE", line.invoice); !s) return s;
        // The bill belongs to the line's patient, as a bill begun in the billing window does:
        // the patient's bill list and balance are made of the bills bearing its code.
        if (db::Status s = bill.setString("PATIENT", line.patient); !s) return s;
        if (db::Status s = bill.setString("CLIENT", line.client); !s) return s;
        if (db::Status s = bill.setString("CLIENTTYPE", line.clientType); !s) return s;
        if (db::Status s = bill.setDate("DATE", line.date); !s) return s;
        // A rate whose bytes are not a number is damage, never a bill taxed at 0.
        const db::Result<double> taxRate = files.Firm ? files.Firm->number("TAX_RATE") : 0.0;
        if (!taxRate) return taxRate.status();
        if (db::Status s = bill.setNumber("TAX_RATE", *taxRate); !s) return s;
    }
    if (bill.asString("CLIENT") != line.client)
        if (db::Status s = bill.setString("CLIENT", line.client); !s) return s;
    if (line.taxable)
        if (db::Status s = AddMoney(bill, "TAXABLE", line.amount); !s) return s;
    if (!line.taxLine)
        if (db::Status s = AddMoney(bill, payment ? "PAYMENTS" : "CHARGES", line.amount); !s)
            return s;
    return {};
}

db::Status addToBill(TFileForm& files, db::Cursor& bill, uint32_t recno, const BillLine& line,
                     bool payment) {
    if (recno != 0) {
        if (db::Status s = bill.goTo(recno); !s) return s;
        if (db::Status s = bill.edit(); !s) return s;
    } else if (db::Status s = bill.append(); !s) {
        return s;
    }
    return fillBill(files, bill, recno == 0, line, payment);
}

// The line's amount added to the patient in edit.
db::Status fillPatient(db::Cursor& patient, const BillLine& line, bool payment) {
    const MoneyTotal total = payment ? MoneyTotal::Payments : MoneyTotal::Charges;
    if (db::Status s = AddToPatient(patient, total, line.amount); !s) return s;
    if (line.takenOut) return {};
    return payment ? NotePayment(patient, line.amount, line.date)
                   : NoteVisits(patient, line.date, line.date);
}

db::Status addToPatient(db::Cursor& patient, uint32_t recno, const BillLine& line, bool payment) {
    if (db::Status s = patient.goTo(recno); !s) return s;
    if (db::Status s = patient.edit(); !s) return s;
    return fillPatient(patient, line, payment);
}

db::Status addToFamily(db::Cursor& party, uint32_t recno, const BillLine& line, bool payment) {
    if (db::Status s = party.goTo(recno); !s) return s;
    if (db::Status s = party.edit(); !s) return s;
    const MoneyTotal total = payment ? MoneyTotal::Payments : MoneyTotal::Charges;
    if (db::Status s = AddToFamily(party, total, line.amount); !s) {
        party.cancel();
        return s;
    }
    return party.post();
}

void cancelEdits(std::initializer_list<db::Cursor*> cursors) {
    for (db::Cursor* c : cursors)
        if (c) c->cancel();
}

// The rows a line changes, found before any of them changes. A record number of 0 means the
// row is not on file (or hidden from the shared cursor): its totals are left out.
struct Rows {
    db::Cursor* patients = nullptr;
    uint32_t patient = 0;
    db::Cursor* bills = nullptr;  // nullptr: the bill is not changed
    uint32_t bill = 0;            // 0 with `bills`: a new bill
    db::Cursor* party = nullptr;  // the responsible party's table
    uint32_t partyRow = 0;
    bool partyIsPatient = false;  // "S": the line's own patient answers for it
    bool payment = false;
};

db::Result<Rows> findRows(TFileForm& files, const BillLine& line) {
    Rows rows;
    rows.patients = files.Patient.get();
    auto patient = FindByText(*rows.patients, "CODE", line.patient);
    if (!patient) return patient.status();
    rows.patient = *patient;

    if (files.Invoice) {
        auto bill = FindByNumber(*files.Invoice, "INVOICE", line.invoice);
        if (!bill) return bill.status();
        rows.bill = *bill;
        // A bill hidden from the shared cursor is neither changed nor made a second time.
        auto hidden = *bill != 0
                          ? db::Result<bool>(false)
                          : rules_detail::NumberKeyOnFile(*files.Invoice, "INVOICE", line.invoice);
        if (!hidden) return hidden.status();
        // Taking a line out never makes its bill.
        if (!*hidden && !(line.takenOut && *bill == 0)) rows.bills = files.Invoice.get();
    }

    auto payment = isPayment(files, line.code, line.amount);
    if (!payment) return payment.status();
    // The bill's tax is part of its charges, whatever its sign.
    rows.payment = *payment && !line.taxLine;

    if (line.clientType == "G" || line.clientType == "P") {
        rows.party = line.clientType == "G" ? files.Contact.get() : rows.patients;
        if (rows.party) {
            auto party = FindByText(*rows.party, "CODE", line.client);
            if (!party) return party.status();
            rows.partyRow = *party;
        }
    } else {
        rows.party = rows.patients;
        rows.partyRow = rows.patient;
        rows.partyIsPatient = true;
    }
    return rows;
}

// Bill, then patient, then responsible party, each through its own rule on post. A bill made
// for the line joins `saved` as soon as it is stored.
db::Status addLine(TFileForm& files, const BillLine& line, const Rows& rows, RowSnapshots& saved) {
    if (rows.bills) {
        if (db::Status s = addToBill(files, *rows.bills, rows.bill, line, rows.payment); !s) {
            rows.bills->cancel();
            return s;
        }
    }
    if (rows.patient != 0) {
        if (db::Status s = addToPatient(*rows.patients, rows.patient, line, rows.payment); !s) {
            cancelEdits({rows.bills, rows.patients});
            return s;
        }
    }
    if (rows.bills) {
        const db::Status posted = rows.bills->post();
        if (rows.bill == 0 && rows.bills->state() == db::CursorState::Browse)
            saved.added(*rows.bills, rows.bills->recordNumber());
        if (!posted) {
            cancelEdits({rows.bills, rows.patients});
            return posted;
        }
    }
    if (rows.patient != 0) {
        if (db::Status s = rows.patients->post(); !s) {
            rows.patients->cancel();
            return s;
        }
    }
    if (rows.partyRow != 0) return addToFamily(*rows.party, rows.partyRow, line, rows.payment);
    return {};
}

// The same changes as addLine, staged into `post` instead of written.
db::Status stageLine(WholePost& post, TFileForm& files, const BillLine& line, const Rows& rows) {
    const MoneyTotal total = rows.payment ? MoneyTotal::Payments : MoneyTotal::Charges;
    db::Status s;
    if (rows.bills) {
        const auto bill = [&](db::Cursor& row) {
            return fillBill(files, row, rows.bill == 0, line, rows.payment);
        };
        s = rows.bill ? post.edit(*rows.bills, rows.bill, bill) : post.append(*rows.bills, bill);
    }
    if (s && rows.patient != 0)
        s = post.edit(*rows.patients, rows.patient,
                      [&](db::Cursor& row) { return fillPatient(row, line, rows.payment); });
    if (s && rows.partyRow != 0)
        s = post.edit(*rows.party, rows.partyRow,
                      [&](db::Cursor& row) { return AddToFamily(row, total, line.amount); });
    return s;
}

void reportRowsNotOnFile(const BillLine& line, const Rows& rows) {
    const QString bill = QString::number(line.invoice, 'f', 0);
    if (MissingRowsReport* report = MissingRowsReport::current()) {
        if (rows.patient == 0)
            report->add(MissingRowsReport::Patient, QString::fromStdString(line.patient));
        if (!rows.bills) report->add(MissingRowsReport::Bill, bill);
        if (rows.partyRow == 0 && !rows.partyIsPatient)
            report->add(MissingRowsReport::Party, QString::fromStdString(line.client));
        return;
    }
    if (rows.patient == 0)
        Messages::warning(TranPatientNotOnFileText.arg(QString::fromStdString(line.patient), bill));
    if (!rows.bills) Messages::warning(TranBillNotOnFileText.arg(bill));
    // A patient who answers for himself was reported as the patient.
    if (rows.partyRow == 0 && !rows.partyIsPatient)
        Messages::warning(TranPartyNotOnFileText.arg(QString::fromStdString(line.client), bill));
}

// A line that is not written leaves no totals behind.
void takeBack(RowSnapshots& saved, const BillLine& line) {
    if (!saved.restore())
        Messages::error(TranTotalsNotTakenBackText.arg(QString::number(line.invoice, 'f', 0)));
}

// An amount or bill number whose bytes are not a number is the row's damage, never 0.
db::Result<BillLine> readLine(db::Cursor& row) {
    const db::Result<double> amount = row.number("EXTENDED");
    if (!amount) return amount.status();
    const db::Result<double> invoice = row.number("INVOICE");
    if (!invoice) return invoice.status();
    BillLine line;
    line.amount = RoundMoney(*amount);
    line.date = row.asDate("DATE");
    line.patient = row.asString("PATIENT");
    line.client = row.asString("CLIENT");
    line.clientType = row.asString("CLIENTTYPE");
    line.invoice = *invoice;
    line.taxable = row.asBool("TAXABLE");
    line.taxLine = row.asString("TAXFLAG") == "Y";
    line.code = row.asString("CODE");
    return line;
}

// An edited line as it is stored, to be taken out of the totals before the line as it is now
// goes in, so an edit adds only its change.
db::Result<BillLine> storedLine(db::Cursor& row) {
    auto stored =
        db::Cursor::open(row.table().path(), db::AccessMode::ReadOnly, row.table().fileSystem());
    if (!stored) return stored.status();
    if (db::Status s = (*stored)->goTo(row.recordNumber()); !s) return s;
    auto read = readLine(**stored);
    if (!read) return read.status();
    BillLine line = *read;
    line.amount = -line.amount;
    line.takenOut = true;
    return line;
}

}  // namespace

TranLinesAddedInFull::TranLinesAddedInFull() { ++addedInFull; }

TranTotalsStaged::TranTotalsStaged(WholePost& post) : m_outer(stagingPost) {
    stagingPost = &post;
}
TranTotalsStaged::~TranTotalsStaged() { stagingPost = m_outer; }
TranLinesAddedInFull::~TranLinesAddedInFull() { --addedInFull; }

db::Status TranBeforePost(TFileForm& files, db::Cursor& row) {
    const db::Result<double> extended = row.number("EXTENDED");
    if (!extended) return extended.status();
    if (db::Status s = SetMoney(row, "EXTENDED", RoundMoney(*extended)); !s) return s;
    // Every table the totals are read from or written to: one closed would leave the line's
    // amount out of a total, or take a payment for a charge.
    for (int table :
         {TableNo::Patient, TableNo::Invoice, TableNo::Code, TableNo::Contact, TableNo::Firm})
        if (db::Status s = rules_detail::OpenForRule(files, table); !s) return s;
    if (!files.Patient) return {};
    if (db::Status s =
            CopyFieldValue(row, row.fieldIndex("INVENTORY"), row, row.fieldIndex("UNITS"));
        !s)
        return s;

    std::vector<BillLine> lines;
    if (row.state() == db::CursorState::Edit && addedInFull == 0) {
        auto before = storedLine(row);
        if (!before) return before.status();
        lines.push_back(*before);
    }
    auto now = readLine(row);
    if (!now) return now.status();
    lines.push_back(*now);
    const BillLine& line = lines.back();

    std::vector<Rows> rowsOf;
    for (const BillLine& each : lines) {
        auto rows = findRows(files, each);
        if (!rows) return rows.status();
        rowsOf.push_back(*rows);
    }
    if (stagingPost) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (db::Status s = stageLine(*stagingPost, files, lines[i], rowsOf[i]); !s) return s;
        reportRowsNotOnFile(line, rowsOf.back());
        return {};
    }
    // Held, and remembered as they were, until the line itself is written.
    auto held = std::make_shared<HeldRows>();
    auto saved = std::make_shared<RowSnapshots>();
    for (const Rows& rows : rowsOf) {
        for (auto [cursor, recno] :
             {std::pair{rows.patients, rows.patient}, std::pair{rows.bills, rows.bill},
              std::pair{rows.party, rows.partyRow}}) {
            if (!cursor || recno == 0) continue;
            if (db::Status s = held->hold(*cursor, recno); !s) return s;
            if (db::Status s = saved->take(*cursor, recno); !s) return s;
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (db::Status s = addLine(files, lines[i], rowsOf[i], *saved); !s) {
            takeBack(*saved, line);
            return s;
        }
    }
    reportRowsNotOnFile(line, rowsOf.back());
    row.setPostOutcome([held, saved, line](bool stored) {
        if (!stored) takeBack(*saved, line);
    });
    return {};
}

}  // namespace tolvenix
