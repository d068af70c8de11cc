#pragma once

#include <QString>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/data/running_totals.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

// What the financial reports read of a billing code.
struct CodeInfo {
    bool found = false;
    std::string type;  // CODE_TYPE
    QString desc;
    QString gl;
    QString glInventory;  // GL_INV
    QString glCogs;       // GL_COGS
    double stdCost = 0;
    double avgCost = 0;
    bool inventory = false;
    int graphCategory = 0;  // GRAPH_CAT

    bool isPayment() const { return IsPaymentType(type); }
};

// The billing codes a run meets, each read once from its own cursor on the code file (tag
// CODE); a code not on file answers found == false. A search that failed answers the same and
// is kept in failure(), which ends the run: a report never counts a code it could not read as
// one not on file.
class CodeBook {
public:
    explicit CodeBook(std::unique_ptr<db::Cursor> codes);
    const CodeInfo& find(const std::string& code);
    const db::Status& failure() const { return m_failure; }

private:
    std::unique_ptr<db::Cursor> m_codes;
    db::Status m_failure;
    std::unordered_map<std::string, CodeInfo> m_known;
};

}  // namespace tolvenix
