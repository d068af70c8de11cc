#pragma once

#include <QString>

namespace tolvenix {

// The practice's data folder (tables and work files) and the program folder: the one place
// they are kept. Both end in '/', so names are appended directly.
QString DataDir();
void SetDataDir(const QString& dir);
QString ProgramDir();
void SetProgramDir(const QString& dir);

// The prefix of the open practice's table files: "DATA", "DEMO" or a practice code.
QString DataPrefix();
void SetDataPrefix(const QString& prefix);
// A practice code may name files: letters and digits only, not empty.
bool ValidDataPrefix(const QString& prefix);

}  // namespace tolvenix
