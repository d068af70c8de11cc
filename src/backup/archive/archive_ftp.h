#pragma once

#include <QString>

namespace tolvenix::archive {

// Where an archive goes on an FTP server. The credentials go to the server only: never into a
// URL, a message or the log.
struct TFTPConnection {
    QString host;
    int port = 21;
    QString user;
    QString password;
    // Certificate authorities trusted for FTPS (a PEM file); empty: the system's.
    QString caCertificates;
};

// Sends a local file to `folder`/`name` on the server (under a name of its own until it is whole,
// then renamed), or fetches it from there; FTPS whenever the server offers it. Empty on success,
// else what went wrong.
QString FtpStore(const TFTPConnection& connection, const QString& folder, const QString& name,
                 const QString& localPath);
QString FtpRetrieve(const TFTPConnection& connection, const QString& folder, const QString& name,
                    const QString& localPath);

}  // namespace tolvenix::archive
