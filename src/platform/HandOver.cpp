/*
 * Reads and writes single named values in one section of an ini file. Each call opens its own
 * TIniFile, so nothing is kept here between calls, and the writers finish with UpdateFile.
 */
#include "platform/HandOver.h"

#include "platform/Paths.h"
#include "vcl/IniFiles.h"

namespace platform {

namespace {
// Readers and writers must share this name; its doubled backslashes are single ones in the string.
const QString kSection = QStringLiteral("Software\\Mervalo\\Param");
}

QString HandOverFile() { return ConfigFolder() + "registry.ini"; }

QString ReadHandOver(const QString& name, const QString& def) {
  vcl::TIniFile ini(HandOverFile());
  return ini.ReadString(kSection, name, def);
}

bool ReadHandOverBool(const QString& name, bool def) {
  vcl::TIniFile ini(HandOverFile());
  return ini.ReadBool(kSection, name, def);
}

void WriteHandOver(const QString& name, const QString& value) {
  vcl::TIniFile ini(HandOverFile());
  ini.WriteString(kSection, name, value);
  ini.UpdateFile();
}

void WriteHandOverBool(const QString& name, bool value) {
  vcl::TIniFile ini(HandOverFile());
  ini.WriteBool(kSection, name, value);
  ini.UpdateFile();
}

}  // namespace platform
