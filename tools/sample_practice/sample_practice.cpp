// The sample practice. Every row is posted through the data module's shared cursors, so the
// rules on post keep the fee schedules, zip list and row flags as the program itself would; the
// running totals of bills, patients and parties are added as the bill lines' rule adds them.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/data/data_dictionary.h"
#include "core/data/field_copy.h"
#include "core/data/file_form.h"
#include "core/data/file_form_tables.h"
#include "core/data/invoice_status.h"
#include "core/data/money_field.h"
#include "core/data/paths.h"
#include "core/security/rights_admin.h"
#include "core/security/rights_options.h"
#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/text/field_text.h"
#include "core/text/money.h"
#include "sample_practice/family_rows.h"
#include "sample_practice/sample_content.h"
#include "sample_practice/sample_practice.h"
#include "tolvenix/db/file_system.h"
#include "tolvenix/db/table.h"

namespace tolvenix {

namespace {

using namespace sample;

// ---- writing rows ----

// The first error of the run; once there is one, every further write is skipped.
QString g_error;

bool failed() {
    return !g_error.isEmpty();
}

bool check(const db::Status& status, const QString& what) {
    if (!status && !failed()) g_error = what + ": " + QString::fromStdString(status.message());
    return status.ok() && !failed();
}

void fail(const QString& message) {
    if (!failed()) g_error = message;
}

bool setValues(db::Cursor& row, const Values& values, const QString& what) {
    for (const auto& [name, text] : values) {
        const int field = row.fieldIndex(name);
        if (field < 0) {
            fail(what + ": no field " + name);
            return false;
        }
        if (!check(setFieldFromText(row, field, text), what + " " + name)) return false;
    }
    return true;
}

// A change made to a row after its values are set, before it is posted.
using RowChange = std::function<db::Status(db::Cursor&)>;

void addRow(db::Cursor* table, const Values& values, const QString& what,
            const RowChange& change = {}) {
    if (failed() || !table) return fail(what + ": the table is not open");
    if (!check(table->append(), what)) return;
    if (!setValues(*table, values, what)) return table->cancel();
    if (change && !check(change(*table), what)) return table->cancel();
    if (!check(table->post(), what)) table->cancel();
}

QString dateText(const QDate& date) {
    return QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year());
}

QString money(double amount) {
    return QString::number(amount, 'f', 2);
}

// Fails the run on any warning or error a rule reports (a party not on file, say).
class FailingMessages : public MessagePresenter {
public:
    MessageAnswer present(const Message& message) override {
        if (message.kind == MessageKind::Error || message.kind == MessageKind::Warning)
            fail(message.text);
        return MessageAnswer::Ok;
    }
};

// ---- the practice ----

struct Person {
    QString code;
    QString first;
    QString last;
    QString sex;
    QDate birth;
};

struct Family {
    QString clientType;  // of its members: "S" for the head, "P" for the others, or "G"
    QString client;      // the patient or guarantor who answers for the family
    const Town* town = nullptr;
    QString street;
    QString phone;
    int insurer = -1;  // index into kInsurers, -1 without insurance
    std::vector<Person> members;
};

class SamplePractice {
public:
    SamplePractice(TFileForm& files, int patients, uint64_t seed, SampleWriting how)
        : m_files(files),
          m_patients(patients),
          m_random(seed),
          m_baseDay(Clock::instance().now().date()),
          m_rowByRow(how == SampleWriting::RowByRow) {}

    void write() {
        // Tables go in large blocks without their keys, their tags built from the sorted keys at
        // the end: the bill lines, by far the most rows, whose rule on post seeks other tables
        // only, and when written the fast way, every table nothing seeks in meanwhile.
        std::vector<int> unkeyed = {TableNo::Tran};
        if (!m_rowByRow)
            unkeyed.insert(unkeyed.end(), {TableNo::Patient, TableNo::Invoice, TableNo::Contact,
                                           TableNo::Appt, TableNo::Recall});
        FileFormTables tables(m_files);
        for (int table : unkeyed) {
            const QString what = "opening " + QFileInfo(tables.tableFile(table)).fileName();
            if (!check(tables.open(table, {db::AccessMode::Exclusive, false, true}), what) ||
                !check(m_files.table(table)->table().beginBulkAppend(), what))
                return;
        }
        // Posted with its rule, each line posts its bill, patient and responsible party again
        // with the new totals. Those rows take the totals before their one post instead, so
        // the lines go in without the rule, keeping only what it does to the line itself.
        if (!m_rowByRow) m_files.Tran->setBeforePost({});
        writeRows();
        for (int table : unkeyed) {
            const QString file = tables.tableFile(table);
            const QString what = "indexing " + QFileInfo(file).fileName();
            if (!check(m_files.table(table)->table().endBulkAppend(), what)) return;
            tables.close(table);
            {
                auto written = db::Table::open(file.toStdString(), db::AccessMode::Exclusive);
                if (!check(written.status(), what) || !check((*written)->reindex(), what)) return;
            }
            if (!check(tables.open(table, {}), what)) return;
        }
    }

    void writeRows() {
        writeFirm();
        for (const SampleEmployee& e : kEmployees) writeEmployee(e);
        for (const SampleInsurer& i : kInsurers) writeInsurer(i);
        for (const SampleCode& c : kCodes) writeCode(c);
        int written = 0;
        while (written < m_patients && !failed()) {
            const FamilyRows family = familyRows(makeFamily(m_patients - written));
            writeFamily(family);
            written += int(family.people.size());
            ++m_families;
        }
    }

    QString summary() const {
        return QStringLiteral("%1 patients in %2 families, %3 appointments, %4 bills, %5 lines")
            .arg(m_patients)
            .arg(m_families)
            .arg(m_appointments)
            .arg(m_lastBill)
            .arg(m_lines);
    }

private:
    void writeFirm() {
        db::Cursor* firm = m_files.Firm.get();
        if (!firm || !check(firm->first(), "practice record") || firm->isEmpty())
            return fail("The practice record is missing");
        if (!check(firm->edit(), "practice record")) return;
        if (!setValues(*firm,
                       {{"NAME", "Maple Street Dental"},
                        {"ADDRESS1", "120 Maple Street"},
                        {"CITY", "Springfield"},
                        {"STATE", "IL"},
                        {"ZIP", "62701"},
                        {"PHONE", "(217)555-0100"},
                        {"AREA_CODE", "217"},
                        {"OPTIONS", withPasswordSecurity(firm->asString("OPTIONS"))}},
                       "practice record"))
            return firm->cancel();
        if (!check(firm->post(), "practice record")) firm->cancel();
    }

    void writeEmployee(const SampleEmployee& e) {
        const Town& town = m_random.pick(kTowns);
        addRow(m_files.Employee.get(),
               {{"EMPLOYEE", e.code},
                {"TITLE", e.title},
                {"FIRSTNAME", e.first},
                {"LASTNAME", e.last},
                {"ADDRESS1", street()},
                {"CITY", town.city},
                {"STATE", town.state},
                {"ZIP", town.zip},
                {"PHONE_HOME", phone(town)},
                {"SCHEDULE", e.provider ? "T" : "F"},
                // The book's hours a new employee gets (8:00 AM to 6:00 PM in half-hour
                // slots), which hold every sample visit.
                {"FIRST_APPT", "800"},
                {"LAST_APPT", "1800"},
                {"APPT_LEN", "30"},
                {"ADMIN", sampleAdmin(e)}},
               QStringLiteral("employee %1").arg(e.code));
    }

    // The sample practice runs with password security on, as an office would.
    static QString withPasswordSecurity(const std::string& options) {
        PracticeOptions practice(QString::fromStdString(options));
        practice.setPasswordSecurity(true);
        return practice.text();
    }

    // Every sample employee holds every right and signs on with the password kSamplePassword;
    // providers are their own default provider, the others work for the first dentist.
    static QString sampleAdmin(const SampleEmployee& e) {
        EmployeeAdmin admin;
        for (int right = 0; right <= 51; ++right) admin.setRight(right, true);
        admin.setPassword(e.code, kSamplePassword);
        admin.setDefaultProvider(e.provider ? e.code : kEmployees[0].code);
        return admin.text();
    }

    // A company without a person's name, stored as the address book's rule on post stores it:
    // not an individual, the company as its full name.
    void writeInsurer(const SampleInsurer& i) {
        const Town& town = m_random.pick(kTowns);
        addRow(m_files.Contact.get(),
               {{"TYPE", "I"},
                {"CODE", i.code},
                {"COMPANY", i.company},
                {"INDIVIDUAL", "F"},
                {"FULLNAME", i.company},
                {"ADDRESS1", QStringLiteral("PO Box %1").arg(m_random.between(100, 9999))},
                {"CITY", town.city},
                {"STATE", town.state},
                {"ZIP", town.zip},
                {"PHONE", phone(town)},
                {"INS_TYPE", "0"},
                {"ASSIGN", "T"}},
               QStringLiteral("insurance company %1").arg(i.code));
    }

    void writeCode(const SampleCode& c) {
        Values values = {
            {"CODE", c.code},      {"DESC", c.desc},
            {"CODE_TYPE", c.type}, {"FEE", money(c.fee)},
            {"ADA_CODE", c.ada},   {"BILL_INS", "F"},
            {"SHORT_FLAG", "T"},   {"INS1_PMT", std::string(c.type) == "IP" ? "T" : "F"}};
        if (c.recallMonths > 0) {
            values.insert(values.end(), {{"RECALL", "T"},
                                         {"RCL_TYPE", "R"},
                                         {"RCL_VALUE", QString::number(c.recallMonths)},
                                         {"RCL_FREQ", "M"},
                                         {"RCL_CODE", c.code}});
        }
        addRow(m_files.Code.get(), values, QStringLiteral("billing code %1").arg(c.code));
    }

    // A family of up to four, answered for by its first member or by a guarantor.
    Family makeFamily(int left) {
        static const int kSizes[] = {1, 1, 1, 2, 2, 3, 3, 4};
        const int size = std::min(left, m_random.pick(kSizes));
        Family family;
        family.town = &m_random.pick(kTowns);
        family.street = street();
        family.phone = phone(*family.town);
        family.insurer = m_random.chance(70) ? m_random.below(int(std::size(kInsurers))) : -1;
        const QString last = m_random.pick(kLastNames);
        const bool guarantor = m_random.chance(35);
        for (int i = 0; i < size; ++i) {
            Person p;
            p.last = last;
            p.sex = m_random.chance(50) ? "F" : "M";
            p.first = p.sex == "F" ? m_random.pick(kFirstNamesF) : m_random.pick(kFirstNamesM);
            // The first member is an adult; the others are partners or children.
            const int age =
                i == 0 ? m_random.between(25, 80)
                       : (i == 1 && size > 2 ? m_random.between(25, 70) : m_random.between(3, 17));
            p.birth = m_baseDay.addYears(-age).addDays(-m_random.below(365));
            p.code = newCode(p.last);
            family.members.push_back(p);
        }
        if (guarantor) {
            family.clientType = "G";
            family.client = newCode(last);
        } else {
            family.clientType = "S";
            family.client = family.members.front().code;
        }
        return family;
    }

    // Every row of the family, made in the order they are posted: the guarantor, the members,
    // then each member's appointments, bills with their lines, and reminder.
    FamilyRows familyRows(const Family& family) {
        FamilyRows rows;
        if (family.clientType == "G") {
            rows.guarantor = family.client;
            rows.guarantorRow = guarantorRow(family);
        }
        for (size_t i = 0; i < family.members.size(); ++i) {
            PersonRows person;
            person.code = family.members[i].code;
            person.patient = patientRow(family, i);
            rows.people.push_back(std::move(person));
        }
        for (size_t i = 0; i < family.members.size(); ++i) {
            rows.people[i].appointments = appointmentRows(family, family.members[i]);
            billRows(family, family.members[i], rows.people[i]);
        }
        return rows;
    }

    Values guarantorRow(const Family& family) {
        const QString first =
            m_random.chance(50) ? m_random.pick(kFirstNamesF) : m_random.pick(kFirstNamesM);
        return {{"TYPE", "G"},
                {"CODE", family.client},
                {"INDIVIDUAL", "T"},
                {"FIRSTNAME", first},
                {"LASTNAME", family.members.front().last},
                {"FULLNAME", family.members.front().last + ", " + first},
                {"ADDRESS1", family.street},
                {"CITY", family.town->city},
                {"STATE", family.town->state},
                {"ZIP", family.town->zip},
                {"PHONE_HOME", family.phone}};
    }

    Values patientRow(const Family& family, size_t i) {
        const Person& p = family.members[i];
        const bool head = family.clientType == "S" && i == 0;
        Values values = {{"CODE", p.code},
                         {"CLIENTTYPE", family.clientType == "G" ? "G" : (head ? "S" : "P")},
                         {"CLIENT", family.client},
                         {"FIRSTNAME", p.first},
                         {"LASTNAME", p.last},
                         {"FULLNAME", p.last + ", " + p.first},
                         {"SEX", p.sex},
                         {"BIRTHDATE", dateText(p.birth)},
                         {"ADDRESS1", family.street},
                         {"CITY", family.town->city},
                         {"STATE", family.town->state},
                         {"ZIP", family.town->zip},
                         {"PHONE_HOME", family.phone},
                         {"PROVIDER", kEmployees[m_random.below(2)].code},
                         {"FEE_CODE", "0"},
                         {"SIG_INFO", "T"},
                         {"SIG_ASSIGN", "T"},
                         {"BILL_PAT", family.insurer < 0 ? "T" : "F"}};
        if (family.insurer >= 0) {
            const SampleInsurer& ins = kInsurers[family.insurer];
            values.insert(values.end(),
                          {{"INS1_CODE", ins.code},
                           {"INS1_NAME", ins.company},
                           {"INS1_ID", QStringLiteral("%1%2").arg(ins.group).arg(
                                           m_random.between(100000, 999999))},
                           {"INS1_GROUP", QStringLiteral("G-%1").arg(m_random.between(1000, 9999))},
                           {"INS1_GUAR", family.client},
                           {"INS1_GTYPE", family.clientType == "G" ? "G" : "P"},
                           {"INS1_GREL", i == 0 && family.clientType != "G" ? "M" : "P"},
                           {"INS1_TYPE", "0"},
                           {"INS1_DED", "50.00"},
                           {"INS1_BILL", "T"},
                           {"INS1_ASSGN", "T"}});
        }
        return values;
    }

    // Up to two visits booked in the coming weeks, on weekdays in the providers' hours.
    std::vector<Values> appointmentRows(const Family& family, const Person& p) {
        std::vector<Values> rows;
        const int count = m_random.between(0, 2);
        for (int n = 0; n < count; ++n) {
            const SampleEmployee& e = kEmployees[m_random.below(4)];
            const char* procedure = e.title == std::string("Hygienist") ? "PROPHY" : "EXAM";
            const int length = m_random.chance(70) ? 30 : 60;
            for (int attempt = 0; attempt < 20; ++attempt) {
                QDate day = m_baseDay.addDays(m_random.between(0, 41));
                if (day.dayOfWeek() > 5) continue;
                const int slot = m_random.between(0, 15);  // 8:00 to 15:30
                if (!book(e.code, day, slot, length / 30)) continue;
                const int time = (8 + slot / 2) * 100 + (slot % 2) * 30;
                rows.push_back({{"EMPLOYEE", e.code},
                                {"DATE", dateText(day)},
                                {"END_DATE", dateText(day)},
                                {"REPEAT", "0"},
                                {"TIME", QString::number(time)},
                                {"LENGTH", QString::number(length)},
                                {"DESC", p.first + " " + p.last},
                                {"CLIENTTYPE", clientTypeOf(family, p)},
                                {"CLIENT", family.client},
                                {"PATIENT", p.code},
                                {"PROCEDURE", procedure},
                                {"STATUS", day == m_baseDay ? "7" : "0"}});
                ++m_appointments;
                break;
            }
        }
        return rows;
    }

    // Past visits of the last year: a bill each with its procedures, then the payments.
    void billRows(const Family& family, const Person& p, PersonRows& rows) {
        const int visits = m_random.between(0, 3);
        std::vector<QDate> days;
        for (int n = 0; n < visits; ++n)
            days.push_back(m_baseDay.addDays(-m_random.between(3, 360)));
        std::sort(days.begin(), days.end());
        QDate lastCleaning;
        for (const QDate& day : days) {
            const SampleEmployee& provider = kEmployees[m_random.below(4)];
            BillRows bill;
            bill.number = ++m_lastBill;
            bill.patient = p.code;
            bill.values = {{"INVOICE", QString::number(bill.number)},
                           {"CLIENTTYPE", clientTypeOf(family, p)},
                           {"CLIENT", family.client},
                           {"PATIENT", p.code},
                           {"EMPLOYEE", provider.code},
                           {"DATE", dateText(day)},
                           {"TAX_RATE", "0"}};
            std::vector<const char*> procedures;
            const bool child = p.birth.daysTo(day) < 18 * 365;
            if (std::string(provider.title) == "Hygienist") {
                procedures = {child ? "CPROPHY" : "PROPHY", "BWX"};
                if (child) procedures.push_back("FLUOR");
                lastCleaning = day;
            } else {
                static const char* const kTreatments[] = {
                    "EXAM", "AMAL1", "AMAL2", "RESIN1", "CROWN", "RCT", "SRP", "EXT", "EMERG"};
                procedures = {"EXAM", m_random.pick(kTreatments)};
                if (procedures[1] == std::string("EXAM")) procedures[1] = "FMX";
            }
            double charges = 0;
            int item = 0;
            for (const char* code : procedures) {
                const SampleCode& c = codeNamed(code);
                bill.lines.push_back(
                    lineRow(family, p, bill.number, day, provider, ++item, c, c.fee, true));
                charges += c.fee;
            }
            paymentRows(family, p, bill, day, provider, item, charges);
            rows.bills.push_back(std::move(bill));
        }
        if (lastCleaning.isValid()) rows.recall = recallRow(family, p, lastCleaning.addMonths(6));
    }

    LineRow lineRow(const Family& family, const Person& p, int bill, const QDate& day,
                    const SampleEmployee& provider, int item, const SampleCode& c, double amount,
                    bool withTooth) {
        const std::string type = c.type;
        LineRow line;
        line.patient = p.code;
        line.clientType = clientTypeOf(family, p);
        line.client = family.client;
        line.date = day;
        line.extended = (type == "PP" || type == "IP" || type == "WO") ? -amount : amount;
        line.payment = type == "PP" || type == "IP";
        line.values = {{"ITEM", QString::number(item)},
                       {"CLIENTTYPE", line.clientType},
                       {"CLIENT", family.client},
                       {"PATIENT", p.code},
                       {"INVOICE", QString::number(bill)},
                       {"DATE", dateText(day)},
                       {"USER_CODE", "FRONT"},
                       {"USER_DATE", dateText(day)},
                       {"AGE_DATE", dateText(day)},
                       {"EMPLOYEE", provider.code},
                       {"CODE", c.code},
                       {"CODE_TYPE", c.type},
                       {"DESC", c.desc},
                       {"AMOUNT", money(amount)},
                       {"UNITS", "1"},
                       {"EXTENDED", money(line.extended)}};
        if (withTooth && (std::string(c.code).starts_with("AMAL") ||
                          std::string(c.code) == "RESIN1" || std::string(c.code) == "CROWN")) {
            line.values.push_back({"TOOTH", QString::number(m_random.between(1, 32))});
            static const char* const kSurfaces[] = {"O", "MO", "DO", "B", "L"};
            line.values.push_back({"SURFACE", m_random.pick(kSurfaces)});
        }
        ++m_lines;
        return line;
    }

    // The patient pays a share at the visit; an insurer pays most of the rest a month later,
    // writing off a little, and the claim is marked sent and paid.
    void paymentRows(const Family& family, const Person& p, BillRows& bill, const QDate& day,
                     const SampleEmployee& provider, int item, double charges) {
        const bool insured = family.insurer >= 0;
        const double share = insured ? std::round(charges * 0.2) : charges;
        if (m_random.chance(insured ? 70 : 60))
            bill.lines.push_back(lineRow(family, p, bill.number, day, provider, item,
                                         codeNamed("PAY"), share, false));
        if (!insured || day.daysTo(m_baseDay) < 30) return;
        const bool paid = m_random.chance(85);
        if (paid) {
            const double insurance = std::round((charges - share) * 0.9);
            bill.lines.push_back(lineRow(family, p, bill.number, day.addDays(30), provider, item,
                                         codeNamed("INSPAY"), insurance, false));
            const double writeOff = charges - share - insurance;
            if (MoneySign(writeOff) > 0)
                bill.lines.push_back(lineRow(family, p, bill.number, day.addDays(30), provider,
                                             item, codeNamed("WO"), writeOff, false));
        }
        bill.claim = {{"INS1_DATE", dateText(day.addDays(2))},
                      {"INS1_STAT", "S"},
                      {"INS1_PAID", paid ? "T" : "F"}};
    }

    Values recallRow(const Family& family, const Person& p, const QDate& due) {
        // The first dependant's reminder is written as a bill's recall is: the patient as its
        // own party, without a kind.
        const bool asBillRecall = !m_billRecallWritten && clientTypeOf(family, p) == "P";
        m_billRecallWritten = m_billRecallWritten || asBillRecall;
        return {{"DESC", "Cleaning due"},
                {"CLIENTTYPE", asBillRecall ? QString() : clientTypeOf(family, p)},
                {"RCL_TYPE", "R"},
                {"CLIENT", asBillRecall ? p.code : family.client},
                {"PATIENT", p.code},
                {"EMPLOYEE", kEmployees[2].code},
                {"DATE", dateText(due)},
                {"PROCEDURE", "PROPHY"}};
    }

    // ---- writing a family ----

    // Row by row, the people go in without totals and each line's rule adds it to them. Each
    // member's rows follow the member's own: every table still gets its rows in the same order.
    void writeFamily(const FamilyRows& family) {
        if (!family.guarantorRow.empty())
            addRow(m_files.Contact.get(), family.guarantorRow,
                   QStringLiteral("guarantor %1").arg(family.guarantor),
                   whenFast([&](db::Cursor& row) { return AddLinesToGuarantor(row, family); }));
        for (const PersonRows& person : family.people) {
            addRow(m_files.Patient.get(), person.patient,
                   QStringLiteral("patient %1").arg(person.code), whenFast([&](db::Cursor& row) {
                       return AddLinesToPatient(row, person.code, family);
                   }));
            for (const Values& appointment : person.appointments)
                addRow(m_files.Appt.get(), appointment,
                       QStringLiteral("appointment of %1").arg(person.code));
            for (const BillRows& bill : person.bills) writeBill(bill);
            if (!person.recall.empty())
                addRow(m_files.Recall.get(), person.recall,
                       QStringLiteral("reminder of %1").arg(person.code));
        }
    }

    // A change only the fast way makes before a post: row by row, the rules on post make it.
    RowChange whenFast(RowChange change) const { return m_rowByRow ? RowChange() : change; }

    // The bill takes its patient's insurance. Row by row it is posted before its lines, and
    // the claim is marked on it after them; else it takes the lines' totals and the claim
    // first, its status worked out after each line as each of its posts would have.
    void writeBill(const BillRows& bill) {
        const QString what = QStringLiteral("bill %1").arg(bill.number);
        if (failed() || !m_files.Invoice || !m_files.Patient) return fail(what + ": not open");
        db::Cursor& bills = *m_files.Invoice;
        db::Cursor& patients = *m_files.Patient;
        if (!check(findPatient(bill.patient), what)) return;
        if (!check(bills.append(), what)) return;
        const auto written = [&] {
            if (!setValues(bills, bill.values, what) ||
                !setValues(bills,
                           {{"BILL_PAT", patients.asBool("BILL_PAT") ? "T" : "F"}, {"ACCEPT", "T"}},
                           what) ||
                !check(CopyInsuranceFields(bills, patients), what))
                return false;
            if (!m_rowByRow) {
                if (!check(UpdateInvoiceStatus(bills), what)) return false;
                for (const LineRow& line : bill.lines)
                    if (!check(AddLineToBill(bills, line), what)) return false;
                if (!setValues(bills, bill.claim, what)) return false;
            }
            return check(bills.post(), what);
        };
        if (!written()) return bills.cancel();
        for (size_t i = 0; i < bill.lines.size(); ++i)
            addRow(m_files.Tran.get(), bill.lines[i].values,
                   QStringLiteral("line %1 of bill %2").arg(i + 1).arg(bill.number),
                   whenFast(lineOwnRule));
        if (m_rowByRow && !bill.claim.empty()) markClaim(bill);
    }

    // Puts the patient cursor on the patient. The fast way it is still on the patient's row,
    // just posted without its keys; row by row the lines' rule moves it, and the patient is
    // sought again.
    db::Status findPatient(const QString& code) {
        db::Cursor& patients = *m_files.Patient;
        if (m_rowByRow) {
            if (db::Status s = patients.setIndex("CODE"); !s) return s;
            auto found = patients.seek(db::IndexKey::text(code.toStdString()));
            if (!found) return found.status();
            if (*found) return {};
        } else if (patients.asString("CODE") == code.toStdString()) {
            return {};
        }
        return {db::ErrorKind::NotFound, "patient " + code.toStdString() + " not found"};
    }

    // What the rule on post of bill lines does to the line itself.
    static db::Status lineOwnRule(db::Cursor& row) {
        if (db::Status s = SetMoney(row, "EXTENDED", RoundMoney(row.asNumber("EXTENDED"))); !s)
            return s;
        return CopyFieldValue(row, row.fieldIndex("INVENTORY"), row, row.fieldIndex("UNITS"));
    }

    void markClaim(const BillRows& bill) {
        const QString what = QStringLiteral("claim of bill %1").arg(bill.number);
        db::Cursor& bills = *m_files.Invoice;
        if (!check(bills.setIndex("INVOICE"), what)) return;
        auto found = bills.seek(db::IndexKey::number(bill.number));
        if (!check(found.status(), what)) return;
        if (!*found) return fail(what + ": bill not found");
        if (!check(bills.edit(), what)) return;
        if (!setValues(bills, bill.claim, what) || !check(bills.post(), what)) bills.cancel();
    }

    static QString clientTypeOf(const Family& family, const Person& p) {
        if (family.clientType == "G") return "G";
        return p.code == family.client ? "S" : "P";
    }

    // Person codes as the program makes them: the first five letters of the last name
    // (padded with "0") and a running number, unique over patients and addresses. Only this
    // makes codes, so each prefix's numbers are taken in turn: the next is one past the last.
    QString newCode(const QString& lastName) {
        QString name = lastName.toUpper().remove(' ');
        if (name.size() < 5) name = name.leftJustified(5, '0');
        const QString prefix = name.left(5);
        return prefix + QStringLiteral("%1").arg(++m_lastCodeNumber[prefix], 5, 10, QChar('0'));
    }

    // Marks `count` half-hour slots of an employee's day from `slot` as taken; false when one
    // is taken already or the visit would run past the day.
    bool book(const char* employee, const QDate& day, int slot, int count) {
        if (slot + count > 16) return false;
        const QString key = QString::fromLatin1(employee) + day.toString(Qt::ISODate);
        for (int s = slot; s < slot + count; ++s)
            if (m_booked.count(key + QString::number(s))) return false;
        for (int s = slot; s < slot + count; ++s) m_booked.insert(key + QString::number(s));
        return true;
    }

    QString street() {
        return QStringLiteral("%1 %2").arg(m_random.between(10, 2999)).arg(m_random.pick(kStreets));
    }
    QString phone(const Town& town) {
        return QStringLiteral("(%1)555-%2").arg(town.area).arg(m_random.between(1000, 9999));
    }

    TFileForm& m_files;
    int m_patients;
    Random m_random;
    // The day the sample is written around, the day it is made: appointments follow it, bills
    // precede it, so the book and the ledgers look current whenever the sample is made.
    const QDate m_baseDay;
    std::map<QString, int> m_lastCodeNumber;
    std::set<QString> m_booked;
    int m_families = 0;
    int m_appointments = 0;
    int m_lastBill = 0;
    int m_lines = 0;
    bool m_billRecallWritten = false;
    const bool m_rowByRow;
};

// Opens the practice through the data module's own opening, which creates the new practice's
// tables with their tags and its practice record, merges the master definitions and seeds the
// standard fee schedule; its shared cursors carry the rules on post as in the program.
db::Status openPractice(TFileForm& files, const QString& dir, const QString& prefix,
                        const QString& programDir) {
    SetDataDir(dir);
    SetDataPrefix(prefix);
    SetProgramDir(programDir);
    files.FileFormCreate(OpeningSender::OpenPractice);
    if (files.StartupFailed) return {db::ErrorKind::Invalid, "the opening failed"};
    return {};
}

// Moves the finished practice's files from `from` into `dir`, its practice record's table last:
// until that one is there, no opening takes the folder for a practice of this code.
db::Status movePracticeInto(const QString& from, const QString& dir, const QString& prefix) {
    const QString firm = TableFileName(prefix, TableNo::Firm);
    const auto rank = [&](const QString& name) {
        return name == firm
                   ? 2
                   : QFileInfo(name).completeBaseName() == QFileInfo(firm).completeBaseName();
    };
    QStringList names = QDir(from).entryList(QDir::Files, QDir::Name);
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString& a, const QString& b) { return rank(a) < rank(b); });
    db::FileSystem& fs = db::FileSystem::posix();
    for (const QString& name : names)
        if (db::Status s = fs.rename(QFile::encodeName(from + "/" + name).toStdString(),
                                     QFile::encodeName(dir + "/" + name).toStdString());
            !s)
            return s;
    return fs.syncDirectory(QFile::encodeName(dir).toStdString());
}

}  // namespace

QString WriteSamplePractice(const QString& dir, const QString& prefix, int patients, uint64_t seed,
                            const QString& programDir, QString* summary, SampleWriting how) {
    g_error.clear();
    if (QFileInfo::exists(dir + "/" + TableFileName(prefix, TableNo::Firm)))
        return "opening the practice: the practice " + prefix + " already exists in " + dir;
    // The practice is written in a folder of its own beside and moved in only when complete, so
    // a run killed half way never leaves a practice whose rows its indexes do not know. What an
    // earlier killed run left there goes first.
    const QString building = dir + "/." + prefix + ".partial";
    QDir(building).removeRecursively();
    if (!QDir().mkpath(building)) return "cannot create " + building;
    FailingMessages messages;
    Messages::setPresenter(&messages);
    {
        TFileForm files;
        check(openPractice(files, building, prefix, programDir), "opening the practice");
        SamplePractice practice(files, patients, seed, how);
        if (!failed()) practice.write();
        if (summary) *summary = practice.summary();
    }
    Messages::setPresenter(nullptr);
    if (!failed()) check(movePracticeInto(building, dir, prefix), "moving the practice into place");
    QDir(building).removeRecursively();
    SetDataDir(dir);
    return g_error;
}

}  // namespace tolvenix
