/*
 * Turns a password into an Argon2id key and runs one libsodium secretstream over an archive's
 * parts. It also writes or checks the preamble that holds the key parameters, the salt, the stream
 * header and a key-check tag. startSealing or startOpening must come first. Each builds a fresh
 * State, derives the key, starts the stream and pushes or pulls the check message, so the check is
 * the stream's first message. Each later seal or open call moves that same stream on by one part,
 * in the order the parts were written, and the key lives only in State.
 */
#include "backup/archive/archive_cipher.h"

#include <sodium.h>

#include <QByteArray>
#include <cstring>
#include <vector>

#include "backup/archive/archive_format.h"

namespace tolvenix::archive {

namespace {

// These asserts tie the header's fixed sizes to libsodium's: 17 is the secretstream tag, and 65 is
// the preamble (8 + 16 salt + 24 stream header + 17).
static_assert(ArchiveCipher::kTagSize == crypto_secretstream_xchacha20poly1305_ABYTES);
static_assert(ArchiveCipher::kPreambleSize ==
              8 + crypto_pwhash_argon2id_SALTBYTES +
                  crypto_secretstream_xchacha20poly1305_HEADERBYTES +
                  crypto_secretstream_xchacha20poly1305_ABYTES);

constexpr uint32_t kPasses = crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE;
constexpr uint32_t kMemoryKiB = crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE / 1024;
// A damaged or hostile preamble must not make the reader work or allocate without bound.
constexpr uint32_t kMaxPasses = 16;
// 1024 * 1024 KiB is 1 GiB, the most memory a read preamble may ask for.
constexpr uint32_t kMaxMemoryKiB = 1024 * 1024;

constexpr size_t kSaltAt = 8;
constexpr size_t kStreamAt = kSaltAt + crypto_pwhash_argon2id_SALTBYTES;
// Preamble offsets: the salt is at 8, the stream header at 24 and the check tag at 48.
constexpr size_t kCheckAt = kStreamAt + crypto_secretstream_xchacha20poly1305_HEADERBYTES;

// What the key check covers: the archive header and the preamble up to the check.
std::vector<uint8_t> checkedBytes(const uint8_t* header, size_t headerSize,
                                  const uint8_t* preamble) {
    std::vector<uint8_t> bytes(header, header + headerSize);
    // The checked bytes stop at kCheckAt, just before the tag that they produce.
    bytes.insert(bytes.end(), preamble, preamble + kCheckAt);
    return bytes;
}

}  // namespace

struct ArchiveCipher::State {
    unsigned char key[crypto_secretstream_xchacha20poly1305_KEYBYTES];
    crypto_secretstream_xchacha20poly1305_state stream;

    ~State() {
        sodium_memzero(key, sizeof key);
        sodium_memzero(&stream, sizeof stream);
    }

    bool deriveKey(const QString& password, const uint8_t* salt, uint32_t passes,
                   uint32_t memoryKiB) {
        return DeriveArchiveKey(password, salt, passes, memoryKiB, key, sizeof key);
    }
};

bool DeriveArchiveKey(const QString& password, const uint8_t* salt, uint32_t passes,
                      uint32_t memoryKiB, uint8_t* key, size_t keySize) {
    if (sodium_init() < 0) return false;
    QByteArray secret = password.toUtf8();
    // Memory is widened to size_t before multiplying, so counts of 4194304 KiB or more do not wrap
    // in 32 bits.
    const int rc = crypto_pwhash(key, keySize, secret.constData(), size_t(secret.size()), salt,
                                 passes, size_t(memoryKiB) * 1024, crypto_pwhash_ALG_ARGON2ID13);
    // The UTF-8 copy of the password is wiped whether or not hashing succeeded.
    sodium_memzero(secret.data(), size_t(secret.size()));
    return rc == 0;
}

ArchiveCipher::ArchiveCipher() = default;

ArchiveCipher::~ArchiveCipher() = default;

bool ArchiveCipher::startSealing(const QString& password, const uint8_t* header,
                                 size_t headerSize, uint8_t* preamble) {
    if (sodium_init() < 0) return false;
    // Replacing m_state destroys any previous State, and its destructor wipes the old key.
    m_state = std::make_unique<State>();
    putU32(preamble, kPasses);
    putU32(preamble + 4, kMemoryKiB);
    randombytes_buf(preamble + kSaltAt, crypto_pwhash_argon2id_SALTBYTES);
    if (!m_state->deriveKey(password, preamble + kSaltAt, kPasses, kMemoryKiB)) return false;
    // The stream header is written into the preamble here, before checkedBytes copies it, so the
    // check covers the header too.
    crypto_secretstream_xchacha20poly1305_init_push(&m_state->stream, preamble + kStreamAt,
                                                    m_state->key);
    const std::vector<uint8_t> checked = checkedBytes(header, headerSize, preamble);
    // The check message is empty, so only its 17-byte tag lands at kCheckAt.
    seal(checked.data(), checked.size(), nullptr, 0, preamble + kCheckAt);
    return true;
}

ArchiveCipher::Start ArchiveCipher::startOpening(const QString& password, const uint8_t* header,
                                                 size_t headerSize, const uint8_t* preamble) {
    if (sodium_init() < 0) return Start::Damaged;
    const uint32_t passes = getU32(preamble), memoryKiB = getU32(preamble + 4);
    // Parameters are bounded before anything is allocated or hashed. For example, 17 passes or
    // more than 1048576 KiB gives Damaged at once.
    if (passes < crypto_pwhash_argon2id_OPSLIMIT_MIN || passes > kMaxPasses ||
        memoryKiB < crypto_pwhash_argon2id_MEMLIMIT_MIN / 1024 || memoryKiB > kMaxMemoryKiB) {
        return Start::Damaged;
    }
    m_state = std::make_unique<State>();
    // A key that cannot be derived reports Damaged, not WrongKey.
    if (!m_state->deriveKey(password, preamble + kSaltAt, passes, memoryKiB)) {
        return Start::Damaged;
    }
    if (crypto_secretstream_xchacha20poly1305_init_pull(&m_state->stream, preamble + kStreamAt,
                                                        m_state->key) != 0) {
        return Start::Damaged;
    }
    const std::vector<uint8_t> checked = checkedBytes(header, headerSize, preamble);
    // The check tag covers the archive header and the preamble as well as the key. A changed byte
    // there therefore gives WrongKey, just as a wrong password does.
    return open(checked.data(), checked.size(), preamble + kCheckAt, kTagSize, nullptr)
               ? Start::Ok
               : Start::WrongKey;
}

void ArchiveCipher::seal(const uint8_t* extra, size_t extraSize, const uint8_t* plain, size_t n,
                         uint8_t* out) {
    crypto_secretstream_xchacha20poly1305_push(&m_state->stream, out, nullptr, plain, n, extra,
                                               extraSize,
                                               crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
}

bool ArchiveCipher::open(const uint8_t* extra, size_t extraSize, const uint8_t* sealed, size_t n,
                         uint8_t* out) {
    // A call before either start, or one shorter than a tag, fails without touching the stream.
    if (!m_state || n < kTagSize) return false;
    unsigned char tag = 0;
    uint8_t none = 0;
    // A null out is replaced by a one-byte scratch; the key check passes n equal to kTagSize, so
    // no plain bytes come out. Only the message tag that seal pushes is accepted.
    return crypto_secretstream_xchacha20poly1305_pull(&m_state->stream, out ? out : &none, nullptr,
                                                      &tag, sealed, n, extra, extraSize) == 0 &&
           tag == crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
}

}  // namespace tolvenix::archive
