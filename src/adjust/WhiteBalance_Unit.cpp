/*
 * Corrects a colour cast by shifting levels in Lab, with a preview and a histogram beside the
 * sliders. A press on the preview picks a point that should be grey. Its release sets the a and b
 * sliders from that colour and starts Work_Timer, whose tick recomputes the preview from
 * snapshot_. OK computes again from snapshot_ and writes to the work layer, so corrections never
 * pile up. State() holds the pick and copies of the control settings outside the dialog object,
 * and snapshot_ is filled at the first activation, before which nothing is recomputed.
 */
#include "adjust/WhiteBalance_Unit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "adjust/LabLevelControls.h"
#include "imagepack/view/THistogramBox.h"
#include "imagepack/view/TImageEnView.h"
#include "mytools/MyTools.h"
#include "mytools/StringTable.h"
#include "vcl/ControlMakers.h"
#include "vcl/Dialogs.h"
#include "vcl/Timers.h"

namespace whitebalance {

// Ticks left before a recompute. Work_TimerTimer counts it down and works once it falls below 1,
// so 0 means the next tick.
int PreviewCountdown = 0;

// One instance for the whole program, created at first use. It outlives the dialog, so values left
// in it are still there for the next one.
TUnitState& State() {
  static TUnitState s;
  return s;
}
void ResetState() {
  State() = TUnitState();
  PreviewCountdown = 0;
}

// All steps run on a copy that replaces rgb only at the end, so a false result leaves rgb as it
// was. Neutral levels return before the Lab round trip and the format conversion, which keeps the
// picture exactly the same.
bool Correct(TIEBitmap& rgb, const TIELabLevels& levels) {
  if (levels.Neutral()) return true;
  TIEBitmap work = rgb;
  if (work.PixelFormat() != ie24RGB) work.ConvertTo(ie24RGB);
  if (!mytools::SplitLab(work, work, QLatin1Char('m'), true)) return false;
  IEApplyLabLevels(work, levels);
  if (!mytools::MergeLab(work, work, QStringLiteral("m"))) return false;
  rgb = std::move(work);
  return true;
}

}  // namespace whitebalance

namespace {

using whitebalance::State;

constexpr const char* kNoGreyPoint =
    "Kein Grauwert selektiert! Bitte linker Maustaste einen Punkt im Bild selektieren,\r"
    "der im Bereich Schwarz, reines Grau ... Weiß haben sollte. Also im Original nicht farbig war.";

}  // namespace

TWB_Form::TWB_Form(QWidget* owner) : EffectDialog(owner, QStringLiteral("WB_Form"), QStringLiteral("WB_Form")) {
  SetVariant(effect::TVariant::ParameterDialog);  // the dialog computes its preview itself
  setWindowTitle(QStringLiteral("WhiteBalance"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setMinimumSize(810, 510);
  // Qt sends moves without a pressed button only to widgets that track the mouse; mouseMoveEvent
  // relies on them.
  setMouseTracking(true);
  SetPlaceDefaults(80, 50);  // before the rows, which take it as their default
  AddPlaceRows("Top", "Left");
  // The slider positions start neutral with every dialog.
  auto& st = State();
  st.aLow = st.bLow = st.LLow = 0;
  st.aHigh = st.bHigh = st.LHigh = 255;

  Labkor_ImageEnView = AddPreviewView(QStringLiteral("Labkor_ImageEnView"));
  Labkor_ImageEnView->SetAutoUndo(false);
  Labkor_ImageEnView->SetMouseInteract(miScroll);
  Labkor_ImageEnView->HideSelection();
  Labkor_ImageEnView->SetZoomFilter(rfFastLinear);
  // PreviewMouseMove reads out colours only while no button is held, so the view and its viewport
  // have to track the mouse too.
  Labkor_ImageEnView->setMouseTracking(true);
  Labkor_ImageEnView->viewport()->setMouseTracking(true);
  Labkor_ImageEnView->OnMouseDown = [this](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    PreviewMouseDown(x, y);
  };
  Labkor_ImageEnView->OnMouseMove = [this](Qt::KeyboardModifiers, int x, int y) { PreviewMouseMove(x, y); };
  Labkor_ImageEnView->OnMouseUp = [this](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    PreviewMouseUp(x, y);
  };
  // As a child of the viewport the marker shares the coordinates of the mouse handlers.
  SG_Label = new vcl::TLabel(Labkor_ImageEnView->viewport(), QString::fromUtf8("¤"));
  SG_Label->setObjectName(QStringLiteral("SG_Label"));
  // Otherwise a press on the marker would reach the label instead of the picture below it.
  SG_Label->setAttribute(Qt::WA_TransparentForMouseEvents);
  SG_Label->hide();

  auto* panel = new QWidget(Body());
  auto* grid = new QGridLayout(panel);
  Body()->layout()->addWidget(panel);
  a_Label = vcl::NewLabel(panel, "a_Label", "");
  a_AdvRangeSlider = lablevels::NewLevelSlider(panel, "a_AdvRangeSlider", "Farbstich Gruen/Magenta Korrektur");
  b_Label = vcl::NewLabel(panel, "b_Label", "");
  b_AdvRangeSlider = lablevels::NewLevelSlider(panel, "b_AdvRangeSlider", "Farbstich Blau/Gelb Korrektur");
  Lum_Label = vcl::NewLabel(panel, "Lum_Label", "");
  Lum_AdvRangeSlider = lablevels::NewLevelSlider(panel, "Lum_AdvRangeSlider", "Tiefen und Lichter Korrektur");
  int row = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{a_Label, a_AdvRangeSlider, b_Label, b_AdvRangeSlider, Lum_Label,
                                                    Lum_AdvRangeSlider})
    grid->addWidget(w, row++, 0);
  connect(a_AdvRangeSlider, &vcl::TAdvRangeSlider::Changed, this, [this] { a_AdvRangeSliderChange(); });
  connect(b_AdvRangeSlider, &vcl::TAdvRangeSlider::Changed, this, [this] { b_AdvRangeSliderChange(); });
  connect(Lum_AdvRangeSlider, &vcl::TAdvRangeSlider::Changed, this, [this] { Lum_AdvRangeSliderChange(); });
  // Changed only updates labels and state while a thumb is dragged; the costly recompute waits for
  // the release.
  for (vcl::TAdvRangeSlider* s : {a_AdvRangeSlider, b_AdvRangeSlider, Lum_AdvRangeSlider})
    connect(s, &vcl::TAdvRangeSlider::Released, this, [this] { Work_Timer->SetEnabled(true); });
  // Moving a colour slider by hand hides the marker, but greyPoint stays set, so the automatic
  // correction can still use the pick.
  for (vcl::TAdvRangeSlider* s : {a_AdvRangeSlider, b_AdvRangeSlider})
    connect(s, &vcl::TAdvRangeSlider::MouseDown, this, [this] { SG_Label->hide(); });

  Lab_Label = vcl::NewLabel(panel, "Lab_Label", "L= ,  a= ,  b= ");
  grid->addWidget(Lab_Label, row++, 0);
  AdvProgressBar1 = new vcl::TProgressBar(panel);
  AdvProgressBar1->setObjectName(QStringLiteral("AdvProgressBar1"));
  AdvProgressBar1->setRange(0, 100);
  grid->addWidget(AdvProgressBar1, row++, 0);

  HistogramBox = new THistogramBox(panel);
  HistogramBox->setObjectName(QStringLiteral("HistogramBox"));
  grid->addWidget(HistogramBox, 0, 1, 5, 1);
  auto* kinds = new vcl::TGroupBox(panel, QStringLiteral(" RGB Histogramm "));
  kinds->setObjectName(QStringLiteral("AdvOfficeGroupBox1"));
  auto* kindsLayout = new QVBoxLayout(kinds);
  Red_AdvOfficeCheckBox = vcl::NewOfficeCheck(kinds, "Red_AdvOfficeCheckBox", "Rot Kanal", true);
  Green_AdvOfficeCheckBox = vcl::NewOfficeCheck(kinds, "Green_AdvOfficeCheckBox", "Gruen Kanal", true);
  Blue_AdvOfficeCheckBox = vcl::NewOfficeCheck(kinds, "Blue_AdvOfficeCheckBox", "Blau Kanal", true);
  Lum_AdvOfficeCheckBox = vcl::NewOfficeCheck(kinds, "Lum_AdvOfficeCheckBox", "Helligkeit", true);
  for (vcl::TAdvOfficeCheckBox* c :
       {Red_AdvOfficeCheckBox, Green_AdvOfficeCheckBox, Blue_AdvOfficeCheckBox, Lum_AdvOfficeCheckBox}) {
    kindsLayout->addWidget(c);
    connect(c, &QCheckBox::clicked, this, [this] { HistogramKindClick(); });
  }
  grid->addWidget(kinds, 0, 2, 4, 1);
  Anz_AdvOfficeCheckBox = vcl::NewOfficeCheck(panel, "Anz_AdvOfficeCheckBox", "Anzeige als Balken");
  connect(Anz_AdvOfficeCheckBox, &QCheckBox::clicked, this, [this] { Anz_AdvOfficeCheckBoxClick(); });
  grid->addWidget(Anz_AdvOfficeCheckBox, 4, 2);
  Autofit_AdvOfficeCheckBox = vcl::NewOfficeCheck(panel, "Autofit_AdvOfficeCheckBox", "Bild einpassen", false,
                                                  "Achtung bei Gesamtansicht sind die Aktionen langsamer!");
  connect(Autofit_AdvOfficeCheckBox, &QCheckBox::clicked, this, [this] { Autofit_AdvOfficeCheckBoxClick(); });
  grid->addWidget(Autofit_AdvOfficeCheckBox, 5, 2);
  Auto_AdvGlowButton = vcl::NewButton(panel, "Auto_AdvGlowButton", "auto Farbkorr.", "Farbstich autom. beseitigen !");
  // A click is a release of the mouse: the corrected picture follows at the next tick.
  connect(Auto_AdvGlowButton, &QToolButton::clicked, this, [this] {
    Auto_AdvGlowButtonClick();
    Work_Timer->SetEnabled(true);
  });
  grid->addWidget(Auto_AdvGlowButton, 6, 2);

  Reset_AdvGlowButton->SetHint(QStringLiteral("Alle Einstellungen zurücksetzen."));
  OK_AdvGlowButton->SetCaption(QStringLiteral("Anwenden"));
  OK_AdvGlowButton->SetTag(545);
  Cancel_AdvGlowButton->SetCaption(QStringLiteral("Abbrechen"));
  Cancel_AdvGlowButton->SetTag(537);

  Work_Timer = new vcl::TTimer(this, 1000, false);
  Work_Timer->setObjectName(QStringLiteral("Work_Timer"));
  Work_Timer->OnTimer = [this] { Work_TimerTimer(); };

  // The lower bounds of height and width match setMinimumSize above. Bind needs the check boxes,
  // so the keys are added after the controls are built.
  Settings().Add({
      {QStringLiteral("Height"), forms::TKeyType::Int, 600, forms::AtLeast(510), forms::FormHeight(this)},
      {QStringLiteral("Width"), forms::TKeyType::Int, 950, forms::AtLeast(810), forms::FormWidth(this)},
      {QStringLiteral("Luminanz"), forms::TKeyType::Bool, true, {}, forms::Bind(Lum_AdvOfficeCheckBox)},
      {QStringLiteral("Red"), forms::TKeyType::Bool, true, {}, forms::Bind(Red_AdvOfficeCheckBox)},
      {QStringLiteral("Green"), forms::TKeyType::Bool, true, {}, forms::Bind(Green_AdvOfficeCheckBox)},
      {QStringLiteral("Blue"), forms::TKeyType::Bool, true, {}, forms::Bind(Blue_AdvOfficeCheckBox)},
      {QStringLiteral("HistAnz"), forms::TKeyType::Bool, false, {}, forms::Bind(Anz_AdvOfficeCheckBox)},
      {QStringLiteral("Autofit"), forms::TKeyType::Bool, false, {}, forms::Bind(Autofit_AdvOfficeCheckBox)},
  });
  Init();
  // QCheckBox::clicked does not fire for a state set in code, so both handlers are called by hand
  // to bring the histogram and the view in line with their boxes.
  Anz_AdvOfficeCheckBoxClick();
  Autofit_AdvOfficeCheckBoxClick();
  st.histRed = Red_AdvOfficeCheckBox->Checked();
  st.histGreen = Green_AdvOfficeCheckBox->Checked();
  st.histBlue = Blue_AdvOfficeCheckBox->Checked();
  st.histLum = Lum_AdvOfficeCheckBox->Checked();
  rebuildLabels();
}

// previewProc_ is destroyed with the form's members, before Qt deletes the child widgets.
// Detaching it here keeps HistogramBox from holding a dead pointer in between.
TWB_Form::~TWB_Form() {
  if (HistogramBox) HistogramBox->SetAttachedImageEnProc(nullptr);
}

// The picture goes to the view, not to snapshot_, which FormActivate takes from the view.
void TWB_Form::ReceiveDocumentPicture(const QString& viewName, const TIEBitmap& picture) {
  if (viewName != Labkor_ImageEnView->objectName()) return;
  TIEBitmap shown = picture;
  if (shown.PixelFormat() != ie24RGB) shown.ConvertTo(ie24RGB);  // a mask layer's grey
  Labkor_ImageEnView->LayerList()[0].SetBitmap(shown, true);
  Labkor_ImageEnView->Update();
}

void TWB_Form::FormActivate() {
  // Only the first activation may take the snapshot. Later the view can show a corrected picture,
  // and copying that would apply the correction twice.
  const bool first = FirstActivation();
  EffectDialog::FormActivate();
  if (!first) return;
  // The unprocessed picture every recompute and every press starts from.
  snapshot_ = Labkor_ImageEnView->IEBitmap();
  // It reads the preview's layers, so the histogram describes the picture shown and needs an
  // Update after each change.
  previewProc_ = std::make_unique<TImageEnProc>(&Labkor_ImageEnView->LayerList());
  HistogramBox->SetAttachedImageEnProc(previewProc_.get());
  HistogramBox->Update();
  rebuildLabels();
  rebuildKinds();
  Labkor_ImageEnView->setFocus();
}

// Reads the sliders themselves, not the copies in State().
TIELabLevels TWB_Form::Levels() const {
  TIELabLevels lv;
  lv.aLeft = a_AdvRangeSlider->PositionLeft();
  lv.aRight = a_AdvRangeSlider->PositionRight();
  lv.bLeft = b_AdvRangeSlider->PositionLeft();
  lv.bRight = b_AdvRangeSlider->PositionRight();
  lv.LLeft = Lum_AdvRangeSlider->PositionLeft();
  lv.LRight = Lum_AdvRangeSlider->PositionRight();
  return lv;
}

// Replaces the view's bottom layer only; the document's layer is written in OK_AdvGlowButtonClick.
// Painting is locked during the exchange.
void TWB_Form::showPreview(const TIEBitmap& rgb) {
  Labkor_ImageEnView->LockPaint();
  Labkor_ImageEnView->LayerList()[0].SetBitmap(rgb, true);
  Labkor_ImageEnView->UnlockPaint();
  Labkor_ImageEnView->Update();
}

void TWB_Form::setProgress(int p) { AdvProgressBar1->SetPosition(p); }

void TWB_Form::conversionFailed() {
  vcl::MessageDlg(mytools::LoadResText(4603 + LangOffset), vcl::TMsgDlgType::mtError, vcl::mbOK);
}

// The countdown drops before the test: from 0 the first tick recomputes, from 3 it would be the
// third.
void TWB_Form::Work_TimerTimer() {
  if (--whitebalance::PreviewCountdown < 1 && !snapshot_.IsEmpty()) {
    mytools::TBusyCursor busy;
    // Stopped before the work, so one release gives one recompute, and no further tick arrives
    // while the message of conversionFailed is open.
    Work_Timer->SetEnabled(false);
    ++recomputes_;
    // The whole picture from the unprocessed one; a failed conversion
    // leaves the preview as it was.
    TIEBitmap work = snapshot_;
    const TIELabLevels lv = Levels();
    setProgress(40);
    if (!whitebalance::Correct(work, lv)) {
      conversionFailed();
    } else {
      showPreview(work);
      setProgress(100);
      // Read after showPreview, so the label gives the corrected colour at the picked point. No
      // result is passed out: greyA and greyB must keep the unprocessed values, from which the
      // automatic correction is worked out.
      if (State().greyPoint) ReadOut(State().greyAt.x(), State().greyAt.y());
      HistogramBox->Update();
    }
  }
  Labkor_ImageEnView->Update();
  setProgress(0);
  raise();
  Labkor_ImageEnView->setFocus();
}

void TWB_Form::rebuildLabels() {
  lablevels::ShowLevelLabels(*a_AdvRangeSlider, *b_AdvRangeSlider, *Lum_AdvRangeSlider, a_Label, b_Label, Lum_Label);
}

// low and high refer to fields of State(). They are read after KeepAroundNeutral, which may move
// the thumbs, and the second rebuildLabels shows the final positions.
void TWB_Form::colourSliderChange(vcl::TAdvRangeSlider* s, int& low, int& high) {
  rebuildLabels();
  lablevels::KeepAroundNeutral(s);
  low = s->PositionLeft();
  high = s->PositionRight();
  rebuildLabels();
}

void TWB_Form::a_AdvRangeSliderChange() { colourSliderChange(a_AdvRangeSlider, State().aLow, State().aHigh); }
void TWB_Form::b_AdvRangeSliderChange() { colourSliderChange(b_AdvRangeSlider, State().bLow, State().bHigh); }

void TWB_Form::Lum_AdvRangeSliderChange() {
  vcl::TAdvRangeSlider* s = Lum_AdvRangeSlider;
  rebuildLabels();
  // The thumbs never meet.
  if (s->PositionLeft() >= s->PositionRight()) {
    const int p = s->PositionLeft();
    // Two thumbs at 100 move apart to 98 and 102.
    s->SetPositions(p - 2, p + 2);
  }
  // Catches a pair that is still not apart. With the right thumb at 255 the left goes to 254;
  // otherwise the right goes one above the left.
  if (s->PositionLeft() >= s->PositionRight()) {
    if (s->PositionRight() > 254) s->SetPositionLeft(254);
    else s->SetPositionRight(s->PositionLeft() + 1);
  }
  State().LLow = s->PositionLeft();
  State().LHigh = s->PositionRight();
  rebuildLabels();
  // Brings the brightness curve into the histogram while its levels are being changed. Setting the
  // box in code fires no click, hence the call to rebuildKinds.
  Lum_AdvOfficeCheckBox->SetChecked(true);
  rebuildKinds();
}

// Sets the a and b sliders from the picked colour and leaves brightness alone. It computes no
// picture: both callers start Work_Timer afterwards, and the countdown of 0 makes its next tick do
// the work.
void TWB_Form::Auto_AdvGlowButtonClick() {
  auto& st = State();
  if (!st.greyPoint) {
    QCoreApplication::processEvents();
    vcl::ShowMessage(QString::fromUtf8(kNoGreyPoint));
    return;
  }
  // Both sliders go back to the full range first, so the new thumbs do not start from the old
  // correction.
  a_AdvRangeSlider->SetPositions(0, 255);
  b_AdvRangeSlider->SetPositions(0, 255);
  const TIECastThumbs a = IECastCorrectionThumbs(st.greyA), b = IECastCorrectionThumbs(st.greyB);
  a_AdvRangeSlider->SetPositions(a.left, a.right);
  b_AdvRangeSlider->SetPositions(b.left, b.right);
  whitebalance::PreviewCountdown = 0;
}

bool TWB_Form::ReadOut(int x, int y, TIELabReadout* out) {
  return lablevels::ReadOutAt(*Labkor_ImageEnView, x, y, Lab_Label, out);
}

void TWB_Form::PreviewMouseDown(int x, int y) {
  auto& st = State();
  st.pressAt = QPoint(x, y);
  st.mouseHeld = true;
  // The unprocessed picture while the button is held, and the pick taken on it.
  if (!snapshot_.IsEmpty()) showPreview(snapshot_);
  st.greyPoint = true;
  st.greyAt = QPoint(x, y);
  // The offset moves the label's corner up and left, so that its sign sits about on the point and
  // not beside it.
  SG_Label->move(x - 6, y - 10);
  SG_Label->show();
  SG_Label->raise();
  TIELabReadout r;
  if (ReadOut(x, y, &r)) {
    st.greyA = r.a;
    st.greyB = r.b;
    // L / 2.55 turns 0..255 into 0..100, and the marker takes the contrasting colour: L = 128
    // gives 50.2 and black, L = 127 gives 49.8 and white.
    SG_Label->setStyleSheet(r.L / 2.55 >= 50 ? QStringLiteral("color: black;") : QStringLiteral("color: white;"));
  }
}

void TWB_Form::PreviewMouseMove(int x, int y) {
  // While the button is held the label keeps the colour of the pick.
  if (!State().mouseHeld) ReadOut(x, y);
}

void TWB_Form::PreviewMouseUp(int x, int y) {
  auto& st = State();
  // A release without a press on the picture must not start a correction.
  if (!st.mouseHeld) return;
  // Works with the colour read at the press, not the one under the point of release.
  Auto_AdvGlowButtonClick();
  Work_Timer->SetEnabled(true);
  // The marker follows the picture when it was dragged.
  const QPoint moved = QPoint(x, y) - st.pressAt;
  SG_Label->move(SG_Label->pos() + moved);
  // The picked point moves with its marker: a press at (100, 80) released at (130, 90) shifts both
  // by (30, 10). A plain click shifts them by nothing.
  st.greyAt += moved;
  st.mouseHeld = false;
}

void TWB_Form::mouseMoveEvent(QMouseEvent* e) {
  // Once the mouse has left the picture, the label returns from the last colour passed over to the
  // picked point.
  if (State().greyPoint) ReadOut(State().greyAt.x(), State().greyAt.y());
  EffectDialog::mouseMoveEvent(e);
}

void TWB_Form::rebuildKinds() {
  // The kinds are bits or-ed together; with no box ticked the set is empty.
  THistogramKind k = 0;
  if (Red_AdvOfficeCheckBox->Checked()) k |= hkRed;
  if (Green_AdvOfficeCheckBox->Checked()) k |= hkGreen;
  if (Blue_AdvOfficeCheckBox->Checked()) k |= hkBlue;
  if (Lum_AdvOfficeCheckBox->Checked()) k |= hkGray;
  HistogramBox->SetHistogramKind(k);
}

void TWB_Form::HistogramKindClick() {
  rebuildKinds();
  auto& st = State();
  st.histRed = Red_AdvOfficeCheckBox->Checked();
  st.histGreen = Green_AdvOfficeCheckBox->Checked();
  st.histBlue = Blue_AdvOfficeCheckBox->Checked();
  st.histLum = Lum_AdvOfficeCheckBox->Checked();
}

void TWB_Form::Anz_AdvOfficeCheckBoxClick() {
  HistogramBox->SetHistogramStyle(Anz_AdvOfficeCheckBox->Checked() ? hsBars : hsFilledLines);
}

void TWB_Form::Autofit_AdvOfficeCheckBoxClick() {
  // Fitted, small pictures are enlarged too; otherwise they show at 100 %.
  const bool fit = Autofit_AdvOfficeCheckBox->Checked();
  Labkor_ImageEnView->SetAutoFit(fit);
  // A fixed zoom is set only when fitting is off, since fitting chooses the zoom itself.
  if (!fit) Labkor_ImageEnView->SetZoom(100);
  Labkor_ImageEnView->Update();
}

void TWB_Form::Reset_AdvGlowButtonClick() {
  a_AdvRangeSlider->SetPositions(0, 255);
  b_AdvRangeSlider->SetPositions(0, 255);
  Lum_AdvRangeSlider->SetPositions(0, 255);
  SG_Label->hide();
  State().greyPoint = false;
  // Neutral levels would give the snapshot back unchanged, so it is shown directly, without
  // waiting for a tick. The histogram is updated after it because it reads the preview.
  if (!snapshot_.IsEmpty()) showPreview(snapshot_);
  HistogramBox->Update();
  setProgress(0);
}

void TWB_Form::OK_AdvGlowButtonClick() {
  whitebalance::PreviewCountdown = 0;
  // A pending tick is dropped, as the result is computed here.
  Work_Timer->SetEnabled(false);
  const TIELabLevels lv = Levels();
  if (!lv.Neutral() && !snapshot_.IsEmpty()) {
    TIELayer* layer = WorkLayer();
    if (layer && layer->IsImageLayer()) {
      // Starts from the snapshot and the current sliders, not from the preview, which may lag
      // behind them until the next tick. With neutral levels the layer is not written.
      TIEBitmap result = snapshot_;
      if (!whitebalance::Correct(result, lv)) {
        conversionFailed();  // nothing written: the dialog stays open
        return;
      }
      // The snapshot is 24-bit even for a grey layer, so the result goes back to the layer's own
      // format.
      if (layer->Bitmap().PixelFormat() == ie8g) result.ConvertTo(ie8g);
      layer->SetBitmap(result, true);
      if (Canvas()) Canvas()->Update();
    }
  }
  EffectDialog::OK_AdvGlowButtonClick();
}

void TWB_Form::FormClosing() {
  // No tick may recompute or raise the dialog once it is closing.
  Work_Timer->SetEnabled(false);
  // State() outlives the dialog; a press left open here would make the next dialog take a stray
  // release for the end of a pick.
  State().mouseHeld = false;
  EffectDialog::FormClosing();
}
