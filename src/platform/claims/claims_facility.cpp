/*
 * Keeps the claims facility's ID and folder in this workstation's settings and turns them into the
 * claim file's path, trimming both values on every read, on every write and when the path is
 * built.
 */
#include "platform/claims/claims_facility.h"

#include <QDir>

namespace tolvenix::platform {

namespace {
const QString kIdKey = QStringLiteral("ClaimsFacility/Id");
const QString kFolderKey = QStringLiteral("ClaimsFacility/Folder");
}  // namespace

ClaimsFacility ReadClaimsFacility(const QSettings& settings) {
    return {settings.value(kIdKey).toString().trimmed(),
            settings.value(kFolderKey).toString().trimmed()};
}

void WriteClaimsFacility(QSettings& settings, const ClaimsFacility& facility) {
    settings.setValue(kIdKey, facility.Id.trimmed());
    settings.setValue(kFolderKey, facility.Folder.trimmed());
    // sync() writes the values to the settings file at once rather than when the QSettings object
    // goes away.
    settings.sync();
}

// message must not be null: every path writes to it, and success clears it. For Id "ABC" and
// Folder "/srv/claims" the result is "/srv/claims/ABC.REC".
QString ClaimFilePath(const ClaimsFacility& facility, QString* message) {
    const QString id = facility.Id.trimmed(), folder = facility.Folder.trimmed();
    if (id.isEmpty() || folder.isEmpty()) {
        *message = kFacilityNotFound;
        return {};
    }
    if (id.contains(QLatin1Char('/')) || id.contains(QLatin1Char('\\')) ||
        id.contains(QLatin1String(".."))) {
        *message = kFacilityRefused;
        return {};
    }
    message->clear();
    return QDir(folder).filePath(id + QStringLiteral(".REC"));
}

}  // namespace tolvenix::platform
