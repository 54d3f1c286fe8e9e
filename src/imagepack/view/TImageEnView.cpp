/*
 * Shows a stack of picture layers in a scrollable view and turns mouse, wheel and key input into
 * selecting, cropping, zooming, scrolling and layer editing. Painting has two stages:
 * renderComposite builds a cached image of background, layers and selection marks, and
 * paintOverlays draws grid, grips, frames and outlines over it at each paint. Changes to the
 * cached pixels go through invalidateComposite, changes to the overlays alone through
 * repaintOverlays. A mouse press picks a value for drag_ and stores the starting state, moves work
 * from that starting state, and the release settles the result and sends the closing event. After
 * layer pixels or sizes change from outside, Update must run so that geometry, selection size and
 * scroll bars follow.
 */
#include "imagepack/view/TImageEnView.h"

#include "imagepack/IESelectionFile.h"

#include "imagepack/IEMagicWand.h"
#include "imagepack/IEMix.h"
#include "imagepack/IEParallel.h"
#include "imagepack/view/Resample.h"
#include "imagepack/view/ViewRenderer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Zoom steps of the zoom-in and zoom-out commands.
const double kZoomSteps[] = {1, 2, 3, 5, 8, 10, 15, 20, 25, 100.0 / 3, 50, 200.0 / 3, 75, 100, 150, 200,
                             300, 400, 600, 800, 1200, 1600, 2400, 3200, 6400};
constexpr int kRotateZone = 14;  // screen pixels beyond a corner grip that start a rotation

// Colours here keep red in the lowest byte and blue in the third: 0x008000 gives (0, 128, 0) and
// 0x0000FF gives pure red. Passing such a value straight to QColor as an RGB number would swap red
// and blue.
QColor toQ(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

}  // namespace

TImageEnView::TImageEnView(QWidget* parent) : QAbstractScrollArea(parent) {
  ownList_[0].Locked = true;  // the background does not move with the mouse
  stack_ = &ownStack_;
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt sends move events only while a button is held, so hoverAt could not
  // update the cursor, report the layer under the pointer or draw the open polygon's line to it.
  viewport()->setMouseTracking(true);
  // Tells Qt not to erase the viewport before paintEvent, which avoids flicker and relies on the
  // composite covering the whole client area.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  layerGrips_.Shape = iegsBox;
  selGrips_.Shape = iegsCircle;
  selGrips_.Size = 4;
  selGrips_.PenColor = 0x008000;
  selGrips_.BrushColor = 0x00FF00;
  delayTimer_.setSingleShot(true);
  cursorClock_.OnTimer = [this] { stepViewCursor(); };
  delayTimer_.setInterval(300);
  // The timer is single shot and each start restarts it, so this runs 300 ms after the last zoom
  // or scroll and renders the view again with the chosen filter.
  connect(&delayTimer_, &QTimer::timeout, this, [this] {
    qualityDue_ = true;
    invalidateComposite();
  });
  antsTimer_.setInterval(120);
  connect(&antsTimer_, &QTimer::timeout, this, [this] {
    // The dash pattern is 4 on and 4 off, so it repeats after 8 pixels: offset 8 looks like offset
    // 0, and wrapping there leaves no jump.
    antsOffset_ = (antsOffset_ + 1) % 8;
    repaintOverlays();
  });
  syncGeometry();
}

TImageEnView::~TImageEnView() = default;

// ---- Picture and layers -----------------------------------------------------------

TIEBitmap& TImageEnView::IEBitmap() { return stack_->Bitmap(stack_->Current()); }
const TIEBitmap& TImageEnView::IEBitmap() const { return stack_->Bitmap(stack_->Current()); }

// Only the pointer is kept, so the caller must keep the stack alive until another one is set; null
// goes back to the canvas's own stack. Hovered layer and running drag are dropped because their
// indices belong to the previous stack.
void TImageEnView::SetLayerStack(view::ViewLayerStack* stack) {
  stack_ = stack ? stack : &ownStack_;
  hoverLayer_ = -1;
  drag_ = Drag::None;
  Update();
}

// An index out of range or already current changes nothing and sends nothing. The deselect event
// goes out while the old layer is still current, the select event once the new one is, so handlers
// that ask for the current layer get matching answers.
void TImageEnView::SetLayersCurrent(int index) {
  if (index < 0 || index >= stack_->Count() || index == stack_->Current()) return;
  const int old = stack_->Current();
  notifyLayer(old, ielDeselected);
  stack_->SetCurrent(index);
  notifyLayer(index, ielSelected);
  if (OnLayerSelectionChange) OnLayerSelectionChange();
  repaintOverlays();
}

int TImageEnView::LayersAdd(const TIEBitmap& bmp, int posX, int posY) {
  const int i = ownList_.LayersAdd(bmp, posX, posY);
  notifyLayer(i, ielNewLayer);
  Update();
  return i;
}

// Refuses a bad index and refuses to take the last layer. ielBeforeRemove is sent while the index
// still refers to the layer, so a handler can read it then; at ielRemoved the layer is gone and
// the index is just a number.
bool TImageEnView::LayersRemove(int index) {
  if (index < 0 || index >= ownList_.LayersCount() || ownList_.LayersCount() < 2) return false;
  notifyLayer(index, ielBeforeRemove);
  if (!ownList_.LayersRemove(index)) return false;
  notifyLayer(index, ielRemoved);
  Update();
  return true;
}

void TImageEnView::LayersMergeAll() {
  ownList_.LayersMergeAll();
  notifyLayer(0, ielMerged);
  Update();
}

void TImageEnView::LayersMove(int from, int to) {
  ownList_.LayersMove(from, to);
  notifyLayer(to, ielArranged);
  Update();
}

// The full refresh: geometry is taken anew from the layers before the composite is dropped. Under
// a lock it just notes that something changed, and the final UnlockPaint calls it again.
void TImageEnView::Update() {
  if (lockCount_ > 0) {
    changedWhileLocked_ = true;
    return;
  }
  syncGeometry();
  invalidateComposite();
}

void TImageEnView::LockPaint() { ++lockCount_; }

// Locks nest, and only the unlock that brings the count to zero refreshes: two locks, ten changes
// and two unlocks cost one Update. An unlock without a lock is ignored, so the count cannot go
// negative.
void TImageEnView::UnlockPaint() {
  if (lockCount_ == 0) return;
  if (--lockCount_ == 0 && changedWhileLocked_) {
    changedWhileLocked_ = false;
    Update();
  }
}

void TImageEnView::invalidateComposite() {
  // The cache is marked stale before the lock is looked at, so the mark is kept while painting is
  // locked. Nothing is rendered here: the update only schedules a paint event, so several calls in
  // a row lead to one rendering.
  compositeValid_ = false;
  if (lockCount_ > 0) {
    changedWhileLocked_ = true;
    return;
  }
  viewport()->update();
}

void TImageEnView::UpdateRect(const QRect& bitmapRect) {
  invalidateComposite();
  if (lockCount_ > 0) return;
  // QRect::right() is the last pixel inside, so 1 is added to reach the far edge: a rectangle from
  // 5 with width 10 has right() 14 and ends at 15. The margin of one pixel below covers rounding
  // at fractional zooms.
  const QRectF r(QPointF(XBmp2Scr(bitmapRect.left()), YBmp2Scr(bitmapRect.top())),
                 QPointF(XBmp2Scr(bitmapRect.right() + 1), YBmp2Scr(bitmapRect.bottom() + 1)));
  viewport()->update(r.toAlignedRect().adjusted(-1, -1, 1, 1));
}

// Shape 0 hides the band; 1 is a line, 2 a rectangle, 3 an ellipse and 4 a rounded rectangle, as
// paintOverlays reads them. The rectangle and the width are in picture pixels and grow with the
// zoom.
void TImageEnView::SetRubberBand(int shape, const QRect& bitmapRect, uint32_t color, int width) {
  rubberTool_ = shape;
  rubberRect_ = bitmapRect;
  rubberColor_ = color;
  rubberWidth_ = width;
  repaintOverlays();
}

// Leaves the composite valid, so the paint event copies the cached image and draws just the
// overlays anew. Use invalidateComposite instead when a change alters the pixels of the composite.
void TImageEnView::repaintOverlays() {
  if (lockCount_ == 0) viewport()->update();
}

// The comparison depends on the order in which TIELayerEvent is declared: a new event placed
// before ielDeselected would reach OnLayerNotify too. OnLayerNotifyEx receives all events.
void TImageEnView::notifyLayer(int layer, TIELayerEvent e) {
  // The basic notification carries the events of moving, sizing, rotating, selecting and hovering.
  if (OnLayerNotify && (e <= ielDeselected || e == ielMouseOver)) OnLayerNotify(layer, e);
  if (OnLayerNotifyEx) OnLayerNotifyEx(layer, e);
}

// ---- Geometry -------------------------------------------------------------------------

void TImageEnView::syncGeometry() {
  // Layer 0 gives the picture's size to both the geometry and the selection. The order counts:
  // picture and client sizes must be set before Fit computes a zoom from them, and the scroll bars
  // come last because they read the result.
  const TIEBitmap& base = stack_->Bitmap(0);
  // The background is the picture: its placement follows its pixels.
  const QRectF r0 = stack_->Rect(0);
  if (r0.width() != base.Width() || r0.height() != base.Height())
    stack_->SetRect(0, QRectF(r0.x(), r0.y(), base.Width(), base.Height()));
  geo_.SetBitmapSize(QSize(base.Width(), base.Height()));
  sel_.SetPictureSize(base.Width(), base.Height());
  geo_.SetClientSize(viewport()->size());
  if (autoFit_) geo_.Fit();
  syncScrollBars();
}

void TImageEnView::syncScrollBars() {
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  // The bars follow geo_ here. With their signals blocked, setting the values does not come back
  // through scrollContentsBy as if the user had scrolled; the blockers end with the function.
  const QSignalBlocker bh(h), bv(v);
  h->setRange(0, geo_.MaxViewX());
  h->setPageStep(std::max(1, geo_.ClientSize().width()));
  // A single step is a twentieth of the client width, 40 pixels for a width of 800. The lower
  // bound of 1 keeps the step usable when the client area is tiny or empty.
  h->setSingleStep(std::max(1, geo_.ClientSize().width() / 20));
  h->setValue(geo_.ViewX());
  v->setRange(0, geo_.MaxViewY());
  v->setPageStep(std::max(1, geo_.ClientSize().height()));
  v->setSingleStep(std::max(1, geo_.ClientSize().height() / 20));
  v->setValue(geo_.ViewY());
}

// The common end of zooming and scrolling from code or mouse, to be called after geo_ has changed.
// OnViewChange comes last, so its handler finds scroll bars and filter state already up to date.
void TImageEnView::viewChanged(bool zoomed) {
  syncScrollBars();
  startDelayedFilter();
  invalidateComposite();
  if (OnViewChange) OnViewChange();
  (void)zoomed;
}

// While qualityDue_ is false EffectiveFilter answers with the fast linear filter, which keeps
// zooming and scrolling fluid. A filter that is already fast needs no second rendering, so the
// timer is left alone.
void TImageEnView::startDelayedFilter() {
  if (delayZoomFilter_ && !view::IsFastFilter(zoomFilter_)) {
    qualityDue_ = false;
    delayTimer_.start();
  }
}

void TImageEnView::SetZoom(double percent) {
  // Automatic fitting has to end here, or the next Update or resize would fit the picture again
  // and lose the zoom just asked for.
  autoFit_ = false;
  geo_.SetZoom(percent);
  viewChanged(true);
}

void TImageEnView::ZoomAt(int x, int y, double percent) {
  autoFit_ = false;
  geo_.ZoomAt(x, y, percent);
  viewChanged(true);
}

// Takes the first table step above the present zoom: 100 and 110 both go to 150. The small factor
// keeps a zoom that differs from a step by rounding alone from being taken to that same step. With
// no higher step the target is the last one, 6400. OnZoomIn is called before the value is applied.
void TImageEnView::ZoomIn(int x, int y) {
  double z = kZoomSteps[std::size(kZoomSteps) - 1];
  for (double s : kZoomSteps)
    if (s > Zoom() * 1.0001) { z = s; break; }
  if (OnZoomIn) OnZoomIn(z);
  ZoomAt(x, y, z);
}

// The table rises, so the loop runs to its end and the last step below the present zoom wins: 110
// goes to 100, and 100 to 75. When no step is smaller, the target stays at 1.
void TImageEnView::ZoomOut(int x, int y) {
  double z = kZoomSteps[0];
  for (double s : kZoomSteps)
    if (s < Zoom() * 0.9999) z = s;
  if (OnZoomOut) OnZoomOut(z);
  ZoomAt(x, y, z);
}

void TImageEnView::SetZoomToFit(bool fit) {
  SetAutoFit(fit);
  if (fit) Fit();
  else SetZoom(100);
}

// Fits once and leaves autoFit_ as it is, so a later resize fits again only if SetAutoFit had
// turned that on.
void TImageEnView::Fit() {
  geo_.Fit();
  viewChanged(true);
}

// Goes through SetZoom and so ends automatic fitting. A client 800 wide and a picture 1600 wide
// give 50 percent; the check for empty sizes keeps the division from meeting zero.
void TImageEnView::FitWidth() {
  const QSize b = geo_.BitmapSize(), c = geo_.ClientSize();
  if (b.isEmpty() || c.isEmpty()) return;
  SetZoom(100.0 * c.width() / b.width());
}

void TImageEnView::FitHeight() {
  const QSize b = geo_.BitmapSize(), c = geo_.ClientSize();
  if (b.isEmpty() || c.isEmpty()) return;
  SetZoom(100.0 * c.height() / b.height());
}

void TImageEnView::ZoomToRect(const QRectF& r) {
  const QSize c = geo_.ClientSize();
  if (r.width() < 1 || r.height() < 1 || c.isEmpty()) return;
  // The smaller ratio decides, so the whole rectangle stays visible: 200 by 100 picture pixels in
  // a client of 800 by 600 give min(4, 6), a zoom of 400 percent.
  double z = 100.0 * std::min(c.width() / r.width(), c.height() / r.height());
  // The view zooms itself: its owner may change the zoom, as for a click.
  if (OnZoomIn) OnZoomIn(z);
  autoFit_ = false;
  geo_.SetZoom(z);
  // The scale is read back from geo_ after the zoom was set, so the scroll position matches the
  // scale in force. With scale 4 a centre at 300 lies at 1200; less half of an 800 pixel client,
  // the view starts at 800.
  const double s = geo_.scale();
  geo_.SetViewXY(int(std::lround(r.center().x() * s - c.width() / 2.0)), int(std::lround(r.center().y() * s - c.height() / 2.0)));
  viewChanged(true);
}

void TImageEnView::SetDisplayGrid(bool b) {
  if (displayGrid_ == b) return;
  displayGrid_ = b;
  repaintOverlays();
}

// Turning it on fits at once; turning it off keeps the present zoom and just stops later refits.
void TImageEnView::SetAutoFit(bool b) {
  autoFit_ = b;
  if (b) Fit();
}

void TImageEnView::SetCenter(bool b) {
  geo_.SetCenter(b);
  viewChanged(false);
}

void TImageEnView::SetViewXY(int x, int y) {
  if (x == geo_.ViewX() && y == geo_.ViewY()) return;
  const int ox = geo_.ViewX(), oy = geo_.ViewY();
  geo_.SetViewXY(x, y);
  // Compared once more after setting, so a request that leaves the position where it was causes no
  // rendering and no OnViewChange.
  if (ox != geo_.ViewX() || oy != geo_.ViewY()) viewChanged(false);
}

// The picture's extent at the present zoom plus the frame on both sides; room for scroll bars is
// not counted.
int TImageEnView::IdealComponentWidth() const { return geo_.ExtentX() + 2 * frameWidth(); }
int TImageEnView::IdealComponentHeight() const { return geo_.ExtentY() + 2 * frameWidth(); }

void TImageEnView::SetZoomFilter(TResampleFilter f) {
  zoomFilter_ = std::clamp(f, rfNone, TResampleFilter(rfFilterCount - 1));
  // Marks the quality pass as due, so a newly chosen filter shows at the next paint instead of
  // after the delay.
  qualityDue_ = true;
  invalidateComposite();
}

void TImageEnView::SetDelayZoomFilter(bool b) {
  delayZoomFilter_ = b;
  qualityDue_ = true;
  invalidateComposite();
}

TResampleFilter TImageEnView::EffectiveFilter() const {
  if (delayZoomFilter_ && !qualityDue_ && !view::IsFastFilter(zoomFilter_)) return rfFastLinear;
  return zoomFilter_;
}

void TImageEnView::SetBackgroundStyle(TIEBackgroundStyle s) {
  bg_.Style = std::clamp(s, iebsSolid, TIEBackgroundStyle(iebsStyleCount - 1));
  invalidateComposite();
}
void TImageEnView::SetBackground(uint32_t c) { bg_.Background = c; invalidateComposite(); }
void TImageEnView::SetBackground2(uint32_t c) { bg_.Background2 = c; invalidateComposite(); }
void TImageEnView::SetBackgroundGradientEndColor(uint32_t c) { bg_.GradientEnd = c; invalidateComposite(); }
void TImageEnView::SetChessboardSize(int cell) { bg_.ChessboardSize = std::max(1, cell); invalidateComposite(); }

// ---- Interaction settings ---------------------------------------------------------------

void TImageEnView::SetMouseInteract(TIEMouseInteract m) {
  mouseInteract_ = m;
  // Leaving polygon mode drops an unfinished polygon. Otherwise Enter, a double click and the
  // overlay would go on treating it as open under another tool.
  if (!(m & miSelectPolygon)) { polygonOpen_ = false; polygon_.clear(); }
  updateCursorAt(viewport()->mapFromGlobal(QCursor::pos()));
  repaintOverlays();
}

void TImageEnView::SetMouseInteractLayers(TIEMouseInteractLayers m) {
  // Other bits are masked off because several places test the whole set for being non-zero to
  // learn whether layer interaction is on.
  mouseInteractLayers_ = m & (mlMoveLayers | mlResizeLayers | mlRotateLayers | mlCreateImageLayers);
  repaintOverlays();
}

Qt::CursorShape TImageEnView::Cursor(QPoint p) {
  updateCursorAt(p);
  return viewport()->cursor().shape();
}

void TImageEnView::SetViewCursor(const QCursor& c) {
  // The animation is stopped and its steps cleared first, otherwise the clock would soon replace
  // the new cursor with an old step.
  cursorClock_.SetEnabled(false);
  cursorSteps_.clear();
  cursorDurations_.clear();
  cursorStep_ = 0;
  viewCursor_ = c;
  viewport()->setCursor(c);
}

// Steps and durations belong together by index. Missing durations become 100 ms and surplus ones
// are cut: three steps with {50} run as {50, 100, 100}. No steps gives the default cursor, and a
// single step is set as a plain cursor without the clock.
void TImageEnView::SetViewCursorAnimation(std::vector<QCursor> steps, std::vector<int> durationsMs) {
  if (steps.empty()) return SetViewCursor(QCursor());
  durationsMs.resize(steps.size(), 100);
  const QCursor first = steps.front();
  const int firstMs = durationsMs.front();
  // Must come before the lists are stored, because SetViewCursor empties them; the first step was
  // copied out above since the vector is moved from afterwards.
  SetViewCursor(first);
  if (steps.size() < 2) return;
  cursorSteps_ = std::move(steps);
  cursorDurations_ = std::move(durationsMs);
  // No step faster than a screen refresh, whatever the file says.
  cursorClock_.SetInterval(std::max(firstMs, 16));
  cursorClock_.SetEnabled(true);
}

void TImageEnView::stepViewCursor() {
  if (cursorSteps_.size() < 2) return;
  cursorStep_ = int((size_t(cursorStep_) + 1) % cursorSteps_.size());
  // A grip or drag shape showing now stays; the new step shows once it goes.
  const bool showing = viewport()->cursor().shape() == viewCursor_.shape();
  viewCursor_ = cursorSteps_[size_t(cursorStep_)];
  if (showing) viewport()->setCursor(viewCursor_);
  // Each step has its own duration, so the interval is set again for the step now showing, with
  // the same lower bound of 16 ms.
  cursorClock_.SetInterval(std::max(cursorDurations_[size_t(cursorStep_)], 16));
}

void TImageEnView::SetSelectionOptions(TIESelectionOptions o) {
  // The exclusive or leaves the options that changed. Just these two alter pixels of the
  // composite; the others affect the overlays, for which a repaint is enough.
  const bool marks = (o ^ selOptions_) & (iesoMarkOuter | iesoFilled);
  selOptions_ = o;
  RestartAnts();
  if (marks) invalidateComposite();
  else repaintOverlays();
}

bool TImageEnView::selectionMode() const {
  // While this holds, presses and hovering bypass the layer tools, so a selection can be drawn
  // over a layer without moving it. Zooming, scrolling and cropping do not count as selection
  // modes.
  return mouseInteract_ & (miSelect | miSelectCircle | miSelectPolygon | miSelectLasso | miSelectMagicWand);
}

// ---- Selection ------------------------------------------------------------------------------

void TImageEnView::selectionChanging() {
  // Runs on the steps of an unfinished selection. The marks are part of the composite and need a
  // new rendering; without them the callers' own overlay repaint shows the change.
  if (selOptions_ & (iesoMarkOuter | iesoFilled)) invalidateComposite();
  if (OnSelectionChanging) OnSelectionChanging();
}

// The end point of a finished selection change. The timer is settled first, since selecting or
// clearing may start or stop the marching dashes, and the handler is told last.
void TImageEnView::selectionChanged() {
  RestartAnts();
  if (selOptions_ & (iesoMarkOuter | iesoFilled)) invalidateComposite();
  else repaintOverlays();
  if (OnSelectionChange) OnSelectionChange();
}

// The corners may come in any order, and the right and bottom coordinates are not included:
// Select(10, 10, 20, 20) covers pixels 10 to 19 each way.
void TImageEnView::Select(int x1, int y1, int x2, int y2, TIESelOp mode) {
  QRect r(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
  sel_.Rect(r, mode);
  // The shape is remembered only when it replaces the selection. After adding or subtracting, the
  // selection is no longer that one rectangle, so an empty rectangle here takes the resize grips
  // away.
  selShapeRect_ = mode == iespReplace ? r : QRect();
  selShapeEllipse_ = false;
  selectionChanged();
}

void TImageEnView::SelectEllipse(int cx, int cy, int w, int h, TIESelOp mode) {
  // The halves are whole-number divisions: centre 10 with width 5 covers 8 to 12, and with width 4
  // it covers 8 to 11.
  QRect r(cx - w / 2, cy - h / 2, w, h);
  sel_.Ellipse(r, mode);
  selShapeRect_ = mode == iespReplace ? r : QRect();
  selShapeEllipse_ = true;
  selectionChanged();
}

void TImageEnView::SelectRoundRect(int x1, int y1, int x2, int y2, int rx, int ry, TIESelOp mode) {
  const QRect r(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
  sel_.Mask().SelectRoundRect(r, rx, ry, mode);
  // The grips can redraw only a rectangle or an ellipse, so a rounded rectangle gets none; a grip
  // drag would lose its corners.
  selShapeRect_ = QRect();
  selectionChanged();
}

void TImageEnView::AddSelPoint(int x, int y) {
  if (!polygonOpen_) {
    polygonOpen_ = true;
    polygon_.clear();
  }
  polygon_ << QPointF(x, y);
  repaintOverlays();
}

// Takes the points as they are, without a count check; the mouse and key paths make sure of at
// least three before they come here. The open polygon is cleared before the change is announced,
// so a handler finds nothing in progress.
void TImageEnView::EndSelect(TIESelOp mode) {
  QPolygon poly;
  for (const QPointF& p : polygon_) poly << p.toPoint();
  polygonOpen_ = false;
  polygon_.clear();
  sel_.Polygon(poly, mode);
  selShapeRect_ = QRect();
  selectionChanged();
}

// The mode was fixed at the first point by pressPolygon, so keys held at the closing click have no
// influence.
void TImageEnView::finishPolygon() { EndSelect(dragMode_); }

void TImageEnView::SelectMagicWand(int x, int y, TIESelOp mode) {
  // The wand works on the current layer: the click and the area move between
  // picture and layer coordinates by the layer's place.
  const int cur = stack_->Current();
  const QRectF lr = stack_->Rect(cur);
  // With the layer at (100, 50), a click on picture point (130, 60) searches from layer point (30,
  // 10), and the area found is copied back at (100, 50) into a plane as large as the selection.
  const QPoint origin(int(std::lround(lr.x())), int(std::lround(lr.y())));
  const std::optional<TIEMask> area =
      IEMagicWand(stack_->Bitmap(cur), QPoint(x, y) - origin, wand_, [this](int p) { DoProgress(p); });
  // Without a result the selection, its grips and its events stay untouched.
  if (!area) return;
  TIEBitmap shape(sel_.Width(), sel_.Height(), ie8g);
  const TIEBitmap layerShape = area->ToBitmap();
  shape.CopyRect(layerShape, layerShape.Rect(), origin.x(), origin.y());
  sel_.Custom(shape, mode);
  selShapeRect_ = QRect();
  DoFinishWork();
  selectionChanged();
}

void TImageEnView::SelectCustom(TIESelOp mode) {
  sel_.Custom(customMask_, mode);
  selShapeRect_ = QRect();
  selectionChanged();
}

void TImageEnView::SelectCustom(const TIEMask& mask, TIESelOp mode) {
  if (mask.Width() != sel_.Width() || mask.Height() != sel_.Height()) return;  // another picture's selection
  sel_.Mask().Combine(mask, mode);
  selShapeRect_ = QRect();
  selectionChanged();
}

// An open polygon and the grips are dropped in any case, but OnSelectionChange is raised only if
// there was a selection to remove.
void TImageEnView::Deselect() {
  polygonOpen_ = false;
  polygon_.clear();
  selShapeRect_ = QRect();
  if (!sel_.Selected()) return;
  sel_.Clear();
  selectionChanged();
}

// For use after the selection mask was written directly, as RestoreSelection does: grips and open
// polygon belong to the earlier selection and are cleared before the change is announced.
void TImageEnView::SelectionRestored() {
  polygonOpen_ = false;
  polygon_.clear();
  selShapeRect_ = QRect();
  selectionChanged();  // the outline follows the new plane by itself
}

void TImageEnView::MoveSelection(int dx, int dy) {
  sel_.Move(dx, dy);
  // The remembered shape moves along, so its grips stay on the selection and remain usable.
  if (!selShapeRect_.isEmpty()) selShapeRect_.translate(dx, dy);
  selectionChanged();
}

void TImageEnView::InvertSelection() {
  sel_.Invert();
  selShapeRect_ = QRect();
  selectionChanged();
}

void TImageEnView::SaveSelection() {
  savedSel_.push_back(sel_.Mask());
  // Saved selections form a stack of at most 32: saving a 33rd drops the oldest.
  if (savedSel_.size() > 32) savedSel_.erase(savedSel_.begin());
}

bool TImageEnView::RestoreSelection(bool remove) {
  if (savedSel_.empty()) return false;
  // The picture may have changed size since the selection was saved, so it is fitted to the
  // present size first. With remove false the entry stays on the stack and can be restored again.
  const TIEMask m = IEFitSelection(savedSel_.back(), sel_.Width(), sel_.Height());
  if (remove) savedSel_.pop_back();
  sel_.Mask() = m;
  SelectionRestored();
  return true;
}

void TImageEnView::SetSelectedAreaAlpha(uint8_t a) {
  if (!sel_.Selected()) return;
  const int cur = stack_->Current();
  TIEBitmap& bmp = stack_->Bitmap(cur);
  const QRectF lr = stack_->Rect(cur);
  const int ox = int(std::lround(lr.x())), oy = int(std::lround(lr.y()));
  const QRect b = sel_.Bounds();
  // Visits the pixels lying both in the selection's bounds and in the current layer. A layer 50
  // wide at x 100 covers 100 to 149; with a selection from 120 to 200 the loop runs from 120 to
  // 149 and writes the layer's columns 20 to 49.
  for (int y = std::max(b.top(), oy); y <= std::min(b.bottom(), oy + bmp.Height() - 1); ++y) {
    uint8_t* al = bmp.AlphaScanLine(y - oy);
    for (int x = std::max(b.left(), ox); x <= std::min(b.right(), ox + bmp.Width() - 1); ++x) {
      const int m = sel_.Value(x, y);
      if (m == 0) continue;
      uint8_t& d = al[x - ox];
      d = IEMix255(d, a, m);  // partial selection blends
    }
  }
  Update();
}

// Hides or shows the outline and the marks without touching the selection itself; the dash timer
// rests while it is hidden.
void TImageEnView::setVisibleSelection(bool v) {
  visibleSelection_ = v;
  RestartAnts();
  if (selOptions_ & (iesoMarkOuter | iesoFilled)) invalidateComposite();
  else repaintOverlays();
}

void TImageEnView::RestartAnts() {
  if ((selOptions_ & iesoAnimated) && visibleSelection_ && sel_.Selected()) {
    // A running timer is left alone, because starting it again would begin the interval anew and
    // frequent selection changes would hold the dashes still.
    if (!antsTimer_.isActive()) antsTimer_.start();
  } else {
    antsTimer_.stop();
  }
}

// ---- Undo and progress ------------------------------------------------------------------

void TImageEnView::SaveUndo(const QString& caption) {
  // The canvas keeps no undo steps of its own: without a handler the call does nothing. The layer
  // drags call it before they change anything.
  if (OnSaveUndo) OnSaveUndo(caption);
}
void TImageEnView::DoProgress(int percent) {
  if (OnProgress) OnProgress(std::clamp(percent, 0, 100));
}
void TImageEnView::DoFinishWork() {
  if (OnFinishWork) OnFinishWork();
}

// ---- Rendering ------------------------------------------------------------------------------

qreal TImageEnView::renderScale() const { return renderScale_ > 0 ? renderScale_ : viewport()->devicePixelRatioF(); }

QSize TImageEnView::deviceSize() const {
  const qreal dpr = renderScale();
  const QSize logical = viewport()->size().expandedTo(QSize(1, 1));
  // Rounded up so that the last partly covered pixel is included: 101 logical pixels at scale 1.5
  // give 152 device pixels. The minimum of one pixel above keeps the composite from becoming a
  // null image.
  return QSize(int(std::ceil(logical.width() * dpr)), int(std::ceil(logical.height() * dpr)));
}

void TImageEnView::SetRenderScale(qreal s) {
  // Zero, which negative values become too, returns to the viewport's own device pixel ratio.
  renderScale_ = std::max<qreal>(0, s);
  invalidateComposite();
}

// Builds the cached image in a fixed order: background, layers from the bottom up, magnifiers,
// selection marks, outer marks. The last three read pixels already drawn, so moving one changes
// the picture; marking before magnifying, for example, would enlarge darkened pixels.
void TImageEnView::renderComposite() {
  // The composite has one pixel per device pixel, so a scaled screen shows the
  // picture sharp; the background and overlays paint in logical coordinates.
  const qreal dpr = renderScale();
  const QSize dev = deviceSize();
  // The image is made anew only when size or format differ. The 32-bit format matters:
  // markSelection and markOuter read and write its pixels as uint32_t.
  if (composite_.size() != dev || composite_.format() != QImage::Format_RGB32) composite_ = QImage(dev, QImage::Format_RGB32);
  composite_.setDevicePixelRatio(dpr);
  geo_.SetClientSize(viewport()->size());
  const QRect pic(geo_.OffsetX() - geo_.ViewX(), geo_.OffsetY() - geo_.ViewY(), geo_.ExtentX(), geo_.ExtentY());
  {
    // The inner block ends this painter before RenderComposite writes into the same image.
    QPainter p(&composite_);
    const QRect client(QPoint(0, 0), viewport()->size());
    // An opaque background layer hides everything beneath it: paint only around it.
    const bool opaqueBase = stack_->Count() > 0 && stack_->Visible(0) && !stack_->IsMask(0) && stack_->Opacity(0) >= 255 &&
                            !stack_->DrawBitmap(0).HasAlphaChannel() && stack_->DrawRect(0) == QRectF(0, 0, geo_.BitmapSize().width(), geo_.BitmapSize().height());
    if (opaqueBase) p.setClipRegion(QRegion(client).subtracted(QRegion(geo_.PictureScreenRect())));
    view::PaintBackground(p, client, pic, bg_);
  }
  view::RenderOptions opt;
  opt.Filter = EffectiveFilter();
  // This mapping leads to device pixels, while geo_.Bmp2Scr used for the owner's painter gives
  // logical ones; at a render scale of 2 the two differ by that factor.
  const view::ViewMapping dm = geo_.Mapping(dpr);
  std::vector<view::RenderLayer> layers;
  layers.reserve(stack_->Count());
  const bool ownerDraws = OwnerDrawsLayer && OnDrawLayer;
  for (int i = 0; i < stack_->Count(); ++i) {
    // A mask is not drawn itself but is attached below to the layer directly under it, and
    // magnifiers are drawn by magnify once the picture beneath them is complete.
    if (stack_->IsMask(i) || stack_->Magnify(i).Enabled) continue;
    if (ownerDraws && i > 0 && OwnerDrawsLayer(i)) {
      if (!stack_->Visible(i)) continue;
      // The layers below first, then the owner paints this one over them.
      if (!layers.empty()) view::RenderComposite(composite_, composite_.rect(), dm, layers, opt);
      // Emptied after being drawn, so the layers below an owner-drawn one are not blended a second
      // time by the next batch or the final call.
      layers.clear();
      QPainter p(&composite_);
      OnDrawLayer(p, i, geo_.Bmp2Scr(stack_->Rect(i)));
      continue;
    }
    view::RenderLayer L;
    L.Bitmap = &stack_->DrawBitmap(i);
    const QRectF r = stack_->DrawRect(i);
    L.PosX = r.x();
    L.PosY = r.y();
    L.Width = r.width();
    L.Height = r.height();
    L.Opacity = stack_->Opacity(i);
    L.Visible = stack_->Visible(i);
    // A mask layer applies to the one directly below it, so moving a layer between the two changes
    // what is masked.
    if (i + 1 < stack_->Count() && stack_->IsMask(i + 1)) {
      L.Mask = &stack_->DrawBitmap(i + 1);
      L.MaskRect = stack_->DrawRect(i + 1);
    }
    L.Operation = stack_->Operation(i);
    L.Cropped = stack_->Cropped(i);
    layers.push_back(std::move(L));
  }
  view::RenderComposite(composite_, composite_.rect(), dm, layers, opt);
  magnify(dm);
  markSelection(dm);
  markOuter(dm);
  compositeQuality_ = !view::IsFastFilter(opt.Filter);
  compositeValid_ = true;
  ++compositeCount_;
}

void TImageEnView::markSelection(const view::ViewMapping& m) {
  // "Mark outer" darkens what is not selected, "filled" shows the selection inverted.
  const bool outer = selOptions_ & iesoMarkOuter, filled = selOptions_ & iesoFilled;
  if ((!outer && !filled) || !sel_.Selected() || !visibleSelection_) return;
  const QRect area = m.PictureRect.intersected(composite_.rect());
  std::vector<int> cols(size_t(std::max(0, area.width())));
  // The picture column is worked out once for each screen column, from the pixel's centre: with
  // origin 0 and scale 2, pixels 0 and 1 give 0.25 and 0.75, column 0, and pixel 2 gives 1.25,
  // column 1.
  for (int i = 0; i < area.width(); ++i) cols[size_t(i)] = int(std::floor((area.left() + i + 0.5 - m.OriginX) / m.Scale));
  ie::ParallelRows(area.height(), [&](int r0, int r1) {
    for (int r = r0; r < r1; ++r) {
      const int sy = area.top() + r;
      const int by = int(std::floor(m.ToPictureY(sy + 0.5)));
      uint32_t* o = reinterpret_cast<uint32_t*>(composite_.scanLine(sy)) + area.left();
      for (int i = 0; i < area.width(); ++i) {
        // Inverts the three colour bytes and keeps the top byte at 255: 0x102030 becomes 0xEFDFCF.
        const bool in = sel_.IsPointInside(cols[size_t(i)], by);
        // Halves all three channels in one step. The mask removes the bit each channel shifts into
        // its neighbour: 0xFF8040 shifted is 0x7FC020, masked 0x7F4020.
        if (filled && in) o[i] = 0xFF000000u | (~o[i] & 0xFFFFFFu);
        else if (outer && !in) o[i] = 0xFF000000u | ((o[i] >> 1) & 0x7F7F7Fu);
      }
    }
  });
}

void TImageEnView::magnify(const view::ViewMapping& m) {
  // What the screen shows under a magnifier, enlarged about its centre: the
  // rendered picture is the source, so the magnifier costs one scaled copy.
  for (int i = 1; i < stack_->Count(); ++i) {
    const TIELayerMagnify mg = stack_->Magnify(i);
    if (!mg.Enabled || !stack_->Visible(i) || mg.Rate <= 0) continue;
    const QRectF lr = stack_->DrawRect(i);
    const QRectF target(m.OriginX + lr.x() * m.Scale, m.OriginY + lr.y() * m.Scale, lr.width() * m.Scale, lr.height() * m.Scale);
    if (target.isEmpty()) continue;
    // The source shrinks by the rate and shares the target's centre: a target 200 wide at rate 2
    // shows the middle 100 pixels. A rate of zero or less was skipped above, so the division
    // holds.
    QRectF source(0, 0, target.width() / mg.Rate, target.height() / mg.Rate);
    source.moveCenter(target.center());
    // A copy, because the target lies in the same image and would otherwise be read while being
    // written. A later magnifier that overlaps this one enlarges what this one has drawn.
    const QImage under = composite_.copy(source.toAlignedRect());
    QPainter p(&composite_);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Style 1 clips the enlarged picture to an ellipse; other values leave it rectangular.
    if (mg.Style == 1) {
      QPainterPath clip;
      clip.addEllipse(target);
      p.setClipPath(clip);
    }
    p.drawImage(target, under);
  }
}

void TImageEnView::paintGrid(QPainter& p) const {
  // One line per picture pixel, only where each pixel is large enough to see it.
  if (!displayGrid_ || geo_.Zoom() <= 400) return;
  const QRect area = geo_.PictureScreenRect().intersected(QRect(QPoint(0, 0), viewport()->size()));
  if (area.isEmpty()) return;
  p.setPen(QPen(QColor(128, 128, 128, 160), 0));
  // Only picture columns and rows within the visible part are drawn, so the cost depends on the
  // window and not on the picture's size. The far side adds 1 because QRect::right() is the last
  // pixel inside.
  const int x0 = int(std::floor(geo_.XScr2Bmp(area.left()))), x1 = int(std::ceil(geo_.XScr2Bmp(area.right() + 1)));
  const int y0 = int(std::floor(geo_.YScr2Bmp(area.top()))), y1 = int(std::ceil(geo_.YScr2Bmp(area.bottom() + 1)));
  for (int x = x0; x <= x1; ++x) {
    const int sx = int(std::lround(geo_.XBmp2Scr(x)));
    p.drawLine(sx, area.top(), sx, area.bottom());
  }
  for (int y = y0; y <= y1; ++y) {
    const int sy = int(std::lround(geo_.YBmp2Scr(y)));
    p.drawLine(area.left(), sy, area.right(), sy);
  }
}

void TImageEnView::markOuter(const view::ViewMapping& m) {
  // A layer with "draw outer" shows the rest of the picture darker, to frame what it covers.
  for (int i = 1; i < stack_->Count(); ++i) {
    if (!stack_->Visible(i) || !stack_->DrawOuter(i)) continue;
    const QRectF lr = stack_->DrawRect(i);
    const QRect inner = QRectF(m.OriginX + lr.x() * m.Scale, m.OriginY + lr.y() * m.Scale, lr.width() * m.Scale, lr.height() * m.Scale)
                            .toAlignedRect();
    const QRect area = m.PictureRect.intersected(composite_.rect());
    // Runs once for each such layer, so with two of them a pixel outside both is halved twice: 200
    // becomes 100, then 50. The halving works as in markSelection, and each row is written by one
    // worker.
    ie::ParallelRows(area.height(), [&](int r0, int r1) {
      for (int r = r0; r < r1; ++r) {
        const int sy = area.top() + r;
        uint32_t* o = reinterpret_cast<uint32_t*>(composite_.scanLine(sy));
        for (int x = area.left(); x <= area.right(); ++x)
          if (!inner.contains(x, sy)) o[x] = 0xFF000000u | ((o[x] >> 1) & 0x7F7F7Fu);
      }
    });
  }
}

// Renders when the cache is stale or has the wrong size, even while painting is locked. The
// overlays go onto a copy, otherwise they would be baked into the cached composite and show up in
// later paints.
void TImageEnView::PaintTo(QImage& frame) {
  if (!compositeValid_ || composite_.size() != deviceSize()) renderComposite();
  frame = composite_.copy();
  QPainter p(&frame);
  paintOverlays(p);
}

void TImageEnView::paintEvent(QPaintEvent* e) {
  // Under a lock the last composite stays on the screen and the lost refresh is noted for
  // UnlockPaint; before the first rendering there is nothing to show. Without a lock the size
  // check also catches a change of device pixel ratio, which sends no invalidation here.
  if (lockCount_ > 0) {
    changedWhileLocked_ = true;
    if (composite_.isNull()) return;
  } else if (!compositeValid_ || composite_.size() != deviceSize()) {
    renderComposite();
  }
  QPainter p(viewport());
  p.setClipRect(e->rect());
  p.drawImage(QPointF(0, 0), composite_);
  paintOverlays(p);
}

QRectF TImageEnView::layerScreenRect(int layer) const { return geo_.Bmp2Scr(stack_->Rect(layer)); }

// A rotated layer turns about its centre, counter-clockwise on the screen.
static QTransform turnAbout(const QRectF& r, double degrees) {
  QTransform t;
  if (degrees == 0) return t;
  // The last call acts first on a point: the centre moves to the origin, the point turns, and the
  // centre moves back. The angle is negated because QTransform::rotate turns clockwise when y
  // points down.
  t.translate(r.center().x(), r.center().y());
  t.rotate(-degrees);
  t.translate(-r.center().x(), -r.center().y());
  return t;
}

QTransform TImageEnView::layerTurn(int layer) const { return turnAbout(stack_->Rect(layer), stack_->Rotate(layer)); }

void TImageEnView::paintGrip(QPainter& p, QPointF c, const TIEGripStyle& s) const {
  // Size is half the grip's side, so a Size of 4 draws a square 8 pixels wide; the hit tests add 2
  // pixels to it.
  const double h = s.Size;
  QRectF r(c.x() - h, c.y() - h, 2 * h, 2 * h);
  p.setPen(QPen(toQ(s.PenColor), 1));
  p.setBrush(toQ(s.BrushColor));
  if (s.Shape == iegsCircle) p.drawEllipse(r);
  else p.drawRect(r);
}

// Moves the edges that grip g (0 top-left, clockwise to 7 left) holds by d.
static QRectF dragGrip(QRectF r, int g, QPointF d) {
  if (g == 0 || g == 6 || g == 7) r.setLeft(r.left() + d.x());
  if (g == 2 || g == 3 || g == 4) r.setRight(r.right() + d.x());
  if (g == 0 || g == 1 || g == 2) r.setTop(r.top() + d.y());
  if (g == 4 || g == 5 || g == 6) r.setBottom(r.bottom() + d.y());
  return r;
}

// Other code relies on this order: even indices are corners, odd ones edge middles, and (g + 4) %
// 8 is the opposite grip.
static std::array<QPointF, 8> gripPoints(const QRectF& r) {
  const QPointF c = r.center();
  return {QPointF(r.left(), r.top()), QPointF(c.x(), r.top()), QPointF(r.right(), r.top()), QPointF(r.right(), c.y()),
          QPointF(r.right(), r.bottom()), QPointF(c.x(), r.bottom()), QPointF(r.left(), r.bottom()), QPointF(r.left(), c.y())};
}

// The layer rectangle after grip g of start was dragged by d (picture pixels).
// A turned layer is resized along its own sides; keepAspect holds the start's
// aspect at the corner grips, the side that changed more deciding.
static QRectF resizedLayerRect(const QRectF& start, int g, double rotate, QPointF d, bool keepAspect) {
  QTransform back;
  // Turns the drag into the layer's own axes by undoing its rotation. For a layer turned by 90
  // degrees, a drag along the screen's x axis therefore changes its height.
  back.rotate(rotate);
  const QPointF dl = back.map(d);
  // Normalizing lets a grip be dragged past the opposite side: the rectangle flips over instead of
  // getting a negative size.
  QRectF r = dragGrip(start, g, QPointF(std::round(dl.x()), std::round(dl.y()))).normalized();
  if (keepAspect && g % 2 == 0 && start.width() > 0 && start.height() > 0) {
    // The opposite corner stays put.
    const double ar = start.width() / start.height();
    double w = r.width(), h = r.height();
    // A start of 200 by 100 dragged to 300 by 110 has grown by 1.5 and 1.1, so the width decides
    // and the height becomes 150.
    if (w / start.width() >= h / start.height()) h = std::round(w / ar);
    else w = std::round(h * ar);
    const QPointF anchor = gripPoints(start)[(g + 4) % 8];
    const double sx = (g == 0 || g == 6) ? -1 : 1, sy = (g == 0 || g == 2) ? -1 : 1;
    r = QRectF(anchor, anchor + QPointF(sx * w, sy * h)).normalized();
  }
  // Keeps at least one picture pixel each way, so a layer cannot be dragged down to an empty
  // rectangle.
  if (r.width() < 1) r.setWidth(1);
  if (r.height() < 1) r.setHeight(1);
  if (rotate != 0) {
    // The centre moves with the size; keep the opposite grip where it was on the screen.
    const int a = (g + 4) % 8;
    const QPointF was = turnAbout(start, rotate).map(gripPoints(start)[a]);
    const QPointF now = turnAbout(r, rotate).map(gripPoints(r)[a]);
    r.translate(std::round(was.x() - now.x()), std::round(was.y() - now.y()));
  }
  return r;
}

std::array<QPointF, 8> TImageEnView::layerGripPoints(int layer) const {
  auto pts = gripPoints(stack_->Rect(layer));
  const QTransform t = layerTurn(layer);
  for (QPointF& p : pts) p = geo_.Bmp2Scr(t.map(p));
  return pts;
}

// Draws from back to front, grid first and rubber band last, so later parts cover earlier ones.
// PaintTo uses it too, with a painter on an image, so coordinates must be logical viewport ones
// and nothing here may depend on a paint event.
void TImageEnView::paintOverlays(QPainter& p) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  paintGrid(p);
  if (OnDrawBackBuffer) OnDrawBackBuffer(p);
  // The area a zoom-to-area drag will show.
  if (drag_ == Drag::ZoomRect && moved_) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1));
    p.drawRect(QRectF(pressScr_, lastScr_).normalized());
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.drawRect(QRectF(pressScr_, lastScr_).normalized());
  }
  // Layer boxes.
  for (int i = 1; i < stack_->Count(); ++i) {
    if (!stack_->Visible(i) || !stack_->VisibleBox(i)) continue;
    const auto g = layerGripPoints(i);
    const QPolygonF outline{g[0], g[2], g[4], g[6]};
    // The handler and the plain frame need an upright box; for a turned layer it is the bounding
    // box of the four turned corners.
    const QRect box = stack_->Rotate(i) == 0 ? layerScreenRect(i).toAlignedRect() : outline.boundingRect().toAlignedRect();
    if (OnDrawLayerBox) {
      p.save();
      OnDrawLayerBox(p, i, box);
      p.restore();
    } else {
      p.setBrush(Qt::NoBrush);
      // White first, then black dashes over it, so the frame can be seen on dark and on light
      // pictures.
      for (int pass = 0; pass < 2; ++pass) {
        p.setPen(pass == 0 ? QPen(Qt::white, 1) : QPen(Qt::black, 1, Qt::DashLine));
        if (stack_->Rotate(i) == 0) p.drawRect(box.adjusted(-1, -1, 0, 0));
        else p.drawPolygon(outline);
      }
    }
  }
  // Grips of the current layer.
  const int cur = stack_->Current();
  if (cur > 0 && (mouseInteractLayers_ & (mlResizeLayers | mlRotateLayers)) && !stack_->Locked(cur)) {
    const auto pts = layerGripPoints(cur);
    // With rotation alone just the corners get grips, because layerGripAt starts a rotation from
    // corners only.
    for (int g = 0; g < 8; ++g)
      if ((mouseInteractLayers_ & mlResizeLayers) || g % 2 == 0) paintGrip(p, pts[g], layerGrips_);
  }
  if (mouseInteract_ & miCropTool) paintCrop(p);
  // Selection outline: white under black dashes that march with the timer.
  if (sel_.Selected() && visibleSelection_) {
    // The last call acts first: the drag offset in picture pixels, then the scale, then the scroll
    // shift. At scale 2 and a shift of 5, picture x 10 lands on 25. The path is mapped rather than
    // the painter, so the pen stays one pixel wide at any zoom.
    QTransform t;
    t.translate(geo_.OffsetX() - geo_.ViewX(), geo_.OffsetY() - geo_.ViewY());
    t.scale(geo_.scale(), geo_.scale());
    t.translate(selMoveOffset_.x(), selMoveOffset_.y());
    const QPainterPath path = t.map(sel_.Outline());
    p.setBrush(Qt::NoBrush);
    auto colour = [](uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); };
    p.setPen(QPen(colour(selColor1_), 1));
    p.drawPath(path);
    QPen dash(colour(selColor2_), 1, Qt::CustomDashLine);
    dash.setDashPattern({4, 4});
    dash.setDashOffset(antsOffset_);
    p.setPen(dash);
    p.drawPath(path);
    // The grips are left out during a move because the remembered shape stays at its old place
    // until the release.
    if ((selOptions_ & iesoSizeable) && !selShapeRect_.isEmpty() && drag_ != Drag::SelMove) {
      const QRectF sr = geo_.Bmp2Scr(QRectF(selShapeRect_.x(), selShapeRect_.y(), selShapeRect_.width(), selShapeRect_.height()));
      const auto pts = gripPoints(sr);
      for (int g = 0; g < 8; ++g)
        if (g % 2 == 0 || selGrips_.Extended) paintGrip(p, pts[g], selGrips_);
    }
  }
  // Polygon or lasso in progress.
  if ((polygonOpen_ || drag_ == Drag::SelLasso) && !polygon_.isEmpty()) {
    QPolygonF s;
    // Points name whole pixels, so half a pixel is added to draw through their centres. An open
    // polygon also gets a line to the pointer, which a lasso does not need.
    for (const QPointF& b : polygon_) s << geo_.Bmp2Scr(b + QPointF(0.5, 0.5));
    if (polygonOpen_) s << lastScr_;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.drawPolyline(s);
  }
  // The pen's rubber band: the shape being dragged, drawn over the picture, never into it.
  if (rubberTool_ != 0) {
    const QRectF r(QPointF(XBmp2Scr(rubberRect_.left()), YBmp2Scr(rubberRect_.top())),
                   QPointF(XBmp2Scr(rubberRect_.right()), YBmp2Scr(rubberRect_.bottom())));
    // The band is as wide as the stroke would look at this zoom, at least one pixel: width 3 at
    // 200 percent draws 6 pixels wide.
    p.setPen(QPen(QColor(int(rubberColor_ & 0xFF), int((rubberColor_ >> 8) & 0xFF), int((rubberColor_ >> 16) & 0xFF)),
                  std::max(1.0, rubberWidth_ * Zoom() / 100.0), Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    switch (rubberTool_) {
      case 1: p.drawLine(r.topLeft(), r.bottomRight()); break;
      case 2: p.drawRect(r.normalized()); break;
      case 3: p.drawEllipse(r.normalized()); break;
      case 4: p.drawRoundedRect(r.normalized(), r.width() / 4, r.height() / 4); break;
      default: break;
    }
  }
  p.restore();
}

// ---- Mouse ------------------------------------------------------------------------------------

void TImageEnView::SetCropFrame(const QRect& r) {
  cropFrame_ = r;
  repaintOverlays();
}

void TImageEnView::SetCropMode(TIECropMode m) {
  cropMode_ = m;
  repaintOverlays();
}

void TImageEnView::SetCropPolygon(const TIEQuad& q) {
  cropQuad_ = q;
  repaintOverlays();
}

static std::array<QPointF, 4> quadOnScreen(const view::ViewGeometry& geo, const TIEQuad& q) {
  return {geo.Bmp2Scr(q[0]), geo.Bmp2Scr(q[1]), geo.Bmp2Scr(q[2]), geo.Bmp2Scr(q[3])};
}

void TImageEnView::paintCrop(QPainter& p) const {
  // White under black dashes, with the grips of the mode.
  QPolygonF outline;
  std::vector<QPointF> grips;
  if (cropMode_ == iecmPerspective) {
    for (const QPointF& c : quadOnScreen(geo_, cropQuad_)) {
      outline << c;
      grips.push_back(c);
    }
    // The four corners need the first one repeated to close the line; a polygon made from a
    // rectangle, as in the other branch, is closed already.
    outline << outline.front();
  } else {
    if (cropFrame_.isEmpty()) return;
    const QRectF fr = geo_.Bmp2Scr(QRectF(cropFrame_));
    outline = QPolygonF(fr);
    // While a new frame is being drawn its grips would only sit under the pointer, so they appear
    // after the release.
    if (drag_ != Drag::CropFrame)
      for (const QPointF& g : gripPoints(fr)) grips.push_back(g);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::white, 1));
  p.drawPolyline(outline);
  p.setPen(QPen(Qt::black, 1, Qt::DashLine));
  p.drawPolyline(outline);
  TIEGripStyle g;
  g.Shape = iegsBox;
  g.Size = 4;
  g.PenColor = 0x000000;
  g.BrushColor = 0xFFFFFF;
  for (const QPointF& c : grips) paintGrip(p, c, g);
}

// Gives the first grip whose centre is within 6 screen pixels both ways, or -1: 0 to 3 are the
// corners in perspective mode, 0 to 7 the usual grips of the frame otherwise.
int TImageEnView::cropGripAt(QPointF s) const {
  constexpr double h = 6;
  auto near = [&](QPointF c) { return std::fabs(s.x() - c.x()) <= h && std::fabs(s.y() - c.y()) <= h; };
  if (cropMode_ == iecmPerspective) {
    const auto pts = quadOnScreen(geo_, cropQuad_);
    for (int g = 0; g < 4; ++g)
      if (near(pts[g])) return g;
    return -1;
  }
  if (cropFrame_.isEmpty()) return -1;
  const auto pts = gripPoints(geo_.Bmp2Scr(QRectF(cropFrame_)));
  for (int g = 0; g < 8; ++g)
    if (near(pts[g])) return g;
  return -1;
}

// A grip goes before the inside, and the inside before the rest. In perspective mode a press
// elsewhere starts nothing and keeps the corners; in the other modes it drops the old frame and
// begins a new one.
bool TImageEnView::pressCrop(QPointF s) {
  cropGrip_ = cropGripAt(s);
  // Frame and corners are kept as they were at the press, so dragCrop works from them at each move
  // and rounding does not add up.
  cropStartRect_ = QRectF(cropFrame_);
  cropStartQuad_ = cropQuad_;
  if (cropMode_ == iecmPerspective) {
    QPolygonF q;
    for (const QPointF& c : cropQuad_) q << c;
    if (cropGrip_ >= 0) drag_ = Drag::CropCorner;
    else if (q.containsPoint(pressBmp_, Qt::OddEvenFill)) drag_ = Drag::CropMove;
    else return false;
    return true;
  }
  if (cropGrip_ >= 0) drag_ = Drag::CropGrip;
  else if (!cropFrame_.isEmpty() && cropStartRect_.contains(pressBmp_)) drag_ = Drag::CropMove;
  else {
    drag_ = Drag::CropFrame;
    cropFrame_ = QRect();
  }
  return true;
}

void TImageEnView::dragCrop(QPointF b, QPointF d) {
  // Not held to the picture: a frame beyond its edges adds a border.
  const double ratio = cropAspect_;
  switch (drag_) {
    case Drag::CropFrame: {
      const QPoint a(int(std::floor(pressBmp_.x())), int(std::floor(pressBmp_.y())));
      QPoint c(int(std::floor(b.x())), int(std::floor(b.y())));
      if (ratio > 0) {
        // The longer drag decides; the other side follows the ratio.
        const int dx = c.x() - a.x(), dy = c.y() - a.y();
        // With ratio 2, a drag of 100 across and 30 down compares 100 with 60, so the width leads
        // and the height becomes 50. The sign keeps the frame growing towards the pointer.
        if (std::abs(dx) >= std::abs(dy) * ratio) c.setY(a.y() + int(std::lround((dy < 0 ? -1 : 1) * std::abs(dx) / ratio)));
        else c.setX(a.x() + int(std::lround((dx < 0 ? -1 : 1) * std::abs(dy) * ratio)));
      }
      cropFrame_ = QRect(QPoint(std::min(a.x(), c.x()), std::min(a.y(), c.y())),
                         QPoint(std::max(a.x(), c.x()) - 1, std::max(a.y(), c.y()) - 1));
      break;
    }
    case Drag::CropGrip: {
      QRectF r = dragGrip(cropStartRect_, cropGrip_, QPointF(std::round(d.x()), std::round(d.y()))).normalized();
      if (ratio > 0 && cropGrip_ % 2 == 0) {
        const QPointF anchor = gripPoints(cropStartRect_)[(cropGrip_ + 4) % 8];
        double w = r.width(), h = r.height();
        // The ratio is width over height. The dominant side is kept, the other follows, and the
        // frame is rebuilt from the corner opposite the grip so that this corner does not move.
        if (w >= h * ratio) h = std::round(w / ratio);
        else w = std::round(h * ratio);
        const double sx = (cropGrip_ == 0 || cropGrip_ == 6) ? -1 : 1, sy = (cropGrip_ == 0 || cropGrip_ == 2) ? -1 : 1;
        r = QRectF(anchor, anchor + QPointF(sx * w, sy * h)).normalized();
      }
      // A frame squeezed below one pixel is not taken; the last usable one stays.
      if (r.width() >= 1 && r.height() >= 1) cropFrame_ = r.toRect();
      break;
    }
    case Drag::CropMove:
      if (cropMode_ == iecmPerspective)
        for (int i = 0; i < 4; ++i) cropQuad_[size_t(i)] = cropStartQuad_[size_t(i)] + QPointF(std::round(d.x()), std::round(d.y()));
      else
        cropFrame_ = cropStartRect_.translated(std::round(d.x()), std::round(d.y())).toRect();
      break;
    case Drag::CropCorner:
      cropQuad_[size_t(cropGrip_)] = QPointF(std::round(b.x()), std::round(b.y()));
      break;
    default: return;
  }
  repaintOverlays();
}

void TImageEnView::SetSelectionColors(uint32_t line, uint32_t dashes) {
  selColor1_ = line;
  selColor2_ = dashes;
  repaintOverlays();
}

// A locked mode goes before the keys, and Shift before Ctrl when both are held.
TIESelOp TImageEnView::modeFor(Qt::KeyboardModifiers m) const {
  if (shiftLock_ == iessShift_AddToSel) return iespAdd;
  if (shiftLock_ == iessCtrl_SubFromSel) return iespSubtract;
  if (m & Qt::ShiftModifier) return iespAdd;
  if (m & Qt::ControlModifier) return iespSubtract;
  return iespReplace;
}

QRect TImageEnView::dragRectBmp() const {
  const QPointF a = pressBmp_, b = toBmp(lastScr_);
  // Both ends are rounded down to whole pixels and the far one is left out: a drag from 10.7 to
  // 20.2 covers 10 to 19. A drag that stays inside one pixel therefore gives an empty rectangle.
  int x0 = int(std::floor(std::min(a.x(), b.x()))), y0 = int(std::floor(std::min(a.y(), b.y())));
  int x1 = int(std::floor(std::max(a.x(), b.x()))), y1 = int(std::floor(std::max(a.y(), b.y())));
  if (forceAlt_) {
    // Equal sides, growing from the press point towards the pointer.
    const int side = std::max(x1 - x0, y1 - y0);
    if (b.x() < a.x()) x0 = x1 - side;
    else x1 = x0 + side;
    if (b.y() < a.y()) y0 = y1 - side;
    else y1 = y0 + side;
  }
  return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));  // the pixel under the release point is not included
}

// Searches from the top layer down, turning the point back by each layer's rotation so that the
// upright rectangle can be tested. The background comes last and needs no flags to be hit; outside
// it too the answer is -1.
int TImageEnView::layerAt(QPointF bmp) const {
  for (int i = stack_->Count() - 1; i >= 1; --i) {
    if (!stack_->Visible(i) || !stack_->Selectable(i)) continue;
    if (stack_->Rect(i).contains(layerTurn(i).inverted().map(bmp))) return i;
  }
  return stack_->Count() > 0 && stack_->Rect(0).contains(bmp) ? 0 : -1;
}

// Answers 0 to 7 for a resize grip, 8 for the rotation zone and -1 for neither. The background and
// locked layers have none. Resizing is tested first, so it wins close to a corner, and rotation
// also requires the point to lie outside the layer.
int TImageEnView::layerGripAt(QPointF s, int layer) const {
  if (layer <= 0 || layer >= stack_->Count() || stack_->Locked(layer)) return -1;
  const auto pts = layerGripPoints(layer);
  const double h = layerGrips_.Size + 2;
  const bool inside = stack_->Rect(layer).contains(layerTurn(layer).inverted().map(toBmp(s)));
  if (mouseInteractLayers_ & mlResizeLayers)
    for (int g = 0; g < 8; ++g)
      if (std::fabs(s.x() - pts[g].x()) <= h && std::fabs(s.y() - pts[g].y()) <= h) return g;
  if (mouseInteractLayers_ & mlRotateLayers)
    for (int g = 0; g < 8; g += 2)
      if (std::hypot(s.x() - pts[g].x(), s.y() - pts[g].y()) <= h + kRotateZone && !inside)
        return 8;
  return -1;
}

int TImageEnView::selGripAt(QPointF s) const {
  if (!(selOptions_ & iesoSizeable) || selShapeRect_.isEmpty() || !sel_.Selected()) return -1;
  const QRectF sr = geo_.Bmp2Scr(QRectF(selShapeRect_));
  const auto pts = gripPoints(sr);
  const double h = selGrips_.Size + 2;
  for (int g = 0; g < 8; ++g) {
    // Edge grips count only when they are drawn too, under the same condition as in paintOverlays.
    if (g % 2 && !selGrips_.Extended) continue;
    if (std::fabs(s.x() - pts[g].x()) <= h && std::fabs(s.y() - pts[g].y()) <= h) return g;
  }
  return -1;
}

void TImageEnView::updateCursorAt(QPointF s) {
  // Indexed by grip number, so the order must match gripPoints. Opposite grips share a shape.
  static const Qt::CursorShape gripCursors[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                                                 Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
  Qt::CursorShape shape = viewCursor_.shape();
  int g = -1;
  if (drag_ == Drag::Scroll) shape = Qt::ClosedHandCursor;
  else if ((mouseInteract_ & miCropTool) && (g = cropGripAt(s)) >= 0)
    shape = cropMode_ == iecmPerspective ? Qt::SizeAllCursor : gripCursors[g];
  else if (mouseInteractLayers_ && !selectionMode() && (g = layerGripAt(s, stack_->Current())) >= 0)
    shape = g == 8 ? Qt::CrossCursor : gripCursors[g];
  else if (mouseInteractLayers_ && !selectionMode() && layerAt(toBmp(s)) > 0 && (mouseInteractLayers_ & mlMoveLayers))
    shape = Qt::SizeAllCursor;
  else if ((mouseInteractLayers_ & mlCreateImageLayers) && !selectionMode() && layerAt(toBmp(s)) <= 0)
    shape = Qt::CrossCursor;
  else if (selectionMode() && (g = selGripAt(s)) >= 0) shape = gripCursors[g];
  else if (selectionMode() && (selOptions_ & iesoMoveable) && sel_.IsPointInside(int(std::floor(toBmp(s).x())), int(std::floor(toBmp(s).y()))))
    shape = Qt::SizeAllCursor;
  else if (selectionMode() || (mouseInteract_ & miZoom)) shape = Qt::CrossCursor;
  else if (mouseInteract_ & miScroll) shape = Qt::OpenHandCursor;
  if (viewport()->cursor().shape() != shape) {
    // The view cursor is set as the whole object, since a picture cursor's shape alone does not
    // carry its image.
    if (shape == viewCursor_.shape()) viewport()->setCursor(viewCursor_);
    else viewport()->setCursor(shape);
  }
}

void TImageEnView::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  const QPointF s = e->position();
  if (OnMouseDown) OnMouseDown(e->button(), e->modifiers(), int(s.x()), int(s.y()));
  // An overlay that takes the press ends it here, before any press state is written; a subclass
  // that takes it must keep its own start point.
  if (overlayMousePress(e)) return;
  pressScr_ = lastScr_ = s;
  pressBmp_ = toBmp(s);
  moved_ = false;
  const QPoint at(int(std::floor(pressBmp_.x())), int(std::floor(pressBmp_.y())));

  // The middle button scrolls in all modes. The left one does so here only if scrolling is the
  // sole tool; combined with others it comes last, after they have let the press pass.
  if (e->button() == Qt::MiddleButton || (e->button() == Qt::LeftButton && mouseInteract_ == miScroll && !mouseInteractLayers_)) {
    startScrollDrag(s);
    return;
  }
  if (e->button() == Qt::RightButton) {
    if (mouseInteract_ & miZoom) ZoomOut(int(s.x()), int(s.y()));
    else if (mouseInteractLayers_) {
      int hit = layerAt(pressBmp_);
      if (hit >= 0) notifyLayer(hit, ielRightClicked);
    }
    return;
  }
  if (e->button() != Qt::LeftButton) return;

  // The first tool that takes the press wins.
  if (mouseInteractLayers_ && !selectionMode() && pressLayer(s)) return;
  if (mouseInteract_ & miZoom) {
    ZoomIn(int(s.x()), int(s.y()));
    return;
  }
  if (mouseInteract_ & miSelectZoom) {
    drag_ = Drag::ZoomRect;
    return;
  }
  if (mouseInteract_ & miCropTool) {
    pressCrop(s);
    return;
  }
  if (mouseInteract_ & miSelectMagicWand) {
    SelectMagicWand(at.x(), at.y(), modeFor(e->modifiers()));
    return;
  }
  if (mouseInteract_ & miSelectPolygon) {
    pressPolygon(s, at, e->modifiers());
    return;
  }
  if (mouseInteract_ & (miSelect | miSelectCircle | miSelectLasso)) {
    pressSelectionShape(s, at, e->modifiers());
    return;
  }
  if (mouseInteract_ & miScroll) startScrollDrag(s);
}

void TImageEnView::startScrollDrag(QPointF s) {
  drag_ = Drag::Scroll;
  dragScrollStart_ = QPoint(geo_.ViewX(), geo_.ViewY());
  updateCursorAt(s);
}

bool TImageEnView::pressLayer(QPointF s) {
  const int cur = stack_->Current();
  // The current layer's grips go first, so they can be taken even where another layer lies on top
  // of them.
  const int g = layerGripAt(s, cur);
  if (g >= 0 && g < 8) {
    drag_ = Drag::LayerResize;
    dragGrip_ = g;
    dragLayer_ = cur;
    dragStartRect_ = stack_->Rect(cur);
    dragStartRotate_ = stack_->Rotate(cur);
    // The undo step is saved before the layer's rectangle changes and before the handlers hear of
    // the resize.
    if (autoUndo_) SaveUndo(QStringLiteral("Layer resize"));
    notifyLayer(cur, ielBeginResizing);
    return true;
  }
  if (g == 8) {
    drag_ = Drag::LayerRotate;
    dragLayer_ = cur;
    const QPointF c = layerScreenRect(cur).center();
    // The pointer's angle about the layer's centre is the zero mark; dragLayerRotate turns the
    // layer by the difference from it, so it does not jump when the drag begins.
    dragStartAngle_ = std::atan2(s.y() - c.y(), s.x() - c.x());
    dragStartRotate_ = stack_->Rotate(cur);
    if (autoUndo_) SaveUndo(QStringLiteral("Layer rotate"));
    notifyLayer(cur, ielBeginRotating);
    return true;
  }
  const int hit = layerAt(pressBmp_);
  // Creation needs an empty spot or the background under the pointer, and the canvas's own stack,
  // because LayersAdd works on the canvas's own list.
  const bool create = hit <= 0 && (mouseInteractLayers_ & mlCreateImageLayers) && stack_ == &ownStack_;
  if (hit < 0 && !create) return false;
  if (hit >= 0) {
    SetLayersCurrent(hit);
    notifyLayer(hit, ielLeftClicked);
  }
  if (create) {
    // The layer is made by the first move, so a click makes none.
    drag_ = Drag::LayerCreate;
    dragLayer_ = -1;
    return true;
  }
  // The index is at least 0 here, as a miss has returned above. A locked layer is still selected
  // and the press still counts as handled, so no other tool acts on it.
  if ((mouseInteractLayers_ & mlMoveLayers) && !stack_->Locked(hit)) {
    drag_ = Drag::LayerMove;
    dragLayer_ = hit;
    dragStartRect_ = stack_->Rect(hit);
    if (autoUndo_) SaveUndo(QStringLiteral("Layer move"));
    notifyLayer(hit, ielBeginMoving);
  }
  return true;
}

void TImageEnView::pressPolygon(QPointF s, QPoint at, Qt::KeyboardModifiers m) {
  if (!polygonOpen_) {
    // Whether the polygon replaces, adds or subtracts is decided once, by the keys held at its
    // first point.
    dragMode_ = modeFor(m);
    polygon_.clear();
    polygonOpen_ = true;
  } else if (polygon_.size() >= 3) {
    // A click on the first point closes the polygon.
    const QPointF first = geo_.Bmp2Scr(polygon_.front() + QPointF(0.5, 0.5));
    if (std::hypot(first.x() - s.x(), first.y() - s.y()) <= 4) {
      finishPolygon();
      return;
    }
  }
  polygon_ << QPointF(at);
  selectionChanging();
  repaintOverlays();
}

void TImageEnView::pressSelectionShape(QPointF s, QPoint at, Qt::KeyboardModifiers m) {
  // With a modifier held, a press inside the selection or on a grip starts a new shape to add or
  // subtract instead.
  if (m == Qt::NoModifier) {
    // Without a modifier a grip resizes the last shape and a press inside moves the selection.
    const int g = selGripAt(s);
    if (g >= 0) {
      drag_ = Drag::SelGrip;
      dragGrip_ = g;
      dragStartRect_ = QRectF(selShapeRect_);
      return;
    }
    if ((selOptions_ & iesoMoveable) && sel_.IsPointInside(at.x(), at.y())) {
      drag_ = Drag::SelMove;
      selMoveOffset_ = QPoint();
      return;
    }
  }
  dragMode_ = modeFor(m);
  // A copy of the selection before the drag; dragSelection starts from it at each move, so earlier
  // sizes of the shape leave no trace.
  selBase_ = sel_;
  if (mouseInteract_ & miSelect) drag_ = Drag::SelRect;
  else if (mouseInteract_ & miSelectCircle) drag_ = Drag::SelEllipse;
  else {
    drag_ = Drag::SelLasso;
    polygon_.clear();
    polygon_ << QPointF(at);
  }
}

void TImageEnView::mouseMoveEvent(QMouseEvent* e) {
  const QPointF s = e->position();
  if (OnMouseMove) OnMouseMove(e->modifiers(), int(s.x()), int(s.y()));
  if (overlayMouseMove(e)) return;
  // Set by the first pixel of travel during a drag and kept until the release, so coming back to
  // the press point still counts as a drag.
  if (drag_ != Drag::None && (s - pressScr_).manhattanLength() >= 1) moved_ = true;
  lastScr_ = s;
  // Must run before the pointer is turned into picture coordinates, because scrolling changes that
  // mapping.
  scrollAlongDrag(s);
  const QPointF b = toBmp(s);
  const QPointF d = b - pressBmp_;
  switch (drag_) {
    case Drag::None:
      hoverAt(s, b);
      break;
    case Drag::Scroll:
      // Counted from the scroll position at the press, less the pointer's travel, so the picture
      // follows the hand: 30 pixels to the right lower the view position by 30.
      SetViewXY(dragScrollStart_.x() - int(s.x() - pressScr_.x()), dragScrollStart_.y() - int(s.y() - pressScr_.y()));
      break;
    case Drag::ZoomRect:
      repaintOverlays();
      break;
    case Drag::SelRect:
    case Drag::SelEllipse:
    case Drag::SelLasso:
    case Drag::SelMove:
    case Drag::SelGrip:
      dragSelection(b, d);
      break;
    case Drag::LayerMove:
      dragLayerMove(d);
      break;
    case Drag::LayerResize:
      dragLayerResize(d, forceAlt_ || shiftLock_ == iessAlt_MaintainAR || (e->modifiers() & Qt::AltModifier));
      break;
    case Drag::LayerCreate:
      dragLayerCreate();
      break;
    case Drag::LayerRotate:
      dragLayerRotate(s);
      break;
    case Drag::CropFrame:
    case Drag::CropGrip:
    case Drag::CropMove:
    case Drag::CropCorner:
      dragCrop(b, d);
      break;
  }
}

void TImageEnView::scrollAlongDrag(QPointF s) {
  if (!(selOptions_ & iesoCanScroll)) return;
  if (drag_ != Drag::SelRect && drag_ != Drag::SelEllipse && drag_ != Drag::SelLasso && drag_ != Drag::SelMove &&
      drag_ != Drag::SelGrip)
    return;
  // Dragging past the edge scrolls the picture along, by the overshoot.
  const QRect c = viewport()->rect();
  const int dx = s.x() < c.left() ? int(s.x()) - c.left() : (s.x() > c.right() ? int(s.x()) - c.right() : 0);
  const int dy = s.y() < c.top() ? int(s.y()) - c.top() : (s.y() > c.bottom() ? int(s.y()) - c.bottom() : 0);
  if (!dx && !dy) return;
  // The real change of position is used rather than the overshoot, since the view may have moved
  // less than asked. If it went 15 pixels to the right, the press point's screen place goes 15 to
  // the left.
  const QPointF before(geo_.ViewX(), geo_.ViewY());
  SetViewXY(geo_.ViewX() + dx, geo_.ViewY() + dy);
  // The press point stays on the same picture pixel; only its screen place moved.
  pressScr_ -= QPointF(geo_.ViewX(), geo_.ViewY()) - before;
}

void TImageEnView::hoverAt(QPointF s, QPointF b) {
  updateCursorAt(s);
  if (stack_->Count() > 1) {
    const int hit = layerAt(b);
    // Reported once on entering a layer and not at each move; leaving for empty space just resets
    // the index.
    if (hit != hoverLayer_) {
      hoverLayer_ = hit;
      if (hit >= 0) notifyLayer(hit, ielMouseOver);
    }
  }
  if (polygonOpen_) repaintOverlays();
}

void TImageEnView::dragSelection(QPointF b, QPointF d) {
  switch (drag_) {
    case Drag::SelRect:
    case Drag::SelEllipse: {
      // The shape is drawn afresh over the selection as it was at the press.
      const QRect r = dragRectBmp();
      sel_ = selBase_;
      if (drag_ == Drag::SelRect) sel_.Rect(r, dragMode_);
      else sel_.Ellipse(r, dragMode_);
      selShapeRect_ = dragMode_ == iespReplace ? r : QRect();
      selShapeEllipse_ = drag_ == Drag::SelEllipse;
      break;
    }
    case Drag::SelLasso:
      polygon_ << QPointF(std::floor(b.x()), std::floor(b.y()));
      break;
    case Drag::SelMove:
      // Shown moved while dragging; the selection itself moves on release.
      selMoveOffset_ = QPoint(int(std::lround(d.x())), int(std::lround(d.y())));
      break;
    case Drag::SelGrip: {
      // Worked from the rectangle at the press and then selected afresh as a replacement, in the
      // shape that selShapeEllipse_ remembers.
      const QRect ri = dragGrip(dragStartRect_, dragGrip_, d).normalized().toRect();
      if (selShapeEllipse_) sel_.Ellipse(ri, iespReplace);
      else sel_.Rect(ri, iespReplace);
      selShapeRect_ = ri;
      break;
    }
    default:
      return;
  }
  selectionChanging();
  repaintOverlays();
}

void TImageEnView::layerRectChanged(const QRectF& r, TIELayerEvent e) {
  // The stack is changed before the handlers are told, so they can read the new place from it.
  // Callers compare first, so a move that rounds to the same rectangle sends no event.
  stack_->SetRect(dragLayer_, r);
  notifyLayer(dragLayer_, e);
  if (OnLayerMoveSize) OnLayerMoveSize(dragLayer_, r);
  invalidateComposite();
}

void TImageEnView::dragLayerMove(QPointF d) {
  QRectF r = dragStartRect_;
  r.moveTo(std::round(r.x() + d.x()), std::round(r.y() + d.y()));
  if (r.topLeft() != stack_->Rect(dragLayer_).topLeft()) layerRectChanged(r, ielMoving);
}

void TImageEnView::dragLayerResize(QPointF d, bool keepAspect) {
  const QRectF r = resizedLayerRect(dragStartRect_, dragGrip_, dragStartRotate_, d, keepAspect);
  if (r != stack_->Rect(dragLayer_)) layerRectChanged(r, ielResizing);
}

void TImageEnView::dragLayerCreate() {
  const QRect r = dragRectBmp();
  if (r.width() < 1 || r.height() < 1) return;
  if (dragLayer_ < 0) {
    if (autoUndo_) SaveUndo(QStringLiteral("Layer create"));
    // One white pixel is enough, because the layer's rectangle stretches it over the dragged area.
    // Nothing is made before the drag covers at least one picture pixel each way.
    TIEBitmap blank(1, 1, ie24RGB);
    blank.Fill(TRGB{255, 255, 255});
    const int was = stack_->Current();
    dragLayer_ = LayersAdd(blank, r.x(), r.y());  // the owner may give it other pixels (ielNewLayer)
    stack_->SetCurrent(was);  // adding made it current without the notifications
    SetLayersCurrent(dragLayer_);
    notifyLayer(dragLayer_, ielBeginCreating);
  }
  if (QRectF(r) != stack_->Rect(dragLayer_)) layerRectChanged(QRectF(r), ielCreating);
}

void TImageEnView::dragLayerRotate(QPointF s) {
  const QPointF c = layerScreenRect(dragLayer_).center();
  const double a = std::atan2(s.y() - c.y(), s.x() - c.x());
  // With y pointing down, atan2 grows clockwise, hence the subtraction: from the right of the
  // centre, 0 degrees, to straight above it, -90, the layer turns by +90. The remainder keeps its
  // sign, so -400 becomes -40.
  double deg = dragStartRotate_ - (a - dragStartAngle_) * 180.0 / 3.14159265358979323846;  // counter-clockwise positive
  deg = std::fmod(deg, 360.0);
  stack_->SetRotate(dragLayer_, deg);
  notifyLayer(dragLayer_, ielRotating);
  invalidateComposite();
}

void TImageEnView::mouseReleaseEvent(QMouseEvent* e) {
  const QPointF s = e->position();
  if (OnMouseUp) OnMouseUp(e->button(), e->modifiers(), int(s.x()), int(s.y()));
  if (overlayMouseRelease(e)) return;
  // drag_ is cleared before the closing work, so handlers, cursor choice and painting already see
  // a state without a drag.
  const Drag d = drag_;
  drag_ = Drag::None;
  switch (d) {
    case Drag::CropFrame:
      // A click without a drag leaves no frame.
      if (!moved_) cropFrame_ = QRect();
      repaintOverlays();
      break;
    case Drag::CropGrip:
    case Drag::CropMove:
    case Drag::CropCorner:
      repaintOverlays();
      break;
    case Drag::SelRect:
    case Drag::SelEllipse:
      if (!moved_) {
        // A click without dragging removes the selection (unless it adds or subtracts).
        if (dragMode_ == iespReplace) Deselect();
      } else {
        selectionChanged();
      }
      break;
    case Drag::SelLasso: {
      QPolygon poly;
      for (const QPointF& p : polygon_) poly << p.toPoint();
      polygon_.clear();
      // Fewer than three points enclose nothing, so such a lasso is dropped and the selection
      // stays.
      if (poly.size() >= 3) {
        sel_.Polygon(poly, dragMode_);
        selShapeRect_ = QRect();
        selectionChanged();
      }
      repaintOverlays();
      break;
    }
    case Drag::SelMove: {
      // The offset is taken out first, otherwise the outline would be drawn moved twice: by the
      // offset and by the moved selection.
      const QPoint off = selMoveOffset_;
      selMoveOffset_ = QPoint();
      if (!off.isNull()) MoveSelection(off.x(), off.y());
      else repaintOverlays();
      break;
    }
    case Drag::SelGrip:
      if (moved_) selectionChanged();
      break;
    case Drag::LayerMove:
      // A layer brought back to where it started sends no closing event.
      if (moved_ && stack_->Rect(dragLayer_) != dragStartRect_) notifyLayer(dragLayer_, ielMoved);
      break;
    case Drag::LayerResize:
      if (moved_) notifyLayer(dragLayer_, ielResized);
      break;
    case Drag::LayerRotate:
      if (moved_) notifyLayer(dragLayer_, ielRotated);
      break;
    case Drag::LayerCreate:
      // The index stays -1 when no drag was large enough to make a layer, and then nothing is
      // announced.
      if (dragLayer_ >= 0) notifyLayer(dragLayer_, ielCreated);
      dragLayer_ = -1;
      break;
    case Drag::ZoomRect:
      if (moved_) ZoomToRect(QRectF(pressBmp_, toBmp(s)).normalized());
      repaintOverlays();
      break;
    case Drag::Scroll:
    case Drag::None:
      break;
  }
  updateCursorAt(s);
  if (e->button() == Qt::LeftButton && !moved_ && OnClick) OnClick();
  moved_ = false;
}

// Qt sends the double click in place of the second press, so just the first click has added a
// point. With fewer than three points the polygon stays open.
void TImageEnView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (OnDblClick) OnDblClick();
  if (overlayDoubleClick(e)) return;
  if (polygonOpen_) {
    if (polygon_.size() >= 3) finishPolygon();
    return;
  }
  if (stack_->Count() > 1) {
    const int hit = layerAt(toBmp(e->position()));
    if (hit >= 0) notifyLayer(hit, ielDoubleClicked);
  }
}

void TImageEnView::wheelEvent(QWheelEvent* e) {
  const QPointF s = e->position();
  // A wheel notch is 120 units. With Ctrl each notch is one zoom step at the pointer; otherwise it
  // scrolls three single steps, 120 pixels in a client 800 wide or high, and Shift makes that
  // sideways.
  const int steps = e->angleDelta().y() / 120;
  if (e->modifiers() & Qt::ControlModifier) {
    for (int i = 0; i < std::abs(steps); ++i) {
      if (steps > 0) ZoomIn(int(s.x()), int(s.y()));
      else ZoomOut(int(s.x()), int(s.y()));
    }
  } else if (e->modifiers() & Qt::ShiftModifier) {
    SetViewXY(geo_.ViewX() - steps * horizontalScrollBar()->singleStep() * 3, geo_.ViewY());
  } else {
    SetViewXY(geo_.ViewX(), geo_.ViewY() - steps * verticalScrollBar()->singleStep() * 3);
  }
  e->accept();
}

void TImageEnView::keyPressEvent(QKeyEvent* e) {
  if (OnKeyDown) OnKeyDown(e->key(), e->modifiers());
  // + and - zoom about the middle of the window, as the wheel with Ctrl does at the pointer.
  if ((e->key() == Qt::Key_Plus || e->key() == Qt::Key_Minus) && !polygonOpen_ && drag_ == Drag::None) {
    const QPoint c(viewport()->width() / 2, viewport()->height() / 2);
    if (e->key() == Qt::Key_Plus) ZoomIn(c.x(), c.y());
    else ZoomOut(c.x(), c.y());
    e->accept();
    return;
  }
  if (polygonOpen_) {
    // A polygon in progress: Enter closes it, Backspace takes back a point, Esc gives it up.
    switch (e->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (polygon_.size() >= 3) finishPolygon();
        return;
      case Qt::Key_Backspace:
        if (!polygon_.isEmpty()) polygon_.removeLast();
        // Taking back the last remaining point ends the polygon; the next click then starts a new
        // one and chooses its mode again.
        if (polygon_.isEmpty()) polygonOpen_ = false;
        repaintOverlays();
        return;
      case Qt::Key_Escape:
        polygon_.clear();
        polygonOpen_ = false;
        repaintOverlays();
        return;
      default: break;
    }
  }
  // Keys not used above go to the scroll area, whose arrow and page keys move the bars and so
  // arrive in scrollContentsBy.
  QAbstractScrollArea::keyPressEvent(e);
}

void TImageEnView::keyReleaseEvent(QKeyEvent* e) {
  if (OnKeyUp) OnKeyUp(e->key(), e->modifiers());
  QAbstractScrollArea::keyReleaseEvent(e);
}

void TImageEnView::leaveEvent(QEvent* e) {
  // Forgotten on leaving, so coming back onto the same layer reports it again.
  hoverLayer_ = -1;
  if (OnMouseLeave) OnMouseLeave();
  QAbstractScrollArea::leaveEvent(e);
}

void TImageEnView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  // The new client size must be in place before Fit uses it, and the bars take their ranges from
  // the result.
  geo_.SetClientSize(viewport()->size());
  if (autoFit_) geo_.Fit();
  syncScrollBars();
  invalidateComposite();
}

// Qt calls this when a scroll bar moves. The distances are ignored in favour of the bars' absolute
// values, so geo_ cannot drift from them. The bars already hold the position, which is why
// viewChanged with its syncing is not used.
void TImageEnView::scrollContentsBy(int, int) {
  const int x = horizontalScrollBar()->value(), y = verticalScrollBar()->value();
  if (x == geo_.ViewX() && y == geo_.ViewY()) return;
  geo_.SetViewXY(x, y);
  startDelayedFilter();
  invalidateComposite();
  if (OnViewChange) OnViewChange();
}
