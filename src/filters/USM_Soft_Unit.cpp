// The smoothing dialog: its couplings, the channel letters, the settings
// [USMSoft] and the viewport preview.
#include "filters/USM_Soft_Unit.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <cmath>
#include <tuple>

#include "filters/FilterDialogs.h"
#include "vcl/Numbers.h"

// The chosen colour space: 0 RGB, 1 CMY(K), 2 Lab, the same numbers as the menu items' indices. It
// is global, and the constructor sets it anew from the ticked menu item.
uint8_t USMSoftColorSpace = 0;
int USMSoftPreviewCountdown = 0;

namespace {
// Countdown for the sliders and fields, which change many times in a row; a click on a channel or
// colour space arms with 1 instead.
constexpr int kChangeArm = 3;
}

TUSM_Soft_Form::TUSM_Soft_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("USM_Soft_Form"), QStringLiteral("USMSoft")) {
  setWindowTitle(QStringLiteral("Glatter machen"));
  vcl::SetTag(this, 4230);
  resize(522, 452);
  UsePreviewRule(QStringLiteral("USMSoft"));
  UseCountdown(USMSoftPreviewCountdown);
  filters::UseApplyButtons(*this);
  QWidget* body = Body();
  const auto [main, left] = filters::SplitBody(body);
  int row = 0;
  // Caption and field share one row, so row moves on only with the second addWidget.
  auto pair = [&](QWidget* spin, const char* name, const char* caption, int tag) {
    left->addWidget(vcl::NewLabel(body, name, caption, tag), row, 0);
    left->addWidget(spin, row++, 1);
  };
  // The field reaches far beyond the bar, whose end of 250 tenths is 25.0 pixels. Values()
  // therefore takes the radius from the field.
  USMsoftRadius_AdvSpinEdit = new vcl::TAdvFloatSpinEdit(body, 0.2, 2500.0, 1.5, 1);
  USMsoftRadius_AdvSpinEdit->setObjectName(QStringLiteral("USMsoftRadius_AdvSpinEdit"));
  USMsoftRadius_AdvSpinEdit->setSingleStep(0.1);
  pair(USMsoftRadius_AdvSpinEdit, "RadiusLabel", "Radius                 Pixel", 4231);
  USMsoftRadius_AdvTrackBar = vcl::NewTrack(body, "USMsoftRadius_AdvTrackBar", 1, 250, 15, 4232);
  USMsoftRadius_AdvTrackBar->SetHint(QStringLiteral("Radius der Glättung"));
  left->addWidget(USMsoftRadius_AdvTrackBar, row++, 0, 1, 2);
  USMsoftThreshold_AdvSpinEdit = new vcl::TAdvSpinEdit(body, 1, 250, 15);
  USMsoftThreshold_AdvSpinEdit->setObjectName(QStringLiteral("USMsoftThreshold_AdvSpinEdit"));
  pair(USMsoftThreshold_AdvSpinEdit, "ThresholdLabel", "Schwellwert                 Stufen", 4233);
  USMsoftThreshold_AdvTrackBar = vcl::NewTrack(body, "USMsoftThreshold_AdvTrackBar", 1, 250, 15, 4234);
  USMsoftThreshold_AdvTrackBar->SetHint(QStringLiteral("Schwellwert, je größer je mehr Glättung auch der Konturen"));
  left->addWidget(USMsoftThreshold_AdvTrackBar, row++, 0, 1, 2);
  USMsoftstrong_AdvTrackBar = vcl::NewTrack(body, "USMsoftstrong_AdvTrackBar", 1, 255, 128, 4235);
  USMsoftstrong_AdvTrackBar->SetHint(QStringLiteral("Stärke der Glättung"));
  left->addWidget(USMsoftstrong_AdvTrackBar, row++, 0, 1, 2);
  USmsoftStrong_AdvSpinEdit = new vcl::TAdvSpinEdit(body, 1, 100, 50);
  USmsoftStrong_AdvSpinEdit->setObjectName(QStringLiteral("USmsoftStrong_AdvSpinEdit"));
  pair(USmsoftStrong_AdvSpinEdit, "StrongLabel", "Stärke                 %", 4236);

  // Colour space: the button and its menu; the RGB boxes.
  FR_AdvGlowButton = new vcl::TAdvGlowButton(body, QStringLiteral("RGB"));
  FR_AdvGlowButton->setObjectName(QStringLiteral("FR_AdvGlowButton"));
  FR_AdvGlowButton->SetHint(QStringLiteral("Farbraum: RGB, CMY(K) oder (L)ab"));
  FR_AdvGlowButton->SetTag(4121);
  AdvPopupMenu1 = new QMenu(this);
  AdvPopupMenu1->setObjectName(QStringLiteral("AdvPopupMenu1"));
  // An action group is exclusive by default, so ticking one space unticks the other two.
  auto* spaces = new QActionGroup(AdvPopupMenu1);
  const struct {
    vcl::TMenuItem** item;
    const char* name;
    const char* caption;
    int tag;
  } items[] = {{&RGB1, "RGB1", "RGB", 4122}, {&CMYK1, "CMYK1", "CMY(K)", 4123}, {&Lab1, "Lab1", "(L)ab", 4124}};
  // The loop index doubles as the colour space number that RGB1Click receives, so the order of the
  // table is fixed.
  for (int i = 0; i < 3; ++i) {
    auto* it = new vcl::TMenuItem(AdvPopupMenu1, QString::fromUtf8(items[i].caption), items[i].tag);
    it->setObjectName(QString::fromLatin1(items[i].name));
    it->setCheckable(true);
    spaces->addAction(it);
    AdvPopupMenu1->addAction(it);
    // QAction emits triggered for a user's choice but not for setChecked, so RGB1Click can tick
    // the item without calling itself again.
    connect(it, &QAction::triggered, this, [this, i] { RGB1Click(i); });
    *items[i].item = it;
  }
  RGB1->setChecked(true);
  FR_AdvGlowButton->SetDropDownMenu(AdvPopupMenu1);
  left->addWidget(FR_AdvGlowButton, row++, 0, 1, 2);
  RGB_AdvGroupBox = new vcl::TAdvGroupBox(body, QStringLiteral(" RGB Kanäle "));
  RGB_AdvGroupBox->setObjectName(QStringLiteral("RGB_AdvGroupBox"));
  RGB_AdvGroupBox->SetTag(4237);
  new QHBoxLayout(RGB_AdvGroupBox);
  for (auto [box, name, caption, tag] : {std::tuple{&Red_CheckBox, "Red_CheckBox", "Red", 4128},
                                         std::tuple{&Green_CheckBox, "Green_CheckBox", "Green", 4129},
                                         std::tuple{&Blue_CheckBox, "Blue_CheckBox", "Blue", 4130}}) {
    *box = vcl::NewCheck(RGB_AdvGroupBox, name, caption, tag, true);
    RGB_AdvGroupBox->layout()->addWidget(*box);
    // The handler gets its own copy of the check box pointer, because box is gone after the loop.
    connect(*box, &QAbstractButton::clicked, this, [this, b = *box] { Red_CheckBoxClick(b); });
  }
  left->addWidget(RGB_AdvGroupBox, row++, 0, 1, 2);
  Vorschau_CheckBox = vcl::NewCheck(body, "Vorschau_CheckBox", "Vorschau", 4141, false);
  Vorschau_CheckBox->hide();
  left->setRowStretch(row, 1);
  USMsoft_ImageEnView = AddPreviewView(QStringLiteral("USMsoft_ImageEnView"));
  main->addWidget(USMsoft_ImageEnView, 1);

  // Couplings: the radius in pixels and tenths, the threshold 1 : 1, the strength in % and of 255.
  auto coupled = [this](auto&& follow) {
    // Setting the partner control fires its valueChanged, which would write back a truncated
    // value: 50 % gives 127 on the bar, and 127 / 2.55 would turn the field to 49. The flag stops
    // that echo, and one change arms the preview once.
    if (coupling_) return;
    coupling_ = true;
    follow();
    coupling_ = false;
    ArmPreview(kChangeArm);
  };
  // coupled is captured by value, since it is a local of the constructor and the connection
  // outlives it.
  connect(USMsoftRadius_AdvSpinEdit, &QDoubleSpinBox::valueChanged, this, [=, this] {
    coupled([this] {
      // Rounded and not truncated, because tenths are not exact in binary: 2.3 is stored slightly
      // below its value and could otherwise end up as 22 instead of 23.
      USMsoftRadius_AdvTrackBar->SetPosition(int(vcl::Round(static_cast<long double>(USMsoftRadius_AdvSpinEdit->value()) * 10)));
    });
  });
  connect(USMsoftRadius_AdvTrackBar, &QSlider::valueChanged, this, [=, this] {
    coupled([this] { USMsoftRadius_AdvSpinEdit->setValue(USMsoftRadius_AdvTrackBar->Position() / 10.0); });
  });
  connect(USMsoftThreshold_AdvSpinEdit, &QSpinBox::valueChanged, this, [=, this] {
    coupled([this] { USMsoftThreshold_AdvTrackBar->SetPosition(USMsoftThreshold_AdvSpinEdit->value()); });
  });
  connect(USMsoftThreshold_AdvTrackBar, &QSlider::valueChanged, this, [=, this] {
    coupled([this] { USMsoftThreshold_AdvSpinEdit->setValue(USMsoftThreshold_AdvTrackBar->Position()); });
  });
  connect(USMsoftstrong_AdvTrackBar, &QSlider::valueChanged, this, [=, this] {
    coupled([this] {
      // Position 128 gives 50.19 and so 50 %. Positions 1 and 2 truncate to 0, which the field
      // raises to its minimum of 1.
      USmsoftStrong_AdvSpinEdit->setValue(int(vcl::Trunc(USMsoftstrong_AdvTrackBar->Position() / 2.55L)));
    });
  });
  connect(USmsoftStrong_AdvSpinEdit, &QSpinBox::valueChanged, this, [=, this] {
    coupled([this] {
      USMsoftstrong_AdvTrackBar->SetPosition(int(vcl::Trunc(USmsoftStrong_AdvSpinEdit->value() * 2.55L)));
    });
  });

  using forms::TKeyType;
  // Binds a menu item's tick to a Bool key. Loading goes through setChecked, which emits no
  // triggered, so RGB1Click does not run at that point.
  auto checked = [](QAction* a) {
    return forms::TBinding{[a] { return QVariant(a->isChecked()); }, [a](const QVariant& v) { a->setChecked(v.toBool()); }};
  };
  SetPlaceDefaults(80, 100);
  AddPlaceRows();
  // The three numbers are bar positions and not what the fields show: the radius counts in tenths
  // of a pixel and the strength out of 255. A "Strong" of 50 therefore appears as 19 %.
  Settings().Add({
      {"Radius", TKeyType::Int, 1, forms::Clamped(1, 250), forms::Bind(USMsoftRadius_AdvTrackBar)},
      {"Threshold", TKeyType::Int, 15, forms::Clamped(1, 250), forms::Bind(USMsoftThreshold_AdvTrackBar)},
      {"Strong", TKeyType::Int, 50, forms::Clamped(1, 255), forms::Bind(USMsoftstrong_AdvTrackBar)},
      {"Blue", TKeyType::Bool, true, {}, forms::Bind(Blue_CheckBox)},
      {"Red", TKeyType::Bool, true, {}, forms::Bind(Red_CheckBox)},
      {"Green", TKeyType::Bool, true, {}, forms::Bind(Green_CheckBox)},
      {"RGB", TKeyType::Bool, true, {}, checked(RGB1)},
      {"CMYK", TKeyType::Bool, false, {}, checked(CMYK1)},
      {"Lab", TKeyType::Bool, false, {}, checked(Lab1)},
  });
  // Has to follow the settings rows and precede the RGB1Click below, which takes the space from
  // the ticks and brings button text, channel box and letters into line with it.
  Init();
  // The first ticked space (Lab when none is), without a preview.
  RGB1Click(RGB1->isChecked() ? 0 : CMYK1->isChecked() ? 1 : 2, false);
}

// Every index other than 1 and 2 yields RGB1, so the result is never null once the menu is built.
vcl::TMenuItem* TUSM_Soft_Form::spaceItem(int index) const { return index == 1 ? CMYK1 : index == 2 ? Lab1 : RGB1; }

// Collects the letters of the ticked boxes in the order B, R, G. For CMY(K) and Lab a single K or
// L replaces them, while the boxes keep their ticks for a return to RGB.
void TUSM_Soft_Form::buildChannels() {
  FR_Ch.clear();
  if (Blue_CheckBox->isChecked()) FR_Ch += QLatin1Char('B');
  if (Red_CheckBox->isChecked()) FR_Ch += QLatin1Char('R');
  if (Green_CheckBox->isChecked()) FR_Ch += QLatin1Char('G');
  if (USMSoftColorSpace == 1) FR_Ch = QStringLiteral("K");
  if (USMSoftColorSpace == 2) FR_Ch = QStringLiteral("L");
}

// Brings everything that depends on the colour space into step. The global is set first because
// buildChannels reads it. The constructor and FormActivate pass false for recompute, as they only
// synchronise the controls.
void TUSM_Soft_Form::RGB1Click(int index, bool recompute) {
  USMSoftColorSpace = uint8_t(std::clamp(index, 0, 2));
  vcl::TMenuItem* item = spaceItem(USMSoftColorSpace);
  item->setChecked(true);
  FR_AdvGlowButton->setText(item->text());
  // The channel boxes count only in RGB; in the other spaces buildChannels overrides them.
  RGB_AdvGroupBox->setEnabled(USMSoftColorSpace == 0);
  buildChannels();
  if (recompute) ArmPreview(1);
}

// clicked is the box the user has just changed, so it is the one to tick again when none is left.
// setChecked emits no clicked signal, so the handler does not re-enter.
void TUSM_Soft_Form::Red_CheckBoxClick(vcl::TCheckBox* clicked) {
  // One channel at least: the last one unticked is ticked again.
  if (!Red_CheckBox->isChecked() && !Green_CheckBox->isChecked() && !Blue_CheckBox->isChecked())
    clicked->setChecked(true);
  buildChannels();
  ArmPreview(1);
}

void TUSM_Soft_Form::FormActivate() {
  // One channel of the picture: only RGB makes sense.
  if (EditChannel != QLatin1Char('A')) {
    // Overrides the space taken from the settings; the disabled button keeps the user from leaving
    // RGB.
    USMSoftColorSpace = 0;
    FR_AdvGlowButton->setEnabled(false);
  }
  // Repeated at activation because the global may have changed since the constructor ran, just
  // above or through another instance.
  RGB1Click(USMSoftColorSpace, false);
  // Aligns the field with the bar. When both already agree, Qt emits no valueChanged and no
  // preview is armed.
  USMsoftThreshold_AdvSpinEdit->setValue(USMsoftThreshold_AdvTrackBar->Position());
  EffectDialog::FormActivate();
}

// The strength is passed on the bar's scale of 1..255 and not in percent, which spares it the
// truncation of the field. FR_Ch must be current, so each change of a box or space calls
// buildChannels first.
filters::TSoftValues TUSM_Soft_Form::Values() const {
  return {USMSoftColorSpace, FR_Ch, USMsoftThreshold_AdvSpinEdit->value(), double(USMsoftstrong_AdvTrackBar->Position()),
          USMsoftRadius_AdvSpinEdit->value()};
}

// The smoothing itself is a function supplied through filters::Shell(); while none is set, the
// picture stays unchanged.
void TUSM_Soft_Form::ComputeOn(TIEBitmap& picture) {
  if (filters::Shell().Soften) filters::Shell().Soften(picture, Values());
}
