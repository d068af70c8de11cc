/*
 * Turns a password and an Argon2id salt into a 32-byte key, then gives hex keyed BLAKE2b digests
 * of lines. `start` must succeed before `digest`, and the destructor zeroes the key.
 */
#include "backup/archive/manifest_digest.h"

#include <sodium.h>

#include "backup/archive/archive_cipher.h"

namespace tolvenix::archive {

namespace {

static_assert(ManifestDigest::kSaltSize == crypto_pwhash_argon2id_SALTBYTES);

}  // namespace

ManifestDigest::~ManifestDigest() { sodium_memzero(m_key, sizeof m_key); }

bool ManifestDigest::start(const QString& password, const QByteArray& saltHex) {
    if (sodium_init() < 0) return false;
    m_salt = QByteArray::fromHex(saltHex);
    // An empty or malformed hex salt decodes to the wrong length and is replaced by a random one.
    // The caller must read `saltHex` to keep it.
    if (m_salt.size() != qsizetype(kSaltSize)) {
        m_salt.resize(kSaltSize);
        randombytes_buf(m_salt.data(), kSaltSize);
    }
    return DeriveArchiveKey(password, reinterpret_cast<const uint8_t*>(m_salt.constData()),
                            crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE / 1024, m_key,
                            sizeof m_key);
}

QByteArray ManifestDigest::digest(const QString& line) const {
    const QByteArray text = line.toUtf8();
    uint8_t out[32];
    crypto_generichash(out, sizeof out, reinterpret_cast<const uint8_t*>(text.constData()),
                       size_t(text.size()), m_key, sizeof m_key);
    // The 32-byte digest becomes 64 hex characters.
    return QByteArray(reinterpret_cast<const char*>(out), sizeof out).toHex();
}

}  // namespace tolvenix::archive
