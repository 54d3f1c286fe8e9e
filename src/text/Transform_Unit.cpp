/*
 * Corrects perspective by moving the four corners of a picture and warping it into the
 * quadrilateral they form. Sliders change the corners in full-size layer pixels, and dragged
 * handles work through the same sliders. A short countdown then warps a reduced copy for the view,
 * while OK warps the full-size copy and leaves the result in the view's layers. Setup must run
 * first: it copies the document's current layer and stacks bottom picture, warped preview and grid
 * in the view, which later steps address by number.
 */
#include "text/Transform_Unit.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "imagepack/IEGeometry.h"
#include "imagepack/IEResample.h"
#include "imagepack/TIELayer.h"
#include "imagepack/view/TImageEnVect.h"
#include "vcl/RangeSlider.h"
#include "vcl/Timers.h"

namespace {

constexpr vcl::TColor kHighlight = 0xD77800;  // the desktop's selection blue
constexpr int kPreviewSide = 800;             // the preview copy's longest side at most
constexpr int kReload = 3;                    // preview countdown: four ticks of 100 ms

// Smallest whole-pixel box around the corners, which must come in the order top left, top right,
// bottom right, bottom left, since each side looks at two fixed indices. The bottom right of a
// QRect is inclusive, hence the - 1: corners from 0 to 10.2 give a right edge of 10 and a width of
// 11.
QRect boxOf(const TTransformCorners& c) {
  const double l = std::min(c[0].x(), c[3].x()), t = std::min(c[0].y(), c[1].y());
  const double r = std::max(c[1].x(), c[2].x()), b = std::max(c[2].y(), c[3].y());
  return QRect(QPoint(int(std::floor(l)), int(std::floor(t))), QPoint(int(std::ceil(r)) - 1, int(std::ceil(b)) - 1));
}

}  // namespace

// The result covers the box of the corners, not the frame of the source; origin tells where its
// top left pixel lies in source coordinates and can be negative without clip. An empty bitmap
// means that the box has no area or a side above 30000 pixels; origin is filled in even then.
TIEBitmap TransformWarp(const TIEBitmap& source, const TTransformCorners& corners, bool transparent, TRGB background,
                        bool clip, QPoint* origin) {
  QRect r = boxOf(corners);
  if (clip) r &= QRect(0, 0, source.Width(), source.Height());
  if (origin) *origin = r.topLeft();
  if (r.isEmpty() || r.width() > 30000 || r.height() > 30000) return {};
  TIEBitmap out(r.width(), r.height(), ie24RGB);
  out.Fill(background);
  out.EnsureAlphaChannel(transparent ? 0 : 255);
  TIEQuad quad;
  // The quad counts from the output's own top left: with a box starting at (-20, 5), a corner at
  // (30, 5) becomes (50, 0).
  for (int i = 0; i < 4; ++i) quad[size_t(i)] = corners[size_t(i)] - QPointF(r.topLeft());
  // Opaque outside: the picture's own transparency stays, the ground shows under it.
  IEPerspectiveDraw(out, source, quad, -1, -1, !transparent);
  return out;
}

// ---- the view with the handles ----

int TTransformView::HandleAt(QPoint screen) const {
  // The hit radius is 8 screen pixels, one more than the drawn circle. Where handles overlap, the
  // lowest index wins; -1 means no handle.
  for (int i = 0; i < 4; ++i) {
    const QPointF c(XBmp2Scr(Handles[size_t(i)].x()), YBmp2Scr(Handles[size_t(i)].y()));
    if (std::hypot(screen.x() - c.x(), screen.y() - c.y()) <= 8) return i;
  }
  return -1;
}

// The base class paints first, so the handles lie on top. Their radius is in screen pixels and
// stays the same at every zoom.
void TTransformView::paintOverlays(QPainter& p) {
  TImageEnView::paintOverlays(p);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(QColor(255, 255, 255, 160));
  for (const QPointF& h : Handles) p.drawEllipse(QPointF(XBmp2Scr(h.x()), YBmp2Scr(h.y())), 7, 7);
}

bool TTransformView::overlayMousePress(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return false;
  dragging_ = HandleAt(e->position().toPoint());
  last_ = e->position().toPoint();
  return dragging_ >= 0;
}

bool TTransformView::overlayMouseMove(QMouseEvent* e) {
  if (dragging_ < 0 || !(e->buttons() & Qt::LeftButton)) return false;
  if (OnHandleDrag) OnHandleDrag(dragging_, last_, e->position().toPoint());
  return true;
}

// Returns whether a drag was running, and resets the index to -1 so that later moves are no longer
// taken for a drag.
bool TTransformView::overlayMouseRelease(QMouseEvent*) {
  const bool was = dragging_ >= 0;
  dragging_ = -1;
  return was;
}

// ---- the dialog ----

TTransform_Form::TTransform_Form(QWidget* owner)
    : TDialogForm(owner, QStringLiteral("Transform_Form"), QStringLiteral("Transform")) {
  Dialog = this;
  setWindowTitle(QStringLiteral("Korrektur stürzende Linien"));
  View = vcl::Named(new TTransformView(this), "ImageEnView1");
  View->setMinimumSize(480, 360);
  View->SetBackgroundStyle(iebsChessboard);
  View->SetBackground(vcl::clWhite);
  ImageEnView1 = View;
  // The four sliders share one pair of handlers, which tell them apart by pointer. The range and
  // positions given here are replaced by Setup, which knows the picture's size.
  auto slider = [this](const char* name) {
    auto* s = vcl::Named(new vcl::TAdvRangeSlider(this, -800, 800, -400, 400), name);
    s->SetCaption(QString());
    s->ResetOnRightClick = false;
    connect(s, &vcl::TAdvRangeSlider::Changed, this, [this, s] { sliderChanged(s); });
    connect(s, &vcl::TAdvRangeSlider::MouseDown, this, [this, s] { sliderPressed(s); });
    return s;
  };
  TrOpen_Trackbar = slider("TrOpen_Trackbar");
  TrUnten_Trackbar = slider("TrUnten_Trackbar");
  Panel1 = vcl::Named(new QWidget(this), "Panel1");
  Panel4 = vcl::Named(new QWidget(this), "Panel4");
  TrLeft_Trackbar = slider("TrLeft_Trackbar");
  TrRight_Trackbar = slider("TrRight_Trackbar");
  for (auto [panel, s] : {std::pair{Panel1, TrLeft_Trackbar}, std::pair{Panel4, TrRight_Trackbar}}) {
    auto* l = new QVBoxLayout(panel);
    l->addWidget(s);
  }
  connect(TrLeft_Trackbar, &vcl::TAdvRangeSlider::Changed, this, [this] {
    TrLeft_Trackbar->SetHint(QStringLiteral("%1 - %2").arg(TrLeft_Trackbar->PositionLeft()).arg(TrLeft_Trackbar->PositionRight()));
  });
  GBZoom_AdvTrackBar = vcl::Named(new vcl::TAdvTrackBar(this, 5, 300, 100), "GBZoom_AdvTrackBar");
  GBZoom_AdvTrackBar->setOrientation(Qt::Horizontal);
  AdvOfficeRadioGroup1 = vcl::Named(new vcl::TAdvOfficeRadioGroup(this, QStringLiteral(" Gitterfarbe ")), "AdvOfficeRadioGroup1");
  AdvOfficeRadioGroup1->SetItems({QStringLiteral("Schwarz"), QStringLiteral("Grau"), QStringLiteral("Rot"),
                                  QStringLiteral("Grün"), QStringLiteral("Blau"), QStringLiteral("Weiss"),
                                  QStringLiteral("Keine")});
  AdvOfficeRadioGroup1->SetColumns(7);
  AdvOfficeRadioGroup1->SetItemIndex(6);
  Grid_AdvSpinEdit = vcl::Named(new vcl::TAdvSpinEdit(this, 1, 20, 1), "Grid_AdvSpinEdit");
  Grid_AdvSpinEdit->SetHint(QStringLiteral("Gitterbreite in Pixeln"));
  // The minimum of 1 matters: InitVertices divides the preview's size by this count.
  GridCount_AdvSpinEdit = vcl::Named(new vcl::TAdvSpinEdit(this, 1, 50, 2), "GridCount_AdvSpinEdit");
  GridCount_AdvSpinEdit->SetHint(QStringLiteral("Linienanzahl vert=horiz"));
  auto check = [this](const char* name, const char* caption, const char* hint, bool on) {
    auto* c = vcl::Named(new vcl::TCheckBox(this, QString::fromUtf8(caption)), name);
    c->SetHint(QString::fromUtf8(hint));
    c->SetChecked(on);
    return c;
  };
  Transparent_CheckBox = check("Transparent_CheckBox", "Transparent", "Hintergrundfarbe ist durchsichtig ", false);
  BigPic_CheckBox = check("BigPic_CheckBox", "Ränder nicht beschneiden", "Bildbereich beim ändern nicht beschneiden", true);
  MarkOuter_CheckBox = check("MarkOuter_CheckBox", "Aussenbereich markieren", "Aussenbereich wird dunkler dargestellt", false);
  DblChange_CheckBox = check("DblChange_CheckBox", "grössere Änderung", "Regelbereich der Regler wird verdoppelt", false);
  Back_ColorSelector = vcl::Named(new vcl::TColorSelector(this, kHighlight), "Back_ColorSelector");
  Back_ColorSelector->SetHint(QStringLiteral("Hintergrundfarbe"));
  Timer1 = new vcl::TTimer(this, 100, false);
  Timer1->OnTimer = [this] {
    // arm() loads 3, so three ticks leave 2, 1 and 0 and return; the fourth, after about 400 ms,
    // stops the timer and recomputes.
    if (--countdown_ >= 0) return;
    Timer1->SetEnabled(false);
    DoTransform();
  };
  Timer2 = new vcl::TTimer(this, 1000, false);
  Timer2->OnTimer = [this] {
    // The start-up period is over: the first recomputation was not the user's.
    Timer2->SetEnabled(false);
    // DoTransform sets changed_ even when Setup calls it. One second later the flag falls back to
    // moved_, which arm() sets, so a change made during that second still counts.
    changed_ = moved_;
  };

  auto* options = new QGridLayout;
  options->addWidget(AdvOfficeRadioGroup1, 0, 0, 1, 4);
  options->addWidget(Grid_AdvSpinEdit, 1, 0);
  options->addWidget(GridCount_AdvSpinEdit, 1, 1);
  options->addWidget(Transparent_CheckBox, 1, 2);
  options->addWidget(Back_ColorSelector, 1, 3);
  options->addWidget(BigPic_CheckBox, 2, 0, 1, 2);
  options->addWidget(MarkOuter_CheckBox, 2, 2);
  options->addWidget(DblChange_CheckBox, 2, 3);
  options->addWidget(GBZoom_AdvTrackBar, 3, 0, 1, 4);
  auto* middle = new QHBoxLayout;
  middle->addWidget(Panel1);
  middle->addWidget(View, 1);
  middle->addWidget(Panel4);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  OK_AdvGlowButton = MakeOkButton();
  OK_AdvGlowButton->SetCaption(QStringLiteral("Anwenden"));
  Cancel_AdvGlowButton = AdvGlowButton1 = MakeCancelButton();
  AdvGlowButton1->setObjectName(QStringLiteral("AdvGlowButton1"));
  AdvGlowButton1->SetCaption(QStringLiteral("Abbrechen"));
  buttons->addWidget(OK_AdvGlowButton);
  buttons->addWidget(AdvGlowButton1);
  auto* column = new QVBoxLayout(this);
  column->addWidget(TrOpen_Trackbar);
  column->addLayout(middle, 1);
  column->addWidget(TrUnten_Trackbar);
  column->addLayout(options);
  column->addLayout(buttons);

  View->OnHandleDrag = [this](int corner, QPoint start, QPoint now) { handleDrag(corner, start, now); };
  connect(GBZoom_AdvTrackBar, &QSlider::valueChanged, this, [this](int z) {
    View->SetAutoFit(false);
    View->SetZoom(z);
  });
  connect(AdvOfficeRadioGroup1, &vcl::TRadioGroup::Changed, this, [this](int item) {
    gridColor_ = GridColor(item, gridColor_);
    InitVertices();
  });
  // Width, count and colour show at once.
  for (QSpinBox* s : {static_cast<QSpinBox*>(Grid_AdvSpinEdit), static_cast<QSpinBox*>(GridCount_AdvSpinEdit)})
    connect(s, &QSpinBox::valueChanged, this, [this] { InitVertices(); });
  connect(Back_ColorSelector, &vcl::TColorSelector::ColorSelected, this, [this] { arm(); });
  for (vcl::TCheckBox* c : {BigPic_CheckBox, DblChange_CheckBox})
    connect(c, &QCheckBox::clicked, this, [this] {
      // Setup returns at once unless rebuild_ is set. The rebuild applies the new slider ranges
      // and also puts the corners back to the plain rectangle, so corrections made so far are
      // dropped.
      rebuild_ = true;
      Setup();
    });
  connect(Transparent_CheckBox, &QCheckBox::clicked, this, [this](bool on) {
    // With ausrichten set, switching transparency on also switches cropping off. That goes through
    // a full rebuild, so the corners start again from the rectangle.
    if (on && ausrichten && !BigPic_CheckBox->Checked()) {
      BigPic_CheckBox->SetChecked(true);
      rebuild_ = true;
      Setup();
    }
    // The countdown is not reloaded here: if an earlier count has run out, the next tick
    // recomputes.
    Timer1->SetEnabled(true);
  });
  connect(MarkOuter_CheckBox, &QCheckBox::clicked, this, [this] { arm(); });

  using forms::TKeyType;
  Settings().Add({
      {"Form_Top", TKeyType::Int, 80, {}, forms::FormTop(this)},
      {"Form_Left", TKeyType::Int, 80, {}, forms::FormLeft(this)},
      {"Color", TKeyType::Int, 1, forms::WithinOrDefault(0, 6), forms::Bind(AdvOfficeRadioGroup1)},
      {"BackColor", TKeyType::Color, int(kHighlight), {}, forms::Bind(Back_ColorSelector)},
      {"Transparent", TKeyType::Bool, false, {}, forms::Bind(Transparent_CheckBox)},
      {"Gridwidth", TKeyType::Int, 1, forms::Clamped(1, 20), forms::Bind(Grid_AdvSpinEdit)},
      {"Gridcount", TKeyType::Int, 2, forms::Clamped(1, 50), forms::Bind(GridCount_AdvSpinEdit)},
      {"Sizeadjust", TKeyType::Bool, true, {}, forms::Bind(BigPic_CheckBox)},
      {"DblChange", TKeyType::Bool, false, {}, forms::Bind(DblChange_CheckBox)},
      {"MarkOuter", TKeyType::Bool, false, {}, forms::Bind(MarkOuter_CheckBox)},
  });
  Init();
  // Fetches the colour for the item now selected; with "Keine" the previous colour stays.
  gridColor_ = GridColor(AdvOfficeRadioGroup1->ItemIndex(), gridColor_);
}

// Items 0 to 5 pick from the table. Item 6, "Keine", and values out of range such as -1 return
// last, so a hidden grid still has a valid colour.
vcl::TColor TTransform_Form::GridColor(int item, vcl::TColor last) {
  static const vcl::TColor colors[] = {vcl::clBlack, vcl::clGray, vcl::clRed, vcl::clGreen, vcl::clNavy, vcl::clWhite};
  return item >= 0 && item < 6 ? colors[item] : last;
}

// The window title doubles as the mode switch, so the caller must set exactly this text before the
// form is activated. Rewording it in one place alone would silently turn the mode off.
bool TTransform_Form::converging() const { return windowTitle() == QStringLiteral("Stürzende Linien"); }

void TTransform_Form::FormActivate() { Setup(); }

void TTransform_Form::Setup() {
  // Keeps a repeated activation from discarding the user's corners; FormClosing sets the flag
  // again for the next run.
  if (!rebuild_) return;
  const TIELayerList* document = DocumentLayers ? DocumentLayers() : nullptr;
  // This return leaves rebuild_ set, so the next activation tries again.
  if (!document || !document->CurrentLayer().IsImageLayer()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  View->LockPaint();
  Panel1->setVisible(ausrichten);
  Panel4->setVisible(ausrichten);
  const TIELayerList& layers = *document;
  const TIELayer& layer = layers.CurrentLayer();
  above_ = layers.LayersCurrent() > 0;
  layerPos_ = QPoint(layer.PosX, layer.PosY);
  source_ = layer.Bitmap();
  // The row access below works on 24-bit pixels, so the conversion has to come first. source_ is
  // the dialog's own bitmap, and OK later warps it at full size.
  if (source_.PixelFormat() != ie24RGB) source_.ConvertTo(ie24RGB);
  if (source_.HasAlphaChannel()) {
    // Fully transparent pixels take the background colour.
    const TRGB back = TColor2TRGB(Back_ColorSelector->SelectedColor());
    for (int y = 0; y < source_.Height(); ++y) {
      const uint8_t* a = std::as_const(source_).AlphaScanLine(y);
      TRGB* p = source_.PPixels_ie24RGB(0, y);
      for (int x = 0; x < source_.Width(); ++x)
        if (!a[x]) p[x] = back;
    }
  }
  const TIEBitmap& bottom = layers[0].Bitmap();
  const int W = source_.Width(), H = source_.Height();
  // One scale serves both the layer and the bottom picture, so they stay aligned. A longest side
  // of 4000 gives 800 / 4000 = 0.2; one of 600 gives 1, as pictures are not enlarged. The final 1
  // in the list prevents a division by zero.
  const int side = std::max({W, H, bottom.Width(), bottom.Height(), 1});
  scale_ = std::min(1.0, double(kPreviewSide) / side);
  // Very thin pictures keep at least one pixel: a side of 3 at scale 0.1 would otherwise round to
  // 0.
  auto reduced = [this](const TIEBitmap& b) {
    if (scale_ >= 1) return b;
    return IEResample(b, std::max(1, int(std::lround(b.Width() * scale_))), std::max(1, int(std::lround(b.Height() * scale_))),
                      rfFastLinear);
  };
  preview_ = reduced(source_);

  // Slider ranges: twice (three times with "grössere Änderung") the size.
  const int a = DblChange_CheckBox->Checked() ? 3 : 2;
  // Top and bottom sliders measure in layer widths, left and right ones in heights. A width of
  // 1000 with factor 2 gives a range of -2000 to 2000 and thumbs at -1000 and 1000. Signals are
  // blocked so that sliderChanged does not take these settings for corner moves.
  for (vcl::TAdvRangeSlider* s : {TrOpen_Trackbar, TrUnten_Trackbar, TrLeft_Trackbar, TrRight_Trackbar}) {
    const QSignalBlocker block(s);
    const int n = (s == TrOpen_Trackbar || s == TrUnten_Trackbar) ? W : H;
    s->SetRange(-a * n, a * n);
    s->SetPositions(-n, n);
  }
  // Baselines for the sliders in the order top, bottom, left, right. They must equal the positions
  // just set, or the first change would make a corner jump by the difference.
  for (int i = 0; i < 4; ++i) {
    const int n = i < 2 ? W : H;
    lastLeft_[size_t(i)] = -n;
    lastRight_[size_t(i)] = n;
  }
  if (converging()) {
    BigPic_CheckBox->SetChecked(false);
    Transparent_CheckBox->SetChecked(true);
    Transparent_CheckBox->setEnabled(false);
    DblChange_CheckBox->setEnabled(false);
    MarkOuter_CheckBox->setEnabled(false);
  } else {
    Transparent_CheckBox->setEnabled(true);
    DblChange_CheckBox->setEnabled(true);
    MarkOuter_CheckBox->setEnabled(true);
  }
  // Without ausrichten the result is confined to the layer's own frame, whatever was checked
  // before.
  if (!ausrichten) BigPic_CheckBox->SetChecked(false);
  BigPic_CheckBox->setEnabled(ausrichten);
  // Top left, top right, bottom right, bottom left, relative to the layer. The sliders, the
  // handles and the warp all index by this order.
  Vertices = {QPointF(0, 0), QPointF(W, 0), QPointF(W, H), QPointF(0, H)};
  moved_ = false;

  // Fixes the layer numbers the other methods use: 0 is the bottom picture, 1 the warped preview,
  // 2 the grid.
  TIELayerList& shown = View->LayerList();
  shown.Reset(reduced(bottom));
  TIELayer warped(preview_);
  warped.Locked = true;
  warped.Selectable = false;
  warped.ResampleFilter = rfLanczos3;
  shown.LayersAdd(warped);
  // Copying the bottom picture gives the grid layer the same size, so grid coordinates match layer
  // 0. FillAlpha also clears any alpha the picture brought along.
  TIEBitmap grid = shown[0].Bitmap();
  grid.EnsureAlphaChannel(0);
  grid.FillAlpha(0);
  shown.LayersAdd(grid, 0, 0);
  InitVertices();
  View->UnlockPaint();
  DoTransform();
  View->Fit();
  Timer2->SetEnabled(true);
  rebuild_ = false;
  QApplication::restoreOverrideCursor();
}

// Redraws the grid layer and leaves Vertices alone. Control signals can arrive before Setup has
// built the three layers; the first check then returns without drawing.
void TTransform_Form::InitVertices() {
  TIELayerList& shown = View->LayerList();
  if (shown.LayersCount() < 3 || preview_.IsEmpty()) return;
  TIELayer& gridLayer = shown[2];
  TIEBitmap grid = gridLayer.Bitmap();
  grid.FillAlpha(0);
  const bool visible = AdvOfficeRadioGroup1->ItemIndex() != 6;
  const TRGB color = TColor2TRGB(gridColor_);
  const int pen = Grid_AdvSpinEdit->value(), count = GridCount_AdvSpinEdit->value();
  const int ox = int(std::lround(layerPos_.x() * scale_)), oy = int(std::lround(layerPos_.y() * scale_));
  // The bounds check is needed because the layer may reach beyond the bottom picture and a wide
  // pen may start left of it. With "Keine" the alpha stays 0, so the lines remain invisible.
  auto mark = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= grid.Width() || y >= grid.Height()) return;
    grid.SetPixel(x, y, color);
    if (visible) grid.SetAlpha(x, y, 245);
  };
  const int pw = preview_.Width(), ph = preview_.Height();
  const int sx = pw / count;
  // The lines start half a spacing in. With a preview 800 wide, count 2 and pen 1, the spacing is
  // 400 and the lines fall at 200 and 600; the one for k = 2, at 1000, is dropped by mark where
  // the grid is 800 wide.
  for (int k = 0; k <= count; ++k) {
    const int x = ox + sx / 2 + sx * k - pen / 2;
    for (int y = oy; y < oy + ph; ++y)
      for (int d = 0; d < pen; ++d) mark(x + d, y);
  }
  // Horizontal lines appear just for ausrichten, the mode in which corners can also move
  // vertically.
  if (ausrichten) {
    const int sy = ph / count;
    for (int k = 0; k <= count; ++k) {
      const int y = oy + sy / 2 + sy * k - pen / 2;
      for (int x = ox; x < ox + pw; ++x)
        for (int d = 0; d < pen; ++d) mark(x, y + d);
    }
  }
  gridLayer.SetBitmap(grid, false);
  gridLayer.PosX = gridLayer.PosY = 0;
  View->Update();
}

// Warps afresh from preview_, which is left unchanged, so repeated corrections do not add up
// resampling losses. The full-size corners are scaled down first: x = 1000 at scale 0.2 becomes
// 200.
void TTransform_Form::DoTransform() {
  TIELayerList& shown = View->LayerList();
  if (shown.LayersCount() < 2 || preview_.IsEmpty()) return;
  changed_ = true;
  TTransformCorners small;
  for (int i = 0; i < 4; ++i) small[size_t(i)] = Vertices[size_t(i)] * scale_;
  const bool transparent = converging() || Transparent_CheckBox->Checked();
  QPoint origin;
  const TIEBitmap warped = TransformWarp(preview_, small, transparent, TColor2TRGB(Back_ColorSelector->SelectedColor()),
                                         !BigPic_CheckBox->Checked(), &origin);
  TIELayer& layer = shown[1];
  // An empty warp, for example when clipping leaves no area, keeps the bitmap shown last.
  if (!warped.IsEmpty()) layer.SetBitmap(warped, true);
  // origin is already in preview pixels, so just the layer's position needs scaling.
  layer.PosX = int(std::lround(layerPos_.x() * scale_)) + origin.x();
  layer.PosY = int(std::lround(layerPos_.y() * scale_)) + origin.y();
  layer.DrawOuter = MarkOuter_CheckBox->Checked();
  placeHandles();
  View->Update();
}

// Corners count from the layer, handles from the bottom picture: x = 100 in a layer at 50 gives
// (100 + 50) * 0.2 = 30 at scale 0.2.
void TTransform_Form::placeHandles() {
  for (int i = 0; i < 4; ++i)
    View->Handles[size_t(i)] = (Vertices[size_t(i)] + QPointF(layerPos_)) * scale_;
}

void TTransform_Form::arm() {
  // A change counts at once, not only when its recompute has run: OK right
  // after a move applies it.
  changed_ = moved_ = true;
  // Reloading on every change puts the recompute off until the changes pause.
  countdown_ = kReload;
  Timer1->SetEnabled(true);
}

// Takes the positions at the press as the baseline from which sliderChanged measures its next
// step.
void TTransform_Form::sliderPressed(vcl::TAdvRangeSlider* s) {
  const int i = s == TrOpen_Trackbar ? 0 : s == TrUnten_Trackbar ? 1 : s == TrLeft_Trackbar ? 2 : 3;
  lastLeft_[size_t(i)] = s->PositionLeft();
  lastRight_[size_t(i)] = s->PositionRight();
}

// Sliders hold absolute positions, while corners move by the difference to the stored baseline,
// which is renewed each time. Moving the top slider's left thumb from -1000 to -950 shifts the top
// left corner 50 pixels to the right.
void TTransform_Form::sliderChanged(vcl::TAdvRangeSlider* s) {
  const int i = s == TrOpen_Trackbar ? 0 : s == TrUnten_Trackbar ? 1 : s == TrLeft_Trackbar ? 2 : 3;
  {
    // A corner never crosses the slider's centre.
    const QSignalBlocker block(s);
    // The limits come before the differences, so the corner follows the corrected thumb: from -10
    // to a requested 30, the left thumb stops at 1 and the corner moves by 11. Blocking signals
    // prevents a nested call.
    if (s->PositionLeft() > 1) s->SetPositionLeft(1);
    if (s->PositionRight() <= 0) s->SetPositionRight(1);
  }
  const int dl = s->PositionLeft() - lastLeft_[size_t(i)], dr = s->PositionRight() - lastRight_[size_t(i)];
  lastLeft_[size_t(i)] = s->PositionLeft();
  lastRight_[size_t(i)] = s->PositionRight();
  auto& v = Vertices;
  switch (i) {
    case 0: v[0].rx() += dl; v[1].rx() += dr; break;  // top: top left, top right
    case 1: v[3].rx() += dl; v[2].rx() += dr; break;  // bottom: bottom left, bottom right
    // A higher value on the side sliders means further up, while picture y grows downwards, hence
    // the minus: raising the left slider's right thumb by 40 takes the top left corner from y = 0
    // to -40.
    case 2: v[3].ry() -= dl; v[0].ry() -= dr; break;  // left: bottom left, top left
    default: v[2].ry() -= dl; v[1].ry() -= dr; break; // right: bottom right, top right
  }
  placeHandles();
  arm();
}

void TTransform_Form::handleDrag(int corner, QPoint last, QPoint now) {
  // Screen pixels to full-size picture pixels.
  const double perPixel = 1.0 / std::max(1e-6, View->Zoom() / 100.0 * scale_);
  // At zoom 50 and scale 0.2 one screen pixel stands for 1 / (0.5 * 0.2) = 10 picture pixels.
  const int dx = int(std::lround((now.x() - last.x()) * perPixel));
  // The operands are swapped against dx, so upwards is positive, as the side sliders need it.
  const int dy = int(std::lround((last.y() - now.y()) * perPixel));
  if (!dx && !dy) return;
  // Moves the slider's thumb instead of the corner, so that slider and corner stay in step and the
  // limits in sliderChanged apply to drags too.
  auto move = [](vcl::TAdvRangeSlider* s, bool left, int by) {
    if (!by) return;
    if (left) s->SetPositionLeft(s->PositionLeft() + by);
    else s->SetPositionRight(s->PositionRight() + by);
  };
  switch (corner) {
    case 0: move(TrOpen_Trackbar, true, dx); break;
    case 1: move(TrOpen_Trackbar, false, dx); break;
    case 2: move(TrUnten_Trackbar, false, dx); break;
    default: move(TrUnten_Trackbar, true, dx); break;
  }
  // Setup hides the side sliders without ausrichten, so the vertical part of a drag is ignored
  // then.
  if (ausrichten && !converging()) {
    switch (corner) {
      case 0: move(TrLeft_Trackbar, false, dy); break;
      case 1: move(TrRight_Trackbar, false, dy); break;
      case 2: move(TrRight_Trackbar, true, dy); break;
      default: move(TrLeft_Trackbar, true, dy); break;
    }
  }
  // Drags show at once, at most every 50 ms; the countdown catches the last one.
  if (!lastDrag_.isValid() || lastDrag_.elapsed() >= 50) {
    lastDrag_.restart();
    // The recompute that follows covers the pending change, so the countdown is stopped. When the
    // 50 ms are not yet over, it keeps running instead.
    Timer1->SetEnabled(false);
    DoTransform();
  }
}

void TTransform_Form::OK_AdvGlowButtonClick() {
  if (!changed_ || source_.IsEmpty()) {
    // Nothing moved since the start-up: nothing to apply.
    Cancel_AdvGlowButtonClick();
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool transparent = converging() || Transparent_CheckBox->Checked();
  const bool big = BigPic_CheckBox->Checked();
  QPoint origin;
  // Uses the full-size copy and the unscaled corners, so the preview's reduction does not affect
  // the result.
  const TIEBitmap full = TransformWarp(source_, Vertices, transparent, TColor2TRGB(Back_ColorSelector->SelectedColor()),
                                       !big, &origin);
  TIELayerList& shown = View->LayerList();
  if (big) {
    // Cropped to what the picture covers; an upper layer moves so that it stays where it was.
    const QRect covered = IEOpaqueBounds(full);
    const TIEBitmap cropped = covered.isEmpty() ? full : IECrop(full, covered);
    shown[1].SetBitmap(cropped, true);
    TIELayerList* document = DocumentLayers ? DocumentLayers() : nullptr;
    if (document && above_) {
      TIELayer& target = document->CurrentLayer();
      // Position and size go straight into the document's layer, while the pixels stay in the view
      // for the caller. A layer at 100 with a warp origin of -30 and 5 clear columns cropped ends
      // up at 100 - 30 + 5 = 75.
      target.PosX = layerPos_.x() + origin.x() + covered.left();
      target.PosY = layerPos_.y() + origin.y() + covered.top();
      target.Width = cropped.Width();
      target.Height = cropped.Height();
    }
  } else {
    // The corrected picture over the layer's own frame, clear where it does not reach.
    TIEBitmap frame(source_.Width(), source_.Height(), ie24RGB);
    frame.Fill(TColor2TRGB(Back_ColorSelector->SelectedColor()));
    frame.EnsureAlphaChannel(0);
    // Clipping keeps origin at zero or above and the warp inside the frame, so the rows fit. With
    // origin (20, 5) and a width of 300, the first row fills columns 20 to 319 of row 5. An empty
    // warp copies nothing and the frame stays clear.
    for (int y = 0; y < full.Height(); ++y) {
      std::copy_n(full.PPixels_ie24RGB(0, y), full.Width(), frame.PPixels_ie24RGB(origin.x(), origin.y() + y));
      std::copy_n(full.AlphaScanLine(y), full.Width(), frame.AlphaScanLine(origin.y() + y) + origin.x());
    }
    // Replaces the bottom picture too, since without BigPic the result is taken from layer 0.
    shown[0].SetBitmap(frame, true);
    shown[1].SetBitmap(frame, true);
  }
  // These results must be set before the base class's handler ends the dialog, because the caller
  // reads them afterwards.
  BigPic = big;
  Transparent = Transparent_CheckBox->Checked();
  QApplication::restoreOverrideCursor();
  TDialogForm::OK_AdvGlowButtonClick();
}

// Stopping both timers keeps a pending recompute from running on a closed form. Setting rebuild_
// makes the next activation load the layer that is current then.
void TTransform_Form::FormClosing() {
  Timer1->SetEnabled(false);
  Timer2->SetEnabled(false);
  rebuild_ = true;
}
