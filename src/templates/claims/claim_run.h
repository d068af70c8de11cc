#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "templates/report_definition.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

class TFileForm;
class InsuranceLabelTable;

enum class ClaimType { DentalPaper, DentalElectronic, MedicalPaper };
enum class ClaimReprint { PendingOnly, AllUnpaid, AllClaims };

inline constexpr int kDefaultClaimLines = 15;
inline constexpr int kElectronicClaimLines = 99;

// A From/To pair of a range; an empty side sets no bound.
struct ClaimBounds {
    QString From, To;
};

// The choices of a claim run, as the window holds them.
struct ClaimRunOptions {
    ClaimType Type = ClaimType::DentalPaper;
    int Insurance = 0;  // 0: all insurers; 1 to 3: that insurer only
    ClaimReprint Reprint = ClaimReprint::PendingOnly;
    bool InsurancePayments = false, PatientPayments = false;
    bool Notes = false, Log = false, Estimates = false;
    int32_t ReprintFrom = 0, ReprintTo = 0;  // julian days, 0: no bound
    int32_t DateFrom = 0, DateTo = 0;
    uint32_t InvoiceFrom = 0, InvoiceTo = 0;  // 0: no bound
    ClaimBounds Insurers, Guarantors, Patients, Providers, Types1, Types2, InsuranceTypes;
    // Service lines a claim holds before it continues on another; below 1 the default.
    int MaxLines = kDefaultClaimLines;
};

// What a claim writer sees of one claim. A cursor is nullptr when its row was not found, so
// the writer reads blank values rather than whatever row the cursor held before.
struct ClaimContext {
    const ClaimRunOptions* Options = nullptr;
    db::Cursor* Bill = nullptr;
    db::Cursor* Line = nullptr;  // on the service line being written
    db::Cursor* Patient = nullptr;
    int Insurer = 1;             // 1 to 3: the insurer billed
    int OtherInsurer = 0;        // 0: the bill has no other insurer
    db::Cursor* InsurerContact = nullptr;
    db::Cursor* OtherContact = nullptr;
    db::Cursor* Insured1 = nullptr;
    db::Cursor* Insured2 = nullptr;
    int LinesWritten = 0;
    double Charges = 0, Payments = 0;
    QStringList Notes;  // at most five
    bool Continued = false;  // the claim stopped at its last line and goes on in another

    QString insurerPrefix() const { return QStringLiteral("INS%1").arg(Insurer); }
};

// Where the claims go: a paper form, a text file or the electronic claim file.
class ClaimSink {
public:
    virtual ~ClaimSink() = default;
    virtual db::Status beginClaim(const ClaimContext& claim) = 0;
    virtual db::Status serviceLine(const ClaimContext& claim) = 0;
    // False when the sink refused the claim (it keeps the message): nothing of it was written,
    // so it is neither counted nor marked.
    virtual db::Result<bool> endClaim(const ClaimContext& claim) = 0;
};

struct ClaimRunResult {
    int Claims = 0;
    std::vector<uint32_t> FlaggedBills;  // record numbers of the bills this run flagged
    // Why the flags of a run that broke off could not all be taken off again (its bills may
    // still show as due for marking); success otherwise.
    db::Status FlagsLeft;
};

// The claim loop: selects the bills, writes one claim per bill and due insurer (continuing
// past the line limit), and flags each bill a claim was written for. Marking is separate.
class ClaimRun {
public:
    ClaimRun(TFileForm& files, ClaimRunOptions options);
    ~ClaimRun();

    db::Status run(ClaimSink& sink, ClaimRunResult* result);
    // Each claim written adds its row to the label work table.
    void setLabels(InsuranceLabelTable* labels) { m_labels = labels; }

    // The checks of the loop, public for the window's single-bill use and for tests. A search
    // that fails makes them false and ends run() with its failure.
    bool billOK();
    bool lineOK();
    bool insuranceOK(int n);

private:
    db::Status open();
    db::Status selectBills();
    db::Status produce(int n, ClaimSink& sink, ClaimRunResult* result);
    // The row of the code, nullptr when there is none or the search failed: the first failure
    // is kept in m_failure, and the run ends on it before it writes anything more.
    db::Cursor* seekCode(db::Cursor& table, const std::string& code);
    bool failed(const db::Status& answer);
    db::Cursor* insured(int n, db::Cursor& contacts, db::Cursor& patients);
    db::Status startLines();

    TFileForm& m_files;
    ClaimRunOptions m_options;
    std::unique_ptr<db::Cursor> m_bill, m_line, m_code, m_patient, m_primary, m_secondary,
        m_contact1, m_contact2, m_patient1, m_patient2, m_insurerType;
    QString m_codeType;
    bool m_continuation = false;
    InsuranceLabelTable* m_labels = nullptr;
    db::Status m_failure;
};

// Marks the bills a run flagged as billed: PENDING by the bill status rule, per produced
// insurer the billing date (`today`), RESUB cleared and STAT "S", the log rows when asked.
db::Status MarkClaimedBills(TFileForm& files, const ClaimRunOptions& options,
                            const std::vector<uint32_t>& bills, int32_t today);
// Takes a declined run's flags off its bills again.
db::Status ClearClaimFlags(TFileForm& files, const ClaimRunOptions& options,
                           const std::vector<uint32_t>& bills);

inline const QString kInvalidInsuranceForm = QStringLiteral("Invalid insurance form.");

// The claim template a run prints with, looked up before the run writes anything (options,
// work tables): none when there is no such definition or it is not of TYPE "S".
db::Result<std::optional<ReportDefinition>> FindClaimForm(TFileForm& files, const QString& code);

inline const QString kConfirmClaimMarking =
    QStringLiteral("Update Insurance billings as having been printed?");

// A whole run: the claims, then the marking of the bills it flagged. `confirm` is asked after
// a preview (empty: mark at once); when it declines, the run's flags are taken off again.
db::Status RunClaimsAndMark(TFileForm& files, const ClaimRunOptions& options, ClaimSink& sink,
                            const std::function<bool()>& confirm, int32_t today,
                            ClaimRunResult* result, InsuranceLabelTable* labels = nullptr);

}  // namespace tolvenix
