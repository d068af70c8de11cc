#pragma once

// Billing tables in a temporary folder for the tests of codes, fee schedules and claims: the
// data module's shared cursors with their rules, and helpers to add rows and read them back.

#include <QFile>
#include <memory>
#include <string>

#include "core/data/data_dictionary.h"
#include "core/practice_table_test_util.h"
#include "core/rules_on_post_fixture.h"

namespace tolvenix::test {

inline PracticeFiles MakeBillingFiles() {
    return PracticeFiles({TableNo::Code, TableNo::FeeSchedule, TableNo::FeeDetail, TableNo::Tran,
                          TableNo::EstimateDetail, TableNo::Recall, TableNo::Appt,
                          TableNo::Contact, TableNo::Patient});
}

// A cursor of the test's own on a table of the practice, on `tag`.
inline std::unique_ptr<db::Cursor> OwnCursor(PracticeFiles& practice, int table,
                                             const char* tag = "") {
    auto c = db::Cursor::open(practice.path(table), db::AccessMode::Shared);
    EXPECT_TRUE(c.ok()) << c.status().message();
    if (!c) return nullptr;
    EXPECT_TRUE((*c)->setIndex(tag).ok());
    return std::move(*c);
}

// The fee rows of one code and schedule, counted in physical order.
inline int FeeRows(PracticeFiles& practice, const std::string& billCode,
                   const std::string& feeCode) {
    auto rows = OwnCursor(practice, TableNo::FeeDetail);
    int n = 0;
    for (db::Status s = rows->first(); s && !rows->eof() && !rows->isEmpty(); s = rows->next())
        if (rows->asString("BILL_CODE") == billCode && rows->asString("FEE_CODE") == feeCode) ++n;
    return n;
}

// Moves to the fee row of one code and schedule.
inline bool FeeRow(db::Cursor& rows, const std::string& billCode, const std::string& feeCode) {
    for (db::Status s = rows.first(); s && !rows.eof() && !rows.isEmpty(); s = rows.next())
        if (rows.asString("BILL_CODE") == billCode && rows.asString("FEE_CODE") == feeCode)
            return true;
    return false;
}

}  // namespace tolvenix::test
