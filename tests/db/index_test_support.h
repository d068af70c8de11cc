#pragma once

// Shared pieces of the index tests: a small patient table with tags on every key type, and
// reading a cursor's order back.

#include <string>
#include <vector>

#include "db_test_util.h"
#include "tolvenix/db/date.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix::db::testing {

struct PatientRow {
    const char* code;
    const char* name;
    int32_t birth;  // Julian day, 0 = blank
    double balance;
};

inline std::vector<PatientRow> samplePatients() {
    return {
        {"P10", "Smith", julianDay(1980, 5, 1), 10.5},
        {"P02", "Jones", julianDay(1975, 1, 20), -3},
        {"P33", "smithers", julianDay(1990, 12, 31), 0},
        {"P04", "Adams", 0, 250},
        {"P15", "Smith", julianDay(1980, 5, 1), 99.99},
        {"P06", "Baker", julianDay(2001, 7, 4), -0.5},
        {"P27", "Zimmer", julianDay(1969, 3, 3), 12},
    };
}

// Creates PATIENTS.DBF with the sample rows and tags CODE, NAME (UPPER), BIRTH (date), BALANCE
// (numeric), NAMEDESC (descending) and VISIT (STR(BALANCE,10,2)+DTOS(BIRTH)).
inline std::string createPatients(const TempDir& dir,
                                  const std::vector<PatientRow>& rows = samplePatients()) {
    std::string path = dir.path("PATIENTS.DBF");
    auto fields =
        parseFieldList("CODE,Char,6;NAME,Char,20;BIRTH,Date;BALANCE,Numeric,10,2;NOTES,Memo;");
    EXPECT_TRUE(fields.ok());
    EXPECT_TRUE(createTable(path, *fields).ok());
    auto c = openCursor(path, AccessMode::Exclusive);
    if (!c) return path;
    for (const PatientRow& r : rows) {
        EXPECT_TRUE(c->append().ok());
        EXPECT_TRUE(c->setString("CODE", r.code).ok());
        EXPECT_TRUE(c->setString("NAME", r.name).ok());
        if (r.birth) {
            EXPECT_TRUE(c->setDate("BIRTH", r.birth).ok());
        }
        EXPECT_TRUE(c->setNumber("BALANCE", r.balance).ok());
        EXPECT_TRUE(c->post().ok());
    }
    Table& t = c->table();
    EXPECT_TRUE(t.addIndexTag("CODE", "CODE", false).ok());
    EXPECT_TRUE(t.addIndexTag("NAME", "UPPER(NAME)", false).ok());
    EXPECT_TRUE(t.addIndexTag("BIRTH", "BIRTH", false).ok());
    EXPECT_TRUE(t.addIndexTag("BALANCE", "BALANCE", false).ok());
    EXPECT_TRUE(t.addIndexTag("NAMEDESC", "UPPER(NAME)", true).ok());
    EXPECT_TRUE(t.addIndexTag("VISIT", "STR(BALANCE,10,2)+DTOS(BIRTH)", false).ok());
    return path;
}

// The values of one field along the cursor's order from the first row.
inline std::vector<std::string> walk(Cursor& c, const char* field) {
    std::vector<std::string> out;
    EXPECT_TRUE(c.first().ok());
    for (int guard = 0; !c.eof() && guard < 100000; ++guard) {
        out.push_back(c.asString(field));
        EXPECT_TRUE(c.next().ok());
    }
    return out;
}

// The same walked from the last row backwards.
inline std::vector<std::string> walkBack(Cursor& c, const char* field) {
    std::vector<std::string> out;
    EXPECT_TRUE(c.last().ok());
    for (int guard = 0; !c.bof() && guard < 100000; ++guard) {
        out.insert(out.begin(), c.asString(field));
        EXPECT_TRUE(c.prior().ok());
    }
    return out;
}

using Codes = std::vector<std::string>;

}  // namespace tolvenix::db::testing
