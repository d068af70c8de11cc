/*
 * Turns failed answers of the table engine into what the user is told: a lock failure is named by
 * the table whose file the engine message mentions, anything else keeps the engine's text.
 * FirstFailure keeps the earliest failure of a pass until report(); DrawnFailure wraps one and
 * posts that report as a queued call on its context object, so it runs after the current event.
 */
#include "core/data/engine_failure.h"

#include <QFileInfo>
#include <utility>

#include "core/data/data_dictionary.h"
#include "core/data/paths.h"
#include "core/shell/messages.h"

namespace tolvenix {

namespace {

// What a held row's table is called in its in-use message, in table order.
constexpr const char* kInUseNames[TableNo::Count] = {
    "Practice information file", "Employee",            "Provider ID file",
    "Patient file",              "Fee schedule file",   "Fee schedule detail file",
    "Appointment file",          "Schedule lock file",  "Task file",
    "Billing code file",         "Billing file",        "Billing item file",
    "Report definition file",    "Report column file",  "Custom field file",
    "Contact file",              "Reminder file",       "Memo file",
    "Estimate file",             "Estimate item file",  "Image file",
    "Billing history file",      "Lookup list file",    "E-mail file",
    "Resource file",             "Audit file",
};

}  // namespace

// Looks for each table's file base name with a slash or space before it and a dot after it,
// regardless of case, so ".../DATA04.cdx" names that table. The lowest-numbered match wins. A
// table whose file name has no base name is skipped.
int TableNamedIn(const db::Status& status) {
    const QString text = QString::fromStdString(status.message());
    for (int n = 1; n <= TableNo::Count; ++n) {
        const QString base = QFileInfo(TableFileName(DataPrefix(), n)).completeBaseName();
        if (base.isEmpty()) continue;
        for (const QChar before : {QChar('/'), QChar(' ')})
            if (text.contains(before + base + '.', Qt::CaseInsensitive)) return n;
    }
    return 0;
}

// Numbers outside 1..Count, including the 0 from TableNamedIn, give "Record in use on another
// workstation."
QString InUseMessage(int table) {
    const QString name = table >= 1 && table <= TableNo::Count
                             ? QString::fromLatin1(kInUseNames[table - 1])
                             : QStringLiteral("Record");
    return name + QStringLiteral(" in use on another workstation.");
}

QString FailureText(const db::Status& failure) {
    if (failure.kind() == db::ErrorKind::Locked) return InUseMessage(TableNamedIn(failure));
    return QString::fromStdString(failure.message());
}

bool ReportFailure(const db::Status& answer) {
    if (answer) return false;
    Messages::statusError(answer);
    return true;
}

bool FoundOrReported(const db::Result<bool>& answer) {
    return !ReportFailure(answer) && *answer;
}

bool FirstFailure::found(const db::Result<bool>& answer) {
    return !failed(answer.status()) && *answer;
}

bool FirstFailure::failed(const db::Status& answer) {
    if (answer) return false;
    // m_first is replaced only while it still tests as success, its default, so later failures of
    // the pass are dropped.
    if (m_first) m_first = answer;
    return true;
}

bool FirstFailure::report() {
    return ReportFailure(std::exchange(m_first, db::Status()));
}

bool DrawnFailure::found(const db::Result<bool>& answer) {
    return !failed(answer.status()) && *answer;
}

bool DrawnFailure::failed(const db::Status& answer) {
    if (answer) return false;
    if (!m_told) {
        m_told = true;
        m_first.failed(answer);
        // The report is queued on m_context rather than made here, so no message box opens inside
        // a paint. m_told stays set until newPass(), so later failures are neither kept nor
        // queued.
        QMetaObject::invokeMethod(m_context, [this] { m_first.report(); }, Qt::QueuedConnection);
    }
    return true;
}

bool RestoreOrder(db::Cursor& cursor, std::string_view tag, uint32_t recno) {
    if (ReportFailure(cursor.setIndex(tag))) return false;
    // A recno of 0 skips goTo and leaves the cursor where setIndex put it; a failed setIndex
    // returns before any move.
    return recno == 0 || !ReportFailure(cursor.goTo(recno));
}

}  // namespace tolvenix
