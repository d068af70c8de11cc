#pragma once

#include <QString>

namespace tolvenix {

// The practice's data folder (tables and work files) and the program folder. Both are kept with
// a trailing '/', so names are appended directly.
QString DataDir();
void SetDataDir(const QString& dir);
QString ProgramDir();
void SetProgramDir(const QString& dir);

}  // namespace tolvenix
