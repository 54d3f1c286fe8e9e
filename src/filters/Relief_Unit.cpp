// The relief dialogs: their sliders and value fields, the settings [Relief]
// and [ReliefSharpen], and the viewport previews.
#include "filters/Relief_Unit.h"

#include "imagepack/IEGaussian.h"
#include "imagepack/TIERenderOperation.h"

// Each dialog kind has its own variable, passed to UseCountdown in its constructor, so the two do
// not share a value.
int ReliefPreviewCountdown = 0;
int ReliefSharpenPreviewCountdown = 0;

namespace {
constexpr int kReliefArm = 6, kSoftArm = 5;
}

// Builds what both dialogs have in common. It does not call Init itself: the derived constructor
// may still add rows and settings, and then calls EndRows, Init and showValues in that order.
TReliefDialog::TReliefDialog(QWidget* owner, bool sharpen)
    : TSidePanelDialog(owner, QString::fromLatin1(sharpen ? "ReliefSharpen_Form" : "Relief_Form"),
                       QString::fromLatin1(sharpen ? "ReliefSharpen" : "Relief")) {
  setWindowTitle(QString::fromLatin1(sharpen ? "ReliefSharpen" : "Relief"));
  resize(634, 561);
  const struct {
    vcl::TAdvTrackBar** track;
    const char* name;
    int min, max, pos, tag;
    const char* hint;
  } tracks[] = {
      {&ReliefAngle_AdvTrackBar, "ReliefAngle_AdvTrackBar", -4, 4, 3, 4180, "Winkel für des Lichteinfalls"},
      {&ReliefHoehe_AdvTrackBar, "ReliefHoehe_AdvTrackBar", 1, sharpen ? 10 : 100, 1, 4181, "Höhe des Reliefs"},
      {&reliefStaerke_AdvTrackBar, "reliefStaerke_AdvTrackBar", 1, 500, 100, 4182, "Stärke des Reliefs"},
  };
  for (const auto& t : tracks) {
    *t.track = AddTrack(t.name, t.min, t.max, t.pos, t.tag, t.hint);
    // Captures only this, because the tracks table is gone once the constructor has returned.
    connect(*t.track, &QSlider::valueChanged, this, [this] {
      showValues();
      ArmPreview(kReliefArm);
    });
  }
  Reliefhoehe_LUEdit = AddValueField("Reliefhoehe_LUEdit", "Höhe                 Px", 4183, "1");
  // The first text matches the slider's start position: 3 steps of 45 degrees are 135.
  Reliefangle_LUEdit = AddValueField("Reliefangle_LUEdit", "Winkel                 °", 4184, "135");
  ReliefStaerke_LUEdit = AddValueField("ReliefStaerke_LUEdit", "Staerke                 %", 4185, "100");
  Blur_AdvTrackBar = vcl::NewTrack(Body(), "Blur_AdvTrackBar", 0, 20, 0, 4186);
  Blur_AdvTrackBar->SetHint(QStringLiteral("Stärke weiche Kante 0,0 .. 2,0"));
  Blur_Label = AddTrackLabel(Blur_AdvTrackBar, [](int pos) {
    return QStringLiteral("Stärke weiche Kante: ") + QString::number(pos / 10.0, 'f', 1);
  });
  AddRow(Blur_AdvTrackBar);
  // No showValues here: the label builds its own text from the position, 15 reading as 1.5.
  connect(Blur_AdvTrackBar, &QSlider::valueChanged, this, [this] { ArmPreview(kSoftArm); });
  // The sharpening relief has no soft edge.
  Blur_Label->setVisible(!sharpen);
  // Hidden but still created, because the Blur_Staerke setting below is bound to it in both
  // dialogs.
  Blur_AdvTrackBar->setVisible(!sharpen);
  // Stored, without a role.
  Grid_AdvOfficeCheckBox = vcl::NewCheck(Body(), "Grid_AdvOfficeCheckBox", "Vorschau", 4141, false);
  Grid_AdvOfficeCheckBox->hide();
  Relief_ImageEnView = AddSideView(QStringLiteral("Relief_ImageEnView"));

  AddPlaceAndSizeRows(100, 100, 600, 650);
  using forms::TKeyType;
  // The limits repeat the slider ranges above, including the height's 10 or 100; change both
  // together.
  Settings().Add({
      {"Hoehe", TKeyType::Int, 1, forms::Clamped(1, sharpen ? 10 : 100), forms::Bind(ReliefHoehe_AdvTrackBar)},
      {"Angle", TKeyType::Int, 3, forms::Clamped(-4, 4), forms::Bind(ReliefAngle_AdvTrackBar)},
      {"Staerke", TKeyType::Int, 100, forms::Clamped(1, 500), forms::Bind(reliefStaerke_AdvTrackBar)},
      {"Blur_Staerke", TKeyType::Int, 0, forms::Clamped(0, 20), forms::Bind(Blur_AdvTrackBar)},
      {"Vorschau", TKeyType::Bool, false, {}, forms::Bind(Grid_AdvOfficeCheckBox)},
  });
}

// Copies the slider positions into the fields; the angle's -4..4 appears as -180..180 degrees.
void TReliefDialog::showValues() {
  Reliefhoehe_LUEdit->setText(QString::number(ReliefHoehe_AdvTrackBar->Position()));
  Reliefangle_LUEdit->setText(QString::number(ReliefAngle_AdvTrackBar->Position() * 45));
  ReliefStaerke_LUEdit->setText(QString::number(reliefStaerke_AdvTrackBar->Position()));
}

// The values are matched by position to Direction, Height, Strength and Sharpen, so reordering
// TReliefParams would silently mix them up. Sharpen is false here; the sharpening routines set it
// on their own copy.
filters::TReliefParams TReliefDialog::Values() const {
  return {ReliefAngle_AdvTrackBar->Position(), ReliefHoehe_AdvTrackBar->Position(),
          reliefStaerke_AdvTrackBar->Position(), false};
}

// ---- relief ----

TRelief_Form::TRelief_Form(QWidget* owner) : TReliefDialog(owner, false) {
  vcl::SetTag(this, 4187);
  UsePreviewRule(QStringLiteral("Relief"));
  UseCountdown(ReliefPreviewCountdown);
  EndRows();
  Init();
  // Called explicitly after Init, because a slider that did not move sends no valueChanged to
  // refresh the fields.
  showValues();
}

void TRelief_Form::Create_Relief(TIEBitmap& picture) {
  filters::Relief(picture, Values());
  // Softens the finished relief and not the source picture. Positions 1..20 become 0.1..2.0, and 0
  // skips the blur.
  if (Blur_AdvTrackBar->Position() > 0) IEGaussianBlur(picture, Blur_AdvTrackBar->Position() / 10.0);
}

void TRelief_Form::ComputeOn(TIEBitmap& picture) { Create_Relief(picture); }

// ---- relief sharpening ----

TReliefSharpen_Form::TReliefSharpen_Form(QWidget* owner) : TReliefDialog(owner, true) {
  vcl::SetTag(this, 4188);
  UsePreviewRule(QStringLiteral("ReliefSharpen"));
  UseCountdown(ReliefSharpenPreviewCountdown);
  Typ_RadioGroup = AddOperationGroup();
  EndRows();
  // Needs the radio group to exist and must come before Init, like the settings of the base class.
  Settings().Add({"Typ", forms::TKeyType::Int, 0, forms::Clamped(0, 2), forms::Bind(Typ_RadioGroup)});
  Init();
  showValues();
}

// An index outside 0..2, such as -1, is moved to the nearest end, so -1 counts as overlay.
// filters::ReliefSharpen maps its typ the same way; the two must stay in step for preview and
// result to agree.
int TReliefSharpen_Form::Operation() const { return int(ielOverlay) + std::clamp(Typ_RadioGroup->ItemIndex(), 0, 2); }

// Yields only the grey layer, without blending; together with Operation it describes what
// ComputeOn does in a single call.
void TReliefSharpen_Form::Create_ReliefSharpen(TIEBitmap& picture) {
  filters::TReliefParams p = Values();
  p.Sharpen = true;
  filters::Relief(picture, p);
}

// Values can be passed on as it is, since filters::ReliefSharpen switches to the sharpening
// weights itself.
void TReliefSharpen_Form::ComputeOn(TIEBitmap& picture) {
  filters::ReliefSharpen(picture, Values(), Typ_RadioGroup->ItemIndex());
}
