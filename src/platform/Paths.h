#pragma once
// Where the program keeps its files.
#include <QString>

namespace platform {

// The program folder, with a trailing '/': $MERVALO_HOME when set; else the
// executable's folder when it is writable (running from the build tree); else
// $XDG_DATA_HOME/Mervalo (default ~/.local/share/Mervalo). Created when missing.
// Nothing else computes this folder.
QString ProgramFolder();

// The settings file Mervalo.ini in the program folder.
QString SettingsFile();

// Files that ship with the program (help pages, curves, gradients, ...): the
// share/ folder beside the executable, with a trailing '/'.
QString ShareFolder();

// Copies every file of ShareFolder()/sub that is missing from ProgramFolder()/sub.
void InstallShippedFiles(const QString& sub);

// $XDG_CONFIG_HOME/Mervalo/ (default ~/.config/Mervalo/), created when missing.
QString ConfigFolder();

// $XDG_RUNTIME_DIR (or the temp folder) with a trailing '/'.
QString RuntimeFolder();

// The user's pictures folder (or home): stands for the design's "C:\".
QString DefaultPictureFolder();

// Forgets the cached folders (tests change the environment between cases).
void ResetPathCache();

}  // namespace platform
