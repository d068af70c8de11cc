#pragma once

#include <QString>
#include <QStringList>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// Where the look-up hint seeks typed text in a practice table: by code, then by (last) name,
// then, for the address book, by company. Tags are the table's index tags.
struct AutoFillPlan {
    const char* codeTag = "CODE";
    const char* codeField = "CODE";
    const char* nameTag = "DESC";
    const char* nameField = "DESC";
    const char* companyTag = "";   // none
    const char* homeTag = "CODE";  // the order the table is left in
    // Characters of the record type at the front of the code and name keys (0: the keys carry
    // no type); the typed text is sought after the wanted type padded to that width.
    int codeTypeWidth = 0;
    int nameTypeWidth = 0;
    // The text is read as a last name and a first name.
    bool personNames = false;
};

// The plan of table number n (the data dictionary's numbering); billing codes, report
// definitions and any other table search "CODE" and "DESC".
const AutoFillPlan& AutoFillPlanFor(int tableNumber);

// What the hint proposes; nothing, with the failure, when a step of the search failed.
struct AutoFillMatch {
    bool found = false;
    QString code;  // the value accepted on leaving the edit
    QString text;  // code, " - " and the name, as the panel shows it
    db::Status failure;
};

// Seeks the typed text in the table (the shared component's cursor of that table number),
// within the record type typeFilter (a contact or look-up type; empty: any). The cursor stays
// on the row the search reached, its range dropped and ordered again by the plan's home tag.
// A found row is always of the wanted type; a last name typed with a first name finds only a
// row whose first name also matches. A failed step (the order not put back included) proposes
// nothing and is the match's failure, never taken for text that matches no row.
AutoFillMatch FindAutoFill(db::Cursor& table, int tableNumber, const QString& text,
                           const QString& typeFilter);

// Splits a text into items at commas and blanks; a part in double quotes stays whole (""
// inside it stands for one quote) and an empty item stands between two commas.
QStringList SplitCommaText(const QString& text);

}  // namespace tolvenix
