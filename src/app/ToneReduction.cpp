/*
 * Two dialogs that reduce the tones of a picture, each with a track bar and a preview. The
 * colour-count dialog keeps the picture its opener put in the view and reduces a fresh copy of it
 * some timer ticks after the last move. The posterize dialog fetches the current layer through the
 * document hook at each change and maps the ticked channels through PosterizeTable at once. The
 * bitmap of its view is registered in RunnerViews until the dialog is destroyed. The previews work
 * on copies, so the document's layer stays unchanged here.
 */
#include "app/ToneReduction.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

#include "app/Imageprocessing_Unit.h"
#include "app/MyTools.h"
#include "forms/EffectDialog.h"
#include "imagepack/IEQuantize.h"
#include "imagepack/TIEMask.h"
#include "vcl/ControlMakers.h"

namespace {
// Of the colour-count dialog's unit: it outlives the dialog.
int PreviewCountdown = 0;
}  // namespace

std::array<uint8_t, 256> PosterizeTable(int levels) {
  std::array<uint8_t, 256> t{};
  // The clamp also keeps the division below from a zero divisor.
  const int n = std::clamp(levels, 2, 255);
  const double s = 255.0 / n;
  // g runs upwards and later matches overwrite earlier ones, so the highest bound below i decides.
  // Values above no bound keep the 0 the table starts with.
  for (int i = 0; i < 256; ++i)
    for (int g = 1; g <= n; ++g)
      if (i > g * s) t[size_t(i)] = uint8_t(std::min(255, int((g + 1) * s)));
  return t;
}

// ---- colour count ----

TCustom_Form::TCustom_Form(QWidget* owner) : TDialogForm(owner, QStringLiteral("Custom_Form"), QStringLiteral("CustomForm")) {
  setWindowTitle(QStringLiteral("Custom Color"));
  auto* lay = new QVBoxLayout(this);
  ImageEnView1 = new TImageEnView(this);
  ImageEnView1->setObjectName(QStringLiteral("ImageEnView1"));
  ImageEnView1->setMinimumSize(360, 280);
  ImageEnView1->SetZoomFilter(rfNone);
  lay->addWidget(ImageEnView1, 1);
  Color_Label = vcl::NewLabel(this, "Color_Label", "");
  lay->addWidget(Color_Label);
  Color_TrackBar = vcl::NewTrack(this, "Color_TrackBar", 2, 256, 25);
  Color_TrackBar->setOrientation(Qt::Horizontal);
  Color_TrackBar->SetHint(QStringLiteral("Farbanzahl = 2..256"));
  lay->addWidget(Color_TrackBar);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(MakeOkButton());
  row->addWidget(MakeCancelButton());
  OK_AdvGlowButton->setText(QStringLiteral("Anwenden"));
  OK_AdvGlowButton->SetHint(QStringLiteral("Änderungen übernehmen"));
  OK_AdvGlowButton->SetTag(545);
  lay->addLayout(row);
  Timer1 = new vcl::TTimer(this, 100, false);
  Timer1->OnTimer = [this] {
    // The fourth tick after the last change recomputes.
    if (PreviewCountdown-- <= 1) {
      // Stopped before the preview is computed, so one pause gives one preview; the next move
      // starts the timer again.
      Timer1->SetEnabled(false);
      Vorschau_AdvGlowButtonClick();
    }
  };
  // The handler below captures this by value, because the local is gone once the constructor
  // returns.
  auto label = [this] { Color_Label->setText(QStringLiteral("Farben: %1").arg(Color_TrackBar->Position())); };
  connect(Color_TrackBar, &QSlider::valueChanged, this, [this, label](int v) {
    // Colors follows at once and not with the delayed preview, so it is right even when the dialog
    // closes before the timer has run out.
    Colors = v;
    label();
    // Each move sets the count back, so a drag keeps putting the preview off. The ticks then see
    // 4, 3, 2 and 1, and only the 1 passes the test.
    PreviewCountdown = 4;
    Timer1->SetEnabled(true);
  });
  // The track bar got its start value before the handler was connected, so Colors and the label
  // are set by hand.
  Colors = Color_TrackBar->Position();
  label();
  Settings().Add({
      {"Form_Top", forms::TKeyType::Int, 100, {}, forms::FormTop(this)},
      {"Form_Left", forms::TKeyType::Int, 200, {}, forms::FormLeft(this)},
  });
  Init();
}

void TCustom_Form::showEvent(QShowEvent* e) {
  TDialogForm::showEvent(e);
  // The picture the opener gave the view is the one every preview starts from.
  if (source_.IsEmpty()) source_ = ImageEnView1->IEBitmap();
  // The first preview does not wait for the timer.
  Vorschau_AdvGlowButtonClick();
}

void TCustom_Form::Vorschau_AdvGlowButtonClick() {
  if (source_.IsEmpty()) return;
  mytools::TBusyCursor busy;
  // Starting from the kept source each time lets the user go from 4 colours back to 200 without
  // the losses adding up.
  TIEBitmap work = source_;
  IEConvertToColors(work, Color_TrackBar->Position(), TIEDither::Ordered);
  ImageEnView1->LayerList()[0].SetBitmap(work, true);
  ImageEnView1->Update();
}

// ---- posterize ----

TTwStufen_Form::TTwStufen_Form(QWidget* owner)
    : TDialogForm(owner, QStringLiteral("TwStufen_Form"), QStringLiteral("TwStufenForm")) {
  setWindowTitle(QStringLiteral("Tonwerttrennung"));
  auto* lay = new QVBoxLayout(this);
  ImageEnVect1 = new TImageEnView(this);
  ImageEnVect1->setObjectName(QStringLiteral("ImageEnVect1"));
  ImageEnVect1->setMinimumSize(360, 280);
  lay->addWidget(ImageEnVect1, 1);
  auto* values = new QHBoxLayout;
  StaticText1 = vcl::NewLabel(this, "StaticText1", "2");
  StaticText2 = vcl::NewLabel(this, "StaticText2", "Farbwerte");
  values->addWidget(StaticText1);
  values->addWidget(StaticText2);
  values->addStretch();
  lay->addLayout(values);
  TWSt_TrackBar = vcl::NewTrack(this, "TWSt_TrackBar", 2, 255, 8);
  TWSt_TrackBar->setOrientation(Qt::Horizontal);
  TWSt_TrackBar->SetHint(QStringLiteral("Anzahl der Tontrennungen"));
  lay->addWidget(TWSt_TrackBar);
  auto* boxes = new QHBoxLayout;
  Red_CheckBox = vcl::NewCheck(this, "Red_CheckBox", "Rot", 0, true);
  Red_CheckBox->SetHint(QStringLiteral("red"));
  Green_CheckBox = vcl::NewCheck(this, "Green_CheckBox", "Gruen", 0, true);
  Green_CheckBox->SetHint(QStringLiteral("green"));
  Blue_CheckBox = vcl::NewCheck(this, "Blue_CheckBox", "Blau", 0, true);
  Blue_CheckBox->SetHint(QStringLiteral("blue"));
  for (vcl::TCheckBox* b : {Red_CheckBox, Green_CheckBox, Blue_CheckBox}) {
    boxes->addWidget(b);
    // clicked comes from a user's click and not from setChecked(), so code that sets a box must
    // call TWSt_TrackBarChange itself.
    connect(b, &QAbstractButton::clicked, this, [this] { TWSt_TrackBarChange(); });
  }
  lay->addLayout(boxes);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(MakeOkButton());
  row->addWidget(MakeCancelButton());
  OK_AdvGlowButton->setText(QStringLiteral("Übernehmen"));
  OK_AdvGlowButton->SetHint(QStringLiteral("OK"));
  lay->addLayout(row);
  connect(TWSt_TrackBar, &QSlider::valueChanged, this, [this] { TWSt_TrackBarChange(); });
  Settings().Add({
      {"Form_Top", forms::TKeyType::Int, 100, {}, forms::FormTop(this)},
      {"Form_Left", forms::TKeyType::Int, 200, {}, forms::FormLeft(this)},
  });
  Init();
  // The runner's rule "TW_Stufen" copies from this view.
  RunnerViews().Posterize = &ImageEnVect1->LayerList()[0].Bitmap();
}

// Clears the pointer only while it still names this dialog's bitmap, so that of a dialog opened
// later survives. The view is a child widget, deleted after this body, and can still be read here.
TTwStufen_Form::~TTwStufen_Form() {
  if (RunnerViews().Posterize == &ImageEnVect1->LayerList()[0].Bitmap()) RunnerViews().Posterize = nullptr;
}

void TTwStufen_Form::showEvent(QShowEvent* e) {
  TDialogForm::showEvent(e);
  TWSt_TrackBarChange();
}

void TTwStufen_Form::TWSt_TrackBarChange() {
  const int n = TWSt_TrackBar->Position();
  // Set before the early returns, so the number follows the track bar even when there is no
  // picture to show.
  StaticText1->setText(QString::number(n));
  // The hook may be unset; the default document then takes its place and the canvas test below
  // decides.
  const effect::TDocument doc = effect::Hooks().CurrentDocument ? effect::Hooks().CurrentDocument() : effect::TDocument();
  if (!doc.Canvas) return;
  const TIELayer& layer = doc.Canvas->LayerList().CurrentLayer();
  if (!layer.IsImageLayer() || layer.Bitmap().IsEmpty()) return;
  // The selected part of the layer (its bounding box), or all of it.
  QRect area = layer.Bitmap().Rect();
  if (doc.Canvas->Selected()) {
    const TIEMask sel = IELayerSelection(doc.Canvas->SelectionPlane(), layer.PosX, layer.PosY, layer.Bitmap().Width(),
                                         layer.Bitmap().Height());
    // A selection that misses this layer leaves area at the whole layer. Otherwise the preview
    // shows the full bounding box, including pixels in it that are not selected.
    if (!sel.IsEmpty()) area = sel.BoundingBox();
  }
  TIEBitmap part = layer.Bitmap().Copy(area);
  // The loop below addresses each row as TRGB, so any other pixel format has to be converted
  // first.
  if (part.PixelFormat() != ie24RGB) part.ConvertTo(ie24RGB);
  const std::array<uint8_t, 256> t = PosterizeTable(n);
  // An unticked channel keeps its values, so the preview can mix posterized and untouched
  // channels.
  const bool r = Red_CheckBox->isChecked(), g = Green_CheckBox->isChecked(), b = Blue_CheckBox->isChecked();
  for (int y = 0; y < part.Height(); ++y) {
    TRGB* p = part.PPixels_ie24RGB(0, y);
    for (int x = 0; x < part.Width(); ++x) {
      if (r) p[x].r = t[p[x].r];
      if (g) p[x].g = t[p[x].g];
      if (b) p[x].b = t[p[x].b];
    }
  }
  ImageEnVect1->LayerList()[0].SetBitmap(part, true);
  ImageEnVect1->Update();
}
