#pragma once

#include <QString>
#include <memory>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The data module: one shared cursor per practice table, named after the table, each with
// its default index and filter and the rules on post of its table. Windows that only look up
// use these cursors; feature windows open cursors of their own on the same files.
class TFileForm {
public:
    TFileForm();
    ~TFileForm();
    TFileForm(const TFileForm&) = delete;
    TFileForm& operator=(const TFileForm&) = delete;

    std::unique_ptr<db::Cursor> Firm;            // 1
    std::unique_ptr<db::Cursor> Employee;        // 2
    std::unique_ptr<db::Cursor> InsuranceID;     // 3
    std::unique_ptr<db::Cursor> Patient;         // 4
    std::unique_ptr<db::Cursor> FeeSchedule;     // 5
    std::unique_ptr<db::Cursor> FeeDetail;       // 6
    std::unique_ptr<db::Cursor> Appt;            // 7
    std::unique_ptr<db::Cursor> ScheduleLock;    // 8
    std::unique_ptr<db::Cursor> Task;            // 9
    std::unique_ptr<db::Cursor> Code;            // 10
    std::unique_ptr<db::Cursor> Invoice;         // 11
    std::unique_ptr<db::Cursor> Tran;            // 12
    std::unique_ptr<db::Cursor> ReportHeader;    // 13
    std::unique_ptr<db::Cursor> ReportColumn;    // 14
    std::unique_ptr<db::Cursor> CustomFields;    // 15
    std::unique_ptr<db::Cursor> Contact;         // 16
    std::unique_ptr<db::Cursor> Recall;          // 17
    std::unique_ptr<db::Cursor> PilotMemos;      // 18
    std::unique_ptr<db::Cursor> Estimate;        // 19
    std::unique_ptr<db::Cursor> EstimateDetail;  // 20
    std::unique_ptr<db::Cursor> Images;          // 21
    std::unique_ptr<db::Cursor> BillHistory;     // 22
    std::unique_ptr<db::Cursor> Lookup;          // 23
    std::unique_ptr<db::Cursor> Mail;            // 24
    std::unique_ptr<db::Cursor> MultiUserLocks;  // 25
    std::unique_ptr<db::Cursor> Audit;           // 26

    // The shared cursor of table number 1 to 26 (nullptr when closed or out of range).
    db::Cursor* table(int tableNumber);
    // The file (full path) table number n is bound to.
    QString tableFile(int tableNumber) const;

    bool StartupFailed = false;
    int OpeningTable = 0;
};

// The one data module of the program (nullptr until it is created).
extern TFileForm* FileForm;

}  // namespace tolvenix
