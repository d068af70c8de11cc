/*
 * Picks the patient rows a run works on. SelectPatients walks the CODE index between the trimmed
 * from and to codes. It keeps rows whose CODE is not "0" and that pass PatientSelection::matches,
 * and returns their record numbers in index order. The cursor is left on CODE with its range
 * cleared.
 */
#include "billing/finance/patient_selection.h"

#include "core/data/row_text.h"
#include "patients/keys/key_builder.h"

namespace tolvenix {

namespace {

constexpr char kLastCode[] = "zzz";

}  // namespace

// Each blank bound is skipped and the rest compare as case-sensitive QString text. With
// providerFrom "B" and providerTo "D", a PROVIDER of "C" or "D" passes and "d" does not.
bool PatientSelection::matches(db::Cursor& patient) const {
    const QString t1 = type1.trimmed(), t2 = type2.trimmed();
    const QString low = providerFrom.trimmed(), high = providerTo.trimmed();
    if (!t1.isEmpty() && Text(patient, "TYPE1") != t1) return false;
    if (!t2.isEmpty() && Text(patient, "TYPE2") != t2) return false;
    const QString provider = Text(patient, "PROVIDER");
    if (!low.isEmpty() && provider < low) return false;
    if (!high.isEmpty() && provider > high) return false;
    return true;
}

db::Result<std::vector<uint32_t>> SelectPatients(db::Cursor& patients,
                                                 const PatientSelection& selection) {
    if (db::Status s = patients.setIndex("CODE"); !s) return s;
    const QString from = selection.from.trimmed();
    const QString to = selection.to.trimmed().isEmpty() ? kLastCode : selection.to.trimmed();
    KeyBuilder low, high;
    low.code(from.toStdString());
    high.code(to.toStdString());
    if (db::Status s = SetKeyRange(patients, low, high); !s) return s;
    if (db::Status s = patients.first(); !s) return s;
    std::vector<uint32_t> rows;
    for (; !patients.eof();) {
        if (Text(patients, "CODE") != QLatin1String("0") && selection.matches(patients))
            rows.push_back(patients.recordNumber());
        if (db::Status s = patients.next(); !s) return s;
    }
    // The run moves by record number; the responsible patients may lie outside the range.
    if (db::Status cleared = patients.clearRange(); !cleared) return cleared;
    return rows;
}

}  // namespace tolvenix
