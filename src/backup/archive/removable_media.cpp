/*
 * Tells whether a folder is on removable media: the device number of its file system names a sysfs
 * block-device folder, whose removable flag is read, or its parent disk's for a partition.
 */
#include "backup/archive/removable_media.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <QDir>
#include <QFile>

namespace tolvenix::archive {

namespace {

bool marksRemovable(const QString& deviceFolder) {
    QFile flag(deviceFolder + QStringLiteral("/removable"));
    return flag.open(QIODevice::ReadOnly) && flag.readAll().trimmed() == "1";
}

}  // namespace

bool FolderOnRemovableMedia(const QString& folder) {
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return false;
    const QString device =
        QStringLiteral("/sys/dev/block/%1:%2").arg(major(st.st_dev)).arg(minor(st.st_dev));
    // A failed stat or a device number with no block-device folder counts as not removable.
    if (!QDir(device).exists()) return false;
    // A partition carries no flag of its own: its disk does.
    if (QFile::exists(device + QStringLiteral("/partition")))
        return marksRemovable(QDir(device + QStringLiteral("/..")).canonicalPath());
    return marksRemovable(device);
}

}  // namespace tolvenix::archive
