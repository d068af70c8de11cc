#include "core/ui/kit/cursor_table_model.h"

#include <iterator>
#include <utility>

#include "core/data/engine_failure.h"
#include "core/shell/messages.h"
#include "core/text/field_text.h"

namespace tolvenix::ui {

CursorTableModel::CursorTableModel(DataSource* source, QList<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_source(source), m_columns(std::move(columns)) {
    connect(m_source, &DataSource::activeChanged, this, &CursorTableModel::refresh);
    connect(m_source, &DataSource::rowsChanged, this, &CursorTableModel::refresh);
    connect(m_source, &DataSource::recordChanged, this, &CursorTableModel::onRecordChanged);
    connect(m_source, &DataSource::scrolled, this, &CursorTableModel::locateCurrent);
    connect(m_source, &DataSource::stateChanged, this, &CursorTableModel::onStateChanged);
    connect(m_source, &DataSource::rowDeleted, this, &CursorTableModel::onRowDeleted);
    refresh();
}

db::Cursor* CursorTableModel::browseCursor() const {
    if (!m_source || !m_source->isActive()) return nullptr;
    db::Cursor* cursor = m_source->cursor();
    return cursor->state() == db::CursorState::Browse ? cursor : nullptr;
}

QStringList CursorTableModel::readValues(db::Cursor& cursor) const {
    QStringList values;
    values.reserve(m_fields.size());
    for (int field : m_fields) values.append(field < 0 ? QString() : fieldText(cursor, field));
    return values;
}

CursorTableModel::Walk CursorTableModel::walk(uint32_t from, bool forward, bool withFrom,
                                               int count) {
    Walk out;
    db::Cursor* cursor = browseCursor();
    if (!cursor) return out;
    // A cursor that keeps a failed move stands on no row: the grid shows none, and the move
    // that failed has told the user. A walk would place the cursor anew and lose that.
    if (!cursor->failure().ok()) {
        out.ended = true;
        return out;
    }
    // Walk, then put the cursor back exactly (end flags included).
    const uint32_t saved = cursor->recordNumber();
    const bool wasEof = cursor->eof(), wasBof = cursor->bof();
    const auto step = [&] { return forward ? cursor->next() : cursor->prior(); };
    const auto pastEdge = [&] { return forward ? cursor->eof() : cursor->bof(); };
    db::Status s;
    if (from == 0) {
        s = forward ? cursor->first() : cursor->last();
    } else {
        s = cursor->goTo(from);
        out.lost = s.kind() == db::ErrorKind::NotFound;
        if (s && !withFrom) s = step();
    }
    while (s && !pastEdge() && !cursor->isEmpty() && int(out.rows.size()) < count) {
        out.rows.push_back({cursor->recordNumber(), readValues(*cursor)});
        ++m_rowsRead;
        s = step();
    }
    if (!out.lost) out.failure = s;
    out.ended = s && (pastEdge() || cursor->isEmpty());
    const bool moved = !out.rows.empty() || (from != 0 && !out.lost);
    db::Status back;
    if (saved != 0) {
        back = cursor->goTo(saved);
        if (back && wasEof) back = cursor->next();
        if (back && wasBof) back = cursor->prior();
        // The row no longer passes the filter (changed since it became current), so there is
        // no way back to it: the controls and the grid take the row the walk reached.
        if (back.kind() == db::ErrorKind::NotFound) {
            QMetaObject::invokeMethod(m_source, &DataSource::resync, Qt::QueuedConnection);
            back = {};
        }
    } else if (moved) {
        // Back before the first row, as it stood.
        back = cursor->first();
        if (back && wasEof) back = cursor->next();
    }
    // A failed read (a damaged page) is told, and the window does not end there: the rows past
    // it are not known to be none. A failure to put the cursor back leaves it on no row, so the
    // next fetch shows nothing more and the window's move answers it too.
    if (out.failure.ok()) out.failure = back;
    tellFailure(out.failure);
    return out;
}

void CursorTableModel::tellFailure(const db::Status& failure) {
    // Told once the event that fetched is over (a view fetches from its own handlers, the
    // model in the middle of a reset), once however many walks of that event failed; a
    // damage prompt comes once for the user's action.
    if (failure.ok() || !m_untold.ok()) return;
    m_untold = failure;
    QMetaObject::invokeMethod(
        this, [this] { ReportFailure(std::exchange(m_untold, db::Status())); },
        Qt::QueuedConnection);
}

void CursorTableModel::fetch(int count) {
    if (m_atEnd || !browseCursor()) return;
    const bool fromStart = m_rows.empty();
    Walk fresh = fromStart ? walk(0, true, true, count)
                           : walk(m_rows.back().recno, true, false, count);
    if (fromStart) m_atStart = true;
    // The last fetched row gone ends fetching until the next refresh; a failed read does not.
    if (fresh.ended || fresh.lost) m_atEnd = true;
    if (fresh.rows.empty()) return;
    const int first = int(m_rows.size());
    const ChangingRows changing(this);
    beginInsertRows({}, first, first + int(fresh.rows.size()) - 1);
    for (Row& row : fresh.rows) {
        m_rowOf.insert(row.recno, int(m_rows.size()));
        m_rows.push_back(std::move(row));
    }
    endInsertRows();
}

bool CursorTableModel::canFetchBefore() const {
    return !m_atStart && !m_rows.empty() && browseCursor() != nullptr;
}

int CursorTableModel::fetchBefore() {
    if (!canFetchBefore()) return 0;
    Walk fresh = walk(m_rows.front().recno, false, false, kFetchBatch);
    if (fresh.ended || fresh.lost) m_atStart = true;
    const int count = int(fresh.rows.size());
    if (count == 0) return 0;
    const ChangingRows changing(this);
    beginInsertRows({}, 0, count - 1);
    m_rows.insert(m_rows.begin(), std::make_move_iterator(fresh.rows.rbegin()),
                  std::make_move_iterator(fresh.rows.rend()));
    reindex();
    if (m_current >= 0) m_current += count;
    endInsertRows();
    return count;
}

void CursorTableModel::setShownRows(int rows) {
    // Two pages before the row keep the view from fetching before at once (it does within a
    // page of the window's top); a page and two rows after fill it when the row shows first
    // without its last row showing, which would fetch more. A short grid still gets half a
    // batch, so a small table's rows are all there at once.
    m_rowsBefore = qMax(2 * rows, kFetchBatch / 2);
    m_rowsAfter = qMax(rows + 2, kFetchBatch / 2);
}

CursorTableModel::Window CursorTableModel::windowAround(uint32_t recno) {
    Window out;
    if (!browseCursor()) return out;
    Walk after;
    if (recno != 0) after = walk(recno, true, true, m_rowsAfter);
    if (recno == 0 || after.lost) {
        after = walk(0, true, true, m_rowsAfter);
        out.atStart = true;
    } else {
        Walk before = walk(recno, false, false, m_rowsBefore);
        out.atStart = before.ended || before.lost;
        out.rows.assign(std::make_move_iterator(before.rows.rbegin()),
                        std::make_move_iterator(before.rows.rend()));
    }
    out.atEnd = after.ended || after.lost;
    for (Row& row : after.rows) out.rows.push_back(std::move(row));
    return out;
}

bool CursorTableModel::sameRows(const std::vector<Row>& rows) const {
    if (rows.size() != m_rows.size()) return false;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].recno != m_rows[i].recno) return false;
    return true;
}

bool CursorTableModel::nextTo(uint32_t recno, bool forward, uint32_t neighbour) {
    const Walk step = walk(recno, forward, false, 1);
    return !step.rows.empty() && step.rows.front().recno == neighbour;
}

void CursorTableModel::refresh() {
    const ChangingRows changing(this);
    QList<int> fields;
    for (const GridColumn& column : m_columns)
        fields.append(m_source ? m_source->fieldIndex(column.field) : -1);
    const bool newRow = m_source && m_source->state() == DataSetState::Insert &&
                        m_source->isActive();
    const bool sameColumns = fields == m_fields && newRow == m_newRow;
    m_fields = fields;  // the walks read these (no view asks for data until the change is told)
    Window fresh;
    if (db::Cursor* cursor = browseCursor()) fresh = windowAround(cursor->recordNumber());
    if (sameColumns && sameRows(fresh.rows)) {
        // The same rows (a find that stays on them, as most keys of a name do): only what
        // changed in them is told, so the view neither lays out nor repaints the grid and
        // the accessibility bridge keeps its cells.
        m_atStart = fresh.atStart;
        m_atEnd = fresh.atEnd;
        for (size_t i = 0; i < fresh.rows.size(); ++i) {
            if (fresh.rows[i].values == m_rows[i].values) continue;
            m_rows[i].values = std::move(fresh.rows[i].values);
            emit dataChanged(index(int(i), 0), index(int(i), columnCount() - 1));
        }
        // Told again even when it stays: the grid's selection, cleared by a find that chose
        // no row, comes back with it.
        m_current = -1;
    } else {
        beginResetModel();
        m_rows = std::move(fresh.rows);
        m_atStart = fresh.atStart;
        m_atEnd = fresh.atEnd;
        m_newRow = newRow;
        m_current = -1;  // no row of the old window while the view takes the new one
        reindex();
        endResetModel();
    }
    m_refreshing = true;
    locateCurrent();
    m_refreshing = false;
}

void CursorTableModel::locateCurrent() {
    if (!m_source || !m_source->isActive()) {
        setCurrent(-1);
        return;
    }
    db::Cursor* cursor = m_source->cursor();
    if (m_newRow) {
        setCurrent(newRowIndex());
        return;
    }
    const uint32_t recno = cursor->recordNumber();
    if (recno == 0) {
        setCurrent(-1);
        return;
    }
    auto it = m_rowOf.constFind(recno);
    if (it == m_rowOf.constEnd() && !m_refreshing && browseCursor()) {
        // A step past an edge of the window grows it by a batch; a jump (or a row another
        // cursor or program added) builds the window again around the row.
        if (!m_rows.empty() && !m_atEnd && nextTo(recno, false, m_rows.back().recno))
            fetch(kFetchBatch);
        else if (!m_rows.empty() && canFetchBefore() && nextTo(recno, true, m_rows.front().recno))
            fetchBefore();
        it = m_rowOf.constFind(recno);
        if (it == m_rowOf.constEnd()) {
            refresh();
            return;
        }
    }
    setCurrent(it == m_rowOf.constEnd() ? -1 : *it);
}

void CursorTableModel::setCurrent(int row) {
    if (row == m_current) return;
    m_current = row;
    emit currentRowChanged(row);
}

void CursorTableModel::reindex() {
    m_rowOf.clear();
    for (int i = 0; i < int(m_rows.size()); ++i) m_rowOf.insert(m_rows[size_t(i)].recno, i);
}

void CursorTableModel::onRecordChanged(int) {
    if (!m_source || !m_source->isActive() || m_columns.isEmpty()) return;
    db::Cursor* cursor = m_source->cursor();
    int row = -1;
    if (cursor->state() == db::CursorState::Insert) {
        if (m_newRow) row = newRowIndex();
    } else if (auto it = m_rowOf.constFind(cursor->recordNumber()); it != m_rowOf.constEnd()) {
        row = *it;
        QStringList values = readValues(*cursor);
        if (values == m_rows[size_t(row)].values) return;  // nothing to draw again
        m_rows[size_t(row)].values = std::move(values);
    }
    if (row >= 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void CursorTableModel::onStateChanged(DataSetState state) {
    const bool inserting = state == DataSetState::Insert && m_source->isActive();
    if (inserting == m_newRow) return;
    if (inserting) {
        const ChangingRows changing(this);
        beginInsertRows({}, newRowIndex(), newRowIndex());
        m_newRow = true;
        endInsertRows();
        setCurrent(newRowIndex());
    } else {
        if (m_current == newRowIndex()) m_current = -1;
        const ChangingRows changing(this);
        beginRemoveRows({}, newRowIndex(), newRowIndex());
        m_newRow = false;
        endRemoveRows();
    }
}

void CursorTableModel::onRowDeleted(quint32 recno) {
    auto it = m_rowOf.constFind(recno);
    if (it == m_rowOf.constEnd()) return;
    const int row = *it;
    if (m_current == row)
        m_current = -1;
    else if (m_current > row)
        --m_current;
    const ChangingRows changing(this);
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    reindex();
    endRemoveRows();
}

int CursorTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size()) + (m_newRow ? 1 : 0);
}

int CursorTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant CursorTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= m_fields.size()) return {};
    const int field = m_fields[index.column()];
    if (role == Qt::TextAlignmentRole && field >= 0 && m_source && m_source->cursor()) {
        const db::FieldType type = m_source->cursor()->fieldDef(field).type;
        if (type == db::FieldType::Numeric || type == db::FieldType::Float)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    if (index.row() < int(m_rows.size())) return m_rows[size_t(index.row())].values[index.column()];
    if (m_newRow && index.row() == newRowIndex() && field >= 0)
        return fieldText(*m_source->cursor(), field);
    return {};
}

QVariant CursorTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn& column = m_columns[section];
    return column.title.isEmpty() ? column.field : column.title;
}

Qt::ItemFlags CursorTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || m_readOnly || m_columns[index.column()].readOnly) return f;
    const int field = m_fields[index.column()];
    db::Cursor* cursor = m_source && m_source->isActive() ? m_source->cursor() : nullptr;
    if (!cursor || field < 0 || cursor->fieldDef(field).isMemo() ||
        cursor->accessMode() == db::AccessMode::ReadOnly || !cursor->table().writable())
        return f;
    return f | Qt::ItemIsEditable;
}

bool CursorTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    db::Status s;
    if (index.row() != m_current) s = moveToRow(index.row());
    if (s) s = m_source->setFieldText(m_fields[index.column()], value.toString());
    if (!s) {
        Messages::statusError(s);
        return false;
    }
    return true;
}

bool CursorTableModel::canFetchMore(const QModelIndex& parent) const {
    // While the window is rebuilt the view scrolls by itself, asking for rows nobody sees.
    return !parent.isValid() && !m_atEnd && !changingRows() && browseCursor() != nullptr;
}

void CursorTableModel::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid()) fetch(kFetchBatch);
}

db::Status CursorTableModel::moveToRow(int row) {
    if (!m_source) return {db::ErrorKind::Invalid, "No data source"};
    if (m_newRow && row == newRowIndex()) return {};
    const uint32_t recno = recordNumberAt(row);
    if (recno == 0) return {db::ErrorKind::NotFound, "No such row"};
    db::Status s = m_source->goTo(recno);
    // Deleted or changed elsewhere: the grid fetches again (a failure of that is the answer).
    if (s.kind() == db::ErrorKind::NotFound)
        if (db::Status again = m_source->refresh(); !again) return again;
    return s;
}

uint32_t CursorTableModel::recordNumberAt(int row) const {
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].recno : 0;
}

}  // namespace tolvenix::ui
