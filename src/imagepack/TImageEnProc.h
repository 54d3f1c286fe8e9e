#pragma once
// TImageEnProc: processing of a picture's current layer, with undo.
//
// A processing object is attached to a picture (its layer list and its
// selection) and works on the current layer. Undo and redo steps are
// captioned snapshots of the whole layer stack and the selection; they share
// every pixel buffer that has not changed since (TIEBitmap is copy-on-write),
// so ten steps of a change to one layer hold ten copies of that layer only.
//
// The stacks follow the editor's rules:
//  - SaveUndoCaptioned records a step and clears the redo list;
//  - Undo restores the newest step and keeps it ("undo without redo", so a
//    preview can restart from the same state); ClearUndo drops the newest step
//    without restoring it; Redo and ClearRedo do the same for the redo list;
//  - UndoAndSaveRedo / RedoAndSaveUndo are the Undo and Redo commands: they
//    record the counter-step for themselves (which clears nothing), restore,
//    and drop the restored step;
//  - at most UndoLimit steps are kept on each list; the oldest go first.
// Commands record their steps through an edit scope (TIEEditScope.h), which
// keeps a step only when the command finishes and otherwise puts the picture
// back; the recording methods here are what the scope and the Undo and Redo
// commands build on.
#include <QRect>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "imagepack/IEArtistic.h"
#include "imagepack/IEBlur.h"
#include "imagepack/IEColorOps.h"
#include "imagepack/IEEffects.h"
#include "imagepack/IEGeometry.h"
#include "imagepack/TIEBitmap.h"
#include "imagepack/TIELayer.h"
#include "imagepack/TIEMask.h"

// The file an undo step was put in (removed when the last step holding it goes).
struct TIEUndoFile;

struct TIEUndoStep {
  QString Caption;
  TIELayerList Layers;
  TIEMask Selection;
  // Unique per processing object and recording: tells an edit scope whether
  // the newest step is still the one it recorded.
  uint64_t Serial = 0;
  // Set while the step's layers and selection are kept in a file (Layers and
  // Selection are empty then).
  std::shared_ptr<const TIEUndoFile> File;
};

// Where the undo and redo steps are kept.
enum TIEUndoLocation {
  ieMemory,  // every step in memory (sharing the buffers that did not change)
  ieFile,    // the newest step of each list in memory, the older ones in files
};

enum TFlipDir { fdHorizontal, fdVertical };

class TImageEnProc {
public:
  explicit TImageEnProc(TIELayerList* layers = nullptr, TIEMask* selection = nullptr);
  void Attach(TIELayerList* layers, TIEMask* selection);
  TIELayerList* Layers() const { return layers_; }
  TIEMask* Selection() const { return selection_; }

  // ---- undo ----
  // Processing methods below record a step under their own caption first
  // when AutoUndo is set.
  bool AutoUndo = true;
  int UndoLimit() const { return undoLimit_; }
  void SetUndoLimit(int n);  // at least 1; trims both lists
  // With ieFile, steps that move down from the top of a list are written to a
  // temporary file in folder (the newest stays in memory: previews restart
  // from it again and again). A step that cannot be written stays in memory;
  // one whose file cannot be read back is not restored and stays on its list.
  void SetUndoLocation(TIEUndoLocation where, const QString& folder = QString());
  TIEUndoLocation UndoLocation() const { return location_; }
  int StepsInFiles() const;  // of both lists
  // Called after every undo step recorded by SaveUndo/SaveUndoCaptioned
  // (and by AutoUndo): the document marks itself changed.
  std::function<void(const QString& caption)> OnSaveUndo;
  // Called after a step was put back (Undo, Redo, an edit scope's roll-back
  // or restore): the owner shows the restored picture, and the selection
  // when selectionChanged.
  std::function<void(bool selectionChanged)> OnRestored;
  // Expires with this object: an edit scope that outlives its document
  // (closed while a dialog was open) then touches nothing.
  std::weak_ptr<const void> Lifetime() const { return life_.token; }

  void SaveUndo() { SaveUndoCaptioned(QString()); }
  void SaveUndoCaptioned(const QString& caption);
  void SaveRedo() { SaveRedoCaptioned(QString()); }
  void SaveRedoCaptioned(const QString& caption);
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  int UndoCount() const { return int(undo_.size()); }
  int RedoCount() const { return int(redo_.size()); }
  // Caption of step i, 0 = newest; empty when there is none.
  QString UndoCaptions(int i) const;
  QString RedoCaptions(int i) const;
  void Undo();       // restore the newest undo step, keep it
  void Redo();       // restore the newest redo step, keep it
  void ClearUndo();  // drop the newest undo step without restoring
  void ClearRedo();
  void ClearAllUndo() { undo_.clear(); }
  void ClearAllRedo() { redo_.clear(); }
  void UndoAndSaveRedo();  // the Undo command
  void RedoAndSaveUndo();  // the Redo command
  const TIEUndoStep& UndoStep(int i) const { return undo_.at(size_t(i)); }  // 0 = newest
  const TIEUndoStep& RedoStep(int i) const { return redo_.at(size_t(i)); }
  // Bytes of pixel and alpha buffers that only the two lists hold (not the
  // picture itself): what undo costs in memory.
  size_t UndoMemory() const;

  // ---- one processing step on the current layer ----
  // Records the undo step (AutoUndo), converts the layer to 24-bit and hands
  // out the work bitmap: the selection's bounding box copy when something is
  // selected, else the layer bitmap itself. area is its place in the layer.
  // Returns null when the current layer is not an image layer.
  TIEBitmap* BeginImageProcessing(const QString& undoCaption, QRect* area = nullptr);
  // Writes the work bitmap back through the selection.
  void EndImageProcessing();

  // ---- processing (current layer; false when it is not an image layer) ----
  TRGB Background{255, 255, 255};  // fill of canvas growth and rotation corners
  bool Resample(int newWidth, int newHeight, TResampleFilter filter = rfFastLinear);
  bool ImageResize(int newWidth, int newHeight, TIEHAlign h = iehLeft, TIEVAlign v = ievTop);
  // The corners a turn uncovers: transparent above the background, the
  // Background colour on it, unless corners says otherwise.
  enum class TCorners { ByLayer, Background, Transparent };
  bool Rotate(double angle, bool antialias = true, TCorners corners = TCorners::ByLayer);
  bool Flip(TFlipDir dir);
  bool Crop(const QRect& r);
  bool CropSel();  // to the selection's bounding box
  // IEPerspectiveDraw of source into the current layer, corners top-left,
  // top-right, bottom-right, bottom-left in the layer's coordinates.
  bool PerspectiveDraw(const TIEBitmap& source, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                       int alphaMin = -1, int alphaMax = -1, bool mergeAlpha = false);
  bool CropTransparentBorder();
  bool RemoveAlphaChannel(TRGB background);
  bool Fill(TRGB color);  // inside the selection; the filled part becomes opaque
  bool ConvertTo(TIEPixelFormat pf);
  // Effects on the current image layer (IEEffects.h); the soft shadow may
  // grow the layer (AdaptSize), which then moves so that its picture stays
  // in place.
  bool TextOut(int x, int y, const QString& text, const TIETextOutParams& font);
  bool AddSoftShadow(const TIESoftShadowParams& shadow);
  bool AddInnerShadow(double radius, int dx, int dy, uint32_t color);
  bool SetTransparentColors(TRGB lo, TRGB hi, uint8_t alpha);
  bool Negative();       // inside the selection
  bool ConvertToGray();  // inside the selection
  // Warmer below 5500 K, colder above (IEAdjustTemperature), inside the selection.
  bool AdjustTemperature(int kelvin);
  bool RemoveRedEyes();  // IERemoveRedEyes inside the selection
  TIEHistogram GetHistogram(bool withHue = false) const;  // inside the selection
  // Neighbourhood filters of IEBlur.h, inside the selection: the selected
  // part is filtered with the pixels around it it reaches, and written back
  // through the selection's coverage.
  bool Blur(double radius);
  bool MotionBlur(double angle, int length);
  bool UnsharpMask(double radius, double amount, double threshold);
  bool MedianFilter(const TIEMedianParams& params);
  // IESharpen inside the selection.
  bool Sharpen(int intensity, int neighbourhood);
  // Painterly filters of IEArtistic.h, inside the selection.
  bool SymmetricNearestNeighbour(int radius);
  bool PencilSketch(const TIEPencilSketchParams& params);

private:
  friend class TIEEditScope;  // keeps the redo list of a step it may roll back
  TIEUndoStep snapshot(const QString& caption) const;
  // False (and nothing changed) when the step's file cannot be read back.
  bool restore(const TIEUndoStep& s);
  void putInFile(TIEUndoStep& s) const;
  void push(std::deque<TIEUndoStep>& list, TIEUndoStep step);
  TIELayer* imageLayer() const;
  bool guarded(const QString& caption, const std::function<void(TIELayer&)>& f);
  bool geometry(const QString& caption, const std::function<TIEBitmap(const TIEBitmap&)>& f);
  bool pointOp(const QString& caption, const std::function<void(TIEBitmap&)>& f);
  bool neighbourhoodOp(const QString& caption, int reach, const std::function<void(TIEBitmap&)>& f);
  void layerSizeChanged(TIELayer& l);

  TIELayerList* layers_ = nullptr;
  TIEMask* selection_ = nullptr;
  // A copy of a processing object has a lifetime of its own: the edit scopes
  // of the original do not reach it.
  struct Life {
    std::shared_ptr<const char> token = std::make_shared<const char>(0);
    Life() = default;
    Life(const Life&) {}
    Life& operator=(const Life&) { return *this; }
  } life_;
  mutable uint64_t nextSerial_ = 1;
  int undoLimit_ = 10;
  TIEUndoLocation location_ = ieMemory;
  QString undoFolder_;
  std::deque<TIEUndoStep> undo_, redo_;  // front = newest
  // The step between Begin- and EndImageProcessing.
  struct Work {
    bool active = false;
    TIEBitmap bmp, before;
    QRect area;
    TIEMask sel;
    bool whole = true;
  } work_;
};
