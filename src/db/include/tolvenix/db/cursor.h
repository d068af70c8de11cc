#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tolvenix/db/record_order.h"
#include "tolvenix/db/table.h"

namespace tolvenix::db {

class RecordFilter;
class IndexOrder;

enum class CursorState { Browse, Edit, Insert };

// A value to seek or to bound a range with. The cursor encodes it for the active tag's key:
// text in the table's code page; a date on a character tag as DTOS() gives it ("YYYYMMDD");
// a number on an Integer-field tag as that field's 4-byte key. A value of another type than
// the tag's key gives Invalid.
struct IndexKey {
    enum class Kind { Text, Number, Date, Logical };
    Kind kind = Kind::Text;
    std::string utf8;
    double numberValue = 0;
    int32_t julian = 0;  // Julian day number, 0 = the empty date
    bool flag = false;

    static IndexKey text(std::string_view utf8);
    static IndexKey number(double value);
    static IndexKey date(int32_t julian);
    static IndexKey logical(bool value);
};

// Exact: a character key shorter than the tag's key is padded with blanks and must match the
// whole key. Partial: the first row whose key starts with the given bytes. Nearest: the first
// row whose key is not below the given one (soft seek); found when that key starts with it.
enum class SeekMode { Exact, Partial, Nearest };

// A position in a table with its own order, filter and edit buffer. Several cursors may share
// one file; a post through one cursor or another program is visible to the others when they
// next read a field (the current row is read again when the table changed since). Deleted
// rows are never visible. Moving while in edit or insert posts a changed row first (and cancels
// an unchanged one). A row held in edit keeps its record lock until post or cancel; edit reads
// the row again under that lock, and a post writes only the fields the edit changed, onto the
// row as the file then has it, so a change another cursor made meanwhile is kept.
class Cursor {
public:
    using BeforePostHook = std::function<Status(Cursor&)>;
    using NewRecordHook = std::function<void(Cursor&)>;
    using PostOutcome = std::function<void(bool stored)>;

    // Opens and moves to the first visible row (in physical order).
    static Result<std::unique_ptr<Cursor>> open(const std::string& path, AccessMode mode,
                                                FileSystem& fs = FileSystem::posix(),
                                                IndexOpen index = IndexOpen::Structural);
    Cursor(std::shared_ptr<Table> table, AccessMode mode);
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    Table& table() { return *m_table; }
    const RecordLayout& layout() const { return m_table->layout(); }
    AccessMode accessMode() const { return m_mode; }
    int fieldCount() const { return int(layout().fields.size()); }
    const FieldDef& fieldDef(int index) const { return layout().fields[size_t(index)]; }
    // Index of a field by name (any letter case), -1 when the table has none.
    int fieldIndex(std::string_view name) const { return m_table->fieldIndex(name); }

    // Navigation. first() and last() also re-read what other programs changed.
    // A move that fails with an engine error (a damaged page, a failed read) leaves the cursor
    // on no row: eof() and bof() true, recordNumber() 0, fields blank. The cursor keeps that
    // failure: next() and prior() answer it again until a move that places the cursor anew
    // (first, last, seek, goTo, moveToOrderPosition, refresh, setIndex, setOrder, setRange,
    // clearRange, setFilter, clearFilter) succeeds. So a loop that tests eof() ends even when
    // it does not look at the answers. A seek that finds nothing, or a goTo of a row that is
    // not there, is no failure: the position (and any kept failure) stays as it was.
    Status first();
    Status last();
    Status next();
    Status prior();
    // Moves to a physical record number; NotFound when it does not exist or is not visible
    // (deleted, filtered out, outside the order's range). The position is kept then.
    Status goTo(uint32_t recno);
    // For seeks through an order: moves to `recno` (a row the order gave), or when that row is
    // hidden, to the next visible row after it in the order. Sets eof and keeps the position
    // when there is none.
    Status moveToOrderPosition(uint32_t recno);
    // Re-reads the count and the current row; moves on when the row has gone (to the first
    // row when there is none, as after a failed move).
    Status refresh();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    // The failure of a move that the cursor keeps (see above); ok when there is none.
    const Status& failure() const { return m_failure; }
    bool isEmpty() const { return m_recno == 0 && m_state != CursorState::Insert; }
    // Physical record number of the current row, 0 when none (or a row not yet posted).
    uint32_t recordNumber() const { return m_state == CursorState::Insert ? 0 : m_recno; }
    // Rows in the file (deleted ones included), re-read from the header.
    Result<uint32_t> recordCount();

    // Editing.
    CursorState state() const { return m_state; }
    Status append();
    Status edit();
    Status post();
    void cancel();
    // Deletes the current row and moves to the next visible one (or the prior one at the end).
    Status deleteRecord();
    // The before-post hook may refuse the post with its status; the row stays in edit then.
    void setBeforePost(BeforePostHook hook) { m_beforePost = std::move(hook); }
    // For a caller that stores the row by other means (a whole-table rewrite): runs the
    // before-post hook on the edit buffer and writes the memo values the edit set to new blocks
    // of the memo file, so that recordBytes() is the row as post() would write it. The row stays
    // in edit and unwritten (cancel() ends it). A hook that asks for the post's outcome is
    // refused: nothing here knows it.
    Status prepareRow();
    void setOnNewRecord(NewRecordHook hook) { m_onNewRecord = std::move(hook); }
    // From inside the before-post hook: called once the row's own write is over, with whether
    // it was stored, so a hook that changed other rows can take that back when it was not.
    // Dropped unused when the hook refuses the post.
    void setPostOutcome(PostOutcome outcome) { m_postOutcome = std::move(outcome); }

    // Filter: an xBase logical expression over the table's fields. Setting or clearing it moves
    // to the first visible row, and answers that move.
    Status setFilter(std::string_view expression);
    // Filter by a predicate over a row's bytes as stored, for conditions made from typed values
    // (no expression text); `description` is what filter() gives. Moves to the first visible row.
    using RowPredicate = std::function<bool(const uint8_t* record)>;
    Status setFilter(RowPredicate accepts, std::string description);
    Status clearFilter();
    std::string filter() const;
    // Replaces the physical order (nullptr = physical again) and moves to the first row.
    Status setOrder(std::unique_ptr<RecordOrder> order);
    RecordOrder* order() { return m_order.get(); }

    // Index orders: a tag of the table's structural index replaces the physical order ("" =
    // physical again; NotFound for an unknown tag) and the cursor moves to the first row.
    // Filters still apply on top. A row whose key changes in a post stays current, in its new
    // place in the order.
    Status setIndex(std::string_view tagName);
    // The active tag's name (upper case), "" for physical order.
    std::string indexName() const;
    // The tags of the table's structural index in the index's order.
    std::vector<std::string> indexNames() const;
    // Seeks the key on the active tag (Invalid without one). Rows hidden by the filter or the
    // range are passed over: the next visible row in key order that still matches counts.
    // Exact and Partial keep the position and give false when nothing matches; Nearest moves
    // to the row found, or to EOF when no key is as great.
    Result<bool> seek(const IndexKey& key, SeekMode mode = SeekMode::Exact);
    // The record numbers of the order from its first row to its last, read from the order
    // alone (an index order reads its tag's pages, not the rows), for a pass that reads the rows
    // in file order itself: deleted rows and rows the filter hides are among them.
    Result<std::vector<uint32_t>> orderRecordNumbers();
    // Limits the active tag to keys from low to high inclusive; a character key shorter than
    // the tag's is a prefix bound (high takes in every key starting with it, an empty text no
    // bound). Combines with the filter; moves to the first row of the range. Setting another
    // index clears the range. Clearing it moves to the first row too (nothing without an
    // active tag).
    Status setRange(const IndexKey& low, const IndexKey& high);
    // The same, and of those keys only the ones whose bytes from offset `partAt` on begin with
    // `part` (encoded as the bounds are; empty = all). A move passes over the other keys by
    // seeks of the tag, a seek or two for each run of keys alike in their bytes before the part,
    // not by reading their rows. Invalid when the part reaches past the key.
    Status setRange(const IndexKey& low, const IndexKey& high, size_t partAt, const IndexKey& part);
    Status clearRange();

    // Field values of the current row (or the edit buffer). asString gives UTF-8 text: Char
    // fields without trailing blanks, numbers as stored, dates as YYYYMMDD, logicals as T or F,
    // "" for blank fields, memo text for memos. A field name that does not exist reads as blank.
    std::string asString(int field);
    double asNumber(int field) const;
    // The same, but a numeric field whose bytes are not a number is the row's damage (Corrupt,
    // naming the table, the record and the field), never 0. Blanks are the empty value, 0.
    Result<double> number(int field) const;
    int32_t asDate(int field) const;  // Julian day number, 0 when blank
    bool asBool(int field) const;
    bool isBlank(int field) const;
    Result<std::string> memoBytes(int field);
    Result<std::string> memoText(int field);

    std::string asString(std::string_view name) { return asString(fieldIndex(name)); }
    double asNumber(std::string_view name) const { return asNumber(fieldIndex(name)); }
    Result<double> number(std::string_view name) const { return number(fieldIndex(name)); }
    int32_t asDate(std::string_view name) const { return asDate(fieldIndex(name)); }
    bool asBool(std::string_view name) const { return asBool(fieldIndex(name)); }
    bool isBlank(std::string_view name) const { return isBlank(fieldIndex(name)); }
    Result<std::string> memoBytes(std::string_view name) { return memoBytes(fieldIndex(name)); }
    Result<std::string> memoText(std::string_view name) { return memoText(fieldIndex(name)); }

    // Setters need edit or insert state. Numbers that do not fit give Overflow.
    Status setString(int field, std::string_view utf8);
    Status setNumber(int field, double value);
    Status setDate(int field, int32_t julian);
    Status setBool(int field, bool value);
    Status setBlank(int field);
    Status setMemoBytes(int field, std::string_view bytes);
    Status setMemoText(int field, std::string_view utf8);

    Status setString(std::string_view name, std::string_view utf8);
    Status setNumber(std::string_view name, double value);
    Status setDate(std::string_view name, int32_t julian);
    Status setBool(std::string_view name, bool value);
    Status setBlank(std::string_view name);
    Status setMemoBytes(std::string_view name, std::string_view bytes);
    Status setMemoText(std::string_view name, std::string_view utf8);

    // The current row's bytes as stored (byte 0 is the delete mark).
    const uint8_t* recordBytes() const { return row(); }
    // Puts a field back to bytes taken from recordBytes() of a row of this table (not memos).
    Status setStoredBytes(int field, const uint8_t* record);
    // Sets a field (not a memo) to its stored bytes, `bytes` holding the field's length; with
    // `count`, the fields from `field` on, which lie one after another in the row.
    Status setStoredField(int field, const uint8_t* bytes, int count = 1);

private:
    struct PendingMemo {
        std::string bytes;
        bool binary = false;
    };

    Status checkBrowseMode();
    Status writeRow(bool* stored);
    // Writes the memo values of this edit and puts their blocks into the edit buffer.
    Status storePendingMemos();
    // The current row, read again first when the table changed since it was read (in browse).
    const uint8_t* row() const;
    void freshen();
    // In edit, when the table changed since the edit began: the fields this edit changed are
    // laid over the row as the file has it now, which becomes the edit's starting point.
    Status mergeFresh();
    bool visible(const uint8_t* record);
    // `point`: a row reached on its own (by number), read in a small block.
    Result<const uint8_t*> peek(uint32_t recno, bool point = false);
    Result<uint32_t> scanForward(uint32_t from);
    Result<uint32_t> scanBackward(uint32_t from);
    // The row `recno` that the order gave. Through an index: IndexCorrupt when it does not
    // carry its entry's key, or nullptr with *agrees cleared when another program's post may
    // have changed it after the entry was read (see IndexOrder::rowAgrees).
    Result<const uint8_t*> entryRow(uint32_t recno, bool* agrees);
    // From `start` on in the order, the first visible row (0: none); *row receives its bytes.
    // A row read for an index entry that may have changed since stops the walk and clears
    // *agrees.
    Result<uint32_t> walk(Result<uint32_t> start, bool forward, const uint8_t** row, bool* agrees);
    // A move along the index order, `move(row, agrees)` as walk(): when a row it read may have
    // changed after its entry was read, the move is made again under the index's read lock,
    // where no post comes between the two and a row that does not carry its entry's key is
    // damage.
    template <class Move>
    Result<uint32_t> alongIndex(const Move& move, const uint8_t** row) {
        bool agrees = true;
        Result<uint32_t> r = move(row, &agrees);
        if (agrees) return r;
        if (Status s = lockIndex(); !s) return s;
        r = move(row, &agrees);
        Status s = unlockIndex();
        return r && !s ? Result<uint32_t>(s) : r;
    }
    // walk() from the row `start()` gives, as a move along the index order.
    template <class Start>
    Result<uint32_t> walkAlong(const Start& start, bool forward, const uint8_t** row) {
        return alongIndex([&](const uint8_t** landed,
                              bool* agrees) { return walk(start(), forward, landed, agrees); },
                          row);
    }
    Status lockIndex();
    Status unlockIndex();
    // Places the cursor on `recno`, whose bytes are `row` when given (else read).
    Status settle(uint32_t recno, const uint8_t* row = nullptr);
    // A move ended on an engine error: off any row, the failure kept for next() and prior().
    Status fail(Status failure);
    Status syncIndex();
    // first() without dropping the cached rows (a new order or range over the same rows).
    Status moveFirst();
    Status placeRange(const IndexKey& low, const IndexKey& high, size_t partAt,
                      const IndexKey* part);
    void setEmpty();
    Status writable(int field, const FieldDef** def);
    Status fieldByName(std::string_view name, int* index) const;
    void blankRecord();

    std::shared_ptr<Table> m_table;
    AccessMode m_mode;
    CursorState m_state = CursorState::Browse;
    std::vector<uint8_t> m_record;
    std::vector<uint8_t> m_blank;  // a new row's bytes, made at the first append
    std::vector<uint8_t> m_saved;
    uint32_t m_recno = 0;
    uint32_t m_savedRecno = 0;
    uint64_t m_rowGeneration = 0;  // the table's row generation m_record (or m_saved) was read at
    bool m_eof = true;
    bool m_bof = true;
    Status m_failure;  // the engine error of the last move, until the cursor is placed again
    bool m_modified = false;
    bool m_locked = false;
    std::map<int, PendingMemo> m_pendingMemos;
    std::unique_ptr<RecordFilter> m_filter;
    std::unique_ptr<RecordOrder> m_order;
    IndexOrder* m_index = nullptr;  // m_order when it is an index order
    std::shared_ptr<const RecordBlock> m_block;
    BeforePostHook m_beforePost;
    NewRecordHook m_onNewRecord;
    PostOutcome m_postOutcome;
};

}  // namespace tolvenix::db
