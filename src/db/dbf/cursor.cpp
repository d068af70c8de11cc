/*
 * A cursor over one table: it keeps a private copy of the current row and moves through the rows
 * either in file order or through an attached RecordOrder, skipping deleted rows and rows the
 * filter rejects. The table's row generation tells when rows read earlier may be stale, and the
 * copy is then read again. Editing goes Browse to Edit or Insert and back: the cursor changes only
 * its copy of the row, keeping the row as first read in m_saved. On post it merges in fields
 * changed elsewhere, writes pending memos and then the row. Any move first posts or cancels an
 * open edit.
 */
#include "tolvenix/db/cursor.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "dbf/field_codec.h"
#include "dbf/record_cache.h"
#include "dbf/record_filter.h"
#include "index/index_order.h"
#include "tolvenix/db/date.h"

namespace tolvenix::db {

namespace fc = field_codec;

namespace {

// The whole text as a plain decimal number: a sign, digits, a point and digits, nothing else (no
// exponent, no trailing letters), so that text is never stored as the number of its prefix.
std::optional<double> PlainDecimal(std::string_view t) {
    // The sign is skipped for the check, and every other character must be a digit or the single
    // point. So "1e5", "12abc" and "1.2.3" are all refused, and "." or "-" fail for want of
    // digits.
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    size_t digits = 0;
    bool point = false;
    for (size_t j = i; j < t.size(); ++j) {
        if (t[j] >= '0' && t[j] <= '9') ++digits;
        else if (t[j] == '.' && !point) point = true;
        else return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    // std::from_chars does not take a leading '+', so "+2.5" is parsed as "2.5".
    if (t[0] == '+') t.remove_prefix(1);
    double v = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), v);
    // Rejects a value out of double range as well as one parsed short of the end.
    if (error != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

}  // namespace

Result<std::unique_ptr<Cursor>> Cursor::open(const std::string& path, AccessMode mode,
                                             FileSystem& fs, IndexOpen index) {
    // The cursor is positioned on the first visible row before it is handed out. If that fails,
    // the cursor is destroyed and only the status is returned.
    auto table = Table::open(path, mode, fs, index);
    if (!table) return table.status();
    auto cursor = std::make_unique<Cursor>(std::move(*table), mode);
    if (Status s = cursor->first(); !s) return s;
    return cursor;
}

Cursor::Cursor(std::shared_ptr<Table> table, AccessMode mode)
    : m_table(std::move(table)), m_mode(mode) {
    // The copy of the row is sized to one record and filled with spaces until a move fills it.
    m_record.assign(m_table->recordLength(), ' ');
}

Cursor::~Cursor() {
    // An open edit or insert is dropped, not posted, and any record lock the edit holds is
    // released.
    cancel();
}

// ---- navigation ----

bool Cursor::visible(const uint8_t* record) {
    // A '*' in the first byte marks a deleted row. The filter is consulted only for rows that are
    // not deleted.
    return record[0] != '*' && (!m_filter || m_filter->accepts(record));
}

Result<const uint8_t*> Cursor::peek(uint32_t recno, bool point) {
    // A post of another program since the rows were read drops them (m_block goes stale).
    m_table->rowGeneration();
    // Rows come from the block in hand while it covers recno. The record count is re-read only for
    // a number beyond the known count.
    if (!m_block || !m_block->holds(recno)) {
        // An order may know rows another program appended after the count was read.
        if (recno > m_table->recordCount())
            if (auto c = m_table->refreshRecordCount(); !c) return c.status();
        using Access = Table::RowAccess;
        // Point reads ask for a single row; walks ask for blocks suited to index or file order.
        auto b = m_table->block(recno, point      ? Access::Single
                                       : m_order ? Access::IndexOrder
                                                 : Access::FileOrder);
        if (!b) return b.status();
        m_block = std::move(*b);
    }
    return m_block->record(recno, m_table->recordLength());
}

Result<uint32_t> Cursor::scanForward(uint32_t from) {
    const uint32_t length = m_table->recordLength();
    // Two passes at most: the second runs only if re-reading the count at the end shows new rows.
    // For example, with count 10 and nothing visible, a fresh count of 12 scans rows 11 and 12.
    for (int pass = 0; pass < 2; ++pass) {
        uint32_t count = m_table->recordCount();
        uint32_t r = from;
        while (r <= count) {
            auto first = peek(r);
            if (!first) return first.status();
            // Walk the rows of the block in hand without another lookup each.
            uint32_t end = std::min(count, m_block->first + m_block->count - 1);
            const uint8_t* rec = *first;
            for (; r <= end; ++r, rec += length)
                if (visible(rec)) return r;
        }
        // At the end: another program may have appended since the count was read.
        auto fresh = m_table->refreshRecordCount();
        if (!fresh) return fresh.status();
        // With no new rows the scan ends; 0 means no visible row at or after from.
        if (*fresh <= count) break;
        from = std::max(from, count + 1);
    }
    return uint32_t(0);
}

Result<uint32_t> Cursor::scanBackward(uint32_t from) {
    const uint32_t length = m_table->recordLength();
    // Unlike scanForward, this never re-reads the count: a start past the known end begins at the
    // last known row.
    uint32_t r = std::min(from, m_table->recordCount());
    while (r >= 1) {
        if (auto at = peek(r); !at) return at.status();
        uint32_t begin = m_block->first;
        // When the walk falls below the block's first row, the outer loop's peek loads the block
        // before it.
        for (; r >= begin && r >= 1; --r)
            if (visible(m_block->record(r, length))) return r;
    }
    return uint32_t(0);
}

Result<const uint8_t*> Cursor::entryRow(uint32_t recno, bool* agrees) {
    auto rec = peek(recno);
    if (!m_index) return rec;
    // An entry beyond the rows the file holds is checked as one whose row differs.
    if (!rec && rec.status().kind() != ErrorKind::NotFound) return rec;
    auto agreed = m_index->rowAgrees(rec ? *rec : nullptr);
    if (!agreed) return agreed.status();
    if (*agreed) return rec;
    *agrees = false;
    // A null row with *agrees false tells the caller that the index entry and the file row differ.
    return nullptr;
}

Result<uint32_t> Cursor::walk(Result<uint32_t> start, bool forward, const uint8_t** row,
                              bool* agrees) {
    Result<uint32_t> r = std::move(start);
    // Follows the order from start until it reaches a visible row, the order's end (0), an error
    // or a disagreeing entry.
    while (r && *r != 0) {
        auto rec = entryRow(*r, agrees);
        if (!rec) return rec.status();
        // Disagreement: the entry's number is returned, *row stays unset and *agrees has been set
        // false by entryRow.
        if (!*rec) return r;
        if (visible(*rec)) {
            *row = *rec;
            return r;
        }
        // Skipped rows are handed to the order along with their number, so it can place them among
        // its keys.
        r = forward ? m_order->next(*r, *rec) : m_order->prior(*r, *rec);
    }
    return r;
}

Status Cursor::settle(uint32_t recno, const uint8_t* row) {
    // Without a row from the walk, the row is read by number; a read failure empties the position.
    if (!row) {
        auto rec = peek(recno);
        if (!rec) return fail(rec.status());
        row = *rec;
    }
    std::memcpy(m_record.data(), row, m_record.size());
    // Records which generation the copy came from, so freshen can tell later whether to read it
    // again.
    m_rowGeneration = m_table->rowGeneration();
    m_recno = recno;
    m_eof = m_bof = false;
    m_failure = {};
    return {};
}

Status Cursor::fail(Status failure) {
    // The position is emptied and the failure kept, so next and prior return it until a later move
    // settles on a row.
    setEmpty();
    m_failure = failure;
    return failure;
}

const uint8_t* Cursor::row() const {
    // Cursors are never const objects: reading a field may still bring the row up to date.
    const_cast<Cursor*>(this)->freshen();
    return m_record.data();
}

void Cursor::freshen() {
    // Only a browsed row is read again: in edit or insert the copy holds unposted changes.
    if (m_state != CursorState::Browse || m_recno == 0) return;
    if (m_table->rowGeneration() == m_rowGeneration) return;
    // Read again (from the cache the generation check just dropped, if another program wrote).
    if (auto rec = peek(m_recno); rec) std::memcpy(m_record.data(), *rec, m_record.size());
    m_rowGeneration = m_table->rowGeneration();
}

void Cursor::setEmpty() {
    m_recno = 0;
    m_eof = m_bof = true;
    m_failure = {};
    blankRecord();
}

void Cursor::blankRecord() {
    const RecordLayout& l = layout();
    // The blank row is built once and rebuilt only when the record length differs from the one
    // cached.
    if (m_blank.size() != l.recordLength) {
        m_blank.assign(l.recordLength, ' ');
        for (size_t i = 0; i < l.fields.size(); ++i)
            fc::writeBlank(l.fields[i], m_blank.data() + l.offsets[i]);
    }
    m_record = m_blank;
}

Status Cursor::checkBrowseMode() {
    if (m_state == CursorState::Browse) return {};
    // Changed fields or pending memos are posted; an untouched edit or insert is cancelled. A
    // refused post returns its status and keeps the edit open.
    if (m_modified || !m_pendingMemos.empty()) return post();
    cancel();
    return {};
}

// A refused post of the row in edit is no move: the row stays in edit, the position as it was.
Status Cursor::first() {
    if (Status s = checkBrowseMode(); !s) return s;
    if (Status s = m_table->refresh(); !s) return fail(s);
    return moveFirst();
}

Status Cursor::moveFirst() {
    if (Status s = syncIndex(); !s) return fail(s);
    const uint8_t* row = nullptr;
    auto r = m_order ? walkAlong([&] { return m_order->first(); }, true, &row) : scanForward(1);
    if (!r) return fail(r.status());
    // No visible row at all: the cursor becomes empty, with both eof and bof set.
    if (*r == 0) {
        setEmpty();
        return {};
    }
    return settle(*r, row);
}

Status Cursor::last() {
    if (Status s = checkBrowseMode(); !s) return s;
    if (Status s = m_table->refresh(); !s) return fail(s);
    if (Status s = syncIndex(); !s) return fail(s);
    const uint8_t* row = nullptr;
    auto r = m_order ? walkAlong([&] { return m_order->last(); }, false, &row)
                     : scanBackward(m_table->recordCount());
    if (!r) return fail(r.status());
    if (*r == 0) {
        setEmpty();
        return {};
    }
    return settle(*r, row);
}

Status Cursor::next() {
    if (Status s = checkBrowseMode(); !s) return s;
    // A failed earlier move blocks further steps until first, last, goTo or refresh settles on a
    // row again.
    if (!m_failure.ok()) return m_failure;
    if (m_recno == 0) {
        m_eof = true;
        return {};
    }
    const uint8_t* landedRow = nullptr;
    auto r = m_order ? walkAlong([&] { return m_order->next(m_recno, row()); }, true, &landedRow)
                     : scanForward(m_recno + 1);
    if (!r) return fail(r.status());
    // Past the end, the cursor keeps its current row and number and only sets eof; prior() does
    // the same with bof.
    if (*r == 0) {
        m_eof = true;
        return {};
    }
    return settle(*r, landedRow);
}

Status Cursor::prior() {
    if (Status s = checkBrowseMode(); !s) return s;
    if (!m_failure.ok()) return m_failure;
    if (m_recno == 0) {
        m_bof = true;
        return {};
    }
    const uint8_t* landedRow = nullptr;
    auto r = m_order ? walkAlong([&] { return m_order->prior(m_recno, row()); }, false, &landedRow)
                     : scanBackward(m_recno - 1);
    if (!r) return fail(r.status());
    if (*r == 0) {
        m_bof = true;
        return {};
    }
    return settle(*r, landedRow);
}

Status Cursor::goTo(uint32_t recno) {
    if (Status s = checkBrowseMode(); !s) return s;
    if (recno > m_table->recordCount())
        if (auto c = m_table->refreshRecordCount(); !c) return fail(c.status());
    // A missing or invisible row gives NotFound without calling fail, so the cursor stays where it
    // was.
    if (recno == 0 || recno > m_table->recordCount())
        return {ErrorKind::NotFound, "Record " + std::to_string(recno) + " does not exist"};
    // A point read, so the table is asked for this one row and not a whole block.
    auto rec = peek(recno, true);
    if (!rec) return fail(rec.status());
    // With an order, a row the order doesn't hold is refused as not visible.
    if (!visible(*rec) || (m_order && !m_order->contains(recno, *rec)))
        return {ErrorKind::NotFound, "Record " + std::to_string(recno) + " is not visible"};
    return settle(recno);
}

Status Cursor::moveToOrderPosition(uint32_t recno) {
    if (Status s = checkBrowseMode(); !s) return s;
    if (recno > m_table->recordCount())
        if (auto c = m_table->refreshRecordCount(); !c) return fail(c.status());
    // A number out of range leaves the cursor on its row with eof set, rather than as an error.
    if (recno == 0 || recno > m_table->recordCount()) {
        m_eof = true;
        m_failure = {};
        return {};
    }
    const uint8_t* row = nullptr;
    const auto fromRow = [&](const uint8_t** landed, bool* agrees) -> Result<uint32_t> {
        // The row itself first: no entry gave it.
        auto rec = peek(recno);
        if (!rec) return rec.status();
        // An invisible start row moves on to the next entry the order gives after it.
        if (!visible(*rec)) return walk(m_order->next(recno, *rec), true, landed, agrees);
        *landed = *rec;
        return recno;
    };
    // Without an order, the cursor lands on the first visible row at or after recno in file order.
    auto r = m_order ? alongIndex(fromRow, &row) : scanForward(recno);
    if (!r) return fail(r.status());
    if (*r == 0) {
        m_eof = true;
        m_failure = {};
        return {};
    }
    return settle(*r, row);
}

Status Cursor::refresh() {
    if (Status s = checkBrowseMode(); !s) return s;
    if (Status s = m_table->refresh(); !s) return fail(s);
    // No row (none visible, or a failed move): placed anew from the start.
    if (m_recno == 0) return first();
    // The current row is kept if it still exists and is visible; otherwise the cursor takes the
    // next row, or the last one when none follows.
    if (m_recno <= m_table->recordCount()) {
        auto rec = peek(m_recno);
        if (!rec) return fail(rec.status());
        if (visible(*rec)) return settle(m_recno);
    }
    if (Status s = next(); !s) return s;
    return m_eof ? last() : Status();
}

Result<uint32_t> Cursor::recordCount() {
    // Reads the count from the file each time, so rows other programs appended are included.
    return m_table->refreshRecordCount();
}

// ---- editing ----

Status Cursor::append() {
    if (m_mode == AccessMode::ReadOnly || !m_table->writable())
        return {ErrorKind::ReadOnly, "Table " + m_table->path() + " is open read-only"};
    if (Status s = checkBrowseMode(); !s) return s;
    // The current row and number are kept so that cancel can return to them.
    m_saved = m_record;
    m_savedRecno = m_recno;
    blankRecord();
    m_state = CursorState::Insert;
    m_modified = false;
    // The hook runs after the state becomes Insert, so it can set fields. Fields it sets mark the
    // row modified, so a later move posts it.
    if (m_onNewRecord) m_onNewRecord(*this);
    return {};
}

Status Cursor::edit() {
    if (m_state == CursorState::Edit) return {};
    if (m_state == CursorState::Insert) return {ErrorKind::Invalid, "A new row is being entered"};
    if (m_mode == AccessMode::ReadOnly || !m_table->writable())
        return {ErrorKind::ReadOnly, "Table " + m_table->path() + " is open read-only"};
    if (m_recno == 0) return {ErrorKind::Invalid, "There is no current row"};
    // The lock is taken before the row is read again, so the copy edited is the file's row under
    // the lock.
    if (Status s = m_table->lockRecord(m_recno); !s) return s;
    // Another program may have changed the row since it was read (or died half way through a
    // post of it, which is undone first). A table held exclusively changes only through this
    // program, whose every write moves the row generation on: a row read under the current
    // generation is the file's.
    std::vector<uint8_t> fresh(m_record.size());
    Status s = m_table->settleJournal();
    if (s && m_table->exclusive() && m_rowGeneration == m_table->rowGeneration())
        fresh = m_record;
    else if (s)
        s = m_table->readRecord(m_recno, fresh.data());
    if (s && fresh[0] == '*')
        s = {ErrorKind::NotFound, "The row has been deleted on another workstation"};
    // Every failure after the lock releases it, so a refused edit leaves no lock behind.
    if (!s) {
        m_table->unlockRecord(m_recno);
        return s;
    }
    m_record = fresh;
    // m_saved is the baseline that mergeFresh and writeRecord compare the edited copy with.
    m_saved = fresh;
    m_rowGeneration = m_table->rowGeneration();
    m_state = CursorState::Edit;
    m_locked = true;
    m_modified = false;
    return {};
}

Status Cursor::post() {
    if (m_state == CursorState::Browse) return {};
    // The outcome callback is set again only by the hook, so one from an earlier post never
    // carries over.
    m_postOutcome = nullptr;
    if (m_beforePost) {
        // The rules see the row as the file has it now, with this edit's changes.
        if (Status s = mergeFresh(); !s) return s;
        // A refused hook leaves the row in edit and drops any outcome callback it set.
        if (Status s = m_beforePost(*this); !s) {
            m_postOutcome = nullptr;
            return s;
        }
    }
    PostOutcome outcome = std::exchange(m_postOutcome, nullptr);
    bool stored = false;
    Status result = writeRow(&stored);
    // The callback runs whatever the result, told whether the row reached the file.
    if (outcome) outcome(stored);
    return result;
}

// The row's own write after the hook; *stored tells whether the row reached the file.
Status Cursor::writeRow(bool* stored) {
    // Fields another cursor changed while this edit was open (the rules on post may have
    // changed this row through one) are kept: only this edit's changes are written.
    if (Status s = mergeFresh(); !s) return s;
    if (Status s = storePendingMemos(); !s) return s;
    Status result;
    if (m_state == CursorState::Insert) {
        uint32_t recno = 0;
        result = m_table->appendRecord(m_record.data(), &recno);
        // Number 0 means nothing was appended: the row stays in insert and can be posted again.
        if (recno == 0) return result;
        m_recno = recno;
    } else {
        bool written = false;
        result = m_table->writeRecord(m_recno, m_saved.data(), m_record.data(), &written);
        // An unwritten row stays in edit with its lock held; a written one is unlocked even if the
        // result reports a failure.
        if (!written) return result;
        m_table->unlockRecord(m_recno);
        m_locked = false;
    }
    *stored = true;
    m_failure = {};  // on the stored row now
    m_rowGeneration = m_table->rowGeneration();
    // Stored: the row leaves edit even when the index side reported a failure.
    m_state = CursorState::Browse;
    m_modified = false;
    m_eof = m_bof = false;
    return result;
}

Status Cursor::storePendingMemos() {
    const RecordLayout& l = layout();
    // Each memo is written to the memo file first, and its block number then goes into the row's
    // field.
    for (auto& [field, memo] : m_pendingMemos) {
        const FieldDef& def = l.fields[size_t(field)];
        auto block = m_table->writeMemo(memo.bytes, memo.binary);
        if (!block) return block.status();
        if (Status s = fc::writeMemoBlock(def, m_record.data() + l.offsets[size_t(field)], *block);
            !s)
            return s;
    }
    // Pending memos are dropped only after all of them are stored; on a failure they are all still
    // pending.
    m_pendingMemos.clear();
    return {};
}

Status Cursor::prepareRow() {
    if (m_state == CursorState::Browse) return {ErrorKind::Invalid, "The row is not being edited"};
    m_postOutcome = nullptr;
    if (m_beforePost) {
        if (Status s = mergeFresh(); !s) return s;
        Status s = m_beforePost(*this);
        // prepareRow writes no row, so a hook that asks to hear the post's outcome is refused.
        const bool wantsOutcome = m_postOutcome != nullptr;
        m_postOutcome = nullptr;
        if (!s) return s;
        if (wantsOutcome)
            return {ErrorKind::Invalid,
                    "The rules on post of " + m_table->path() + " need to know the post"};
    }
    // Merged again after the hook, which may have changed this row through another cursor.
    if (Status s = mergeFresh(); !s) return s;
    return storePendingMemos();
}

Status Cursor::mergeFresh() {
    // Nothing to merge while inserting, or when no write has happened since the row was read.
    if (m_state != CursorState::Edit || m_table->rowGeneration() == m_rowGeneration) return {};
    std::vector<uint8_t> fresh(m_record.size());
    if (Status s = m_table->readRecord(m_recno, fresh.data()); !s) return s;
    const RecordLayout& l = layout();
    for (size_t i = 0; i < l.fields.size(); ++i) {
        const size_t at = l.offsets[i];
        const size_t length = l.fields[i].length;
        // Only fields this edit left unchanged take the file's value. If A was changed here and B
        // elsewhere, both changes survive.
        if (std::memcmp(m_saved.data() + at, m_record.data() + at, length) == 0)
            std::memcpy(m_record.data() + at, fresh.data() + at, length);
    }
    // The deleted flag always comes from the file, and the file's row becomes the new baseline.
    m_record[0] = fresh[0];
    m_saved = std::move(fresh);
    m_rowGeneration = m_table->rowGeneration();
    return {};
}

void Cursor::cancel() {
    if (m_state == CursorState::Browse) return;
    if (m_locked) {
        m_table->unlockRecord(m_recno);
        m_locked = false;
    }
    // A cancelled insert returns to the row it started from; an edit gets back its copy as last
    // read or merged.
    if (m_state == CursorState::Insert) m_recno = m_savedRecno;
    m_record = m_saved;
    m_pendingMemos.clear();
    m_state = CursorState::Browse;
    m_modified = false;
}

Status Cursor::deleteRecord() {
    // Deleting a row being inserted only drops it, because nothing was written.
    if (m_state == CursorState::Insert) {
        cancel();
        return {};
    }
    cancel();
    if (m_mode == AccessMode::ReadOnly || !m_table->writable())
        return {ErrorKind::ReadOnly, "Table " + m_table->path() + " is open read-only"};
    if (m_recno == 0) return {ErrorKind::Invalid, "There is no current row"};
    // Any open edit has already been cancelled, so only the deleted flag is written.
    if (Status s = m_table->setDeleted(m_recno, true); !s) return s;
    // The copy is marked too, so this row counts as deleted on the step that follows.
    m_record[0] = '*';
    // Moves to the next row, or the prior one at the end. With neither, the cursor becomes empty.
    if (Status s = next(); !s) return s;
    if (!m_eof) return {};
    if (Status s = prior(); !s) return s;
    if (m_bof) setEmpty();
    return {};
}

// ---- field values ----

std::string Cursor::asString(int field) {
    // An unknown field, a blank field or an unreadable memo gives an empty string.
    if (field < 0 || field >= fieldCount()) return {};
    const FieldDef& def = fieldDef(field);
    const uint8_t* p = row() + layout().offsets[size_t(field)];
    if (def.isMemo()) {
        auto text = memoText(field);
        return text ? *text : std::string();
    }
    if (fc::isBlank(def, p)) return {};
    switch (def.type) {
        case FieldType::Char:
        case FieldType::Varchar:
            // Character fields are trimmed and converted from the table's code page to UTF-8.
            return m_table->codePage().toUtf8(fc::trimmedBytes(def, p));
        case FieldType::Numeric:
        case FieldType::Float: {
            std::string_view t = fc::trimmedBytes(def, p);
            while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
            return std::string(t);
        }
        case FieldType::Date:
            // Dates are returned as their eight stored characters, not as a day number.
            return std::string(reinterpret_cast<const char*>(p), 8);
        case FieldType::Logical:
            return fc::readLogical(def, p) ? "T" : "F";
        case FieldType::Integer:
            // Integer values are shown as a whole number, without a decimal point.
            return std::to_string(int64_t(fc::readNumber(def, p)));
        default: {
            char buf[64];
            // Other numeric types are shown with up to 15 significant digits, so 0.1 comes out as
            // "0.1".
            std::snprintf(buf, sizeof buf, "%.15g", fc::readNumber(def, p));
            return buf;
        }
    }
}

double Cursor::asNumber(int field) const {
    if (field < 0 || field >= fieldCount()) return 0;
    return fc::readNumber(fieldDef(field), row() + layout().offsets[size_t(field)]);
}

Result<double> Cursor::number(int field) const {
    // An unknown field reads as 0, but a field whose bytes are not a number is reported as damage.
    if (field < 0 || field >= fieldCount()) return 0.0;
    const FieldDef& def = fieldDef(field);
    double value = 0;
    if (fc::readNumber(def, row() + layout().offsets[size_t(field)], &value)) return value;
    const std::string row =
        recordNumber() == 0 ? "the new row" : "record " + std::to_string(recordNumber());
    return Status(ErrorKind::Corrupt, "Table " + m_table->path() + " is damaged: field " +
                                          def.name + " of " + row + " does not hold a number");
}

int32_t Cursor::asDate(int field) const {
    if (field < 0 || field >= fieldCount()) return 0;
    return fc::readDate(fieldDef(field), row() + layout().offsets[size_t(field)]);
}

bool Cursor::asBool(int field) const {
    if (field < 0 || field >= fieldCount()) return false;
    return fc::readLogical(fieldDef(field), row() + layout().offsets[size_t(field)]);
}

bool Cursor::isBlank(int field) const {
    if (field < 0 || field >= fieldCount()) return true;
    // A memo set in this edit counts as blank only when its new value is empty, whatever the
    // stored field holds.
    if (auto it = m_pendingMemos.find(field); it != m_pendingMemos.end())
        return it->second.bytes.empty();
    return fc::isBlank(fieldDef(field), row() + layout().offsets[size_t(field)]);
}

Result<std::string> Cursor::memoBytes(int field) {
    if (field < 0 || field >= fieldCount() || !fieldDef(field).isMemo())
        return Status(ErrorKind::NotFound, "No such memo field");
    // A memo set but not yet posted is returned from memory, before any stored value.
    if (auto it = m_pendingMemos.find(field); it != m_pendingMemos.end()) return it->second.bytes;
    const uint8_t* p = row() + layout().offsets[size_t(field)];
    return m_table->readMemo(fc::readMemoBlock(fieldDef(field), p));
}

Result<std::string> Cursor::memoText(int field) {
    auto bytes = memoBytes(field);
    if (!bytes) return bytes;
    return m_table->codePage().toUtf8(*bytes);
}

Status Cursor::writable(int field, const FieldDef** def) {
    // Every setter goes through this: the row must be in edit or insert, and the field must exist.
    if (m_state == CursorState::Browse)
        return {ErrorKind::Invalid, "The row is not in edit or insert mode"};
    if (field < 0 || field >= fieldCount()) return {ErrorKind::NotFound, "No such field"};
    *def = &fieldDef(field);
    return {};
}

Status Cursor::setString(int field, std::string_view utf8) {
    const FieldDef* def = nullptr;
    if (Status s = writable(field, &def); !s) return s;
    uint8_t* p = m_record.data() + layout().offsets[size_t(field)];
    switch (def->type) {
        case FieldType::Char:
        case FieldType::Varchar:
            fc::writeCharacters(*def, p, m_table->codePage().fromUtf8(utf8));
            break;
        case FieldType::Numeric:
        case FieldType::Float:
        case FieldType::Integer:
        case FieldType::Double:
        case FieldType::Currency: {
            // Surrounding spaces are trimmed; text that is all spaces, or empty, blanks the field.
            const size_t b = utf8.find_first_not_of(' ');
            if (b == std::string_view::npos) return setBlank(field);
            const std::string_view t = utf8.substr(b, utf8.find_last_not_of(' ') + 1 - b);
            const std::optional<double> v = PlainDecimal(t);
            if (!v) return {ErrorKind::Invalid, "\"" + std::string(t) + "\" is not a number"};
            return setNumber(field, *v);
        }
        case FieldType::Date: {
            if (utf8.find_first_not_of(' ') == std::string_view::npos) return setBlank(field);
            int32_t j = julianFromDbf(utf8);
            // Exactly eight digits are needed, because julianFromDbf would read a longer text by
            // its first eight.
            if (j == 0 || utf8.size() != 8)
                return {ErrorKind::Invalid, "\"" + std::string(utf8) + "\" is not a date"};
            return setDate(field, j);
        }
        case FieldType::Logical:
            if (utf8.empty() || utf8 == " ") return setBlank(field);
            // The first character decides: T, t, Y or y is true and anything else false, so "no"
            // and "x" are false.
            return setBool(field, std::string_view("TtYy").find(utf8[0]) != std::string_view::npos);
        default:
            // Memo fields take the text through the memo path; other types that take no text are
            // refused.
            if (def->isMemo()) return setMemoText(field, utf8);
            return {ErrorKind::Invalid, "Field " + def->name + " cannot take text"};
    }
    // Only character fields get here; every other branch returns through a setter that marks the
    // row itself.
    m_modified = true;
    return {};
}

Status Cursor::setNumber(int field, double value) {
    const FieldDef* def = nullptr;
    if (Status s = writable(field, &def); !s) return s;
    if (Status s = fc::writeNumber(*def, m_record.data() + layout().offsets[size_t(field)], value);
        !s)
        return s;
    m_modified = true;
    return {};
}

Status Cursor::setDate(int field, int32_t julian) {
    const FieldDef* def = nullptr;
    if (Status s = writable(field, &def); !s) return s;
    if (Status s = fc::writeDate(*def, m_record.data() + layout().offsets[size_t(field)], julian);
        !s)
        return s;
    m_modified = true;
    return {};
}

Status Cursor::setBool(int field, bool value) {
    const FieldDef* def = nullptr;
    if (Status s = writable(field, &def); !s) return s;
    if (def->type != FieldType::Logical)
        return {ErrorKind::Invalid, "Field " + def->name + " is not logical"};
    fc::writeLogical(*def, m_record.data() + layout().offsets[size_t(field)], value);
    m_modified = true;
    return {};
}

Status Cursor::setBlank(int field) {
    const FieldDef* def = nullptr;
    if (Status s = writable(field, &def); !s) return s;
    if (def->isMemo()) {
        // Blanking a memo needs a memo file and drops any pending value for it.
        if (!m_table->hasMemoFile()) return {ErrorKind::Invalid, "The table has no memo file"};
        // An empty value takes no block: the field itself is written blank.
        m_pendingMemos.erase(field);
    }
    fc::writeBlank(*def, m_record.data() + layout().offsets[size_t(field)]);
    m_modified = true;
    return {};
}

Status Cursor::setStoredBytes(int field, const uint8_t* record) {
    // An unknown field number is passed on as it is, so that setStoredField reports it.
    if (field < 0 || field >= fieldCount()) return setStoredField(field, record);
    return setStoredField(field, record + layout().offsets[size_t(field)]);
}

Status Cursor::setStoredField(int field, const uint8_t* bytes, int count) {
    const FieldDef* def = nullptr;
    if (Status s = writable(field, &def); !s) return s;
    // All fields in the run must exist, and the checks below finish before any byte is copied.
    if (count < 1 || field + count > fieldCount())
        return {ErrorKind::NotFound, "No such field"};
    size_t length = 0;
    for (int i = field; i < field + count; ++i) {
        const FieldDef& each = fieldDef(i);
        // Memo fields are refused, because their stored bytes are block numbers into the memo
        // file.
        if (each.isMemo()) return {ErrorKind::Invalid, "Field " + each.name + " is a memo"};
        length += each.length;
    }
    // The fields are copied as one contiguous run starting at the first field's offset.
    std::memcpy(m_record.data() + layout().offsets[size_t(field)], bytes, length);
    m_modified = true;
    return {};
}

Status Cursor::setMemoBytes(int field, std::string_view bytes) {
    const FieldDef* def = nullptr;
    if (Status s = writable(field, &def); !s) return s;
    if (!def->isMemo()) return {ErrorKind::Invalid, "Field " + def->name + " is not a memo"};
    if (!m_table->hasMemoFile()) return {ErrorKind::Invalid, "The table has no memo file"};
    // The memo counts as binary when its type is not Memo or when bit 0x04 of its flags is set.
    bool binary = def->type != FieldType::Memo || (def->flags & 0x04);
    // Replaces any earlier pending value for the field. It reaches the memo file only when the row
    // is posted.
    m_pendingMemos[field] = PendingMemo{std::string(bytes), binary};
    m_modified = true;
    return {};
}

Status Cursor::setMemoText(int field, std::string_view utf8) {
    return setMemoBytes(field, m_table->codePage().fromUtf8(utf8));
}

Status Cursor::fieldByName(std::string_view name, int* index) const {
    *index = fieldIndex(name);
    if (*index < 0) return {ErrorKind::NotFound, "Field " + std::string(name) + " does not exist"};
    return {};
}

// Each by-name setter looks up the field's index and calls the by-index one; an unknown name gives
// NotFound.
#define TOLVENIX_BY_NAME(method, Type)                          \
    Status Cursor::method(std::string_view name, Type value) {  \
        int index = 0;                                          \
        if (Status s = fieldByName(name, &index); !s) return s; \
        return method(index, value);                            \
    }
TOLVENIX_BY_NAME(setString, std::string_view)
TOLVENIX_BY_NAME(setNumber, double)
TOLVENIX_BY_NAME(setDate, int32_t)
TOLVENIX_BY_NAME(setBool, bool)
TOLVENIX_BY_NAME(setMemoBytes, std::string_view)
TOLVENIX_BY_NAME(setMemoText, std::string_view)
#undef TOLVENIX_BY_NAME

Status Cursor::setBlank(std::string_view name) {
    int index = 0;
    if (Status s = fieldByName(name, &index); !s) return s;
    return setBlank(index);
}

Status Cursor::clearFilter() {
    // Removing the filter moves the cursor back to the first row.
    m_filter.reset();
    return first();
}

std::string Cursor::filter() const {
    return m_filter ? m_filter->text() : std::string();
}

Status Cursor::setOrder(std::unique_ptr<RecordOrder> order) {
    if (Status s = checkBrowseMode(); !s) return s;
    m_order = std::move(order);
    // Any index link goes with the old order, and the cursor then moves to the first row in the
    // new order.
    m_index = nullptr;
    return first();
}

}  // namespace tolvenix::db
