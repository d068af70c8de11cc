#include "core/maintenance/maintenance_work_table.h"

#include <QFile>

namespace tolvenix {

namespace {

uint32_t le(const QByteArray& b, int at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | uint8_t(b[at + i]);
    return v;
}

// Lowers the header count to the whole records the file holds; false when it cannot.
bool trimCountToFile(const QString& dbfPath, uint32_t* declared) {
    QFile file(dbfPath);
    if (!file.open(QIODevice::ReadWrite)) return false;
    const QByteArray head = file.read(12);
    if (head.size() < 12) return false;
    const uint32_t count = le(head, 4, 4);
    const uint32_t headerLength = le(head, 8, 2);
    const uint32_t recordLength = le(head, 10, 2);
    if (recordLength == 0 || uint64_t(file.size()) < headerLength) return false;
    const uint64_t held = (uint64_t(file.size()) - headerLength) / recordLength;
    if (held >= count) return false;
    *declared = count;
    char bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = char((held >> (8 * i)) & 0xFF);
    return file.seek(4) && file.write(bytes, 4) == 4;
}

}  // namespace

db::Result<std::unique_ptr<db::Cursor>> OpenWorkTable(const QString& dbfPath, db::AccessMode mode) {
    return db::Cursor::open(dbfPath.toStdString(), mode, db::FileSystem::posix(),
                            db::IndexOpen::Ignore);
}

db::Result<std::unique_ptr<db::Cursor>> OpenDamagedWorkTable(const QString& dbfPath,
                                                             uint32_t* declaredCount) {
    auto opened = OpenWorkTable(dbfPath);
    if (opened.ok()) {
        auto count = (*opened)->recordCount();
        *declaredCount = count.ok() ? *count : 0;
        return opened;
    }
    if (opened.status().kind() != db::ErrorKind::Corrupt ||
        !trimCountToFile(dbfPath, declaredCount)) {
        return opened;
    }
    return OpenWorkTable(dbfPath);
}

}  // namespace tolvenix
