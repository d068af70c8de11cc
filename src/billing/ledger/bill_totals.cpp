#include "billing/ledger/bill_totals.h"

#include <cmath>

#include "billing/balance_reset.h"
#include "core/data/running_totals.h"
#include "core/text/money.h"

namespace tolvenix {

bool IsPaymentLine(bool codeOnFile, const QString& codeType, double extended) {
    return IsPaymentCode(codeOnFile, codeType.toStdString(), extended);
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

        QString type = line.codeType;
        if (type == QLatin1String("CH") && line.billPatient) type = QStringLiteral("PC");
        double p = ext;
        double q = 0;
        if (type == QLatin1String("CH")) {
            p = line.patientShare;
            q = ext - line.patientShare;
        } else if (type == QLatin1String("IP") || type == QLatin1String("WO")) {
            p = 0;
            q = ext;
        }
        if (line.deductible && MoneySign(q) > 0 && MoneySign(t.deductibleLeft) > 0) {
            if (ext >= t.deductibleLeft) {
                if (t.deductibleLeft > p) {
                    p = t.deductibleLeft;
                    q = ext - p;
                }
                t.deductibleLeft = 0;
            } else {
                t.deductibleLeft -= ext;
                q = 0;
                p = ext;
            }
        }
        for (int n = 0; n < 3; ++n)
            if (line.insurerPayment[size_t(n)]) t.insurerPaymentSeen[size_t(n)] = true;
        if (line.patientStatement) t.patientStatementSeen = true;
        t.insurancePortion += q;
    }
    if (MoneySign(t.insurancePortion) <= 0 || !insurerDue) t.insurancePortion = 0;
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
        while (end < itemAndExtended.size() &&
               itemAndExtended[end].first == itemAndExtended[start].first)
            sum += itemAndExtended[end++].second;
        balances[end - 1] = RoundMoney(sum);
        start = end;
    }
    return balances;
}

double ExtendedAmount(const QString& codeType, double units, double amount) {
    const bool negated = codeType == QLatin1String("PP") || codeType == QLatin1String("IP") ||
                         codeType == QLatin1String("WO");
    return RoundMoney(units * (negated ? -amount : amount));
}

}  // namespace tolvenix
