// The high-pass dialogs: their controls, the settings [HochpassSharp] and
// [Hochpass], and the viewport previews.
#include "filters/Hochpass_Unit.h"

#include <QKeyEvent>

#include "filters/FilterDialogs.h"
#include "filters/HighPass.h"
#include "imagepack/IEColorOps.h"

int HochpassSharpenPreviewCountdown = 0;
int HochpassPreviewCountdown = 0;

namespace {

constexpr int kTrackArm = 6;

// A read-only field beside its caption, in the grid's next row.
vcl::TEdit* valueField(QWidget* body, QGridLayout* grid, int& row, const char* name, const char* caption, int tag,
                       const char* text) {
  grid->addWidget(filters::NewLabel(body, "", caption, tag), row, 0);
  auto* e = new vcl::TEdit(body, QString::fromUtf8(text));
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  grid->addWidget(e, row++, 1);
  return e;
}

}  // namespace

// ---- the shared part ----

THighPassDialog::THighPassDialog(QWidget* owner, const QString& name, const QString& section, int radiusMin,
                                 int radiusTag, const char* radiusFormat)
    : EffectDialog(owner, name, section) {
  filters::UseApplyButtons(*this);
  QWidget* body = Body();
  const auto [main, left] = filters::SplitBody(body);
  controls_ = left;
  Radius_AdvTrackBar = filters::NewTrack(body, "Radius_AdvTrackBar", radiusMin, 2500, 5, radiusTag);
  Radius_AdvTrackBar->SetHint(QStringLiteral("Radius für Hochpass (Shifttaste für kleine Werte)"));
  left->addWidget(trackLabels_.Add(body, Radius_AdvTrackBar, radiusFormat), row_++, 0, 1, 2);
  left->addWidget(Radius_AdvTrackBar, row_++, 0, 1, 2);
  Radius_AdvEdit = valueField(body, left, row_, "Radius_AdvEdit", "Radius                  Px", 4192, "0.5");
  Schwellwert_AdvTrackBar = filters::NewTrack(body, "Schwellwert_AdvTrackBar", 0, 128, 0, 4193);
  Schwellwert_AdvTrackBar->SetHint(QStringLiteral("Schwellwert ab wann der Hochpass einsetzt"));
  left->addWidget(trackLabels_.Add(body, Schwellwert_AdvTrackBar, "Pos: %d"), row_++, 0, 1, 2);
  left->addWidget(Schwellwert_AdvTrackBar, row_++, 0, 1, 2);
  Schwellwert_AdvEdit = valueField(body, left, row_, "Schwellwert_AdvEdit", "Schwellwert                  Px", 4194, "0");
  Hochpass_ImageEnView = AddPreviewView(QStringLiteral("Hochpass_ImageEnView"));
  main->addWidget(Hochpass_ImageEnView, 1);
  for (vcl::TAdvTrackBar* t : {Radius_AdvTrackBar, Schwellwert_AdvTrackBar})
    connect(t, &QSlider::valueChanged, this, [this] {
      showValues();
      ArmPreview(kTrackArm);
    });
}

void THighPassDialog::showValues() {
  Radius_AdvEdit->setText(QString::number(Radius_AdvTrackBar->Position() / 10.0, 'f', 1));
  Schwellwert_AdvEdit->setText(QString::number(Schwellwert_AdvTrackBar->Position()));
}

// ---- high-pass sharpening ----

THochpassSharpen_Form::THochpassSharpen_Form(QWidget* owner)
    : THighPassDialog(owner, QStringLiteral("HochpassSharpen_Form"), QStringLiteral("HochpassSharp"), 4, 4191,
                      "Radius: %d") {
  setWindowTitle(QStringLiteral("HochpassSharpen"));
  vcl::SetTag(this, 4190);
  UsePreviewRule(QStringLiteral("HochpassSharpen"));
  UseCountdown(HochpassSharpenPreviewCountdown);
  QWidget* body = Body();
  QGridLayout* left = controls_;
  int& row = row_;
  Strong_AdvTrackBar = filters::NewTrack(body, "Strong_AdvTrackBar", 0, 300, 100, 4195);
  Strong_AdvTrackBar->SetHint(QStringLiteral("Stärke der Schärfung"));
  left->addWidget(trackLabels_.Add(body, Strong_AdvTrackBar, "Stärke =  %d%%"), row++, 0, 1, 2);
  left->addWidget(Strong_AdvTrackBar, row++, 0, 1, 2);
  Typ_RadioGroup = new vcl::TRadioGroup(body, QStringLiteral(" Operation "));
  Typ_RadioGroup->setObjectName(QStringLiteral("Typ_RadioGroup"));
  Typ_RadioGroup->SetItems({QStringLiteral("überlagern"), QStringLiteral("hartes Licht"), QStringLiteral("weiches Licht")});
  Typ_RadioGroup->SetItemIndex(0);
  left->addWidget(Typ_RadioGroup, row++, 0, 1, 2);
  Hight_AdvOfficeCheckBox = new vcl::TAdvOfficeCheckBox(body, QStringLiteral("max. R = 250"));
  Hight_AdvOfficeCheckBox->setObjectName(QStringLiteral("Hight_AdvOfficeCheckBox"));
  Hight_AdvOfficeCheckBox->SetHint(QStringLiteral("Max. Schärferadius 250 sonst 25"));
  Hight_AdvOfficeCheckBox->SetTag(4196);
  Hight_AdvOfficeCheckBox->setChecked(true);
  left->addWidget(Hight_AdvOfficeCheckBox, row++, 0, 1, 2);
  Grid_AdvOfficeCheckBox = filters::NewBox(body, "Grid_AdvOfficeCheckBox", "Vorschau", 4141, false);
  Grid_AdvOfficeCheckBox->hide();
  left->setRowStretch(row, 1);
  connect(Strong_AdvTrackBar, &QSlider::valueChanged, this, [this] { ArmPreview(kTrackArm); });
  connect(Typ_RadioGroup, &vcl::TRadioGroup::Changed, this, [this] { ArmPreview(1); });
  connect(Hight_AdvOfficeCheckBox, &QAbstractButton::toggled, this, [this] { Hight_AdvOfficeCheckBoxClick(); });

  SetPlaceDefaults(150, 150);
  AddPlaceRows("Top", "Left");
  using forms::TKeyType;
  Settings().Add({
      // "Hight" has always held the window's height.
      {"Hight", TKeyType::Int, 600, forms::Clamped(200, 2000), forms::FormHeight(this)},
      {"Width", TKeyType::Int, 720, forms::Clamped(300, 3000), forms::FormWidth(this)},
      {"HightSharp", TKeyType::Bool, true, {}, forms::Bind(Hight_AdvOfficeCheckBox)},
      {"Strong", TKeyType::Int, 80, forms::Clamped(0, 300), forms::Bind(Strong_AdvTrackBar)},
      {"Radius", TKeyType::Int, 15, forms::Clamped(4, 2500), forms::Bind(Radius_AdvTrackBar)},
      {"Schwelle", TKeyType::Int, 0, forms::Clamped(0, 128), forms::Bind(Schwellwert_AdvTrackBar)},
      {"Typ", TKeyType::Int, 0, forms::Clamped(0, 2), forms::Bind(Typ_RadioGroup)},
  });
  Init();
  showValues();
}

void THochpassSharpen_Form::Hight_AdvOfficeCheckBoxClick() {
  Radius_AdvTrackBar->setMaximum(Hight_AdvOfficeCheckBox->isChecked() ? 2500 : 250);
}

void THochpassSharpen_Form::Set_Hochpass_ImageEn(TIEBitmap& picture) {
  Timer1->SetEnabled(false);
  filters::HighPassSharpen(picture, Radius(), Schwellwert_AdvTrackBar->Position(), Typ_RadioGroup->ItemIndex(),
                           Strong_AdvTrackBar->Position());
  AC_Image = false;
}

void THochpassSharpen_Form::ComputeOn(TIEBitmap& picture) {
  filters::HighPassSharpen(picture, Radius(), Schwellwert_AdvTrackBar->Position(), Typ_RadioGroup->ItemIndex(),
                           Strong_AdvTrackBar->Position());
}

// ---- high-pass filter ----

THochpass_Form::THochpass_Form(QWidget* owner)
    : THighPassDialog(owner, QStringLiteral("Hochpass_Form"), QStringLiteral("Hochpass"), 1, 4198,
                      "Radius: %d div 10") {
  setWindowTitle(QStringLiteral("Hochpass"));
  vcl::SetTag(this, 4197);
  UsePreviewRule(QStringLiteral("Hochpass"));
  UseCountdown(HochpassPreviewCountdown);
  QWidget* body = Body();
  QGridLayout* left = controls_;
  int& row = row_;
  Radius_AdvTrackBar->installEventFilter(this);
  // Tag -1: the caption is the same in every language.
  Gray_AdvOfficeCheckBox = new vcl::TAdvOfficeCheckBox(body, QStringLiteral("Grauwerte"));
  Gray_AdvOfficeCheckBox->setObjectName(QStringLiteral("Gray_AdvOfficeCheckBox"));
  Gray_AdvOfficeCheckBox->SetHint(QStringLiteral("Bild in Grauwerte umsetzen"));
  Gray_AdvOfficeCheckBox->SetTag(-1);
  left->addWidget(Gray_AdvOfficeCheckBox, row++, 0, 1, 2);
  left->setRowStretch(row, 1);
  connect(Gray_AdvOfficeCheckBox, &QAbstractButton::clicked, this, [this] { ArmPreview(); });

  SetPlaceDefaults(100, 300);
  AddPlaceRows();  // the stored order puts the place first
  using forms::TKeyType;
  Settings().Add({
      {"Radius", TKeyType::Int, 5, forms::Clamped(1, 2500), forms::Bind(Radius_AdvTrackBar)},
      {"Schwelle", TKeyType::Int, 0, forms::Clamped(0, 128), forms::Bind(Schwellwert_AdvTrackBar)},
      {"Gray", TKeyType::Bool, false, {}, forms::Bind(Gray_AdvOfficeCheckBox)},
  });
  Init();
  showValues();
}

bool THochpass_Form::eventFilter(QObject* watched, QEvent* e) {
  // Shift held on the bar: fine steps up to 5 px; any key released: the whole range again.
  if (watched == Radius_AdvTrackBar) {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Shift)
      Radius_AdvTrackBar->setMaximum(50);
    else if (e->type() == QEvent::KeyRelease)
      Radius_AdvTrackBar->setMaximum(2500);
  }
  return EffectDialog::eventFilter(watched, e);
}

void THochpass_Form::HighPassPicture(TIEBitmap& picture) {
  filters::HighPass(picture, Radius(), Schwellwert_AdvTrackBar->Position());
  if (Gray_AdvOfficeCheckBox->isChecked()) IEConvertToGray(picture);
}

void THochpass_Form::ComputeOn(TIEBitmap& picture) { HighPassPicture(picture); }
