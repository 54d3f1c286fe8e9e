// The unsharp-mask dialog: its controls and their couplings, the colour
// space and channel choice, the settings [USM] and the viewport preview.
#include "filters/USM_Unit.h"

#include "filters/FilterDialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

#include "vcl/IniFiles.h"
#include "platform/Paths.h"
#include "vcl/Numbers.h"

int USMPreviewCountdown = 0;

// The base call comes first: it changes the value and so runs the valueChanged handler, which arms
// the preview with kRadiusArm. Stepped follows and arms it with kArrowArm; in the other order the
// shorter wait would be the last one set. Stepped is also sent when the value stands at its limit
// and does not move.
void TUSMSpinEdit::stepBy(int steps) {
  vcl::TAdvSpinEdit::stepBy(steps);
  emit Stepped();
}

void TUSMFloatSpinEdit::stepBy(int steps) {
  vcl::TAdvFloatSpinEdit::stepBy(steps);
  emit Stepped();
}

namespace {

// Waits handed to ArmPreview. kRadiusArm also serves the threshold, the edge strengths and the
// angle; kArrowArm serves the arrow steps of both spin edits.
constexpr int kRadiusArm = 3, kMotionArm = 1, kArrowArm = 10;

}  // namespace

TUSM_Form::TUSM_Form(QWidget* owner) : TUSM_Form(owner, false) {}

// With plus set, the constructor stops after the shared settings rows, because the derived
// constructor still has controls and rows to add and must then call FinishSetUp itself. Without
// plus, FinishSetUp is the last step here.
TUSM_Form::TUSM_Form(QWidget* owner, bool plus)
    : EffectDialog(owner, QString::fromLatin1(plus ? "USMPlus_Form" : "USM_Form"),
                   QString::fromLatin1(plus ? "USM+" : "USM")) {
  setWindowTitle(QStringLiteral("Schärfen USM"));
  vcl::SetTag(this, 4110);
  UsePreviewRule(QStringLiteral("USM"));
  // The USM+ constructor calls UseCountdown again with its own counter, so the two dialogs do not
  // share one.
  UseCountdown(USMPreviewCountdown);
  setMinimumSize(700, 530);
  setMaximumSize(1000, 900);
  setSizeGripEnabled(true);
  filters::UseApplyButtons(*this);

  QWidget* body = Body();
  const auto [main, left] = filters::SplitBody(body);
  auto* right = new QVBoxLayout;
  main->addLayout(right, 1);
  // A caption and its control share a row: the caption takes column 0 at row, then the control
  // takes column 1 and row++ moves on.
  int row = 0;
  auto label = [&](const char* name, const char* caption, int tag) { return vcl::NewLabel(body, name, caption, tag); };
  auto valueLabel = [&](vcl::TAdvTrackBar* t, const char* format) { return trackLabels_.Add(body, t, format); };

  // Radius: spin edit in pixels, track bar in tenths.
  USMRadius_AdvSpinEdit = new TUSMFloatSpinEdit(body, 0.2, 2500.0, 1.0, 1);
  USMRadius_AdvSpinEdit->setObjectName(QStringLiteral("USMRadius_AdvSpinEdit"));
  USMRadius_AdvSpinEdit->setSingleStep(0.1);
  left->addWidget(label("RadiusLabel", plus ? "Radius                 Pixel" : "Radius                 Px", 4111), row, 0);
  left->addWidget(USMRadius_AdvSpinEdit, row++, 1);
  // Positions are tenths of a pixel: the start position 10 is the 1.0 of the spin edit, and 2500
  // is 250.0 pixels.
  USMRadius_AdvTrackBar = vcl::NewTrack(body, "USMRadius_AdvTrackBar", plus ? 2 : 1, 2500, 10, 4112);
  left->addWidget(valueLabel(USMRadius_AdvTrackBar, "Radius: %d div 10"), row, 0);
  left->addWidget(USMRadius_AdvTrackBar, row++, 1);
  Hight_AdvOfficeCheckBox =
      new vcl::TAdvOfficeCheckBox(body, plus ? QStringLiteral("max. R = 250") : QStringLiteral("max. Radius = 250"));
  Hight_AdvOfficeCheckBox->setObjectName(QStringLiteral("Hight_AdvOfficeCheckBox"));
  Hight_AdvOfficeCheckBox->SetHint(QStringLiteral("Max. Schärferadius 250 sonst 25"));
  Hight_AdvOfficeCheckBox->SetTag(4113);
  // Ticked before the signals are connected, so no handler runs; the bar was already made with the
  // matching maximum of 2500.
  Hight_AdvOfficeCheckBox->setChecked(true);
  left->addWidget(Hight_AdvOfficeCheckBox, row++, 1);

  // Threshold.
  USMThreshold_AdvSpinEdit = new TUSMSpinEdit(body, 0, 250, 0);
  USMThreshold_AdvSpinEdit->setObjectName(QStringLiteral("USMThreshold_AdvSpinEdit"));
  left->addWidget(label("ThresholdLabel", "Schwellwert                Stufen", 4114), row, 0);
  left->addWidget(USMThreshold_AdvSpinEdit, row++, 1);
  USMThreshold_AdvTrackBar = vcl::NewTrack(body, "USMThreshold_AdvTrackBar", 0, 250, 0, 4115);
  left->addWidget(valueLabel(USMThreshold_AdvTrackBar, "Pos: %d"), row, 0);
  left->addWidget(USMThreshold_AdvTrackBar, row++, 1);

  // Strengths of the two sides of an edge.
  LightEdge_AdvTrackBar = vcl::NewTrack(body, "LightEdge_AdvTrackBar", 0, 500, 100, 4116);
  left->addWidget(valueLabel(LightEdge_AdvTrackBar, "Stärke helle Kanten: %d%%"), row, 0);
  left->addWidget(LightEdge_AdvTrackBar, row++, 1);
  DarkEdge_AdvTrackBar = vcl::NewTrack(body, "DarkEdge_AdvTrackBar", 0, 500, 100, 4117);
  left->addWidget(valueLabel(DarkEdge_AdvTrackBar, "Stärke dunkle Kanten: %d%%"), row, 0);
  left->addWidget(DarkEdge_AdvTrackBar, row++, 1);
  DeLe_AdvOfficeCheckBox = new vcl::TAdvOfficeCheckBox(body, QStringLiteral("helle = dunkle Kante"));
  DeLe_AdvOfficeCheckBox->setObjectName(QStringLiteral("DeLe_AdvOfficeCheckBox"));
  DeLe_AdvOfficeCheckBox->SetTag(4118);
  DeLe_AdvOfficeCheckBox->setChecked(true);
  left->addWidget(DeLe_AdvOfficeCheckBox, row++, 1);

  // Motion blur in place of the Gaussian, with its angle.
  Bewegungsunsch_AdvOfficeCheckBox = new vcl::TAdvOfficeCheckBox(body, QStringLiteral("Bewegungsunschärfe"));
  Bewegungsunsch_AdvOfficeCheckBox->setObjectName(QStringLiteral("Bewegungsunsch_AdvOfficeCheckBox"));
  Bewegungsunsch_AdvOfficeCheckBox->SetTag(822);
  left->addWidget(Bewegungsunsch_AdvOfficeCheckBox, row++, 1);
  MoBlurAngle_AdvTrackBar = vcl::NewTrack(body, "MoBlurAngle_AdvTrackBar", 0, 360, 135, 4119);
  // Disabled like the dial below, because the motion-blur box starts unticked; its handler
  // switches both.
  MoBlurAngle_AdvTrackBar->setEnabled(false);
  left->addWidget(valueLabel(MoBlurAngle_AdvTrackBar, "Winkel: %d°"), row, 0);
  left->addWidget(MoBlurAngle_AdvTrackBar, row++, 1);
  Image1 = new filters::TAngleDial(body);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->SetTag(4120);
  Image1->setEnabled(false);
  left->addWidget(Image1, row++, 1);

  // Colour space and channels.
  BuildChannelChoice(body, this, left, row,
                     {"Farbraum: RGB, CMY(K) oder (L)ab",
                      4121,
                      {{"RGB1", "RGB", 4122},
                       {"CMYK1", "CMY(K)", 4123},
                       {"Lab1", "(L)ab", 4124},
                       {"RGBLuminanz1", "RGB Luminanz", 4125}},
                      {true, true, true, false, false, false, true, true, false, false}});
  // The order of the items above is the numbering of SharpColorSpace: 0 RGB, 1 CMY(K), 2 (L)ab, 3
  // RGB luminance. Moving an item would change what a stored "Farbraum" means.
  RGBLuminanz1 = SpaceItem(3);
  Extended_AdvGlowButton->hide();
  // TUSMPlus_Form replaces this callback with one that also switches its mode group.
  OnSpaceChosen = [this](int i) { RGB1Click(i); };
  OnExtended = [this] { Extended_AdvGlowButtonClick(); };
  OnBoxClicked = [this] { RGB_R_CheckBoxClick(); };
  // Takes no part in the preview or the result; its click only re-arms the countdown.
  Vorschau_CheckBox = vcl::NewCheck(body, "Vorschau_CheckBox", "Vorschau", 4141, false);
  Vorschau_CheckBox->hide();
  // Kept so that AddControlRow can go on below these controls after the constructor has ended.
  left_ = left;
  row_ = row;

  // The preview: the visible part of a copy at 100 %.
  QWidget* previewHost = new QWidget(body);
  auto* previewLayout = new QVBoxLayout(previewHost);
  previewLayout->setContentsMargins(0, 0, 0, 0);
  right->addWidget(previewHost, 1);
  USM_ImageEnView = AddPreviewView(plus ? QStringLiteral("USMPlus_ImageEnView") : QStringLiteral("USM_ImageEnView"));
  previewLayout->addWidget(USM_ImageEnView, 1);
  Label1 = AddOriginalHint();
  Label1->SetTag(4140);
  previewLayout->addWidget(Label1);

  // Couplings and the countdown.
  connect(USMRadius_AdvSpinEdit, &QDoubleSpinBox::valueChanged, this, [this] { USMRadius_AdvSpinEditChange(); });
  connect(USMRadius_AdvTrackBar, &QSlider::valueChanged, this, [this] { USMRadius_AdvTrackBarChange(); });
  connect(USMRadius_AdvSpinEdit, &TUSMFloatSpinEdit::Stepped, this, [this] { USMRadius_AdvSpinEditDownClick(); });
  connect(USMThreshold_AdvSpinEdit, &TUSMSpinEdit::Stepped, this, [this] { USMRadius_AdvSpinEditDownClick(); });
  // Connected before FinishSetUp reads the settings, so a stored unticked state also runs the
  // handler and lowers the maximum of the radius bar.
  connect(Hight_AdvOfficeCheckBox, &QAbstractButton::toggled, this, [this] { Hight_AdvOfficeCheckBoxClick(); });
  connect(USMThreshold_AdvSpinEdit, &QSpinBox::valueChanged, this, [this] { USMThreshold_AdvSpinEditChange(); });
  connect(USMThreshold_AdvTrackBar, &QSlider::valueChanged, this, [this] { USMThreshold_AdvTrackBarChange(); });
  connect(LightEdge_AdvTrackBar, &QSlider::valueChanged, this, [this] { LightEdge_AdvTrackBarChange(true); });
  connect(DarkEdge_AdvTrackBar, &QSlider::valueChanged, this, [this] { LightEdge_AdvTrackBarChange(false); });
  connect(DeLe_AdvOfficeCheckBox, &QAbstractButton::toggled, this, [this] { DeLe_AdvOfficeCheckBoxClick(); });
  connect(Bewegungsunsch_AdvOfficeCheckBox, &QAbstractButton::toggled, this,
          [this] { Bewegungsunsch_AdvOfficeCheckBoxClick(); });
  connect(MoBlurAngle_AdvTrackBar, &QSlider::valueChanged, this, [this] { MoBlurAngle_AdvTrackBarChange(); });
  connect(Vorschau_CheckBox, &QAbstractButton::clicked, this, [this] { Vorschau_CheckBoxClick(); });
  // The dial only moves the bar; the bar's own handler turns the dial back to the same angle
  // through UpdateEverything. The circle ends there, since a slider sends no valueChanged for a
  // position it already has.
  Image1->OnChange = [this](int angle) { MoBlurAngle_AdvTrackBar->SetPosition(angle); };

  // [USM], in the order the file has always had.
  SetPlaceDefaults(80, 100);
  AddPlaceRows();
  using forms::TKeyType;
  // The size limits repeat the minimum and maximum size set above and must change with them. A
  // "Farbraum" outside 0 to 3 falls back to 0 instead of being clamped, as clamping would turn a
  // damaged value into RGB luminance. "FarbChannels" is set anew from the colour space in
  // FormActivate.
  Settings().Add({
      {"Form_Height", TKeyType::Int, 600, forms::Clamped(530, 900), forms::FormHeight(this)},
      {"Form_Width", TKeyType::Int, 800, forms::Clamped(700, 1000), forms::FormWidth(this)},
      {"Hight", TKeyType::Bool, true, {}, forms::Bind(Hight_AdvOfficeCheckBox)},
      {"Radius", TKeyType::Float, 1.0, {}, forms::Bind(USMRadius_AdvSpinEdit)},
      {"Schwelle", TKeyType::Int, 0, forms::Clamped(0, 250), forms::Bind(USMThreshold_AdvSpinEdit)},
      {"FarbChannels", TKeyType::Text, QStringLiteral("RGB"), {}, forms::Bind(SharpChannels)},
      {"Farbraum", TKeyType::Int, 0, forms::WithinOrDefault(0, 3),
       forms::TBinding{[] { return QVariant(int(SharpColorSpace)); },
                       [](const QVariant& v) { SharpColorSpace = uint8_t(v.toInt()); }}},
      // The design's key "Helle=DunkleKanten" cannot be read back from an
      // ini line (the '=' ends the key); this name can.
      {"Helle_DunkleKanten", TKeyType::Bool, true, {}, forms::Bind(DeLe_AdvOfficeCheckBox)},
      {"LightEdgeStaerke", TKeyType::Int, 100, forms::Clamped(0, 500), forms::Bind(LightEdge_AdvTrackBar)},
      {"DarkEdgeStaerke", TKeyType::Int, 100, forms::Clamped(0, 500), forms::Bind(DarkEdge_AdvTrackBar)},
  });
  // USM+ keeps neither the motion blur nor its angle.
  if (plus) return;
  Settings().Add({
      {"MotionUnscharp", TKeyType::Bool, false, {}, forms::Bind(Bewegungsunsch_AdvOfficeCheckBox)},
      {"MoBlurAngle", TKeyType::Int, 135, forms::Clamped(0, 360), forms::Bind(MoBlurAngle_AdvTrackBar)},
  });
  FinishSetUp();
}

// Spans both columns and moves row_ on. Call it before FinishSetUp, which gives the row after the
// last control the stretch.
void TUSM_Form::AddControlRow(QWidget* w) { left_->addWidget(w, row_++, 0, 1, 2); }

// Runs once, after every control and settings row has been added, since Init works with the rows
// known by then. The labels and the dial are brought up to date last, when the values are final.
void TUSM_Form::FinishSetUp() {
  left_->setRowStretch(row_, 1);
  Init();
  // Files written before keep the coupling in the line "Helle=DunkleKanten=<0|1>",
  // which reads as the key "Helle".
  const vcl::TIniFile ini(platform::SettingsFile());
  // Only a missing new key lets the old line count, so a state saved under the new name is not
  // overridden.
  if (!ini.ValueExists(Section(), QStringLiteral("Helle_DunkleKanten"))) {
    const QString old = ini.ReadString(Section(), QStringLiteral("Helle"), QString());
    if (old.startsWith(QLatin1String("DunkleKanten="), Qt::CaseInsensitive)) {
      bool ok = false;
      // "DunkleKanten=" has 13 characters, so the old line "Helle=DunkleKanten=0" gives the value
      // "DunkleKanten=0" and here 0, which unticks the box. Text that is not a number leaves the
      // box as it is.
      const int v = old.mid(13).trimmed().toInt(&ok);
      if (ok) DeLe_AdvOfficeCheckBox->setChecked(v != 0);
    }
  }
  trackLabels_.Show();
  UpdateEverything();
}

// ---- activation ----

void TUSM_Form::FormActivate() {
  // One colour channel of the picture: only RGB or RGB luminance make sense.
  FR_AdvGlowButton->setEnabled(EditChannel == QLatin1Char('A'));
  // Spaces 1 and 2 need all channels and fall back to RGB; 3 is kept.
  if (EditChannel != QLatin1Char('A') && SharpColorSpace != 3) SharpColorSpace = 0;
  if (SharpColorSpace > 3) SharpColorSpace = 0;
  ShowSpace(SharpColorSpace);
  Extended_AdvGlowButton->setVisible(SharpColorSpace == 0);
  // The letters are derived from the space each time the dialog is activated, so the two cannot
  // disagree. In RGB with the channel button down, the ticked boxes then replace "RGB".
  switch (SharpColorSpace) {
    case 1: SharpChannels = QStringLiteral("K"); break;
    case 2: SharpChannels = QStringLiteral("L"); break;
    default: SharpChannels = QStringLiteral("RGB"); break;
  }
  // "Kanalweise" still down from the last showing: the boxes say the channels.
  if (SharpColorSpace == 0 && Extended_AdvGlowButton->isChecked()) Extended_AdvGlowButtonClick();
  trackLabels_.Show();
  UpdateEverything();
  // A repeat applies the stored settings without a preview.
  if (!Repeat) EffectDialog::FormActivate();
}

// ---- the rule ----

filters::TUSMValues TUSM_Form::Values() const {
  // Radius and threshold come from the spin edits, not the bars: a typed radius may lie beyond the
  // end of its bar, and the spin edit still holds it.
  filters::TUSMValues v;
  v.MotionBlur = Bewegungsunsch_AdvOfficeCheckBox->isChecked();
  v.ColorSpace = SharpColorSpace;
  v.Channels = SharpChannels;
  v.Threshold = USMThreshold_AdvSpinEdit->value();
  v.Radius = USMRadius_AdvSpinEdit->value();
  // The bar keeps its angle while motion blur is off, but the result then carries 0.
  v.Angle = v.MotionBlur ? MoBlurAngle_AdvTrackBar->Position() : 0;
  v.DarkStrength = DarkEdge_AdvTrackBar->Position();
  v.LightStrength = LightEdge_AdvTrackBar->Position();
  return v;
}

void TUSM_Form::ComputeOn(TIEBitmap& picture) {
  // Without the UnsharpMask hook the picture stays unchanged. Values is not virtual, so this call
  // takes the plain values even for a derived dialog; TUSMPlus_Form therefore overrides ComputeOn
  // as well.
  if (filters::Shell().UnsharpMask) filters::Shell().UnsharpMask(picture, Values());
}

// ---- colour space and channels ----

void TUSM_Form::RGB1Click(int index) {
  // Clamped because the number is used as a menu index and selects the cases below.
  SharpColorSpace = uint8_t(std::clamp(index, 0, 3));
  ShowSpace(SharpColorSpace);
  // "Kanalweise" starts up again in the new space.
  Extended_AdvGlowButton->setChecked(false);
  Extended_AdvGlowButton->setVisible(SharpColorSpace == 0);
  ShowChannelGroup(-1, false);
  // Called directly so that the boxes, SharpChannels and the preview all follow the new space.
  Extended_AdvGlowButtonClick();
}

// The common end of the space, button and box handlers: it works out SharpChannels from the
// current state and previews at once. With the button up the boxes are reset; with it down they
// are the user's choice and are only read.
void TUSM_Form::Extended_AdvGlowButtonClick() {
  const bool down = Extended_AdvGlowButton->isChecked();
  if (!down) ResetChannelBoxes();
  // Chosen here or reopened, RGB luminance works on all three channels.
  ShowChannelGroup(SharpColorSpace, down);
  switch (SharpColorSpace) {
    // Only RGB depends on the button; the other spaces have fixed letters.
    case 0: SharpChannels = down ? RGBLetters() : QStringLiteral("RGB"); break;
    case 1: SharpChannels = QStringLiteral("K"); break;
    case 2: SharpChannels = QStringLiteral("L"); break;
    default: SharpChannels = QStringLiteral("RGB"); break;
  }
  if (!Repeat) PreviewNow();
}

// At least one channel stays chosen: unticking the last box, for example blue, ticks red, so the
// letters are never empty.
void TUSM_Form::RGB_R_CheckBoxClick() {
  if (!RGB_R_CheckBox->isChecked() && !RGB_G_CheckBox->isChecked() && !RGB_B_CheckBox->isChecked())
    RGB_R_CheckBox->setChecked(true);
  Extended_AdvGlowButtonClick();
}

// ---- couplings ----

void TUSM_Form::USMRadius_AdvSpinEditChange() {
  // Setting the bar runs its handler before SetPosition returns; coupling_ keeps that handler from
  // writing back. With the bar ending at 250, a typed 80.0 asks for position 800, the bar stops at
  // 250, and an unguarded write would turn the 80.0 into 25.0.
  if (!coupling_) {
    coupling_ = true;
    // Rounded, not cut: the spin edit holds tenths, and 2.3 * 10 cut would be 22.
    USMRadius_AdvTrackBar->SetPosition(int(vcl::Round(static_cast<long double>(USMRadius_AdvSpinEdit->value()) * 10)));
    coupling_ = false;
  }
  ArmPreview(kRadiusArm);
}

void TUSM_Form::USMRadius_AdvTrackBarChange() {
  if (!coupling_) {
    coupling_ = true;
    // Position 23 becomes 2.3 pixels.
    USMRadius_AdvSpinEdit->setValue(USMRadius_AdvTrackBar->Position() / 10.0);
    coupling_ = false;
  }
  ArmPreview(kRadiusArm);
}

void TUSM_Form::USMRadius_AdvSpinEditDownClick() { ArmPreview(kArrowArm); }

void TUSM_Form::USMThreshold_AdvTrackBarChange() {
  // When the spin edit leads, its own handler arms the preview, so nothing is left to do here.
  if (coupling_) return;
  coupling_ = true;
  USMThreshold_AdvSpinEdit->setValue(USMThreshold_AdvTrackBar->Position());
  coupling_ = false;
  ArmPreview(kRadiusArm);
}

void TUSM_Form::USMThreshold_AdvSpinEditChange() {
  if (!coupling_) {
    coupling_ = true;
    USMThreshold_AdvTrackBar->SetPosition(USMThreshold_AdvSpinEdit->value());
    coupling_ = false;
  }
  ArmPreview(kRadiusArm);
}

void TUSM_Form::LightEdge_AdvTrackBarChange(bool light) {
  // While the box is ticked the moved bar leads: light at 180 puts dark at 180. The follower's
  // nested call finds coupling_ set and only arms the preview.
  if (DeLe_AdvOfficeCheckBox->isChecked() && !coupling_) {
    coupling_ = true;
    if (light) DarkEdge_AdvTrackBar->SetPosition(LightEdge_AdvTrackBar->Position());
    else LightEdge_AdvTrackBar->SetPosition(DarkEdge_AdvTrackBar->Position());
    coupling_ = false;
  }
  ArmPreview(kRadiusArm);
}

void TUSM_Form::DeLe_AdvOfficeCheckBoxClick() {
  if (!DeLe_AdvOfficeCheckBox->isChecked()) return;
  LightEdge_AdvTrackBar->setEnabled(true);
  DarkEdge_AdvTrackBar->setEnabled(true);
  // On ticking, the light side wins and dark takes its strength; unticking leaves both as they
  // are. The preview is armed by the dark bar's handler, and so only if its position really
  // changes.
  DarkEdge_AdvTrackBar->SetPosition(LightEdge_AdvTrackBar->Position());
}

void TUSM_Form::Bewegungsunsch_AdvOfficeCheckBoxClick() {
  const bool on = Bewegungsunsch_AdvOfficeCheckBox->isChecked();
  MoBlurAngle_AdvTrackBar->setEnabled(on);
  Image1->setEnabled(on);
  ArmPreview(kMotionArm);
}

void TUSM_Form::MoBlurAngle_AdvTrackBarChange() {
  UpdateEverything();
  ArmPreview(kRadiusArm);
}

void TUSM_Form::Hight_AdvOfficeCheckBoxClick() {
  // In tenths, so 250.0 or 25.0 pixels. A slider pulls a position above its new maximum down and
  // signals it, so a radius of 80.0 becomes 25.0 in the spin edit too; ticking the box again does
  // not bring it back.
  USMRadius_AdvTrackBar->setMaximum(Hight_AdvOfficeCheckBox->isChecked() ? 2500 : 250);
}

void TUSM_Form::Vorschau_CheckBoxClick() { ArmPreview(kMotionArm); }
