#pragma once

#include <QString>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/text/money.h"

namespace tolvenix {

struct CodeInfo;

inline const QString kOtherRow = QStringLiteral("Other");

// The six code types and their printed names, in the order of the accounting totals.
enum CodeTypeTotal { kProcedures, kPatientCharges, kAdjustmentCharges, kInsurancePayments,
                     kPatientPayments, kWriteOffs, kCodeTypeCount };
// The index of a CODE_TYPE among the six, -1 for any other type.
int CodeTypeIndex(const std::string& type);
const QString& CodeTypeLabel(int index);

// Sums of a run's tallied lines.
struct TallyTotals {
    double chargeAmount = 0;  // EXTENDED of the charge lines
    double paymentAmount = 0;  // minus EXTENDED of the payment lines: a positive number
    double chargeUnits = 0;
    double paymentUnits = 0;
    std::array<double, kCodeTypeCount> types{};

    double typeSum() const;
    // Every tallied line was of one of the six types.
    bool reconciled() const { return IsZeroMoney(chargeAmount - paymentAmount - typeSum()); }
};

struct TallyRow {
    QString name;
    bool isPayment = false;
    double amount = 0;
    double count = 0;
    double paidAmount = 0;
    double paidCount = 0;
    bool inventory = false;
};

// The per-run table of codes, providers or graph categories: 999 named rows, then every
// further line goes to the row "Other". Rows keep the order they were made in.
class TallyTable {
public:
    static constexpr int kNamedRows = 999;

    // SetTran: the practice analysis and the cost of goods report. A code not on file is
    // tallied under "Other" as a procedure.
    void SetTran(const std::string& code, const CodeInfo& info, double extended, double units);
    // SetItem: the insurance payment analysis; `procedure` is the item's procedure code, `type`
    // the line's own code type. Insurance payments go to the paid amount.
    void SetItem(const std::string& procedure, const std::string& type, double extended,
                 double units);
    // The graphs: adds a value to the row of a key.
    void Add(const QString& key, double value);

    const std::vector<TallyRow>& rows() const { return m_rows; }
    const TallyTotals& totals() const { return m_totals; }

private:
    TallyRow* find(const QString& name);
    TallyRow& row(const QString& name);

    std::vector<TallyRow> m_rows;
    TallyTotals m_totals;
};

}  // namespace tolvenix
