// The engine's messages about a restore's staged files, in the terms the user knows: a copy
// found damaged is the backup's fault, a file that could not be written the practice folder's.
#include <gtest/gtest.h>

#include "backup/archive/practice_units.h"

namespace tolvenix::test {
namespace {

TEST(InBackupTerms, NamesTheBackupForItsCopiesAndThePracticeFolderForWhatCouldNotBeWritten) {
    const archive::StagedRestoreFile file{"/practice/DEMO04~pack.dbf", "/practice/DEMO04.dbf",
                                          "DEMO04.dbf"};
    const struct {
        const char* engine;
        const char* told;
    } cases[] = {
        {"Cannot write /practice/DEMO04~pack.dbf: No space left on device",
         "Cannot write the restored DEMO04.dbf in the practice folder: No space left on device"},
        {"Error writing data file couldn´´t write all bytes (Cannot write "
         "/practice/DEMO04~pack.dbf: No space left on device)",
         "Error writing data file couldn´´t write all bytes (Cannot write the restored DEMO04.dbf "
         "in the practice folder: No space left on device)"},
        {"Cannot sync /practice/DEMO04~pack.dbf: Input/output error",
         "Cannot sync the restored DEMO04.dbf in the practice folder: Input/output error"},
        {"Table /practice/DEMO04~pack.dbf is damaged: the header length is 7",
         "The copy of DEMO04.dbf in the backup is damaged: the header length is 7"},
        {"The rows of DEMO04~pack.dbf end early",
         "The rows of the copy of DEMO04.dbf in the backup end early"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(archive::InBackupTerms(QString::fromUtf8(c.engine), file),
                  QString::fromUtf8(c.told));
}

}  // namespace
}  // namespace tolvenix::test
