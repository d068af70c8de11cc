#pragma once

#include <cstdint>

#include "patients/chart/tooth_chart_codec.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix::chart {

// Which chart of a patient the buffers hold: the restorative chart of the adult or the
// primary view (CHART_PERM, CHART_PRIM) or the periodontal chart (PERIO).
enum class ChartView { Adult, Primary, Periodontal };

// The patient window's chart buffers. They remember the patient row and the view they were read
// for, and are written back only into that row and that view's field: a chart can never land
// in another patient's row or in the other view's field.
class PatientChart {
public:
    // Reads the current row of `patient` (ReadChartData): all zero first; in the periodontal
    // view the PERIO chart, otherwise the view SHOW_PRIM names and its 1280 values. The row
    // being inserted counts as the new row of that cursor.
    db::Status read(db::Cursor& patient, bool periodontal);
    // Empties the buffers for the new row `patient` is inserting (the window's New).
    void clearForNewRow(const db::Cursor& patient, ChartView view);
    // Called right after a post that left `patient` on the row it posted: when that was the
    // new row the buffers belong to, they follow it to its record number. (A post made by moving
    // to another row must not call it: the buffers would take that row.)
    void followPostedRow(const db::Cursor& patient);

    // Whether the buffers hold the chart of the row `patient` stands on (or is inserting).
    bool belongsTo(const db::Cursor& patient) const;
    // The post rule: when the buffers belong to the row being posted, the periodontal view
    // writes PERIO, a restorative view empties CHART and writes its own chart field (each
    // emptied when all zero). Any other row is left as stored.
    db::Status writeBack(db::Cursor& patient) const;

    ChartView view() const { return m_view; }
    bool primaryView() const { return m_view == ChartView::Primary; }
    // In the restorative views the periodontal values are zero, and the other way round.
    ChartValues& chart() { return m_chart; }
    const ChartValues& chart() const { return m_chart; }
    PerioValues& perio() { return m_perio; }
    const PerioValues& perio() const { return m_perio; }

private:
    const db::Cursor* m_cursor = nullptr;
    uint32_t m_recordNumber = 0;  // 0: the row being inserted
    ChartView m_view = ChartView::Adult;
    ChartValues m_chart{};
    PerioValues m_perio{};
};

}  // namespace tolvenix::chart
