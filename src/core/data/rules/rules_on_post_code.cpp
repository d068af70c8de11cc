// The rule on post of billing codes: flags, a row in every fee schedule, and the categories.
#include <cmath>

#include "core/data/data_dictionary.h"
#include "core/data/rules/fee_rows.h"
#include "core/data/rules/rules_on_post.h"
#include "core/data/rules/rules_on_post_seek.h"

namespace tolvenix {

namespace {

// Gives the code a row in every fee schedule; an existing row gets the code's fee only while
// it has none, and its deductible flag only while that is empty.
db::Status updateFeeSchedules(TFileForm& files, db::Cursor& code) {
    // OpenForRule fails only when a table file exists but is not open; a missing file passes, and
    // the null check below then skips the schedules.
    for (int table : {TableNo::FeeSchedule, TableNo::FeeDetail})
        if (db::Status s = rules_detail::OpenForRule(files, table); !s) return s;
    if (!files.FeeSchedule || !files.FeeDetail) return {};
    db::Cursor& schedules = *files.FeeSchedule;
    db::Cursor& details = *files.FeeDetail;
    const std::string billCode = code.asString("CODE");
    const db::Result<double> stored = code.number("FEE");
    if (!stored) return stored.status();  // damage, never a fee of 0 on the schedules
    const double fee = *stored;
    // Only a procedure code ("CH") is deductible; a "PC" code is a charge but is not deductible.
    const bool deductible = code.asString("CODE_TYPE") == "CH";
    if (db::Status s = schedules.first(); !s) return s;
    while (!schedules.eof()) {
        auto row = ReadFeeRow(details, billCode, schedules.asString("FEE_CODE"));
        if (!row) return row.status();
        // New rows take the code's fee and deductible flag. Existing rows only fill an empty fee
        // or a blank flag, so a fee the schedule already has is kept.
        if (!row->exists || row->noFee) row->amount = fee;
        if (!row->exists || row->noDeduct) row->deduct = deductible;
        // With a living plan this only records the row; without one it posts the detail row at
        // once.
        if (db::Status s = KeepFeeRow(details, *row); !s) return s;
        if (db::Status s = schedules.next(); !s) return s;
    }
    return {};
}

// Damage is told, never taken as a category to derive again.
db::Result<bool> emptyOrNotAboveZero(const db::Cursor& row, const char* field) {
    if (row.isBlank(field)) return true;
    const db::Result<double> stored = row.number(field);
    if (!stored) return stored.status();
    return *stored <= 0;
}

db::Status setCategory(db::Cursor& row, const char* field, int category) {
    return category > 0 ? row.setNumber(field, category) : row.setBlank(field);
}

}  // namespace

int CodeCategoryOf(const QString& adaCode) {
    QString text = adaCode.trimmed();
    // A leading letter is dropped only when more follows: "D2740" gives 2740, which is category 3,
    // while "D" alone is kept and fails to parse, giving 0.
    if (text.size() > 1) {
        const QChar first = text.at(0);
        if ((first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z'))
            text = text.mid(1, 20);
    }
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok) return 0;
    struct Range {
        int from, to, category;
    };
    static constexpr Range kRanges[] = {{100, 999, 1},    {1000, 1999, 2},  {2000, 2999, 3},
                                        {3000, 3999, 4},  {4000, 4999, 5},  {5000, 5899, 6},
                                        {5900, 5999, 7},  {6000, 6199, 8},  {6200, 6999, 9},
                                        {7000, 7999, 10}, {8000, 8999, 11}, {9000, 9999, 12}};
    // Numbers outside every range, such as 50 or 10000, give 0.
    for (const Range& r : kRanges)
        if (number >= r.from && number <= r.to) return r.category;
    return 0;
}

bool IsChargeCodeType(std::string_view codeType) {
    return codeType == "CH" || codeType == "PC";
}

// Example: category 7 (5900 to 5999) maps to main category 3.
int MainCodeCategoryOf(int category) {
    if (category >= 1 && category <= 2) return 1;
    if (category >= 3 && category <= 5) return 2;
    if (category >= 6 && category <= 10) return 3;
    if (category == 11) return 4;
    if (category == 12) return 5;
    return 0;
}

db::Status CodeBeforePost(TFileForm& files, db::Cursor& row) {
    // A flag that reads as false is written as false, so the stored field holds an explicit value.
    for (const char* flag : {"INS1_PMT", "INS2_PMT", "INS3_PMT", "PAT_STMT"})
        if (!row.asBool(flag))
            if (db::Status s = row.setBool(flag, false); !s) return s;
    const bool charge = IsChargeCodeType(row.asString("CODE_TYPE"));
    if (db::Status s = row.setString("PMT_TYPE", charge ? "N" : "Y"); !s)
        return s;
    // The fee schedules are updated before the categories are touched, so a failure there returns
    // before CODE_CAT is changed.
    if (db::Status s = updateFeeSchedules(files, row); !s) return s;

    // The main category follows only a category derived in this same post.
    int derived = 0;
    const db::Result<bool> noCategory = emptyOrNotAboveZero(row, "CODE_CAT");
    if (!noCategory) return noCategory.status();
    // Only a blank or non-positive category is derived from ADA_CODE; a positive one entered by
    // hand is kept.
    if (*noCategory) {
        derived = CodeCategoryOf(QString::fromStdString(row.asString("ADA_CODE")));
        if (db::Status s = setCategory(row, "CODE_CAT", derived); !s) return s;
    }
    const db::Result<bool> noMain = emptyOrNotAboveZero(row, "CODE_CAT1");
    if (!noMain) return noMain.status();
    // When CODE_CAT was kept, derived is still 0, so a main category that needs filling is blanked
    // rather than derived from the kept category.
    if (*noMain)
        if (db::Status s = setCategory(row, "CODE_CAT1", MainCodeCategoryOf(derived)); !s) return s;
    // SHORT_LIST mirrors SHORT_FLAG as "Y" or "N".
    return row.setString("SHORT_LIST", row.asBool("SHORT_FLAG") ? "Y" : "N");
}

}  // namespace tolvenix
