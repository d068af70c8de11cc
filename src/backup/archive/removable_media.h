#pragma once

#include <QString>

namespace tolvenix::archive {

// Whether the folder lies on a block device the kernel marks removable (a floppy, a memory card,
// most USB sticks), or on a partition of one. Folders on fixed disks, network and memory file
// systems are not.
bool FolderOnRemovableMedia(const QString& folder);

}  // namespace tolvenix::archive
