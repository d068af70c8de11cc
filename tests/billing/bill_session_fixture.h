/*
 * Builds a practice for bill entry. It fixes the system date at 4 March 2024, logs on DDS, adds
 * rows to the firm, employee, fee schedule, code, patient, contact and lock tables, and logs off
 * when destroyed. Read helpers open each table by its file path through readField, so they see
 * what was written to disk. session() makes a BillSession over the shared files. open() starts a
 * bill dated on the fixed day under DDS, and line() adds one posted line to it: NewLine, CODE, any
 * extra values, then PostLine.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "billing/ledger/bill_session.h"
#include "core/damaged_number.h"
#include "core/maintenance/practice_selection.h"
#include "core/rules_on_post_fixture.h"
#include "core/security/session.h"
#include "core/shell/messages.h"

namespace tolvenix::test {

// A practice for bill entry: a tax rate, a provider, two fee schedules, one code of each type
// and some with rules (stock, reminder, compound), and three families: SMITH1 answers for
// herself and for SMITH2, JONES1 has the guarantor G1 and an insurer billed.
class BillPractice {
public:
    BillPractice() {
        // The date and the logon are set before any row is added, and open() uses the same 4 March
        // 2024.
        SetSystemDate(QDate(2024, 3, 4));
        SetLogonEmployee(QStringLiteral("DDS"));
        EXPECT_TRUE(addRow(practice[TableNo::Firm], {{"TAX_RATE", "6.25"}}).ok());
        EXPECT_TRUE(addRow(practice[TableNo::Employee], {{"EMPLOYEE", "DDS"}}).ok());
        EXPECT_TRUE(addRow(practice[TableNo::Employee], {{"EMPLOYEE", "RDH"}}).ok());
        EXPECT_TRUE(addRow(practice[TableNo::FeeSchedule], {{"FEE_CODE", "0"}}).ok());
        EXPECT_TRUE(addRow(practice[TableNo::FeeSchedule], {{"FEE_CODE", "PPO"}}).ok());
        // addCode with type CH for fee charges, PP, IP, CA, WO and PC; STOCK keeps 10 on hand and
        // CLEAN carries a six-month recall to RECARE.
        addCode("EXAM", "CH", {{"FEE", "100"}, {"CODE_CAT1", "2"}});
        addCode("PAY", "PP", {});
        addCode("INSP", "IP", {{"INS1_PMT", "T"}});
        addCode("ADJ", "CA", {});
        addCode("WO", "WO", {});
        addCode("GOODS", "PC", {{"FEE", "10.10"}, {"TAXABLE", "T"}});
        addCode("STOCK", "CH", {{"FEE", "5"}, {"INVENTORY", "T"}, {"ON_HAND", "10"}});
        addCode("CLEAN", "CH",
                {{"FEE", "60"},
                 {"RECALL", "T"},
                 {"RCL_FREQ", "M"},
                 {"RCL_VALUE", "6"},
                 {"RCL_CODE", "RECARE"}});
        // One KIT expands to 1 EXAM and 2 STOCK.
        addCode("KIT", "CH",
                {{"COMPOUND", "T"}, {"CODE1", "EXAM"}, {"UNITS1", "1"}, {"CODE2", "STOCK"},
                 {"UNITS2", "2"}});
        // SMITH1 (type S) is her own client. SMITH2 (type P) has SMITH1 as client and uses the PPO
        // schedule. JONES1 (type G) has the contact G1 as client, with DELTA as first insurer and
        // a deductible of 50.
        EXPECT_TRUE(addRow(practice[TableNo::Patient], {{"CODE", "SMITH1"},
                                                        {"CLIENTTYPE", "S"},
                                                        {"CLIENT", "SMITH1"},
                                                        {"FIRSTNAME", "Ann"},
                                                        {"LASTNAME", "Smith"},
                                                        {"PROVIDER", "DDS"}})
                        .ok());
        EXPECT_TRUE(addRow(practice[TableNo::Patient], {{"CODE", "SMITH2"},
                                                        {"CLIENTTYPE", "P"},
                                                        {"CLIENT", "SMITH1"},
                                                        {"FEE_CODE", "PPO"}})
                        .ok());
        EXPECT_TRUE(addRow(practice[TableNo::Patient], {{"CODE", "JONES1"},
                                                        {"CLIENTTYPE", "G"},
                                                        {"CLIENT", "G1"},
                                                        {"INS1_CODE", "DELTA"},
                                                        {"INS1_DED", "50"}})
                        .ok());
        EXPECT_TRUE(addRow(practice[TableNo::Contact], {{"CODE", "G1"}, {"TYPE", "G"}}).ok());
        EXPECT_TRUE(addRow(practice[TableNo::Contact], {{"CODE", "DELTA"}, {"TYPE", "I"}}).ok());
        // The lock table gets one row with ID 1.
        EXPECT_TRUE(addRow(practice[TableNo::MultiUserLocks], {{"ID", "1"}}).ok());
    }
    ~BillPractice() { ClearLogon(); }

    void addCode(const char* code, const char* type, const Values& more) {
        // Every code gets CODE, CODE_TYPE and DESC as "<code> desc" (e.g. "EXAM desc"); the extra
        // values are appended after these three.
        Values values{{"CODE", code}, {"CODE_TYPE", type}, {"DESC", QString(code) + " desc"}};
        values.insert(values.end(), more.begin(), more.end());
        EXPECT_TRUE(addRow(practice[TableNo::Code], values).ok()) << code;
    }
    // Changes the fee-schedule row of a code.
    void setFee(const char* code, const char* schedule, const Values& values) {
        // setFee scans FeeDetail in physical order and edits the first row matching both codes. If
        // none matches, the test is failed. An ASSERT here returns only from this helper, not from
        // the test.
        db::Cursor& fees = practice[TableNo::FeeDetail];
        for (db::Status s = fees.first(); s && !fees.eof(); s = fees.next()) {
            if (fees.asString("BILL_CODE") == code && fees.asString("FEE_CODE") == schedule) {
                ASSERT_TRUE(fees.edit().ok());
                ASSERT_TRUE(setValues(fees, values).ok());
                ASSERT_TRUE(fees.post().ok());
                return;
            }
        }
        ADD_FAILURE() << "no fee row " << code << "/" << schedule;
    }

    std::string read(int table, const char* keyField, const std::string& key, const char* field) {
        return readField(practice.path(table), keyField, key, field);
    }
    std::string patient(const std::string& code, const char* field) {
        return read(TableNo::Patient, "CODE", code, field);
    }
    std::string bill(const std::string& number, const char* field) {
        return read(TableNo::Invoice, "INVOICE", number, field);
    }
    std::string code(const std::string& code, const char* field) {
        return read(TableNo::Code, "CODE", code, field);
    }
    int rows(int table) {
        // -1 means the file could not be opened, so it is not mistaken for an empty table.
        auto c = db::Cursor::open(practice.path(table), db::AccessMode::ReadOnly);
        return c.ok() ? rowCount(**c) : -1;
    }
    // `field` of the first row of `table` whose `keyField` is `key` holds no number.
    void damageNumber(int table, const char* keyField, const std::string& key, const char* field) {
        // The damage is made in the file itself, found by path, and does not go through an open
        // cursor.
        DamageNumber(practice.path(table), keyField, key, field);
    }

    // A session with no waits between lock tries.
    std::unique_ptr<BillSession> session(bool estimate = false) {
        // The wait callback ignores its argument and returns at once; estimate selects a session
        // on estimates rather than bills.
        return std::make_unique<BillSession>(practice.files, estimate, [](int) {});
    }
    // Opens a bill for the patient (a new one when the number is blank).
    bool open(BillSession& s, const QString& patient, const QString& number = {},
              HeaderField* focus = nullptr) {
        // Each header starts with provider DDS on the fixed date.
        BillHeader header{patient, number, QDate(2024, 3, 4), QStringLiteral("DDS")};
        return s.Open(header, focus);
    }
    // Adds and posts a line of the code with the values on top.
    bool line(BillSession& s, const char* code, const Values& values = {},
              LineColumn* column = nullptr) {
        // Stops at the first step that fails. The line is then left unposted, so a test that goes
        // on may need to cancel it.
        if (!s.NewLine()) return false;
        if (!s.lines().setString("CODE", code).ok()) return false;
        if (!values.empty() && !setValues(s.lines(), values).ok()) return false;
        // PostLine may fill the column that failed when it returns false.
        return s.PostLine(column);
    }

    // The tables a bill session may touch, opened together in one temporary practice.
    PracticeFiles practice{TableNo::Firm,           TableNo::Employee,    TableNo::Patient,
                           TableNo::FeeSchedule,    TableNo::FeeDetail,   TableNo::Code,
                           TableNo::Invoice,        TableNo::Tran,        TableNo::Contact,
                           TableNo::Recall,         TableNo::Estimate,    TableNo::EstimateDetail,
                           TableNo::MultiUserLocks, TableNo::Audit,       TableNo::Lookup,
                           TableNo::Appt,           TableNo::Images};
    // Holds the messages a session shows instead of showing them, so tests can check their text.
    ScriptedMessages messages;
};

}  // namespace tolvenix::test
