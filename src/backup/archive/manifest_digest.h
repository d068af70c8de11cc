#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace tolvenix::archive {

// The manifest beside an enciphered archive holds, for each file, a keyed digest of its path,
// size and time in place of the three in clear: a run with the password still tells an unchanged
// file, a reader without it learns nothing of the files. The key is made from the password as
// the archive's own is, with a salt kept in the manifest.
class ManifestDigest {
public:
    static constexpr size_t kSaltSize = 16;

    ~ManifestDigest();

    // A key from the password and a salt read from a manifest (hex), or a fresh salt when it is
    // empty or not a salt. False when the key cannot be made.
    bool start(const QString& password, const QByteArray& saltHex);
    QByteArray saltHex() const { return m_salt.toHex(); }
    // The digest of a file's line, in hex.
    QByteArray digest(const QString& line) const;

private:
    QByteArray m_salt;
    uint8_t m_key[32] = {};
};

}  // namespace tolvenix::archive
