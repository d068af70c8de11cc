#pragma once

#include <QString>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

inline const QString kDefaultEmailHead =
    QStringLiteral("Our records indicate that you are now due for the following:");
inline const QString kDefaultEmailFoot =
    QStringLiteral("Please call us at your earliest convenience to make an appointment.");
inline constexpr int kDefaultSmtpPort = 25;

// The practice's mail settings from its record (`Firm`).
struct PracticeMailSettings {
    QString host;         // EMAIL_HOST
    int port = kDefaultSmtpPort;  // EMAIL_PORT, 0 read as 25
    QString userId;       // EMAIL_ID
    QString fromAddress;  // EMAIL
    QString fromName;     // NAME
    QString heading;      // EMAIL_HEAD
    QString footer;       // EMAIL_FOOT
};

db::Result<PracticeMailSettings> ReadMailSettings(db::Cursor& firm);

// The opening defaults of the mail windows, written into the practice record on its current
// row: a port of 0 becomes 25, a blank heading or footer gets its standard text. The record is
// put into edit only when something changes; the caller posts. Whether anything changed.
db::Result<bool> ApplyMailDefaults(db::Cursor& firm, bool withHeadingAndFooter);

}  // namespace tolvenix
