#include "vcl/IniFiles.h"

#include <QFile>
#include "vcl/AtomicFile.h"
#include <QFileInfo>
#include <QDir>
#include <QStringDecoder>
#include <cmath>

namespace vcl {

namespace {
bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Reads a whole number the way the run-time's StrToIntDef does: optional sign,
// decimal digits or a '$'/"0x" hex prefix; anything else is garbage.
bool parseInteger(const QString& text, long long* out) {
  QString s = text.trimmed();
  if (s.isEmpty()) return false;
  bool ok = false;
  long long v = 0;
  bool neg = false;
  if (s.startsWith('-')) { neg = true; s = s.mid(1); }
  else if (s.startsWith('+')) s = s.mid(1);
  if (s.startsWith('$')) v = s.mid(1).toLongLong(&ok, 16);
  else if (s.startsWith("0x", Qt::CaseInsensitive)) v = s.mid(2).toLongLong(&ok, 16);
  else v = s.toLongLong(&ok, 10);
  if (!ok) return false;
  *out = neg ? -v : v;
  return true;
}
}  // namespace

QString FloatToIniText(double v) {
  if (std::isfinite(v) && std::fabs(v) < 1e15 && std::fabs(v) >= 1e-4)
    return QString::number(v, 'g', 15);
  if (v == 0) return QStringLiteral("0");
  return QString::number(v, 'g', 17);
}

TIniFile::TIniFile(const QString& fileName) : fileName_(fileName) {
  // Only a regular file of at most 64 MiB is ours: a folder, FIFO or device
  // named as a settings file reads as a missing one.
  QByteArray data;
  if (!fileName_.isEmpty() && ReadRegularFile(fileName_, 64ll * 1024 * 1024, &data)) {
    auto toUtf16 = QStringDecoder(QStringDecoder::Utf8);
    QString text = toUtf16(data);
    if (toUtf16.hasError()) text = QString::fromLatin1(data);
    SetText(text);
  }
  dirty_ = false;
}

TIniFile::~TIniFile() {
  if (dirty_) UpdateFile(nullptr);
}

void TIniFile::SetText(const QString& input) {
  sections_.clear();
  QString text = input;
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  Section* cur = nullptr;
  const auto lines = text.split('\n');
  for (QString line : lines) {
    if (line.endsWith('\r')) line.chop(1);
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(';')) continue;
    if (t.startsWith('[')) {
      int close = t.indexOf(']');
      QString name = (close > 0 ? t.mid(1, close - 1) : t.mid(1)).trimmed();
      cur = &sectionFor(name);
      continue;
    }
    if (!cur) continue;
    int eq = line.indexOf('=');
    QString key = (eq < 0 ? line : line.left(eq)).trimmed();
    QString value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
    if (key.isEmpty()) continue;
    bool found = false;
    for (auto& e : cur->entries)
      if (sameName(e.key, key)) { found = true; break; }  // first occurrence wins, as the component library reads
    if (!found) cur->entries.push_back({key, value});
  }
  dirty_ = true;
}

QString TIniFile::Text() const {
  QString out;
  for (const auto& s : sections_) {
    out += '[' + s.name + "]\n";
    for (const auto& e : s.entries) out += e.key + '=' + e.value + '\n';
    out += '\n';
  }
  return out;
}

const TIniFile::Section* TIniFile::findSection(const QString& name) const {
  for (const auto& s : sections_)
    if (sameName(s.name, name)) return &s;
  return nullptr;
}

TIniFile::Section& TIniFile::sectionFor(const QString& name) {
  for (auto& s : sections_)
    if (sameName(s.name, name)) return s;
  sections_.push_back({name, {}});
  return sections_.back();
}

const QString* TIniFile::findValue(const QString& section, const QString& key) const {
  const Section* s = findSection(section);
  if (!s) return nullptr;
  for (const auto& e : s->entries)
    if (sameName(e.key, key)) return &e.value;
  return nullptr;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  const QString* v = findValue(section, key);
  return v ? *v : def;
}

long long TIniFile::ReadInt64(const QString& section, const QString& key, long long def) const {
  const QString* v = findValue(section, key);
  long long out = 0;
  return v && parseInteger(*v, &out) ? out : def;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
  long long v = ReadInt64(section, key, def);
  if (v < INT32_MIN || v > INT32_MAX) return def;
  return static_cast<int>(v);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
  return ReadInt64(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double def) const {
  const QString* v = findValue(section, key);
  if (!v) return def;
  QString s = v->trimmed();
  bool ok = false;
  double d = s.toDouble(&ok);
  if (!ok) {
    // Files written under a comma locale: accept a single ',' as the separator.
    QString c = s;
    c.replace(',', '.');
    d = c.toDouble(&ok);
  }
  return ok && std::isfinite(d) ? d : def;
}

unsigned TIniFile::ReadColor(const QString& section, const QString& key, unsigned def) const {
  long long v = ReadInt64(section, key, static_cast<long long>(def));
  return static_cast<unsigned>(v & 0xFFFFFFFFll);
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  Section& s = sectionFor(section);
  QString clean = value;
  clean.replace('\n', ' ').replace('\r', ' ');  // one line per value, or the file breaks
  for (auto& e : s.entries)
    if (sameName(e.key, key)) {
      if (e.value != clean) { e.value = clean; dirty_ = true; }
      return;
    }
  s.entries.push_back({key, clean});
  dirty_ = true;
}

void TIniFile::WriteInteger(const QString& section, const QString& key, long long value) {
  WriteString(section, key, QString::number(value));
}
void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
void TIniFile::WriteFloat(const QString& section, const QString& key, double value) {
  WriteString(section, key, FloatToIniText(value));
}
void TIniFile::WriteColor(const QString& section, const QString& key, unsigned value) {
  WriteString(section, key, QString::number(value));
}

bool TIniFile::SectionExists(const QString& section) const { return findSection(section) != nullptr; }
bool TIniFile::ValueExists(const QString& section, const QString& key) const { return findValue(section, key) != nullptr; }

QStringList TIniFile::ReadSections() const {
  QStringList out;
  for (const auto& s : sections_) out << s.name;
  return out;
}

QStringList TIniFile::ReadSection(const QString& section) const {
  QStringList out;
  if (const Section* s = findSection(section))
    for (const auto& e : s->entries) out << e.key;
  return out;
}

void TIniFile::EraseSection(const QString& section) {
  for (auto it = sections_.begin(); it != sections_.end(); ++it)
    if (sameName(it->name, section)) { sections_.erase(it); dirty_ = true; return; }
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
  for (auto& s : sections_)
    if (sameName(s.name, section))
      for (auto it = s.entries.begin(); it != s.entries.end(); ++it)
        if (sameName(it->key, key)) { s.entries.erase(it); dirty_ = true; return; }
}

void TIniFile::Clear() {
  if (!sections_.empty()) dirty_ = true;
  sections_.clear();
}

bool TIniFile::UpdateFile(QString* error) {
  if (fileName_.isEmpty()) {
    if (error) *error = QStringLiteral("no file name");
    return false;
  }
  if (!WriteFileAtomic(fileName_, Text().toUtf8(), error)) return false;
  dirty_ = false;
  return true;
}

}  // namespace vcl
