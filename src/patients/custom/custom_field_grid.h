#pragma once

#include <QString>
#include <array>

#include "core/data/file_form.h"
#include "patients/records/rule_outcome.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

inline const QString kPatientFileInUseMessage = QStringLiteral("Patient File in use.");
inline const QString kContactInUseMessage = QStringLiteral("Contact in use.");
inline const QString kEmployeeFileInUseMessage = QStringLiteral("Employee File in use.");

inline constexpr int kCustomFieldItems = 20;

// One practice-defined field of a file, as the custom-field grid shows it.
struct CustomFieldDef {
    QString label;                       // DESC as stored
    QString type = QStringLiteral(" ");  // TYPE, a single blank when empty
    int decimals = 0;
};
using CustomFieldDefs = std::array<CustomFieldDef, kCustomFieldItems>;

// The definitions of items 1 to 20 of `file` ("PATIENT", "CONTACT", "EMPLOYEE") from the shared
// CustomFields cursor; an item without a row is blank.
db::Result<CustomFieldDefs> LoadCustomFieldDefs(TFileForm& files, const QString& file);

// Rows the grid shows, never more than the `fieldCount` CUSTOM fields of the record: the patient
// window up to the last labelled item, the other windows the labelled items from item 1 up to
// the first blank label.
int CustomFieldRows(const CustomFieldDefs& defs, bool patientWindow, int fieldCount);

// The edit mask of a value cell: dates and telephone numbers by the type's first letter in any
// case; none for other types.
QString CustomFieldEditMask(const CustomFieldDef& def);

// What a typed value is stored as: a Number field (type "N..." as stored) reads the text by the
// rule for typed numbers and formats it with its decimals ("7.0" stores "7", blanks 0); text that
// is no number, or has more decimals than the field, is refused with the message naming it.
// Other types store the text as typed.
db::Result<QString> CustomFieldStoredText(const CustomFieldDef& def, const QString& typed);

// Takes an edited value cell: puts the record in edit when it is not (another workstation
// holding it gives `inUseMessage` and writes nothing) and stores CUSTOM<item> (1-based).
RuleOutcome StoreCustomFieldText(db::Cursor& record, int item, const CustomFieldDef& def,
                                 const QString& typed, const QString& inUseMessage);

}  // namespace tolvenix
