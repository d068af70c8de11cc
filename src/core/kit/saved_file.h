#pragma once

class QSaveFile;

namespace tolvenix {

// Puts a QSaveFile's new file in place only when every byte written reached it. Qt's commit
// does not see a write refused while its buffer is emptied (a full disk) and would put the
// shortened file in place of the old one; on false the old file stays and the new one goes
// with the QSaveFile.
bool CommitWhole(QSaveFile& file);

}  // namespace tolvenix
