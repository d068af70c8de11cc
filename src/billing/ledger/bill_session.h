#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "billing/ledger/bill_totals.h"
#include "billing/ledger/billing_lock.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

class TFileForm;
class WholePost;
struct CompoundPart;

// The header the user typed: patient, bill number (blank for a new bill), date, provider.
struct BillHeader {
    QString patient;
    QString bill;
    QDate date;
    QString provider;
};

// Where a refused opening puts the focus.
enum class HeaderField { None, Patient, Bill, Date, Provider };
// The grid column a refused line post selects.
enum class LineColumn { None, Date, Provider, BillingCode };

// The working values of the open bill, as the balances panel and the closing use them.
struct BillWorkingValues {
    BillTotals totals;
    double taxRate = 0;
    double priorPatientCharges = 0;
    double priorPatientPayments = 0;
    double priorFamilyCharges = 0;
    double priorFamilyPayments = 0;
    int32_t firstVisit = 0;  // Julian days, 0 when none
    int32_t lastVisit = 0;
    int32_t lastPaymentDate = 0;
    double lastPayment = 0;
};

// What the balances panel shows, in amounts (the window formats them).
struct BillBalances {
    double tax = 0;  // 0 also when there is none to show
    bool showTax = false;
    double insurance = 0;
    double patient = 0;
    double bill = 0;
    double patientBalance = 0;
    double familyBalance = 0;
};

// An item payment as typed into its dialog.
struct ItemPayment {
    uint32_t chargeRecord = 0;
    double item = 0;
    QString amountText;
    QString code;
    QDate paymentDate;
    QDate agingDate;
    QString provider;
    bool fullPayment = true;
    QString notes;
};

// One bill (or estimate) open for entry, headless: opening under the billing lock with its holds
// on the bill and the responsible party, the line rules, the totals, and the closing that writes
// the bill's, the family's and the patient's totals and the tax line. The billing window drives
// it; every rule a test must reach is here.
class BillSession {
public:
    BillSession(TFileForm& files, bool estimateMode, LockWait wait = DefaultLockWait());
    ~BillSession();
    BillSession(const BillSession&) = delete;
    BillSession& operator=(const BillSession&) = delete;

    bool estimateMode() const { return m_estimate; }
    // Rights 14, 15 and 124 of the logged-on employee.
    void setRights(bool editPosted, bool deletePosted, bool audit);
    // Whether item balances are written (the window's "Show Item Balances"); the line order
    // follows it in bill mode (by item when on, else by date).
    void setShowItemBalances(bool on);
    // Called once a new bill row is made (the window shows the patient's billing alerts).
    std::function<void(const QString& patient)> NewBillMade;

    // `SetData`: checks the header, numbers a new bill under the billing lock, holds the bill
    // and (bills) the responsible party, creates a new bill row and loads the working values.
    // A refusal shows its message and gives the field to focus; `header` gets the number and,
    // for a bill of another patient, that patient.
    bool Open(BillHeader& header, HeaderField* focus = nullptr);
    bool isOpen() const { return m_open; }
    // `BitBtnNewClick` minus the window: posts a pending line (an empty new line is
    // dropped), writes the totals or deletes an empty bill, the family and patient totals and
    // the tax line as one whole post, and releases the holds. False when a pending line was
    // refused or the rows could not be read or written (told): the bill stays open.
    bool Close();

    double billNumber() const { return m_billNumber; }
    const QString& patientCode() const { return m_patientCode; }
    // The open bill's responsible party.
    const QString& clientCode() const { return m_clientCode; }
    bool postedBill() const { return m_postedBill; }
    const BillWorkingValues& values() const { return m_values; }
    BillBalances balances() const;

    // The line cursor of the grid (the bill's lines, tax line hidden) and the bill row.
    db::Cursor& lines() { return *m_tran; }
    db::Cursor& bill() { return *m_invoice; }
    // Whether the bill has a line besides its tax line; none when the lines could not be read
    // (reported).
    std::optional<bool> hasLines();

    // Line commands, each under the line rules.
    bool NewLine();
    // Whether the line in insert has neither a code nor an amount: nothing to bill, dropped
    // where a line is posted. A new line with an amount is posted (and told when the rules
    // refuse it, as without a code), never dropped.
    bool newLineEmpty();
    // `TableTranBeforeEdit` then edit; false when refused.
    bool EditLine();
    // Posts the line in edit or insert (a compound code becomes its parts); on refusal the
    // message is shown, the line stays in edit and `column` names the column to select.
    bool PostLine(LineColumn* column = nullptr);
    void CancelLine();
    // Drops an empty new line, posts a pending one.
    bool SettleLine();
    // Deletes the current line (`TableTranBeforeDelete`, `TableTranAfterDelete`): its audit row,
    // its deletion and its stock given back as one whole post.
    bool DeleteLine(LineColumn* column = nullptr);
    // Deletes every line from the first; the bill is then empty.
    bool DeleteAllLines();
    // `SetCodeDefaults` on the current line: fee, co-pay and notes from its code. A compound
    // code posts the line at once (which expands it), unless `postCompound` leaves that to the
    // line's post (a caller amid the grid's commit of a cell).
    bool SetCodeDefaults(bool postCompound = true);
    // `GetFee`: the fee and co-pay of a code under this window's fee schedule.
    void GetFee(const QString& code, double* fee, double* coPay);
    // The item payment dialog's OK: the charge line's aging date and share, its payment line
    // and every row their rules add or change, written as one whole post (all or none, across
    // a failed write and a killed program); false with the message shown and the field to focus.
    enum class PayField { None, Amount, Code, Provider };
    bool PayItem(const ItemPayment& payment, PayField* focus = nullptr);
    // Copies the estimate's done, unbilled lines into this (new) bill and marks them billed.
    // A line the rules refuse is left unbilled and the copy goes on with the next; false when
    // any line was left, each named in `leftUnbilled` as "item 2 (CLEAN)".
    bool CopyEstimateLines(double estimateNumber, QStringList* leftUnbilled = nullptr);

    // `CalcBalances`: the working values from the lines (correcting lines of another patient,
    // numbering lines without an item, writing item balances when shown).
    // False when the bill's lines could not all be read (reported).
    bool CalcBalances();
    // `SetInvoicePaid`: insurer-paid and bill-patient flags from the codes seen on the lines.
    void SetInvoicePaid();
    // The bill options' cursors, on the open bill's own rows: the bill, its responsible party
    // and its patient.
    struct BillRows {
        db::Cursor* bill = nullptr;
        db::Cursor* party = nullptr;
        db::Cursor* patient = nullptr;
    };
    BillRows OptionsRows();
    // The bill options changed the bill's provider or date: later writes of the bill keep them.
    void SetHeader(const QString& provider, int32_t date);
    // The fee schedule of this session (its own, never another window's).
    const QString& feeScheduleCode() const { return m_feeSchedule; }

private:
    struct PendingPost;
    db::Status beforePostHook(db::Cursor& row);
    bool lineRulesBeforePost(db::Cursor& row, PendingPost& pending, LineColumn* column);
    void lineRulesAfterStore(PendingPost& pending);
    void afterPost(const PendingPost& pending);
    // What the session learns of a stored line: its chart marks, the visit and payment dates.
    void noteStored(const PendingPost& pending);
    // Whether the line's tax code is to be made: surely missing (a failed search is told).
    bool taxCodeMissing(const PendingPost& pending);
    static db::Status fillTaxCode(db::Cursor& code);
    db::Status fillRecall(db::Cursor& recall, const PendingPost& pending) const;
    // Adds `change` to ON_HAND of the code row in edit.
    static db::Status addOnHand(db::Cursor& code, double change);
    // The audit row of the line the line cursor stands on, in the audit cursor's edit buffer.
    db::Status fillAudit(db::Cursor& audit, const QString& kind);
    // The fee schedule's write-off code (empty: none) and amount after a new line of `code`;
    // false when its fee row could not be read (told).
    bool writeOffOf(const QString& code, double extended, QString* writeOff, double* amount);
    // Pay Item's rows staged into `post`: the charge line's audit row and its edit, the
    // payment line, its automatic write-off, and the rows their rules add or change. False
    // when refused (told); `lines` gets what the rules learnt of each staged line.
    using StagedLines = std::vector<std::shared_ptr<PendingPost>>;
    bool stagePayment(WholePost& post, const ItemPayment& payment, double amount,
                      StagedLines* lines);
    // One line staged by `stage` under the line rules, with its follow-ups.
    bool stageLine(WholePost& post, StagedLines* lines, const std::function<db::Status()>& stage);
    // The rows a staged line's rules add or change once it is stored: the tax code with its fee
    // rows, the stock of its codes, its reminder.
    db::Status stageFollowUps(WholePost& post, const PendingPost& pending);
    void newRecord(db::Cursor& row);
    // The codes a compound code stands for, down to codes that are not compound; nullopt
    // (told) when it grows too long or contains itself.
    std::optional<QList<CompoundPart>> compoundParts(const QString& code);
    bool expandCompound(const QString& code, int32_t date, const QString& provider);
    // A compound code's part on the new line in m_tran: its date, provider, patient, code and
    // units, then its code's defaults (false when a code on file did not take them: told).
    db::Status setPartFields(const CompoundPart& part, int32_t date, const QString& provider,
                             bool* defaultsTaken);
    // One estimate line staged into `post` as a bill line (a compound code as its parts, each
    // numbered after `lastItem`) with its rules' rows and its billed mark. `Left`: refused
    // (told) with nothing staged; `Broken`: refused after part of it was staged.
    enum class EstimateCopy { Staged, Left, Broken };
    EstimateCopy stageEstimateLine(WholePost& post, db::Cursor& estimate, uint32_t recno,
                                   double* lastItem, StagedLines* lines);
    bool autoWriteOff(const QString& code, double extended);
    void followPatient();
    bool takeStock(db::Cursor& row, PendingPost& pending);
    void releaseStock(PendingPost& pending);
    // Adds `change` to ON_HAND of the code at `record` (locked by the caller).
    db::Status addStock(uint32_t record, double change);
    // The stored line at `line` no longer says its stock was taken (its code's stock could not
    // be changed); a failure is told.
    void unmarkStockTaken(uint32_t line);
    void writeAudit(const QString& kind);
    bool findCode(const QString& code);
    bool findFeeRow(const QString& code);
    bool isEmployee(const QString& code);
    void openLines();
    // False (reported) when the cursor could not be put on this bill's lines.
    bool rangeLines(db::Cursor& c, const char* tag);
    // The highest item number of the bill's lines; none when they could not all be read
    // (reported).
    std::optional<double> highestItem();
    // None when the lines could not all be read (reported).
    std::optional<std::vector<BillLineFacts>> readLineFacts();
    void releaseHolds();
    // The new bill's row, posted; else the failure, the row not made.
    db::Status openNewBill();
    // The close's rows staged into `post`: the bill's totals (an empty bill deleted), the
    // family's and the patient's, the bill's tax line (`UpdateInvoice`: written, or deleted
    // with its spares). False (reported: damage offers the repair) when a row could not be read
    // or staged.
    bool stageTotals(WholePost& post);
    bool stageFamilyAndPatient(WholePost& post);
    bool stageTaxLine(WholePost& post);
    db::Status writeCharts(db::Cursor& patient);
    void refuse(const QString& text, HeaderField field, HeaderField* focus);
    // A failed look-up of the header's rows: reported (damage offers the repair), not refused.
    void failed(const db::Status& failure, HeaderField field, HeaderField* focus);
    // A row that could not be held or made: `inUse` when another workstation holds it, any
    // other failure reported as above.
    void notTaken(const db::Status& failure, const QString& inUse, HeaderField field,
                  HeaderField* focus);

    TFileForm& m_files;
    bool m_estimate;
    BillingLock m_lock;
    std::unique_ptr<db::Cursor> m_client;
    std::unique_ptr<db::Cursor> m_patient;
    std::unique_ptr<db::Cursor> m_invoice;
    std::unique_ptr<db::Cursor> m_tran;
    std::unique_ptr<db::Cursor> m_tran1;
    std::unique_ptr<db::Cursor> m_codes;
    std::unique_ptr<db::Cursor> m_fees;
    std::unique_ptr<db::Cursor> m_employees;

    bool m_editPostedRight = true;
    bool m_deletePostedRight = true;
    bool m_auditOn = false;
    bool m_showItems = false;

    bool m_open = false;
    bool m_postedBill = false;
    bool m_inWriteOff = false;
    double m_billNumber = 0;
    uint32_t m_billRecord = 0;
    uint32_t m_clientRecord = 0;
    QString m_patientCode;
    QString m_clientType;
    QString m_clientCode;
    int32_t m_billDate = 0;
    QString m_headerProvider;
    int32_t m_lineDate = 0;
    QString m_lineProvider;
    double m_lastItem = 0;
    QString m_feeSchedule = QStringLiteral("0");
    double m_openCharges = 0;   // the bill's charges and tax when it was opened
    double m_openPayments = 0;  // and its payments
    bool m_lastPaymentBlank = true;
    bool m_paymentMoved = false;
    std::array<bool, 3> m_paidFlags = {};
    bool m_billPatientFlag = false;
    BillWorkingValues m_values;
    // The tooth-chart marks of this session's new lines, put on the patient's charts as they
    // are at the close.
    struct ChartMark {
        QString tooth;
        QString surface;
        int chartCode = 0;
    };
    std::vector<ChartMark> m_chartMarks;
    std::shared_ptr<PendingPost> m_lastPost;  // what the rules learnt of the latest post
    // While set, the line rules leave the rows that follow a line to the step staging it here.
    WholePost* m_staging = nullptr;
};

}  // namespace tolvenix
