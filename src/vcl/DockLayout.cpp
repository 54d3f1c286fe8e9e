#include "vcl/DockLayout.h"

#include "vcl/IniFiles.h"

namespace vcl {

namespace {
constexpr const char* kLayoutKey = "Layout";
constexpr const char* kHiddenSuffix = ".Hidden";
// A layout state of a few windows is a few KiB; anything far larger is not ours.
constexpr int kMaxLayoutChars = 256 * 1024;
constexpr int kMaxNameChars = 128;
constexpr int kMaxHiddenButtons = 256;
}  // namespace

void WriteDockSection(TIniFile& ini, const QString& section, const TDockSection& s) {
  ini.EraseSection(section);
  if (!s.layout.isEmpty()) ini.WriteString(section, QLatin1String(kLayoutKey), QString::fromLatin1(s.layout.toBase64()));
  for (const auto& [name, shown] : s.bars) {
    ini.WriteBool(section, name, shown);
    const QStringList hidden = s.hiddenButtons.value(name);
    if (!hidden.isEmpty()) ini.WriteString(section, name + QLatin1String(kHiddenSuffix), hidden.join(QLatin1Char(',')));
  }
}

TDockSection ReadDockSection(const TIniFile& ini, const QString& section) {
  TDockSection s;
  for (const QString& key : ini.ReadSection(section)) {
    if (key.compare(QLatin1String(kLayoutKey), Qt::CaseInsensitive) == 0) {
      const QString text = ini.ReadString(section, key, QString());
      if (text.size() <= kMaxLayoutChars) s.layout = QByteArray::fromBase64(text.toLatin1());
    } else if (key.endsWith(QLatin1String(kHiddenSuffix), Qt::CaseInsensitive)) {
      const QString bar = key.chopped(int(qstrlen(kHiddenSuffix)));
      QStringList names = ini.ReadString(section, key, QString()).split(QLatin1Char(','), Qt::SkipEmptyParts);
      names.removeIf([](const QString& n) { return n.size() > kMaxNameChars; });
      if (!bar.isEmpty() && bar.size() <= kMaxNameChars) s.hiddenButtons.insert(bar, names.mid(0, kMaxHiddenButtons));
    } else if (key.size() <= kMaxNameChars) {
      s.bars.append({key, ini.ReadBool(section, key, true)});
    }
  }
  return s;
}

bool SaveDockSections(const QString& file, const QList<std::pair<QString, TDockSection>>& sections, QString* error) {
  TIniFile ini(file);
  for (const auto& [name, s] : sections) WriteDockSection(ini, name, s);
  return ini.UpdateFile(error);
}

}  // namespace vcl
