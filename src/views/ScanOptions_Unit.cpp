// The scanner's options dialog, made from the device's descriptions.
#include "views/ScanOptions_Unit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

#include "vcl/Dialogs.h"

using acquire::TConstraint;
using acquire::TOption;
using acquire::TOptionType;
using acquire::TUnit;

namespace acquire {

namespace {
// Settings are kept by option name and not by index, and looked up again when they are restored.
struct TRemembered {
  QString name;
  QVariant value;
};
// One list per device id, held in memory only, so it lasts until ForgetOptions or the end of the
// program.
QHash<QString, std::vector<TRemembered>>& remembered() {
  static QHash<QString, std::vector<TRemembered>> r;
  return r;
}
}  // namespace

// The old entry is removed and the new one appended, so an option that is set again moves to the
// end: mode, depth, then mode again leaves depth, mode. RestoreOptions replays this order.
void RememberOption(const QString& deviceId, const QString& name, const QVariant& value) {
  auto& list = remembered()[deviceId];
  std::erase_if(list, [&](const TRemembered& r) { return r.name == name; });
  list.push_back({name, value});
}

void ForgetOptions() { remembered().clear(); }

void RestoreOptions(IAcquireDevice& device) {
  const auto it = remembered().constFind(device.Info().id);
  if (it == remembered().constEnd()) return;
  // In the order they were set: a mode chosen before a depth keeps the depth valid.
  for (const TRemembered& r : *it) {
    // Read afresh in each round, because setting one option may switch others on or off or change
    // their limits. The vector must also outlive o, which points into it.
    const std::vector<TOption> now = device.Options();
    const TOption* o = FindOption(now, r.name);
    // Options that are gone or cannot be set now are passed over, and the rest are still tried. A
    // button is left out because setting it would trigger its action.
    if (!o || !o->active || !o->settable || o->type == TOptionType::Button) continue;
    int info = 0;
    QString error;
    // The outcome is not looked at: a refused value leaves the device with its own, and the loop
    // goes on.
    device.SetOption(o->index, r.value, &info, &error);
  }
}

}  // namespace acquire

namespace {

QString unitSuffix(TUnit u) {
  switch (u) {
    case TUnit::Pixel: return QStringLiteral(" px");
    case TUnit::Bit: return QStringLiteral(" bit");
    case TUnit::Mm: return QStringLiteral(" mm");
    case TUnit::Dpi: return QStringLiteral(" dpi");
    case TUnit::Percent: return QStringLiteral(" %");
    case TUnit::Microsecond: return QStringLiteral(" µs");
    default: return QString();
  }
}

// For display only: 12.5 of a fixed option reads "12.50", and 300 of an integer option reads
// "300". The value sent to the device is taken from the word list and not from this text.
QString numberText(double v, TOptionType t) {
  return t == TOptionType::Fixed ? QString::number(v, 'f', 2) : QString::number(static_cast<long long>(std::lround(v)));
}

}  // namespace

// The device is held by reference and must outlive the dialog. Settings go to it as they are made,
// not when OK is pressed, so Cancel does not take them back here.
TScanOptions_Form::TScanOptions_Form(QWidget* owner, acquire::IAcquireDevice& device, bool german)
    : TDialogForm(owner, QStringLiteral("ScanOptions_Form"), QString()), device_(device), german_(german) {
  setWindowTitle(device.Info().display.isEmpty() ? device.Info().id : device.Info().display);
  HelpTopic = QStringLiteral("scannen.htm");
  auto* v = new QVBoxLayout(this);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  v->addWidget(scroll_, 1);
  Size_Label = new vcl::TLabel(this);
  Size_Label->setObjectName(QStringLiteral("Size_Label"));
  v->addWidget(Size_Label);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(MakeOkButton());
  buttons->addWidget(MakeCancelButton());
  OK_AdvGlowButton->setText(german ? QStringLiteral("Scannen") : QStringLiteral("Scan"));
  Cancel_AdvGlowButton->setText(german ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel"));
  v->addLayout(buttons);
  resize(460, 560);
  // Needs the scroll area and Size_Label to exist, since it fills the one and ends by writing the
  // size into the other.
  Rebuild();
  Init();
}

// Makes a whole new set of controls from the device's current options and swaps it in, because one
// setting can change which others exist, apply or are allowed. While building_ is set, changed
// ignores signals, so filling the controls sends nothing to the device.
void TScanOptions_Form::Rebuild() {
  building_ = true;
  controls_.clear();
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  const std::vector<TOption> options = device_.Options();
  vcl::TGroupBox* box = nullptr;
  QFormLayout* form = nullptr;
  auto newGroup = [&](const QString& title) {
    box = new vcl::TGroupBox(body, title);
    form = new QFormLayout(box);
    column->addWidget(box);
  };
  for (const TOption& o : options) {
    if (o.type == TOptionType::Group) {
      box = nullptr;  // made when its first shown option comes
      continue;
    }
    // Inactive options do not apply now; tables of values are left to the device's defaults.
    if (!o.active || o.name.isEmpty() || (o.type != TOptionType::String && o.count != 1)) continue;
    // The box is made only when an option is really shown, so a group whose options are all hidden
    // leaves no empty frame. Options without a group get a general heading.
    if (!box) newGroup(o.group.isEmpty() ? (german_ ? QStringLiteral("Optionen") : QStringLiteral("Options")) : o.group);
    QWidget* c = makeControl(o, box);
    if (!c) continue;
    c->setObjectName(o.name);
    c->setToolTip(o.desc);
    // An option that can be read but not set stays visible, greyed out.
    c->setEnabled(o.settable);
    controls_.insert(o.name, c);
    // Check boxes and buttons carry their own caption and take the whole row; the others get the
    // title as a label in front.
    if (o.type == TOptionType::Bool || o.type == TOptionType::Button) form->addRow(c);
    else form->addRow(o.title + QLatin1Char(':'), c);
  }
  column->addStretch();
  // The old controls may be the sender of the change that asked for this.
  if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
  // The old body was taken out beforehand because setWidget deletes a widget it still holds at
  // once, which could destroy a control in the middle of its own signal.
  scroll_->setWidget(body);
  building_ = false;
  showSize();
}

// Each control gets its value before its signal is connected, so showing the value does not count
// as a change. The lambdas copy index and name, since the option itself is gone once Rebuild
// returns.
QWidget* TScanOptions_Form::makeControl(const TOption& o, QWidget* parent) {
  const int index = o.index;
  const QString name = o.name;
  switch (o.type) {
    case TOptionType::Bool: {
      auto* b = new vcl::TCheckBox(parent, o.title);
      b->setChecked(o.value.toBool());
      connect(b, &QCheckBox::toggled, this, [this, index, name](bool on) { changed(index, name, on); });
      return b;
    }
    case TOptionType::Button: {
      auto* b = new vcl::TButton(parent, o.title);
      // The empty QVariant marks a button press; changed uses it to keep presses out of the
      // remembered settings.
      connect(b, &QPushButton::clicked, this, [this, index, name] { changed(index, name, QVariant()); });
      return b;
    }
    case TOptionType::String: {
      if (o.constraint == TConstraint::StringList) {
        auto* c = new vcl::TComboBox(parent);
        c->SetItems(o.strings);
        // A value missing from the list gives -1, which is shown as the first entry; nothing is
        // sent to the device by that.
        c->setCurrentIndex(std::max(0, int(o.strings.indexOf(o.value.toString()))));
        connect(c, &QComboBox::currentTextChanged, this, [this, index, name](const QString& t) { changed(index, name, t); });
        return c;
      }
      auto* e = new vcl::TEdit(parent, o.value.toString());
      // Reported when Return is pressed or the field loses the focus, so the device is not set
      // again for each key.
      connect(e, &QLineEdit::editingFinished, this, [this, e, index, name] { changed(index, name, e->text()); });
      return e;
    }
    case TOptionType::Int:
    case TOptionType::Fixed: {
      if (o.constraint == TConstraint::WordList) {
        auto* c = new vcl::TComboBox(parent);
        QStringList items;
        for (double w : o.words) items << numberText(w, o.type) + unitSuffix(o.unit);
        c->SetItems(items);
        // Comparing doubles exactly works here because the SANE source converts the value and the
        // list entries in the same way.
        const int at = int(o.words.indexOf(o.value.toDouble()));
        c->setCurrentIndex(std::max(0, at));
        // A copy for the lambda, which turns the chosen row back into the unrounded number: an
        // entry shown as "0.33" is still sent in full.
        const QList<double> words = o.words;
        connect(c, &QComboBox::currentIndexChanged, this, [this, index, name, words](int i) {
          if (i >= 0 && i < words.size()) changed(index, name, words[i]);
        });
        return c;
      }
      const bool range = o.constraint == TConstraint::Range;
      if (o.type == TOptionType::Int) {
        auto* s = new vcl::TAdvSpinEdit(parent, range ? int(o.min) : INT_MIN, range ? int(o.max) : INT_MAX,
                                        int(std::lround(o.value.toDouble())));
        s->setSuffix(unitSuffix(o.unit));
        // A step of 0 means that the device names none, and the spin box keeps its own.
        if (range && o.quant >= 1) s->setSingleStep(int(o.quant));
        s->setKeyboardTracking(false);  // one change when the typing ends, not one per key
        connect(s, &QSpinBox::valueChanged, this, [this, index, name](int v) { changed(index, name, double(v)); });
        return s;
      }
      // Without a range the limits are those of SANE's 16.16 fixed point: from -32768 up to 32768
      // less 1/65536, about 32767.99998.
      auto* s = new vcl::TAdvFloatSpinEdit(parent, range ? o.min : -32768.0, range ? o.max : 32767.99998,
                                           o.value.toDouble(), 2);
      s->setSuffix(unitSuffix(o.unit));
      if (range && o.quant > 0) s->setSingleStep(o.quant);
      s->setKeyboardTracking(false);
      connect(s, &QDoubleSpinBox::valueChanged, this, [this, index, name](double v) { changed(index, name, v); });
      return s;
    }
    default:
      return nullptr;
  }
}

// Takes each user change to the device, then decides how much of the dialog must follow. A refusal
// is shown and nothing is remembered; an accepted value is remembered as it was asked for, even if
// the device rounded it.
void TScanOptions_Form::changed(int index, const QString& name, const QVariant& v) {
  if (building_) return;
  int info = 0;
  QString error;
  if (!device_.SetOption(index, v, &info, &error)) {
    vcl::MessageDlg((german_ ? QStringLiteral("Die Einstellung wurde vom Scanner abgelehnt:\n%1")
                             : QStringLiteral("The scanner refused the setting:\n%1"))
                        .arg(error),
                    vcl::TMsgDlgType::mtWarning, vcl::mbOK);
    info = acquire::siReloadOptions;  // show what the device holds
  } else if (!v.isNull()) {
    acquire::RememberOption(device_.Info().id, name, v);
  }
  // An inexact answer also needs a rebuild: if 301 was asked for and the device took 300, the
  // control must show 300. If neither flag is set, only the picture size is refreshed.
  if (info & (acquire::siReloadOptions | acquire::siInexact)) {
    // Not from inside the emitting control's own signal.
    QMetaObject::invokeMethod(this, [this] { Rebuild(); }, Qt::QueuedConnection);
  } else {
    showSize();
  }
}

// Sets an option by name from code, without a message on refusal. The controls are rebuilt either
// way, so they show what the device holds; an unknown name returns false and changes nothing.
bool TScanOptions_Form::SetValue(const QString& name, const QVariant& v) {
  const std::vector<TOption> options = device_.Options();
  const TOption* o = acquire::FindOption(options, name);
  if (!o) return false;
  int info = 0;
  QString error;
  const bool ok = device_.SetOption(o->index, v, &info, &error);
  if (ok && !v.isNull()) acquire::RememberOption(device_.Info().id, o->name, v);
  Rebuild();
  return ok;
}

void TScanOptions_Form::showSize() {
  acquire::TFrameParams p;
  if (!device_.Parameters(&p)) {
    Size_Label->clear();
    return;
  }
  // A height that is unknown before the scan comes as -1 and is shown as a question mark.
  const QString h = p.lines > 0 ? QString::number(p.lines) : QStringLiteral("?");
  Size_Label->setText((german_ ? QStringLiteral("Bildgröße: %1 x %2 Bildpunkte") : QStringLiteral("Picture size: %1 x %2 pixels"))
                          .arg(p.pixelsPerLine)
                          .arg(h));
}
