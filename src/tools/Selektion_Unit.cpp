/*
 * Holds the selection tool's options in a window and keeps them in the settings file. Wand mode
 * and size live in two globals that the controls write at once, while intensity and grip changes
 * are reported through the callbacks in Target, each tested before its call. Loading happens at
 * the end of the constructor and saving in closeEvent, both through RW_Ini. The settings form two
 * groups because the grip values are written only when a document is present.
 */
#include "tools/Selektion_Unit.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "imagepack/view/ViewTypes.h"
#include "platform/Paths.h"
#include "vcl/IniFiles.h"

TSelectionDialog* SelectionDialog = nullptr;
// The mode counts from 0 in the order of the radio items, so 1 is "Pixel Exclusive"; the settings
// file holds it as 2.
int MagicWandMode = 1, MagicWandSize = 1;

namespace {
template <class T>
T* named(T* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}
// The keys a close without a document leaves as they are stored.
const char* const kDocumentKeys[] = {"Magicwandmode", "Magicwandsize"};
}  // namespace

// Ties each option box to its bit for SelectionOptions. The boxes are pointers to members, so one
// static table serves any dialog; a further option needs its box and a row here.
const std::vector<TSelectionDialog::TOptionBit>& TSelectionDialog::OptionBits() {
  static const std::vector<TOptionBit> bits = {
      {&TSelectionDialog::SelAnimated_AdvOfficeCheckBox, iesoAnimated},
      {&TSelectionDialog::filledselection_AdvOfficeCheckBox, iesoFilled},
      {&TSelectionDialog::CutBorder_AdvOfficeCheckBox, iesoCutBorders},
      {&TSelectionDialog::Outer_AdvOfficeCheckBox, iesoMarkOuter},
      {&TSelectionDialog::Scroll_AdvOfficeCheckBox, iesoCanScroll},
  };
  return bits;
}

TSelectionDialog::TSelectionDialog(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("SelectionDialog"));
  setWindowTitle(QStringLiteral("Selection Eigenschaften"));
  vcl::SetTag(this, 964);
  auto* v = new QVBoxLayout(this);
  // The layout is passed separately from the parent because the boxes go partly into the groups
  // and partly into the window itself.
  const auto box = [](QWidget* parent, QLayout* l, const char* name, const char* caption, bool on) {
    auto* b = named(new vcl::TAdvOfficeCheckBox(parent, QString::fromUtf8(caption)), name);
    b->SetChecked(on);
    l->addWidget(b);
    return b;
  };

  auto* grip = new QGroupBox(QStringLiteral("Grip"), this);
  auto* gl = new QVBoxLayout(grip);
  Grip_size = named(new vcl::TAdvSpinEdit(grip, 1, 10, 4), "Grip_size");
  Grip_size->SetHint(QStringLiteral("Größe der Eckpunkte"));
  ColorBoxColor1 = named(new vcl::TColorSelector(grip, 0x008000), "ColorBoxColor1");
  ColorBoxColor1->setText(QStringLiteral("Color 1"));
  ColorBoxColor2 = named(new vcl::TColorSelector(grip, 0x00FF00), "ColorBoxColor2");
  ColorBoxColor2->setText(QStringLiteral("Color 2"));
  for (QWidget* w : std::initializer_list<QWidget*>{Grip_size, ColorBoxColor1, ColorBoxColor2}) gl->addWidget(w);
  // Has no settings key, so a new dialog starts with it on.
  ExtendedSelection_AdvOfficeCheckBox = box(grip, gl, "ExtendedSelection_AdvOfficeCheckBox", "sechs Grips", true);
  v->addWidget(grip);

  auto* wand = new QGroupBox(QStringLiteral("Magicwand"), this);
  auto* wl = new QVBoxLayout(wand);
  Magicwand_RadioGroup = named(new vcl::TRadioGroup(wand, QStringLiteral("Zauberstab")), "Magicwand_RadioGroup");
  Magicwand_RadioGroup->SetItems(
      {QStringLiteral("Pixel Inclusive"), QStringLiteral("Pixel Exclusive"), QStringLiteral("Pixel Global")});
  wl->addWidget(Magicwand_RadioGroup);
  Maxfilter_AdvOfficeCheckBox = box(wand, wl, "Maxfilter_AdvOfficeCheckBox", "remove Black hole", false);
  Magicwandsize_AdvSpinEdit = named(new vcl::TAdvSpinEdit(wand, 1, 10, 1), "Magicwandsize_AdvSpinEdit");
  Magicwandsize_AdvSpinEdit->SetHint(QStringLiteral("Pixelradius für Farbauswahl"));
  wl->addWidget(Magicwandsize_AdvSpinEdit);
  v->addWidget(wand);

  Outer_AdvOfficeCheckBox = box(this, v, "Outer_AdvOfficeCheckBox", "Außenbereich markieren", false);
  filledselection_AdvOfficeCheckBox = box(this, v, "filledselection_AdvOfficeCheckBox", "Bereich invertiert Anzeigen", false);
  CutBorder_AdvOfficeCheckBox = box(this, v, "CutBorder_AdvOfficeCheckBox", "Rand begrenzt nicht", false);
  Scroll_AdvOfficeCheckBox = box(this, v, "Scroll_AdvOfficeCheckBox", "beim verschieben Bild scrollen", true);
  SelAnimated_AdvOfficeCheckBox = box(this, v, "SelAnimated_AdvOfficeCheckBox", "Selektion animiert", true);
  delaydisplay_AdvOfficeCheckBox =
      box(this, v, "delaydisplay_AdvOfficeCheckBox", "verzögerte Anzeige beim verschieben", true);
  v->addWidget(new vcl::TLabel(this, QStringLiteral("0 . . . . . . . 25 . . . . . . . 50 . . . . . . . 75 . . . . . . .100%")));
  // The position runs from 1 to 255 although the scale above it is in percent; 128 is about the
  // middle. Neither this bar nor the corner radius below has a settings key, so a new dialog
  // starts them at 255 and 20.
  Intensity_AdvTrackBar = named(new vcl::TAdvTrackBar(this, 1, 255, 255), "Intensity_AdvTrackBar");
  Intensity_AdvTrackBar->setOrientation(Qt::Horizontal);
  Intensity_AdvTrackBar->SetHint(QStringLiteral("Deckungsstärke für Einfügen"));
  v->addWidget(Intensity_AdvTrackBar);
  Rundeck_AdvSpinEdit = named(new vcl::TAdvSpinEdit(this, 1, 100, 20), "Rundeck_AdvSpinEdit");
  Rundeck_AdvSpinEdit->SetCaption(QStringLiteral("Radius für Rundeck "));
  v->addWidget(Rundeck_AdvSpinEdit);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  OK_AdvGlowButton = named(new vcl::TAdvGlowButton(this, QStringLiteral("Übernehmen")), "OK_AdvGlowButton");
  Cancel_AdvGlowButton = named(new vcl::TAdvGlowButton(this, QStringLiteral("Abbrechen")), "Cancel_AdvGlowButton");
  buttons->addWidget(OK_AdvGlowButton);
  buttons->addWidget(Cancel_AdvGlowButton);
  v->addLayout(buttons);

  // The choices are the tool's globals: they follow each other.
  connect(Magicwand_RadioGroup, &vcl::TRadioGroup::Changed, this, [](int i) { MagicWandMode = i; });
  connect(Magicwandsize_AdvSpinEdit, &QSpinBox::valueChanged, this, [](int n) { MagicWandSize = n; });
  // Hands on the raw position, not a percentage.
  connect(Intensity_AdvTrackBar, &QSlider::valueChanged, this, [this](int p) {
    if (Target.Intensity) Target.Intensity(p);
  });
  // Shared by the four grip controls. It carries no values, so the receiver has to read the
  // controls itself.
  const auto grips = [this] {
    if (Target.GripsChanged) Target.GripsChanged();
  };
  connect(Grip_size, &QSpinBox::valueChanged, this, grips);
  connect(ColorBoxColor1, &vcl::TColorSelector::ColorSelected, this, grips);
  connect(ColorBoxColor2, &vcl::TColorSelector::ColorSelected, this, grips);
  // clicked, unlike toggled, does not fire when code sets the box, so only the user's own change
  // is reported.
  connect(ExtendedSelection_AdvOfficeCheckBox, &QCheckBox::clicked, this, grips);
  // Reports the grips once more, then closes; close leads to closeEvent, which saves.
  connect(OK_AdvGlowButton, &QToolButton::clicked, this, [this] {
    if (Target.GripsChanged) Target.GripsChanged();
    close();
  });
  connect(Cancel_AdvGlowButton, &QToolButton::clicked, this, [this] { close(); });

  using forms::TKeyType;
  // The two wand keys are bound to the globals and not to controls, so RW_Ini has to copy them
  // into the controls after reading. A stored mode of 3 becomes 2 in the global, the third radio
  // item; the limits 1 to 3 keep the subtraction from leaving 0 to 2.
  settings_.Add({
      {"Form_Top", TKeyType::Int, 100, {}, forms::FormTop(this)},
      {"Form_Left", TKeyType::Int, 300, {}, forms::FormLeft(this)},
      {"CutBorder", TKeyType::Bool, false, {}, forms::Bind(CutBorder_AdvOfficeCheckBox)},
      // The settings count the modes from 1; the tool from 0.
      {"Magicwandmode", TKeyType::Int, 2, forms::Clamped(1, 3),
       {[] { return QVariant(MagicWandMode + 1); }, [](const QVariant& v) { MagicWandMode = v.toInt() - 1; }}},
      {"Magicwandsize", TKeyType::Int, 1, forms::Clamped(1, 10), forms::Bind(MagicWandSize)},
      {"Blackhole", TKeyType::Bool, false, {}, forms::Bind(Maxfilter_AdvOfficeCheckBox)},
      {"Outer", TKeyType::Bool, false, {}, forms::Bind(Outer_AdvOfficeCheckBox)},
      {"FilledSelection", TKeyType::Bool, false, {}, forms::Bind(filledselection_AdvOfficeCheckBox)},
      {"Scroll", TKeyType::Bool, false, {}, forms::Bind(Scroll_AdvOfficeCheckBox)},
      {"DelyDisplay", TKeyType::Bool, false, {}, forms::Bind(delaydisplay_AdvOfficeCheckBox)},
      {"Animated", TKeyType::Bool, true, {}, forms::Bind(SelAnimated_AdvOfficeCheckBox)},
  });
  // A group of its own so that RW_Ini can leave these keys out when it writes without a document.
  grips_.Add({
      {"Color1", TKeyType::Color, 0x008000u, {}, forms::Bind(ColorBoxColor1)},
      {"Color2", TKeyType::Color, 0x00FF00u, {}, forms::Bind(ColorBoxColor2)},
      {"GripSize", TKeyType::Int, 4, forms::Clamped(1, 10), forms::Bind(Grip_size)},
  });
  // Must stay last: the bindings reach into controls and settings groups that are filled above.
  RW_Ini(true);
}

// Sizing and moving are always on; checked boxes add their bits. With only the animated and scroll
// boxes checked, the result is these two plus iesoAnimated and iesoCanScroll.
uint32_t TSelectionDialog::SelectionOptions() const {
  uint32_t o = iesoSizeable | iesoMoveable;
  for (const TOptionBit& b : OptionBits())
    if ((this->*b.box)->Checked()) o |= b.bit;
  return o;
}

// Reads both groups when read_ini is true and writes them otherwise. If Target has no HasDocument
// callback, a document is taken to be present.
void TSelectionDialog::RW_Ini(bool read_ini) {
  vcl::TIniFile ini(platform::SettingsFile());
  if (read_ini) {
    settings_.Read(ini);
    grips_.Read(ini);
    // Blocked so that bringing the controls in line with the globals does not write the globals
    // again through the change handlers.
    const QSignalBlocker quietMode(Magicwand_RadioGroup), quietSize(Magicwandsize_AdvSpinEdit);
    Magicwand_RadioGroup->SetItemIndex(std::clamp(MagicWandMode, 0, 2));
    Magicwandsize_AdvSpinEdit->SetValue(MagicWandSize);
    return;
  }
  // Without a document the wand's and the grips' values are not the
  // document's: what is stored stays.
  const bool document = !Target.HasDocument || Target.HasDocument();
  // settings_.Write stores its whole group, the wand keys included, so their old text is set aside
  // first. With "3" stored and the global at 0, the write leaves 1 and the loop below puts "3"
  // back.
  std::vector<std::pair<const char*, QString>> kept;
  if (!document)
    for (const char* key : kDocumentKeys)
      if (ini.ValueExists(settings_.Section(), QLatin1String(key)))
        kept.emplace_back(key, ini.ReadString(settings_.Section(), QLatin1String(key), QString()));
  settings_.Write(ini);
  if (!document)
    for (const char* key : kDocumentKeys) {
      // Deleting first covers a key that was not there before: nothing was set aside for it, so it
      // is absent again afterwards.
      ini.DeleteKey(settings_.Section(), QLatin1String(key));
      // This compares pointers, not text; it works because both sides come from the kDocumentKeys
      // array.
      for (const auto& [k, value] : kept)
        if (k == key) ini.WriteString(settings_.Section(), QLatin1String(key), value);
    }
  if (document) grips_.Write(ini);
  ini.UpdateFile();
}

// The buttons and Escape go through close and so arrive here, which makes this the one place that
// saves.
void TSelectionDialog::closeEvent(QCloseEvent* e) {
  RW_Ini(false);
  QWidget::closeEvent(e);
}

// A plain QWidget, unlike a QDialog, does not close on Escape by itself. Calling close and not
// hide keeps the saving in closeEvent.
void TSelectionDialog::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}
