/*
 * Lets the user choose the colours, balance and density of a split toning and shows the result on
 * a reduced copy of the picture. Params gathers the controls into the settings that
 * splittone::Build works from. While the dialog is open the preview uses a width of 600; after OK
 * the function stored in TSplitToningFields::FormActivate tones the full-size picture with the
 * same controls, so the form must still exist then. One shared handler serves the four hue and
 * saturation sliders and can keep the shadow and highlight pairs equal.
 */
#include "adjust/TeilTonfilter_Unit.h"

#include <QVBoxLayout>
#include <cstdlib>

#include "imagepack/IEColorOps.h"
#include "vcl/ControlMakers.h"
#include "vcl/Numbers.h"

// Lives outside the form, which only binds to it in its constructor, so the variable outlasts each
// dialog.
int TeilTonPreviewCountdown = 0;

namespace {

// A slider under a label that shows its caption with the position.
vcl::TLabel* captionLabel(QWidget* parent, vcl::TAdvTrackBar* bar, const char* format, const char* hint) {
  // The parent must already have a layout, since both widgets are added to it. The label stays
  // empty here; the caller fills it.
  auto* label = new vcl::TLabel(parent);
  label->setObjectName(bar->objectName() + QStringLiteral("Label"));
  parent->layout()->addWidget(label);
  parent->layout()->addWidget(bar);
  bar->SetCaption(QString::fromUtf8(format));
  bar->SetHint(QString::fromUtf8(hint));
  return label;
}

QString withPosition(const QString& format, int position) {
  // Works on a copy, because replace changes the string in place. "%d%%" with 75 becomes "75%",
  // and "%d°" with -1 becomes "-1°".
  return QString(format).replace(QLatin1String("%d"), QString::number(position)).replace(QLatin1String("%%"),
                                                                                        QLatin1String("%"));
}

}  // namespace

TTeilTonFilter_Form::TTeilTonFilter_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("TeilTonFilter_Form"), QStringLiteral("TeilTonfilter")) {
  UsePreviewRule(QStringLiteral("HueRange"));
  UseCountdown(TeilTonPreviewCountdown);
  ReducedWidth = 600;
  setWindowTitle(QStringLiteral("Teilton Filter"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  AddPlaceRows();
  SetPlaceDefaults(80, 400);
  ImageEnView1 = AddPreviewView(QStringLiteral("ImageEnView1"));
  ImageEnView1->SetAutoFit(true);

  auto* frame = new vcl::TGroupBox(Body(), QStringLiteral(" Tiefen/Lichter "));
  frame->setObjectName(QStringLiteral("AdvOfficeCheckGroup1"));
  // Installs itself as the frame's layout, which captionLabel needs in the loop below.
  new QVBoxLayout(frame);
  Body()->layout()->addWidget(frame);
  struct Bar {
    vcl::TAdvTrackBar* TTeilTonFilter_Form::*slot;
    const char* name;
    int min, max, def;
    const char* key;
    const char* format;
    const char* hint;
  } bars[] = {
      {&TTeilTonFilter_Form::HueTiefen_AdvTrackBar, "HueTiefen_AdvTrackBar", -1, 360, -1, nullptr, "Farbton Tiefen: %d°",
       "Farbtonwahl Tiefen, -1° = ohne Tiefen"},
      {&TTeilTonFilter_Form::SatTiefen_AdvTrackBar, "SatTiefen_AdvTrackBar", 0, 100, 100, "SatTiefen",
       "Sättigung Tiefen:  %d%%", "Stärke der Sättigung Tiefen"},
      {&TTeilTonFilter_Form::HueLichter_AdvTrackBar, "HueLichter_AdvTrackBar", -1, 360, -1, nullptr,
       "Farbton Lichter: %d°", "Farbtonwahl Lichter, -1° = ohne Lichter"},
      {&TTeilTonFilter_Form::SatLichter_AdvTrackBar, "SatLichter_AdvTrackBar", 0, 100, 100, "SatLichter",
       "Sättigung Lichter: %d%%", "Stärke der Sättigung Lichter"},
  };
  // Each slider's change handler reads TL_AdvOfficeCheckBox, and a hue slider also its saturation
  // partner. Neither exists yet on the first pass, so no slider may be moved until the controls
  // below have been created.
  for (const Bar& b : bars) {
    vcl::TAdvTrackBar* s = AddSlider(QString::fromLatin1(b.name), b.min, b.max, b.def, -1, b.key);
    vcl::TLabel* label = captionLabel(frame, s, b.format, b.hint);
    auto show = [s, label] { label->setText(withPosition(s->Caption(), s->Position())); };
    // Fills the label for the start position, as valueChanged fires only on a later change.
    show();
    connect(s, &QSlider::valueChanged, label, show);
    connect(s, &QSlider::valueChanged, this, [this, s] { HueTiefen_AdvTrackBarChange(s); });
    this->*b.slot = s;
  }
  Abgleich_AdvTrackBar = AddSlider(QStringLiteral("Abgleich_AdvTrackBar"), -156, 156, 0, -1, "Abgleich");
  Abgleich_Label = captionLabel(Body(), Abgleich_AdvTrackBar, "Abgleich T/L: %d%%",
                                "mehr Teiltonung der Tiefen oder Lichter benutzen");
  connect(Abgleich_AdvTrackBar, &QSlider::valueChanged, this, [this] { Abgleich_AdvTrackBarChange(); });
  Dichte_AdvTrackBar = AddSlider(QStringLiteral("Dichte_AdvTrackBar"), -100, 100, 0, -1, "Dichte");
  Dichte_Label = captionLabel(Body(), Dichte_AdvTrackBar, "Abschwächen T/L: %d%%",
                              "Tonung abschwächen,  -Tiefen  <--> -Lichter");
  connect(Dichte_AdvTrackBar, &QSlider::valueChanged, this, [this] { Dichte_AdvTrackBarChange(); });

  Effekt_AdvOfficeRadioGroup =
      vcl::NewRadio(Body(), "Effekt_AdvOfficeRadioGroup", " Effekte Varianten ",
                    {QStringLiteral("Vollflächig einfärben"), QStringLiteral("Grautöne bevorzugt"),
                     QString::fromUtf8("Grautöne + Farben bevorzugt")},
                    1);
  Effekt_AdvOfficeRadioGroup->SetColumns(3);
  Body()->layout()->addWidget(Effekt_AdvOfficeRadioGroup);
  connect(Effekt_AdvOfficeRadioGroup, &vcl::TRadioGroup::Changed, this, [this] { ArmPreview(1); });
  TL_AdvOfficeCheckBox = vcl::NewCheck(Body(), "TL_AdvOfficeCheckBox", "Tiefen = Lichter");
  TL_AdvOfficeCheckBox->SetHint(QStringLiteral("Regler Tiefen und Lichter verbinden"));
  Body()->layout()->addWidget(TL_AdvOfficeCheckBox);
  // Qt sends clicked for a user's click but not for setChecked, so a state set from code does not
  // by itself copy the shadow sliders over.
  connect(TL_AdvOfficeCheckBox, &QCheckBox::clicked, this, [this] { TL_AdvOfficeCheckBoxClick(); });
  Gray_AdvOfficeCheckBox = vcl::NewCheck(Body(), "Gray_AdvOfficeCheckBox", "Graustufen");
  Gray_AdvOfficeCheckBox->SetHint(QStringLiteral("Bild in Graustufen wandeln"));
  Body()->layout()->addWidget(Gray_AdvOfficeCheckBox);
  connect(Gray_AdvOfficeCheckBox, &QCheckBox::clicked, this, [this] { ArmPreview(); });
  ResetAll_AdvGlowButton = vcl::NewButton(Body(), "ResetAll_AdvGlowButton", "Reset all", "Rücksetzen aller Einstellungen");
  Body()->layout()->addWidget(ResetAll_AdvGlowButton);
  connect(ResetAll_AdvGlowButton, &QToolButton::clicked, this, [this] { ResetAll_AdvGlowButtonClick(); });
  Body()->layout()->addWidget(
      vcl::NewLabel(Body(), "StaticText1", "Klick mit rechter Maustaste = Rücksetzen Regler !"));
  Reset_AdvGlowButton->hide();  // "Reset all" takes its place
  OK_AdvGlowButton->SetCaption(QStringLiteral("OK"));
  Cancel_AdvGlowButton->SetTag(537);

  // Comes after the controls are made, because each entry is bound to an existing control. The two
  // hues are listed here instead of passing a key to AddSlider, which lets their stored default of
  // 0 differ from the slider's start value of -1.
  Settings().Add({
      {QStringLiteral("Effekt"), forms::TKeyType::Int, 1, forms::WithinOrDefault(0, 2), forms::Bind(Effekt_AdvOfficeRadioGroup)},
      {QStringLiteral("T=L"), forms::TKeyType::Bool, false, {}, forms::Bind(TL_AdvOfficeCheckBox)},
      {QStringLiteral("Gray"), forms::TKeyType::Bool, false, {}, forms::Bind(Gray_AdvOfficeCheckBox)},
      // Without a settings file both hues start at 0; a right click turns one off (-1).
      {QStringLiteral("HueTiefen"), forms::TKeyType::Int, 0, forms::Clamped(-1, 360), forms::Bind(HueTiefen_AdvTrackBar)},
      {QStringLiteral("HueLichter"), forms::TKeyType::Int, 0, forms::Clamped(-1, 360), forms::Bind(HueLichter_AdvTrackBar)},
  });
  // Assigns the function member of the base, not the form's own method of the same name. The
  // sliders are read when it is called, not now.
  TSplitToningFields::FormActivate = [this] {
    // After OK, hidden: the toning of the full-size picture the opener gave the view.
    TIEBitmap full = ImageEnView1->IEBitmap();
    // Build returns without toning for any other pixel format, so the conversion has to come
    // first.
    if (full.PixelFormat() != ie24RGB) full.ConvertTo(ie24RGB);
    splittone::Build(full, Params());
    // Hands the toned picture back through the same view it was taken from.
    ImageEnView1->LayerList().Reset(full);
  };
  Init();
  // captionLabel left these two labels empty, and a stored value equal to the slider's position
  // sends no change signal. Calling the handlers directly gives both labels a text in every case.
  Abgleich_AdvTrackBarChange();
  Dichte_AdvTrackBarChange();
}

void TTeilTonFilter_Form::FormActivate() {
  // Asked before the base handler runs, so the answer describes the state on entry. The preview
  // itself waits until after the base call and is skipped while there is no source picture.
  const bool first = FirstActivation();
  EffectDialog::FormActivate();
  // The toning shows at once, not only after the first change.
  if (first && !PreviewSource().IsEmpty()) PreviewNow();
}

// Runs for OK and Cancel alike. Both timers stop before the dialog closes, and the call goes
// straight to TDialogForm, bypassing the closing step of EffectDialog.
void TTeilTonFilter_Form::done(int r) {
  // The opener builds the full-size result itself (FormActivate of the
  // published fields); the reduced preview's own full-size rerun would tone
  // the picture twice.
  Timer1->SetEnabled(false);
  Timer2->SetEnabled(false);
  TDialogForm::done(r);
}

// A hue of -1 is passed on unchanged and switches that side off in Build. The radio index is the
// effect number directly, 0 normal, 1 overlay, 2 colour, so the order of the buttons matters; no
// selection (-1) counts as normal.
splittone::TSplitToning TTeilTonFilter_Form::Params() const {
  return {.hueShadows = HueTiefen_AdvTrackBar->Position(),
          .satShadows = SatTiefen_AdvTrackBar->Position(),
          .hueHighlights = HueLichter_AdvTrackBar->Position(),
          .satHighlights = SatLichter_AdvTrackBar->Position(),
          .balance = Abgleich_AdvTrackBar->Position(),
          .density = Dichte_AdvTrackBar->Position(),
          .effect = std::max(0, Effekt_AdvOfficeRadioGroup->ItemIndex()),
          .gray = Gray_AdvOfficeCheckBox->Checked()};
}

// The colour update stands before the link check on purpose. With the link on, moving the shadow
// hue to 200 colours the shadow saturation slider and then moves the highlight hue. That re-enters
// this handler, which colours the highlight saturation slider and returns at the check.
void TTeilTonFilter_Form::HueTiefen_AdvTrackBarChange(vcl::TAdvTrackBar* sender) {
  const bool hue = sender == HueTiefen_AdvTrackBar || sender == HueLichter_AdvTrackBar;
  if (hue) {
    // The saturation slider shows the hue's colour.
    vcl::TAdvTrackBar* sat = sender == HueTiefen_AdvTrackBar ? SatTiefen_AdvTrackBar : SatLichter_AdvTrackBar;
    uint8_t r, g, b;
    // A hue of -1 (off) is shown as hue 0.
    IEIntHSVToRGB(std::max(0, sender->Position()), 99, 99, r, g, b);
    sat->setStyleSheet(QStringLiteral("QSlider::handle { background: rgb(%1, %2, %3); }").arg(r).arg(g).arg(b));
  }
  if (!TL_AdvOfficeCheckBox->Checked() || linking_) return;
  // SetPosition on the partner sends its own change signal; the flag stops that nested call from
  // moving the first slider in turn.
  linking_ = true;
  if (sender == HueTiefen_AdvTrackBar) HueLichter_AdvTrackBar->SetPosition(sender->Position());
  else if (sender == HueLichter_AdvTrackBar) HueTiefen_AdvTrackBar->SetPosition(sender->Position());
  else if (sender == SatTiefen_AdvTrackBar) SatLichter_AdvTrackBar->SetPosition(sender->Position());
  else if (sender == SatLichter_AdvTrackBar) SatTiefen_AdvTrackBar->SetPosition(sender->Position());
  linking_ = false;
}

// Shows the amount as a percentage of the slider's travel: -78 reads "Tiefen: +50%" and 156 reads
// "Lichter: +100%". Only the text is scaled; Params takes the raw position.
void TTeilTonFilter_Form::Abgleich_AdvTrackBarChange() {
  const int p = Abgleich_AdvTrackBar->Position();
  const QString amount = QString::number(vcl::Round(std::abs(p) * 0.64L)) + QLatin1Char('%');
  Abgleich_Label->setText(p < 0   ? QStringLiteral("Tiefen: +") + amount
                          : p > 0 ? QStringLiteral("Lichter: +") + amount
                                  : withPosition(Abgleich_AdvTrackBar->Caption(), 0));
}

// The factor roughly follows the masks: at 100 the label says 90%, while HighlightMask keeps
// 10/110, about 9%, of the colour. The sign picks the side, below 0 the shadows and above 0 the
// highlights.
void TTeilTonFilter_Form::Dichte_AdvTrackBarChange() {
  const int p = Dichte_AdvTrackBar->Position();
  const QString amount = QString::number(vcl::Round(std::abs(p) * 0.9L)) + QLatin1Char('%');
  Dichte_Label->setText(p < 0   ? QString::fromUtf8("Abschwächen Tiefen: ") + amount
                        : p > 0 ? QString::fromUtf8("Abschwächen Lichter: ") + amount
                                : withPosition(Dichte_AdvTrackBar->Caption(), 0));
}

// The shadow side wins when the link is switched on. linking_ is not needed here: the highlight
// slider's handler sets the shadow slider to the value it already has, which sends no further
// signal. Switching the link off leaves all positions as they are.
void TTeilTonFilter_Form::TL_AdvOfficeCheckBoxClick() {
  if (!TL_AdvOfficeCheckBox->Checked()) return;
  HueLichter_AdvTrackBar->SetPosition(HueTiefen_AdvTrackBar->Position());
  SatLichter_AdvTrackBar->SetPosition(SatTiefen_AdvTrackBar->Position());
}

// Differs from a first start without stored settings: the hues go to -1 here, not 0. With both off
// and grey cleared, Build leaves the picture unchanged. The link is released before the sliders
// move, so each is set on its own.
void TTeilTonFilter_Form::ResetAll_AdvGlowButtonClick() {
  Effekt_AdvOfficeRadioGroup->SetItemIndex(1);
  Dichte_AdvTrackBar->SetPosition(0);
  TL_AdvOfficeCheckBox->SetChecked(false);
  Gray_AdvOfficeCheckBox->SetChecked(false);
  Abgleich_AdvTrackBar->SetPosition(0);
  HueTiefen_AdvTrackBar->SetPosition(-1);
  HueLichter_AdvTrackBar->SetPosition(-1);
  SatTiefen_AdvTrackBar->SetPosition(100);
  SatLichter_AdvTrackBar->SetPosition(100);
  // Needed when only the grey box changed, because clearing it from code sends no clicked signal
  // and the sliders may already have been in place.
  ArmPreview();
}
