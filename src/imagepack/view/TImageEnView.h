#pragma once
// TImageEnView: the canvas of a document. It shows the composite of a layer
// stack at a zoom over a background, scrolls, and turns mouse input into
// selections, zooming, scrolling and layer moves according to its
// interaction sets. Handlers are plain function members, assigned by the
// owning window as it binds the canvas (OnMouseDown = ...).
#include "imagepack/IEGeometry.h"
#include "imagepack/TIEBitmap.h"
#include "imagepack/TIELayer.h"
#include "imagepack/view/ViewBackground.h"
#include "imagepack/view/ViewGeometry.h"
#include "imagepack/view/LayerListStack.h"
#include "imagepack/view/ViewLayers.h"
#include "imagepack/view/ViewSelection.h"
#include "imagepack/view/ViewTypes.h"
#include "vcl/Timers.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPolygonF>
#include <QTimer>
#include <QTransform>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class TImageEnView : public QAbstractScrollArea {
  Q_OBJECT
public:
  explicit TImageEnView(QWidget* parent = nullptr);
  ~TImageEnView() override;

  // ---- Picture and layers ---------------------------------------------------
  // The bitmap of the current layer.
  TIEBitmap& IEBitmap();
  const TIEBitmap& IEBitmap() const;
  // The view's own layers (the document's picture).
  TIELayerList& LayerList() { return ownList_; }
  // Shows another layer stack (owned elsewhere, must outlive the view or be
  // replaced); null returns to the view's own layers.
  void SetLayerStack(view::ViewLayerStack* stack);
  // Layer commands on the view's own layers, with their notifications
  // (new layer, before remove / removed, merged, arranged) and a repaint.
  int LayersAdd(const TIEBitmap& bmp, int posX = 0, int posY = 0);
  bool LayersRemove(int index);
  void LayersMergeAll();
  void LayersMove(int from, int to);
  view::ViewLayerStack& Layers() { return *stack_; }
  const view::ViewLayerStack& Layers() const { return *stack_; }
  int LayersCount() const { return stack_->Count(); }
  int LayersCurrent() const { return stack_->Current(); }
  void SetLayersCurrent(int index);  // fires the selection notifications

  // Pixels or layers changed: re-read sizes and repaint (deferred while locked).
  void Update();
  // Only a part of the picture changed (bitmap coordinates): that part is shown again.
  void UpdateRect(const QRect& bitmapRect);
  // The pen's rubber band over the picture (shape 1 line, 2 rectangle, 3
  // ellipse, 4 rounded rectangle; 0 none), bitmap coordinates, colour 0x00BBGGRR.
  void SetRubberBand(int shape, const QRect& bitmapRect, uint32_t color, int width);
  int RubberBandShape() const { return rubberTool_; }
  void LockPaint();
  void UnlockPaint();  // the last unlock repaints when something changed meanwhile
  int PaintLocked() const { return lockCount_; }

  // ---- Zoom and scrolling -----------------------------------------------------
  double Zoom() const { return geo_.Zoom(); }
  void SetZoom(double percent);
  void ZoomAt(int x, int y, double percent);  // keeps the picture point under (x, y)
  void ZoomIn(int x, int y);                  // next step of the zoom list
  void ZoomOut(int x, int y);
  void Fit();                                 // shows the whole picture; AutoFit keeps doing it on resize
  bool AutoFit() const { return autoFit_; }
  void SetAutoFit(bool b);
  // The dialogs' "Zoom to Fit": on fits the picture and keeps it fitted, off shows it at 100 %.
  void SetZoomToFit(bool fit);
  bool Center() const { return geo_.Center(); }
  void SetCenter(bool b);
  int ViewX() const { return geo_.ViewX(); }
  int ViewY() const { return geo_.ViewY(); }
  void SetViewXY(int x, int y);
  // Zooms so that the picture fills the client's width (height).
  void FitWidth();
  void FitHeight();
  // Zooms so that picture rectangle r fills the client, centred on it.
  void ZoomToRect(const QRectF& r);
  // The pixel grid, drawn while the zoom is above 400 %.
  bool DisplayGrid() const { return displayGrid_; }
  void SetDisplayGrid(bool b);
  // Client size that shows the picture at the current zoom without scroll bars.
  int IdealComponentWidth() const;
  int IdealComponentHeight() const;
  double XScr2Bmp(double x) const { return geo_.XScr2Bmp(x); }
  double YScr2Bmp(double y) const { return geo_.YScr2Bmp(y); }
  double XBmp2Scr(double x) const { return geo_.XBmp2Scr(x); }
  double YBmp2Scr(double y) const { return geo_.YBmp2Scr(y); }
  const view::ViewGeometry& Geometry() const { return geo_; }

  TResampleFilter ZoomFilter() const { return zoomFilter_; }
  void SetZoomFilter(TResampleFilter f);
  // With delayed filtering a quality filter is applied only once zooming and
  // scrolling have rested for DelayZoomTime ms; meanwhile the fast filter shows.
  bool DelayZoomFilter() const { return delayZoomFilter_; }
  void SetDelayZoomFilter(bool b);
  int DelayZoomTime() const { return delayTimer_.interval(); }
  void SetDelayZoomTime(int ms) { delayTimer_.setInterval(ms); }
  TResampleFilter EffectiveFilter() const;  // the filter the next repaint uses

  // ---- Background -------------------------------------------------------------
  TIEBackgroundStyle BackgroundStyle() const { return bg_.Style; }
  void SetBackgroundStyle(TIEBackgroundStyle s);
  uint32_t Background() const { return bg_.Background; }  // 0x00BBGGRR
  void SetBackground(uint32_t c);
  uint32_t Background2() const { return bg_.Background2; }  // hatch lines and shadows
  void SetBackground2(uint32_t c);
  uint32_t BackgroundGradientEndColor() const { return bg_.GradientEnd; }
  void SetBackgroundGradientEndColor(uint32_t c);
  int ChessboardSize() const { return bg_.ChessboardSize; }
  void SetChessboardSize(int cell);

  // ---- Mouse interaction --------------------------------------------------------
  TIEMouseInteract MouseInteract() const { return mouseInteract_; }
  void SetMouseInteract(TIEMouseInteract m);
  // The same set under the name the tools use.
  TIEMouseInteract MouseInteractGeneral() const { return mouseInteract_; }
  void SetMouseInteractGeneral(TIEMouseInteract m) { SetMouseInteract(m); }
  TIEMouseInteractLayers MouseInteractLayers() const { return mouseInteractLayers_; }
  void SetMouseInteractLayers(TIEMouseInteractLayers m);
  // Alt forced on: layer resizing keeps the aspect ratio without the key.
  // Alt held for good: layers resize keeping their aspect, selections are drawn square (or round).
  bool ForceALTkey() const { return forceAlt_; }
  void SetForceALTkey(bool b) { forceAlt_ = b; }
  // A modifier held for good: every new selection shape adds to
  // (iessShift_AddToSel) or subtracts from (iessCtrl_SubFromSel) the
  // selection; iessAlt_MaintainAR resizes layers keeping their aspect ratio,
  // as with Alt held.
  enum TIEShiftKeyLock { iessNone = 0, iessShift_AddToSel, iessCtrl_SubFromSel, iessAlt_MaintainAR };
  TIEShiftKeyLock ShiftKeyLock() const { return shiftLock_; }
  void SetShiftKeyLock(TIEShiftKeyLock l) { shiftLock_ = l; }
  TIEGripStyle& LayersGripStyle() { return layerGrips_; }
  const TIEGripStyle& LayersGripStyle() const { return layerGrips_; }
  TIEGripStyle& SelectionGripStyle() { return selGrips_; }
  const TIEGripStyle& SelectionGripStyle() const { return selGrips_; }
  // The cursor shown while no drag or grip decides otherwise; it ends an animation.
  void SetViewCursor(const QCursor& c);
  // An animated view cursor: steps[i] stays durationsMs[i] milliseconds, then
  // the next one, round and round (one step is a still cursor). Grips and
  // drags still show their own shapes; the animation goes on underneath.
  void SetViewCursorAnimation(std::vector<QCursor> steps, std::vector<int> durationsMs);
  // The step shown (0 for a still cursor) and the view's cursor clock, so a
  // test can step it.
  int ViewCursorStep() const { return cursorStep_; }
  vcl::TTimer& ViewCursorClock() { return cursorClock_; }
  // The cursor the view shows over client point p (grips, layers, mode).
  Qt::CursorShape Cursor(QPoint p);

  // ---- Selection ------------------------------------------------------------------
  TIESelectionOptions SelectionOptions() const { return selOptions_; }
  void SetSelectionOptions(TIESelectionOptions o);
  bool Selected() const { return sel_.Selected(); }
  int SelX1() const { return sel_.Bounds().left(); }
  int SelY1() const { return sel_.Bounds().top(); }
  int SelX2() const { return sel_.Bounds().right() + 1; }   // exclusive
  int SelY2() const { return sel_.Bounds().bottom() + 1; }  // exclusive
  void Select(int x1, int y1, int x2, int y2, TIESelOp mode = iespReplace);  // picture coords, x2/y2 exclusive
  void SelectEllipse(int cx, int cy, int w, int h, TIESelOp mode = iespReplace);
  void SelectRoundRect(int x1, int y1, int x2, int y2, int radiusX, int radiusY, TIESelOp mode = iespReplace);
  void AddSelPoint(int x, int y);  // next polygon point (picture coords)
  void EndSelect(TIESelOp mode = iespReplace);
  void SelectMagicWand(int x, int y, TIESelOp mode = iespReplace);
  // The mask that SelectCustom applies: write it, then call SelectCustom.
  TIEBitmap& SelectionMask() { return customMask_; }
  void SelectCustom(TIESelOp mode = iespReplace);
  void SelectCustom(const TIEMask& mask, TIESelOp mode);  // a coverage plane of the picture's size
  void Deselect();
  void MoveSelection(int dx, int dy);
  void InvertSelection();
  // The saved-selection store: SaveSelection pushes the selection (kept until
  // the view goes; the oldest go beyond 32); RestoreSelection brings back the
  // last one fitted to the picture (its place kept, the outside cut off),
  // popping it only with remove. False when the store is empty.
  void SaveSelection();
  bool RestoreSelection(bool remove);
  int SavedSelectionCount() const { return int(savedSel_.size()); }
  // Gives every selected pixel of the current layer the alpha a (undo step first).
  void SetSelectedAreaAlpha(uint8_t a);
  const view::ViewSelection& Selection() const { return sel_; }
  // The selection's plane as the document's undo steps hold it. Whoever puts
  // another plane into it (a step restored) calls SelectionRestored, which
  // drops the drawn shape's grips, repaints and fires OnSelectionChange.
  TIEMask& SelectionPlane() { return sel_.Mask(); }
  void SelectionRestored();
  // The outline's two colours (0x00BBGGRR): the line and its marching dashes.
  void SetSelectionColors(uint32_t line, uint32_t dashes);
  uint32_t SelColor1() const { return selColor1_; }
  uint32_t SelColor2() const { return selColor2_; }
  bool VisibleSelection() const { return visibleSelection_; }
  void ShowSelection() { setVisibleSelection(true); }
  void HideSelection() { setVisibleSelection(false); }
  void RestartAnts();  // marching-ant timer follows iesoAnimated and visibility

  // ---- Crop frame (interaction miCropTool) ----
  // Rectangle mode: the frame the user dragged, in picture coordinates; it
  // may reach beyond the picture on any side. Empty: none dragged since the
  // tool was armed. Its eight grips resize it, a drag inside moves it, a drag
  // outside starts a new one. A lock ratio above 0 holds width / height while
  // a new frame is drawn or a corner is dragged; -1 leaves it free.
  // Perspective mode: a quadrilateral whose four corners are dragged freely
  // (CropPolygon: top-left, top-right, bottom-right, bottom-left); a drag
  // inside moves it whole.
  enum TIECropMode { iecmRectangle, iecmPerspective };
  TIECropMode CropMode() const { return cropMode_; }
  void SetCropMode(TIECropMode m);
  double CropLockAspectRatio() const { return cropAspect_; }
  void SetCropLockAspectRatio(double r) { cropAspect_ = r; }
  QRect CropFrame() const { return cropFrame_; }
  void SetCropFrame(const QRect& r);
  const TIEQuad& CropPolygon() const { return cropQuad_; }
  void SetCropPolygon(const TIEQuad& q);

  int MagicWandTolerance() const { return wand_.tolerance; }
  void SetMagicWandTolerance(int t) { wand_.tolerance = std::max(0, t); }
  TIEMagicWandMode MagicWandMode() const { return wand_.mode; }
  void SetMagicWandMode(TIEMagicWandMode m) { wand_.mode = m; }
  bool MagicWandMaxFilter() const { return wand_.closeHoles; }
  void SetMagicWandMaxFilter(bool b) { wand_.closeHoles = b; }
  int MagicWandSize() const { return wand_.sampleRadius; }  // radius of the colour sample at the click
  void SetMagicWandSize(int r) { wand_.sampleRadius = std::clamp(r, 0, 10); }

  // ---- Undo and progress --------------------------------------------------------------
  bool AutoUndo() const { return autoUndo_; }
  void SetAutoUndo(bool b) { autoUndo_ = b; }
  void SaveUndo(const QString& caption);  // fires OnSaveUndo
  void DoProgress(int percent);           // fires OnProgress
  void DoFinishWork();                    // fires OnFinishWork

  // ---- Rendering --------------------------------------------------------------------
  // Paints one full frame (background, composite, overlays) of the client size.
  void PaintTo(QImage& frame);
  // Device pixels per client pixel of the composite; 0 (the default) follows the screen.
  void SetRenderScale(qreal s);
  // Number of composites rendered (a repaint for ants or grips reuses the last one).
  int CompositeCount() const { return compositeCount_; }

  // ---- Events ----------------------------------------------------------------------------
  // Coordinates are client pixels.
  std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> OnMouseDown;
  std::function<void(Qt::KeyboardModifiers, int x, int y)> OnMouseMove;
  std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> OnMouseUp;
  std::function<void()> OnClick;
  std::function<void()> OnDblClick;
  std::function<void()> OnMouseLeave;
  std::function<void(int key, Qt::KeyboardModifiers)> OnKeyDown;
  std::function<void(int key, Qt::KeyboardModifiers)> OnKeyUp;
  std::function<void()> OnSelectionChanging;  // while a selection is being drawn or moved
  std::function<void()> OnSelectionChange;    // once a selection is complete (or removed)
  std::function<void(int layer, TIELayerEvent e)> OnLayerNotify;    // selected, moved, sized, rotated, mouse over
  std::function<void(int layer, TIELayerEvent e)> OnLayerNotifyEx;  // every layer event
  std::function<void(int layer, const QRectF& rect)> OnLayerMoveSize;  // each step of a move or resize
  std::function<void()> OnLayerSelectionChange;
  // Owner-drawn layer box: `box` is the layer's client rectangle on screen.
  std::function<void(QPainter& canvas, int layer, const QRect& box)> OnDrawLayerBox;
  // Layers the owner paints itself: each visible layer above the background
  // for which OwnerDrawsLayer is true is painted by OnDrawLayer instead of
  // from its pixels, over what the layers below it made and under the layers
  // above it (the layers between two such layers are blended as a group).
  // The canvas paints in client pixels; `box` is the layer's unturned
  // rectangle on the screen. Both must be set.
  std::function<bool(int layer)> OwnerDrawsLayer;
  std::function<void(QPainter& canvas, int layer, const QRectF& box)> OnDrawLayer;
  std::function<void(const QString& caption)> OnSaveUndo;
  // Paints over the picture on the screen (guides and marks that are never
  // part of the pixels), below the selection and the grips; client pixels.
  std::function<void(QPainter& canvas)> OnDrawBackBuffer;
  std::function<void(int percent)> OnProgress;
  std::function<void()> OnFinishWork;
  std::function<void()> OnViewChange;           // zoom or scroll position changed
  std::function<void(double& zoom)> OnZoomIn;   // may change the zoom about to be applied
  std::function<void(double& zoom)> OnZoomOut;

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  void leaveEvent(QEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void keyReleaseEvent(QKeyEvent*) override;

  // Overlays drawn above the composite (selection, grips, boxes); a subclass adds its own.
  virtual void paintOverlays(QPainter& p);
  // A subclass takes the mouse first (vector objects); true = handled.
  virtual bool overlayMousePress(QMouseEvent*) { return false; }
  virtual bool overlayMouseMove(QMouseEvent*) { return false; }
  virtual bool overlayMouseRelease(QMouseEvent*) { return false; }
  virtual bool overlayDoubleClick(QMouseEvent*) { return false; }

  void notifyLayer(int layer, TIELayerEvent e);
  void invalidateComposite();  // the composite must be rendered again
  void repaintOverlays();      // only the overlays changed

private:
  enum class Drag { None, Scroll, ZoomRect, SelRect, SelEllipse, SelLasso, SelMove, SelGrip, LayerMove, LayerResize,
                    LayerRotate, LayerCreate, CropFrame, CropGrip, CropMove, CropCorner };

  void syncGeometry();
  void syncScrollBars();
  void viewChanged(bool zoomed);
  void startDelayedFilter();
  void renderComposite();
  void markSelection(const view::ViewMapping& m);
  void markOuter(const view::ViewMapping& m);
  qreal renderScale() const;
  QSize deviceSize() const;
  TIESelOp modeFor(Qt::KeyboardModifiers m) const;
  QPointF toBmp(QPointF screen) const { return geo_.Scr2Bmp(screen); }
  QRect dragRectBmp() const;
  int layerAt(QPointF bmp) const;
  int layerGripAt(QPointF screen, int layer) const;  // 0..7 = grips, 8 = rotate zone, -1 none
  int selGripAt(QPointF screen) const;
  int cropGripAt(QPointF screen) const;  // rectangle 0..7, perspective corners 0..3, -1 none
  bool pressCrop(QPointF screen);
  void dragCrop(QPointF bmp, QPointF delta);
  void paintCrop(QPainter& p) const;
  QRectF layerScreenRect(int layer) const;
  QTransform layerTurn(int layer) const;  // unturned layer rectangle -> picture
  std::array<QPointF, 8> layerGripPoints(int layer) const;  // screen, turned with the layer
  void updateCursorAt(QPointF screen);
  void stepViewCursor();
  // The stages of a press: a scroll drag, a layer's grips or body (false:
  // no layer there), a polygon point, the start of a selection shape.
  void startScrollDrag(QPointF screen);
  bool pressLayer(QPointF screen);
  void pressPolygon(QPointF screen, QPoint bmp, Qt::KeyboardModifiers m);
  void pressSelectionShape(QPointF screen, QPoint bmp, Qt::KeyboardModifiers m);
  // The stages of a mouse move: scrolling along while a selection is dragged
  // past the edge, hovering, and each kind of drag.
  void scrollAlongDrag(QPointF screen);
  void hoverAt(QPointF screen, QPointF bmp);
  void dragSelection(QPointF bmp, QPointF delta);
  void dragLayerMove(QPointF delta);
  void dragLayerResize(QPointF delta, bool keepAspect);
  void dragLayerRotate(QPointF screen);
  void dragLayerCreate();
  void layerRectChanged(const QRectF& r, TIELayerEvent e);
  void paintGrip(QPainter& p, QPointF c, const TIEGripStyle& s) const;
  void setVisibleSelection(bool v);
  void finishPolygon();
  void selectionChanging();
  void selectionChanged();
  bool selectionMode() const;

  TIELayerList ownList_;
  view::LayerListStack ownStack_{ownList_};
  view::ViewLayerStack* stack_ = nullptr;
  view::ViewGeometry geo_;
  view::BackgroundParams bg_;
  view::ViewSelection sel_;
  view::ViewSelection selBase_;  // selection before the shape being drawn
  TIEBitmap customMask_;

  QImage composite_;  // background + layers for the current geometry
  bool compositeValid_ = false;
  bool compositeQuality_ = false;  // rendered with the quality filter
  int compositeCount_ = 0;
  qreal renderScale_ = 0;
  int lockCount_ = 0;
  bool changedWhileLocked_ = false;

  TResampleFilter zoomFilter_ = rfFastLinear;
  bool delayZoomFilter_ = false;
  QTimer delayTimer_;
  bool qualityDue_ = true;
  bool autoFit_ = false;
  bool displayGrid_ = false;
  void magnify(const view::ViewMapping& m);
  void paintGrid(QPainter& p) const;

  TIEMouseInteract mouseInteract_ = 0;
  TIEMouseInteractLayers mouseInteractLayers_ = 0;
  TIESelectionOptions selOptions_ = iesoSizeable | iesoMoveable | iesoCanScroll | iesoAnimated;
  TIEGripStyle layerGrips_, selGrips_;
  bool forceAlt_ = false;
  QRect cropFrame_;
  std::vector<TIEMask> savedSel_;
  TIECropMode cropMode_ = iecmRectangle;
  double cropAspect_ = -1;
  TIEQuad cropQuad_{};
  int cropGrip_ = -1;
  QRectF cropStartRect_;
  TIEQuad cropStartQuad_{};
  TIEShiftKeyLock shiftLock_ = iessNone;
  uint32_t selColor1_ = 0xFFFFFF, selColor2_ = 0x000000;
  int rubberTool_ = 0, rubberWidth_ = 1;
  QRect rubberRect_;
  uint32_t rubberColor_ = 0;
  QCursor viewCursor_;
  std::vector<QCursor> cursorSteps_;
  std::vector<int> cursorDurations_;
  int cursorStep_ = 0;
  vcl::TTimer cursorClock_;

  bool visibleSelection_ = true;
  QTimer antsTimer_;
  int antsOffset_ = 0;
  QPolygonF polygon_;        // points of a polygon or lasso selection in progress (picture coords)
  bool polygonOpen_ = false;
  QRect selShapeRect_;       // last rectangle/ellipse drawn, for the selection grips
  bool selShapeEllipse_ = false;

  TMagicWandParams wand_;
  bool autoUndo_ = true;

  Drag drag_ = Drag::None;
  QPointF pressScr_, lastScr_;
  QPointF pressBmp_;
  TIESelOp dragMode_ = iespReplace;
  int dragGrip_ = -1;
  int dragLayer_ = -1;
  QRectF dragStartRect_;
  double dragStartAngle_ = 0, dragStartRotate_ = 0;
  QPoint dragScrollStart_;
  QPoint selMoveOffset_;
  bool moved_ = false;
  int hoverLayer_ = -1;
};
