#include "backup/archive/archive_ftp.h"

#include <curl/curl.h>

#include <QFile>
#include <QStringList>
#include <QUrl>
#include <cstdio>

namespace tolvenix::archive {

namespace {

// ftp://host:port/folder/name, each part escaped; an absolute folder keeps its leading slash.
QByteArray urlOf(const TFTPConnection& connection, const QString& folder, const QString& name) {
    QByteArray url = "ftp://" + QUrl::toPercentEncoding(connection.host, ":[]") + ':' +
                     QByteArray::number(connection.port) + '/';
    if (folder.startsWith(QLatin1Char('/'))) url += "%2F";
    for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        url += QUrl::toPercentEncoding(part) + '/';
    }
    return url + QUrl::toPercentEncoding(name);
}

size_t readFile(char* buffer, size_t size, size_t count, void* file) {
    return std::fread(buffer, size, count, static_cast<std::FILE*>(file));
}

size_t writeFile(char* buffer, size_t size, size_t count, void* file) {
    return std::fwrite(buffer, size, count, static_cast<std::FILE*>(file));
}

QString transfer(const TFTPConnection& connection, const QString& folder, const QString& name,
                 const QString& localPath, bool upload) {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!ready) return QStringLiteral("the transfer library could not start");
    std::FILE* file = std::fopen(QFile::encodeName(localPath).constData(), upload ? "rb" : "wb");
    if (!file) return QStringLiteral("cannot open %1").arg(localPath);
    CURL* curl = curl_easy_init();
    if (!curl) {
        std::fclose(file);
        return QStringLiteral("the transfer library could not start");
    }
    char error[CURL_ERROR_SIZE] = {};
    // An upload goes to a name of its own and takes the archive's name once it is whole, so a
    // cut transfer leaves the last archive on the server as it was.
    const QString sent = upload ? name + QStringLiteral(".part") : name;
    const QByteArray url = urlOf(connection, folder, sent);
    const QByteArray renameFrom = "RNFR " + sent.toUtf8(), renameTo = "RNTO " + name.toUtf8();
    curl_slist* rename = nullptr;
    const QByteArray user = connection.user.toUtf8(), password = connection.password.toUtf8();
    const QByteArray ca = QFile::encodeName(connection.caCertificates);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    // TLS whenever the server accepts AUTH; a handshake that fails there (an untrusted
    // certificate) ends the run before the login rather than going on in the clear.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    if (!ca.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A transfer that stalls for a minute is given up.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    if (upload) {
        rename = curl_slist_append(rename, renameFrom.constData());
        rename = curl_slist_append(rename, renameTo.constData());
        curl_easy_setopt(curl, CURLOPT_POSTQUOTE, rename);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, readFile);
        curl_easy_setopt(curl, CURLOPT_READDATA, file);
    } else {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
    }
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    curl_slist_free_all(rename);
    const bool closed = std::fclose(file) == 0;
    if (rc != CURLE_OK) {
        return QString::fromUtf8(error[0] ? error : curl_easy_strerror(rc));
    }
    return closed ? QString() : QStringLiteral("cannot write %1").arg(localPath);
}

}  // namespace

QString FtpStore(const TFTPConnection& connection, const QString& folder, const QString& name,
                 const QString& localPath) {
    return transfer(connection, folder, name, localPath, true);
}

QString FtpRetrieve(const TFTPConnection& connection, const QString& folder, const QString& name,
                    const QString& localPath) {
    return transfer(connection, folder, name, localPath, false);
}

}  // namespace tolvenix::archive
