#pragma once

#include <QString>
#include <string>

#include "tolvenix/db/codepage.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The records of the electronic claim file. Each builder returns the record's bytes without
// its line end, in the tables' single-byte code page, and checks the record's length. A cursor
// passed as nullptr (a row that was not found) gives blank values.

// A fixed-width record being built: text cut by bytes, control characters as blanks.
class EClaimRecord {
public:
    explicit EClaimRecord(const db::CodePage& codePage) : m_codePage(codePage) {}
    EClaimRecord& text(const QString& value, int width);
    // Right-aligned; a longer value keeps its leftmost characters.
    EClaimRecord& right(const QString& value, int width);
    EClaimRecord& blanks(int width) { return text(QString(), width); }
    EClaimRecord& date(int32_t julian);  // MMDDYY, six blanks when empty
    EClaimRecord& flag(bool value) { return text(value ? "Y" : "N", 1); }
    db::Result<std::string> finish(int length) const;

private:
    const db::CodePage& m_codePage;
    std::string m_bytes;
};

inline const QString kEClaimAmountRefused =
    QStringLiteral("The claim of bill %1 has an amount that the electronic claim file cannot "
                   "hold (%2); the claim was not written.");

db::Result<std::string> EClaimPracticeRecord(const db::CodePage& cp, db::Cursor* firm,
                                             const QString& facility);
db::Result<std::string> EClaimProviderRecord(const db::CodePage& cp, db::Cursor* employee,
                                             db::Cursor* firm, const QString& facility);
db::Result<std::string> EClaimPatientRecord(const db::CodePage& cp, db::Cursor* patient,
                                            db::Cursor* school, bool otherCoverage,
                                            bool estimate);
// `n` is the bill's insurer (1 to 3) the record is for, `sequence` 1 or 2.
db::Result<std::string> EClaimInsuredRecord(const db::CodePage& cp, int sequence, db::Cursor& bill,
                                            int n, db::Cursor* insurer, db::Cursor* insured,
                                            db::Cursor* patient, db::Cursor* employer);
db::Result<std::string> EClaimClaimRecord(const db::CodePage& cp, db::Cursor& bill, int n);
// `number` counts from 1; an amount below 0 or of 10,000.00 and more is refused (Overflow).
db::Result<std::string> EClaimLineRecord(const db::CodePage& cp, db::Cursor& line,
                                         db::Cursor& bill, int number, const QString& adaCode,
                                         bool estimate);

}  // namespace tolvenix
