#pragma once

// Damage to one value of a table's memo file on disk, for tests of what a failed memo read does.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

namespace tolvenix::test {

// The block of the memo file of the table at `dbfPath` holding `text` gets a length past the
// file's end (the file closed by every user): that row's value can no longer be read, the
// others still can. Returns the memo file's bytes after the damage.
inline QByteArray BreakMemoHolding(const std::string& dbfPath, const QByteArray& text) {
    QFile memo(QString::fromStdString(dbfPath).chopped(3) + "fpt");
    EXPECT_TRUE(memo.open(QIODevice::ReadWrite));
    QByteArray bytes = memo.readAll();
    const int blockSize = bytes.size() > 8 ? uint8_t(bytes[6]) << 8 | uint8_t(bytes[7]) : 0;
    EXPECT_GT(blockSize, 0);
    for (int at = bytes.indexOf(text); blockSize > 0 && at >= 8; at = bytes.indexOf(text, at + 1)) {
        if ((at - 8) % blockSize != 0) continue;
        const QByteArray length("\x7f\xff\xff\xf0", 4);
        EXPECT_TRUE(memo.seek(at - 4) && memo.write(length) == 4);
        bytes.replace(at - 4, 4, length);
        return bytes;
    }
    ADD_FAILURE() << "no memo block holds " << text.toStdString();
    return bytes;
}

// The memo file's bytes as they are on disk now.
inline QByteArray MemoFileBytes(const std::string& dbfPath) {
    QFile memo(QString::fromStdString(dbfPath).chopped(3) + "fpt");
    return memo.open(QIODevice::ReadOnly) ? memo.readAll() : QByteArray();
}

}  // namespace tolvenix::test
