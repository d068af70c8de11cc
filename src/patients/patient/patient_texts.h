#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

inline const QString kPatientFileCaption = QStringLiteral("Patient File");
inline const QString kDefaultPatientCaption = QStringLiteral("Enter Default Patient Fields");

// The age beside "Birth Date": "(n days)", "(n weeks)", "(n months)" or "(n years)"; empty
// without a birth date or for one later than now.
QString PatientAgeText(const QDate& birth, const QDateTime& now);

// The family grid's age: "n Days", "n Months" up to 35 months, then "n Years", "n Years,
// 1 Month" or "n Years, m Months".
QString FamilyAgeText(const QDate& birth, const QDate& today);

// An appointment's time (HHMM) as "h:mm am" / "h:mm pm" on the 12-hour clock: 0:30 is
// "12:30 am", 12:30 "12:30 pm", 13:15 "1:15 pm".
QString ApptTimeString(int hhmm);

// The caption of insurance block n (1 to 3) for its company code.
QString InsuranceTabCaption(int block, const QString& code);

// The status line of a patient: FIRSTNAME MIDDLE LASTNAME (CODE), one blank between the parts
// it has.
QString PatientStatusText(db::Cursor& patient);

// "Last Payment:": the date (mm/dd/yy and four blanks) when set, then the amount; an amount
// whose bytes are not a number shows blank (never $0.00) and is kept in `failures`.
QString LastPaymentText(db::Cursor& patient, FirstFailure& failures);

// A stored amount to show; nothing when its bytes are not a number (kept in `failures`), so the
// display shows it blank, never $0.00.
std::optional<double> StoredAmountShown(const db::Cursor& row, const char* field,
                                        FirstFailure& failures);

// The responsible party of the header and its family balance: "Self" and the patient's own;
// the responsible patient ("... (Patient)") or guarantor by code; "Invalid Guarantor
// Selected" and no balance when the party is not on file; nothing when its search failed (kept
// in `failures`, for the caller to report once its page is filled); no balance when its bytes
// are not a number (kept likewise).
struct ResponsibleParty {
    QString text;
    std::optional<double> familyBalance;
};
ResponsibleParty ResponsiblePartyOf(TFileForm& files, db::Cursor& patient, FirstFailure& failures);

// The COMPANY of a contact code, empty when not found or when its search failed (kept in
// `failures`).
QString InsuranceCompanyName(TFileForm& files, const QString& code, FirstFailure& failures);

}  // namespace tolvenix
