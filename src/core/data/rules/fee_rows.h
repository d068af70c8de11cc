#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

class WholePost;

// A billing code's row under one fee schedule as the code rules see it, and what they set.
struct FeeRow {
    std::string billCode;
    std::string feeCode;
    uint32_t recno = 0;   // the row on file; 0 for a row not on file
    bool exists = false;  // on file, or added earlier in the same plan
    bool noAda = true;    // ADA_CODE empty
    bool noFee = true;    // AMOUNT zero
    bool noDeduct = true; // DEDUCT blank
    std::optional<std::string> adaCode;
    std::optional<double> amount;
    std::optional<bool> deduct;
};

// The fee rows a code's rules keep in step, gathered while a plan lives instead of posted one
// by one, so that the step writes them with the code as one whole post.
class FeeRowPlan {
public:
    FeeRowPlan();
    ~FeeRowPlan();
    FeeRowPlan(const FeeRowPlan&) = delete;
    FeeRowPlan& operator=(const FeeRowPlan&) = delete;

    // Stages every row of the plan into `post` through `details`, a cursor on the fee details.
    db::Status stageInto(WholePost& post, db::Cursor& details) const;

private:
    friend db::Result<FeeRow> ReadFeeRow(db::Cursor&, const std::string&, const std::string&);
    friend db::Status KeepFeeRow(db::Cursor&, const FeeRow&);
    FeeRowPlan* m_outer = nullptr;
    std::vector<FeeRow> m_rows;
};

// The code's row under the schedule: as the living plan has it, else as `details` (a cursor on
// the fee details) finds it on file, else a row to add. `details` may be left on it.
db::Result<FeeRow> ReadFeeRow(db::Cursor& details, const std::string& billCode,
                              const std::string& feeCode);
// Writes what `row` sets through `details` (the cursor's rule on post runs), or puts it into the
// living plan. A row that sets nothing is left alone.
db::Status KeepFeeRow(db::Cursor& details, const FeeRow& row);

}  // namespace tolvenix
