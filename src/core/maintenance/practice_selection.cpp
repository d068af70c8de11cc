/*
 * Lists the practices found in a data folder, checks new practice codes and keeps the system date
 * and demo switch in the current start-up environment. It also switches practice through callbacks
 * the caller supplies. The listing hides work-file prefixes, hides sample or "DATA" practices
 * depending on the mode, and opens each candidate's first table read-only to confirm it holds a
 * practice record. Each setter copies the whole start-up environment, changes one field and stores
 * it back.
 */
#include "core/maintenance/practice_selection.h"

#include <QDir>

#include "core/data/startup_rules.h"
#include "core/maintenance/maintenance_texts.h"
#include "core/maintenance/maintenance_work_table.h"
#include "core/shell/messages.h"
#include "core/shell/program_end.h"

namespace tolvenix {

namespace {

const QStringList& workFilePrefixes() {
    // IsWorkFilePrefix compares against these in upper case, so every entry must stay upper case.
    static const QStringList prefixes = {"SCHED", "DEP", "REPORT", "LABEL", "CLAIM", "NSF"};
    return prefixes;
}

bool skipped(const QString& prefix, bool demoMode) {
    // Outside demo mode only these three sample prefixes are hidden; in demo mode only "DATA" is
    // hidden. Work-file prefixes are hidden in both modes.
    if (!demoMode && (prefix == "DEMO" || prefix == "DCDEMO" || prefix == "ODDEMO")) return true;
    if (demoMode && prefix == "DATA") return true;
    return IsWorkFilePrefix(prefix);
}

}  // namespace

QDateTime SystemDate() {
    return CurrentStartup().SystemDate;
}

void SetSystemDate(const QDate& date) {
    StartupEnvironment environment = CurrentStartup();
    // Any earlier time of day is dropped: the date always starts at midnight.
    environment.SystemDate = QDateTime(date, QTime(0, 0));
    SetCurrentStartup(environment);
}

bool DemoMode() {
    return CurrentStartup().switches.DemoMode;
}

void SetDemoMode(bool on) {
    StartupEnvironment environment = CurrentStartup();
    environment.switches.DemoMode = on;
    SetCurrentStartup(environment);
}

bool IsWorkFilePrefix(const QString& prefix) {
    return workFilePrefixes().contains(prefix.toUpper());
}

bool ValidPracticeCode(const QString& code) {
    // The work-prefix test ignores case, so "sched" is refused as well as "SCHED".
    if (code.isEmpty() || code.size() > 5 || IsWorkFilePrefix(code)) return false;
    for (QChar c : code) {
        // The ASCII bound keeps accented letters out, which isLetterOrNumber alone would accept.
        if (c.unicode() > 127 || !c.isLetterOrNumber()) return false;
    }
    return true;
}

bool IsDemoPractice(const QString& code) {
    // For example, "ODDEMO" and "demo" both count. A code shorter than four characters is compared
    // whole, so "DEM" does not.
    return code.right(4).toUpper() == "DEMO";
}

QList<PracticeEntry> ListPractices(const QString& dataDir, bool demoMode) {
    QList<PracticeEntry> practices;
    const QDir dir(dataDir);
    // Name filters match in any letter case unless asked otherwise.
    const QStringList files =
        dir.entryList({QStringLiteral("*01.dbf")}, QDir::Files, QDir::Unsorted);
    for (const QString& file : files) {
        // A name of six characters or fewer has nothing before "01.dbf", so it has no prefix.
        if (file.size() <= 6) continue;
        // For example, "data01.DBF" gives "DATA".
        const QString prefix = file.left(file.size() - 6).toUpper();
        if (skipped(prefix, demoMode)) continue;
        auto table = OpenWorkTable(dir.filePath(file), db::AccessMode::ReadOnly);
        // Only practices are listed: a file of the name that is no readable table is none.
        if (!table.ok()) continue;
        db::Cursor& firm = **table;
        // An empty table, or a record whose VERSION is zero or negative, is not a practice.
        if (firm.isEmpty() || firm.asNumber("VERSION") <= 0) continue;
        practices.append({prefix, QString::fromStdString(firm.asString("NAME"))});
    }
    return practices;
}

bool SwitchPractice(const QString& code, const PracticeSwitch& with) {
    // This is true only when the callback exists and reports that it stopped the book, so the book
    // is resumed only if it was stopped.
    const bool bookSuspended = with.suspendAppointmentBook && with.suspendAppointmentBook();
    if (with.closeAllTables) with.closeAllTables();
    if (with.setDataPrefix) with.setDataPrefix(code);
    // A missing openPractice callback counts as a failed opening.
    const bool opened = with.openPractice && with.openPractice();
    if (!opened) {
        // Closing again leaves no table of the half-opened practice before the program end is
        // requested.
        if (with.closeAllTables) with.closeAllTables();
        Messages::error(MaintenanceText::PracticeOpenFailed(code));
        RequestProgramEnd();
        return false;
    }
    // Demo mode follows the new code only once the opening has succeeded.
    if (with.setDemoMode) with.setDemoMode(IsDemoPractice(code));
    if (bookSuspended && with.resumeAppointmentBook) with.resumeAppointmentBook();
    return true;
}

QString PracticeListName(const PracticeEntry& practice, const QString& dataDir) {
    const QString name = practice.name.trimmed();
    if (!name.isEmpty()) return name;
    // For example, code "SMITH" in "/data//x/" gives "(no name) practice SMITH in /data/x" on
    // Unix, because cleanPath drops the doubled and trailing slashes.
    return QStringLiteral("(no name) practice %1 in %2")
        .arg(practice.code, QDir::toNativeSeparators(QDir::cleanPath(dataDir)));
}

}  // namespace tolvenix
