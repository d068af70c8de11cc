#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace tolvenix {

// One practice found in the data folder.
struct PracticeEntry {
    QString code;  // the file prefix, upper case
    QString name;  // the practice record's NAME
};

// The practices whose first table ("*01.dbf", any letter case) lies in `dataDir`, in the order
// the folder gives them. Sample practices are listed only in a sample practice and "DATA" only
// outside one; work-file prefixes, unreadable files and records with VERSION 0 are left out.
QList<PracticeEntry> ListPractices(const QString& dataDir, bool demoMode);
// How the practice list names a practice: its NAME, or for one without a name its code and
// the folder it is in, so that no line of the list is blank.
QString PracticeListName(const PracticeEntry& practice, const QString& dataDir);

// Prefixes of the program's work files, never practices.
bool IsWorkFilePrefix(const QString& prefix);
// A new practice code: 1 to 5 letters or digits, not a work-file prefix.
bool ValidPracticeCode(const QString& code);
// A sample practice: the code's last four characters are "DEMO".
bool IsDemoPractice(const QString& code);

// The working date new entries start from (the time of day 0 once a date is chosen) and the
// sample-practice switch, kept with the start-up settings.
QDateTime SystemDate();
void SetSystemDate(const QDate& date);
bool DemoMode();
void SetDemoMode(bool on);

// What opening another practice needs of the data module and the windows.
struct PracticeSwitch {
    std::function<bool()> suspendAppointmentBook;  // true when it stopped the book
    std::function<void()> closeAllTables;
    std::function<void(const QString& prefix)> setDataPrefix;
    std::function<void(bool demo)> setDemoMode;
    // The opening sequence from Open Practice; false when it failed (StartupFailed).
    std::function<bool()> openPractice;
    // Re-binds the book's employee cursor to the new practice and starts its timer again.
    std::function<void()> resumeAppointmentBook;
};

// Closes every table and opens the practice `code`. A failed opening is reported, every table
// is closed again and the program is asked to end: it never goes on with half a practice.
bool SwitchPractice(const QString& code, const PracticeSwitch& with);

}  // namespace tolvenix
