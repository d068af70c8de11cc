/*
 * Keeps the data folder, the program folder and the data prefix in file-local globals with
 * setters. The folders start empty and gain a trailing slash when set. The prefix starts as "DATA"
 * and is stored as given.
 */
#include "core/data/paths.h"

namespace tolvenix {
namespace {

QString g_dataDir;
QString g_programDir;
QString g_dataPrefix = QStringLiteral("DATA");

QString withSlash(const QString& dir) {
    // An empty folder stays empty rather than becoming "/". For example, "C:/data" becomes
    // "C:/data/".
    if (dir.isEmpty() || dir.endsWith('/')) return dir;
    return dir + '/';
}

}  // namespace

QString DataDir() {
    return g_dataDir;
}
void SetDataDir(const QString& dir) {
    g_dataDir = withSlash(dir);
}
QString ProgramDir() {
    return g_programDir;
}
void SetProgramDir(const QString& dir) {
    g_programDir = withSlash(dir);
}

QString DataPrefix() {
    return g_dataPrefix;
}
void SetDataPrefix(const QString& prefix) {
    // The prefix is stored unchecked; ValidDataPrefix is a separate test.
    g_dataPrefix = prefix;
}

bool ValidDataPrefix(const QString& prefix) {
    if (prefix.isEmpty()) return false;
    for (QChar c : prefix)
        if (c.unicode() > 127 || !c.isLetterOrNumber()) return false;
    return true;
}

}  // namespace tolvenix
