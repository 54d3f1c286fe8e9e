#pragma once
// Ini files with the component library's semantics.
//
// Sections and keys compare case-insensitively but keep the spelling and the
// order in which they first appeared. Spaces around '=' are trimmed. Booleans
// are written 1/0 and any non-zero integer reads as true; colours are decimal
// integers with red in the low byte; floating-point numbers use '.'. A missing
// or unreadable file, or a missing or garbled value, gives the default.
// Files are UTF-8 without a byte-order mark (one at the start is skipped).
// Changes are kept in memory until UpdateFile() or destruction, which writes
// a temporary file beside the target and renames it over the target, so an
// interrupted write never destroys the old file.
#include <QString>
#include <QStringList>
#include <QDateTime>
#include <vector>

namespace vcl {

class TIniFile {
public:
  explicit TIniFile(const QString& fileName);
  ~TIniFile();  // writes pending changes (errors are swallowed: call UpdateFile to see them)
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  const QString& FileName() const { return fileName_; }

  QString ReadString(const QString& section, const QString& key, const QString& def) const;
  int ReadInteger(const QString& section, const QString& key, int def) const;
  long long ReadInt64(const QString& section, const QString& key, long long def) const;
  bool ReadBool(const QString& section, const QString& key, bool def) const;
  double ReadFloat(const QString& section, const QString& key, double def) const;
  unsigned ReadColor(const QString& section, const QString& key, unsigned def) const;

  void WriteString(const QString& section, const QString& key, const QString& value);
  void WriteInteger(const QString& section, const QString& key, long long value);
  void WriteBool(const QString& section, const QString& key, bool value);
  void WriteFloat(const QString& section, const QString& key, double value);
  void WriteColor(const QString& section, const QString& key, unsigned value);

  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  QStringList ReadSections() const;
  QStringList ReadSection(const QString& section) const;  // key names, in order
  void EraseSection(const QString& section);
  void DeleteKey(const QString& section, const QString& key);
  void Clear();

  // Writes the file now (temporary file + rename). False with a message on failure.
  bool UpdateFile(QString* error = nullptr);
  bool Modified() const { return dirty_; }

  // Parses ini text into this object (replacing its content); used by tests and readers of in-memory data.
  void SetText(const QString& text);
  QString Text() const;

private:
  struct Entry { QString key, value; };
  struct Section { QString name; std::vector<Entry> entries; };
  const Section* findSection(const QString& name) const;
  Section& sectionFor(const QString& name);
  const QString* findValue(const QString& section, const QString& key) const;

  QString fileName_;
  std::vector<Section> sections_;
  bool dirty_ = false;
};

// Formats a floating-point number with '.' and no exponent for ordinary values.
QString FloatToIniText(double v);

}  // namespace vcl
