#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <vector>

namespace tolvenix {

// The aging buckets: current, over 29, over 59, over 89 and over 119 days.
using AgingBuckets = std::array<double, 5>;

// The bucket (0 to 4) of an amount aged from `agingDate` to the effective date; a null aging
// date is older than any bucket.
int AgingBucket(const QDate& effective, const QDate& agingDate);

// Takes a credit (payments as a positive amount) from the oldest bucket down to the second; what
// is left comes off the current bucket, which may go negative.
void ApplyCredit(AgingBuckets& buckets, double credit);

// One line of a bill as the aging report reads it.
struct AgingLine {
    double Extended = 0;
    bool Payment = false;  // a patient or insurance payment
    QDate AgingDate;       // of a charge
};
// A bill's buckets: each charge in the bucket of its age; the payments, and any bucket a
// negative charge leaves below zero, form a credit taken off the oldest buckets first.
AgingBuckets AgeBill(const QDate& effective, const std::vector<AgingLine>& lines);

// The dunning message number (1 to 5): the oldest bucket above zero (IsZeroMoney), or 1.
int DunningMessageNumber(const AgingBuckets& buckets);

// One bill of an account's patient and insurance split.
struct BillSplit {
    int Invoice = 0;
    double InsurancePart = 0, PatientPart = 0;
    double Total = 0;     // CHARGES + TAX
    double Payments = 0;  // PAYMENTS (negative)
    bool InsurancePending = false;
    bool InsuranceSettled = false;
    double DeductibleLeft = 0;
};

// A bill line as the split reads it.
struct SplitLine {
    QString CodeType;  // the billing code's CODE_TYPE
    bool BillPatient = false;
    bool Deductible = false;
    double Extended = 0, PatientResponsibility = 0;
};

// Adds a line's patient and insurance shares to its bill's entry.
void AddToSplit(BillSplit& bill, const SplitLine& line);

struct SplitResult {
    double Insurance = 0, Patient = 0;
    bool AllSettled = true;
};
// Finishes the split: a bill whose insurance is pending keeps its insurance part and the patient
// owes the rest of the bill; any other bill's insurance part moves to the patient.
SplitResult FinishSplit(std::vector<BillSplit>& bills);

// One record of a payment summary: lines of one date and code merged.
struct TPaymentList {
    QDate DATE;
    QString CODE;
    double AMOUNT = 0, UNITS = 0, EXTENDED = 0;
};
void AddToPaymentSummary(std::vector<TPaymentList>& list, const TPaymentList& line);

// Whether an account passes the minimums: its stored balance, what its selected lines sum to and
// the patient's responsibility.
bool PassesMinimums(double minAccount, double minPatient, double balance, double linesSum,
                    double patientResponsibility);

}  // namespace tolvenix
