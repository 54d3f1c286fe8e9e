// One loop reads a window's settings table and one writes it.
#include "forms/FormSettings.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>

#include "platform/Paths.h"
#include "vcl/IniFiles.h"
#include "vcl/Controls.h"
#include "vcl/IniFiles.h"

namespace forms {

// An outside number moves to the nearer bound: with 0 to 100, a stored 250 is read as 100.
TKeyRange Clamped(int min, int max) { return {min, max, {}, TKeyRange::Clamp, 0}; }
TKeyRange AtLeast(int min) { return Clamped(min, INT_MAX); }
// ReadValue returns the replacement as it is, without checking it against min and max.
TKeyRange WithinOr(int min, int max, int otherwise) { return {min, max, {}, TKeyRange::Replace, otherwise}; }
TKeyRange WithinOrDefault(int min, int max) { return {min, max, {}, TKeyRange::Default, 0}; }
// For an outside value ReadValue returns an invalid QVariant and Read skips the setter, so the
// control stays as it was.
TKeyRange WithinOrKept(int min, int max) { return {min, max, {}, TKeyRange::Keep, 0}; }
// The number limits stay wide open because a text row is tested against the list alone. The match
// is case-sensitive, and an empty list lets every text through.
TKeyRange OneOf(const QStringList& texts) { return {INT_MIN, INT_MAX, texts, TKeyRange::Default, 0}; }

// The first cast that succeeds decides, so a derived kind has to stand before its base. Null or an
// object of another kind gives an invalid QVariant.
QVariant ControlValue(const QObject* o) {
  // The colour selector is a tool button and the radio group a group box:
  // they are asked before the kinds they derive from.
  if (auto* sel = qobject_cast<const vcl::TColorSelector*>(o)) return int(sel->SelectedColor());
  if (auto* g = qobject_cast<const vcl::TRadioGroup*>(o)) return g->ItemIndex();
  if (auto* a = qobject_cast<const QAction*>(o)) return a->isChecked();
  if (auto* b = qobject_cast<const QAbstractButton*>(o)) return b->isChecked();
  if (auto* s = qobject_cast<const QAbstractSlider*>(o)) return s->value();
  if (auto* sp = qobject_cast<const QSpinBox*>(o)) return sp->value();
  if (auto* d = qobject_cast<const QDoubleSpinBox*>(o)) return d->value();
  // Stores the position and not the text, so reordering the items changes what a stored number
  // selects.
  if (auto* c = qobject_cast<const QComboBox*>(o)) return c->currentIndex();
  if (auto* t = qobject_cast<const QTabWidget*>(o)) return t->currentIndex();
  return {};
}

// Keeps the order of ControlValue, so a value goes back into the property it came from. Qt's
// sliders and spin boxes limit a value to their own range, which therefore has to be set before
// the settings are read.
bool SetControlValue(QObject* o, const QVariant& v) {
  if (auto* sel = qobject_cast<vcl::TColorSelector*>(o)) sel->SetSelectedColor(vcl::TColor(v.toLongLong()));
  else if (auto* g = qobject_cast<vcl::TRadioGroup*>(o)) g->SetItemIndex(v.toInt());
  else if (auto* a = qobject_cast<QAction*>(o)) a->setChecked(v.toBool());
  else if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setChecked(v.toBool());
  else if (auto* s = qobject_cast<QAbstractSlider*>(o)) s->setValue(v.toInt());
  else if (auto* sp = qobject_cast<QSpinBox*>(o)) sp->setValue(v.toInt());
  else if (auto* d = qobject_cast<QDoubleSpinBox*>(o)) d->setValue(v.toDouble());
  else if (auto* c = qobject_cast<QComboBox*>(o)) c->setCurrentIndex(v.toInt());
  else if (auto* t = qobject_cast<QTabWidget*>(o)) t->setCurrentIndex(v.toInt());
  else return false;
  return true;
}

// Holds the bare pointer, so the control must outlive every use of the binding. An unsupported
// kind is passed over silently, as the result of SetControlValue is dropped.
TBinding Bind(QObject* control) {
  return {[control] { return ControlValue(control); }, [control](const QVariant& v) { SetControlValue(control, v); }};
}

// Captures the variable by reference: it must live as long as the settings table that holds the
// row.
TBinding Bind(int& value) {
  return {[&value] { return QVariant(value); }, [&value](const QVariant& v) { value = v.toInt(); }};
}

TBinding Bind(bool& value) {
  return {[&value] { return QVariant(value); }, [&value](const QVariant& v) { value = v.toBool(); }};
}

TBinding Bind(QString& value) {
  return {[&value] { return QVariant(value); }, [&value](const QVariant& v) { value = v.toString(); }};
}

// Without a setter Read skips the row, while each Write stores the same value again.
TBinding Constant(const QVariant& value) {
  return {[value] { return value; }, {}};
}

// Without a getter Write skips the row, so the table never changes that entry in the file.
TBinding ReadOnly(TBinding b) {
  b.get = nullptr;
  return b;
}

// Line edits need a binding of their own because ControlValue has no branch for them.
TBinding BindText(QLineEdit* e) {
  return {[e] { return QVariant(e->text()); }, [e](const QVariant& v) { e->setText(v.toString()); }};
}

// A font box is also a QComboBox, so Bind would store its index, which shifts with the installed
// fonts; the family name does not.
TBinding BindFontName(QFontComboBox* f) {
  return {[f] { return QVariant(f->currentFont().family()); },
          [f](const QVariant& v) { f->setCurrentFont(QFont(v.toString())); }};
}

TBinding BindDown(QAbstractButton* b) {
  return {[b] { return QVariant(b->isChecked()); }, [b](const QVariant& v) { b->setChecked(v.toBool()); }};
}

// Each place binding changes one coordinate and passes the current other one along, so the top and
// left rows can be read in either order.
TBinding FormTop(QWidget* w) {
  return {[w] { return QVariant(w->y()); }, [w](const QVariant& v) { w->move(w->x(), v.toInt()); }};
}

TBinding FormLeft(QWidget* w) {
  return {[w] { return QVariant(w->x()); }, [w](const QVariant& v) { w->move(v.toInt(), w->y()); }};
}

TBinding FormHeight(QWidget* w) {
  return {[w] { return QVariant(w->height()); }, [w](const QVariant& v) { w->resize(w->width(), v.toInt()); }};
}

TBinding FormWidth(QWidget* w) {
  return {[w] { return QVariant(w->width()); }, [w](const QVariant& v) { w->resize(v.toInt(), w->height()); }};
}

void TSettings::Add(TSettingKey k) { keys_.push_back(std::move(k)); }

// Elements of an initializer list are const, so the rows are copied here and not moved.
void TSettings::Add(std::initializer_list<TSettingKey> keys) {
  for (const TSettingKey& k : keys) keys_.push_back(k);
}

// Ignores case, as INI keys do, and returns the first match. The row still belongs to the table.
const TSettingKey* TSettings::Find(const QString& key) const {
  for (const TSettingKey& k : keys_)
    if (k.key.compare(key, Qt::CaseInsensitive) == 0) return &k;
  return nullptr;
}

// Changes only the fallback; the control follows at the next Read. False means that no row has
// this key.
bool TSettings::SetDefault(const QString& key, const QVariant& def) {
  for (TSettingKey& k : keys_)
    if (k.key.compare(key, Qt::CaseInsensitive) == 0) {
      k.def = def;
      return true;
    }
  return false;
}

// Turns one file entry into a value its row allows. An invalid result means "leave the control
// alone". The default handed to the reader for a missing key goes through the same range check as
// a stored value.
QVariant TSettings::ReadValue(const vcl::TIniFile& ini, const TSettingKey& k) const {
  const TKeyRange& r = k.range;
  switch (k.type) {
    // The row's range is not applied to Bool and Float values.
    case TKeyType::Bool: return ini.ReadBool(section_, k.key, k.def.toBool());
    case TKeyType::Float: return ini.ReadFloat(section_, k.key, k.def.toDouble());
    case TKeyType::Text: {
      const QString t = ini.ReadString(section_, k.key, k.def.toString());
      if (r.texts.isEmpty() || r.texts.contains(t)) return t;
      // Texts have no nearest value, so every mode except Keep falls back to the default.
      return r.outside == TKeyRange::Keep ? QVariant() : k.def;
    }
    case TKeyType::Int:
    case TKeyType::Color: {
      // Colour selectors hold 24 colour bits; whatever the file has above them is dropped.
      const long long v =
          k.type == TKeyType::Color
              ? static_cast<long long>(ini.ReadColor(section_, k.key, unsigned(k.def.toLongLong())) & 0xFFFFFFu)
              : static_cast<long long>(ini.ReadInteger(section_, k.key, k.def.toInt()));
      // With WithinOr(1, 10, 5) a stored 10 passes here, while a stored 12 goes on to the switch
      // and becomes 5.
      if (v >= r.min && v <= r.max) return k.type == TKeyType::Color ? QVariant(uint(v)) : QVariant(int(v));
      switch (r.outside) {
        case TKeyRange::Clamp: return int(std::clamp<long long>(v, r.min, r.max));
        case TKeyRange::Default: return k.def;
        case TKeyRange::Replace: return r.replacement;
        case TKeyRange::Keep: return {};
      }
    }
  }
  return {};
}

// Setters run in table order, so a change handler set off by one row can still be overruled by a
// later row.
void TSettings::Read(const vcl::TIniFile& ini) const {
  for (const TSettingKey& k : keys_) {
    if ((k.flags & kWriteOnly) || !k.bound.set) continue;
    const QVariant v = ReadValue(ini, k);
    if (v.isValid()) k.bound.set(v);
  }
}

// Ranges are not checked here; an outside value is stored and corrected by the next read. The
// caller still has to call UpdateFile.
void TSettings::Write(vcl::TIniFile& ini) const {
  for (const TSettingKey& k : keys_) {
    if (!k.bound.get) continue;
    const QVariant v = k.bound.get();
    // The row's type picks the conversion, whatever type the getter returned.
    switch (k.type) {
      case TKeyType::Int: ini.WriteInteger(section_, k.key, v.toInt()); break;
      case TKeyType::Bool: ini.WriteBool(section_, k.key, v.toBool()); break;
      case TKeyType::Color: ini.WriteColor(section_, k.key, unsigned(v.toLongLong())); break;
      case TKeyType::Text: ini.WriteString(section_, k.key, v.toString()); break;
      case TKeyType::Float: ini.WriteFloat(section_, k.key, v.toDouble()); break;
    }
  }
}

QString TSettings::file() const { return programNamed_ ? FormPosFile() : platform::SettingsFile(); }

// An empty section means the window stores nothing: its controls are not even set to their
// defaults.
void TSettings::Read() const {
  if (section_.isEmpty()) return;
  const vcl::TIniFile ini(file());
  Read(ini);
}

// Having no section counts as success, since there is nothing to save; otherwise the result is
// that of UpdateFile.
bool TSettings::Write(QString* error) const {
  if (section_.isEmpty()) return true;
  vcl::TIniFile ini(file());
  Write(ini);
  return ini.UpdateFile(error);
}

QString FormPosFile() { return platform::ProgramFolder() + QStringLiteral("MervaloPro.ini"); }

void RW_FormPos(QWidget* form, const QString& section, bool read) {
  if (!form) return;
  vcl::TIniFile ini(FormPosFile());
  if (read) {
    const int top = ini.ReadInteger(section, QStringLiteral("Form_Top"), 80);
    const int left = ini.ReadInteger(section, QStringLiteral("Form_Left"), 100);
    // A form without a stored size keeps its current one, whereas a missing place falls back to
    // fixed coordinates.
    const int height = ini.ReadInteger(section, QStringLiteral("Form_height"), form->height());
    const int width = ini.ReadInteger(section, QStringLiteral("Form_width"), form->width());
    form->move(left, top);
    form->resize(width, height);
    return;
  }
  // A maximised or minimised dialog keeps the bounds it will return to.
  const bool normal = !(form->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
  // pos() includes the window frame and size() does not, which matches move() and resize() above.
  // Taking geometry() here would shift a framed window by its title bar at each save and load.
  const QRect g = normal ? QRect(form->pos(), form->size()) : form->normalGeometry();
  ini.WriteInteger(section, QStringLiteral("Form_Top"), g.top());
  ini.WriteInteger(section, QStringLiteral("Form_Left"), g.left());
  ini.WriteInteger(section, QStringLiteral("Form_height"), g.height());
  ini.WriteInteger(section, QStringLiteral("Form_width"), g.width());
  ini.UpdateFile();
}

}  // namespace forms
