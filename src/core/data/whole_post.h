#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tolvenix/db/cursor.h"
#include "tolvenix/db/file_system.h"

namespace tolvenix {

// Several rows, of one table or several, written as one: all of them or none, across a failed
// write, a killed program and a power cut.
//
// A step first stages each row: the row is read under its record lock, changed in its cursor's
// edit buffer (the cursor's rule on post runs as a post would run it) and given up again, so
// every read and every refusal comes before anything is written. `post` then writes a journal
// beside the tables (each edited row as it was and as it will be, each new row as it will be),
// writes the rows, noting in the journal each row's number once it is written, and clears the
// journal. A failed write puts back what was written. A journal a killed program left is rolled
// back by the next whole post in its slot or by the practice's next opening
// (`SettleWholePosts`). The journal goes to disk before the rows in program order, as the
// engine's own post journals do, so a power cut that keeps the writes up to some point keeps the
// journal of any row it kept.
class WholePost {
public:
    using Fill = std::function<db::Status(db::Cursor&)>;

    WholePost() = default;
    // Lets go of the record locks of the staged rows.
    ~WholePost();
    WholePost(const WholePost&) = delete;
    WholePost& operator=(const WholePost&) = delete;

    // Stages the row `recno` of `cursor` with the fields `fill` sets, on top of what this post
    // already staged for that row. Nothing is written; a failure leaves the staging as it was.
    db::Status edit(db::Cursor& cursor, uint32_t recno, const Fill& fill);
    // Stages the deletion of the row `recno` of `cursor` (a row deleted already stays so); the
    // row is staged for nothing else. A rollback takes the deletion back.
    db::Status remove(db::Cursor& cursor, uint32_t recno);
    // Stages a new row of `cursor` with the fields `fill` sets.
    db::Status append(db::Cursor& cursor, const Fill& fill);
    // Stages the row `cursor` holds in edit (a window's row) as its post would write it. The
    // cursor stays in edit until post() has written the row, then stands on it in browse; when
    // the post fails it is still in edit with what was typed.
    db::Status adopt(db::Cursor& cursor);
    bool empty() const { return m_rows.empty(); }

    // Writes every staged row, or none; the staging is spent either way. A failure whose
    // rows could not all be put back leaves its journal for the next opening to settle.
    db::Status post();

private:
    struct Row {
        db::Cursor* cursor = nullptr;
        db::Table* table = nullptr;
        bool added = false;
        bool adopted = false;  // the cursor's own edit, ended once written
        uint32_t recno = 0;           // the edited row; a new row's number once written
        std::vector<uint8_t> before;  // the edited row as it was
        std::vector<uint8_t> after;
    };
    static constexpr size_t kNotStaged = size_t(-1);
    // The place in m_rows of the row already staged, or kNotStaged. A place, not a pointer: the
    // rules a fill runs may stage more rows and move the list.
    size_t staged(db::Cursor& cursor, uint32_t recno) const;
    // `base` is the row's earlier staging (before, after), or null.
    db::Status stage(db::Cursor& cursor, const Row* base, const Fill& fill,
                     std::vector<uint8_t>* after);
    // Puts back the rows written so far, the latest first, each after taking its number out of
    // `journal`; the first failure.
    db::Status undo(size_t written, db::File& journal);
    void release();

    std::vector<Row> m_rows;
};

// Rolls back every whole post a killed program left in `folder` (no live program's: each holds
// its journal's lock while it posts). Another program may have changed the post's rows since
// (the dead program's record locks went with it): an edited row loses the post's change and
// keeps the other's (UndoRowChange: an amount added to a total since stays, the post's goes),
// and a new row is deleted, changed since or not, as the totals it fed go back; a deleted row
// is deleted no more. A row the kill
// came before, or came just after before the journal had its number, goes back only if it still
// holds what the post wrote.
db::Status SettleWholePosts(db::FileSystem& fs, const std::string& folder);

}  // namespace tolvenix
