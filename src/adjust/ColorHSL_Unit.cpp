/*
 * Keeps a saturation and a lightness offset for each hue range and applies them all to a picture
 * in one pass. The combo box decides which entry of SatPos, LumPos and Correction the two sliders
 * edit, and choosing another item puts that item's stored positions back into them. The own range
 * adds a centre hue and two edges, set by slider or by a click into the preview. While stored
 * values are written into the controls, loading_ makes the change handlers return at once.
 * ComputeOn passes the finished Correction to hue::HSLCorrection.
 */
#include "adjust/ColorHSL_Unit.h"

#include <QLayout>
#include <QMouseEvent>

#include "imagepack/IEColorOps.h"
#include "imagepack/view/TImageEnView.h"
#include "vcl/EventHook.h"

int ColorHSLPreviewCountdown = 0;

namespace {

// The saturation slider's colour per combo item (the own range's follows its hue).
constexpr TRGB kItemColours[hue::kRangeCount] = {
    {0, 0, 255},   {0, 128, 255}, {0, 255, 255}, {0, 255, 128}, {0, 128, 0},   {128, 255, 0},
    {255, 255, 0}, {255, 128, 0}, {255, 0, 0},   {255, 0, 128}, {255, 0, 255}, {128, 0, 255}};  // blue, green, red

void tint(QWidget* w, TRGB c) {
  w->setStyleSheet(QStringLiteral("QSlider::handle { background: rgb(%1, %2, %3); }").arg(c.r).arg(c.g).arg(c.b));
}

}  // namespace

TColorHSL_Form::TColorHSL_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("ColorHSL_Form"), QStringLiteral("ColorHSV")) {
  UsePreviewRule(QStringLiteral("HueRange"));
  UseCountdown(ColorHSLPreviewCountdown);
  ReducedWidth = 800;
  SetPlaceDefaults(50, 10);
  setWindowTitle(QStringLiteral("HSL Farbkorrektur"));
  ImageEnView1 = AddPreviewView(QStringLiteral("ImageEnView1"));
  ImageEnView1->SetAutoFit(true);
  ImageEnView1->setToolTip(QStringLiteral("Mausklick für eigenen Farbton"));
  Color_AdvComboBox = new vcl::TComboBox(Body());
  Color_AdvComboBox->setObjectName(QStringLiteral("Color_AdvComboBox"));
  QStringList items;
  // The item order is a contract: the combo index is used directly as the index into kItemColours,
  // SatPos, LumPos and the arrays in Correction. The named ranges take 0 to 11, so the own range
  // appended after them must land on kRangeCount, 12.
  for (const hue::THueRange& r : hue::kRanges) items << QString::fromUtf8(r.name);
  items << QStringLiteral("eigener Farbton");
  Color_AdvComboBox->SetItems(items);
  // Selected before the change signal is connected, because Color_AdvComboBoxChange uses
  // Sat_AdvTrackBar, which is still null at this point.
  Color_AdvComboBox->SetItemIndex(0);
  Color_AdvComboBox->SetHint(QStringLiteral("Auswahl der Farbtöne"));
  Body()->layout()->addWidget(Color_AdvComboBox);
  // Not stored: every run starts neutral.
  Sat_AdvTrackBar = AddSlider(QStringLiteral("Sat_AdvTrackBar"), -99, 99, 0, -1, nullptr);
  Sat_AdvTrackBar->SetCaption(QStringLiteral("Sättigung %d%%"));
  Sat_AdvTrackBar->SetHint(QStringLiteral("Stärke Sättigung "));
  Lum_AdvTrackBar = AddSlider(QStringLiteral("Lum_AdvTrackBar"), -99, 99, 0, -1, nullptr);
  Lum_AdvTrackBar->SetCaption(QStringLiteral("Helligkeit %d%%"));
  Lum_AdvTrackBar->SetHint(QStringLiteral("Helligkeit"));
  Hue_AdvTrackBar = AddSlider(QStringLiteral("Hue_AdvTrackBar"), 0, 360, 0, -1, nullptr);
  Hue_AdvTrackBar->SetCaption(QStringLiteral("Eigener Farbton: %d°"));
  Hue_AdvTrackBar->SetHint(QStringLiteral("eigene Farbtonauswahl"));
  HSLBereich_AdvRangeSlider = new vcl::TAdvRangeSlider(Body(), -180, 180, -15, 15);
  HSLBereich_AdvRangeSlider->setObjectName(QStringLiteral("HSLBereich_AdvRangeSlider"));
  HSLBereich_AdvRangeSlider->SetDefaults(-15, 15);
  HSLBereich_AdvRangeSlider->SetHint(QStringLiteral("Einstellen des Farbbereichs der verändert wird."));
  Body()->layout()->addWidget(HSLBereich_AdvRangeSlider);
  HSL_ImageEnView = new TImageEnView(Body());
  HSL_ImageEnView->setObjectName(QStringLiteral("HSL_ImageEnView"));
  HSL_ImageEnView->setFixedHeight(12);
  Body()->layout()->addWidget(HSL_ImageEnView);
  ResetAll_AdvGlowButton = new vcl::TAdvGlowButton(Body(), QStringLiteral("Reset all"));
  ResetAll_AdvGlowButton->setObjectName(QStringLiteral("ResetAll_AdvGlowButton"));
  ResetAll_AdvGlowButton->SetHint(QStringLiteral("Rücksetzen aller Farbtöne"));
  Body()->layout()->addWidget(ResetAll_AdvGlowButton);
  auto* hint = new vcl::TLabel(Body(), QStringLiteral("Klick rechte Maustaste = Rücksetzen Regler !"));
  hint->setObjectName(QStringLiteral("StaticText1"));
  Body()->layout()->addWidget(hint);
  Cancel_AdvGlowButton->SetTag(537);

  connect(Sat_AdvTrackBar, &QSlider::valueChanged, this, [this] { Sat_AdvTrackBarChange(); });
  connect(Lum_AdvTrackBar, &QSlider::valueChanged, this, [this] { Lum_AdvTrackBarChange(); });
  connect(Hue_AdvTrackBar, &QSlider::valueChanged, this, [this] { Hue_AdvTrackBarChange(); });
  connect(Color_AdvComboBox, &QComboBox::currentIndexChanged, this, [this] { Color_AdvComboBoxChange(); });
  connect(HSLBereich_AdvRangeSlider, &vcl::TAdvRangeSlider::Changed, this, [this] { HSLBereich_AdvRangeSliderChange(); });
  connect(HSLBereich_AdvRangeSlider, &vcl::TAdvRangeSlider::MouseDown, this,
          [this](Qt::MouseButton b) { HSLBereich_AdvRangeSliderMouseDown(b); });
  connect(ResetAll_AdvGlowButton, &QToolButton::clicked, this, [this] { ResetAll_AdvGlowButtonClick(); });
  // Pressing the hue slider chooses the own range.
  new vcl::TEventHook(Hue_AdvTrackBar, [this](QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) toOwnRange();
    return false;
  });
  // Hooked on the viewport, so the position is in view coordinates; ImageEnView1MouseDown converts
  // it to bitmap pixels itself.
  new vcl::TEventHook(ImageEnView1->viewport(), [this](QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress)
      ImageEnView1MouseDown(static_cast<QMouseEvent*>(e)->position().toPoint());
    return false;
  });
  Init();
}

// Changing the index runs Color_AdvComboBoxChange, which loads the own range's values into the
// sliders. When the own range is already selected nothing is reloaded.
void TColorHSL_Form::toOwnRange() {
  if (Color_AdvComboBox->ItemIndex() < hue::kRangeCount) Color_AdvComboBox->SetItemIndex(hue::kRangeCount);
}

// Stores the position for the selected item twice: as the integer the slider is restored from, and
// as an offset from -1 to 1. Position 50 gives about 0.505. A combo box without a selection
// reports -1 and counts as item 0.
void TColorHSL_Form::Sat_AdvTrackBarChange() {
  if (loading_) return;
  const size_t i = size_t(std::max(0, Color_AdvComboBox->ItemIndex()));
  SatPos[i] = Sat_AdvTrackBar->Position();
  Correction.sat[i] = SatPos[i] / 99.0;
}

// Works like the saturation handler but divides by 198, so the full travel of the slider only
// reaches -0.5 to 0.5; position 99 gives 0.5.
void TColorHSL_Form::Lum_AdvTrackBarChange() {
  if (loading_) return;
  const size_t i = size_t(std::max(0, Color_AdvComboBox->ItemIndex()));
  LumPos[i] = Lum_AdvTrackBar->Position();
  Correction.lum[i] = LumPos[i] / 198.0;
}

// Switches the sliders over to the newly selected item and colours the saturation handle to match
// it. The own range has no fixed colour, so its handle colour is computed from ownHue at full
// saturation and brightness.
void TColorHSL_Form::Color_AdvComboBoxChange() {
  const int i = std::max(0, Color_AdvComboBox->ItemIndex());
  Sat_AdvTrackBar->setFocus();
  if (i < hue::kRangeCount) tint(Sat_AdvTrackBar, kItemColours[i]);
  else {
    TRGB c;
    IEIntHSVToRGB(Correction.ownHue, 99, 99, c.r, c.g, c.b);
    tint(Sat_AdvTrackBar, c);
  }
  // The sliders show the item's own values.
  loading_ = true;
  Sat_AdvTrackBar->SetPosition(SatPos[size_t(i)]);
  Lum_AdvTrackBar->SetPosition(LumPos[size_t(i)]);
  // The hue and range sliders belong to the own range alone, so for a named range they are left as
  // they stand.
  if (i == hue::kRangeCount) {
    Hue_AdvTrackBar->SetPosition(Correction.ownHue);
    HSLBereich_AdvRangeSlider->SetPositions(Correction.left, Correction.right);
  }
  loading_ = false;
}

// The centre hue affects three things at once: the correction, the handle colour and the strip,
// which has to be turned again to keep the new hue in its middle.
void TColorHSL_Form::Hue_AdvTrackBarChange() {
  if (loading_) return;
  Correction.ownHue = Hue_AdvTrackBar->Position();
  TRGB c;
  IEIntHSVToRGB(Correction.ownHue, 99, 99, c.r, c.g, c.b);
  tint(Sat_AdvTrackBar, c);
  drawHueStrip();
}

void TColorHSL_Form::HSLBereich_AdvRangeSliderChange() {
  if (loading_) return;
  // The own range never empties: the edges stay on their sides of the centre.
  int left = HSLBereich_AdvRangeSlider->PositionLeft(), right = HSLBereich_AdvRangeSlider->PositionRight();
  // The edges are offsets from the centre hue, so left must stay negative and right positive.
  // Dragging the left edge to 5 while the right one is at 15 yields -1 and 15.
  if (left >= 0) left = -1;
  if (right <= 0) right = 1;
  if (left != HSLBereich_AdvRangeSlider->PositionLeft() || right != HSLBereich_AdvRangeSlider->PositionRight()) {
    // The corrected edges go back into the slider with loading_ set, so that this handler does not
    // start over from inside itself.
    loading_ = true;
    HSLBereich_AdvRangeSlider->SetPositions(left, right);
    loading_ = false;
  }
  Correction.left = left;
  Correction.right = right;
  ArmPreview();
}

// A press with either button selects the own range. The right button first returns the edges to
// -15 and 15; this comes before toOwnRange because switching the item shows the edges held in
// Correction, which the change handler must have updated by then.
void TColorHSL_Form::HSLBereich_AdvRangeSliderMouseDown(Qt::MouseButton button) {
  if (button == Qt::RightButton) HSLBereich_AdvRangeSlider->SetPositions(-15, 15);
  toOwnRange();
}

void TColorHSL_Form::drawHueStrip() {
  // The colour circle along 300 pixels, turned so that the own hue lies in the middle.
  TIEBitmap strip(300, 8);
  for (int x = 0; x < 300; ++x) {
    TRGB c;
    IEIntHSVToRGB(x * 360 / 300, 99, 99, c.r, c.g, c.b);
    for (int y = 0; y < 8; ++y) strip.SetPixel(x, y, c);
  }
  // Column 150 starts as hue 150 * 360 / 300 = 180. With an own hue of 40 the turn is 220, and 180
  // + 220 = 400 is hue 40 again, in the middle.
  IEHSLvar(strip, Correction.ownHue + 180, 0, 0);
  HSL_ImageEnView->IEBitmap() = strip;
  HSL_ImageEnView->Update();
}

// Clears every item, not just the selected one, and leaves the combo selection alone. As loading_
// keeps the handlers from copying anything, the positions set here have to agree with the defaults
// of THSLCorrection, and the strip must be redrawn explicitly.
void TColorHSL_Form::ResetAll_AdvGlowButtonClick() {
  loading_ = true;
  for (vcl::TAdvTrackBar* b : {Sat_AdvTrackBar, Lum_AdvTrackBar, Hue_AdvTrackBar}) b->SetPosition(0);
  HSLBereich_AdvRangeSlider->SetPositions(-15, 15);
  loading_ = false;
  Correction = hue::THSLCorrection{};
  SatPos.fill(0);
  LumPos.fill(0);
  drawHueStrip();
  if (HasDocument()) PreviewNow();
}

// Averages the 3 x 3 pixels around the click, so a single stray pixel does not decide the hue. A
// click without a full neighbourhood, such as column 0 or 99 of a picture 100 wide, still selects
// the own range but picks no hue. The slider's change handler stores the result.
void TColorHSL_Form::ImageEnView1MouseDown(QPoint p) {
  toOwnRange();
  const TIEBitmap& src = PreviewSource();
  const int x = int(ImageEnView1->XScr2Bmp(p.x())), y = int(ImageEnView1->YScr2Bmp(p.y()));
  if (x - 1 < 0 || y - 1 < 0 || x + 1 >= src.Width() || y + 1 >= src.Height()) return;
  int sum[3] = {0, 0, 0};
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const TRGB c = src.Pixel(x + dx, y + dy);
      sum[0] += c.r;
      sum[1] += c.g;
      sum[2] += c.b;
    }
  int h, s, v;
  IERGBToIntHSV(uint8_t(sum[0] / 9), uint8_t(sum[1] / 9), uint8_t(sum[2] / 9), h, s, v);
  Hue_AdvTrackBar->SetPosition(h);
}

// The first activation goes through the full reset, which brings stored values, sliders and strip
// into agreement.
void TColorHSL_Form::FormActivate() {
  const bool first = FirstActivation();
  EffectDialog::FormActivate();
  if (first) ResetAll_AdvGlowButtonClick();
}

void TColorHSL_Form::ComputeOn(TIEBitmap& picture) {
  // Only the action layer is marked: greys there show the identical picture
  // below; a user's own layer keeps its alpha, so no pixel of it is hidden.
  const TIELayer* work = WorkLayer();
  // The address comparison matters as much as the name: a reduced copy of the layer is a different
  // bitmap and is therefore not marked.
  const bool actionLayer = work && &work->Bitmap() == &picture && work->Name == QLatin1String("TempLayer");
  hue::HSLCorrection(picture, Correction, actionLayer);
}
