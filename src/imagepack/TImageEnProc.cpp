/*
 * Edits the current layer, records undo steps and restores them. Apart from BeginImageProcessing,
 * the pixel operations pass through guarded, which saves a step before the change if AutoUndo is
 * set and takes it back when memory runs out. geometry replaces the whole layer's bitmap, pointOp
 * and neighbourhoodOp respect the selection, and BeginImageProcessing with EndImageProcessing let
 * a caller edit the pixels itself. The undo and redo lists hold snapshots of all layers and the
 * selection, newest first, in memory or in files.
 */
#include "imagepack/TImageEnProc.h"

#include "imagepack/IEGaussian.h"

#include <algorithm>
#include <new>
#include <set>
#include <unordered_map>

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryFile>

#include "imagepack/IENFormat.h"
#include "imagepack/IEResample.h"

Q_LOGGING_CATEGORY(lcUndo, "mervalo.undo")

struct TIEUndoFile {
  QString path;
  explicit TIEUndoFile(QString p) : path(std::move(p)) {}
  ~TIEUndoFile() { QFile::remove(path); }
  TIEUndoFile(const TIEUndoFile&) = delete;
  TIEUndoFile& operator=(const TIEUndoFile&) = delete;
};

TImageEnProc::TImageEnProc(TIELayerList* layers, TIEMask* selection) : layers_(layers), selection_(selection) {}

void TImageEnProc::Attach(TIELayerList* layers, TIEMask* selection) {
  layers_ = layers;
  selection_ = selection;
  // The old steps are snapshots of the former layers and must not be restored into the new ones.
  undo_.clear();
  redo_.clear();
}

// Moves no step by itself; the next push acts on the new setting.
void TImageEnProc::SetUndoLocation(TIEUndoLocation where, const QString& folder) {
  location_ = where;
  undoFolder_ = folder.isEmpty() ? QDir::tempPath() : folder;
}

int TImageEnProc::StepsInFiles() const {
  int n = 0;
  for (const auto* list : {&undo_, &redo_})
    for (const TIEUndoStep& s : *list) n += s.File ? 1 : 0;
  return n;
}

// Moves a step from memory to a file of its own. The copy in memory is dropped only after writing,
// flushing and closing have succeeded; until then the step can still be restored from it.
void TImageEnProc::putInFile(TIEUndoStep& s) const {
  if (s.File) return;
  QDir().mkpath(undoFolder_);
  QTemporaryFile f(undoFolder_ + QStringLiteral("/undo-XXXXXX.ien"));
  // The file must outlive this QTemporaryFile object; TIEUndoFile takes over its removal.
  f.setAutoRemove(false);
  const QByteArray data = IENEncode(s.Layers, &s.Selection);
  bool ok = f.open() && f.write(data) == data.size() && f.flush();
  const QString path = f.fileName();
  f.close();
  ok = ok && f.error() == QFileDevice::NoError;
  if (!ok) {
    // Memory stays the place of this step; the picture loses nothing.
    qCWarning(lcUndo) << "undo step kept in memory, its file could not be written:" << path << f.errorString();
    if (!path.isEmpty()) QFile::remove(path);
    return;
  }
  s.File = std::make_shared<const TIEUndoFile>(path);
  s.Layers = TIELayerList();
  s.Selection = TIEMask();
}

void TImageEnProc::SetUndoLimit(int n) {
  // At least one step is kept; the oldest, at the back, go first.
  undoLimit_ = std::max(1, n);
  while (int(undo_.size()) > undoLimit_) undo_.pop_back();
  while (int(redo_.size()) > undoLimit_) redo_.pop_back();
}

TIEUndoStep TImageEnProc::snapshot(const QString& caption) const {
  TIEUndoStep s;
  s.Caption = caption;
  s.Serial = nextSerial_++;
  if (layers_) s.Layers = *layers_;
  if (selection_) s.Selection = *selection_;
  return s;
}

// Puts a step's layers and selection back. A step in a file is decoded into local objects first,
// so an unreadable file returns false with the picture unchanged.
bool TImageEnProc::restore(const TIEUndoStep& s) {
  const TIELayerList* layers = &s.Layers;
  const TIEMask* selection = &s.Selection;
  TIELayerList fromFile;
  TIEMask selectionFromFile;
  if (s.File) {
    QFile f(s.File->path);
    QString error;
    if (!f.open(QIODevice::ReadOnly) || !IENDecode(f.readAll(), fromFile, &selectionFromFile, &error)) {
      qCWarning(lcUndo) << "undo step not restored, its file cannot be read:" << s.File->path << error;
      return false;
    }
    layers = &fromFile;
    selection = &selectionFromFile;
  }
  if (layers_) *layers_ = *layers;
  const bool selectionChanged = selection_ && !(*selection_ == *selection);
  if (selectionChanged) *selection_ = *selection;
  if (OnRestored) OnRestored(selectionChanged);
  return true;
}

// Makes the step the newest, at the front, and drops those beyond the limit from the back. Each
// push moves the former top to place 1, so in file mode one putInFile per push keeps up.
void TImageEnProc::push(std::deque<TIEUndoStep>& list, TIEUndoStep step) {
  list.push_front(std::move(step));
  while (int(list.size()) > undoLimit_) list.pop_back();
  // The step below the newest goes to its file: only the top is read often.
  if (location_ == ieFile && list.size() > 1) putInFile(list[1]);
}

void TImageEnProc::SaveUndoCaptioned(const QString& caption) {
  if (!layers_) return;
  push(undo_, snapshot(caption));
  // A new edit leaves the line of states that the redo steps belong to.
  redo_.clear();
  if (OnSaveUndo) OnSaveUndo(caption);
}

void TImageEnProc::SaveRedoCaptioned(const QString& caption) {
  if (!layers_) return;
  push(redo_, snapshot(caption));
}

QString TImageEnProc::UndoCaptions(int i) const {
  return (i >= 0 && i < UndoCount()) ? undo_[size_t(i)].Caption : QString();
}

QString TImageEnProc::RedoCaptions(int i) const {
  return (i >= 0 && i < RedoCount()) ? redo_[size_t(i)].Caption : QString();
}

// Restores the newest step but leaves it in the list, so a second call gives the same picture.
// UndoAndSaveRedo is the one that moves on through the list.
void TImageEnProc::Undo() {
  if (!undo_.empty()) restore(undo_.front());
}

void TImageEnProc::Redo() {
  if (!redo_.empty()) restore(redo_.front());
}

// Drops only the newest step, not the whole list. guarded and PerspectiveDraw use it to take back
// the step they have just recorded.
void TImageEnProc::ClearUndo() {
  if (!undo_.empty()) undo_.pop_front();
}

void TImageEnProc::ClearRedo() {
  if (!redo_.empty()) redo_.pop_front();
}

void TImageEnProc::UndoAndSaveRedo() {
  if (undo_.empty() || !layers_) return;
  // Taken before restore overwrites the picture, and kept under the undone step's caption. If
  // restore fails, both lists stay as they were.
  TIEUndoStep counter = snapshot(undo_.front().Caption);
  if (!restore(undo_.front())) return;
  undo_.pop_front();
  push(redo_, std::move(counter));
}

void TImageEnProc::RedoAndSaveUndo() {
  if (redo_.empty() || !layers_) return;
  const QString caption = redo_.front().Caption;
  TIEUndoStep counter = snapshot(caption);  // its own counter-step: the redo list stays
  if (!restore(redo_.front())) return;
  redo_.pop_front();
  // Pushed directly, because SaveUndoCaptioned would clear the redo steps still waiting.
  push(undo_, std::move(counter));
  if (OnSaveUndo) OnSaveUndo(caption);
}

// Counts the bytes the undo and redo steps hold in addition to the current picture. Buffers are
// told apart by their ids: one still used by a live layer or the selection is left out, and one
// shared by several steps counts once.
size_t TImageEnProc::UndoMemory() const {
  std::set<const void*> live;
  if (layers_)
    for (int i = 0; i < layers_->LayersCount(); ++i) {
      live.insert((*layers_)[i].Bitmap().PixelBufferId());
      live.insert((*layers_)[i].Bitmap().AlphaBufferId());
    }
  if (selection_) live.insert(selection_->BufferId());
  std::unordered_map<const void*, size_t> held;
  auto add = [&](const void* id, size_t bytes) {
    if (id && !live.count(id)) held[id] = bytes;
  };
  for (const auto* list : {&undo_, &redo_})
    for (const TIEUndoStep& s : *list) {
      for (int i = 0; i < s.Layers.LayersCount(); ++i) {
        const TIEBitmap& b = s.Layers[i].Bitmap();
        add(b.PixelBufferId(), b.ByteSize());
        add(b.AlphaBufferId(), size_t(b.Width()) * size_t(b.Height()));
      }
      add(s.Selection.BufferId(), size_t(s.Selection.Width()) * size_t(s.Selection.Height()));
    }
  size_t total = 0;
  for (const auto& [id, bytes] : held) total += bytes;
  return total;
}

// Gives null when there is no list, the current layer is no image layer or its bitmap is empty.
// The operations then stop before an undo step is recorded.
TIELayer* TImageEnProc::imageLayer() const {
  if (!layers_) return nullptr;
  TIELayer& l = layers_->CurrentLayer();
  return (l.IsImageLayer() && !l.Bitmap().IsEmpty()) ? &l : nullptr;
}

// Returns the bitmap to edit: the layer's own, or a copy of the selected box if the selection
// covers part of the layer. area receives the matching rectangle in layer coordinates.
// EndImageProcessing must follow, as only there does the copy reach the layer. A selection that
// misses the layer leaves the whole bitmap to be edited.
TIEBitmap* TImageEnProc::BeginImageProcessing(const QString& caption, QRect* area) {
  TIELayer* l = imageLayer();
  if (!l) return nullptr;
  // Saved before the conversion to ie24RGB, so that undo brings back the pixel format too.
  if (AutoUndo) SaveUndoCaptioned(caption);
  TIEBitmap& bmp = l->Bitmap();
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  work_ = Work();
  work_.active = true;
  if (selection_ && !selection_->IsEmpty()) {
    work_.sel = IELayerSelection(*selection_, l->PosX, l->PosY, bmp.Width(), bmp.Height());
    if (!work_.sel.IsEmpty() && !work_.sel.IsFull()) {
      work_.whole = false;
      work_.area = work_.sel.BoundingBox();
      work_.bmp = bmp.Copy(work_.area);
      work_.before = work_.bmp;
      if (area) *area = work_.area;
      return &work_.bmp;
    }
  }
  work_.area = bmp.Rect();
  if (area) *area = work_.area;
  return &bmp;
}

void TImageEnProc::EndImageProcessing() {
  if (!work_.active) return;
  // The layer is looked up anew, so the current layer must not change between begin and end.
  TIELayer* l = imageLayer();
  if (l && !work_.whole) IEWriteBackThroughMask(l->Bitmap(), work_.before, work_.bmp, work_.area, work_.sel);
  work_ = Work();
}

// Must run after the new bitmap is set, since the sizes are read from it.
void TImageEnProc::layerSizeChanged(TIELayer& l) {
  l.Width = l.Bitmap().Width();
  l.Height = l.Bitmap().Height();
  // The background sets the picture size; the selection follows it.
  if (selection_ && &l == &(*layers_)[0] && (selection_->Width() != l.Width || selection_->Height() != l.Height))
    selection_->SetSize(l.Width, l.Height);
}

// Frame of the editing operations: find the layer, record the undo step, then run f. Only
// bad_alloc is caught; another exception passes through and leaves the step in the list.
bool TImageEnProc::guarded(const QString& caption, const std::function<void(TIELayer&)>& f) {
  TIELayer* l = imageLayer();
  if (!l) return false;
  if (AutoUndo) SaveUndoCaptioned(caption);
  try {
    f(*l);
  } catch (const std::bad_alloc&) {
    // Too large for memory: the layer is as it was (results are built aside
    // and only then swapped in), and the step just recorded goes again.
    if (AutoUndo) ClearUndo();
    return false;
  }
  return true;
}

// f reads the old bitmap and returns a new one, which replaces it only when complete. The
// selection does not limit the change, and the size may differ afterwards.
bool TImageEnProc::geometry(const QString& caption, const std::function<TIEBitmap(const TIEBitmap&)>& f) {
  return guarded(caption, [&](TIELayer& l) {
    TIEBitmap result = f(l.Bitmap());
    l.SetBitmap(result, false);
    layerSizeChanged(l);
  });
}

// Gives f no margin around the selection, unlike neighbourhoodOp, so f should not depend on
// neighbouring pixels. f must also keep the bitmap's size, as the layer's Width and Height are not
// updated here.
bool TImageEnProc::pointOp(const QString& caption, const std::function<void(TIEBitmap&)>& f) {
  return guarded(caption, [&](TIELayer& l) {
    TIEMask sel;
    if (selection_) sel = IELayerSelection(*selection_, l.PosX, l.PosY, l.Bitmap().Width(), l.Bitmap().Height());
    // In place: the point rules allocate nothing once they have started writing.
    IEProcessSelection(l.Bitmap(), &sel, [&](TIEBitmap& work, const QRect&) { f(work); });
  });
}

// Runs a filter that reads up to reach pixels around each one. A reach smaller than what f reads
// would give wrong values along the border of the selected box.
bool TImageEnProc::neighbourhoodOp(const QString& caption, int reach, const std::function<void(TIEBitmap&)>& f) {
  return guarded(caption, [&](TIELayer& l) {
    TIEBitmap& bmp = l.Bitmap();
    if (bmp.PixelFormat() != ie24RGB && bmp.PixelFormat() != ie8g) bmp.ConvertTo(ie24RGB);
    TIEMask sel;
    if (selection_) sel = IELayerSelection(*selection_, l.PosX, l.PosY, bmp.Width(), bmp.Height());
    // With no selection, a full one or one off the layer, the whole bitmap is filtered in place.
    if (sel.IsEmpty() || sel.IsFull()) {
      f(bmp);
      return;
    }
    // The selected box with the margin the filter reads, so that its edge
    // pixels see their real surroundings; only the box is written back.
    const QRect box = sel.BoundingBox();
    const QRect around = box.adjusted(-reach, -reach, reach, reach).intersected(bmp.Rect());
    TIEBitmap work = bmp.Copy(around);
    f(work);
    // Finds the box inside the work copy. For a box starting at x = 100 and a reach of 5, the copy
    // starts at 95 and the box at 5 in it; a box at x = 2 gives a copy from 0 and an offset of 2.
    const TIEBitmap changed = work.Copy(box.translated(-around.topLeft()));
    IEWriteBackThroughMask(bmp, bmp.Copy(box), changed, box, sel);
  });
}

bool TImageEnProc::Blur(double radius) {
  // Written as a negation so that NaN is refused too. Returning here records no undo step.
  if (!(radius > 0)) return false;
  return neighbourhoodOp(QStringLiteral("Blur"), IEBlurReach(radius), [radius](TIEBitmap& b) { IEBlur(b, radius); });
}

bool TImageEnProc::SymmetricNearestNeighbour(int radius) {
  if (radius <= 0) return false;
  return neighbourhoodOp(QStringLiteral("SymmetricNearestNeighbour"), radius,
                         [radius](TIEBitmap& b) { IESymmetricNearestNeighbour(b, {.Radius = radius}); });
}

bool TImageEnProc::PencilSketch(const TIEPencilSketchParams& params) {
  return neighbourhoodOp(QStringLiteral("PencilSketch"), IEGaussianReach(params.EdgeBlurAmount / 2.0) + 2,
                         [&params](TIEBitmap& b) { IEPencilSketch(b, params); });
}

bool TImageEnProc::MotionBlur(double angle, int length) {
  if (length <= 1) return false;
  // Half the length to each side plus one: a length of 9 gives a margin of 5.
  return neighbourhoodOp(QStringLiteral("MotionBlur"), length / 2 + 1,
                         [angle, length](TIEBitmap& b) { IEMotionBlur(b, angle, length); });
}

bool TImageEnProc::UnsharpMask(double radius, double amount, double threshold) {
  if (!(radius > 0)) return false;
  return neighbourhoodOp(QStringLiteral("UnsharpMask"), IEBlurReach(radius),
                         [=](TIEBitmap& b) { IEUnsharpMask(b, radius, amount, threshold); });
}

bool TImageEnProc::MedianFilter(const TIEMedianParams& params) {
  // The larger window side decides: 3 by 7 gives 7 / 2 + 1 = 4.
  const int reach = std::max(params.WindowX, params.WindowY) / 2 + 1;
  return neighbourhoodOp(QStringLiteral("MedianFilter"), reach, [params](TIEBitmap& b) { IEMedianFilter(b, params); });
}

bool TImageEnProc::Sharpen(int intensity, int neighbourhood) {
  const int reach = 3 * std::max(1, neighbourhood) + 1;
  return neighbourhoodOp(QStringLiteral("Sharpen"), reach,
                         [intensity, neighbourhood](TIEBitmap& b) { IESharpen(b, intensity, neighbourhood); });
}

bool TImageEnProc::Resample(int w, int h, TResampleFilter filter) {
  if (w <= 0 || h <= 0) return false;
  return geometry(QStringLiteral("Resample"), [&](const TIEBitmap& b) { return IEResample(b, w, h, filter); });
}

bool TImageEnProc::ImageResize(int w, int h, TIEHAlign ha, TIEVAlign va) {
  if (w <= 0 || h <= 0) return false;
  const bool transparent = layers_ && layers_->LayersCurrent() > 0;
  const TIECanvas canvas{.width = w, .height = h, .h = ha, .v = va, .fill = Background, .transparentFill = transparent};
  return geometry(QStringLiteral("ImageResize"), [&](const TIEBitmap& b) { return IEResizeCanvas(b, canvas); });
}

bool TImageEnProc::Rotate(double angle, bool antialias, TCorners corners) {
  // Layers above the background turn on a transparent ground.
  const bool transparent = corners == TCorners::ByLayer ? layers_ && layers_->LayersCurrent() > 0
                                                        : corners == TCorners::Transparent;
  // The old size is noted before geometry replaces the bitmap. l can still be used afterwards, as
  // the layer object itself stays in the list.
  TIELayer* l = imageLayer();
  const int ow = l ? l->Bitmap().Width() : 0, oh = l ? l->Bitmap().Height() : 0;
  if (!geometry(QStringLiteral("Rotate"),
                [&](const TIEBitmap& b) { return IERotate(b, angle, antialias, Background, transparent); }))
    return false;
  if (layers_->LayersCurrent() > 0) {  // keep the layer's centre in place
    // geometry has already updated Width: growing from 100 to 142 pixels moves the layer by (100 -
    // 142) / 2 = -21.
    l->PosX += (ow - l->Width) / 2;
    l->PosY += (oh - l->Height) / 2;
  }
  return true;
}

bool TImageEnProc::Flip(TFlipDir dir) {
  return geometry(QStringLiteral("Flip"), [&](const TIEBitmap& b) {
    TIEBitmap o = b;
    if (dir == fdHorizontal) IEFlipHorizontal(o);
    else IEFlipVertical(o);
    return o;
  });
}

bool TImageEnProc::PerspectiveDraw(const TIEBitmap& source, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                                   int y4, int alphaMin, int alphaMax, bool mergeAlpha) {
  const TIEQuad quad{QPointF(x1, y1), QPointF(x2, y2), QPointF(x3, y3), QPointF(x4, y4)};
  bool drawn = false;
  const bool ok = guarded(QStringLiteral("PerspectiveDraw"), [&](TIELayer& l) {
    drawn = IEPerspectiveDraw(l.Bitmap(), source, quad, alphaMin, alphaMax, mergeAlpha);
  });
  // Nothing was drawn, so the step recorded by guarded would undo nothing.
  if (ok && !drawn && AutoUndo) ClearUndo();
  return ok && drawn;
}

bool TImageEnProc::Crop(const QRect& r0) {
  TIELayer* l = imageLayer();
  if (!l) return false;
  // r0 is in layer coordinates. Parts outside the bitmap are cut off, and an empty rest is refused
  // before an undo step is recorded.
  const QRect r = r0.normalized().intersected(l->Bitmap().Rect());
  if (r.isEmpty()) return false;
  if (!geometry(QStringLiteral("Crop"), [&](const TIEBitmap& b) { return IECrop(b, r); })) return false;
  if (layers_->LayersCurrent() > 0) {
    // The layer moves by what was cut at the left and top, so the remaining pixels keep their
    // place in the picture.
    l->PosX += r.left();
    l->PosY += r.top();
  } else if (selection_) {
    selection_->SetSize(l->Width, l->Height);
  }
  return true;
}

bool TImageEnProc::CropSel() {
  TIELayer* l = imageLayer();
  if (!l || !selection_ || selection_->IsEmpty()) return false;
  // The selection is in picture coordinates, while Crop expects the layer's: a selection at x =
  // 120 on a layer with PosX 100 starts at 20.
  return Crop(selection_->BoundingBox().translated(-l->PosX, -l->PosY));
}

bool TImageEnProc::CropTransparentBorder() {
  TIELayer* l = imageLayer();
  if (!l) return false;
  const QRect box = IEOpaqueBounds(l->Bitmap());
  if (box.isEmpty() || box == l->Bitmap().Rect()) return true;  // nothing to cut
  return Crop(box);
}

bool TImageEnProc::RemoveAlphaChannel(TRGB background) {
  return geometry(QStringLiteral("RemoveAlpha"), [&](const TIEBitmap& b) {
    TIEBitmap o = b;
    IERemoveAlpha(o, background);
    return o;
  });
}

bool TImageEnProc::Fill(TRGB color) {
  return pointOp(QStringLiteral("Fill"), [color](TIEBitmap& b) {
    b.Fill(color);
    // Otherwise the new colour would stay invisible where the area was transparent.
    if (b.HasAlphaChannel()) b.FillAlpha(255);
  });
}

bool TImageEnProc::ConvertTo(TIEPixelFormat pf) {
  if (pf == ienull) return false;
  return geometry(QStringLiteral("ConvertTo"), [pf](const TIEBitmap& b) {
    TIEBitmap o = b;
    o.ConvertTo(pf);
    return o;
  });
}

bool TImageEnProc::TextOut(int x, int y, const QString& text, const TIETextOutParams& font) {
  return geometry(QStringLiteral("TextOut"), [&](const TIEBitmap& b) {
    // Drawing on a copy leaves the layer whole if memory runs out on the way. The text is not
    // limited to the selection.
    TIEBitmap o = b;
    if (o.PixelFormat() != ie24RGB) o.ConvertTo(ie24RGB);
    IETextOut(o, x, y, text, font);
    return o;
  });
}

bool TImageEnProc::AddSoftShadow(const TIESoftShadowParams& shadow) {
  QPoint shift;
  TIELayer* l = imageLayer();
  if (!geometry(QStringLiteral("SoftShadow"), [&](const TIEBitmap& b) {
        TIEBitmap o = b;
        if (o.PixelFormat() != ie24RGB) o.ConvertTo(ie24RGB);
        // The shift is carried out of the lambda and added to the layer's position only once
        // geometry has succeeded.
        shift = IEAddSoftShadow(o, shadow);
        return o;
      }))
    return false;
  l->PosX += shift.x();
  l->PosY += shift.y();
  return true;
}

bool TImageEnProc::AddInnerShadow(double radius, int dx, int dy, uint32_t color) {
  return geometry(QStringLiteral("InnerShadow"), [&](const TIEBitmap& b) {
    TIEBitmap o = b;
    if (o.PixelFormat() != ie24RGB) o.ConvertTo(ie24RGB);
    IEAddInnerShadow(o, radius, dx, dy, color);
    return o;
  });
}

bool TImageEnProc::SetTransparentColors(TRGB lo, TRGB hi, uint8_t alpha) {
  return geometry(QStringLiteral("SetTransparentColors"), [&](const TIEBitmap& b) {
    TIEBitmap o = b;
    if (o.PixelFormat() != ie24RGB) o.ConvertTo(ie24RGB);
    IESetTransparentColors(o, lo, hi, alpha);
    return o;
  });
}

bool TImageEnProc::AdjustTemperature(int kelvin) {
  return pointOp(QStringLiteral("AdjustTemperature"), [kelvin](TIEBitmap& b) {
    if (b.PixelFormat() != ie24RGB) b.ConvertTo(ie24RGB);
    IEAdjustTemperature(b, kelvin);
  });
}

bool TImageEnProc::RemoveRedEyes() {
  return pointOp(QStringLiteral("RemoveRedEyes"), [](TIEBitmap& b) {
    if (b.PixelFormat() != ie24RGB) b.ConvertTo(ie24RGB);
    IERemoveRedEyes(b);
  });
}

bool TImageEnProc::Negative() { return pointOp(QStringLiteral("Negative"), [](TIEBitmap& b) { IENegative(b); }); }

bool TImageEnProc::ConvertToGray() {
  return pointOp(QStringLiteral("ConvertToGray"), [](TIEBitmap& b) { IEConvertToGray(b); });
}

TIEHistogram TImageEnProc::GetHistogram(bool withHue) const {
  TIELayer* l = imageLayer();
  if (!l) return TIEHistogram();
  // Without a selection the whole layer is counted; otherwise the selection is first converted to
  // the layer's coordinates.
  if (!selection_ || selection_->IsEmpty()) return IEGetHistogram(l->Bitmap(), nullptr, withHue);
  TIEMask sel = IELayerSelection(*selection_, l->PosX, l->PosY, l->Bitmap().Width(), l->Bitmap().Height());
  return IEGetHistogram(l->Bitmap(), &sel, withHue);
}
