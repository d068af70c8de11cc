#pragma once

#include <QDate>
#include <QString>
#include <memory>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

class TFileForm;

// The bank deposit work table "DEP%2.2d.dbf": one row for the cash and one per cheque (the
// day's payments with the same note added together).
struct DepositInput {
    double cash = 0;
    QDate date;
    QString dataDir;
};

// The "DEPOSIT" report's work table once built: its file and the cursor on tag KEY.
struct DepositTable {
    QString path;
    std::unique_ptr<db::Cursor> cursor;
};

// `TBankDepositForm` "&OK" minus the window: claims the first free work table (one another
// window still has open is left alone), then adds the cash row and a row per cheque: every
// patient or insurance payment line of the day whose code is on file and is a deposit code
// ("CHECK" in its description or DEPOSIT on). A row's amount is the payment as a positive
// amount (minus the line's EXTENDED).
db::Result<DepositTable> BuildDepositTable(TFileForm& files, const DepositInput& input);

// The bank name and account remembered in the practice record.
void StoreBankDetails(TFileForm& files, const QString& bankName, const QString& account);

}  // namespace tolvenix
