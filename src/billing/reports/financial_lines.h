#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "billing/reports/code_book.h"
#include "billing/reports/financial_report_options.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

class ReportRunProgress;
class TFileForm;

// What the reports read of a line's bill.
struct BillInfo {
    int32_t date = 0;
    bool insBill[3] = {};
    bool insPaid[3] = {};
    QString ins1Code;
};

// The current line of a walk, its fields read once.
struct TranLine {
    db::Cursor* cursor = nullptr;  // standing on the line (for its notes)
    uint32_t recno = 0;
    std::string client, patient, employee, code, userCode;
    long long invoice = 0;
    long long item = 0;
    int32_t date = 0;
    int32_t userDate = 0;
    double units = 0;
    double extended = 0;
    // The line's bill as TranOK found it; null when the walk did not look it up or the bill is
    // not on file.
    const BillInfo* bill = nullptr;
};

// Case-insensitive comparison of trimmed codes, as TranOK compares.
bool InCodeRange(const QString& value, const CodeRange& range);

// The ledger lines a financial report walks: a range of the line file's DATE tag (service date,
// then responsible party) with the selection of the options window applied to each line as a
// test of typed values: guarantor, patient, provider, bill and "Include:" bounds on the line, the
// patient type and fee schedule bounds on its patient, and the per-line tests of TranOK. Every
// cursor is the run's own, read-only, so a run never moves what other windows show.
class FinancialLines {
public:
    enum class Tests { TranOK, SelectionOnly };

    static db::Result<std::unique_ptr<FinancialLines>> Open(TFileForm& files,
                                                            const TranJournalOptions& options);
    ~FinancialLines();

    // Calls `work` for each selected line in order. Before each line the progress window's
    // cancel flag is polled; the answer is true when the walk was cancelled.
    db::Result<bool> ForEach(ReportRunProgress* progress, Tests tests,
                             const std::function<void(const TranLine&)>& work);

    // TranOK: the per-line tests of the options window. Looks the line's bill up itself: a line
    // whose bill is missing fails a bill-date range (and reports bill == nullptr).
    bool TranOK(TranLine& line, bool needBill);

    // The sum of BALANCE over the patients whose balance is not zero (tag BALANCE ranged to
    // BAL_FLAG true).
    db::Result<double> ReceivableTotal();

    CodeBook& Codes() { return *m_codes; }
    // The first search of the run (its own or the code book's) that failed: a line, patient,
    // bill, name or code it could not read reads as not found, and the run ends on this.
    // ForEach answers it after the line that met it; a body that looks up after the walk
    // checks it before it ends.
    db::Status failure() const;
    // The line's notes; notes that cannot be read read as none, kept as the failure above.
    QString Notes(const TranLine& line);
    const TranJournalOptions& Options() const { return m_options; }

    // "CODE - LASTNAME, FIRSTNAME" of a patient, empty when the patient is not on file.
    QString PatientLabel(const std::string& code);
    struct EmployeeName {
        bool found = false;
        QString first, middle, last;
    };
    EmployeeName Employee(const std::string& code);
    // The code of the item's first line (bill lines by item, then date) and its record
    // number; nothing when the item has no line.
    std::optional<std::pair<uint32_t, std::string>> FirstLineOfItem(long long invoice,
                                                                    long long item);

private:
    FinancialLines(TFileForm& files, const TranJournalOptions& options);
    db::Status openCursors();
    bool selected(TranLine& line);
    bool patientSelected(const std::string& code);
    const BillInfo* bill(long long invoice);

    TFileForm& m_files;
    TranJournalOptions m_options;
    std::unique_ptr<db::Cursor> m_lines;
    std::unique_ptr<db::Cursor> m_items;
    std::unique_ptr<db::Cursor> m_patients;
    std::unique_ptr<db::Cursor> m_bills;
    std::unique_ptr<db::Cursor> m_employees;
    std::unique_ptr<CodeBook> m_codes;
    std::unordered_map<std::string, bool> m_patientSelected;
    std::string m_labelCode;
    QString m_label;
    // Keeps the first failed answer; true when `answer` failed.
    bool failed(const db::Status& answer);
    db::Status m_failure;
    long long m_billNumber = -1;
    std::optional<BillInfo> m_bill;
    struct Fields {
        int client, patient, employee, code, userCode, invoice, item, date, userDate, units,
            extended;
    } m_f{};
};

}  // namespace tolvenix
