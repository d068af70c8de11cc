/*
 * FileTape keeps the tape as a list of items and a position. It loads that list from its file when
 * built and rewrites the whole file after each block or filemark it puts, so a second FileTape on
 * the same path sees what an earlier one wrote. Writing goes through put, while reading and
 * spacing only move the position. The calls list records the drive's motions (rewind, block size,
 * filemarks, space, unload) but never block reads or writes.
 */
#pragma once

// A tape drive kept in a file: each block is a u32 length and its bytes, a filemark a length of
// 0. Writing cuts off whatever stood after the position, as on a tape. Every call is noted.

#include <QFile>
#include <QStringList>
#include <cstring>

#include "backup/archive/tape_device.h"

namespace tolvenix::test {

class FileTape : public archive::TapeDevice {
public:
    // `capacity`: blocks the tape holds (the end of the tape after that).
    explicit FileTape(QString path, int capacity = 1 << 20)
        : m_path(std::move(path)), m_capacity(capacity) {
        load();
    }

    db::Status rewind() override {
        calls << "rewind";
        m_position = 0;
        return {};
    }
    db::Status setBlockSize(size_t bytes) override {
        calls << QStringLiteral("block size %1").arg(bytes);
        m_blockSize = bytes;
        return {};
    }
    db::Status writeBlock(const uint8_t* data, size_t n) override {
        // setBlockSize must come first: the block size starts at 0, so until it is set every write
        // of real data is refused.
        if (n != m_blockSize) return {db::ErrorKind::Invalid, "not one block"};
        if (m_position >= m_capacity) return {db::ErrorKind::DiskFull, "end of tape"};
        put(QByteArray(reinterpret_cast<const char*>(data), qsizetype(n)));
        return {};
    }
    // Past the last item it succeeds with got 0; a filemark also gives got 0 but moves past it,
    // and an oversized item is skipped with an error.
    db::Status readBlock(uint8_t* data, size_t n, size_t* got) override {
        *got = 0;
        if (m_position >= m_items.size()) return {};
        const QByteArray& item = m_items[m_position++];
        if (size_t(item.size()) > n) return {db::ErrorKind::Io, "block larger than asked"};
        std::memcpy(data, item.constData(), size_t(item.size()));
        *got = size_t(item.size());
        return {};
    }
    db::Status writeFilemarks(int count) override {
        calls << QStringLiteral("filemarks %1").arg(count);
        for (int i = 0; i < count; ++i) put(QByteArray());
        return {};
    }
    // Moves forward one item at a time until count marks are passed; running out first leaves the
    // position at the end and fails, and a count of 0 succeeds without moving.
    db::Status spaceFilemarks(int count) override {
        calls << QStringLiteral("space %1").arg(count);
        while (count > 0 && m_position < m_items.size()) {
            if (m_items[m_position++].isEmpty()) --count;
        }
        return count == 0 ? db::Status{} : db::Status{db::ErrorKind::Io, "blank tape"};
    }
    db::Status unload() override {
        calls << "unload";
        return {};
    }

    // The blocks and filemarks on the tape.
    const QList<QByteArray>& items() const { return m_items; }
    QStringList calls;

private:
    // Dropping everything from the position on means a write after rewind overwrites the rest of
    // the tape.
    void put(const QByteArray& item) {
        m_items.resize(m_position);
        m_items << item;
        ++m_position;
        save();
    }
    // A file that cannot be opened is skipped silently; lengths go out as four bytes in host
    // order.
    void save() const {
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly)) return;
        for (const QByteArray& item : m_items) {
            const uint32_t n = uint32_t(item.size());
            file.write(reinterpret_cast<const char*>(&n), 4);
            file.write(item);
        }
    }
    // A missing file gives an empty tape; reading stops once fewer than four bytes remain.
    void load() {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) return;
        while (file.bytesAvailable() >= 4) {
            uint32_t n = 0;
            file.read(reinterpret_cast<char*>(&n), 4);
            m_items << file.read(n);
        }
    }

    QString m_path;
    qsizetype m_capacity;
    QList<QByteArray> m_items;
    qsizetype m_position = 0;
    size_t m_blockSize = 0;
};

}  // namespace tolvenix::test
