// The rules on post of patients, addresses and employees.
#include "core/data/rules/rules_on_post.h"
#include "core/data/running_totals.h"

namespace tolvenix {

db::Status PatientBeforePost(TFileForm& files, db::Cursor& row) {
    // The chart is kept in the chart memos; the old picture of it is dropped.
    if (db::Status s = row.setBlank("CHART"); !s) return s;
    if (db::Status s = SetPatientBalance(row); !s) return s;
    if (db::Status s = SetFamilyBalance(row); !s) return s;
    return UpdateZipCodes(files, row);
}

db::Status ContactBeforePost(TFileForm& files, db::Cursor& row) {
    // Older address tables have no full-time flag; a failure here never stops the post.
    if (const int field = row.fieldIndex("FULL_TIME"); field >= 0 && !row.asBool(field))
        (void)row.setBool(field, false);
    if (db::Status s = SetFamilyBalance(row); !s) return s;
    return UpdateZipCodes(files, row);
}

db::Status EmployeeBeforePost(TFileForm& files, db::Cursor& row) {
    return UpdateZipCodes(files, row);
}

}  // namespace tolvenix
