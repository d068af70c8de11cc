#include "core/security/rights_password.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>

namespace tolvenix {
namespace {

// Enough rounds to make guessing slow, few enough that a logon stays instant.
constexpr int kIterations = 100000;
// 8 bytes give 11 base64 characters; the first 10 carry 60 bits.
constexpr int kKeyBytes = 8;
constexpr int kStoredChars = 10;

}  // namespace

QString NormalizedPassword(const QString& typed) {
    return typed.trimmed().toUpper();
}

QString HashEmployeePassword(const QString& employeeCode, const QString& password) {
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, NormalizedPassword(password).toUtf8(),
        employeeCode.trimmed().toUpper().toUtf8(), kIterations, kKeyBytes);
    const QByteArray text =
        key.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QString::fromLatin1(text.left(kStoredChars));
}

}  // namespace tolvenix
