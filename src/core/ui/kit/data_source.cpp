/*
 * Wraps a database cursor so that every move, edit, post, cancel and delete made through it is
 * followed by the signals that bound controls and grids react to. All navigation shares the move()
 * template. It first writes pending control values through updateRecord, then runs the cursor
 * call, reports any state change through announce, and emits recordChanged(-1) and scrolled only
 * when the call succeeded. Field links register with addLink, and updateRecord walks them.
 * m_quietLink names the link that started an edit or wrote a field while the signals it caused are
 * emitted, so that control can keep its own text.
 */
#include "core/ui/kit/data_source.h"

#include "core/data/damage_repair.h"
#include "core/text/field_text.h"
#include "core/ui/kit/links/field_link.h"

namespace tolvenix::ui {

namespace {

// The status every operation returns when it needs a cursor and none is bound.
db::Status notOpen() {
    return {db::ErrorKind::Invalid, "The table is not open"};
}

}  // namespace

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::DataSource(db::Cursor* cursor, QObject* parent) : QObject(parent), m_cursor(cursor) {}

DataSource::~DataSource() = default;

void DataSource::setCursor(db::Cursor* cursor) {
    if (cursor == m_cursor) return;
    m_cursor = cursor;
    // Emitted whenever the cursor pointer changes, even if isActive() stays the same (one cursor
    // replaced by another), so controls read the new cursor's row.
    emit activeChanged(isActive());
}

void DataSource::setEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    emit activeChanged(isActive());
}

DataSetState DataSource::state() const {
    if (!m_cursor) return DataSetState::Inactive;
    // Any cursor state other than Edit and Insert counts as Browse.
    switch (m_cursor->state()) {
        case db::CursorState::Edit:
            return DataSetState::Edit;
        case db::CursorState::Insert:
            return DataSetState::Insert;
        default:
            return DataSetState::Browse;
    }
}

bool DataSource::isEditing() const {
    const DataSetState s = state();
    return s == DataSetState::Edit || s == DataSetState::Insert;
}

int DataSource::fieldIndex(const QString& name) const {
    return m_cursor ? m_cursor->fieldIndex(name.toStdString()) : -1;
}

// If writing the control values fails, the cursor is never moved. announce runs whether or not the
// move succeeded, so a state change it left behind is still reported, while the row signals follow
// only on success.
template <class Move>
db::Status DataSource::move(Move&& op, bool rowsChange) {
    if (!m_cursor) return notOpen();
    const DataSetState before = state();
    if (isEditing())
        if (db::Status s = updateRecord(); !s) return s;
    db::Status s = op(*m_cursor);
    announce(before);
    if (rowsChange) emit rowsChanged();
    if (s) {
        emit recordChanged(-1);
        emit scrolled();
    }
    return s;
}

void DataSource::announce(DataSetState before) {
    const DataSetState now = state();
    if (now != before) emit stateChanged(now);
    // Leaving Insert by any route changes the row set, so grids fetch their rows again (before
    // Insert, now Browse: rowsChanged).
    if (before == DataSetState::Insert && now != DataSetState::Insert) emit rowsChanged();
}

db::Status DataSource::first() {
    return move([](db::Cursor& c) { return c.first(); });
}

db::Status DataSource::last() {
    return move([](db::Cursor& c) { return c.last(); });
}

db::Status DataSource::next() {
    return move([](db::Cursor& c) { return c.next(); });
}

db::Status DataSource::prior() {
    return move([](db::Cursor& c) { return c.prior(); });
}

db::Status DataSource::goTo(uint32_t recno) {
    // Already there, unless past an end (which keeps the number of the row it left).
    if (m_cursor && recno == m_cursor->recordNumber() && recno != 0 && !m_cursor->eof() && !m_cursor->bof())
        return {};
    return move([recno](db::Cursor& c) { return c.goTo(recno); });
}

db::Status DataSource::refresh() {
    return move([](db::Cursor& c) { return c.refresh(); }, true);
}

db::Status DataSource::setFilter(std::string_view expression) {
    return move([expression](db::Cursor& c) { return c.setFilter(expression); }, true);
}

db::Status DataSource::setOrder(std::unique_ptr<db::RecordOrder> order) {
    // The lambda holds order by reference and moves it only when op runs; if updateRecord fails
    // first, order stays here and is destroyed on return.
    return move([&order](db::Cursor& c) { return c.setOrder(std::move(order)); }, true);
}

db::Status DataSource::edit() {
    if (!m_cursor) return notOpen();
    // Already editing or inserting: success without any signal.
    if (isEditing()) return {};
    if (db::Status s = m_cursor->edit(); !s) return s;
    emit stateChanged(DataSetState::Edit);
    emit recordChanged(-1);  // the row was read again when it was locked
    return {};
}

db::Status DataSource::append() {
    if (!m_cursor) return notOpen();
    const DataSetState before = state();
    if (isEditing())
        if (db::Status s = updateRecord(); !s) return s;
    db::Status s = m_cursor->append();
    announce(before);
    if (s) {
        if (before == DataSetState::Insert) emit rowsChanged();  // the former new row was posted
        emit recordChanged(-1);
        emit scrolled();
    }
    return s;
}

db::Status DataSource::post() {
    if (!isEditing()) return {};
    const DataSetState before = state();
    if (db::Status s = updateRecord(); !s) return s;
    if (db::Status s = m_cursor->post(); !s) {
        if (ChangeGivenUpForRepair(s)) {
            // The repair the user accepted closes the windows: this change cannot be saved.
            cancel();
            return {};
        }
        // Failures not given up for repair go through OfferDamageRepair and are returned to the
        // caller.
        OfferDamageRepair(s);
        return s;
    }
    announce(before);
    emit recordChanged(-1);  // rules on post may have changed values
    return {};
}

void DataSource::cancel() {
    if (!isEditing()) return;
    const DataSetState before = state();
    m_cursor->cancel();
    emit stateChanged(state());
    emit recordChanged(-1);
    // Only a cancelled insert announces scrolled, since the row shown was the new one.
    if (before == DataSetState::Insert) emit scrolled();
}

db::Status DataSource::deleteRecord() {
    if (!m_cursor) return notOpen();
    const DataSetState before = state();
    // Read before the delete so rowDeleted can name the removed row; a zero number or a row still
    // being inserted emits no rowDeleted, while the row signals below are emitted even if the
    // delete failed.
    const uint32_t recno = m_cursor->recordNumber();
    db::Status s = m_cursor->deleteRecord();
    if (state() != before) emit stateChanged(state());
    if (s && recno != 0 && before != DataSetState::Insert) emit rowDeleted(recno);
    emit recordChanged(-1);
    emit scrolled();
    return s;
}

db::Status DataSource::updateRecord() {
    if (!isEditing()) return {};
    // Loops over a copy so that links added or removed meanwhile do not disturb the loop; the
    // first failing link stops it and later modified links stay unwritten.
    const QList<FieldLink*> links = m_links;
    for (FieldLink* link : links)
        if (link->isModified())
            if (db::Status s = link->updateRecord(); !s) return s;
    return {};
}

db::Status DataSource::setFieldText(const QString& field, const QString& text) {
    const int index = fieldIndex(field);
    // With no cursor bound, fieldIndex gives -1 too, so this reports NotFound rather than the
    // not-open status.
    if (index < 0)
        return {db::ErrorKind::NotFound, "Field " + field.toStdString() + " does not exist"};
    return setFieldText(index, text);
}

db::Status DataSource::setFieldText(int field, const QString& text) {
    if (!m_cursor) return notOpen();
    // edit() does nothing in Edit or Insert, so the row is only put in edit when browsing.
    if (db::Status s = edit(); !s) return s;
    if (db::Status s = setFieldFromText(*m_cursor, field, text); !s) return s;
    // No quiet link: every control of the field, and the grids, read the new value.
    fieldWritten(field, nullptr);
    return {};
}

void DataSource::resync() {
    emit stateChanged(state());
    emit rowsChanged();
    emit recordChanged(-1);
    emit scrolled();
}

void DataSource::addLink(FieldLink* link) {
    // A link is kept once, so updateRecord writes it at most once.
    if (!m_links.contains(link)) m_links.append(link);
}

void DataSource::removeLink(FieldLink* link) {
    m_links.removeAll(link);
}

// Returns the not-open status also for a disabled source with a cursor bound. While edit() emits
// its signals, `link` is the quiet link; the previous one is restored afterwards so nested calls
// unwind.
db::Status DataSource::editFor(FieldLink* link) {
    if (!isActive()) return notOpen();
    if (isEditing()) return {};
    FieldLink* previous = m_quietLink;
    m_quietLink = link;
    db::Status s = edit();
    m_quietLink = previous;
    return s;
}

// Same save-and-restore as editFor: the writing control is quiet only while its own recordChanged
// is emitted.
void DataSource::fieldWritten(int field, FieldLink* by) {
    FieldLink* previous = m_quietLink;
    m_quietLink = by;
    emit recordChanged(field);
    m_quietLink = previous;
}

}  // namespace tolvenix::ui
