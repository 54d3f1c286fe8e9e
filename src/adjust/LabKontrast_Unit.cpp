/*
 * Builds a Lab colour-correction dialog and runs its recompute pipeline on a timer tick. Slider,
 * mouse, zoom and check-box handlers adjust the controls and State(), then enable Work_Timer; its
 * tick restores the unprocessed snapshot, cuts out the visible region, converts it to Lab, applies
 * the levels and the tabs' steps, converts back and shows the result. OK runs the same routine
 * synchronously on the whole picture and writes into the working layer. The snapshot is taken at
 * the first activation, so the picture has to be delivered before that. The flag workIsLab_ has to
 * follow every change of what work_ holds.
 */
#include "adjust/LabKontrast_Unit.h"

#include <QApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "adjust/LabKorrTabs.h"
#include "adjust/LabLevelControls.h"
#include "imagepack/IEChannels.h"
#include "imagepack/view/THistogramBox.h"
#include "mytools/MyTools.h"
#include "mytools/StringTable.h"
#include "vcl/ControlMakers.h"
#include "vcl/Dialogs.h"
#include "vcl/Timers.h"

namespace labkontrast {

// Work_TimerTimer counts this down before testing it, so 0 or less means a recompute at the next
// tick. A value of 5 lets four ticks pass (4, 3, 2, 1) and recomputes on the fifth.
int PreviewCountdown = 0;

// One static object serves all instances of the dialog, so whatever a run leaves set here is met
// by the next one.
TUnitState& State() {
  static TUnitState s;
  return s;
}

void ResetState() {
  State() = TUnitState();
  PreviewCountdown = 0;
}

// Divides by the zoom to get from view pixels to picture pixels. At zoom 50 the factor is 2, so a
// scroll of 100 with 300 visible pixels gives columns 200 to 799; a picture 700 wide cuts that to
// 200 to 699. QRect's corner points are inclusive, hence the minus 1. A zero extent yields an
// empty rectangle, which the pipeline skips.
QRect VisibleRegion(int viewX, int viewY, int extX, int extY, double zoom, int width, int height) {
  // A zoom of zero would divide by zero below; it and negative values count as 100 percent.
  if (zoom <= 0) zoom = 100;
  const double f = 100.0 / zoom;
  const int x1 = int(vcl::Trunc(viewX * f)), y1 = int(vcl::Trunc(viewY * f));
  const int x2 = int(vcl::Trunc((viewX + extX) * f)), y2 = int(vcl::Trunc((viewY + extY) * f));
  return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)).intersected(QRect(0, 0, width, height));
}

}  // namespace labkontrast

using labkontrast::PreviewCountdown;
using labkontrast::State;
using TThumb = vcl::TAdvRangeSlider::TThumb;

namespace {

// Holds non-ASCII letters, so it is decoded with QString::fromUtf8 where it is shown.
constexpr const char* kNoGreyPoint =
    "Kein Grauwert selektiert! Bitte mit rechter Maustaste einen Punkt im Bild selektieren,\n"
    "der reines Schwarz...Grau..oder Weiß haben sollte. Also im Original nicht farbig war.\n"
    "Anschließend AUTO-Button drücken!";

}  // namespace

// The order matters: controls first, then the callbacks and tabs, then the settings bound to those
// controls, then Init. The handlers called at the end bring the enabled states, zoom, histogram
// and labels in line with the values the controls then hold.
TLabKontrast_Form::TLabKontrast_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("LabKontrast_Form"), QStringLiteral("LabKorrektur")) {
  // The pipeline is the dialog's own (Work_Timer); the base's preview timers stay idle.
  UsePreviewRule(QStringLiteral("BlackAndWhite"));
  setWindowTitle(QStringLiteral("Lab Farbkorrektur"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setMinimumSize(920, 504);
  // Without tracking, Qt sends mouseMoveEvent only while a button is pressed, and the grey point's
  // read-out would not be renewed when the pointer passes over the dialog.
  setMouseTracking(true);

  auto* row = new QHBoxLayout;
  qobject_cast<QBoxLayout*>(Body()->layout())->addLayout(row, 1);
  auto* left = new QVBoxLayout;
  row->addLayout(left, 1);
  Labkor_ImageEnView = new TImageEnView(Body());
  Labkor_ImageEnView->setObjectName(QStringLiteral("Labkor_ImageEnView"));
  Labkor_ImageEnView->setMinimumSize(420, 320);
  Labkor_ImageEnView->SetAutoUndo(false);
  Labkor_ImageEnView->HideSelection();
  Labkor_ImageEnView->SetMouseInteract(miScroll);
  left->addWidget(Labkor_ImageEnView, 1);
  Label1 = vcl::NewLabel(Body(), "Label1", "Bildverschiebung mit gedrückten li. MouseButton im Bild");
  Label1->hide();
  left->addWidget(Label1);
  Lab_Label = vcl::NewLabel(Body(), "Lab_Label", "L= ,  a= ,  b= ");
  left->addWidget(Lab_Label);
  AdvProgressBar1 = new vcl::TProgressBar(Body());
  AdvProgressBar1->setObjectName(QStringLiteral("AdvProgressBar1"));
  AdvProgressBar1->setRange(0, 100);
  left->addWidget(AdvProgressBar1);
  // The grey point's marker lies over the picture, in the view's client pixels.
  SG_Label = vcl::NewLabel(Labkor_ImageEnView->viewport(), "SG_Label", "*");
  // Clicks on the marker have to reach the view beneath it, otherwise a new point could not be
  // picked where the old star lies.
  SG_Label->setAttribute(Qt::WA_TransparentForMouseEvents);
  SG_Label->hide();

  auto* right = new QVBoxLayout;
  row->addLayout(right);
  PageControl1 = new vcl::TPageControl(Body());
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  right->addWidget(PageControl1, 1);
  Farb_TabSheet = PageControl1->AddPage(QStringLiteral("Farbkorr."));
  Farb_TabSheet->setObjectName(QStringLiteral("Farb_TabSheet"));
  buildColourTab(Farb_TabSheet);

  Auto_AdvGlowButton = vcl::NewButton(Body(), "Auto_AdvGlowButton", "auto Farbkorr.", "Farbstich autom. beseitigen !");
  right->addWidget(Auto_AdvGlowButton);
  connect(Auto_AdvGlowButton, &QToolButton::clicked, this, [this] { Auto_AdvGlowButtonClick(); });
  Reset_AdvGlowButton->SetHint(QStringLiteral("Alle Einstellungen zurücksetzen."));
  OK_AdvGlowButton->SetCaption(QStringLiteral("Anwenden"));
  OK_AdvGlowButton->SetTag(545);
  Cancel_AdvGlowButton->SetTag(537);

  // Each recompute switches this timer off, so a handler that wants a new preview has to enable it
  // again.
  Work_Timer = new vcl::TTimer(this, 1000, true);
  Work_Timer->setObjectName(QStringLiteral("Work_Timer"));
  Work_Timer->OnTimer = [this] { Work_TimerTimer(); };

  // The view: its mouse is the grey point and the read-out; the left button scrolls.
  Labkor_ImageEnView->OnMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
    PreviewMouseDown(b, x, y);
  };
  Labkor_ImageEnView->OnMouseMove = [this](Qt::KeyboardModifiers, int x, int y) { PreviewMouseMove(x, y); };
  Labkor_ImageEnView->OnMouseUp = [this](Qt::MouseButton b, Qt::KeyboardModifiers, int, int) { PreviewMouseUp(b); };
  // Scrolling also arrives here but leaves the zoom alone, so it returns early; the recompute
  // after a scroll comes from PreviewMouseUp. Zoom changes made by Autofit_AdvOfficeCheckBoxClick
  // are recorded but not treated as the user's.
  Labkor_ImageEnView->OnViewChange = [this] {
    const double z = Labkor_ImageEnView->Zoom();
    if (z == lastZoom_) return;
    lastZoom_ = z;
    if (!ownZoom_) PreviewZoomed();
  };
  previewProc_ = std::make_unique<TImageEnProc>(&Labkor_ImageEnView->LayerList());

  // The other four tabs and their pipeline steps 9 to 12.
  Tabs = new TLabKorrTabs(this, PageControl1, labtabs::TLabTabsHost{
      .Work = [this]() -> TIEBitmap& { return work_; },
      .LabCopy = [this]() -> TIEBitmap& { return labCopy_; },
      .WorkLab = [this] {
        // Gives the tabs Lab bytes whatever work_ holds at the moment: either work_ itself or a
        // converted copy. The conversion goes into a local picture, so work_ and its flag stay as
        // they are.
        if (workIsLab_) return work_;
        TIEBitmap lab;
        mytools::SplitLab(work_, lab, QLatin1Char('m'), true);
        return lab;
      },
      .Arm = [this](int n) {
        // With n the recompute runs on the nth tick from now; calling this again before then
        // restarts the wait.
        PreviewCountdown = n;
        Work_Timer->SetEnabled(true);
      },
      .EnableTimer = [this] { Work_Timer->SetEnabled(true); },
      .MouseReleased = [] { State().mouseHeld = false; },
      .RecomputeTick = [this] { Work_TimerTimer(); },
      .Progress = [this](int p) { setProgress(p); },
      .ShowPreview = [this](const TIEBitmap& rgb) { showPicture(rgb, region_.x(), region_.y()); },
      .AlphaOn = [this] {
        if (AlphaOn) AlphaOn();
      },
      .BringToFront = [this] { raise(); },
  });

  // The static state survives the previous dialog, while the new sliders do not carry its
  // positions. The ranges have to be full before ColorChange_RadioGroupClick runs below, because
  // in mode 0 it copies aLow and aHigh to the b slider.
  State().aLow = State().bLow = State().LLow = 0;
  State().aHigh = State().bHigh = State().LHigh = 255;
  SetPlaceDefaults(80, 50);
  AddPlaceRows();
  // The limits 0 to 2 for the "Regler" key are the item indexes of ColorChange_RadioGroup; adding
  // a choice there means raising the upper limit here.
  Settings().Add({
      {"Height", forms::TKeyType::Int, 504, forms::WithinOrDefault(504, 20000), forms::FormHeight(this)},
      {"Width", forms::TKeyType::Int, 920, forms::WithinOrDefault(920, 20000), forms::FormWidth(this)},
      {"Regler", forms::TKeyType::Int, 0, forms::WithinOrDefault(0, 2), forms::Bind(ColorChange_RadioGroup)},
      {"Luminanz", forms::TKeyType::Bool, true, {}, forms::Bind(Lum_AdvOfficeCheckBox)},
      {"Red", forms::TKeyType::Bool, true, {}, forms::Bind(Red_AdvOfficeCheckBox)},
      {"Green", forms::TKeyType::Bool, true, {}, forms::Bind(Green_AdvOfficeCheckBox)},
      {"Blue", forms::TKeyType::Bool, true, {}, forms::Bind(Blue_AdvOfficeCheckBox)},
      {"HistAnz", forms::TKeyType::Bool, true, {}, forms::Bind(Anz_AdvOfficeCheckBox)},
      {"Autofit", forms::TKeyType::Bool, false, {}, forms::Bind(Autofit_AdvOfficeCheckBox)},
  });
  // The tabs' keys have to be in the list before Init works with it.
  Tabs->AddSettings(Settings());
  Init();
  // What the read settings mean for the controls.
  ColorChange_RadioGroupClick();
  Autofit_AdvOfficeCheckBoxClick();
  HistogramKindClick();
  rebuildLabels();
}

// Members such as previewProc_ are destroyed before QWidget's destructor deletes the child
// widgets, so the histogram box would otherwise outlive the object it points to.
TLabKontrast_Form::~TLabKontrast_Form() {
  if (HistogramBox) HistogramBox->SetAttachedImageEnProc(nullptr);
}

void TLabKontrast_Form::buildColourTab(QWidget* page) {
  auto* lay = new QVBoxLayout(page);
  // A slider's label, with its "Mittelpunkt fixieren" box on the same line, then the slider.
  auto sliderRow = [&](vcl::TLabel*& label, const char* labelName, vcl::TAdvRangeSlider*& slider, const char* name,
                       const char* hint, vcl::TAdvOfficeCheckBox** fix, const char* fixName) {
    auto* line = new QHBoxLayout;
    label = vcl::NewLabel(page, labelName, "");
    line->addWidget(label, 1);
    // The luminance row passes nullptr and gets no box; for the other rows the box pointer is
    // stored through fix into the form's member.
    if (fix) {
      *fix = vcl::NewOfficeCheck(page, fixName, "Mittelpunkt fixieren");
      line->addWidget(*fix);
    }
    lay->addLayout(line);
    slider = lablevels::NewLevelSlider(page, name, hint);
    lay->addWidget(slider);
  };
  sliderRow(a_Label, "a_Label", a_AdvRangeSlider, "a_AdvRangeSlider", "Gruen und Magenta Korrektur",
            &Fixa_AdvOfficeCheckBox, "Fixa_AdvOfficeCheckBox");
  sliderRow(b_Label, "b_Label", b_AdvRangeSlider, "b_AdvRangeSlider", "Blau und Gelb Korrektur",
            &Fixb_AdvOfficeCheckBox, "Fixb_AdvOfficeCheckBox");
  sliderRow(Lum_Label, "Lum_Label", Lum_AdvRangeSlider, "Lum_AdvRangeSlider", "Tiefen und Lichter Korrektur", nullptr,
            nullptr);
  auto* groups = new QHBoxLayout;
  // The item index is the mode number the handlers test: 0 couples all three sliders, 1 mirrors a
  // and b each on its own, 2 leaves the thumbs independent.
  ColorChange_RadioGroup = vcl::NewRadio(page, "ColorChange_RadioGroup", " Korrektur ",
                                         {QStringLiteral("Regler Lab min=max, a=b"), QStringLiteral("Regler ab min=max"),
                                          QStringLiteral("Farbstich Korrektur einzeln")});
  groups->addWidget(ColorChange_RadioGroup, 1);
  // Channel_GroupClick relies on this order: 0 is the normal preview, 1 to 3 are the single
  // channels.
  Channel_Group = vcl::NewRadio(page, "Channel_Group", " Kanal ",
                                {QStringLiteral("Lab"), QStringLiteral("L"), QStringLiteral("a"), QStringLiteral("b")});
  Channel_Group->SetColumns(4);
  groups->addWidget(Channel_Group);
  lay->addLayout(groups);

  auto* histRow = new QHBoxLayout;
  HistogramBox = new THistogramBox(page);
  HistogramBox->setObjectName(QStringLiteral("HistogramBox"));
  HistogramBox->SetBackground(vcl::clSilver);
  HistogramBox->setMinimumSize(150, 110);
  histRow->addWidget(HistogramBox, 1);
  auto* histSide = new QVBoxLayout;
  histRow->addLayout(histSide);
  auto* hist = new vcl::TGroupBox(page, QStringLiteral(" RGB Histogramm "));
  hist->setObjectName(QStringLiteral("AdvGroupBox2"));
  auto* hl = new QGridLayout(hist);
  Red_AdvOfficeCheckBox = vcl::NewOfficeCheck(hist, "Red_AdvOfficeCheckBox", "Rot Kanal", true);
  Green_AdvOfficeCheckBox = vcl::NewOfficeCheck(hist, "Green_AdvOfficeCheckBox", "Gruen Kanal", true);
  Blue_AdvOfficeCheckBox = vcl::NewOfficeCheck(hist, "Blue_AdvOfficeCheckBox", "Blau Kanal", true);
  Lum_AdvOfficeCheckBox = vcl::NewOfficeCheck(hist, "Lum_AdvOfficeCheckBox", "Helligkeit", true);
  hl->addWidget(Red_AdvOfficeCheckBox, 0, 0);
  hl->addWidget(Green_AdvOfficeCheckBox, 0, 1);
  hl->addWidget(Blue_AdvOfficeCheckBox, 1, 0);
  hl->addWidget(Lum_AdvOfficeCheckBox, 1, 1);
  histSide->addWidget(hist);
  Anz_AdvOfficeCheckBox = vcl::NewOfficeCheck(page, "Anz_AdvOfficeCheckBox", "Anzeige als Balken", true);
  histSide->addWidget(Anz_AdvOfficeCheckBox);
  Autofit_AdvOfficeCheckBox = vcl::NewOfficeCheck(page, "Autofit_AdvOfficeCheckBox", "Bild einpassen", false,
                                                  "Achtung bei Gesamtansicht sind die Aktionen langsamer!");
  histSide->addWidget(Autofit_AdvOfficeCheckBox);
  lay->addLayout(histRow);
  lay->addStretch(1);

  // Changed only keeps labels, coupling and stored positions up to date while a thumb moves; it
  // starts no recompute.
  connect(a_AdvRangeSlider, &vcl::TAdvRangeSlider::Changed, this, [this](TThumb t) { a_AdvRangeSliderChange(t); });
  connect(b_AdvRangeSlider, &vcl::TAdvRangeSlider::Changed, this, [this](TThumb t) { b_AdvRangeSliderChange(t); });
  connect(Lum_AdvRangeSlider, &vcl::TAdvRangeSlider::Changed, this, [this](TThumb t) { Lum_AdvRangeSliderChange(t); });
  // Sliders recompute only after release: at the next tick of Work_Timer.
  for (vcl::TAdvRangeSlider* s : {a_AdvRangeSlider, b_AdvRangeSlider, Lum_AdvRangeSlider})
    connect(s, &vcl::TAdvRangeSlider::Released, this, [this] { Work_Timer->SetEnabled(true); });
  // Touching a colour slider gives up the grey point.
  for (vcl::TAdvRangeSlider* s : {a_AdvRangeSlider, b_AdvRangeSlider})
    connect(s, &vcl::TAdvRangeSlider::MouseDown, this, [this](Qt::MouseButton) { hideGreyPoint(); });
  for (vcl::TAdvOfficeCheckBox* c : {Fixa_AdvOfficeCheckBox, Fixb_AdvOfficeCheckBox})
    connect(c, &QCheckBox::clicked, this, [this] { Work_Timer->SetEnabled(true); });
  connect(ColorChange_RadioGroup, &vcl::TRadioGroup::Changed, this, [this](int) { ColorChange_RadioGroupClick(); });
  connect(Channel_Group, &vcl::TRadioGroup::Changed, this, [this](int) { Channel_GroupClick(); });
  // Qt emits clicked for a user's click but not for setChecked, so ticks set from code do not come
  // through HistogramKindClick.
  for (vcl::TAdvOfficeCheckBox* c :
       {Red_AdvOfficeCheckBox, Green_AdvOfficeCheckBox, Blue_AdvOfficeCheckBox, Lum_AdvOfficeCheckBox})
    connect(c, &QCheckBox::clicked, this, [this] { HistogramKindClick(); });
  connect(Anz_AdvOfficeCheckBox, &QCheckBox::clicked, this, [this] { HistogramKindClick(); });
  connect(Autofit_AdvOfficeCheckBox, &QCheckBox::clicked, this, [this] { Autofit_AdvOfficeCheckBoxClick(); });
}

// ---- the picture ----

void TLabKontrast_Form::ReceiveDocumentPicture(const QString& viewName, const TIEBitmap& picture) {
  // The document offers pictures by view name; one meant for another view is ignored.
  if (viewName != Labkor_ImageEnView->objectName()) return;
  Labkor_ImageEnView->LayerList()[0].SetBitmap(picture, true);
  Labkor_ImageEnView->Update();
}

void TLabKontrast_Form::FormActivate() {
  // A window is activated again whenever it regains the focus. Taking the snapshot a second time
  // would make an already corrected preview the new starting picture, and corrections would pile
  // up.
  if (!FirstActivation()) return;
  EffectDialog::FormActivate();  // the style's colours, once
  // The unprocessed picture, from which every recompute, channel view and press starts.
  snapshot_ = Labkor_ImageEnView->IEBitmap();
  // work_ starts as the plain picture, so the flag has to say it is not Lab; WorkLab then converts
  // on demand.
  work_ = snapshot_;
  workIsLab_ = false;
  labCopy_ = work_;
  Tabs->Menuitem2Mod(ielNormal);  // the channel calculation starts as "Normal"
  rebuildLabels();
  HistogramBox->SetAttachedImageEnProc(previewProc_.get());
  HistogramBox->Update();
  // No preview here: Work_Timer, running since creation, makes the first one.
}

void TLabKontrast_Form::restoreSnapshot() {
  // Before the first activation there is no snapshot, and handlers already run from the
  // constructor; they must not put an empty picture into the view.
  if (snapshot_.IsEmpty()) return;
  Labkor_ImageEnView->LayerList()[0].SetBitmap(snapshot_, false);
  Labkor_ImageEnView->Update();
}

// Overwrites only the rectangle at x, y. Everything outside keeps what the view held, which after
// restoreSnapshot is the unprocessed picture, so a scroll or zoom needs a new recompute.
void TLabKontrast_Form::showPicture(const TIEBitmap& rgb, int x, int y) {
  TIEBitmap& shown = Labkor_ImageEnView->IEBitmap();
  shown.CopyRect(rgb, rgb.Rect(), x, y);
  Labkor_ImageEnView->Update();
}

void TLabKontrast_Form::setProgress(int p) { AdvProgressBar1->SetPosition(p); }

// The visible extent is the smaller of the client size and what is left of the zoomed picture
// after the scroll position. With a client 420 wide, an extent of 1000 and a scroll of 800, only
// 200 columns count. Before the first activation the view's own picture supplies the bounds.
QRect TLabKontrast_Form::PreviewRegion() const {
  const TIEBitmap& b = snapshot_.IsEmpty() ? Labkor_ImageEnView->IEBitmap() : snapshot_;
  const view::ViewGeometry& g = Labkor_ImageEnView->Geometry();
  const QSize client = Labkor_ImageEnView->viewport()->size();
  // The picture as shown: the zoomed picture, cut to the client area from the scroll position on.
  const int extX = std::min(client.width(), g.ExtentX() - g.ViewX());
  const int extY = std::min(client.height(), g.ExtentY() - g.ViewY());
  return labkontrast::VisibleRegion(g.ViewX(), g.ViewY(), extX, extY, g.Zoom(), b.Width(), b.Height());
}

// ---- the pipeline ----

TIELabLevels TLabKontrast_Form::Levels() const {
  TIELabLevels p;
  p.aLeft = a_AdvRangeSlider->PositionLeft();
  p.aRight = a_AdvRangeSlider->PositionRight();
  p.bLeft = b_AdvRangeSlider->PositionLeft();
  p.bRight = b_AdvRangeSlider->PositionRight();
  p.LLeft = Lum_AdvRangeSlider->PositionLeft();
  p.LRight = Lum_AdvRangeSlider->PositionRight();
  // A tick counts only while its box is enabled, that is in mode 2; in the coupled modes a tick
  // left standing has no effect.
  p.fixA = Fixa_AdvOfficeCheckBox->Checked() && Fixa_AdvOfficeCheckBox->isEnabled();
  p.fixB = Fixb_AdvOfficeCheckBox->Checked() && Fixb_AdvOfficeCheckBox->isEnabled();
  return p;
}

// Expects Lab bytes in work_. False means either neutral sliders or a failure, and only the failed
// flag tells them apart.
bool TLabKontrast_Form::LabKontrast(bool* failed) {
  const TIELabLevels levels = Levels();
  if (levels.Neutral()) return false;
  // In place: the mapping takes its own buffer before any row is written, so
  // a failure (no memory) leaves the work picture whole, never half mapped.
  try {
    return IEApplyLabLevels(work_, levels);
  } catch (const std::exception&) {
    // A caller that passes the flag reports the failure itself, as the pipeline does once at its
    // end; otherwise the message appears here.
    if (failed) *failed = true;
    else conversionFailed();
    return false;
  }
}

void TLabKontrast_Form::conversionFailed() {
  vcl::MessageDlg(mytools::LoadResText(4388 + LangOffset), vcl::TMsgDlgType::mtError, vcl::mbOK);
}

// Runs on a timer tick or directly from OK and RecomputeTick, and passes through the same
// countdown each time. A direct caller that needs the result at once has to set PreviewCountdown
// to 0 or 1 first.
void TLabKontrast_Form::Work_TimerTimer() {
  // 1. The countdown: a recompute once it has run out.
  if (--PreviewCountdown >= 1) return;
  const bool finalRun = State().finalRun;
  // 2.
  mytools::TBusyCursor busy;
  Work_Timer->SetEnabled(false);
  // 3. From the unprocessed picture (what showed is kept for a failure: shared, not copied).
  const TIEBitmap shownBefore = Labkor_ImageEnView->IEBitmap();
  // Needed even when no correction is active: nothing is merged or shown then, and this restored
  // picture is what the user sees.
  restoreSnapshot();
  bool changed = false, failed = false;
  if (!snapshot_.IsEmpty()) {
    // 4. The whole picture for OK, else the part the view shows.
    region_ = finalRun ? snapshot_.Rect() : PreviewRegion();
    if (!region_.isEmpty()) {
      // 5.-7. The region as Lab bytes, and their copy before the corrections.
      work_ = finalRun ? snapshot_ : snapshot_.Copy(region_);
      // Converts in place. From here until MergeLab succeeds work_ holds Lab bytes and must not be
      // shown or written to the layer.
      const bool lab = mytools::SplitLab(work_, work_, QLatin1Char('m'), true);
      workIsLab_ = lab;
      failed = !lab;
      // The copy serves the channel calculation's own preview; the final run's
      // calculation takes its copy itself.
      if (!finalRun) labCopy_ = work_;
      // 8. Levels.
      if (lab) changed = LabKontrast(&failed);
      setProgress(20);
      // 9.-12. Smoothing, Lab curve, sharpening, channel calculation.
      if (lab) {
        Tabs->SmoothStep();
        Tabs->CurveStep();
        Tabs->SharpenStep();
        if (Tabs->ChannelCalcActive()) Tabs->ChannelCalcStep();
        // This test has to name every step that can alter work_. A step left out would run, but
        // with the others neutral the merge would be skipped and its result would not appear.
        changed = changed || Tabs->Smoothing().Radius > 0 || Tabs->CurveEdited() || Tabs->Sharpening().Radius > 0 ||
                  Tabs->ChannelCalcActive();
      }
      // 13. Back to RGB and shown (or, for OK, into the layer).
      if (changed && !mytools::MergeLab(work_, work_, QStringLiteral("m"))) {
        // Clearing changed keeps the unmerged Lab bytes away from both the view and the layer.
        failed = true;
        changed = false;
      }
      // When nothing changed no merge took place, so work_ is still Lab and the flag stays set;
      // the tabs can then use it without another conversion.
      if (changed) workIsLab_ = false;
      if (changed) {
        if (finalRun) {
          // Only an image layer receives the result; with no layer or another kind the write is
          // passed over.
          if (TIELayer* l = WorkLayer(); l && l->IsImageLayer()) {
            l->SetBitmap(work_, false);
            if (Canvas()) Canvas()->Update();
          }
        } else {
          showPicture(work_, region_.x(), region_.y());
        }
        setProgress(100);
        // Counts only runs that produced a new picture, not ticks with neutral settings.
        ++recomputes_;
        if (State().greyPoint) ReadOut(State().greyAt.x(), State().greyAt.y());
        // Called only for an index above 0: that branch leaves the timer alone, while the branch
        // for 0 enables it and would start recompute after recompute. The channel view is drawn
        // from the snapshot, so it replaces the preview just shown.
        if (Channel_Group->ItemIndex() > 0) Channel_GroupClick();
        else HistogramBox->Update();
      }
    }
  }
  if (failed) {
    Labkor_ImageEnView->LayerList()[0].SetBitmap(shownBefore, false);
    Labkor_ImageEnView->Update();
    conversionFailed();
  }
  // 14.
  setProgress(0);
  if (!finalRun && isVisible()) raise();
}

// ---- the levels' sliders ----

void TLabKontrast_Form::rebuildLabels() {
  lablevels::ShowLevelLabels(*a_AdvRangeSlider, *b_AdvRangeSlider, *Lum_AdvRangeSlider, a_Label, b_Label, Lum_Label);
}

void TLabKontrast_Form::keepSymmetric(vcl::TAdvRangeSlider* s, TThumb moved) {
  // Mirrors the thumb that moved onto the other one: left at 40 puts right at 215, and right at
  // 200 puts left at 55.
  if (moved == TThumb::Left) s->SetPositionRight(255 - s->PositionLeft());
  else s->SetPositionLeft(255 - s->PositionRight());
}

void TLabKontrast_Form::a_AdvRangeSliderChange(TThumb moved) {
  colourSliderChange(a_AdvRangeSlider, b_AdvRangeSlider, State().aLow, State().aHigh, moved);
}

void TLabKontrast_Form::b_AdvRangeSliderChange(TThumb moved) {
  colourSliderChange(b_AdvRangeSlider, a_AdvRangeSlider, State().bLow, State().bHigh, moved);
}

// In mode 0 a change travels from one slider to the other and back. Moving the left a thumb to 40
// sets right to 215, then b to 40 and 215; b's own handler asks the same of a, which is already
// there.
void TLabKontrast_Form::colourSliderChange(vcl::TAdvRangeSlider* s, vcl::TAdvRangeSlider* other, int& low, int& high,
                                           TThumb moved) {
  // The position changes below run this handler again; the rules settle
  // within a few rounds (the depth only guards against a slider that would not).
  if (handlerDepth_ > 8) return;
  ++handlerDepth_;
  rebuildLabels();
  lablevels::KeepAroundNeutral(s);
  // low and high refer to fields of State(). They are stored before the mirroring, and the nested
  // call made by the mirrored thumb stores the final pair.
  low = s->PositionLeft();
  high = s->PositionRight();
  const int mode = ColorChange_RadioGroup->ItemIndex();
  if (mode == 0 || mode == 1) keepSymmetric(s, moved);
  if (mode == 0) other->SetPositions(s->PositionLeft(), s->PositionRight());
  // Every path past the increment has to reach this line. A return in between would leave the
  // count raised, and after nine of those the slider handlers would do nothing more; the count is
  // shared with the luminance slider.
  --handlerDepth_;
}

void TLabKontrast_Form::Lum_AdvRangeSliderChange(TThumb moved) {
  if (handlerDepth_ > 8) return;
  ++handlerDepth_;
  rebuildLabels();
  vcl::TAdvRangeSlider* s = Lum_AdvRangeSlider;
  if (s->PositionLeft() >= s->PositionRight()) {
    // Spreads thumbs that met: in an uncoupled mode both at 100 become 98 and 102.
    const int l = s->PositionLeft();
    s->SetPositionRight(l + 2);
    s->SetPositionLeft(l - 2);
  }
  State().LLow = s->PositionLeft();
  State().LHigh = s->PositionRight();
  // Luminance is mirrored only in mode 0. Mirroring can ask for crossed thumbs, as left at 130
  // wants right at 125, which is why the distance is checked once more below.
  if (ColorChange_RadioGroup->ItemIndex() == 0) keepSymmetric(s, moved);
  // The thumbs never meet.
  if (s->PositionLeft() >= s->PositionRight()) {
    // With the right thumb at 255 there is no room beyond it, so the left one gives way to 254.
    // Otherwise the right one moves just past the left, for example to 131 beside 130.
    if (s->PositionRight() > 254) s->SetPositionLeft(254);
    else s->SetPositionRight(s->PositionLeft() + 1);
  }
  --handlerDepth_;
}

void TLabKontrast_Form::ColorChange_RadioGroupClick() {
  const int mode = ColorChange_RadioGroup->ItemIndex();
  Fixa_AdvOfficeCheckBox->setEnabled(mode == 2);
  Fixb_AdvOfficeCheckBox->setEnabled(mode == 2);
  Auto_AdvGlowButton->setEnabled(true);
  if (mode == 0) {
    // The a slider leads: its last stored range is copied to b.
    b_AdvRangeSlider->SetPositions(State().aLow, State().aHigh);
  } else if (mode == 1) {
    // The right thumb leads here, so a right position of 200 gives a left one of 55. The new left
    // values depend on the right ones alone.
    a_AdvRangeSlider->SetPositionLeft(255 - a_AdvRangeSlider->PositionRight());
    b_AdvRangeSlider->SetPositionLeft(255 - b_AdvRangeSlider->PositionRight());
  }
  // Mode 2 moves no thumb and starts no recompute of its own.
  if (mode == 0 || mode == 1) Work_Timer->SetEnabled(true);
}

// ---- the grey point and the read-out ----

bool TLabKontrast_Form::ReadOut(int x, int y, TIELabReadout* out) {
  return lablevels::ReadOutAt(*Labkor_ImageEnView, x, y, Lab_Label, out);
}

// With the flag cleared, zooming and releasing the left button no longer repeat the automatic
// correction over the user's own slider settings.
void TLabKontrast_Form::hideGreyPoint() {
  SG_Label->hide();
  State().greyPoint = false;
}

void TLabKontrast_Form::PreviewMouseDown(Qt::MouseButton button, int x, int y) {
  // A channel view shows one channel as grey, so a colour cast cannot be measured there.
  if (Channel_Group->ItemIndex() != 0) return;
  State().mouseHeld = true;
  // While a button is held the unprocessed picture shows.
  restoreSnapshot();
  // The unprocessed picture is already restored at this point, so the pick reads original colours
  // and not ones the sliders have corrected.
  if (button != Qt::RightButton) return;
  State().greyPoint = true;
  State().greyAt = QPoint(x, y);
  SG_Label->move(x - 6, y - 10);
  SG_Label->show();
  SG_Label->raise();
  TIELabReadout r;
  // Within a pixel of the edge the grey point keeps its last values.
  if (ReadOut(x, y, &r)) {
    State().greyA = r.a;
    State().greyB = r.b;
    // Dividing by 2.55 turns a 0 to 255 value into percent, and the star takes the colour that
    // contrasts with it: L of 200 gives 78 and a black star, 100 gives 39 and a white one.
    SG_Label->setStyleSheet(vcl::Trunc(r.L / 2.55L) >= 50 ? QStringLiteral("color: black")
                                                            : QStringLiteral("color: white"));
  }
  Auto_AdvGlowButtonClick();
}

void TLabKontrast_Form::PreviewMouseMove(int x, int y) {
  // While a button is held the view shows the unprocessed picture, so the read-out waits for the
  // release.
  if (!State().mouseHeld) ReadOut(x, y);
}

void TLabKontrast_Form::PreviewMouseUp(Qt::MouseButton button) {
  // The press replaced the preview with the unprocessed picture and a drag may have scrolled it,
  // so the part now visible has to be computed. A right press has already started its recompute
  // through the auto correction.
  if (button == Qt::LeftButton && Channel_Group->ItemIndex() == 0) {
    if (State().greyPoint) Auto_AdvGlowButtonClick();
    Work_Timer->SetEnabled(true);
  }
  State().mouseHeld = false;
}

void TLabKontrast_Form::mouseMoveEvent(QMouseEvent* e) {
  // Moving over the picture overwrites the read-out label; once the pointer is over the dialog
  // itself, the grey point's values return.
  if (State().greyPoint) ReadOut(State().greyAt.x(), State().greyAt.y());
  EffectDialog::mouseMoveEvent(e);
}

void TLabKontrast_Form::PreviewZoomed() {
  // A countdown still running means an earlier zoom step has already brought back the unprocessed
  // picture.
  if (PreviewCountdown <= 0) restoreSnapshot();
  // Each further zoom step starts the wait again, so a series of steps leads to one recompute.
  // With a grey point set, the auto correction below puts the countdown back to 0 and the next
  // tick recomputes.
  PreviewCountdown = 5;
  if (State().greyPoint) Auto_AdvGlowButtonClick();
  Work_Timer->SetEnabled(true);
}

void TLabKontrast_Form::Auto_AdvGlowButtonClick() {
  if (!State().greyPoint) {
    QCoreApplication::processEvents();
    vcl::ShowMessage(QString::fromUtf8(kNoGreyPoint));
    return;
  }
  // Mode 2 has to be set before the thumbs move; in the coupled modes the change handlers would
  // mirror one thumb or copy a's range to b.
  ColorChange_RadioGroup->SetItemIndex(2);
  ColorChange_RadioGroupClick();
  // Starting from the full range removes earlier corrections, so only the thumb chosen below
  // departs from its end.
  a_AdvRangeSlider->SetPositions(0, 255);
  b_AdvRangeSlider->SetPositions(0, 255);
  for (auto [slider, value] : {std::pair{a_AdvRangeSlider, State().greyA}, std::pair{b_AdvRangeSlider, State().greyB}}) {
    const TIECastThumbs t = IECastCorrectionThumbs(value);
    // The sign of the measured value picks the thumb: -12 moves the left one, 12 the right one,
    // and zero goes with the left.
    if (value <= 0) slider->SetPositionLeft(t.left);
    else slider->SetPositionRight(t.right);
  }
  // Cancels any wait still running, so the correction shows at the next tick.
  PreviewCountdown = 0;
  Work_Timer->SetEnabled(true);
}

// ---- channel view and histogram ----

void TLabKontrast_Form::Channel_GroupClick() {
  // A previous channel view has left single-channel bytes in the view; splitting those again would
  // not give L, a and b, so each switch starts from the snapshot.
  restoreSnapshot();
  const int ch = Channel_Group->ItemIndex();
  if (ch > 0) {
    TIEBitmap& shown = Labkor_ImageEnView->IEBitmap();
    // After the split the three Lab channels lie in the colour places, and one of them is spread
    // over all three to show as grey: item 2, for instance, uses "GGG" for a. If the split fails
    // the picture stays in colour.
    if (mytools::SplitLab(shown, shown, QLatin1Char('m'), true))
      IEDisposeChannels(shown, ch == 1 ? "RRR" : ch == 2 ? "GGG" : "BBB");
    const QSignalBlocker r(Red_AdvOfficeCheckBox), g(Green_AdvOfficeCheckBox), b(Blue_AdvOfficeCheckBox),
        l(Lum_AdvOfficeCheckBox);
    // The histogram follows the channel shown: green for a, blue for b, brightness for L. The
    // user's own ticks stay in State(), since HistogramKindClick saves them only at index 0.
    Red_AdvOfficeCheckBox->SetChecked(false);
    Green_AdvOfficeCheckBox->SetChecked(ch == 2);
    Blue_AdvOfficeCheckBox->SetChecked(ch == 3);
    Lum_AdvOfficeCheckBox->SetChecked(ch == 1);
  } else {
    // The restored snapshot carries no corrections, so the normal view needs a recompute.
    Work_Timer->SetEnabled(true);
    Red_AdvOfficeCheckBox->SetChecked(State().histRed);
    Green_AdvOfficeCheckBox->SetChecked(State().histGreen);
    Blue_AdvOfficeCheckBox->SetChecked(State().histBlue);
    Lum_AdvOfficeCheckBox->SetChecked(State().histLum);
  }
  Labkor_ImageEnView->Update();
  HistogramBox->SetHistogramKind(checkedKinds());
  HistogramBox->Update();
}

unsigned TLabKontrast_Form::checkedKinds() const {
  // With no box ticked the result stays 0, meaning no histogram kind at all.
  THistogramKind k = 0;
  if (Red_AdvOfficeCheckBox->Checked()) k |= hkRed;
  if (Green_AdvOfficeCheckBox->Checked()) k |= hkGreen;
  if (Blue_AdvOfficeCheckBox->Checked()) k |= hkBlue;
  if (Lum_AdvOfficeCheckBox->Checked()) k |= hkGray;
  return k;
}

void TLabKontrast_Form::HistogramKindClick() {
  HistogramBox->SetHistogramKind(checkedKinds());
  HistogramBox->SetHistogramStyle(Anz_AdvOfficeCheckBox->Checked() ? hsBars : hsFilledLines);
  if (Channel_Group->ItemIndex() == 0) {
    State().histRed = Red_AdvOfficeCheckBox->Checked();
    State().histGreen = Green_AdvOfficeCheckBox->Checked();
    State().histBlue = Blue_AdvOfficeCheckBox->Checked();
    State().histLum = Lum_AdvOfficeCheckBox->Checked();
  }
  HistogramBox->Update();
}

void TLabKontrast_Form::Autofit_AdvOfficeCheckBoxClick() {
  // Fit and SetZoom can report a view change; the flag keeps OnViewChange from starting the
  // delayed recompute meant for the user's zooming.
  ownZoom_ = true;
  const bool fit = Autofit_AdvOfficeCheckBox->Checked();
  Labkor_ImageEnView->SetAutoFit(fit);
  Label1->setVisible(!fit);
  if (fit) Labkor_ImageEnView->Fit();
  else Labkor_ImageEnView->SetZoom(100);
  // Recorded here too, so that a later view change at this same zoom is not taken for a new one.
  lastZoom_ = Labkor_ImageEnView->Zoom();
  ownZoom_ = false;
  Labkor_ImageEnView->Update();
  // Another part of the picture shows now: it is recomputed at the next tick.
  if (!snapshot_.IsEmpty()) Work_Timer->SetEnabled(true);
}

// ---- Reset, OK, closing ----

void TLabKontrast_Form::Reset_AdvGlowButtonClick() {
  Fixa_AdvOfficeCheckBox->setEnabled(false);
  Fixb_AdvOfficeCheckBox->setEnabled(false);
  // The thumbs' change handlers bring labels and stored ranges along.
  for (vcl::TAdvRangeSlider* s : {a_AdvRangeSlider, b_AdvRangeSlider, Lum_AdvRangeSlider}) s->SetPositions(0, 255);
  hideGreyPoint();
  restoreSnapshot();
  work_ = snapshot_;
  // Has to change together with work_: the tabs' reset may ask for Lab bytes, and a stale flag
  // would hand them RGB as Lab.
  workIsLab_ = false;
  // The tabs last: their curve takes the work picture as it is now.
  Tabs->Reset();
  setProgress(0);
  Work_Timer->SetEnabled(true);
}

void TLabKontrast_Form::OK_AdvGlowButtonClick() {
  // finalRun lives in the static state, so it is cleared right after the run; left set, the next
  // dialog's previews would process the whole picture and write to the layer.
  State().finalRun = true;
  PreviewCountdown = 0;
  // Called directly and not left to the timer, so the result is written before the dialog goes on
  // to close.
  Work_TimerTimer();
  State().finalRun = false;
  // Names TDialogForm, so an override in EffectDialog would be passed over.
  TDialogForm::OK_AdvGlowButtonClick();
}

void TLabKontrast_Form::FormClosing() {
  // Stopped first, so that no tick starts a recompute while the pictures are being released.
  Work_Timer->SetEnabled(false);
  Tabs->FormClosing();
  // Detached while previewProc_ still exists, so the box keeps no link to it after closing.
  HistogramBox->SetAttachedImageEnProc(nullptr);
  EffectDialog::FormClosing();
  // The pictures of the pipeline go with the showing.
  work_ = TIEBitmap();
  labCopy_ = TIEBitmap();
}
