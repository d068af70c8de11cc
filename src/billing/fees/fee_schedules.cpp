/*
 * Creates, checks and deletes fee schedules on top of the shared FeeSchedule and FeeDetail cursors
 * of TFileForm. Reads that must not disturb a shared cursor's position go through cursors of their
 * own from openOwn, while every write goes through the shared cursors. Creation posts the schedule
 * row first and then adds its detail rows, copied from another schedule or built from each billing
 * code. Deletion removes the schedule row, then its detail rows, then points the Contact and
 * Patient rows that named it at the replacement code.
 */
#include "billing/fees/fee_schedules.h"

#include <QFile>
#include <vector>

#include "core/data/data_dictionary.h"
#include "patients/keys/key_builder.h"
#include "patients/keys/shared_cursor_use.h"
#include "patients/records/reference_checks.h"

namespace tolvenix {

namespace {

// Opens a separate cursor on the table's file, read-only unless asked otherwise, so a walk or seek
// on it leaves the shared cursor of that table where it was.
db::Result<std::unique_ptr<db::Cursor>> openOwn(TFileForm& files, int table,
                                                db::AccessMode mode = db::AccessMode::ReadOnly) {
    return db::Cursor::open(QFile::encodeName(files.tableFile(table)).toStdString(), mode);
}

// A new fee row of `feeCode`: a copy of `source` (when given) or the code's standard fee.
db::Status addFeeRow(db::Cursor& details, const std::string& feeCode, db::Cursor* source,
                     db::Cursor* code) {
    // Any failing step cancels the appended row, so a half-filled fee row is never posted.
    db::Status s = details.append();
    if (source) {
        for (int f = 0; s && f < details.fieldCount(); ++f)
            s = details.setStoredBytes(f, source->recordBytes());
        if (s) s = details.setString("FEE_CODE", feeCode);
    } else {
        if (s) s = details.setString("BILL_CODE", code->asString("CODE"));
        if (s) s = details.setString("FEE_CODE", feeCode);
        if (s) s = details.setString("ADA_CODE", code->asString("ADA_CODE"));
        const db::Result<double> fee = s ? code->number("FEE") : db::Result<double>(s);
        if (s && !fee) s = fee.status();  // damage, never a fee of 0 on the schedule
        if (s) s = details.setNumber("AMOUNT", *fee);
        // Only codes of type "CH" get DEDUCT set; every other code type gets false.
        if (s) s = details.setBool("DEDUCT", code->asString("CODE_TYPE") == "CH");
    }
    if (s) s = details.post();
    if (!s) details.cancel();
    return s;
}

// Seeks tag BILL_CODE on the compound key of bill code then fee code, so the answer is true only
// for a row of this code under this schedule; the seek moves the details cursor.
db::Result<bool> hasRow(db::Cursor& details, const std::string& billCode,
                        const std::string& feeCode) {
    return SeekKey(details, "BILL_CODE", KeyBuilder().code(billCode).code(feeCode));
}

// Every row of the shared table whose FEE_CODE is `code` gets `reassignTo`, through the shared
// cursor so that its rules on post run.
db::Status reassign(TFileForm& files, int table, const std::string& code,
                    const std::string& reassignTo) {
    db::Cursor* rows = files.table(table);
    // A closed shared table has no rows to reassign and counts as success.
    if (!rows) return {};
    // Record numbers are gathered in a first walk and edited in a second, so no row is changed
    // while the walk is still moving over the table.
    std::vector<uint32_t> users;
    db::Status walked;
    for (walked = rows->first(); walked && !rows->eof() && !rows->isEmpty();
         walked = rows->next()) {
        if (rows->asString("FEE_CODE") == code) users.push_back(rows->recordNumber());
    }
    if (!walked) return walked;
    for (uint32_t recno : users) {
        db::Status s = rows->goTo(recno);
        if (s) s = rows->edit();
        if (s) s = rows->setString("FEE_CODE", reassignTo);
        if (s) s = rows->post();
        if (!s) {
            rows->cancel();
            return s;
        }
    }
    // After the edits the shared cursor is left on the table's first row, and that move's status
    // is the result.
    return rows->first();
}

}  // namespace

db::Result<bool> FeeScheduleExists(TFileForm& files, const QString& code) {
    const QString trimmed = code.trimmed();
    // A blank or all-space code is answered false without opening the file.
    if (trimmed.isEmpty()) return false;
    auto schedules = openOwn(files, TableNo::FeeSchedule);
    if (!schedules) return schedules.status();
    return FindCode(**schedules, "CODE", "FEE_CODE", trimmed);
}

RuleOutcome CreateFeeSchedule(TFileForm& files, const QString& code, const QString& description,
                              const QString& copyFrom, const FeeProgress& progress) {
    // Codes are stored trimmed and in upper case, so " ab" and "AB" name the same schedule.
    const QString newCode = code.trimmed().toUpper();
    if (newCode.isEmpty()) return RuleOutcome::refuse(kBlankFeeScheduleMessage, kScheduleCodeField);
    auto exists = FeeScheduleExists(files, newCode);
    if (!exists) return RuleOutcome::failed(exists.status());
    if (*exists) return RuleOutcome::refuse(kFeeScheduleExistsMessage, kScheduleCodeField);
    const QString source = copyFrom.trimmed().toUpper();
    if (!source.isEmpty()) {
        auto found = FeeScheduleExists(files, source);
        if (!found) return RuleOutcome::failed(found.status());
        if (!*found) return RuleOutcome::refuse(kCopyFromMissingMessage, kCopyFromField);
    }
    db::Cursor* schedules = files.FeeSchedule.get();
    db::Cursor* details = files.FeeDetail.get();
    if (!schedules || !details)
        return RuleOutcome::failed({db::ErrorKind::NotFound, "The fee schedule files are closed."});

    // The schedule row is posted before any of its fee rows are added.
    db::Status s = schedules->append();
    if (s) s = schedules->setString("FEE_CODE", newCode.toStdString());
    if (s) s = schedules->setString("DESC", description.trimmed().toStdString());
    if (s) s = schedules->post();
    if (!s) {
        schedules->cancel();
        return RuleOutcome::failed(s);
    }

    // Keeps the detail cursor's order, which hasRow's seeks on tag BILL_CODE change; it is given
    // back only when every row went in.
    KeptOrder kept(details);
    const std::string feeCode = newCode.toStdString();
    if (!source.isEmpty()) {
        // The source rows are read through a cursor of their own on tag FEE_CODE, limited to the
        // source code, so appending to the shared detail cursor does not move the walk.
        auto rows = openOwn(files, TableNo::FeeDetail);
        if (!rows) return RuleOutcome::failed(rows.status());
        db::Cursor& from = **rows;
        s = from.setIndex("FEE_CODE");
        if (s) s = SetKeyRange(from, KeyBuilder().code(source.toStdString()));
        for (; s && !from.eof() && !from.isEmpty(); s = from.next()) {
            // A bill code already under the new schedule is skipped, so no code gets a second row.
            auto has = hasRow(*details, from.asString("BILL_CODE"), feeCode);
            if (!has) return RuleOutcome::failed(has.status());
            if (!*has) s = addFeeRow(*details, feeCode, &from, nullptr);
            if (!s) break;
        }
        if (s) s = kept.restore();
        return RuleOutcome::failed(s);
    }
    auto codes = openOwn(files, TableNo::Code);
    if (!codes) return RuleOutcome::failed(codes.status());
    db::Cursor& codeRows = **codes;
    auto count = codeRows.recordCount();
    if (!count) return RuleOutcome::failed(count.status());
    // Progress runs from 1 to the code count and is told for skipped codes too: with 250 codes the
    // last call is (250, 250).
    int k = 0;
    for (s = codeRows.first(); s && !codeRows.eof() && !codeRows.isEmpty(); s = codeRows.next()) {
        if (progress) progress(++k, int(*count));
        auto has = hasRow(*details, codeRows.asString("CODE"), feeCode);
        if (!has) return RuleOutcome::failed(has.status());
        if (!*has) s = addFeeRow(*details, feeCode, nullptr, &codeRows);
        if (!s) break;
    }
    if (s) s = kept.restore();
    return RuleOutcome::failed(s);
}

RuleOutcome DeleteFeeSchedule(TFileForm& files, const QString& code, const QString& reassignTo) {
    const QString deleted = code.trimmed().toUpper();
    const QString target = reassignTo.trimmed().toUpper();
    // The standard schedule "0" is refused before anything is looked up.
    if (deleted == kStandardFeeSchedule)
        return RuleOutcome::refuse(kStandardScheduleDeleteMessage, kScheduleCodeField);
    auto exists = FeeScheduleExists(files, deleted);
    if (!exists) return RuleOutcome::failed(exists.status());
    if (!*exists) return RuleOutcome::refuse(kInvalidFeeScheduleSpecifiedMessage, kScheduleCodeField);
    if (!target.isEmpty()) {
        auto found = FeeScheduleExists(files, target);
        if (!found) return RuleOutcome::failed(found.status());
        // A replacement that is missing or equal to the deleted code is refused, naming the
        // reassign field.
        if (!*found || target == deleted)
            return RuleOutcome::refuse(kInvalidFeeScheduleSpecifiedMessage, kReassignField);
    }
    db::Cursor* schedules = files.FeeSchedule.get();
    if (!schedules) return RuleOutcome::failed({db::ErrorKind::NotFound, "The fee schedule file is closed."});
    {
        // Scoped so that the schedule cursor's order is given back before the detail rows are
        // deleted.
        KeptOrder kept(schedules);
        auto found = SeekKey(*schedules, "CODE", KeyBuilder().code(deleted.toStdString()));
        if (!found) return RuleOutcome::failed(found.status());
        // Not finding the row here, after the existence check, deletes nothing and the deletion
        // goes on.
        if (*found)
            if (db::Status s = schedules->deleteRecord(); !s) return RuleOutcome::failed(s);
        if (db::Status s = kept.restore(); !s) return RuleOutcome::failed(s);
    }
    const std::string old = deleted.toStdString();
    // Every detail row keyed on tag FEE_CODE by the old code is deleted.
    if (db::Status s = DeleteRowsWithKey(files, TableNo::FeeDetail, "FEE_CODE",
                                         KeyBuilder().code(old));
        !s)
        return RuleOutcome::failed(s);
    // Contacts first and then patients get the replacement code; a blank target leaves their
    // FEE_CODE blank.
    if (db::Status s = reassign(files, TableNo::Contact, old, target.toStdString()); !s)
        return RuleOutcome::failed(s);
    return RuleOutcome::failed(reassign(files, TableNo::Patient, old, target.toStdString()));
}

}  // namespace tolvenix
