#pragma once

#include <QDate>
#include <QString>
#include <utility>
#include <vector>

#include "tolvenix/db/cursor.h"

namespace tolvenix::sample {

// A row's field values as typed text, in the order they are set.
using Values = std::vector<std::pair<const char*, QString>>;

// One bill line, with what the totals of its bill, patient and responsible party take from it.
struct LineRow {
    Values values;
    QString patient;
    QString clientType;  // "G": a guarantor answers; "P": the patient CLIENT; else the patient
    QString client;
    QDate date;
    double extended = 0;
    bool payment = false;  // a patient or insurance payment; every other line adds to charges
};

struct BillRows {
    int number = 0;
    QString patient;
    Values values;
    std::vector<LineRow> lines;
    Values claim;  // empty when no claim was sent
};

struct PersonRows {
    QString code;
    Values patient;
    std::vector<Values> appointments;
    std::vector<BillRows> bills;
    Values recall;  // empty when no reminder is due
};

// Every row a family brings, in the order the rows are posted.
struct FamilyRows {
    QString guarantor;  // the guarantor's code, empty when a member answers for the family
    Values guarantorRow;
    std::vector<PersonRows> people;
};

// The totals the rule on post of bill lines leaves on the rows a family's lines touch, added
// line by line in posting order, as that rule adds them, into a row in insert (or edit) that
// is then posted once through its own rule. The files come out as if each line had been
// posted with its rule; the rows are just not posted again for every line.

// The family's lines of the patient `code` to its charges, payments and dates, and the lines
// it answers for to its family totals.
db::Status AddLinesToPatient(db::Cursor& row, const QString& code, const FamilyRows& family);
// The family's lines to the totals of its guarantor's address row.
db::Status AddLinesToGuarantor(db::Cursor& row, const FamilyRows& family);
// One line to its bill, whose status is then worked out again as each post of it does.
db::Status AddLineToBill(db::Cursor& bill, const LineRow& line);

}  // namespace tolvenix::sample
