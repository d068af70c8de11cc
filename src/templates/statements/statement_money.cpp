/*
 * Works out a bill's aging buckets, the dunning message number, the patient and insurance split of
 * bills, the merged payment summary and the minimum check. Amounts are compared through MoneySign
 * and IsZeroMoney rather than by exact zero.
 */
#include "templates/statements/statement_money.h"

#include <cmath>

#include "billing/ledger/bill_totals.h"
#include "core/text/money.h"

namespace tolvenix {

int AgingBucket(const QDate& effective, const QDate& agingDate) {
    // Days run from the aging date to the effective date, so an aging date 45 days back gives 45,
    // which lands in bucket 1, while 29 days stays current; an aging date after the effective date
    // gives negative days and bucket 0.
    const qint64 days = agingDate.isValid() ? agingDate.daysTo(effective) : 999999;
    if (days > 119) return 4;
    if (days > 89) return 3;
    if (days > 59) return 2;
    if (days > 29) return 1;
    return 0;
}

void ApplyCredit(AgingBuckets& buckets, double credit) {
    if (MoneySign(credit) <= 0) return;
    // With buckets {100,0,50,0,80} and a credit of 100: bucket 4 drops to 0, leaving 20; bucket 3
    // is skipped; bucket 2 goes from 50 to 30; the result is {100,0,30,0,0}.
    for (int b = 4; b >= 1 && MoneySign(credit) > 0; --b) {
        double& bucket = buckets[size_t(b)];
        if (MoneySign(bucket) <= 0) continue;
        if (bucket > credit) {
            bucket -= credit;
            credit = 0;
        } else {
            credit -= bucket;
            bucket = 0;
        }
    }
    if (MoneySign(credit) > 0) buckets[0] -= credit;
}

AgingBuckets AgeBill(const QDate& effective, const std::vector<AgingLine>& lines) {
    AgingBuckets buckets{};
    double credit = 0;
    for (const AgingLine& line : lines) {
        if (line.Payment)
            credit -= line.Extended;
        else
            buckets[size_t(AgingBucket(effective, line.AgingDate))] += line.Extended;
    }
    for (double& bucket : buckets) {
        // A bucket of -20 becomes 0 and adds 20 to the credit.
        if (bucket < 0) {
            credit -= bucket;
            bucket = 0;
        }
    }
    ApplyCredit(buckets, credit);
    return buckets;
}

int DunningMessageNumber(const AgingBuckets& buckets) {
    // A balance in bucket 4 gives message 5, and one only in bucket 1 gives message 2.
    for (int b = 4; b >= 1; --b)
        if (MoneySign(buckets[size_t(b)]) > 0) return b + 1;
    return 1;
}

void AddToSplit(BillSplit& bill, const SplitLine& line) {
    const LineShares shares =
        SharesOfLine(line.CodeType.trimmed().toUpper(), line.BillPatient, line.Deductible,
                     line.Extended, line.PatientResponsibility, bill.DeductibleLeft);
    bill.InsurancePart += shares.insurance;
    bill.PatientPart += shares.patient;
}

SplitResult FinishSplit(std::vector<BillSplit>& bills) {
    SplitResult out;
    for (BillSplit& bill : bills) {
        if (bill.InsurancePending) {
            if (MoneySign(bill.InsurancePart) <= 0) bill.InsurancePart = 0;
            // Payments are negative, so a total of 200, payments of -50 and an insurance part of
            // 120 leave the patient 30.
            bill.PatientPart = bill.Total + bill.Payments - bill.InsurancePart;
        } else {
            bill.PatientPart += bill.InsurancePart;
            bill.InsurancePart = 0;
        }
        out.Insurance += bill.InsurancePart;
        out.Patient += bill.PatientPart;
        // A bill that is not settled clears AllSettled; an empty list keeps it true.
        if (!bill.InsuranceSettled) out.AllSettled = false;
    }
    return out;
}

void AddToPaymentSummary(std::vector<TPaymentList>& list, const TPaymentList& line) {
    for (TPaymentList& record : list) {
        // Lines merge into the first record of the same date and code; otherwise they are appended
        // in arrival order.
        if (record.DATE == line.DATE && record.CODE == line.CODE) {
            record.AMOUNT += line.AMOUNT;
            record.UNITS += line.UNITS;
            record.EXTENDED += line.EXTENDED;
            return;
        }
    }
    list.push_back(line);
}

bool PassesMinimums(double minAccount, double minPatient, double balance, double linesSum,
                    double patientResponsibility) {
    if (IsZeroMoney(minAccount) && IsZeroMoney(minPatient)) return true;
    // This runs even when minPatient is zero, so a negative balance fails whenever the account
    // minimum is set.
    if (balance < minPatient) return false;
    // Each minimum that is set must be reached: 25 of responsibility against a patient minimum of
    // 30 fails.
    return (IsZeroMoney(minPatient) || MoneySign(minPatient - patientResponsibility) <= 0) &&
           (IsZeroMoney(minAccount) || MoneySign(minAccount - linesSum) <= 0);
}

}  // namespace tolvenix
