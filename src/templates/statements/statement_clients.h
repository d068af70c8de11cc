#pragma once

#include <QString>
#include <array>
#include <memory>

#include "templates/statements/statement_options.h"
#include "tolvenix/db/cursor.h"
#include "tolvenix/db/status.h"

namespace tolvenix {

class TFileForm;

// Which accounts a statement or ledger run visits and in which order, the CLIENT record of each,
// and which of an account's bill lines the run prints. Every typed range is tested as a value
// against the row (never pasted into an expression); an empty end is open.
class StatementClients {
public:
    StatementClients(TFileForm& files, const StatementSettings& settings);
    ~StatementClients();

    // Opens the cursors (bills and lines of estimates or of bills), orders and positions the
    // account cursors and chooses the first account.
    db::Status GetFirstClient();
    // Moves the current account's cursor to its next accepted row and chooses again.
    db::Status GetNextClient();
    bool atEnd() const;

    bool accountIsGuarantor() const { return m_current == &m_guarantors; }
    db::Cursor& account();
    // The current account's row when the account is a patient, else nullptr.
    db::Cursor* accountPatient();
    // The responsible party the templates print as CLIENT.
    db::Cursor& client() { return *m_client; }
    // The guarantor row's CODE, or the patient row's responsible party.
    QString accountCode();

    // The account's bill lines: the first, whether the cursor is still on one, the next.
    db::Status SetTranFilter();
    bool lineInRange();
    db::Status nextLine();
    // Whether the current line prints; positions the shared patient and billing-code cursors
    // and the bill cursor (each marked not found when its row is missing).
    db::Result<bool> IsTranOK();
    db::Cursor& line() { return *m_lines; }
    db::Cursor& bill() { return *m_bills; }
    bool billFound() const { return m_billFound; }
    bool patientFound() const { return m_patientFound; }
    bool codeFound() const { return m_codeFound; }
    // Moves the shared patient or billing-code cursor and marks whether the row was found; the
    // failure of the search (never read as a missing row) is the answer.
    db::Status findPatient(const QString& code);
    db::Status findCode(const QString& code);
    // The billing code type of the current line's code, blank when the code is missing.
    QString codeType();

    StatementSort sort() const { return m_sort; }

private:
    struct AccountWalk {
        std::unique_ptr<db::Cursor> cursor;
        bool ended = true;
        bool rangeByClient = false;  // the upper bound reads CLIENT instead of CODE
        QString upper;               // the range's upper end (upper case), empty: open
        bool sameEnds = false;       // a patient range of one code: no other conditions
        bool selfOnly = false;       // only self-responsible patients
    };
    db::Status openAccounts(AccountWalk& walk, int table, bool patients);
    db::Status settle(AccountWalk& walk);
    bool accepts(AccountWalk& walk);
    bool beyondRange(AccountWalk& walk);
    db::Status chooseAccount();
    db::Status findRow(db::Cursor& cursor, const QString& code, bool& found);
    db::Status skipOutsideBills();
    QString sortKey(db::Cursor& row) const;

    TFileForm& m_files;
    const StatementSettings& m_settings;
    StatementSort m_sort;
    AccountWalk m_guarantors, m_patients;
    AccountWalk* m_current = nullptr;
    std::unique_ptr<db::Cursor> m_guarContact, m_guarPatient, m_bills, m_lines;
    db::Cursor* m_client = nullptr;
    QString m_lineClient;
    bool m_billFound = false, m_patientFound = false, m_codeFound = false;
};

// A row's text against a typed range, trimmed and without regard to case; an empty end is open.
bool InRange(const QString& value, const TextRange& range);

// A text of the line or row read trimmed.
QString TrimmedField(db::Cursor& cursor, const char* field);

// A date field as a QDate, null when blank.
QDate DateOf(db::Cursor& cursor, const char* field);

// A table of the practice opened on its own cursor, shared with other users.
db::Result<std::unique_ptr<db::Cursor>> OpenShared(TFileForm& files, int table);

}  // namespace tolvenix
