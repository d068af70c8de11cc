#include "core/maintenance/maintenance_repairs.h"

#include "core/data/cursor_seek.h"
#include "core/data/data_dictionary.h"
#include "core/data/invoice_status.h"
#include "core/data/row_text.h"

namespace tolvenix {

namespace {

using db::Cursor;

// The repairs set fields of a row in insert: a text or logical field takes any value (text is
// cut to its width), and a field an older layout lacks is passed by, as the repair intends.
// So the setters' answers below carry nothing to act on.
void setText(Cursor& c, const char* field, const QString& value) {
    (void)c.setString(field, value.toStdString());
}

// Sets a yes/no flag false, whichever way the layout keeps it.
void setFalse(Cursor& c, const char* field) {
    const int i = c.fieldIndex(field);
    if (i < 0) return;
    if (c.fieldDef(i).type == db::FieldType::Logical) {
        (void)c.setBool(i, false);
    } else {
        (void)c.setString(i, "N");
    }
}

// The patient of code `code`, nullptr when none is on file (or the code is blank). A search
// that fails is no missing patient: it stops the copy.
db::Result<Cursor*> findPatient(PracticeTables& tables, const QString& code) {
    Cursor* patient = tables.cursor(TableNo::Patient);
    if (!patient || code.isEmpty()) return nullptr;
    auto found = SeekKey(*patient, "CODE", TextKey(code));
    if (!found) return found.status();
    return *found ? patient : nullptr;
}

db::Status clientFromPatient(Cursor& row, PracticeTables& tables) {
    auto patient = findPatient(tables, Text(row, "PATIENT"));
    if (!patient) return patient.status();
    if (*patient) {
        setText(row, "CLIENT", Text(**patient, "CLIENT"));
        setText(row, "CLIENTTYPE", Text(**patient, "CLIENTTYPE"));
    }
    return {};
}

// Assignment, guarantor type and guarantor of insurers 1 to 3; a self-guaranteed insurer's
// guarantor is `self`.
void repairInsurers(Cursor& row, const QString& self) {
    const bool accept = row.asBool("ACCEPT");
    for (int n = 1; n <= 3; ++n) {
        const std::string ins = "INS" + std::to_string(n);
        if (row.isBlank(ins + "_ASSGN")) (void)row.setBool(ins + "_ASSGN", accept);
        QString type = Text(row, (ins + "_GTYPE").c_str());
        if (type != "S" && type != "G" && type != "P") {
            type = "S";
            setText(row, (ins + "_GTYPE").c_str(), type);
        }
        if (type == "S") setText(row, (ins + "_GUAR").c_str(), self);
    }
}

db::Status repairAppointment(Cursor& row, PracticeTables& tables) {
    auto patient = findPatient(tables, Text(row, "PATIENT"));
    if (!patient) return patient.status();
    if (!*patient) return {};
    const QString desc = Text(row, "DESC").toUpper();
    const QString last = Text(**patient, "LASTNAME").toUpper();
    if (desc.isEmpty() || !desc.contains(last)) setText(row, "DESC", Text(**patient, "FULLNAME"));
    return {};
}

// Recreates a missing bill from its line and its patient. A bill that cannot be stored stops
// the copy: the line would go on naming a bill that is not there.
db::Status createBill(Cursor& line, Cursor& bills, Cursor& patient) {
    db::Status s = bills.append();
    if (s) s = CopyInsuranceFields(bills, patient);
    if (s) s = bills.setNumber("INVOICE", line.asNumber("INVOICE"));
    if (!s) {
        bills.cancel();
        return s;
    }
    setText(bills, "PATIENT", Text(line, "PATIENT"));
    setText(bills, "CLIENT", Text(line, "CLIENT"));
    setText(bills, "CLIENTTYPE", Text(line, "CLIENTTYPE"));
    (void)bills.setDate("DATE", line.asDate("DATE"));  // a date field takes any date
    setText(bills, "PENDING", "N");
    (void)bills.setBool("BILL_PAT", true);
    for (const char* field : {"INS1_BILL", "INS2_BILL", "INS3_BILL", "INS1_PAID", "INS2_PAID",
                              "INS3_PAID", "INS1_RESUB", "INS2_RESUB", "INS3_RESUB"}) {
        (void)bills.setBool(field, false);
    }
    s = bills.post();
    if (!s) bills.cancel();
    return s;
}

}  // namespace

db::Result<std::optional<int32_t>> RecordRepairs::findBill(Cursor& bills, double invoice) {
    if (!m_billsRead) {
        m_billsRead = true;
        // The row the component stands on before any look-up.
        if (!bills.eof()) m_standingDate = bills.asDate("DATE");
        // A cursor of its own reads the file in large pieces; the component keeps its place.
        auto own = db::Cursor::open(m_tables.tableFile(TableNo::Invoice).toStdString(),
                                    db::AccessMode::Shared, m_tables.fileSystem());
        if (!own.ok()) return seekBill(bills, invoice);
        db::Cursor& c = **own;
        const int number = c.fieldIndex("INVOICE");
        const int date = c.fieldIndex("DATE");
        if (number < 0 || date < 0) return seekBill(bills, invoice);
        db::Status s = c.first();
        for (; s.ok() && !c.eof(); s = c.next())
            m_bills.try_emplace(c.asNumber(number), c.asDate(date));
        // Bills that could not all be read are sought one by one.
        if (!s.ok()) return seekBill(bills, invoice);
        m_billsMapped = true;
    }
    if (!m_billsMapped) return seekBill(bills, invoice);
    const auto found = m_bills.find(invoice);
    if (found == m_bills.end()) return std::optional<int32_t>();
    m_standingDate = found->second;
    return std::optional<int32_t>(found->second);
}

db::Result<std::optional<int32_t>> RecordRepairs::seekBill(Cursor& bills, double invoice) {
    m_billsRead = true;
    auto found = SeekKey(bills, "INVOICE", db::IndexKey::number(invoice));
    if (!found) return found.status();
    if (!*found) return std::optional<int32_t>();
    m_standingDate = bills.asDate("DATE");
    return std::optional<int32_t>(m_standingDate);
}

db::Result<bool> RecordRepairs::repairBillLine(Cursor& line) {
    if (line.asDate("DATE") == 0) return false;
    Cursor* bills = m_tables.cursor(TableNo::Invoice);
    const double invoice = line.asNumber("INVOICE");
    if (bills) {
        const db::Result<std::optional<int32_t>> bill = findBill(*bills, invoice);
        if (!bill) return bill.status();
        if (!*bill) {
            auto patient = findPatient(m_tables, Text(line, "PATIENT"));
            if (!patient) return patient.status();
            if (*patient) {
                if (db::Status s = createBill(line, *bills, **patient); !s) return s;
                m_bills.emplace(invoice, bills->asDate("DATE"));
                m_standingDate = bills->asDate("DATE");
            }
        }
    }
    if (Cursor* codes = m_tables.cursor(TableNo::Code)) {
        const std::string code = Text(line, "CODE").toStdString();
        auto known = m_codes.find(code);
        if (known == m_codes.end()) {
            std::optional<std::pair<QString, QString>> found;
            auto onFile = SeekKey(*codes, "CODE", TextKey(QString::fromStdString(code)));
            if (!onFile) return onFile.status();
            if (*onFile)
                found.emplace(Text(*codes, "CODE_TYPE"),
                              QString::fromStdString(codes->asString("DESC")));
            known = m_codes.emplace(code, std::move(found)).first;
        }
        if (known->second) {
            setText(line, "CODE_TYPE", known->second->first);
            setText(line, "DESC", known->second->second);
        }
    }
    if (Text(line, "CLIENT").isEmpty()) {
        if (db::Status s = clientFromPatient(line, m_tables); !s) return s;
        for (const char* field :
             {"BILL_INS", "BILL_PAT", "TAXFLAG", "EST_DONE", "EST_BILLED", "INV_POSTED"}) {
            setFalse(line, field);
        }
    }
    // Dates of a row in insert: a date field takes any date.
    if (line.asDate("USER_DATE") == 0) (void)line.setDate("USER_DATE", line.asDate("DATE"));
    // With no bill found or made, the date of the row the bills stand on.
    if (line.asDate("AGE_DATE") == 0 && bills && !bills->isEmpty()) {
        (void)line.setDate("AGE_DATE", m_standingDate);
    }
    return true;
}

db::Result<bool> RecordRepairs::repair(Cursor& row) {
    PracticeTables& tables = m_tables;
    // Each look-up's failure ends the repair with it, never a row taken as missing.
    const auto kept = [](const db::Status& s) -> db::Result<bool> {
        if (!s) return s;
        return true;
    };
    switch (m_table) {
        case TableNo::Appt:
            return kept(repairAppointment(row, tables));
        case TableNo::Tran:
            return repairBillLine(row);
        case TableNo::Employee:
            // As the setters above: a logical field of a row in insert.
            if (row.isBlank("SCHEDULE")) (void)row.setBool("SCHEDULE", true);
            return true;
        case TableNo::Recall:
            return kept(clientFromPatient(row, tables));
        case TableNo::Invoice:
            setText(row, "PRINT_FLAG", "N");
            if (Text(row, "CLIENT").isEmpty())
                if (db::Status s = clientFromPatient(row, tables); !s) return s;
            repairInsurers(row, Text(row, "PATIENT"));
            return true;
        case TableNo::Patient:
            if (Text(row, "CODE").isEmpty()) return false;
            repairInsurers(row, Text(row, "CODE"));
            return true;
        default:
            return true;
    }
}

}  // namespace tolvenix
