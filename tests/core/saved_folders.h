#pragma once

#include <QString>

#include "core/data/paths.h"

namespace tolvenix::test {

// The data and program folders and the table prefix, put back as they were found when it goes,
// so a test that changes them leaves the next test (in the same run) what it had.
class SavedFolders {
public:
    SavedFolders() : m_data(DataDir()), m_program(ProgramDir()), m_prefix(DataPrefix()) {}
    ~SavedFolders() {
        SetDataDir(m_data);
        SetProgramDir(m_program);
        SetDataPrefix(m_prefix);
    }
    SavedFolders(const SavedFolders&) = delete;
    SavedFolders& operator=(const SavedFolders&) = delete;

private:
    QString m_data, m_program, m_prefix;
};

}  // namespace tolvenix::test
