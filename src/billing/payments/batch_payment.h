#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

class TFileForm;
class WholePost;

inline const QString InvalidPatientText = QStringLiteral("Invalid patient entered.");
inline const QString InvalidBillNumberText = QStringLiteral("Invalid billing number.");
inline const QString BillOfAnotherPatientText =
    QStringLiteral("Bill entered does not belong to the patient selected.");
inline const QString InvalidPaymentCodeText = QStringLiteral("Invalid payment code entered.");
inline const QString InvalidEmployeeText = QStringLiteral("Invalid employee entered.");
inline const QString InvalidDateEnteredText = QStringLiteral("Invalid date entered.");
inline const QString ClientInUseText = QStringLiteral("Client in use on another workstation.");
inline const QString OverAppliedText = QStringLiteral("You have over-applied the payment amount.");

// The header of a payment as typed.
struct BatchHeader {
    QString patient;
    QString bill;  // optional bill number to start on
    QString paymentCode;
    QString writeOffCode;
    QDate date;  // null when the text is not a date
    QString reference;
    double amount = 0;  // "Payment Amount" as read by the rule for typed numbers
    QString provider;
};

// A field of the header a refusal puts the focus on.
enum class BatchField { None, Patient, Bill, PaymentCode, Provider, Date };

// One of the responsible party's bills as the bill grid shows it.
struct BatchBill {
    uint32_t recno = 0;
    double invoice = 0;
    QDate date;
    QString employee;
    QString patient;
    double charges = 0;   // CHARGES + TAX
    double payments = 0;  // PAYMENTS
    double payment = 0;   // VALUE1
    double writeOff = 0;  // VALUE2
    double balance = 0;   // CHARGES + TAX + PAYMENTS - VALUE1 - VALUE2
    double storedBalance = 0;
    bool byLine = false;
};

// One charge line of the current bill as the line grid shows it.
struct BatchLine {
    uint32_t recno = 0;
    double invoice = 0;
    QDate date;
    QString employee;
    QString code;
    QString patient;
    double charge = 0;            // EXTENDED
    double previousPayments = 0;  // EXTENDED - the item's open balance
    double payment = 0;           // VALUE1
    double writeOff = 0;          // VALUE2
    double balance = 0;           // the item's open balance - VALUE1 - VALUE2
};

// The patient and provider of a bill typed into "Bill No." (looked up when the edit is left);
// nothing when the text is not the number of a bill on file.
struct BillOwner {
    QString patient;
    QString provider;
};
std::optional<BillOwner> BillOwnerOf(TFileForm& files, const QString& number);

// "Apply Batch Payments" minus the window: one received payment (and a write-off) spread over
// the bills of one responsible party. Amounts typed into the grids are staged in the bills'
// VALUE1 to VALUE6 and the lines' VALUE1 to VALUE4 (so another workstation sees them) and are
// zero at rest: finishing writes them as payment and write-off lines and clears them, and a
// cancel clears them too. While a payment is started the responsible party's row is held.
class BatchPayment {
public:
    explicit BatchPayment(TFileForm& files);
    ~BatchPayment();
    BatchPayment(const BatchPayment&) = delete;
    BatchPayment& operator=(const BatchPayment&) = delete;

    // `SetData`: checks the header (a refusal shows its message and gives the field to focus),
    // holds the party, clears stale staged amounts and loads the bills.
    bool SetData(const BatchHeader& header, BatchField* focus = nullptr);
    bool started() const { return m_started; }
    // The text of the patient as shown once started: code, " - ", last, ", ", first, middle.
    QString patientText() const { return m_patientText; }

    // The party's bills ("&Show Paid" off hides settled ones) and the first bill to show.
    std::vector<BatchBill> bills(bool showPaid) const;
    uint32_t startingBill() const { return m_startBill; }
    // The charge lines of a bill in date order, with item balances computed from its lines.
    std::vector<BatchLine> lines(uint32_t billRecno);

    // A new payment and write-off typed on a bill as a whole (the bill rule runs).
    db::Status SetBillAmounts(uint32_t billRecno, double payment, double writeOff);
    // A new payment and write-off typed on a charge line (the line rule runs).
    db::Status SetLineAmounts(uint32_t lineRecno, double payment, double writeOff);

    double paymentAmount() const { return m_paymentAmount; }
    double applied() const { return m_applied; }
    double unapplied() const { return m_paymentAmount - m_applied; }
    double writeOffTotal() const { return m_writeOff; }

    // `BitBtnNewClick`: writes the staged amounts as lines, clears them, recomputes every bill
    // of the party, remembers the codes in the practice record and releases the hold. The
    // remainder to carry into the next payment (0 when IsZeroMoney). Each bill's lines and
    // totals are written together or not at all; the failure of the bill that stopped it, if
    // any.
    db::Status Finish(double* remainder = nullptr);
    // "&Cancel" (after its question): nothing is written, the staged amounts are cleared and
    // the hold released.
    void Cancel();
    // Releases the hold on the party for a while (the billing window opened on a bill).
    void ReleaseHold();

    // The patient text of a bill (`line` false) or charge line, as patientText().
    QString RowPatientText(uint32_t recno, bool line);
    // The notes memo of a bill (`line` false) or of a charge line, for the memo under the grids;
    // the failure of its read (notes that could not be read are not to be typed over).
    db::Result<QString> Notes(uint32_t recno, bool line);
    db::Status SetNotes(uint32_t recno, bool line, const QString& text);

    // "&Bill Options...": pending edits posted, the bill cursor on the bill, with the party's
    // row and the bill's patient row; `bill` is null when the bill cannot be reached.
    struct OptionRows {
        db::Cursor* bill = nullptr;
        db::Cursor* party = nullptr;
        db::Cursor* patient = nullptr;
    };
    OptionRows BillOptionRows(uint32_t billRecno);

private:
    struct Cursors;
    bool refuse(const QString& text, BatchField field, BatchField* focus);
    db::Status holdParty();
    db::Status clearStaging();
    // Posts the bill in edit (given up when `s` failed) with what its rule changes.
    db::Status postBill(db::Status s = {});
    // The bill's rule on the bill in edit; the lines whose amounts give way to the bill's are
    // staged into `post`.
    db::Status billRule(WholePost* post = nullptr);
    // The insurers the payment code pays are marked paid on the bill in edit, and the bill goes
    // to the patient when no billed insurer is still due.
    db::Status markPaid();
    db::Status gotoBill(uint32_t recno);
    db::Status gotoBillNumber(double invoice);
    db::Status readPaymentFlags();
    // What the staged lines of one bill pay and write off.
    struct Applied {
        double payments = 0;
        double others = 0;
        bool paymentWritten = false;
    };
    // Stages into `post` everything one bill's staged amounts write: the payment and write-off
    // lines, the patient's last payment, the bill's, the patient's and the party's totals, and
    // the staged amounts cleared.
    db::Status stageBill(WholePost& post, uint32_t recno);
    db::Status stagePayment(WholePost& post, double item, double payment, double writeOff,
                            Applied* applied);
    db::Status stageLine(WholePost& post, const QString& code, double item, double amount,
                         bool* isPayment);
    db::Status stageTotals(WholePost& post, uint32_t billRecno, const Applied& applied);
    // The record numbers of the party's bills; none when they could not all be read.
    db::Status partyBills(std::vector<uint32_t>* out);

    TFileForm& m_files;
    std::unique_ptr<Cursors> m_c;
    bool m_started = false;
    bool m_warnOverApplied = true;
    BatchHeader m_header;
    QString m_patientText;
    QString m_clientCode;
    bool m_clientIsContact = false;
    uint32_t m_startBill = 0;
    double m_paymentAmount = 0;
    double m_applied = 0;
    double m_writeOff = 0;
    std::array<bool, 3> m_insurerPayment = {};
    bool m_patientStatement = false;
};

}  // namespace tolvenix
