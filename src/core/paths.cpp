/*
 * Keeps the data and program folders in file-level globals, each given a trailing '/' when it is
 * set.
 */
#include "core/paths.h"

namespace tolvenix {
namespace {

QString g_dataDir;
QString g_programDir;

QString withSlash(const QString& dir) {
    // An empty folder stays empty instead of becoming "/".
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

}  // namespace tolvenix
