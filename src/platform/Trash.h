#pragma once
// The desktop's trash (the freedesktop.org trash layout): a file moved
// there keeps its name under files/ and gets a note of where it came from
// under info/. Files on the volume of the home folder go to
// $XDG_DATA_HOME/Trash; files on another volume to $topdir/.Trash-$uid of
// that volume. Nothing is ever deleted for good: when no trash can be used,
// the file stays where it is and the reason is given.
#include <QString>

namespace platform {

// Moves the regular file (or symbolic link) at path into the trash; false
// with the reason in *error when that is not possible (the file is untouched).
bool MoveToTrash(const QString& path, QString* error = nullptr);

// The trash folder that takes the file at path (it need not exist yet).
QString TrashFolderFor(const QString& path);

}  // namespace platform
