#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace tolvenix::archive {

// The cipher of an encrypted archive: a key made from the password by Argon2id with a salt kept
// in the archive, and one authenticated stream (XChaCha20-Poly1305) over the archive's parts in
// order, so a wrong password, a changed byte, or parts moved about are all found before any of
// their bytes are used. The password and the key are never stored; the key is wiped when the
// cipher goes.
//
// The preamble that follows the header: u32 Argon2id passes, u32 memory in KiB, the 16-byte
// salt, the 24-byte stream header, and an empty sealed message whose only job is to prove the
// key (it also covers the archive header and the preamble itself).
// A key of `keySize` bytes made from the password by Argon2id with the salt (16 bytes); false
// when it cannot be made (no memory).
bool DeriveArchiveKey(const QString& password, const uint8_t* salt, uint32_t passes,
                      uint32_t memoryKiB, uint8_t* key, size_t keySize);

class ArchiveCipher {
public:
    static constexpr size_t kTagSize = 17;
    static constexpr size_t kPreambleSize = 4 + 4 + 16 + 24 + kTagSize;

    enum class Start { Ok, Damaged, WrongKey };

    ArchiveCipher();
    ~ArchiveCipher();
    ArchiveCipher(const ArchiveCipher&) = delete;
    ArchiveCipher& operator=(const ArchiveCipher&) = delete;

    // Writing: a fresh salt and stream; fills `preamble` (kPreambleSize bytes). False when the
    // key could not be made (no memory).
    bool startSealing(const QString& password, const uint8_t* header, size_t headerSize,
                      uint8_t* preamble);
    // Reading: Damaged when the preamble's parameters are out of bounds, WrongKey when the key
    // does not open it.
    Start startOpening(const QString& password, const uint8_t* header, size_t headerSize,
                       const uint8_t* preamble);

    // The next part: `n` bytes become n + kTagSize bytes in `out`; `extra` bytes are covered but
    // not stored.
    void seal(const uint8_t* extra, size_t extraSize, const uint8_t* plain, size_t n,
              uint8_t* out);
    // The next part back: `n` sealed bytes (tag included) give n - kTagSize bytes; false when
    // they (or `extra`) are not what was sealed at this point of the stream.
    bool open(const uint8_t* extra, size_t extraSize, const uint8_t* sealed, size_t n,
              uint8_t* out);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace tolvenix::archive
