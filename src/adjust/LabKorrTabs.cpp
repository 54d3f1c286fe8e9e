/*
 * Builds four dialog pages for smoothing, sharpening, a tone curve and a channel calculation on a
 * picture in Lab form, and runs what they set. The functions in labtabs do the bitmap work from
 * plain settings; TLabKorrTabs reads its controls into those settings and passes them on. The step
 * methods change the host's work picture in place, while curveChanged() and ChannelCalcRun() only
 * build an RGB preview from it. CurveStep() and ChannelCalcStep() also leave behind the Lab
 * pictures that later curve edits and channel calculations start from. Bar moves reach the host
 * through its countdown; the opacity slider has a countdown of its own on Timer2.
 */
#include "adjust/LabKorrTabs.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "adjust/IntensityCurveControl.h"
#include "forms/FormSettings.h"
#include "imagepack/IEChannels.h"
#include "imagepack/IEColorOps.h"
#include "layers/BlendModeMenu.h"
#include "layers/ImageCalculation.h"
#include "layers/OpacityDropDown.h"
#include "mytools/MyTools.h"
#include "platform/Paths.h"
#include "vcl/ControlMakers.h"
#include "vcl/Dialogs.h"
#include "vcl/EventHook.h"
#include "vcl/Numbers.h"
#include "vcl/Timers.h"

namespace labtabs {

// Keeps a pixel radius off positions 1 to 3, whose squares stay below 0.1 pixel. The direction
// decides the way out: coming from 0, position 1 becomes 4; coming from 4, position 3 becomes 0.
// The median counts whole steps and keeps each position.
int SkipRadius(int position, int previous, bool median) {
  if (median || position < 1 || position > 3) return position;
  return previous < position ? 4 : 0;
}

double RadiusPixels(int position) {
  const double r = position / 10.0;
  return r * r;
}

// Must agree with what Smooth() passes on: the median shows position + 1, so 2 reads "3", with 0
// kept as "off". The other filters show the squared radius to one decimal, so 16 reads "2.6".
QString RadiusValue(int position, bool median) {
  if (median) return QString::number(position > 0 ? position + 1 : 0);
  return QString::number(RadiusPixels(position), 'f', 1);
}

// Fills a printf-like format by plain text replacement, so a format without %d simply shows no
// value. "Stärke: %d %%" with 100 becomes "Stärke: 100 %".
QString ValueLabel(const QString& format, const QString& value) {
  return QString(format).replace(QLatin1String("%d"), value).replace(QLatin1String("%%"), QLatin1String("%"));
}

namespace {

// The Lab bytes as the blur-difference routines name them: L lies in the
// red byte, a in the green, b in the blue.
mytools::TBlurDiffChannels NoiseChannels(const TSmoothing& s) {
  // The a and b check boxes count only when colour noise is included. With nmColour and both boxes
  // off the set stays empty, which Smooth() takes as nothing to do.
  mytools::TBlurDiffChannels c = 0;
  if (s.Mode != nmColour) c |= mytools::bdRed;
  if (s.Mode != nmLightness) {
    if (s.A) c |= mytools::bdGreen;
    if (s.B) c |= mytools::bdBlue;
  }
  return c;
}

// One Lab channel in all three bytes; Lab itself stays as it is.
void ToChannel(TIEBitmap& pic, TLabChannel c) {
  // Indexed by TLabChannel. The null entries at both ends, Lab and a+b, leave the picture
  // unchanged; index 2, for example, spreads the green byte, which holds a, over all three bytes.
  static const char* const kPattern[] = {nullptr, "RRR", "GGG", "BBB", nullptr};
  if (const char* p = kPattern[std::clamp(int(c), 0, 4)]) IEDisposeChannels(pic, p);
}

}  // namespace

// Changes lab in place. A radius of 0, an empty channel set or an empty picture leaves it as it
// was, so the smoothing step can run on each recompute without asking first.
void Smooth(TIEBitmap& lab, const TSmoothing& s) {
  const mytools::TBlurDiffChannels channels = NoiseChannels(s);
  if (s.Radius <= 0 || !channels || lab.IsEmpty()) return;
  const double r = RadiusPixels(s.Radius);
  switch (s.Filter) {
    case nfBlur:
      // The plain blur gets a threshold of 0 whatever the bar says, which is why the page disables
      // both the threshold and the strength bar for this filter.
      mytools::BlurSelectedChannels(lab, mytools::TChannelBlurParams{channels, false, 0, r});
      break;
    case nfSmooth:
      mytools::SmoothByThreshold(lab, mytools::TSmoothParams{channels, s.Threshold, double(s.Strength), r});
      break;
    case nfMedian:
      // The window is the position + 1; the strength has no part in the median.
      mytools::BlurSelectedChannels(lab, mytools::TChannelBlurParams{channels, true, s.Threshold, double(s.Radius + 1)});
      break;
  }
}

// Radius 0 means no sharpening, whatever threshold and strength say. The position goes through the
// same square as the smoothing radius, so the bar's end at 250 stands for 625 pixels.
void Sharpen(TIEBitmap& lab, const TSharpening& s) {
  if (s.Radius <= 0 || lab.IsEmpty()) return;
  mytools::LocalContrastUSM(
      lab, mytools::TLocalContrastParams{s.Threshold, RadiusPixels(s.Radius), double(s.Strength), double(s.Strength)});
}

// Blends a source channel onto the picture and returns the result; base itself is not changed. The
// result still has all three bytes blended, and WriteTargets() then picks which of them reach the
// work picture. An empty or non-24-bit base comes back as it is, with *mask untouched.
TIEBitmap ChannelCalcMerged(const TIEBitmap& base, const TChannelCalc& c, TIEBitmap* mask) {
  if (base.IsEmpty() || base.PixelFormat() != ie24RGB) return base;
  // The base carries the target channels.
  TIEBitmap target = base;
  // Inverts all three bytes, not just the target channel; the bytes outside the target are dropped
  // later by WriteTargets().
  if (c.InvertTarget) IENegative(target);
  TIEBitmap source = base;
  ToChannel(source, c.Source);
  if (c.InvertSource) IENegative(source);
  TIEBitmap maskPic;
  // The mask is taken from the unchanged base, so inverting source or target has no effect on it.
  if (c.Mask) {
    maskPic = base;
    // A mask needs a single channel. Lab and a+b would pass through ToChannel() unchanged, so L
    // stands in for them.
    ToChannel(maskPic, c.MaskChannel == lcLab || c.MaskChannel == lcAB ? lcL : c.MaskChannel);
    if (c.InvertMask) IENegative(maskPic);
    // Written only when a mask is in use; otherwise the caller's picture keeps its earlier
    // content.
    if (mask) *mask = maskPic;
  }
  return calc::Compose(target, source, c.Operation, vcl::PercentToOpacity(std::clamp(c.Opacity, 0, 100)),
                       c.Mask ? &maskPic : nullptr);
}

// Copies only the target's bytes from merged into work, so the other Lab channels of work survive.
// The cast relies on both enumerations having the same order; a change to either one has to be
// made in both.
bool WriteTargets(const TIEBitmap& merged, TIEBitmap& work, TLabChannel target) {
  // The list's order is the channel copy's: Lab all, L red, a green, b blue, a+b.
  return mytools::ChannelToGray(merged, work, mytools::TChannelCopy(std::clamp(int(target), 0, 4)));
}

}  // namespace labtabs

using namespace labtabs;

namespace {

// Reset() puts the threshold and strength bars of both the smoothing and the sharpening page on
// these values.
constexpr int kSoftThreshold = 25, kStrength = 100;
// The value labels' German formats (texts 4545-4548 give the language's own).
constexpr const char *kRadiusFormat = "Radius: %d Px", *kThresholdFormat = "Schwelle: %d",
                     *kStrengthFormat = "Stärke: %d %%";

vcl::TTabSheet* NewPage(vcl::TPageControl* tabs, const char* caption, const char* name, int tag) {
  vcl::TTabSheet* page = tabs->AddPage(QString::fromUtf8(caption));
  page->setObjectName(QString::fromLatin1(name));
  page->SetTag(tag);
  return page;
}

QGridLayout* Grid(QWidget* page) {
  auto* g = new QGridLayout(page);
  g->setContentsMargins(8, 8, 8, 8);
  return g;
}

// A bar's label shows its position through the bar's caption.
void ShowPosition(vcl::TLabel* label, const vcl::TAdvTrackBar* bar) {
  label->setText(ValueLabel(bar->Caption(), QString::number(bar->Position())));
}

// The slider's release ends a drag: the channel calculation runs at Timer2's next tick.
class TReleaseWatch : public QObject {
public:
  TReleaseWatch(QObject* parent, std::function<void()> onRelease) : QObject(parent), onRelease_(std::move(onRelease)) {}

protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    // Only notes the release. The event is passed on, so the slider still ends its drag in the
    // normal way.
    if (e->type() == QEvent::MouseButtonRelease) onRelease_();
    return QObject::eventFilter(o, e);
  }

private:
  std::function<void()> onRelease_;
};

}  // namespace

TLabKorrTabs::TLabKorrTabs(QWidget* form, vcl::TPageControl* tabs, TLabTabsHost host)
    : QObject(form), form_(form), host_(std::move(host)) {
  // The order matters: buildSharpening() also connects the release of the three smoothing bars, so
  // these must exist by then. The page switch is connected only after all pages are built, so that
  // adding pages cannot call curveTabShown() half way.
  buildSmoothing(tabs);
  buildSharpening(tabs);
  buildCurve(tabs);
  buildChannelCalc(tabs);
  connect(tabs, &QTabWidget::currentChanged, this, [this, tabs](int) {
    if (tabs->currentWidget() == Curve_TabSheet) curveTabShown();
  });
  // The opener applies the language after building the dialog, before showing it.
  new vcl::TEventHook(form, [this](QEvent* e) {
    if (e->type() == QEvent::Show) ShowValueLabels();
    return false;
  });
  // The bars' labels are created empty, and this fills them for the first time.
  ShowValueLabels();
}

TLabKorrTabs::~TLabKorrTabs() = default;

// Lays out one label and bar per row and stores both through the member pointers in the row. The
// order of the rows carries meaning, since row 0 is wired as a radius and the rest as plain
// positions.
void TLabKorrTabs::addBars(QGridLayout* grid, std::initializer_list<TBarRow> rows) {
  int row = 0;
  for (const TBarRow& r : rows) {
    QWidget* page = grid->parentWidget();
    auto* bar = *r.bar = vcl::NewTrack(page, r.barName, r.min, r.max, r.pos);
    bar->SetTag(r.tag);
    // The caption holds the format, not a finished text. ValueLabel() reads it anew at each
    // change, so a translated caption needs its own %d to show the value.
    bar->SetCaption(QString::fromUtf8(r.format));
    bar->SetHint(QString::fromUtf8(r.hint));
    auto* label = *r.label = vcl::NewLabel(page, r.labelName, "");
    grid->addWidget(label, row, 0);
    grid->addWidget(bar, row, 1);
    // The first bar of each page is its radius; then threshold and strength.
    if (row == 0) {
      // Radius bars need more than a new label: RadiusChanged() may move the bar again and shows
      // pixels instead of the position.
      connect(bar, &QSlider::valueChanged, this, [this, bar] { RadiusChanged(bar); });
    } else {
      connect(bar, &QSlider::valueChanged, this, [this, label, bar] {
        ShowPosition(label, bar);
        // Each move arms the countdown with 5 while a release arms it with 1, so a drag does not
        // recompute at every position it passes.
        host_.Arm(5);
      });
    }
    ++row;
  }
}

// Starts with radius 0, so the page has no effect until the user raises it.
void TLabKorrTabs::buildSmoothing(vcl::TPageControl* tabs) {
  Soft_TabSheet = NewPage(tabs, "Glätten", "Soft_TabSheet", 4526);
  QWidget* p = Soft_TabSheet;
  auto* g = Grid(p);
  addBars(g, {{&SoftRadius_AdvTrackBar, &SoftRadius_Label, "SoftRadius_AdvTrackBar", "SoftRadius_Label", 0, 100, 0,
                4545, kRadiusFormat, "Radius zum Glätten, Radius=0=ohne keine Glättung!"},
               {&SoftSchwelle_AdvTrackBar, &SoftSchwelle_Label, "SoftSchwelle_AdvTrackBar", "SoftSchwelle_Label", 1, 255,
                30, 4547, kThresholdFormat, "Schwellwert"},
               {&SoftStaerke_AdvTrackBar, &SoftStaerke_Label, "SoftStaerke_AdvTrackBar", "SoftStaerke_Label", 1, 250, 100,
                4548, kStrengthFormat, "Stärke"}});
  Rauschreduction_AdvOfficeRadioGroup = vcl::Named(new vcl::TAdvOfficeRadioGroup(p, QStringLiteral(" Rauschreduzierung ")),
                                                   "Rauschreduction_AdvOfficeRadioGroup");
  Rauschreduction_AdvOfficeRadioGroup->SetItems(
      {QStringLiteral("Farbrauschen"), QStringLiteral("Helligkeitsrauschen"), QStringLiteral("Farb+Helligkeitsrauschen")});
  Rauschreduction_AdvOfficeRadioGroup->SetItemIndex(1);
  Rauschreduction_AdvOfficeRadioGroup->SetTag(4530);
  Filter_RadioGroup = vcl::NewRadio(
      p, "Filter_RadioGroup", "Filter",
      {QStringLiteral("Weichzeichner"), QStringLiteral("Glättenfilter"), QStringLiteral("Medianfilter")}, 0);
  Filter_RadioGroup->SetTag(4531);
  auto* channels = vcl::Named(new vcl::TGroupBox(p, QStringLiteral(" Kanal ")), "Kanal_GroupBox");
  channels->SetTag(4534);
  a_Kanal_CheckBox = vcl::NewCheck(channels, "a_Kanal_CheckBox", "a Kanal", 4532, true);
  B_Kanal_CheckBox = vcl::NewCheck(channels, "B_Kanal_CheckBox", "b Kanal", 4533, true);
  auto* cl = new QVBoxLayout(channels);
  cl->addWidget(a_Kanal_CheckBox);
  cl->addWidget(B_Kanal_CheckBox);
  g->addWidget(Rauschreduction_AdvOfficeRadioGroup, 3, 0);
  g->addWidget(Filter_RadioGroup, 3, 1);
  g->addWidget(channels, 4, 0, 1, 2);
  g->setRowStretch(5, 1);
  // "Weichzeichner" takes neither threshold nor strength.
  SoftSchwelle_AdvTrackBar->setEnabled(false);
  SoftStaerke_AdvTrackBar->setEnabled(false);
  // The filter changes the bars' limits and enabled state before the timer is started, whereas the
  // noise mode leaves the bars alone and can go straight to the host.
  connect(Filter_RadioGroup, &vcl::TRadioGroup::Changed, this, [this] { Filter_RadioGroupClick(); });
  connect(Rauschreduction_AdvOfficeRadioGroup, &vcl::TRadioGroup::Changed, this, [this] { host_.RecomputeTick(); });
}

// Relies on buildSmoothing() having run, because the release handlers for both pages are connected
// together here.
void TLabKorrTabs::buildSharpening(vcl::TPageControl* tabs) {
  Sharp_TabSheet = NewPage(tabs, "Schärfen", "Sharp_TabSheet", 4527);
  QWidget* p = Sharp_TabSheet;
  auto* g = Grid(p);
  addBars(g, {{&SharpRadius_AdvTrackBar, &SharpRadius_Label, "SharpRadius_AdvTrackBar", "SharpRadius_Label", 0, 250, 0,
                4546, kRadiusFormat, "Radius zum Schärfen, Radius=0=ohne Schärfung!"},
               {&SharpSchwelle_AdvTrackBar, &SharpSchwelle_Label, "SharpSchwelle_AdvTrackBar", "SharpSchwelle_Label", 0,
                250, 0, 4547, kThresholdFormat, "Schwellwert"},
               {&SharpStaerke_AdvTrackBar, &SharpStaerke_Label, "SharpStaerke_AdvTrackBar", "SharpStaerke_Label", 1,
                250, 100, 4548, kStrengthFormat, "Stärke"}});
  g->setRowStretch(3, 1);
  // Releasing any of the six bars recomputes at the next tick.
  for (vcl::TAdvTrackBar* bar : {SoftRadius_AdvTrackBar, SoftSchwelle_AdvTrackBar, SoftStaerke_AdvTrackBar,
                                 SharpRadius_AdvTrackBar, SharpSchwelle_AdvTrackBar, SharpStaerke_AdvTrackBar})
    connect(bar, &vcl::TAdvTrackBar::Released, this, [this] {
      host_.Arm(1);
      host_.MouseReleased();
    });
}

// The control's start values go in before its Changed signal is connected, so setting it up
// triggers no preview.
void TLabKorrTabs::buildCurve(vcl::TPageControl* tabs) {
  Curve_TabSheet = NewPage(tabs, "LabKurve", "Curve_TabSheet", 4528);
  QWidget* p = Curve_TabSheet;
  auto* row = new QHBoxLayout(p);
  IntensityCurve = vcl::Named(new TIntensityCurve(p), "IntensityCurve");
  IntensityCurve->LabColor = true;
  IntensityCurve->FreeHand = false;
  IntensityCurve->Extension = QStringLiteral("crv");
  IntensityCurve->CurveColor = vcl::clBlack;
  // Channel 1 is L. It has to match the radio group's start index below and the black curve
  // colour, which Channel_AdvOfficeRadioGroupClick() also uses for index 1.
  IntensityCurve->SetChannel(1);
  row->addWidget(IntensityCurve);
  auto* side = new QVBoxLayout;
  Channel_AdvOfficeRadioGroup = vcl::Named(new vcl::TAdvOfficeRadioGroup(p, QStringLiteral(" Channel ")),
                                           "Channel_AdvOfficeRadioGroup");
  Channel_AdvOfficeRadioGroup->SetItems({QStringLiteral("Lab"), QStringLiteral("L"), QStringLiteral("a"), QStringLiteral("b")});
  Channel_AdvOfficeRadioGroup->SetItemIndex(1);
  Channel_AdvOfficeRadioGroup->SetTag(4535);
  Save_AdvGlowButton = vcl::NewButton(p, "Save_AdvGlowButton", "Speichern", "Kurve in Datei speichern.");
  Save_AdvGlowButton->SetTag(4536);
  Load_AdvGlowButton = vcl::NewButton(p, "Load_AdvGlowButton", "Laden", "Kurve aus Datei laden.");
  Load_AdvGlowButton->SetTag(4537);
  AdvGlowButton1 = vcl::NewButton(p, "AdvGlowButton1", "Reset", "Reset nur für Kanalberechnung");
  AdvGlowButton1->SetTag(4538);
  for (QWidget* w : std::initializer_list<QWidget*>{Channel_AdvOfficeRadioGroup, Save_AdvGlowButton,
                                                    Load_AdvGlowButton, AdvGlowButton1})
    side->addWidget(w);
  side->addStretch(1);
  row->addLayout(side);

  connect(IntensityCurve, &TIntensityCurve::Changed, this, [this] { curveChanged(); });
  connect(Channel_AdvOfficeRadioGroup, &vcl::TRadioGroup::Changed, this, [this] { Channel_AdvOfficeRadioGroupClick(); });
  // The reset runs on the press and again on the release.
  connect(AdvGlowButton1, &QAbstractButton::pressed, this, [this] { CurveReset(false); });
  connect(AdvGlowButton1, &QAbstractButton::released, this, [this] { CurveReset(false); });
  connect(Save_AdvGlowButton, &QAbstractButton::clicked, this, [this] { Save_AdvGlowButtonClick(); });
  connect(Load_AdvGlowButton, &QAbstractButton::clicked, this, [this] { Load_AdvGlowButtonClick(); });
}

// The entries of the source and target lists stand in the order of TLabChannel, because
// ChannelCalc() casts the list index directly. Only the target list has the fifth entry, a+b.
void TLabKorrTabs::buildChannelCalc(vcl::TPageControl* tabs) {
  Calc_TabSheet = NewPage(tabs, "Kanalber.", "Calc_TabSheet", 4529);
  QWidget* p = Calc_TabSheet;
  auto* g = Grid(p);
  const QStringList lab{QStringLiteral("Lab"), QStringLiteral("L"), QStringLiteral("a"), QStringLiteral("b")};
  auto combo = [p](const char* name, const QStringList& items, int index) {
    auto* c = vcl::Named(new vcl::TComboBox(p), name);
    c->SetItems(items);
    c->SetItemIndex(index);
    return c;
  };
  auto invert = [p](const char* name) {
    auto* c = vcl::NewOfficeCheck(p, name, "Umkehren", false, "Kanal negieren.");
    c->SetTag(4539);
    return c;
  };
  QuellKanal_AdvComboBox = combo("QuellKanal_AdvComboBox", lab, 1);
  QuelleUmkehren_AdvOfficeCheckBox = invert("QuelleUmkehren_AdvOfficeCheckBox");
  ZielKanal_AdvComboBox = combo("ZielKanal_AdvComboBox", lab + QStringList{QStringLiteral("a+b")}, 1);
  ZielUmkehren_AdvOfficeCheckBox = invert("ZielUmkehren_AdvOfficeCheckBox");

  // Choosing a blend mode stores it first and then calculates at once, without the timer.
  Operation_AdvPopupMenu = blendmenu::Build(form_, QStringLiteral("Operation_AdvPopupMenu"), [this](vcl::TMenuItem* item) {
    mytools::TBusyCursor busy;
    Menuitem2Mod(item->ImageIndex);
    ChannelCalcRun();
  });
  Operation_AdvGlowButton = new vcl::TAdvGlowButton(p, QStringLiteral("Normal"));
  Operation_AdvGlowButton->setObjectName(QStringLiteral("Operation_AdvGlowButton"));
  Operation_AdvGlowButton->SetDropDownMenu(Operation_AdvPopupMenu);
  Operation_AdvGlowButton->setMinimumWidth(120);
  deckung_AdvGlowButton = new vcl::TAdvGlowButton(p, QStringLiteral("-"));
  deckung_AdvGlowButton->setObjectName(QStringLiteral("deckung_AdvGlowButton"));
  Deckung_AdvLUEdit = vcl::Named(new vcl::TAdvEdit(p, QStringLiteral("100")), "Deckung_AdvLUEdit");
  Deckung_AdvLUEdit->SetCaption(QStringLiteral("Deckung %"));
  Deckung_AdvLUEdit->SetHint(QStringLiteral("Deckungsstärke verändern !"));
  Deckung_AdvLUEdit->SetTag(4549);
  Deckung_AdvLUEdit->setReadOnly(true);
  Deckung_AdvLUEdit->setMaximumWidth(48);
  // The opacity slider floats over the form while it is open.
  LayerDeckung_AdvTrackBar = vcl::NewTrack(form_, "LayerDeckung_AdvTrackBar", 0, 100, 100);
  LayerDeckung_AdvTrackBar->SetCaption(QStringLiteral("Pos: %d"));
  Timer2 = new vcl::TTimer(this, 100, false);
  Timer3 = new vcl::TTimer(this, 1500, false);
  dropDown_ = new TOpacityDropDown(form_, LayerDeckung_AdvTrackBar, Timer3, Deckung_AdvLUEdit);
  // With -1 in the counter the next tick of Timer2 calculates instead of waiting out the rest of
  // the countdown. The release does not start the timer itself; the preceding move did that.
  LayerDeckung_AdvTrackBar->installEventFilter(new TReleaseWatch(this, [this] { timer2Count_ = -1; }));

  Mask_AdvOfficeCheckBox = vcl::NewOfficeCheck(
      p, "Mask_AdvOfficeCheckBox", "Maske", false,
      "Helligkeitsmaske vom Quellkanal erzeugen.\nDunkle Bereiche haben keine bis geringe Änderung,\n"
      "hellere Bereiche viel bis komplette Änderung zur Folge.");
  Mask_AdvOfficeCheckBox->SetTag(4540);
  Mask_GroupBox = vcl::Named(new vcl::TGroupBox(p, QStringLiteral("Maske")), "Mask_GroupBox");
  Mask_AdvComboBox = combo("Mask_AdvComboBox", {QStringLiteral("L"), QStringLiteral("a"), QStringLiteral("b")}, 0);
  // The helpers create their controls on the page. Moving the list and the check box into the
  // group makes them show and hide together with it.
  Mask_AdvComboBox->setParent(Mask_GroupBox);
  UmkMask_AdvOfficeCheckBox = invert("UmkMask_AdvOfficeCheckBox");
  UmkMask_AdvOfficeCheckBox->setParent(Mask_GroupBox);
  auto* ml = new QHBoxLayout(Mask_GroupBox);
  ml->addWidget(vcl::NewLabel(Mask_GroupBox, "MaskKanal_Label", "Kanal:", 4543));
  ml->addWidget(Mask_AdvComboBox);
  ml->addWidget(UmkMask_AdvOfficeCheckBox);
  Mask_GroupBox->hide();
  KanalReset_AdvGlowButton = vcl::NewButton(p, "KanalReset_AdvGlowButton", "Reset", "Reset nur für Kanalberechnung");
  KanalReset_AdvGlowButton->SetTag(4538);

  g->addWidget(vcl::NewLabel(p, "Quelle_Label", "Quelle:", 4541), 0, 0);
  g->addWidget(QuellKanal_AdvComboBox, 0, 1);
  g->addWidget(QuelleUmkehren_AdvOfficeCheckBox, 0, 2);
  g->addWidget(vcl::NewLabel(p, "Ziel_Label", "Ziel:", 4542), 1, 0);
  g->addWidget(ZielKanal_AdvComboBox, 1, 1);
  g->addWidget(ZielUmkehren_AdvOfficeCheckBox, 1, 2);
  g->addWidget(Operation_AdvGlowButton, 2, 0, 1, 2);
  auto* opacity = new QHBoxLayout;
  opacity->addWidget(vcl::NewLabel(p, "Deckung_Label", "Deckung %", 4544));
  opacity->addWidget(Deckung_AdvLUEdit);
  opacity->addWidget(deckung_AdvGlowButton);
  g->addLayout(opacity, 2, 2);
  g->addWidget(Mask_AdvOfficeCheckBox, 3, 0);
  g->addWidget(Mask_GroupBox, 3, 1, 1, 2);
  g->addWidget(KanalReset_AdvGlowButton, 4, 0);
  g->setRowStretch(5, 1);

  // activated and clicked come from the user only, not from SetItemIndex() or SetChecked(), so
  // resetting these controls in code starts no calculation.
  for (vcl::TComboBox* c : {QuellKanal_AdvComboBox, ZielKanal_AdvComboBox, Mask_AdvComboBox})
    connect(c, qOverload<int>(&QComboBox::activated), this, [this] { ChannelCalcRun(); });
  for (vcl::TAdvOfficeCheckBox* c :
       {QuelleUmkehren_AdvOfficeCheckBox, ZielUmkehren_AdvOfficeCheckBox, UmkMask_AdvOfficeCheckBox})
    connect(c, &QAbstractButton::clicked, this, [this] { ChannelCalcRun(); });
  connect(Mask_AdvOfficeCheckBox, &QAbstractButton::clicked, this, [this](bool on) {
    // Every click switches the main window's alpha box on (a mask needs it).
    if (host_.AlphaOn) host_.AlphaOn();
    Mask_GroupBox->setVisible(on);
    // The calculation is left to a tick of Timer2. After a finished countdown the counter is 0 or
    // lower, so the first tick runs it.
    Timer2->SetEnabled(true);
  });
  connect(deckung_AdvGlowButton, &QAbstractButton::clicked, this, [this] { deckung_AdvGlowButtonDropDown(); });
  connect(LayerDeckung_AdvTrackBar, &QSlider::valueChanged, this, [this](int v) {
    // Each move sets the counter back to 3, so the calculation waits until the slider has rested
    // for three ticks or is released.
    timer2Count_ = 3;
    Deckung_AdvLUEdit->setText(QString::number(v));
    Timer2->SetEnabled(true);
  });
  Timer2->OnTimer = [this] { Timer2Timer(); };
  Timer3->OnTimer = [this] { dropDown_->Hide(); };
  connect(KanalReset_AdvGlowButton, &QAbstractButton::clicked, this, [this] { KanalReset(true); });
}

// Binds the smoothing page's choices to stored settings. Numbers outside 0 to 2 fall back to the
// default given in the entry; the bars' positions are not among the stored values.
void TLabKorrTabs::AddSettings(forms::TSettings& settings) {
  settings.Add({
      {QStringLiteral("Rauschreduktion"), forms::TKeyType::Int, 1, forms::WithinOrDefault(0, 2),
       forms::Bind(Rauschreduction_AdvOfficeRadioGroup)},
      // The filter's own limits (the median's radius range) follow the read value.
      {QStringLiteral("Rauschfilter"), forms::TKeyType::Int, 0, forms::WithinOrDefault(0, 2),
       forms::TBinding{[this] { return QVariant(Filter_RadioGroup->ItemIndex()); },
                       [this](const QVariant& v) {
                         Filter_RadioGroup->SetItemIndex(v.toInt());
                         const bool median = v.toInt() == nfMedian;
                         // Lowering the maximum pulls a higher position down, for example from 40
                         // to 18, and would emit valueChanged. Blocking it keeps the reading of
                         // settings from arming a recompute; the labels are refreshed by hand at
                         // the end.
                         SoftRadius_AdvTrackBar->blockSignals(true);
                         SoftRadius_AdvTrackBar->setMaximum(median ? 18 : 100);
                         SoftRadius_AdvTrackBar->blockSignals(false);
                         SoftSchwelle_AdvTrackBar->setEnabled(v.toInt() != nfBlur);
                         SoftStaerke_AdvTrackBar->setEnabled(v.toInt() != nfBlur);
                         ShowValueLabels();
                       }}},
      {QStringLiteral("a_Kanal"), forms::TKeyType::Bool, true, {}, forms::Bind(a_Kanal_CheckBox)},
      {QStringLiteral("b_Kanal"), forms::TKeyType::Bool, true, {}, forms::Bind(B_Kanal_CheckBox)},
  });
}

// ---- smoothing and sharpening ------------------------------------------------

TSmoothing TLabKorrTabs::Smoothing() const {
  // The clamps turn an index of -1, a group with nothing selected, into the first entry, so the
  // casts stay inside the enumerations.
  TSmoothing s;
  s.Radius = SoftRadius_AdvTrackBar->Position();
  s.Threshold = SoftSchwelle_AdvTrackBar->Position();
  s.Strength = SoftStaerke_AdvTrackBar->Position();
  s.Mode = TNoiseMode(std::clamp(Rauschreduction_AdvOfficeRadioGroup->ItemIndex(), 0, 2));
  s.Filter = TNoiseFilter(std::clamp(Filter_RadioGroup->ItemIndex(), 0, 2));
  s.A = a_Kanal_CheckBox->Checked();
  s.B = B_Kanal_CheckBox->Checked();
  return s;
}

TSharpening TLabKorrTabs::Sharpening() const {
  return TSharpening{SharpRadius_AdvTrackBar->Position(), SharpSchwelle_AdvTrackBar->Position(),
                     SharpStaerke_AdvTrackBar->Position()};
}

// Serves both radius bars. The position is first moved out of the skipped range, then shown, then
// the countdown is armed, so the label and the next recompute see the same value.
void TLabKorrTabs::RadiusChanged(vcl::TAdvTrackBar* bar) {
  const bool median = bar == SoftRadius_AdvTrackBar && Filter_RadioGroup->ItemIndex() == nfMedian;
  const int p = bar->Position();
  const int q = SkipRadius(p, lastRadius_, median);
  lastRadius_ = q;
  if (q != p) {
    // Without the blocker SetPosition() would emit valueChanged and call this method again from
    // within. Going down from 4 to 3, the bar is set to 0 and the label reads "Radius: 0.0 Px".
    const QSignalBlocker quiet(bar);
    bar->SetPosition(q);
  }
  (bar == SoftRadius_AdvTrackBar ? SoftRadius_Label : SharpRadius_Label)
      ->setText(ValueLabel(bar->Caption(), RadiusValue(q, median)));
  host_.Arm(5);
}

// Rebuilds all six labels from the current captions and positions. It is needed wherever a
// caption, the filter or a limit changes without the bars sending their own signals.
void TLabKorrTabs::ShowValueLabels() {
  const bool median = Filter_RadioGroup->ItemIndex() == nfMedian;
  SoftRadius_Label->setText(ValueLabel(SoftRadius_AdvTrackBar->Caption(), RadiusValue(SoftRadius_AdvTrackBar->Position(), median)));
  SharpRadius_Label->setText(ValueLabel(SharpRadius_AdvTrackBar->Caption(), RadiusValue(SharpRadius_AdvTrackBar->Position(), false)));
  ShowPosition(SoftSchwelle_Label, SoftSchwelle_AdvTrackBar);
  ShowPosition(SoftStaerke_Label, SoftStaerke_AdvTrackBar);
  ShowPosition(SharpSchwelle_Label, SharpSchwelle_AdvTrackBar);
  ShowPosition(SharpStaerke_Label, SharpStaerke_AdvTrackBar);
}

void TLabKorrTabs::Filter_RadioGroupClick() {
  const int f = Filter_RadioGroup->ItemIndex();
  const bool median = f == nfMedian;
  {
    // Limit and position change as one step. With signals on, each could call RadiusChanged() and
    // arm the countdown with a value that is about to be replaced.
    const QSignalBlocker quiet(SoftRadius_AdvTrackBar);
    SoftRadius_AdvTrackBar->setMaximum(median ? 18 : 100);
    // A position has another meaning under each filter, so it is not carried over: the median
    // starts at 2, a window of 3, and the others at 16, about 2.6 pixels. Position 0 stays, so
    // switching filters does not turn smoothing on.
    if (SoftRadius_AdvTrackBar->Position() > 1) SoftRadius_AdvTrackBar->SetPosition(median ? 2 : 16);
  }
  // RadiusChanged() did not run because of the blocker, so the position that SkipRadius() compares
  // with is stored here.
  lastRadius_ = SoftRadius_AdvTrackBar->Position();
  SoftSchwelle_AdvTrackBar->setEnabled(f != nfBlur);
  SoftStaerke_AdvTrackBar->setEnabled(f != nfBlur);
  ShowValueLabels();
  host_.EnableTimer();
}

// Works in place on the host's picture with the settings read at this moment; at radius 0 only the
// progress moves.
void TLabKorrTabs::SmoothStep() {
  host_.Progress(40);
  Smooth(host_.Work(), Smoothing());
}

void TLabKorrTabs::SharpenStep() {
  host_.Progress(80);
  Sharpen(host_.Work(), Sharpening());
}

// ---- the curve -----------------------------------------------------------------

void TLabKorrTabs::curveChanged() {
  // CurveStep() and a reset of the whole dialog drive the control themselves; their changes must
  // neither show a preview nor count as an edit.
  if (quietCurve_) return;
  host_.Progress(80);
  // Indexed by the curve's channel: 2 merges with "a", while 0 takes "m", the letter
  // ChannelCalcRun() uses for its preview as well.
  static const char* const kLetters[] = {"m", "L", "a", "b"};
  const int c = std::clamp(IntensityCurve->Channel(), 0, 3);
  TIEBitmap rgb;
  // The other channels come from the Lab form taken at the last recompute.
  if (mytools::MergeLab(host_.Work(), rgb, QString::fromLatin1(kLetters[c]))) host_.ShowPreview(rgb);
  host_.Progress(0);
  // From now on CurveStep() applies the curve again at each recompute, until CurveReset() clears
  // the flag.
  curveEdited_ = true;
  host_.BringToFront();
}

// Gives the control the work picture as both source and destination, then applies an edited curve
// again. An unedited curve is skipped, so the picture goes through unchanged.
void TLabKorrTabs::CurveStep() {
  TIEBitmap& work = host_.Work();
  quietCurve_ = true;
  IntensityCurve->DstIeBitmap = &work;
  IntensityCurve->SetSrcIeBitmap(&work);
  // Tells curveTabShown() to keep this source. Taking the work picture again after the curve has
  // been applied would map it a second time.
  curveSourceFromStep_ = true;
  if (curveEdited_) IntensityCurve->ApplyAgain(true);
  quietCurve_ = false;
  host_.Progress(60);
}

void TLabKorrTabs::curveTabShown() {
  // The curve always maps Lab bytes: the picture of the last recompute's
  // curve step when there was one (the Lab form before the curve, so an
  // edit never maps the curve twice), else the Lab form of the work picture.
  IntensityCurve->DstIeBitmap = &host_.Work();
  if (curveSourceFromStep_) return;
  const TIEBitmap lab = host_.WorkLab();
  IntensityCurve->SetSrcIeBitmap(&lab);
}

void TLabKorrTabs::Channel_AdvOfficeRadioGroupClick() {
  const int c = std::clamp(Channel_AdvOfficeRadioGroup->ItemIndex(), 0, 3);
  static const vcl::TColor kColour[] = {vcl::clWhite, vcl::clBlack, vcl::clGreen, vcl::clBlue};
  IntensityCurve->CurveColor = kColour[c];
  IntensityCurve->SetChannel(c);
  // Choosing "Lab" throws the edited curve away, while L, a and b only switch the channel.
  // Load_AdvGlowButtonClick() uses this to start from a reset curve.
  if (c == 0) IntensityCurve->ResetCurve();
  IntensityCurve->update();
}

// Resets on channel 0 and then returns to the channel that was selected. With inDialogReset the
// control's changes stay quiet; the page's own button passes false, so curveChanged() may show the
// result.
void TLabKorrTabs::CurveReset(bool inDialogReset) {
  quietCurve_ = inDialogReset;
  IntensityCurve->CurveColor = vcl::clWhite;
  const int remembered = IntensityCurve->Channel();
  IntensityCurve->Model().SetChannel(0);
  IntensityCurve->update();
  IntensityCurve->ResetCurve();
  IntensityCurve->Model().SetChannel(remembered);
  IntensityCurve->Model().ComputeHitMap(remembered);
  IntensityCurve->update();
  Channel_AdvOfficeRadioGroup->SetItemIndex(remembered);
  // Has to come after the reset: a Changed signal that reaches curveChanged() on the way sets the
  // flag to true again.
  curveEdited_ = false;
  quietCurve_ = false;
}

// Creates the folder on demand. mkpath() accepts one that already exists, so this may run before
// each file dialog.
QString TLabKorrTabs::curveFolder() const {
  const QString folder = platform::ProgramFolder() + QStringLiteral("LabCurves");
  QDir().mkpath(folder);
  return folder;
}

void TLabKorrTabs::Save_AdvGlowButtonClick() {
  QString file;
  if (!vcl::PromptSaveFile(QStringLiteral("Kurve speichern"), QStringLiteral("labcurves|*.") + IntensityCurve->Extension,
                           file, nullptr, curveFolder()))
    return;
  IntensityCurve->SaveToFile(file);
}

void TLabKorrTabs::Load_AdvGlowButtonClick() {
  QString file;
  if (!vcl::PromptOpenFile(QStringLiteral("Kurve laden"), QStringLiteral("labcurves|*.") + IntensityCurve->Extension,
                           file, nullptr, curveFolder()))
    return;
  // Goes through the "Lab" choice first, which resets the curve. A cancelled dialog has already
  // returned by now and leaves the curve as it was.
  Channel_AdvOfficeRadioGroup->SetItemIndex(0);
  Channel_AdvOfficeRadioGroupClick();
  // A damaged file is told once by the control, which stays reset.
  if (!IntensityCurve->LoadFromFile(file)) return;
  const int c = std::clamp(IntensityCurve->Channel(), 0, 3);
  Channel_AdvOfficeRadioGroup->SetItemIndex(c);
  // The first load tells which channel the file sets; the curve is read again once the radio group
  // stands on that channel.
  IntensityCurve->LoadFromFile(file);
  static const vcl::TColor kColour[] = {vcl::clWhite, vcl::clBlack, vcl::clGreen, vcl::clBlue};
  IntensityCurve->CurveColor = kColour[c];
  IntensityCurve->update();
}

// ---- the channel calculation -------------------------------------------------------

TChannelCalc TLabKorrTabs::ChannelCalc() const {
  TChannelCalc c;
  c.Source = TLabChannel(std::clamp(QuellKanal_AdvComboBox->ItemIndex(), 0, 3));
  c.Target = TLabChannel(std::clamp(ZielKanal_AdvComboBox->ItemIndex(), 0, 4));
  // The mask list has no Lab entry, so its index lies one below TLabChannel: entry 0, "L", becomes
  // 1.
  c.MaskChannel = TLabChannel(std::clamp(Mask_AdvComboBox->ItemIndex(), 0, 2) + 1);
  c.InvertSource = QuelleUmkehren_AdvOfficeCheckBox->Checked();
  c.InvertTarget = ZielUmkehren_AdvOfficeCheckBox->Checked();
  c.InvertMask = UmkMask_AdvOfficeCheckBox->Checked();
  c.Mask = Mask_AdvOfficeCheckBox->Checked();
  c.Operation = operation_;
  c.Opacity = LayerDeckung_AdvTrackBar->Position();
  return c;
}

// Takes the menu's own numbering, which ielNormal also belongs to, and keeps the converted
// operation for ChannelCalc(). The button keeps its old caption when no menu entry matches.
void TLabKorrTabs::Menuitem2Mod(int operation) {
  operation_ = IEToRenderOperation(operation);
  if (vcl::TMenuItem* item = blendmenu::Mark(Operation_AdvPopupMenu, operation_))
    Operation_AdvGlowButton->SetCaption(blendmenu::ButtonCaption(item));
}

void TLabKorrTabs::ChannelCalcStep() {
  TIEBitmap& work = host_.Work();
  TIEBitmap& copy = host_.LabCopy();
  // Must come before the calculation. The copy holds the Lab picture without it, so
  // ChannelCalcRun() can repeat with other settings and not stack one result on another.
  copy = work;
  WriteTargets(ChannelCalcMerged(copy, ChannelCalc(), &mask_), work, ChannelCalc().Target);
}

// Recalculates the preview alone, without smoothing, curve or sharpening, from the copy that
// ChannelCalcStep() saved.
void TLabKorrTabs::ChannelCalcRun() {
  TIEBitmap& copy = host_.LabCopy();
  if (copy.IsEmpty()) return;  // no recompute has made the Lab copy yet
  mytools::TBusyCursor busy;
  TIEBitmap& work = host_.Work();
  work = copy;
  const TChannelCalc c = ChannelCalc();
  WriteTargets(ChannelCalcMerged(copy, c, &mask_), work, c.Target);
  // Lets pending repaints through while holding back clicks and keys, which could otherwise start
  // a second calculation on the same work picture.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  TIEBitmap rgb;
  if (mytools::MergeLab(work, rgb, QStringLiteral("m"))) host_.ShowPreview(rgb);
  // The result lives only in the preview. The work picture goes back to the state before the
  // calculation.
  work = copy;
  host_.Progress(100);
  host_.Progress(0);
}

// Returns the page to L on L, normal mode, 100 percent and no mask. Reset() passes false, since it
// wants the controls changed but no preview from the old copy.
void TLabKorrTabs::KanalReset(bool run) {
  {
    const QSignalBlocker q1(QuellKanal_AdvComboBox), q2(ZielKanal_AdvComboBox), q3(Mask_AdvComboBox),
        q4(LayerDeckung_AdvTrackBar);
    Menuitem2Mod(ielNormal);
    QuellKanal_AdvComboBox->SetItemIndex(1);
    ZielKanal_AdvComboBox->SetItemIndex(1);
    Mask_AdvComboBox->SetItemIndex(0);
    for (vcl::TAdvOfficeCheckBox* c : {QuelleUmkehren_AdvOfficeCheckBox, ZielUmkehren_AdvOfficeCheckBox,
                                       UmkMask_AdvOfficeCheckBox, Mask_AdvOfficeCheckBox})
      c->SetChecked(false);
    Mask_GroupBox->hide();
    LayerDeckung_AdvTrackBar->SetPosition(100);
    // The blocked slider does not update the field, so the text is set by hand; nor does it start
    // Timer2, which would calculate even when run is false.
    Deckung_AdvLUEdit->setText(QStringLiteral("100"));
  }
  if (run) ChannelCalcRun();
}

void TLabKorrTabs::deckung_AdvGlowButtonDropDown() {
  // Stops a countdown that is still running before the slider opens; the next move of the slider
  // starts it again.
  Timer2->SetEnabled(false);
  dropDown_->DropDownUnderPointer();
}

void TLabKorrTabs::Timer2Timer() {
  // From 3 the counter goes to 2 and 1 and returns, and at 0 the third tick calculates. From -1 it
  // falls to -2 and calculates at once.
  if (--timer2Count_ > 0) return;
  // The timer is stopped first because ChannelCalcRun() processes events, and a further tick in
  // there would enter it again.
  Timer2->SetEnabled(false);
  ChannelCalcRun();
}

// ---- reset and close -------------------------------------------------------------

void TLabKorrTabs::Reset() {
  KanalReset(false);
  // The bars re-arm the dialog's countdown as they move.
  SoftRadius_AdvTrackBar->SetPosition(0);
  SoftSchwelle_AdvTrackBar->SetPosition(kSoftThreshold);
  SoftStaerke_AdvTrackBar->SetPosition(kStrength);
  SharpRadius_AdvTrackBar->SetPosition(0);
  SharpSchwelle_AdvTrackBar->SetPosition(kSoftThreshold);
  SharpStaerke_AdvTrackBar->SetPosition(kStrength);
  // Runs quietly, so the curve is cleared without a preview and without being marked as edited.
  CurveReset(true);
  // The snapshots are back: the curve takes the Lab form of the work picture
  // anew (at once when its tab is shown, else at the switch to it).
  curveSourceFromStep_ = false;
  if (Curve_TabSheet->isVisible()) curveTabShown();
}

// Stops both timers, so no late tick calculates on the host's pictures or touches the slider once
// the dialog is closing.
void TLabKorrTabs::FormClosing() {
  dropDown_->Release();
  Timer2->SetEnabled(false);
  Timer3->SetEnabled(false);
}
