/*
 * Holds the 52-node rights tree in depth-first order and converts between the security window's
 * check states and the right flags in ADMIN. ChecksFromAdmin carries a flagged group's check down
 * to everything under it. CompleteGroupChecks then recomputes each group from its children, and
 * StoreChecks runs that same completion before it writes every flag.
 */
#include "core/security/rights_tree.h"

namespace tolvenix {
namespace {

// Each entry's right equals its index, which the walks rely on when they look up kNodes[right] and
// kNodes[up].
constexpr RightNode kNodes[EmployeeAdmin::kRightCount] = {
    {0, "File", -1},
    {1, "Practice Information", 0},
    {2, "Employess", 0},
    {3, "Product Categories", 0},
    {4, "Password Maintenance", 0},
    {5, "Lists", -1},
    {6, "Patients", 5},
    {7, "Addresses", 5},
    {8, "Billing Codes", 5},
    {9, "Diagnosis Codes", 5},
    {10, "Tasks", 5},
    {11, "Activities", -1},
    {12, "Patient Billing", 11},
    {13, "Enter Transactions", 12},
    {14, "Edit Transactions", 12},
    {15, "Delete Transactions", 12},
    {16, "Batch Payments", 11},
    {17, "Estimates", 11},
    {18, "Appointments", 11},
    {19, "Reminders", 11},
    {20, "Print Insurance Forms", 11},
    {21, "Electronic Claims", 11},
    {22, "Generate Finance Charges", 11},
    {23, "Generate Contract Payments", 11},
    {24, "Print Statements", 11},
    {25, "Adjust Fee Schedule", 11},
    {26, "Receive Inventory", 11},
    {27, "Reports", -1},
    {28, "Day Sheet", 27},
    {29, "Bank Deposit", 27},
    {30, "Transaction Journal", 27},
    {31, "Practice Analysis", 27},
    {32, "Patient Leger", 27},
    {33, "Patient Aging", 27},
    {34, "Insurance Aging", 27},
    {35, "Insurance Payment Analysis", 27},
    {36, "Inventory Reports", 27},
    {37, "Design Custom Reports", 27},
    {38, "Design Statements and Insurance Forms", 27},
    {39, "Print Custom Reports", 27},
    {40, "Graph", -1},
    {41, "Practice Analysis", 40},
    {42, "Billng by Employee", 40},
    {43, "Receipts by Employee", 40},
    {44, "Utilities", -1},
    {45, "Restore Data Files", 44},
    {46, "Rebuild Indexes", 44},
    {47, "Rebuild Data", 44},
    {48, "Reset Balances", 44},
    {49, "Post to QuickBooks", 44},
    {50, "Import Data", 44},
    {51, "Export Data", 44},
};

// A right is a group when any node names it as parent, found by a linear scan of the 52 nodes.
bool HasChildren(int right) {
    for (const RightNode& node : kNodes)
        if (node.parent == right) return true;
    return false;
}

}  // namespace

std::span<const RightNode> RightsTree() {
    return kNodes;
}

bool IsRightGroup(int right) {
    // The range test keeps HasChildren from being asked about -1, which every top-level node names
    // as its parent.
    return right >= 0 && right < EmployeeAdmin::kRightCount && HasChildren(right);
}

RightChecks CompleteGroupChecks(const RightChecks& checks) {
    RightChecks result = checks;
    // Every group starts checked, whatever the input said; the backward pass clears it when any
    // child is unchecked.
    for (const RightNode& node : kNodes)
        if (HasChildren(node.right)) result[node.right] = true;
    // Children follow their parent in the list, so walking backwards settles inner groups
    // (Patient Billing) before the groups that hold them (Activities).
    for (int right = EmployeeAdmin::kRightCount - 1; right >= 0; --right) {
        const int parent = kNodes[right].parent;
        // Example: Enter Transactions (13) unchecked clears Patient Billing (12), and reaching 12
        // later in the walk passes that clear on to Activities (11).
        if (parent >= 0 && !result[right]) result[parent] = false;
    }
    return result;
}

RightChecks ChecksFromAdmin(const EmployeeAdmin& admin) {
    RightChecks checks{};
    for (const RightNode& node : kNodes) {
        bool checked = admin.holds(node.right);
        // The parent chain is climbed until a flagged ancestor is found, so Delete Transactions
        // (15) is checked when Patient Billing (12) or Activities (11) is flagged.
        for (int up = node.parent; up >= 0 && !checked; up = kNodes[up].parent)
            checked = admin.holds(up);
        checks[node.right] = checked;
    }
    return CompleteGroupChecks(checks);
}

void StoreChecks(EmployeeAdmin& admin, const RightChecks& checks) {
    const RightChecks complete = CompleteGroupChecks(checks);
    for (int right = 0; right < EmployeeAdmin::kRightCount; ++right)
        admin.setRight(right, complete[right]);
}

}  // namespace tolvenix
