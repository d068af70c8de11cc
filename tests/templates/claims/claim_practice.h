/*
 * Sets up a scratch practice with the tables a claim run reads, seeds it at construction with
 * codes, patients and contacts, and leaves bills and lines to each test. Every write goes through
 * add, which opens its own shared cursor on each call. bill and lines build rows on top of fixed
 * defaults, run drives a ClaimRun into a sink, and field reads a stored value back after the run.
 */
#pragma once

// A small practice for claim runs: billing codes of each kind, two patients, two insurers and
// a guarantor; each test adds its bills and their lines.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/data/data_dictionary.h"
#include "core/rules_on_post_fixture.h"
#include "templates/claims/claim_run.h"

namespace tolvenix::test {

class ClaimPractice {
public:
    PracticeFiles practice{{TableNo::Firm, TableNo::Employee, TableNo::FeeDetail,
                            TableNo::Invoice, TableNo::Tran, TableNo::Code, TableNo::Patient,
                            TableNo::Contact, TableNo::BillHistory, TableNo::Estimate,
                            TableNo::EstimateDetail, TableNo::InsuranceID,
                            TableNo::ReportHeader, TableNo::ReportColumn}};

    // Two charge codes plus one code each of type PP, IP and NT; the run tests use PAY, INSPAY and
    // NOTE to check which lines count as payments or as claim lines.
    ClaimPractice() {
        add(TableNo::Code, {{{"CODE", "D1110"}, {"CODE_TYPE", "CH"}},
                            {{"CODE", "D0120"}, {"CODE_TYPE", "CH"}},
                            {{"CODE", "PAY"}, {"CODE_TYPE", "PP"}},
                            {{"CODE", "INSPAY"}, {"CODE_TYPE", "IP"}},
                            {{"CODE", "NOTE"}, {"CODE_TYPE", "NT"}}});
        add(TableNo::Patient, {{{"CODE", "P1"}, {"LASTNAME", "Smith"}, {"TYPE1", "B"}},
                               {{"CODE", "P2"}, {"LASTNAME", "Jones"}, {"TYPE1", "D"}}});
        // DELTA (PPO) and METLIFE (HMO) are the insurers, and G1 is a guarantor contact that a
        // bill can name as insured.
        add(TableNo::Contact, {{{"CODE", "DELTA"}, {"TYPE", "I"}, {"COMPANY", "Delta Dental"},
                                {"INS_TYPE", "PPO"}},
                               {{"CODE", "METLIFE"}, {"TYPE", "I"}, {"COMPANY", "MetLife"},
                                {"INS_TYPE", "HMO"}},
                               {{"CODE", "G1"}, {"TYPE", "G"}, {"LASTNAME", "Guarantor"}}});
    }

    // ASSERT_TRUE inside this void helper returns only from add, not from the calling test, so a
    // failed row skips the rows after it while the test goes on.
    void add(int table, std::initializer_list<Values> rows) {
        auto c = db::Cursor::open(practice.path(table), db::AccessMode::Shared);
        ASSERT_TRUE(c.ok()) << c.status().message();
        for (const Values& row : rows) ASSERT_TRUE(addRow(**c, row)) << table;
    }

    // A pending bill of P1 on 3/2/2026 due for DELTA as primary, with the given changes.
    void bill(int invoice, const Values& changes = {}, int table = TableNo::Invoice) {
        Values row = {{"INVOICE", QString::number(invoice)}, {"DATE", "3/2/2026"},
                      {"PATIENT", "P1"},      {"CLIENTTYPE", "S"},
                      {"CLIENT", "P1"},       {"EMPLOYEE", "DR1"},
                      {"PENDING", "Y"},       {"PRINT_FLAG", "N"},
                      {"INS1_CODE", "DELTA"}, {"INS1_BILL", "T"},
                      {"INS1_GTYPE", "P"},    {"INS1_GUAR", "P1"}};
        // A change replaces the default of the same name or is appended; bill(8, {{"INS1_CODE",
        // ""}}) thus blanks the primary insurer.
        for (const auto& change : changes) {
            auto it = std::find_if(row.begin(), row.end(),
                                   [&](const auto& v) { return v.first == change.first; });
            if (it != row.end())
                it->second = change.second;
            else
                row.push_back(change);
        }
        add(table, {row});
    }

    // Each row is added on its own, with the bill's number and, unless the row names a DATE, the
    // bill's date of 3/2/2026.
    void lines(int invoice, std::initializer_list<Values> rows, int table = TableNo::Tran) {
        for (Values row : rows) {
            row.push_back({"INVOICE", QString::number(invoice)});
            bool dated = false;
            for (const auto& v : row) dated = dated || v.first == "DATE";
            if (!dated) row.push_back({"DATE", "3/2/2026"});
            add(table, {row});
        }
    }

    // EXPECT rather than ASSERT, so the counts of a failed run still reach the caller.
    ClaimRunResult run(const ClaimRunOptions& options, ClaimSink& sink) {
        ClaimRun run(practice.files, options);
        ClaimRunResult result;
        db::Status s = run.run(sink, &result);
        EXPECT_TRUE(s.ok()) << s.message();
        return result;
    }

    // Returns the named field of the first row whose INVOICE, read as a number, matches, or
    // "<missing>" when the table cannot be opened or no row matches.
    std::string field(int invoice, const char* name, int table = TableNo::Invoice) {
        auto c = db::Cursor::open(practice.path(table), db::AccessMode::ReadOnly);
        if (!c.ok()) return "<missing>";
        for (db::Status s = (*c)->first(); s && !(*c)->eof(); s = (*c)->next())
            if (int((*c)->asNumber("INVOICE")) == invoice) return (*c)->asString(name);
        return "<missing>";
    }
};

}  // namespace tolvenix::test
