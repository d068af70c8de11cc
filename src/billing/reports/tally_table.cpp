/*
 * Tallies a run's lines into named rows and run totals for the financial reports. Rows are found
 * by a linear, case-sensitive name search and made in first-use order, with names cut to 40
 * characters. Once 999 rows exist, SetTran and SetItem send every line to "Other", even one of an
 * existing row, while Add still feeds existing keys. Totals by code type come from CodeTypeIndex,
 * whose order matches CodeTypeLabel.
 */
#include "billing/reports/tally_table.h"

#include <cmath>

#include "billing/reports/code_book.h"
#include "core/data/running_totals.h"

namespace tolvenix {
namespace {

constexpr int kNameLength = 40;

}  // namespace

int CodeTypeIndex(const std::string& type) {
    static const char* const kTypes[] = {"CH", "PC", "CA", "IP", "PP", "WO"};
    for (int i = 0; i < kCodeTypeCount; ++i)
        if (type == kTypes[i]) return i;
    return -1;
}

// index must be 0 to 5; there is no range check.
const QString& CodeTypeLabel(int index) {
    static const QString kLabels[] = {
        QStringLiteral("Procedures"),         QStringLiteral("Patient Charges"),
        QStringLiteral("Adjustment Charges"), QStringLiteral("Insurance Payments"),
        QStringLiteral("Patient Payments"),   QStringLiteral("Credits and Write-Off's")};
    return kLabels[index];
}

double TallyTotals::typeSum() const {
    double sum = 0;
    for (double t : types) sum += t;
    return sum;
}

TallyRow* TallyTable::find(const QString& name) {
    for (TallyRow& r : m_rows)
        if (r.name == name) return &r;
    return nullptr;
}

TallyRow& TallyTable::row(const QString& name) {
    if (TallyRow* found = find(name)) return *found;
    m_rows.push_back(TallyRow{name.left(kNameLength)});
    return m_rows.back();
}

// A code not on file, or any line once the table is full, goes to "Other" as type CH. The payment
// flag comes from the row's first line only, so later lines of another type still follow it in the
// totals. A type outside the six adds to no type total, which makes reconciled() false.
void TallyTable::SetTran(const std::string& code, const CodeInfo& info, double extended,
                         double units) {
    std::string type = "CH";
    QString name = kOtherRow;
    if (info.found && int(m_rows.size()) < kNamedRows) {
        type = info.type;
        name = QString::fromStdString(code);
    }
    const bool isNew = find(name.left(kNameLength)) == nullptr;
    TallyRow& r = row(name);
    r.amount += extended;
    r.count += units;
    if (isNew) {
        r.isPayment = IsPaymentType(type);
        r.inventory = info.found && info.inventory && name != kOtherRow;
    }
    if (int t = CodeTypeIndex(type); t >= 0) m_totals.types[size_t(t)] += extended;
    if (r.isPayment) {
        m_totals.paymentAmount -= extended;
        m_totals.paymentUnits += units;
    } else {
        m_totals.chargeAmount += extended;
        m_totals.chargeUnits += units;
    }
}

void TallyTable::SetItem(const std::string& procedure, const std::string& type, double extended,
                         double units) {
    const bool full = int(m_rows.size()) >= kNamedRows;
    TallyRow& r = row(full ? kOtherRow : QString::fromStdString(procedure));
    if (type == "IP") {
        r.paidAmount -= extended;
        r.paidCount += units;
        m_totals.paymentAmount -= extended;
        m_totals.paymentUnits += units;
    } else {
        r.amount += extended;
        r.count += units;
        m_totals.chargeAmount += extended;
        m_totals.chargeUnits += units;
    }
}

void TallyTable::Add(const QString& key, double value) {
    const bool full = int(m_rows.size()) >= kNamedRows;
    row(full && !find(key.left(kNameLength)) ? kOtherRow : key).amount += value;
}

}  // namespace tolvenix
