#pragma once

#include <QString>
#include <array>
#include <vector>

namespace tolvenix {

// What the bill totals need of one line and of its billing code.
struct BillLineFacts {
    double item = 0;
    double extended = 0;
    bool taxable = false;
    bool billPatient = false;  // the line's BILL_PAT
    double patientShare = 0;   // PAT_RESP
    bool deductible = false;   // DEDUCT
    bool codeOnFile = false;
    QString codeType;  // the code's CODE_TYPE
    std::array<bool, 3> insurerPayment = {};  // the code's INS1_PMT to INS3_PMT
    bool patientStatement = false;            // the code's PAT_STMT
};

// The bill's working values computed from its lines.
struct BillTotals {
    double charges = 0;   // BillCharges
    double payments = 0;  // BillPayments
    double taxable = 0;   // TaxableTotal
    double tax = 0;       // BillTax
    double insurancePortion = 0;
    double patientPortion = 0;
    double deductibleLeft = 0;
    double largestItem = 0;
    std::array<bool, 3> insurerPaymentSeen = {};
    bool patientStatementSeen = false;
};

// Payments are the patient's and the insurers' payments; everything else (procedures, patient
// charges, credit adjustments, write-offs) is a charge, as the data module's rule and the
// balance reset count it. A code not on file is a payment when its amount is negative.
bool IsPaymentLine(bool codeOnFile, const QString& codeType, double extended);

// A line's shares of its bill: a procedure's PAT_RESP is the patient's and the rest the
// insurers' (a procedure billed to the patient is a patient charge, all the patient's);
// insurance payments and write-offs are the insurers'; anything else is the patient's. On a
// deductible line the insurers' share first pays what is left of the deductible
// (`deductibleLeft`, lowered by what the line uses), which moves to the patient. The bill totals
// and the statements' split of a balance both go by it.
struct LineShares {
    double patient = 0;
    double insurance = 0;
};
LineShares SharesOfLine(const QString& codeType, bool billPatient, bool deductible,
                        double extended, double patientShare, double& deductibleLeft);

// The code types entered as a positive amount and kept negative (EXTENDED): patient and
// insurance payments and write-offs.
bool IsNegatedCodeType(const QString& codeType);

// The totals of a bill's lines (tax line excluded) in item order. `insurerDue`: some insurer is
// billed and has not paid.
BillTotals SumBillLines(const std::vector<BillLineFacts>& lines, double deductible,
                        bool insurerDue, double taxRate);

// The running open balance of each run of lines sharing an item number, in item order: the
// run's sum on its last line, 0 on the others.
std::vector<double> ItemBalances(const std::vector<std::pair<double, double>>& itemAndExtended);

// A line's extended amount: units times amount, negated for patient and insurance payments and
// write-offs, rounded to cents.
double ExtendedAmount(const QString& codeType, double units, double amount);

}  // namespace tolvenix
