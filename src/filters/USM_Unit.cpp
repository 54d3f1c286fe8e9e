// The unsharp-mask dialog: its controls and their couplings, the colour
// space and channel choice, the settings [USM] and the viewport preview.
#include "filters/USM_Unit.h"

#include <QActionGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

#include "vcl/IniFiles.h"
#include "platform/Paths.h"
#include "vcl/Numbers.h"

int USMPreviewCountdown = 0;

void TUSMSpinEdit::stepBy(int steps) {
  vcl::TAdvSpinEdit::stepBy(steps);
  emit Stepped();
}

void TUSMFloatSpinEdit::stepBy(int steps) {
  vcl::TAdvFloatSpinEdit::stepBy(steps);
  emit Stepped();
}

namespace {

constexpr int kRadiusArm = 3, kMotionArm = 1, kArrowArm = 10;

vcl::TAdvTrackBar* track(QWidget* parent, const char* name, int min, int max, int pos, int tag) {
  auto* t = new vcl::TAdvTrackBar(parent, min, max, pos);
  t->setObjectName(QString::fromLatin1(name));
  t->setOrientation(Qt::Horizontal);
  t->SetDefaultPosition(pos);
  t->SetTag(tag);
  return t;
}

vcl::TCheckBox* box(QWidget* parent, const char* name, const char* caption, int tag, bool checked) {
  auto* c = new vcl::TCheckBox(parent, QString::fromUtf8(caption));
  c->setObjectName(QString::fromLatin1(name));
  c->SetTag(tag);
  c->setChecked(checked);
  return c;
}

}  // namespace

TUSM_Form::TUSM_Form(QWidget* owner) : EffectDialog(owner, QStringLiteral("USM_Form"), QStringLiteral("USM")) {
  setWindowTitle(QStringLiteral("Schärfen USM"));
  vcl::SetTag(this, 4010);
  UsePreviewRule(QStringLiteral("USM"));
  UseCountdown(USMPreviewCountdown);
  setMinimumSize(700, 530);
  setMaximumSize(1000, 900);
  setSizeGripEnabled(true);
  Reset_AdvGlowButton->hide();  // the strengths reset one by one (right click)
  OK_AdvGlowButton->setText(QStringLiteral("Anwenden"));
  OK_AdvGlowButton->SetTag(545);
  Cancel_AdvGlowButton->SetTag(537);

  QWidget* body = Body();
  auto* main = new QHBoxLayout;
  static_cast<QVBoxLayout*>(body->layout())->addLayout(main);
  auto* left = new QGridLayout;
  main->addLayout(left);
  auto* right = new QVBoxLayout;
  main->addLayout(right, 1);
  int row = 0;
  auto label = [&](const char* name, const char* caption, int tag) {
    auto* l = new vcl::TLabel(body, QString::fromUtf8(caption));
    l->setObjectName(QString::fromLatin1(name));
    l->SetTag(tag);
    return l;
  };
  auto valueLabel = [&](vcl::TAdvTrackBar* t, const char* format) {
    t->SetCaption(QString::fromUtf8(format));
    auto* l = new vcl::TLabel(body);
    trackLabels_.emplace_back(t, l);
    connect(t, &QSlider::valueChanged, l, [this] { showTrackValues(); });
    return l;
  };

  // Radius: spin edit in pixels, track bar in tenths.
  USMRadius_AdvSpinEdit = new TUSMFloatSpinEdit(body, 0.2, 2500.0, 1.0, 1);
  USMRadius_AdvSpinEdit->setObjectName(QStringLiteral("USMRadius_AdvSpinEdit"));
  USMRadius_AdvSpinEdit->setSingleStep(0.1);
  left->addWidget(label("RadiusLabel", "Radius                 Px", 4011), row, 0);
  left->addWidget(USMRadius_AdvSpinEdit, row++, 1);
  USMRadius_AdvTrackBar = track(body, "USMRadius_AdvTrackBar", 1, 2500, 10, 4012);
  left->addWidget(valueLabel(USMRadius_AdvTrackBar, "Radius: %d div 10"), row, 0);
  left->addWidget(USMRadius_AdvTrackBar, row++, 1);
  Hight_AdvOfficeCheckBox = new vcl::TAdvOfficeCheckBox(body, QStringLiteral("max. Radius = 250"));
  Hight_AdvOfficeCheckBox->setObjectName(QStringLiteral("Hight_AdvOfficeCheckBox"));
  Hight_AdvOfficeCheckBox->SetHint(QStringLiteral("Max. Schärferadius 250 sonst 25"));
  Hight_AdvOfficeCheckBox->SetTag(4013);
  Hight_AdvOfficeCheckBox->setChecked(true);
  left->addWidget(Hight_AdvOfficeCheckBox, row++, 1);

  // Threshold.
  USMThreshold_AdvSpinEdit = new TUSMSpinEdit(body, 0, 250, 0);
  USMThreshold_AdvSpinEdit->setObjectName(QStringLiteral("USMThreshold_AdvSpinEdit"));
  left->addWidget(label("ThresholdLabel", "Schwellwert                Stufen", 4014), row, 0);
  left->addWidget(USMThreshold_AdvSpinEdit, row++, 1);
  USMThreshold_AdvTrackBar = track(body, "USMThreshold_AdvTrackBar", 0, 250, 0, 4015);
  left->addWidget(valueLabel(USMThreshold_AdvTrackBar, "Pos: %d"), row, 0);
  left->addWidget(USMThreshold_AdvTrackBar, row++, 1);

  // Strengths of the two sides of an edge.
  LightEdge_AdvTrackBar = track(body, "LightEdge_AdvTrackBar", 0, 500, 100, 4016);
  left->addWidget(valueLabel(LightEdge_AdvTrackBar, "Stärke helle Kanten: %d%%"), row, 0);
  left->addWidget(LightEdge_AdvTrackBar, row++, 1);
  DarkEdge_AdvTrackBar = track(body, "DarkEdge_AdvTrackBar", 0, 500, 100, 4017);
  left->addWidget(valueLabel(DarkEdge_AdvTrackBar, "Stärke dunkle Kanten: %d%%"), row, 0);
  left->addWidget(DarkEdge_AdvTrackBar, row++, 1);
  DeLe_AdvOfficeCheckBox = new vcl::TAdvOfficeCheckBox(body, QStringLiteral("helle = dunkle Kante"));
  DeLe_AdvOfficeCheckBox->setObjectName(QStringLiteral("DeLe_AdvOfficeCheckBox"));
  DeLe_AdvOfficeCheckBox->SetTag(4018);
  DeLe_AdvOfficeCheckBox->setChecked(true);
  left->addWidget(DeLe_AdvOfficeCheckBox, row++, 1);

  // Motion blur in place of the Gaussian, with its angle.
  Bewegungsunsch_AdvOfficeCheckBox = new vcl::TAdvOfficeCheckBox(body, QStringLiteral("Bewegungsunschärfe"));
  Bewegungsunsch_AdvOfficeCheckBox->setObjectName(QStringLiteral("Bewegungsunsch_AdvOfficeCheckBox"));
  Bewegungsunsch_AdvOfficeCheckBox->SetTag(822);
  left->addWidget(Bewegungsunsch_AdvOfficeCheckBox, row++, 1);
  MoBlurAngle_AdvTrackBar = track(body, "MoBlurAngle_AdvTrackBar", 0, 360, 135, 4019);
  MoBlurAngle_AdvTrackBar->setEnabled(false);
  left->addWidget(valueLabel(MoBlurAngle_AdvTrackBar, "Winkel: %d°"), row, 0);
  left->addWidget(MoBlurAngle_AdvTrackBar, row++, 1);
  Image1 = new filters::TAngleDial(body);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->SetTag(4020);
  Image1->setEnabled(false);
  left->addWidget(Image1, row++, 1);

  // Colour space and channels.
  FR_AdvGlowButton = new vcl::TAdvGlowButton(body, QStringLiteral("RGB"));
  FR_AdvGlowButton->setObjectName(QStringLiteral("FR_AdvGlowButton"));
  FR_AdvGlowButton->SetHint(QStringLiteral("Farbraum: RGB, CMY(K) oder (L)ab"));
  FR_AdvGlowButton->SetTag(4021);
  AdvPopupMenu1 = new QMenu(this);
  AdvPopupMenu1->setObjectName(QStringLiteral("AdvPopupMenu1"));
  auto* spaces = new QActionGroup(AdvPopupMenu1);
  const struct {
    vcl::TMenuItem** item;
    const char* name;
    const char* caption;
    int tag;
  } items[] = {{&RGB1, "RGB1", "RGB", 4022},
               {&CMYK1, "CMYK1", "CMY(K)", 4023},
               {&Lab1, "Lab1", "(L)ab", 4024},
               {&RGBLuminanz1, "RGBLuminanz1", "RGB Luminanz", 4025}};
  for (int i = 0; i < 4; ++i) {
    auto* it = new vcl::TMenuItem(AdvPopupMenu1, QString::fromUtf8(items[i].caption), items[i].tag);
    it->setObjectName(QString::fromLatin1(items[i].name));
    it->setCheckable(true);
    spaces->addAction(it);
    AdvPopupMenu1->addAction(it);
    connect(it, &QAction::triggered, this, [this, i] { RGB1Click(i); });
    *items[i].item = it;
  }
  RGB1->setChecked(true);
  FR_AdvGlowButton->SetDropDownMenu(AdvPopupMenu1);
  Extended_AdvGlowButton = new vcl::TAdvGlowButton(body, QStringLiteral("Kanalweise"));
  Extended_AdvGlowButton->setObjectName(QStringLiteral("Extended_AdvGlowButton"));
  Extended_AdvGlowButton->SetHint(QStringLiteral("Kanäle einzeln bearbeiten"));
  Extended_AdvGlowButton->SetTag(4026);
  Extended_AdvGlowButton->setCheckable(true);
  Extended_AdvGlowButton->hide();
  auto* spaceRow = new QHBoxLayout;
  spaceRow->addWidget(FR_AdvGlowButton);
  spaceRow->addWidget(Extended_AdvGlowButton);
  left->addLayout(spaceRow, row++, 0, 1, 2);

  auto group = [&](vcl::TAdvGroupBox*& g, const char* name, const char* caption, int tag) {
    g = new vcl::TAdvGroupBox(body, QString::fromUtf8(caption));
    g->setObjectName(QString::fromLatin1(name));
    g->SetTag(tag);
    new QHBoxLayout(g);
    g->hide();
    left->addWidget(g, row++, 0, 1, 2);
  };
  auto channel = [&](vcl::TAdvGroupBox* g, const char* name, const char* caption, int tag, bool checked) {
    vcl::TCheckBox* c = box(g, name, caption, tag, checked);
    g->layout()->addWidget(c);
    connect(c, &QAbstractButton::clicked, this, [this] { RGB_R_CheckBoxClick(); });
    return c;
  };
  group(RGB_GroupBox, "RGB_GroupBox", " RGB ", 4027);
  RGB_R_CheckBox = channel(RGB_GroupBox, "RGB_R_CheckBox", "Rot", 4028, true);
  RGB_G_CheckBox = channel(RGB_GroupBox, "RGB_G_CheckBox", "Grün", 4029, true);
  RGB_B_CheckBox = channel(RGB_GroupBox, "RGB_B_CheckBox", "Blau", 4030, true);
  group(CMYK_GroupBox, "CMYK_GroupBox", " CMYK ", 4031);
  CMYK_C_CheckBox = channel(CMYK_GroupBox, "CMYK_C_CheckBox", "Cyan", 4032, false);
  CMYK_M_CheckBox = channel(CMYK_GroupBox, "CMYK_M_CheckBox", "Violett", 4033, false);
  CMYK_Y_CheckBox = channel(CMYK_GroupBox, "CMYK_Y_CheckBox", "Gelb", 4034, false);
  CMYK_K_CheckBox = channel(CMYK_GroupBox, "CMYK_K_CheckBox", "K Helligkeit", 4035, true);
  group(Lab_GroupBox, "Lab_GroupBox", " Lab ", 4036);
  Lab_L_CheckBox = channel(Lab_GroupBox, "Lab_L_CheckBox", "(L)Helligkeit", 4037, true);
  Lab_a_CheckBox = channel(Lab_GroupBox, "Lab_a_CheckBox", "a", 4038, false);
  Lab_b_CheckBox = channel(Lab_GroupBox, "Lab_b_CheckBox", "b", 4039, false);
  // Takes no part in the preview or the result; its click only re-arms the countdown.
  Vorschau_CheckBox = box(body, "Vorschau_CheckBox", "Vorschau", 4041, false);
  Vorschau_CheckBox->hide();
  left->setRowStretch(row, 1);

  // The preview: the visible part of a copy at 100 %.
  QWidget* previewHost = new QWidget(body);
  auto* previewLayout = new QVBoxLayout(previewHost);
  previewLayout->setContentsMargins(0, 0, 0, 0);
  right->addWidget(previewHost, 1);
  USM_ImageEnView = AddPreviewView(QStringLiteral("USM_ImageEnView"));
  previewLayout->addWidget(USM_ImageEnView, 1);
  Label1 = AddOriginalHint();
  Label1->SetTag(4040);
  previewLayout->addWidget(Label1);

  // Couplings and the countdown.
  connect(USMRadius_AdvSpinEdit, &QDoubleSpinBox::valueChanged, this, [this] { USMRadius_AdvSpinEditChange(); });
  connect(USMRadius_AdvTrackBar, &QSlider::valueChanged, this, [this] { USMRadius_AdvTrackBarChange(); });
  connect(USMRadius_AdvSpinEdit, &TUSMFloatSpinEdit::Stepped, this, [this] { USMRadius_AdvSpinEditDownClick(); });
  connect(USMThreshold_AdvSpinEdit, &TUSMSpinEdit::Stepped, this, [this] { USMRadius_AdvSpinEditDownClick(); });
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
  connect(Extended_AdvGlowButton, &QAbstractButton::clicked, this, [this] { Extended_AdvGlowButtonClick(); });
  Image1->OnChange = [this](int angle) { MoBlurAngle_AdvTrackBar->SetPosition(angle); };

  // [USM], in the order the file has always had.
  SetPlaceDefaults(80, 100);
  AddPlaceRows();
  using forms::TKeyType;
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
      {"MotionUnscharp", TKeyType::Bool, false, {}, forms::Bind(Bewegungsunsch_AdvOfficeCheckBox)},
      {"MoBlurAngle", TKeyType::Int, 135, forms::Clamped(0, 360), forms::Bind(MoBlurAngle_AdvTrackBar)},
  });
  Init();
  // Files written before keep the coupling in the line "Helle=DunkleKanten=<0|1>",
  // which reads as the key "Helle".
  const vcl::TIniFile ini(platform::SettingsFile());
  if (!ini.ValueExists(Section(), QStringLiteral("Helle_DunkleKanten"))) {
    const QString old = ini.ReadString(Section(), QStringLiteral("Helle"), QString());
    if (old.startsWith(QLatin1String("DunkleKanten="), Qt::CaseInsensitive)) {
      bool ok = false;
      const int v = old.mid(13).trimmed().toInt(&ok);
      if (ok) DeLe_AdvOfficeCheckBox->setChecked(v != 0);
    }
  }
  showTrackValues();
  UpdateEverything();
}

// ---- activation ----

void TUSM_Form::FormActivate() {
  // One colour channel of the picture: only RGB or RGB luminance make sense.
  FR_AdvGlowButton->setEnabled(EditChannel == QLatin1Char('A'));
  if (EditChannel != QLatin1Char('A') && SharpColorSpace != 3) SharpColorSpace = 0;
  if (SharpColorSpace > 3) SharpColorSpace = 0;
  spaceItem(SharpColorSpace)->setChecked(true);
  FR_AdvGlowButton->setText(spaceItem(SharpColorSpace)->text());
  Extended_AdvGlowButton->setVisible(SharpColorSpace == 0);
  switch (SharpColorSpace) {
    case 1: SharpChannels = QStringLiteral("K"); break;
    case 2: SharpChannels = QStringLiteral("L"); break;
    default: SharpChannels = QStringLiteral("RGB"); break;
  }
  // "Kanalweise" still down from the last showing: the boxes say the channels.
  if (SharpColorSpace == 0 && Extended_AdvGlowButton->isChecked()) Extended_AdvGlowButtonClick();
  showTrackValues();
  UpdateEverything();
  // A repeat applies the stored settings without a preview.
  if (!Repeat) EffectDialog::FormActivate();
}

vcl::TMenuItem* TUSM_Form::spaceItem(int index) const {
  switch (index) {
    case 1: return CMYK1;
    case 2: return Lab1;
    case 3: return RGBLuminanz1;
    default: return RGB1;
  }
}

void TUSM_Form::showTrackValues() {
  for (auto& [t, l] : trackLabels_) {
    QString text = t->Caption();
    text.replace(QLatin1String("%d"), QString::number(t->Position()));
    text.replace(QLatin1String("%%"), QLatin1String("%"));
    l->setText(text);
  }
}

// ---- the rule ----

filters::TUSMValues TUSM_Form::Values() const {
  filters::TUSMValues v;
  v.MotionBlur = Bewegungsunsch_AdvOfficeCheckBox->isChecked();
  v.ColorSpace = SharpColorSpace;
  v.Channels = SharpChannels;
  v.Threshold = USMThreshold_AdvSpinEdit->value();
  v.Radius = USMRadius_AdvSpinEdit->value();
  v.Angle = v.MotionBlur ? MoBlurAngle_AdvTrackBar->Position() : 0;
  v.DarkStrength = DarkEdge_AdvTrackBar->Position();
  v.LightStrength = LightEdge_AdvTrackBar->Position();
  return v;
}

void TUSM_Form::ComputeOn(TIEBitmap& picture) {
  if (filters::Shell().UnsharpMask) filters::Shell().UnsharpMask(picture, Values());
}

// ---- colour space and channels ----

void TUSM_Form::RGB1Click(int index) {
  SharpColorSpace = uint8_t(std::clamp(index, 0, 3));
  vcl::TMenuItem* item = spaceItem(index);
  FR_AdvGlowButton->setText(item->text());
  item->setChecked(true);
  // "Kanalweise" starts up again in the new space.
  Extended_AdvGlowButton->setChecked(false);
  Extended_AdvGlowButton->setVisible(SharpColorSpace == 0);
  RGB_GroupBox->hide();
  CMYK_GroupBox->hide();
  Lab_GroupBox->hide();
  Extended_AdvGlowButtonClick();
}

void TUSM_Form::Extended_AdvGlowButtonClick() {
  const bool down = Extended_AdvGlowButton->isChecked();
  if (!down) {
    for (vcl::TCheckBox* c : {RGB_R_CheckBox, RGB_G_CheckBox, RGB_B_CheckBox, CMYK_K_CheckBox, Lab_L_CheckBox})
      c->setChecked(true);
    for (vcl::TCheckBox* c : {CMYK_C_CheckBox, CMYK_M_CheckBox, CMYK_Y_CheckBox, Lab_a_CheckBox, Lab_b_CheckBox})
      c->setChecked(false);
    RGB_GroupBox->hide();
    CMYK_GroupBox->hide();
    Lab_GroupBox->hide();
  }
  switch (SharpColorSpace) {
    case 0:
      RGB_GroupBox->setVisible(down);
      if (down) {
        SharpChannels.clear();
        if (RGB_R_CheckBox->isChecked()) SharpChannels += QLatin1Char('R');
        if (RGB_G_CheckBox->isChecked()) SharpChannels += QLatin1Char('G');
        if (RGB_B_CheckBox->isChecked()) SharpChannels += QLatin1Char('B');
      } else {
        SharpChannels = QStringLiteral("RGB");
      }
      break;
    case 1:
      CMYK_GroupBox->setVisible(down);
      SharpChannels = QStringLiteral("K");
      break;
    case 2:
      Lab_GroupBox->setVisible(down);
      SharpChannels = QStringLiteral("L");
      break;
    default:
      // Chosen here or reopened, RGB luminance works on all three channels.
      RGB_GroupBox->hide();
      SharpChannels = QStringLiteral("RGB");
      break;
  }
  if (!Repeat) PreviewNow();
}

void TUSM_Form::RGB_R_CheckBoxClick() {
  if (!RGB_R_CheckBox->isChecked() && !RGB_G_CheckBox->isChecked() && !RGB_B_CheckBox->isChecked())
    RGB_R_CheckBox->setChecked(true);
  Extended_AdvGlowButtonClick();
}

// ---- couplings ----

void TUSM_Form::USMRadius_AdvSpinEditChange() {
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
    USMRadius_AdvSpinEdit->setValue(USMRadius_AdvTrackBar->Position() / 10.0);
    coupling_ = false;
  }
  ArmPreview(kRadiusArm);
}

void TUSM_Form::USMRadius_AdvSpinEditDownClick() { ArmPreview(kArrowArm); }

void TUSM_Form::USMThreshold_AdvTrackBarChange() {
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
  USMRadius_AdvTrackBar->setMaximum(Hight_AdvOfficeCheckBox->isChecked() ? 2500 : 250);
}

void TUSM_Form::Vorschau_CheckBoxClick() { ArmPreview(kMotionArm); }
