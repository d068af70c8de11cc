#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// Who starts an opening: the program's start, or Open Practice (which asks nothing about
// missing data files and has no splash window).
enum class OpeningSender { Startup, OpenPractice };

inline const QString kCreateDataFilesQuestion =
    QStringLiteral("Data files not found.  Create data files now?");
inline const QString kFilesInUseMessage = QStringLiteral(
    "The data files of this practice are in use by another program.  Please try again later.");
inline const QString kUpdateUnavailableMessage = QStringLiteral(
    "The data files must be updated to this version, but the update is not available.");
inline const QString kRepairUnavailableMessage =
    QStringLiteral("The repair of the data files is not available.");
inline const QString kBalanceResetUnavailableMessage =
    QStringLiteral("The balance reset is not available.");
inline const QString kConversionUnavailableMessage =
    QStringLiteral("The conversion of the older data files is not available.");
inline const QString kInvalidPracticeCodeMessage =
    QStringLiteral("A practice code may hold letters and digits only.");
inline constexpr int kDataVersion = 5004;

// The tables the data update from an older version rebuilds.
QList<int> UpdateRebuildTables(int version);

// The warning shown when a table will not open, naming its description in capitals.
QString DataCorruptionMessage(int table);

// How a shared cursor is opened: the maintenance runs open tables exclusively, in physical
// order, or without their (missing or damaged) index.
struct TableOpenOptions {
    db::AccessMode mode = db::AccessMode::Shared;
    bool defaultOrder = true;  // the table's default index and filter
    bool ignoreIndex = false;
};

// What a merge of a master file of the program folder did.
struct MasterMerge {
    bool masterFound = false;  // the master file is beside the program
    int added = 0;             // rows new to the practice
    int changed = 0;           // rows the practice had, brought up to the master's text
};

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
    // The member that holds table number 1 to 26's shared cursor, for a holder that must see the
    // table as it is reopened.
    std::unique_ptr<db::Cursor>& tableSlot(int tableNumber);
    // The file (full path) table number n is bound to.
    QString tableFile(int tableNumber) const;
    void setTableFile(int tableNumber, const QString& path);

    // Opens the shared cursor of table n on its file, shared, with its default index and
    // filter and its rules on post; nothing happens when it is open.
    db::Status openTable(int tableNumber, const TableOpenOptions& how = {});
    void closeTable(int tableNumber);
    bool isOpen(int tableNumber) const;
    void closeAll();

    // The opening of the practice in DataDir() under the current DataPrefix.
    void FileFormCreate(OpeningSender sender);
    // Opens the tables in their fixed order and seeds the image categories and the standard
    // fee schedule. A table that will not open stops it: OpeningTable names it.
    db::Status OpenFiles();
    // The defaults of a new practice record.
    void FirmNewRecord(db::Cursor& firm);
    // Merges the master report and form definitions of the program folder; `merged` (when
    // given) learns what the merge did.
    db::Status AddNewForms(MasterMerge* merged = nullptr);
    // Merges the master billing codes of the program folder ("Codes.dbf"), when there are any.
    db::Status AddNewCodes(MasterMerge* merged = nullptr);

    bool StartupFailed = false;
    int OpeningTable = 0;

    // Set by the start-up while the splash window is shown; the opening releases it.
    std::function<void()> ReleaseSplash;
    // Told after OpenFiles opened the practice (caption, TrapEnter, idle limit).
    std::function<void(TFileForm&)> PracticeOpened;
    // Installs the rules on post on the open shared cursors; run after each table opens
    // (InstallRulesOnPost unless replaced).
    std::function<void(TFileForm&)> InstallRules;
    // The appointment book's own employee cursor and the insurance-label work table, while
    // they exist (for FindFileTable).
    std::function<db::Cursor*()> ScheduleResource;
    std::function<db::Cursor*()> InsuranceLabel;
    // The file system the tables open through (tests put in one that injects faults).
    db::FileSystem* FileSystem = &db::FileSystem::posix();

private:
    void releaseSplash();
    bool settleInterruptedRuns();
    bool openFirm();
    bool createTables();
    bool updateData(OpeningSender sender);
    bool stampDataVersion(db::Status s);
    bool openWithRepair();
    void finishOwedReset();
    db::Status seedImageCategories();
    db::Status seedFeeSchedule();
    db::Status seedCustomFields();
    db::Status cleanUpDeposit();

    std::array<QString, 26> m_files;
    bool m_openFailed = false;
};

// The one data module of the program (nullptr until it is created).
extern TFileForm* FileForm;

// Binds a window's own cursor to the file of a shared table: the path it opens.
QString AssignTableFile(const TFileForm& files, int tableNumber);
// Moves to a physical record number (posting a pending edit first); whether it got there.
bool GotoRecNo(db::Cursor& cursor, int recordNumber);
// The shared cursor a logical file name stands for (trimmed, any case); nullptr for an unknown
// name or a table that is closed.
db::Cursor* FindFileTable(TFileForm& files, const QString& logicalName);

// The field names of a logical file for a field pick list.
struct FieldListEntries {
    bool available = false;  // false: no such file, or it could not be opened
    QStringList names;       // in field order
    int selected = -1;       // the index of the named field, -1 when none
};
FieldListEntries FillFieldList(TFileForm& files, const QString& logicalName,
                               const QString& fieldName = QString());

}  // namespace tolvenix
