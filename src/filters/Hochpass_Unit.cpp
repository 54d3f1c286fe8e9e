// The high-pass dialogs: their controls, the settings [HochpassSharp] and
// [Hochpass], and the viewport previews.
#include "filters/Hochpass_Unit.h"

#include <QKeyEvent>

#include "filters/HighPass.h"
#include "imagepack/IEColorOps.h"

// Each dialog hands its own counter to UseCountdown, so the two previews do not share one.
int HochpassSharpenPreviewCountdown = 0;
int HochpassPreviewCountdown = 0;

namespace {
// The count that slider moves pass to ArmPreview; the grey check box calls it without one.
constexpr int kTrackArm = 6;
}  // namespace

// ---- the shared part ----

THighPassDialog::THighPassDialog(QWidget* owner, const QString& name, const QString& section, int radiusMin,
                                 int radiusTag, const char* radiusFormat)
    : TSidePanelDialog(owner, name, section) {
  // The bar counts tenths of a pixel: its start of 5 matches the "0.5" in the field, and 2500
  // stands for 250 px.
  Radius_AdvTrackBar = vcl::NewTrack(Body(), "Radius_AdvTrackBar", radiusMin, 2500, 5, radiusTag);
  Radius_AdvTrackBar->SetHint(QStringLiteral("Radius für Hochpass (Shifttaste für kleine Werte)"));
  AddTrackLabel(Radius_AdvTrackBar, radiusFormat);
  AddRow(Radius_AdvTrackBar);
  Radius_AdvEdit = AddValueField("Radius_AdvEdit", "Radius                  Px", 4192, "0.5");
  Schwellwert_AdvTrackBar = vcl::NewTrack(Body(), "Schwellwert_AdvTrackBar", 0, 128, 0, 4193);
  Schwellwert_AdvTrackBar->SetHint(QStringLiteral("Schwellwert ab wann der Hochpass einsetzt"));
  AddTrackLabel(Schwellwert_AdvTrackBar, "Pos: %d");
  AddRow(Schwellwert_AdvTrackBar);
  Schwellwert_AdvEdit = AddValueField("Schwellwert_AdvEdit", "Schwellwert                  Px", 4194, "0");
  Hochpass_ImageEnView = AddSideView(QStringLiteral("Hochpass_ImageEnView"));
  // Connected only now, after both value fields exist, because showValues writes both fields
  // whichever bar has moved.
  for (vcl::TAdvTrackBar* t : {Radius_AdvTrackBar, Schwellwert_AdvTrackBar})
    connect(t, &QSlider::valueChanged, this, [this] {
      showValues();
      ArmPreview(kTrackArm);
    });
}

// A position of 15 shows as "1.5". In THochpass_Form the filter then works with 1.7, since its
// Radius() adds two steps that the field leaves out.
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
  Strong_AdvTrackBar = vcl::NewTrack(Body(), "Strong_AdvTrackBar", 0, 300, 100, 4195);
  Strong_AdvTrackBar->SetHint(QStringLiteral("Stärke der Schärfung"));
  AddTrackLabel(Strong_AdvTrackBar, "Stärke =  %d%%");
  AddRow(Strong_AdvTrackBar);
  Typ_RadioGroup = AddOperationGroup();
  Hight_AdvOfficeCheckBox = new vcl::TAdvOfficeCheckBox(Body(), QStringLiteral("max. R = 250"));
  Hight_AdvOfficeCheckBox->setObjectName(QStringLiteral("Hight_AdvOfficeCheckBox"));
  Hight_AdvOfficeCheckBox->SetHint(QStringLiteral("Max. Schärferadius 250 sonst 25"));
  Hight_AdvOfficeCheckBox->SetTag(4196);
  // Checked before the toggled signal is connected, so the handler does not run here; the bar was
  // already made with the matching maximum of 2500.
  Hight_AdvOfficeCheckBox->setChecked(true);
  AddRow(Hight_AdvOfficeCheckBox);
  Grid_AdvOfficeCheckBox = vcl::NewCheck(Body(), "Grid_AdvOfficeCheckBox", "Vorschau", 4141, false);
  Grid_AdvOfficeCheckBox->hide();
  EndRows();
  connect(Strong_AdvTrackBar, &QSlider::valueChanged, this, [this] { ArmPreview(kTrackArm); });
  // toggled also fires when code changes the box, which clicked would not, so the radius range
  // follows the box in both cases.
  connect(Hight_AdvOfficeCheckBox, &QAbstractButton::toggled, this, [this] { Hight_AdvOfficeCheckBoxClick(); });

  AddPlaceAndSizeRows(150, 150, 600, 720);
  using forms::TKeyType;
  // The radius entry accepts up to 2500 whatever the check box says; with the box off, the bar's
  // own maximum of 250 is the tighter limit. The defaults here (80 %, 1.5 px) differ from the
  // positions the bars are made with (100 %, 0.5 px). Typ is held to 0..2, the values
  // HighPassSharpen tells apart.
  Settings().Add({
      {"HightSharp", TKeyType::Bool, true, {}, forms::Bind(Hight_AdvOfficeCheckBox)},
      {"Strong", TKeyType::Int, 80, forms::Clamped(0, 300), forms::Bind(Strong_AdvTrackBar)},
      {"Radius", TKeyType::Int, 15, forms::Clamped(4, 2500), forms::Bind(Radius_AdvTrackBar)},
      {"Schwelle", TKeyType::Int, 0, forms::Clamped(0, 128), forms::Bind(Schwellwert_AdvTrackBar)},
      {"Typ", TKeyType::Int, 0, forms::Clamped(0, 2), forms::Bind(Typ_RadioGroup)},
  });
  // Must come after all the controls and settings entries above have been made, since the entries
  // are bound to those controls.
  Init();
  // A bar set to the position it already has sends no valueChanged, so the fields are filled once
  // directly.
  showValues();
}

// Lowering the maximum pulls a position above 250 down to 250 (25 px), and that change refreshes
// the fields and arms the preview through valueChanged. Ticking the box again widens the range but
// does not bring the earlier radius back.
void THochpassSharpen_Form::Hight_AdvOfficeCheckBoxClick() {
  Radius_AdvTrackBar->setMaximum(Hight_AdvOfficeCheckBox->isChecked() ? 2500 : 250);
}

// Does the same calculation as ComputeOn, but stops Timer1 beforehand and clears AC_Image
// afterwards, so a flag set for one pass does not carry over into the next.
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
  // Lets eventFilter see the bar's key events, which arrive while the bar has the keyboard focus.
  Radius_AdvTrackBar->installEventFilter(this);
  // Tag -1: the caption is the same in every language.
  Gray_AdvOfficeCheckBox = new vcl::TAdvOfficeCheckBox(Body(), QStringLiteral("Grauwerte"));
  Gray_AdvOfficeCheckBox->setObjectName(QStringLiteral("Gray_AdvOfficeCheckBox"));
  Gray_AdvOfficeCheckBox->SetHint(QStringLiteral("Bild in Grauwerte umsetzen"));
  Gray_AdvOfficeCheckBox->SetTag(-1);
  AddRow(Gray_AdvOfficeCheckBox);
  EndRows();
  // clicked answers the user only; a value set by code does not arm the preview through this
  // connection.
  connect(Gray_AdvOfficeCheckBox, &QAbstractButton::clicked, this, [this] { ArmPreview(); });

  SetPlaceDefaults(100, 300);
  AddPlaceRows();  // the stored order puts the place first
  using forms::TKeyType;
  // The smallest radius entry, 1, makes the filter work with 0.3 px, and the default 5 with 0.7
  // px, because Radius() adds 2 before dividing.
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
    // A position above 50 drops to 50 as soon as Shift goes down, and it stays there after the
    // release, since only the maximum is put back.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Shift)
      Radius_AdvTrackBar->setMaximum(50);
    else if (e->type() == QEvent::KeyRelease)
      Radius_AdvTrackBar->setMaximum(2500);
  }
  return EffectDialog::eventFilter(watched, e);
}

// The grey conversion comes last, so the threshold is tested on the colour channels and not on
// grey values.
void THochpass_Form::HighPassPicture(TIEBitmap& picture) {
  filters::HighPass(picture, Radius(), Schwellwert_AdvTrackBar->Position());
  if (Gray_AdvOfficeCheckBox->isChecked()) IEConvertToGray(picture);
}

void THochpass_Form::ComputeOn(TIEBitmap& picture) { HighPassPicture(picture); }
