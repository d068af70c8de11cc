#pragma once

#include <QString>

namespace tolvenix::archive {

// Result codes of a backup or restore run.
enum ArchiveCode : int {
    kArchiveOk = 0,
    kParameterError = 1,
    kDiskFullError = 2,
    kZipError = 3,
    kFileOpenError = 4,
    kFileReadError = 5,
    kBackupWriteError = 6,
    kCreateStreamError = 7,
    kNoProperBackup = 8,
    kBackupReadError = 9,
    kTapeError = 10,
    kFileWriteError = 11,
    kUserAbortion = 12,
    kWrongMedium = 13,
    kWrongPassword = 14,
    kFtpError = 15,
    kCrcError = 16,  // never ends a run: one file's failure
    kVerificationFailed = 98,
    kOtherError = 99,
};

// The text a run gives for its result code.
QString ArchiveErrorText(int code);

// A failure inside a run: its result code and what exactly went wrong. Thrown and caught within
// the archive component only; callers see the code and message.
struct ArchiveError {
    int code;
    QString message;
};

inline const QString kUserAbortDiskChange =
    QStringLiteral("Terminated by user during disk change");

}  // namespace tolvenix::archive
