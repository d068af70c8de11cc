// The rules on post of patients, addresses and employees.
#include <cmath>

#include "core/data/money_field.h"
#include "core/data/rules/rules_on_post.h"

namespace tolvenix {

db::Status PatientBeforePost(TFileForm& files, db::Cursor& row) {
    // The chart is kept in the chart memos; the old picture of it is dropped.
    if (db::Status s = row.setBlank("CHART"); !s) return s;
    if (db::Status s = SetMoney(row, "BALANCE", row.asNumber("CHARGES") + row.asNumber("PAYMENTS"));
        !s)
        return s;
    if (db::Status s =
            SetMoney(row, "FAMILY_BAL", row.asNumber("FAMILY_FEE") + row.asNumber("FAMILY_PAY"));
        !s)
        return s;
    if (db::Status s = row.setBool("BAL_FLAG", std::fabs(row.asNumber("BALANCE")) > 0.001); !s)
        return s;
    return UpdateZipCodes(files, row);
}

db::Status ContactBeforePost(TFileForm& files, db::Cursor& row) {
    // Older address tables have no full-time flag; a failure here never stops the post.
    if (const int field = row.fieldIndex("FULL_TIME"); field >= 0 && !row.asBool(field))
        (void)row.setBool(field, false);
    if (db::Status s =
            SetMoney(row, "FAMILY_BAL", row.asNumber("FAMILY_FEE") + row.asNumber("FAMILY_PAY"));
        !s)
        return s;
    return UpdateZipCodes(files, row);
}

db::Status EmployeeBeforePost(TFileForm& files, db::Cursor& row) {
    return UpdateZipCodes(files, row);
}

}  // namespace tolvenix
