// The Gaussian-blur dialog: radius, colour space and channels, the settings
// [Blur] and the viewport preview.
#include "filters/Blur_Unit.h"

#include <cmath>

#include "vcl/Dialogs.h"

// The radius and colour space live outside the form, so they outlast it and the next dialog starts
// from them.
double BlurRadius = 1.0;
uint8_t BlurColorSpace = 0;
int BlurPreviewCountdown = 0;

namespace {
// Ends of the radius bar in tenths: 1500 stands for radius 150.0, 150 for 15.0.
constexpr int kHighMax = 1500, kLowMax = 150;
}

TBlur_Form::TBlur_Form(QWidget* owner) : EffectDialog(owner, QStringLiteral("Blur_Form"), QStringLiteral("Blur")) {
  setWindowTitle(QStringLiteral("Gaussian Blur"));
  vcl::SetTag(this, 4150);
  UsePreviewRule(QStringLiteral("GaussianBlur"));
  UseCountdown(BlurPreviewCountdown);
  // The same limits clamp the Form_Width and Form_Height rows below, so both places have to change
  // together.
  setMinimumSize(550, 450);
  setMaximumSize(1000, 900);
  resize(678, 515);
  setSizeGripEnabled(true);
  Reset_AdvGlowButton->hide();  // the radius resets on a right click
  OK_AdvGlowButton->setText(QStringLiteral("Übernehmen"));
  OK_AdvGlowButton->SetHint(QStringLiteral("Weichzeichnung anwenden !"));
  OK_AdvGlowButton->SetTag(4151);
  Cancel_AdvGlowButton->SetHint(QStringLiteral("Weichzeichnung verwerfen !"));
  Cancel_AdvGlowButton->SetTag(4152);

  QWidget* body = Body();
  const auto [main, left] = filters::SplitBody(body);
  int row = 0;
  Blur_AdvTrackBar = vcl::NewTrack(body, "Blur_AdvTrackBar", 1, kHighMax, 2, 4153);
  Blur_AdvTrackBar->SetHint(QStringLiteral("Radius Gaussian Blur, reMB = Reset = 1"));
  Blur_AdvTrackBar->SetDefaultPosition(10);  // a right click: radius 1.0
  // The bar counts tenths of the radius, so position 23 reads as 2.3.
  Blur_Label = trackLabels_.Add(body, Blur_AdvTrackBar, [](int pos) {
    return QStringLiteral("Blur Radius: ") + QString::number(pos / 10.0, 'f', 1);
  });
  Blur_Label->setObjectName(QStringLiteral("Blur_Label"));
  left->addWidget(Blur_Label, row++, 0, 1, 2);
  left->addWidget(Blur_AdvTrackBar, row++, 0, 1, 2);
  Hight_AdvOfficeCheckBox = new vcl::TAdvOfficeCheckBox(body, QStringLiteral("max. R = 150"));
  Hight_AdvOfficeCheckBox->setObjectName(QStringLiteral("Hight_AdvOfficeCheckBox"));
  Hight_AdvOfficeCheckBox->SetHint(QStringLiteral("Max. Blurradius 150 sonst 15"));
  Hight_AdvOfficeCheckBox->SetTag(4154);
  Hight_AdvOfficeCheckBox->setChecked(true);
  left->addWidget(Hight_AdvOfficeCheckBox, row++, 0, 1, 2);
  // The ten flags agree in order with the defaults of the box rows below, from RGB_R to Lab_b:
  // CMYK_K and Lab_L off, the others on. Keep the two in step.
  BuildChannelChoice(body, this, left, row,
                     {"Farbraum für weichzeichnen wählen: RGB (Rot, Grün, Blau), (CMY)K (Cyan, Violett, Gelb, "
                      "K Helligkeit), L(ab) (Helligkeit, a, b)",
                      4155,
                      {{"RGB1", "RGB", 4122}, {"CMYK1", "(CMY)K", 4156}, {"Lab1", "L(ab)", 4157}},
                      {true, true, true, true, true, true, false, false, true, true}});
  OnSpaceChosen = [this](int i) { RGB1Click(i); };
  OnExtended = [this] { Extended_AdvGlowButtonClick(); };
  OnBoxClicked = [this] { ArmPreview(); };
  left->setRowStretch(row, 1);

  Blur_ImageEnView = AddPreviewView(QStringLiteral("Blur_ImageEnView"));
  Blur_ImageEnView->setToolTip(QStringLiteral("Press Button for move"));
  main->addWidget(Blur_ImageEnView, 1);

  // Connected after the bar has its range and default, so building it neither overwrites a
  // BlurRadius kept from an earlier dialog nor arms the preview.
  connect(Blur_AdvTrackBar, &QSlider::valueChanged, this, [this] { Blur_AdvTrackBarChange(); });
  connect(Hight_AdvOfficeCheckBox, &QAbstractButton::toggled, this, [this] { Hight_AdvOfficeCheckBoxClick(); });

  // [Blur], in the order the file has always had.
  SetPlaceDefaults(100, 300);
  AddPlaceRows();
  using forms::TKeyType;
  auto box = [](vcl::TCheckBox* c) { return forms::Bind(c); };
  Settings().Add({
      {"Form_Height", TKeyType::Int, 600, forms::Clamped(450, 900), forms::FormHeight(this)},
      {"Form_Width", TKeyType::Int, 800, forms::Clamped(550, 1000), forms::FormWidth(this)},
      {"Hight", TKeyType::Bool, true, {}, forms::Bind(Hight_AdvOfficeCheckBox)},
      // One decimal and a '.' whatever the locale, as every earlier file has it.
      {"Filter", TKeyType::Text, QStringLiteral("3"), {},
       forms::TBinding{[] { return QVariant(QString::number(BlurRadius, 'f', 1)); },
                       [](const QVariant& v) {
                         bool ok = false;
                         const double r = v.toString().trimmed().toDouble(&ok);
                         // Text that is no number or lies outside 0.1 to 150 leaves BlurRadius as
                         // it was: "3" gives 3.0, while "3,5" and "200" are refused.
                         if (ok && r >= 0.1 && r <= 150) BlurRadius = r;
                       }}},
      {"Farbraum", TKeyType::Int, 0, forms::WithinOrDefault(0, 2),
       forms::TBinding{[] { return QVariant(int(BlurColorSpace)); },
                       [](const QVariant& v) { BlurColorSpace = uint8_t(v.toInt()); }}},
      {"RGB_R", TKeyType::Bool, true, {}, box(RGB_R_CheckBox)},
      {"RGB_G", TKeyType::Bool, true, {}, box(RGB_G_CheckBox)},
      {"RGB_B", TKeyType::Bool, true, {}, box(RGB_B_CheckBox)},
      {"CMYK_C", TKeyType::Bool, true, {}, box(CMYK_C_CheckBox)},
      {"CMYK_M", TKeyType::Bool, true, {}, box(CMYK_M_CheckBox)},
      {"CMYK_Y", TKeyType::Bool, true, {}, box(CMYK_Y_CheckBox)},
      {"CMYK_K", TKeyType::Bool, false, {}, box(CMYK_K_CheckBox)},
      {"Lab_L", TKeyType::Bool, false, {}, box(Lab_L_CheckBox)},
      {"Lab", TKeyType::Bool, true, {}, box(Lab_a_CheckBox)},  // the a box: the key has always been "Lab"
      {"Lab_b", TKeyType::Bool, true, {}, box(Lab_b_CheckBox)},
  });
  Init();
  // The Farbraum row sets the variable and no control, so the choice on screen has to be brought
  // in line with it here.
  ShowSpace(BlurColorSpace);
}

// ---- activation ----

void TBlur_Form::FormActivate() {
  // Rounded, not cut: 2.3 * 10 cut would lose a tenth to the binary fraction.
  Blur_AdvTrackBar->SetPosition(int(std::lround(BlurRadius * 10)));
  // Without "max. R = 150" a larger stored radius is clipped to the bar's end.
  BlurRadius = Blur_AdvTrackBar->Position() / 10.0;
  // Setting the bar to the position it already has sends no change, so the label is refreshed
  // explicitly.
  trackLabels_.Show();
  ShowSpace(BlurColorSpace);
  // With DialogRepeatApply set the base class's activation is left out, but the steps above have
  // still run, so Values() and the controls agree.
  if (!DialogRepeatApply) EffectDialog::FormActivate();
}

// ---- the rule ----

filters::TBlurValues TBlur_Form::Values() const { return {BlurColorSpace, Channels(), BlurRadius}; }

QString TBlur_Form::UndoCaption() const {
  // The numbers are those of BlurColorSpace; 0 takes the default branch.
  switch (BlurColorSpace) {
    case 1: return QStringLiteral("CMYK_Blur");
    case 2: return QStringLiteral("Lab_Blur");
    default: return QStringLiteral("RGB_Blur");
  }
}

void TBlur_Form::ComputeOn(TIEBitmap& picture) {
  // "X" is what Channels() gives when no channel is chosen. The picture then stays untouched and
  // the user is asked to pick one.
  if (Channels() == QLatin1String("X")) {
    vcl::ShowMessage(QStringLiteral("Kanal ausgewählen !"));
    return;
  }
  // ChannelBlur is a hook that may be unset; the picture then stays as it is.
  if (filters::Shell().ChannelBlur) filters::Shell().ChannelBlur(picture, Values());
}

// ---- controls ----

void TBlur_Form::Blur_AdvTrackBarChange() {
  // BlurRadius is what Values() hands to the blur, so it has to follow the bar before the preview
  // is armed.
  BlurRadius = Blur_AdvTrackBar->Position() / 10.0;
  ArmPreview();
}

void TBlur_Form::Hight_AdvOfficeCheckBoxClick() {
  // Lowering the maximum makes Qt pull a larger position down and send valueChanged, which updates
  // BlurRadius too: position 400 (radius 40.0) becomes 150 (15.0). Raising it moves nothing, so
  // the radius stays.
  Blur_AdvTrackBar->setMaximum(Hight_AdvOfficeCheckBox->isChecked() ? kHighMax : kLowMax);
}

void TBlur_Form::RGB1Click(int index) {
  // The clamp keeps the variable within the three spaces that UndoCaption and the Farbraum row
  // know: an index of -1 becomes 0, one of 5 becomes 2.
  BlurColorSpace = uint8_t(std::clamp(index, 0, 2));
  ShowSpace(BlurColorSpace);
  // With the channel boxes open, the group of the new space has to replace that of the old one.
  if (Extended_AdvGlowButton->isChecked()) ShowChannelGroup(BlurColorSpace, true);
  ArmPreview();
}

void TBlur_Form::Extended_AdvGlowButtonClick() {
  if (Extended_AdvGlowButton->isChecked()) {
    // Opening the group changes no box, so no new preview is needed.
    ShowChannelGroup(BlurColorSpace, true);
    return;
  }
  // Closing it puts the boxes back to their defaults, which can change the chosen channels, so the
  // preview has to be computed again.
  ResetChannelBoxes();
  ArmPreview();
}
