#pragma once
// Desktop shortcuts: a .desktop file named like linkPath with its extension
// replaced by ".desktop", starting targetPath in its own folder; create false
// deletes that file when it exists. False when the file could not be
// written. fieldCodes go after the program on its Exec line ("%F": the files
// the user drops on the entry or opens with it).
#include <QString>

namespace platform {

bool CreateDesktopEntry(const QString& targetPath, const QString& linkPath, const QString& description, bool create,
                        const QString& fieldCodes = QString());

}  // namespace platform
