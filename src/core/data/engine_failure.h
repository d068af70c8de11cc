#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <string_view>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The practice table whose file an engine message names ("... /dir/DATA04.cdx ..."), 0 when
// none does.
int TableNamedIn(const db::Status& status);

// A row of practice table `table` held by another workstation, in that table's own words
// ("Patient file in use on another workstation."); never a path.
QString InUseMessage(int table);

// What the user is told of a failure: a row held by another workstation by its table's in-use
// message, anything else in the engine's words.
QString FailureText(const db::Status& failure);

// Acts on an answer of the table engine (a read, seek, move or post): nothing on success; a
// failure goes to Messages::statusError (damage of a practice table's files offers the repair,
// anything else is shown as FailureText). True when the answer was a failure, so the caller
// stops.
bool ReportFailure(const db::Status& answer);
template <class T>
bool ReportFailure(const db::Result<T>& answer) {
    return ReportFailure(answer.status());
}

// For a caller that only shows or checks what a search finds: a failed search is reported (as
// above) and then counts as not found.
bool FoundOrReported(const db::Result<bool>& answer);

// The look-ups of a pass over many rows that only shows what it finds (a grid's reload, a
// printed sheet): a row whose search failed shows without the looked-up text, and the first
// failure is reported once the pass is done, not once a row.
class FirstFailure {
public:
    // Whether the search found its row; a failure counts as not found and is kept.
    bool found(const db::Result<bool>& answer);
    // True when the answer was a failure (kept as above).
    bool failed(const db::Status& answer);
    // Reports the first failure kept (ReportFailure) and forgets it; true when there was one.
    bool report();

private:
    db::Status m_first;
};

// The look-ups a view makes while it draws (a model's data()): a row whose search failed shows
// without the looked-up text, and the first failure of a pass is reported once the event that
// drew it is over, never from inside a paint event. A pass ends at newPass() (the model's
// reset): until then later failures are not reported again, so a repaint after the box asks
// nothing more.
class DrawnFailure {
public:
    // `context` (the model) outlives the queued report or takes it with it.
    explicit DrawnFailure(QObject* context) : m_context(context) {}
    // Whether the search found its row; a failure counts as not found.
    bool found(const db::Result<bool>& answer);
    // True when the answer was a failure.
    bool failed(const db::Status& answer);
    void newPass() { m_told = false; }

private:
    QObject* m_context;
    FirstFailure m_first;
    bool m_told = false;  // a failure of this pass is reported or on its way
};

// Puts a cursor on the order `tag` and back on row `recno` (0: the order's first row stays), as
// a window leaves a shared cursor for the next user; a failure is reported as above. False on
// a failure.
bool RestoreOrder(db::Cursor& cursor, std::string_view tag, uint32_t recno);

}  // namespace tolvenix
