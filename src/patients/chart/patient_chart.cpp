/*
 * Keeps one patient's chart buffers tied to the cursor and record number they were read for, so
 * that writeBack writes only into that row. read and clearForNewRow bind the buffers,
 * followPostedRow moves a new-row binding to the record number the post gave it, and belongsTo is
 * the test writeBack makes before writing. Record number 0 marks the row being inserted.
 */
#include "patients/chart/patient_chart.h"

namespace tolvenix::chart {

namespace {

constexpr const char* kChartField = "CHART";
constexpr const char* kPerioField = "PERIO";

const char* chartFieldOf(ChartView view) {
    return view == ChartView::Primary ? "CHART_PRIM" : "CHART_PERM";
}

QByteArray stored(const db::Result<std::string>& bytes) {
    return QByteArray::fromStdString(*bytes);
}

db::Status writeOrEmpty(db::Cursor& patient, const char* field, const QByteArray& text) {
    // An all-zero chart encodes to empty text, which blanks the field instead of storing digits.
    if (text.isEmpty()) return patient.setBlank(field);
    return patient.setMemoBytes(field, text.toStdString());
}

}  // namespace

db::Status PatientChart::read(db::Cursor& patient, bool periodontal) {
    m_chart = {};
    m_perio = {};
    // Until the field is read the buffers belong to no row: a chart that cannot be read is
    // never overwritten with zeros.
    m_cursor = nullptr;
    m_view = periodontal                   ? ChartView::Periodontal
             : patient.asBool("SHOW_PRIM") ? ChartView::Primary
                                           : ChartView::Adult;
    auto bytes = patient.memoBytes(periodontal ? kPerioField : chartFieldOf(m_view));
    // Returning here leaves m_cursor null, so belongsTo is false for every cursor and writeBack
    // writes nothing.
    if (!bytes) return bytes.status();
    if (periodontal)
        m_perio = DecodePerio(stored(bytes));
    else
        m_chart = DecodeChart(stored(bytes));
    m_cursor = &patient;
    m_recordNumber = patient.recordNumber();
    return {};
}

void PatientChart::clearForNewRow(const db::Cursor& patient, ChartView view) {
    m_chart = {};
    m_perio = {};
    m_cursor = &patient;
    m_recordNumber = 0;
    m_view = view;
}

void PatientChart::followPostedRow(const db::Cursor& patient) {
    // Only a new-row binding for this cursor takes the number, and only once the cursor is back in
    // Browse; afterwards m_recordNumber is nonzero and later calls change nothing.
    if (m_cursor == &patient && m_recordNumber == 0 && patient.state() == db::CursorState::Browse)
        m_recordNumber = patient.recordNumber();
}

bool PatientChart::belongsTo(const db::Cursor& patient) const {
    if (m_cursor != &patient) return false;
    // While inserting, only a new-row binding matches; in any other state a binding of 0 never
    // matches.
    if (patient.state() == db::CursorState::Insert) return m_recordNumber == 0;
    return m_recordNumber != 0 && patient.recordNumber() == m_recordNumber;
}

db::Status PatientChart::writeBack(db::Cursor& patient) const {
    if (!belongsTo(patient)) return {};
    if (m_view == ChartView::Periodontal)
        return writeOrEmpty(patient, kPerioField, EncodePerio(m_perio));
    // CHART is blanked first; if that fails the view's own field is not written.
    if (db::Status s = patient.setBlank(kChartField); !s) return s;
    return writeOrEmpty(patient, chartFieldOf(m_view), EncodeChart(m_chart));
}

}  // namespace tolvenix::chart
