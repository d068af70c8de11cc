/*
 * Maps a run's result code to the fixed English text reported for it; codes without their own case
 * fall to a text that names the number.
 */
#include "backup/archive/archive_errors.h"

namespace tolvenix::archive {

QString ArchiveErrorText(int code) {
    switch (code) {
        // Success has no text and gives an empty string.
        case kArchiveOk: return {};
        case kParameterError: return QStringLiteral("Error due to illegal values of parameters");
        case kDiskFullError: return QStringLiteral("Error due to a full disk");
        case kZipError: return QStringLiteral("Internal error compressing the data");
        case kFileOpenError:
            return QStringLiteral("Error due to a file which was held open by another process");
        case kFileReadError: return QStringLiteral("Error during read of a file");
        case kBackupWriteError:
            return QStringLiteral("Error during writing data to the backup archive");
        case kCreateStreamError: return QStringLiteral("Error creating the backup archive");
        case kNoProperBackup:
            return QStringLiteral(
                "Error because backup archive contained no valid header and is probably no or a "
                "damaged archive");
        case kBackupReadError: return QStringLiteral("Error during read of a backup archive");
        case kTapeError: return QStringLiteral("Error using the tape device");
        case kFileWriteError: return QStringLiteral("Error during creation of a temporary file");
        case kUserAbortion: return QStringLiteral("Abortion by the calling application / user");
        case kWrongMedium: return QStringLiteral("Failed to detect first medium");
        case kWrongPassword: return QStringLiteral("Password provided incorrect or too short");
        case kFtpError: return QStringLiteral("Error during FTP communication occured");
        case kVerificationFailed: return QStringLiteral("Error during verification of files");
        case kOtherError: return QStringLiteral("Other error with no specific reason");
        // kCrcError has no case, so 16 lands here as "Other error (Error code 16)", as does any
        // value outside the enum.
        default: return QStringLiteral("Other error (Error code %1)").arg(code);
    }
}

}  // namespace tolvenix::archive
