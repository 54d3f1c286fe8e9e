#pragma once
// TMDIChild: one open picture, a document window of the main window's
// multiple-document frame. It holds the canvas (picture, layers, vector
// objects, selection, undo) and the per-document state that the main
// window's commands read and write, and answers the events of its canvas.
// Creating and filling a document, saving and page sets live with the main
// window; this window only keeps their state.
#include <QMdiSubWindow>
#include <QPoint>
#include <QRect>
#include <QString>
#include <vector>

#include "imagepack/TIEEditScope.h"
#include "imagepack/TIELayer.h"
#include "imagepack/TImageEnProc.h"
#include "imagepack/view/TImageEnVect.h"
#include "text/SmoothLabel3D.h"
#include "vcl/Controls.h"
#include "vcl/Timers.h"

class TMDIChild : public QMdiSubWindow {
  Q_OBJECT
public:
  explicit TMDIChild(QWidget* owner = nullptr);
  ~TMDIChild() override;

  // ---- controls ----
  TImageEnVect* ImageEnVect = nullptr;
  vcl::TLabel* ColorText = nullptr;      // colour read-out at the cursor
  vcl::TLabel* CloneLabel = nullptr;     // marks the clone-stamp source point
  TSmoothLabel3D* SmoothLabel3D = nullptr;  // movable 3D text over the picture
  TImageEnView* Help_ImageEnView = nullptr;
  vcl::TTimer* SetLyrPos_Timer = nullptr;

  // ---- public state ----
  bool quickmask = false;
  bool Changed = false;
  // The picture was made by a command (channel split, object separation,
  // clipboard, capture ...) and is in no file yet: it stays changed without
  // undo steps until it is saved.
  bool madeByCommand = false;
  // Its EXIF or IPTC data were removed: it differs from its file, without an
  // undo step, until it is saved.
  bool metadataChanged = false;
  bool autofit = false;
  bool obj_move = false;
  bool tiffmultiload = false;
  int brushlayerx = 0;
  int brushobj = -1;
  int lastobj = -1;
  int pagepos = -1;
  int fxfontsize = 28;
  int LastActiveLayer = 0;
  int txtlaycount = 500;
  int maggridwidth = 15;
  bool redochange = true;
  bool objchange = false;
  bool templayer = false;
  bool lasttemplayer_leer = false;
  double fxzoom = 100;
  double ReparaturGamma = 1.0;
  QRect Reprect;
  QRect RepRectdest;
  QString filename;  // without extension; at most 255 characters
  bool HLmitte = false;
  bool HL2fach = false;
  bool HLmagnRaster = false;
  int GuideGrid = 0;  // the grid width whose dots are shown over the picture (0: none)
  bool pdfsave = false;
  bool encrypt = false;
  QString openfilename;
  QString savefilename;
  int templayernr = 0;
  int txtLyrCount = 0;  // effect-text layers made in this document (their Tags)
  int befortemplayernr = 0;
  int brushlayernr = 0;
  int brushobjlayer = -1;  // the layer the brush outline belongs to (its position follows that layer)
  bool label_move = false;  // the clone marker is being dragged
  int bildposx = 0, bildposy = 0;
  bool SelPaste = false;
  bool TifPdfZip = false;

  // The caption is the document's name (a full path for pictures from files).
  QString Caption() const { return windowTitle(); }
  void SetCaption(const QString& c) { setWindowTitle(c); }

  // ---- the picture, as the main window's commands see it ----
  // The canvas owns the layers and the selection; the processing object
  // holds their undo steps, which commands record through a TIEEditScope.
  TIELayerList& Layers() { return ImageEnVect->LayerList(); }
  // All layers merged into one picture without alpha (empty without layers).
  TIEBitmap MergedPicture();
  const TIELayerList& Layers() const { return ImageEnVect->LayerList(); }
  TImageEnProc& Proc() { return proc_; }
  int LayerCount() const { return Layers().LayersCount(); }
  int CurrentLayerIndex() const { return Layers().LayersCurrent(); }
  bool CurrentLayerIsMask() const { return Layers().CurrentLayer().IsMask; }
  int PictureWidth() const { return Layers().Width(); }
  int PictureHeight() const { return Layers().Height(); }
  TIEPixelFormat PixelFormat() const { return Layers()[0].Bitmap().PixelFormat(); }
  int UndoCount() const { return proc_.UndoCount(); }
  void SetUndoLimit(int n) { proc_.SetUndoLimit(n); }
  int ObjectCount() const { return ImageEnVect->PictureObjectsCount(); }  // the brush outline is no object of the picture
  // A new picture: one background layer; undo emptied; the canvas shows it.
  void SetPicture(const TIEBitmap& background);
  // The layers or pixels changed outside the canvas: show them.
  void PictureChanged();
  // A paste left pending in this document is thrown away (objects, the
  // floating layer, the selection), as when the user switches away from it.
  void DropPendingPaste();
  // True once the window has agreed to close (or is being destroyed).
  bool Closing() const { return closing_; }

  // ---- window events ----
  void FormCreate();
  void FormActivate();
  void FormDeactivate();
  bool FormCloseQuery();
  void FormClose();
  // True when the key was used up (the canvas does not see it).
  bool FormKeyDown(int key, Qt::KeyboardModifiers mods);
  void FormResize();

  // ---- canvas events ----
  void ImageEnVectKeyDown(int key, Qt::KeyboardModifiers mods);
  void ImageEnVectKeyUp(int key, Qt::KeyboardModifiers mods);
  void ImageEnVectClick();
  void ImageEnVectMouseMove(Qt::KeyboardModifiers mods, int x, int y);
  void ImageEnVectMouseLeave();
  void ImageEnVectLayerNotify(int layer, TIELayerEvent e);
  void ImageEnVectLayerNotifyEx(int layer, TIELayerEvent e);
  // The guide lines and grid dots over the picture, as SetHelpLines chose them.
  void PaintGuides(QPainter& p);
  void ImageEnVectLayerMoveSize(int layer, const QRectF& rect);
  void ImageEnVectLayerSelectionChange();
  void ImageEnVectDrawLayerBox(QPainter& canvas, int layer, const QRect& box);
  void ImageEnVectSelectionChange();
  void ImageEnVectSelectionChanging();
  void ImageEnVectNewObject(int hobj);
  void ImageEnVectSelectObject(int hobj);
  void ImageEnVectObjectClick(int hobj);
  void ImageEnVectObjectMoveResize(int hobj, int grip);
  void ImageEnVectBeforeDrawObject(int hobj);
  void ImageEnVectSaveUndo(const QString& caption);
  void ImageEnVectProgress(int percent);
  void ImageEnVectFinishWork();
  void SetLyrPos_TimerTimer();

protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  void bindCanvas();
  void moveSelectionOrObjects(int dx, int dy);
  bool altWasDown_ = false;
  bool closing_ = false;
  TImageEnProc proc_;
  int lastSelectedObject_ = -1;
};

// Position of every layer, recorded when a layer is selected (Alt-drag moves
// all layers by what the current one moved).
extern std::vector<QPoint> LayerPositions;
// Ticks of the grid-snap timer left before the snap.
extern int SnapCountdown;
// A close question of some document is being handled.
extern bool CloseQueryActive;
