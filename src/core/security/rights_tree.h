#pragma once

#include <array>
#include <span>

#include "core/security/rights_admin.h"

namespace tolvenix {

// A right is the position of a node in the rights tree of the security window, walked depth
// first (each node before its children).
struct RightNode {
    int right;
    const char* text;
    int parent;  // -1 for a top-level group
};

// The rights the features ask for.
namespace Right {
constexpr int PracticeInformation = 1;
constexpr int Employees = 2;
constexpr int PasswordSettings = 4;  // holding it anywhere also switches password security on
constexpr int Patients = 6;
constexpr int Addresses = 7;
constexpr int BillingCodes = 8;
constexpr int Tasks = 10;
constexpr int EnterTransactions = 13;
constexpr int EditTransactions = 14;
constexpr int DeleteTransactions = 15;
constexpr int BatchPayments = 16;
constexpr int Appointments = 18;
constexpr int Reminders = 19;
constexpr int PrintInsuranceForms = 20;
constexpr int ElectronicClaims = 21;
constexpr int FinanceCharges = 22;
constexpr int ContractPayments = 23;
constexpr int Statements = 24;
constexpr int AdjustFeeSchedule = 25;
constexpr int ReceiveInventory = 26;
constexpr int DaySheet = 28;
constexpr int TransactionJournal = 30;
constexpr int PracticeAnalysis = 31;
constexpr int PatientLedger = 32;
constexpr int PatientAging = 33;
constexpr int InsuranceAging = 34;
constexpr int InventoryReports = 36;
constexpr int DesignCustomReports = 37;
constexpr int DesignForms = 38;
constexpr int PrintCustomReports = 39;
constexpr int PracticeAnalysisGraph = 41;
constexpr int BillingByEmployeeGraph = 42;
constexpr int ReceiptsByEmployeeGraph = 43;
constexpr int Utilities = 44;  // a group: granted only with all of 45 to 51
constexpr int RestoreDataFiles = 45;
constexpr int Audit = EmployeeAdmin::kAuditRight;
}  // namespace Right

// Check state of every node, by right number.
using RightChecks = std::array<bool, EmployeeAdmin::kRightCount>;

// The 52 nodes in right order.
std::span<const RightNode> RightsTree();
bool IsRightGroup(int right);

// The tree's checks completed upward: a group is checked only when all its children are.
// Group entries of the input are ignored.
RightChecks CompleteGroupChecks(const RightChecks& checks);

// The checks the security window shows for a stored ADMIN: a node is checked when its own flag
// is set or a group above it is flagged; groups then follow their children.
RightChecks ChecksFromAdmin(const EmployeeAdmin& admin);
// Writes the flags of rights 0 to 51 as the security window stores them: a leaf as checked,
// a group only when all its children are checked.
void StoreChecks(EmployeeAdmin& admin, const RightChecks& checks);

}  // namespace tolvenix
