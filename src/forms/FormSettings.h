#pragma once
// A window's part of Mervalo.ini as one table: its section, and per key the
// type, the default, the range a read value must keep and the place the
// value lives (a control, a variable, the window's position). Reading and
// writing walk the table with one loop each; tests walk the same table.
//
//   Settings().Add({
//       {"Top", TKeyType::Int, 100, {}, forms::FormTop(this)},
//       {"Style", TKeyType::Int, 7, forms::WithinOrDefault(0, 13), forms::Bind(Style_ComboBox)},
//       {"DPI", TKeyType::Bool, false, {}, forms::Bind(DPI_CheckBox)},
//   });
//
// Values are read with the ini class's rules (a missing or garbled value gives
// the default), then held to the row's range, then handed to the bound place.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <climits>
#include <functional>
#include <initializer_list>
#include <vector>

class QAbstractButton;
class QFontComboBox;
class QLineEdit;
class QObject;
class QWidget;

namespace vcl {
class TIniFile;
}

namespace forms {

// Int: a whole number (also a list index); Bool: written 1/0; Color: a packed
// colour (red in the low byte), read as its 24 colour bits; Text: a string;
// Float: a decimal number written with '.' (its range is the bound
// control's own: a float spin edit clamps what it is given).
enum class TKeyType { Int, Bool, Color, Text, Float };

// What a read value must be, and what becomes of one that is not.
struct TKeyRange {
  enum TOutside {
    Clamp,    // the nearest end of min..max
    Default,  // the row's default
    Replace,  // replacement
    Keep,     // nothing is handed over: the place keeps what it has
  };
  int min = INT_MIN, max = INT_MAX;  // Int and Color rows
  QStringList texts;                 // Text rows: the texts taken (empty: any)
  TOutside outside = Clamp;
  int replacement = 0;
};
TKeyRange Clamped(int min, int max);
TKeyRange AtLeast(int min);
TKeyRange WithinOr(int min, int max, int otherwise);
TKeyRange WithinOrDefault(int min, int max);
TKeyRange WithinOrKept(int min, int max);
TKeyRange OneOf(const QStringList& texts);  // any other text gives the default

// Where a row's value lives: how to fetch it for writing and hand it over after reading.
struct TBinding {
  std::function<QVariant()> get;
  std::function<void(const QVariant&)> set;
};
// A control: slider, spin edit (whole or decimal), check box, combo box or
// radio group index, colour selector.
TBinding Bind(QObject* control);
TBinding Bind(int& value);
TBinding Bind(bool& value);
TBinding Bind(QString& value);
// Always written as this value; nothing reads it back.
TBinding Constant(const QVariant& value);
// Read into the place, never written (a value only an edited file changes).
TBinding ReadOnly(TBinding b);
// The text of an edit field, the family of a font list, the "down" state of
// a toggle button.
TBinding BindText(QLineEdit* edit);
TBinding BindFontName(QFontComboBox* fonts);
TBinding BindDown(QAbstractButton* toggle);
// The window's position and height.
TBinding FormTop(QWidget* w);
TBinding FormLeft(QWidget* w);
TBinding FormHeight(QWidget* w);
TBinding FormWidth(QWidget* w);

// The value of a control as the settings keep it (index, position, checked,
// colour); invalid for a kind of control they do not know.
QVariant ControlValue(const QObject* control);
// Gives a control a value; false for a kind of control the settings do not know.
bool SetControlValue(QObject* control, const QVariant& v);

enum TKeyFlag : unsigned {
  kWriteOnly = 1u << 0,  // written at close, never read (a value another window expects)
};

struct TSettingKey {
  QString key;
  TKeyType type;
  QVariant def;
  TKeyRange range = {};
  TBinding bound = {};
  unsigned flags = 0;
};

class TSettings {
public:
  explicit TSettings(QString section = QString()) : section_(std::move(section)) {}
  const QString& Section() const { return section_; }
  void SetSection(const QString& s) { section_ = s; }
  // The rows live in the program-named MervaloPro.ini (FormPosFile) instead
  // of Mervalo.ini.
  void UseProgramNamedFile(bool on = true) { programNamed_ = on; }

  void Add(TSettingKey k);
  void Add(std::initializer_list<TSettingKey> keys);
  const std::vector<TSettingKey>& Keys() const { return keys_; }
  const TSettingKey* Find(const QString& key) const;  // by name, ignoring case
  // Another default for a row (a program that shares a section but not its
  // defaults); false when there is no such row.
  bool SetDefault(const QString& key, const QVariant& def);

  // The value a row takes from the file, held to its range; invalid when the
  // range says the place keeps what it has.
  QVariant ReadValue(const vcl::TIniFile& ini, const TSettingKey& k) const;
  // Every row in table order: read and hand over, or fetch and write.
  void Read(const vcl::TIniFile& ini) const;
  void Write(vcl::TIniFile& ini) const;
  // The same against the settings file of the program folder. Writing gives
  // false and the reason when the file could not be written.
  void Read() const;
  bool Write(QString* error) const;

private:
  QString file() const;
  QString section_;
  std::vector<TSettingKey> keys_;
  bool programNamed_ = false;
};

// The geometry file of the dialogs that keep only their place (the program
// folder's MervaloPro.ini), and a window's place in it: section keys
// "Form_Top" (default 80), "Form_Left" (100), "Form_height" and "Form_width"
// (default: the window's current size). Errors are swallowed.
QString FormPosFile();
void RW_FormPos(QWidget* form, const QString& section, bool read);

}  // namespace forms
