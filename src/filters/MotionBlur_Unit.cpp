// The motion-blur dialogs: their controls, the viewport previews and their
// places "BewUnsharpForm" and "MoBlurForm".
#include "filters/MotionBlur_Unit.h"

#include "filters/FilterShell.h"
#include "forms/FormSettings.h"
#include "imagepack/IEBlur.h"

int BewUnsharpPreviewCountdown = 0;
int MoBlurPreviewCountdown = 0;
int ReflexionPreviewCountdown = 0;

namespace {

// The kinds' flags of the row average: both sides (halved width, both
// passes) or one pass; "forward" averages x - n + 1 .. x (smears right).
struct TKindFlags {
  bool both, forward;
  const char* suffix;
};
// The index is the item of the radio group, so the order must match the numbers SetKind takes.
// Entry 1, for example, is a single pass that is not forward, with " links" added to the caption.
constexpr TKindFlags kKinds[3] = {{true, true, ""}, {false, false, " links"}, {false, true, " rechts"}};

}  // namespace

// ---- horizontal ----

TBewUnsharp_Form::TBewUnsharp_Form(QWidget* owner)
    : TSidePanelDialog(owner, QStringLiteral("BewUnsharp_Form"), QString()) {
  setWindowTitle(QStringLiteral("Bewegungsunschärfe"));
  vcl::SetTag(this, 4264);
  resize(615, 429);
  UsePreviewRule(QStringLiteral("BewUnsharp"));
  UseCountdown(BewUnsharpPreviewCountdown);
  Breite_AdvTrackBar = vcl::NewTrack(Body(), "Breite_AdvTrackBar", 2, 50, 3, 4265);
  Breite_AdvTrackBar->SetHint(QStringLiteral("Breite der Unschärfe"));
  Breite_AdvTrackBar->SetDefaultPosition(2);  // a right click: 2
  AddTrackLabel(Breite_AdvTrackBar, "Breite in Px: %d ");
  AddRow(Breite_AdvTrackBar);
  Effect_RadioGroup = new vcl::TRadioGroup(Body(), QStringLiteral("Effect"));
  Effect_RadioGroup->setObjectName(QStringLiteral("Effect_RadioGroup"));
  Effect_RadioGroup->SetItems({QStringLiteral("BewUnsharp"), QStringLiteral("BewlUnsharp"), QStringLiteral("BewrUnsharp")});
  Effect_RadioGroup->SetItemIndex(0);
  Effect_RadioGroup->hide();
  AddRow(Effect_RadioGroup);
  Grid_AdvOfficeCheckBox = vcl::NewCheck(Body(), "Grid_AdvOfficeCheckBox", "Vorschau", 4141, false);
  Grid_AdvOfficeCheckBox->hide();
  EndRows();
  BewUnsharp_ImageEnView = AddSideView(QStringLiteral("BewUnsharp_ImageEnView"));
  // Connected after the start values are set, so setting them above does not reach ArmPreview.
  connect(Breite_AdvTrackBar, &QSlider::valueChanged, this, [this] { ArmPreview(); });
  connect(Effect_RadioGroup, &vcl::TRadioGroup::Changed, this, [this] { ArmPreview(); });
  Init();
  forms::RW_FormPos(this, QStringLiteral("BewUnsharpForm"), true);
}

void TBewUnsharp_Form::FormClosing() {
  forms::RW_FormPos(this, QStringLiteral("BewUnsharpForm"), false);
  TSidePanelDialog::FormClosing();
}

void TBewUnsharp_Form::SetKind(int kind) {
  // Keeps the index inside kKinds for the caption below: 5 becomes 2 and -1 becomes 0.
  kind = std::clamp(kind, 0, 2);
  Effect_RadioGroup->SetItemIndex(kind);
  setWindowTitle(QStringLiteral("Bewegungsunschärfe") + QString::fromLatin1(kKinds[kind].suffix));
}

void TBewUnsharp_Form::ComputeOn(TIEBitmap& picture) {
  // The index comes from the group and not from SetKind, so it is clamped again before it reaches
  // the table.
  const TKindFlags& k = kKinds[std::clamp(Kind(), 0, 2)];
  // The average itself is a function that the shell supplies. While none is set, the picture stays
  // unchanged.
  if (filters::Shell().BoxBlurRows) filters::Shell().BoxBlurRows(picture, k.both, k.forward, Breite_AdvTrackBar->Position());
}

// ---- at an angle ----

TMoBlur_Form::TMoBlur_Form(QWidget* owner)
    : TMoBlur_Form(owner, QStringLiteral("MoBlur_Form"), QStringLiteral("MoBlur"), true, QStringLiteral("MoBlurForm")) {
  // The constructor delegated to has already built the controls, called Init and read the place
  // when these lines run. What is left here is the caption, tag and countdown of this particular
  // dialog.
  setWindowTitle(QStringLiteral("Bewegungsunschärfe variabel 0..360°"));
  vcl::SetTag(this, 4266);
  UseCountdown(MoBlurPreviewCountdown);
}

TMoBlur_Form::TMoBlur_Form(QWidget* owner, const QString& name, const QString& rule, bool dial,
                           const QString& placeName)
    : TSidePanelDialog(owner, name, QString()), placeName_(placeName) {
  resize(442, 350);
  UsePreviewRule(rule);
  MoBlurRadius_AdvTrackBar = AddTrack("MoBlurRadius_AdvTrackBar", 1, 250, 5, 4267, "weite der Unschärfe");
  MoBlurAngle_AdvTrackBar = AddTrack("MoBlurAngle_AdvTrackBar", 0, 360, 45, 4268, "Winkel für Unschschärfe 0..360°");
  // The start texts repeat the sliders' start positions 5 and 45, because the handler that keeps
  // fields and sliders in step is connected only further down. Change a start value in both
  // places.
  MoBlurRadius_LUEdit = AddValueField("MoBlurRadius_LUEdit", "Breite                  Px", 4269, "5");
  MoBlurangle_LUEdit = AddValueField("MoBlurangle_LUEdit", "Winkel                 °", 4270, "45");
  // Without the dial Image1 stays null, so code that uses it has to test it first, as the slider
  // handler does.
  if (dial) {
    Image1 = new filters::TAngleDial(Body());
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->SetTag(4120);
    Image1->SetAngle(45);
    AddRow(Image1);
    // The dial does not start a preview directly. It moves the angle slider, whose handler then
    // rewrites the fields, sets the dial and arms the preview. QSlider reports only real changes
    // of value, so an angle that comes back unchanged ends there.
    Image1->OnChange = [this](int angle) { MoBlurAngle_AdvTrackBar->SetPosition(angle); };
  }
  EndRows();
  MoBlur_ImageEnView = AddSideView(QStringLiteral("MoBlur_ImageEnView"));
  for (vcl::TAdvTrackBar* t : {MoBlurRadius_AdvTrackBar, MoBlurAngle_AdvTrackBar})
    connect(t, &QSlider::valueChanged, this, [this] {
      // One handler serves both sliders, so it rewrites both fields whichever slider has moved.
      MoBlurRadius_LUEdit->setText(QString::number(Radius()));
      MoBlurangle_LUEdit->setText(QString::number(Angle()));
      if (Image1) Image1->SetAngle(Angle());
      ArmPreview();
    });
  Init();
  forms::RW_FormPos(this, placeName_, true);
}

void TMoBlur_Form::FormClosing() {
  // The key is kept in a member because each angle dialog has its own; writing must use the one
  // the constructor read from.
  forms::RW_FormPos(this, placeName_, false);
  TSidePanelDialog::FormClosing();
}

void TMoBlur_Form::ComputeOn(TIEBitmap& picture) {
  const int r = Radius();
  // The third is a whole-number division: radius 5 gives 1, radius 250 gives 83, and the radii 1
  // and 2 give 0.
  IEMotionBlur(picture, Angle(), r, r / 3);
}

// ---- the reflection dialog of the language tools ----

TReflexion_Form::TReflexion_Form(QWidget* owner)
    : TMoBlur_Form(owner, QStringLiteral("Reflexion_Form"), QStringLiteral("Reflexion"), false,
                   QStringLiteral("Reflexion_Form")) {
  setWindowTitle(QStringLiteral("Reflexion"));
  vcl::SetTag(this, 4481);
  UseCountdown(ReflexionPreviewCountdown);
}
