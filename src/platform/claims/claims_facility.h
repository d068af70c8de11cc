#pragma once

#include <QSettings>
#include <QString>

namespace tolvenix::platform {

inline const QString kFacilityNotFound =
    QStringLiteral("MedE America error - facility code not found.");
inline const QString kFacilityRefused =
    QStringLiteral("The claims facility ID may not hold a path separator or \"..\".");

// Where the claims-transmission program collects the electronic claim file, kept in this
// workstation's settings file (group "ClaimsFacility").
struct ClaimsFacility {
    QString Id;      // the facility identifier; also the claim file's name
    QString Folder;  // the folder the claim file goes to
};

ClaimsFacility ReadClaimsFacility(const QSettings& settings);
void WriteClaimsFacility(QSettings& settings, const ClaimsFacility& facility);

// The claim file's full path, or an empty path with the message that refuses the facility:
// a blank ID or folder, or an ID that would place the file outside the folder.
QString ClaimFilePath(const ClaimsFacility& facility, QString* message);

}  // namespace tolvenix::platform
