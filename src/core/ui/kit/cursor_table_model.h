#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <vector>

#include "core/ui/kit/data_source.h"

namespace tolvenix::ui {

// A grid column: the field it shows, its title (the field name when empty), and whether it
// refuses typing in an editable grid.
struct GridColumn {
    QString field;
    QString title;
    bool readOnly = false;
};

// The rows of a data source's cursor, in the cursor's order and under its filter, for a grid.
// The model holds a window of neighbouring rows, never the whole table, so a grid over a
// hundred thousand rows costs what one over a hundred does: model rows count from the first
// row of the window, which is the table's first row only when atStart(). Each fetch walks
// the cursor from an edge of the window and puts it back where it was; the grid fetches
// further rows as it scrolls down (fetchMore) or up (fetchBefore). The row of the cursor is
// the current row: moving the cursor through the source selects it, and moveToRow() moves the
// cursor. A move of the cursor next to the window grows it by a batch; a move further away
// (a find, the last row) builds a new window around the cursor's row. A new row being
// inserted shows as an extra last row. Refresh (or any change of the source's rows) builds
// the window again around the cursor's row, sized to what the view shows, and resets the model
// only when the rows differ, so a find that keeps the rows shown costs the view nothing (with a
// screen reader on, nothing announced either); a cursor that keeps a failed move shows no rows
// until it is placed again. A fetch whose read fails (a damaged index page) is told to the user
// once the event that fetched is over, and the window does not end there: the grid does not
// show itself complete, and the next fetch at that edge reads (and tells) again.
class CursorTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kFetchBatch = 64;

    CursorTableModel(DataSource* source, QList<GridColumn> columns, QObject* parent = nullptr);

    DataSource* dataSource() const { return m_source; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Moves to the row (posting a pending edit of another row) and sets the field from text.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;
    // Whether rows come before the window, and fetching a batch of them (inserted at the top);
    // gives the number of rows added.
    bool canFetchBefore() const;
    int fetchBefore();
    // The window begins with the first row of the order, or ends with the last.
    bool atStart() const { return m_atStart; }
    bool atEnd() const { return m_atEnd; }

    // The cursor's row, -1 when none.
    int currentRow() const { return m_current; }
    // Moves the cursor to the row; a row that has gone makes the grid fetch again.
    db::Status moveToRow(int row);
    // Physical record number of a row, 0 for the new row (or no such row).
    uint32_t recordNumberAt(int row) const;
    // Builds the window again around the cursor's row; when it holds the same rows as before,
    // only the values that changed are told (no reset).
    void refresh();
    // Rows the view shows at once: a window built anew holds two pages before the row and a
    // page after it, half a batch each way at least (a batch each way until told).
    void setShownRows(int rows);
    // Rows read from the table so far (every fetched row counts once per fetch).
    qint64 rowsRead() const { return m_rowsRead; }
    // Rows are being added or removed: a view moving its current row now is not the user.
    bool changingRows() const { return m_changingRows > 0; }

signals:
    void currentRowChanged(int row);

private:
    // Marks a change of rows for its lifetime.
    struct ChangingRows {
        explicit ChangingRows(CursorTableModel* model) : m_model(model) {
            ++m_model->m_changingRows;
        }
        ~ChangingRows() { --m_model->m_changingRows; }
        CursorTableModel* m_model;
    };
    struct Row {
        uint32_t recno = 0;
        QStringList values;
    };

    // Rows read by one walk of the cursor; `ended` when it ran off the order's end, `lost`
    // when the row it started from has gone, `failure` when a read failed (already told).
    struct Walk {
        std::vector<Row> rows;
        bool ended = false;
        bool lost = false;
        db::Status failure;
    };

    db::Cursor* browseCursor() const;
    QStringList readValues(db::Cursor& cursor) const;
    // Up to `count` rows from `from` (0: from the order's first or last row, taken in) onwards
    // or backwards (`from` itself taken in when `withFrom`), the cursor put back after.
    Walk walk(uint32_t from, bool forward, bool withFrom, int count);
    // Reports a failed walk once the event now handled is over (ReportFailure), once an event.
    void tellFailure(const db::Status& failure);
    void fetch(int count);
    // The rows of a window around `recno` (the first rows when 0), with where it stands.
    struct Window {
        std::vector<Row> rows;
        bool atStart = false;
        bool atEnd = false;
    };
    Window windowAround(uint32_t recno);
    // Whether `rows` are the window's rows, in its order.
    bool sameRows(const std::vector<Row>& rows) const;
    // Whether the row one step from `recno` (forwards or backwards) is `neighbour`.
    bool nextTo(uint32_t recno, bool forward, uint32_t neighbour);
    void locateCurrent();
    void setCurrent(int row);
    void reindex();
    int newRowIndex() const { return int(m_rows.size()); }
    void onRecordChanged(int field);
    void onStateChanged(DataSetState state);
    void onRowDeleted(quint32 recno);

    QPointer<DataSource> m_source;
    QList<GridColumn> m_columns;
    QList<int> m_fields;  // column -> field index in the cursor
    std::vector<Row> m_rows;
    QHash<uint32_t, int> m_rowOf;
    bool m_atStart = false;
    bool m_atEnd = false;
    bool m_newRow = false;
    bool m_readOnly = false;
    bool m_refreshing = false;
    int m_changingRows = 0;
    int m_current = -1;
    int m_rowsBefore = kFetchBatch;
    int m_rowsAfter = kFetchBatch + 1;
    qint64 m_rowsRead = 0;
    db::Status m_untold;  // a failed walk whose report is on its way
};

}  // namespace tolvenix::ui
