/*
 * Computes a bill's money values from plain line facts, with no table access. SumBillLines walks
 * the lines once and sends each one two ways: IsPaymentLine decides whether it counts as a charge
 * or a payment, and SharesOfLine splits it into patient and insurance shares. SharesOfLine also
 * lowers the running deductibleLeft, so the order of the lines decides which ones use up the
 * deductible. ItemBalances sums runs of lines by item, and ExtendedAmount gives the signed amount
 * a line stores.
 */
#include "billing/ledger/bill_totals.h"

#include <cmath>

#include "billing/balance_reset.h"
#include "core/data/running_totals.h"
#include "core/text/money.h"

namespace tolvenix {

bool IsPaymentLine(bool codeOnFile, const QString& codeType, double extended) {
    return IsPaymentCode(codeOnFile, codeType.toStdString(), extended);
}

LineShares SharesOfLine(const QString& codeType, bool billPatient, bool deductible,
                        double extended, double patientShare, double& deductibleLeft) {
    const bool procedure = codeType == QLatin1String("CH") && !billPatient;
    LineShares out;
    if (procedure) {
        out.patient = patientShare;
        out.insurance = extended - patientShare;
    } else if (codeType == QLatin1String("IP") || codeType == QLatin1String("WO")) {
        out.insurance = extended;
    } else {
        out.patient = extended;
    }
    // Worked example: extended 100, patientShare 20, deductibleLeft 50 gives patient 20 and
    // insurance 80 at first; 100 >= 50 and 50 > 20, so the patient takes 50, insurance 50, and
    // nothing is left. With extended 30 instead, 20 stays left and the whole 30 is the patient's.
    if (deductible && MoneySign(out.insurance) > 0 && MoneySign(deductibleLeft) > 0) {
        if (extended >= deductibleLeft) {
            if (deductibleLeft > out.patient) {
                out.patient = deductibleLeft;
                out.insurance = extended - out.patient;
            }
            deductibleLeft = 0;
        } else {
            deductibleLeft -= extended;
            out.insurance = 0;
            out.patient = extended;
        }
    }
    return out;
}

bool IsNegatedCodeType(const QString& codeType) {
    return IsPaymentType(codeType.toStdString()) || codeType == QLatin1String("WO");
}

BillTotals SumBillLines(const std::vector<BillLineFacts>& lines, double deductible,
                        bool insurerDue, double taxRate) {
    BillTotals t;
    t.deductibleLeft = deductible;
    for (const BillLineFacts& line : lines) {
        const double ext = line.extended;
        if (line.taxable) t.taxable += ext;
        t.largestItem = std::max(t.largestItem, line.item);
        if (IsPaymentLine(line.codeOnFile, line.codeType, ext))
            t.payments += ext;
        else
            t.charges += ext;

        const LineShares shares = SharesOfLine(line.codeType, line.billPatient, line.deductible,
                                               ext, line.patientShare, t.deductibleLeft);
        for (int n = 0; n < 3; ++n)
            if (line.insurerPayment[size_t(n)]) t.insurerPaymentSeen[size_t(n)] = true;
        if (line.patientStatement) t.patientStatementSeen = true;
        t.insurancePortion += shares.insurance;
    }
    // With no insurer due, or a portion of zero or less, the insurers carry nothing and the
    // patient portion below takes the whole balance.
    if (MoneySign(t.insurancePortion) <= 0 || !insurerDue) t.insurancePortion = 0;
    // Payment lines hold negative extended amounts, so adding them lowers what the patient owes.
    t.patientPortion = t.charges + t.payments - t.insurancePortion;
    t.tax = BillTax(taxRate, RoundMoney(t.taxable));
    return t;
}

std::vector<double> ItemBalances(const std::vector<std::pair<double, double>>& itemAndExtended) {
    std::vector<double> balances(itemAndExtended.size(), 0.0);
    size_t start = 0;
    while (start < itemAndExtended.size()) {
        size_t end = start;
        double sum = 0;
        // Only adjacent lines with equal items form a run, so the input must already be in item
        // order. Items 1, 1, 2 with 10, 5, 7 give 0, 15, 7.
        while (end < itemAndExtended.size() &&
               itemAndExtended[end].first == itemAndExtended[start].first)
            sum += itemAndExtended[end++].second;
        balances[end - 1] = RoundMoney(sum);
        start = end;
    }
    return balances;
}

double ExtendedAmount(const QString& codeType, double units, double amount) {
    // The amount is negated before units multiply it: a payment of 12.5 for 2 units stores -25.
    return RoundMoney(units * (IsNegatedCodeType(codeType) ? -amount : amount));
}

}  // namespace tolvenix
