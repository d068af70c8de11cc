/*
 * Holds a run's own cursors and keeps the shared copies of the run's tables closed while the run
 * works. The constructor closes the shared tables, open() adds cursors this object owns, and
 * close() drops those cursors before opening the shared tables again. ReadChargeCode fills a
 * charge line from the Code table, and RefusedRun and FailedRun build the two early outcomes.
 */
#include "billing/finance/run_files.h"

#include <utility>

#include "core/data/cursor_seek.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/data/row_text.h"

namespace tolvenix {

RunFiles::RunFiles(TFileForm& files, std::initializer_list<int> sharedClosed)
    : m_files(files), m_sharedClosed(sharedClosed) {
    for (int table : m_sharedClosed) m_files.closeTable(table);
}

RunFiles::~RunFiles() = default;

bool RunFiles::close() {
    m_cursors.clear();
    bool opened = true;
    // std::exchange empties the list, so a second close() reopens nothing; every table is still
    // tried after one fails.
    for (int table : std::exchange(m_sharedClosed, {}))
        if (ReportFailure(m_files.openTable(table))) opened = false;
    return opened;
}

db::Cursor* RunFiles::open(int table, db::AccessMode mode, const char* tag) {
    const QString path = AssignTableFile(m_files, table);
    if (path.isEmpty()) return nullptr;
    auto opened = db::Cursor::open(path.toStdString(), mode, *m_files.FileSystem);
    const db::Status s = opened ? (*opened)->setIndex(tag) : opened.status();
    if (!s) {
        // Held elsewhere the caller's refusal says it; anything else is told as it is.
        if (s.kind() != db::ErrorKind::InUse && s.kind() != db::ErrorKind::Locked) ReportFailure(s);
        return nullptr;
    }
    // The pointer handed back stays valid until close() or destruction, since the cursor lives
    // behind its unique_ptr even when the vector grows.
    m_cursors.push_back(std::move(*opened));
    return m_cursors.back().get();
}

bool ReadChargeCode(TFileForm& files, const QString& typed, ChargeLine& line) {
    const QString code = typed.trimmed();
    db::Cursor* codes = files.Code.get();
    if (code.isEmpty() || !codes || !FoundOrReported(SeekKey(*codes, "CODE", TextKey(code))))
        return false;
    // `line` changes only on success; a false return leaves it as it was.
    line.code = code;
    line.codeType = Text(*codes, "CODE_TYPE");
    line.description = Text(*codes, "DESC");
    return true;
}

RunOutcome RefusedRun(const QString& message) {
    RunOutcome outcome;
    outcome.kind = RunOutcome::Kind::Refused;
    outcome.message = message;
    return outcome;
}

RunOutcome FailedRun(const db::Status& failure) {
    RunOutcome outcome;
    outcome.kind = RunOutcome::Kind::Failed;
    outcome.message = QString::fromStdString(failure.message());
    return outcome;
}

}  // namespace tolvenix
