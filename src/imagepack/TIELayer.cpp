/*
 * Keeps a picture as a stack of layers, bottom first, and turns the stack into pixels. Drawing
 * runs in two stages: DrawnBitmap makes a layer's final 24-bit bitmap (size, effects, rotation,
 * shadow) with an offset, then collect gathers these with their masks and compose blends them row
 * by row in parallel bands. Rendering, merging and cutting a layer out of a selection build on
 * that path. Layer 0 is the background: its size is the picture size, and the code reads it
 * without a check, so the list must hold at least one layer. A mask layer applies to the layer
 * directly below it.
 */
#include "imagepack/TIELayer.h"

#include <algorithm>
#include <cstring>

#include "imagepack/IEEffects.h"
#include "imagepack/IEGeometry.h"
#include "imagepack/IEResample.h"
#include "imagepack/IEParallel.h"
#include "imagepack/IEVectorRender.h"
#include "vcl/Numbers.h"

TIELayer::TIELayer(const TIEBitmap& bmp) : kind_(ielkImage) { SetBitmap(bmp, true); }

// With fitSize the layer takes the bitmap's size. Without it Width and Height stay as they are,
// and a bitmap of another size is stretched to them when the layer is drawn.
void TIELayer::SetBitmap(const TIEBitmap& b, bool fitSize) {
  bitmap_ = b;
  if (fitSize) {
    Width = b.Width();
    Height = b.Height();
  }
}

// Compares what the layers hold, pixel by pixel where needed, so equal layers in separate buffers
// still match. SameDrawing is the cheap test for the draw cache.
bool TIELayer::SameContent(const TIELayer& o) const {
  return kind_ == o.kind_ && bitmap_.SameContent(o.bitmap_) && vector_ == o.vector_ && Effects == o.Effects &&
         Name == o.Name &&
         Tag == o.Tag && PosX == o.PosX && PosY == o.PosY && Width == o.Width && Height == o.Height &&
         Transparency == o.Transparency && Operation == o.Operation && Locked == o.Locked && Visible == o.Visible &&
         VisibleBox == o.VisibleBox && Selectable == o.Selectable && Selected == o.Selected && IsMask == o.IsMask &&
         Cropped == o.Cropped && DrawOuter == o.DrawOuter && Rotate == o.Rotate &&
         AspectRatioLocked == o.AspectRatioLocked && ResampleFilter == o.ResampleFilter && UserData == o.UserData;
}

// Tells whether the effects change the drawing. A border counts with both a colour and a width
// above 0; a colour with width 0 draws nothing.
bool TIELayerEffects::Active(bool imageLayer) const {
  if (ShadowEnabled || GlowEnabled || EdgeFeather > 0) return true;
  // Vector kinds draw their own fill and border.
  return imageLayer && ((FillColor != IEColorNone) || (BorderColor != IEColorNone && BorderWidth > 0));
}

// Compares pixel buffers by identity, not by content. This works because a write to a shared
// bitmap moves it to a new buffer: the cached key still holds the old one, so the pointers differ
// after an edit. Position, opacity, operation and visibility are left out because they act later,
// in compose, so moving a layer does not force a redraw.
bool TIELayer::SameDrawing(const TIELayer& o) const {
  return kind_ == o.kind_ && Width == o.Width && Height == o.Height && Rotate == o.Rotate &&
         ResampleFilter == o.ResampleFilter && Effects == o.Effects && vector_ == o.vector_ &&
         bitmap_.PixelBufferId() == o.bitmap_.PixelBufferId() && bitmap_.AlphaBufferId() == o.bitmap_.AlphaBufferId() &&
         bitmap_.PixelFormat() == o.bitmap_.PixelFormat();
}

// Leaves out a stretched size and a pixel format other than 24-bit; DrawnBitmap tests those
// itself.
bool TIELayer::NeedsDrawing() const {
  if (!IsImageLayer() || Rotate != 0.0 || Effects.Active(true)) return true;
  return false;
}

TIELayerList::TIELayerList() { layers_.push_back(std::make_unique<TIELayer>(ielkImage)); }

// Clones the layer objects, so the two lists can change independently, while the bitmaps inside
// share their buffers until one side writes.
TIELayerList::TIELayerList(const TIELayerList& o) : current_(o.current_) {
  layers_.reserve(o.layers_.size());
  for (const auto& l : o.layers_) layers_.push_back(std::make_unique<TIELayer>(*l));
}

TIELayerList& TIELayerList::operator=(const TIELayerList& o) {
  if (this != &o) {
    // The full copy is made before this list is touched, so running out of memory while copying
    // leaves the list as it was.
    TIELayerList copy(o);
    *this = std::move(copy);
  }
  return *this;
}

void TIELayerList::Reset(int width, int height, TRGB fill) {
  TIEBitmap bg(width, height, ie24RGB);
  bg.Fill(fill);
  Reset(bg);
}

void TIELayerList::Reset(const TIEBitmap& background) {
  layers_.clear();
  auto l = std::make_unique<TIELayer>(background);
  l->Name = QStringLiteral("Hintergrund");
  layers_.push_back(std::move(l));
  current_ = 0;
}

// An index out of range gives the current layer instead of failing. Callers that must tell a
// missing layer from a present one have to check the index first, as collect does before it looks
// for a mask.
TIELayer& TIELayerList::operator[](int i) {
  return (i >= 0 && i < LayersCount()) ? *layers_[size_t(i)] : CurrentLayer();
}
const TIELayer& TIELayerList::operator[](int i) const {
  return (i >= 0 && i < LayersCount()) ? *layers_[size_t(i)] : CurrentLayer();
}

void TIELayerList::SetLayersCurrent(int i) { current_ = std::clamp(i, 0, LayersCount() - 1); }

// The picture is as wide as the background layer. A stored Width of 0 or less stands for the
// bitmap's own width, and the same holds for Height.
int TIELayerList::Width() const {
  const TIELayer& b = *layers_.front();
  return b.Width > 0 ? b.Width : b.Bitmap().Width();
}
int TIELayerList::Height() const {
  const TIELayer& b = *layers_.front();
  return b.Height > 0 ? b.Height : b.Bitmap().Height();
}

// A new image layer covers the picture and starts fully transparent. Other kinds start at half the
// picture size, but at least 1 pixel: a picture 1 pixel wide would otherwise give 1 / 2 = 0.
int TIELayerList::LayersAdd(TIELayerKind kind) {
  TIELayer l(kind);
  if (kind == ielkImage) {
    TIEBitmap b(Width(), Height(), ie24RGB);
    b.Fill(TRGB{255, 255, 255});
    b.FillAlpha(0);
    l.SetBitmap(b);
  } else {
    l.Width = std::max(1, Width() / 2);
    l.Height = std::max(1, Height() / 2);
  }
  return LayersAdd(l);
}

int TIELayerList::LayersAdd(const TIEBitmap& bmp, int posX, int posY) {
  TIELayer l(bmp);
  l.PosX = posX;
  l.PosY = posY;
  return LayersAdd(l);
}

int TIELayerList::LayersAdd(const TIELayer& layer) { return LayersInsert(LayersCount(), layer); }

// Inserts a copy and makes it current; an index equal to the count appends on top. Layers are held
// by pointer, so references to other layers stay valid although their indices shift.
int TIELayerList::LayersInsert(int index, const TIELayer& layer) {
  index = std::clamp(index, 0, LayersCount());
  layers_.insert(layers_.begin() + index, std::make_unique<TIELayer>(layer));
  current_ = index;
  return index;
}

// Refuses to remove the last remaining layer, which keeps the background that Width and Height
// rely on.
bool TIELayerList::LayersRemove(int index) {
  if (index < 0 || index >= LayersCount() || LayersCount() <= 1) return false;
  layers_.erase(layers_.begin() + index);
  // With layer 2 current, removing layer 0 makes current_ 1, which is still the same layer.
  // Removing current layer 0 leaves current_ at 0, so there the layer above takes over.
  if (current_ > index || (current_ == index && current_ > 0)) --current_;  // the one below takes over
  current_ = std::clamp(current_, 0, LayersCount() - 1);
  return true;
}

void TIELayerList::LayersClear() {
  layers_.resize(1);
  current_ = 0;
}

// The target is the index the layer has after the move: with four layers A B C D, moving 1 to 3
// gives A C D B. A target out of range is clamped, a bad source is ignored.
void TIELayerList::LayersMove(int from, int to) {
  const int n = LayersCount();
  if (from < 0 || from >= n) return;
  to = std::clamp(to, 0, n - 1);
  if (from == to) return;
  // The current layer is remembered by address, since the address survives the move and its index
  // may not.
  const TIELayer* cur = layers_[size_t(current_)].get();
  auto l = std::move(layers_[size_t(from)]);
  layers_.erase(layers_.begin() + from);
  layers_.insert(layers_.begin() + to, std::move(l));
  for (int i = 0; i < n; ++i)
    if (layers_[size_t(i)].get() == cur) current_ = i;
}

// With duplicate names the lowest layer wins; -1 means no match.
int TIELayerList::LayersIndexOf(const QString& name) const {
  for (int i = 0; i < LayersCount(); ++i)
    if (layers_[size_t(i)]->Name == name) return i;
  return -1;
}

// The bottom layer has nothing below it and goes to the picture's origin.
void TIELayerList::AlignCurrentToBelow() {
  TIELayer& l = CurrentLayer();
  const bool below = current_ >= 1;
  l.PosX = below ? layers_[size_t(current_ - 1)]->PosX : 0;
  l.PosY = below ? layers_[size_t(current_ - 1)]->PosY : 0;
}

// One finished drawing of a layer with the state it was made from. DrawnBitmap reuses it as long
// as SameDrawing accepts the key.
struct TIELayer::DrawCache {
  TIELayer key;  // the layer as it was drawn; shares its pixel buffers, which keeps them alive
  TIEBitmap result;
  QPoint offset;
};

namespace {

// The layer's drawing: the vector kinds drawn at quality times their size and
// reduced, image layers stretched; then effects, rotation and shadow.
TIEBitmap drawLayer(const TIELayer& layer, int quality, QPoint* offset, QString* error) {
  *offset = QPoint(0, 0);
  const bool image = layer.IsImageLayer();
  const TIEBitmap& own = layer.Bitmap();
  // A size of 0 or less falls back to the bitmap's own size.
  const int w = layer.Width > 0 ? layer.Width : own.Width(), h = layer.Height > 0 ? layer.Height : own.Height();
  TIEBitmap b;
  if (image) {
    b = own;
  } else {
    // The vector renderer gets a copy carrying the resolved size, because the layer itself is
    // const here.
    TIELayer sized = layer;
    sized.Width = w;
    sized.Height = h;
    b = IERenderVectorLayer(sized, std::max(1, quality), error);
  }
  if (b.IsEmpty()) return b;
  // Conversion comes before resampling so that the filter and the effects work on 24-bit colour
  // instead of 1-bit or grey pixels.
  if (b.PixelFormat() != ie24RGB) b.ConvertTo(ie24RGB);
  if (w != b.Width() || h != b.Height())
    b = IEResample(b, w, h, layer.ResampleFilter == rfNone ? rfFastLinear : layer.ResampleFilter);
  IEApplyLayerEffects(b, layer.Effects, image);
  QPoint off(0, 0);
  if (layer.Rotate != 0.0) {
    // Rotation changes the bitmap's size, and half the difference keeps the centre in place. If
    // 100 x 100 becomes 141 x 141, the offset is (100 - 141) / 2 = -20 in both directions, as
    // integer division drops the fraction.
    const int ow = b.Width(), oh = b.Height();
    b = IERotate(b, layer.Rotate, layer.Effects.AntiAlias, TRGB{0, 0, 0}, true);
    off = QPoint((ow - b.Width()) / 2, (oh - b.Height()) / 2);
  }
  // The shadow comes after the rotation and is not told the angle, so it does not turn with the
  // layer. Whatever it shifts the pixels by adds to the rotation's offset.
  off += IEAddLayerShadow(b, layer.Effects);
  *offset = off;
  return b;
}

}  // namespace

// Gives the layer's final pixels and, in offset, where their corner lies relative to PosX and
// PosY. It tries the layer's own bitmap first, then the cache, and draws afresh last. The cache is
// written even though the layer is const.
TIEBitmap TIELayerList::DrawnBitmap(const TIELayer& layer, QPoint* offset) {
  if (offset) *offset = QPoint(0, 0);
  if (layer.IsImageLayer() && layer.Bitmap().IsEmpty()) return TIEBitmap();
  // The usual case costs nothing: the layer's own pixels, shared.
  const TIEBitmap& own = layer.Bitmap();
  if (!layer.NeedsDrawing() && own.PixelFormat() == ie24RGB &&
      (layer.Width <= 0 || layer.Width == own.Width()) && (layer.Height <= 0 || layer.Height == own.Height()))
    return own;
  if (const auto c = layer.drawCache_; c && c->key.SameDrawing(layer)) {
    if (offset) *offset = c->offset;
    return c->result;
  }
  QPoint off;
  TIEBitmap b;
  try {
    b = drawLayer(layer, 1, &off, nullptr);
  } catch (const std::bad_alloc&) {
    // Nothing is cached in this case, so the next call tries again; the caller's offset is still
    // (0, 0).
    return TIEBitmap();  // too large for memory: the layer draws nothing rather than failing the picture
  }
  auto cache = std::make_shared<TIELayer::DrawCache>();
  cache->key = layer;
  // Without this the key would hold the previous cache, which holds the one before it, and old
  // drawings would pile up in memory.
  cache->key.drawCache_.reset();
  cache->result = b;
  cache->offset = off;
  layer.drawCache_ = std::move(cache);
  if (offset) *offset = off;
  return b;
}

// Replaces a vector layer by its drawing, trimmed to the visible part. Quality is limited to 1 to
// 4, whereas screen drawing uses 1. Image layers and masks are refused, and the layer is
// overwritten last, after the new one is complete.
bool TIELayerList::ConvertToImageLayer(int index, int quality, QString* error) {
  if (index < 0 || index >= LayersCount()) return false;
  TIELayer& l = *layers_[size_t(index)];
  if (l.IsImageLayer() || l.IsMask) return false;
  QPoint off;
  TIEBitmap b;
  try {
    b = drawLayer(l, std::clamp(quality, 1, 4), &off, error);
  } catch (const std::bad_alloc&) {
    if (error) *error = QStringLiteral("Not enough memory to convert the layer.");
    return false;
  }
  if (b.IsEmpty()) return false;
  QRect box = IEOpaqueBounds(b);
  if (box.isEmpty()) box = QRect(0, 0, 1, 1);  // nothing visible: one clear pixel keeps the layer
  // Starting from a copy keeps the name, operation, opacity and flags; what the pixels now contain
  // is reset below.
  TIELayer img = l;
  img.SetKind(ielkImage);
  img.Vector() = TIEVectorData();
  img.Effects = TIELayerEffects();  // drawn into the pixels now
  img.Rotate = 0;
  img.SetBitmap(b.Copy(box), true);
  // Both the drawing's offset and the trimmed margin move the layer. At PosX 100 with offset -10
  // and 4 clear columns on the left, the new PosX is 94, and the visible pixels stay where they
  // were.
  img.PosX = l.PosX + off.x() + box.left();
  img.PosY = l.PosY + off.y() + box.top();
  img.drawCache_.reset();
  l = img;
  return true;
}

bool TIELayerList::ConvertToPolylineLayer(int index) {
  if (index < 0 || index >= LayersCount()) return false;
  return IEVectorToPolyline(*layers_[size_t(index)]);
}

namespace {

// One layer made ready for compose. It points into the list it came from, so that list must stay
// alive and unchanged until composing is done.
struct Drawn {
  const TIELayer* layer = nullptr;
  TIEBitmap bmp;
  QPoint pos;        // picture position of bmp's pixel (0, 0)
  TIEBitmap mask;    // 8-bit coverage of the mask layer above, if any
  QPoint maskPos;
  bool hasMask = false;
  bool opaqueCopy = false;  // plain replacement: normal, full opacity, no alpha, no mask
  std::vector<uint8_t> lut;  // operation and opacity in one table (see IEBuildCoverageLut)
};

// Prepares layers from to to, bottom first. Drawing happens here on the calling thread, before the
// bands start, because DrawnBitmap writes to the layers' caches.
std::vector<Drawn> collect(const TIELayerList& list, int from, int to, bool onlyVisible, bool firstAsBase) {
  std::vector<Drawn> out;
  for (int i = from; i <= to; ++i) {
    const TIELayer& l = list[i];
    if (l.IsMask) continue;
    if (onlyVisible && !l.Visible) continue;
    Drawn d;
    d.layer = &l;
    QPoint off;
    d.bmp = TIELayerList::DrawnBitmap(l, &off);
    if (d.bmp.IsEmpty()) continue;
    d.pos = QPoint(l.PosX, l.PosY) + off;
    // The mask is looked for in the whole list, not just up to the end of the range, so a range
    // that stops at a layer still gets the mask above it.
    if (i + 1 < list.LayersCount() && list[i + 1].IsMask && list[i + 1].IsImageLayer()) {
      QPoint moff;
      d.mask = TIELayerList::DrawnBitmap(list[i + 1], &moff);
      // Coverage is the mask's grey value: white shows the layer, black hides it. The conversion
      // works on a copy, so the mask layer keeps its format.
      d.mask.ConvertTo(ie8g);
      d.maskPos = QPoint(list[i + 1].PosX, list[i + 1].PosY) + moff;
      d.hasMask = !d.mask.IsEmpty();
    }
    // The base is the first layer that yields pixels, not necessarily index from, and so matches
    // compose's test for k == 0.
    const bool base = firstAsBase && out.empty();
    d.opaqueCopy = !d.hasMask && !d.bmp.HasAlphaChannel() &&
                   (base || (l.Operation == ielNormal && l.Transparency >= 255));
    // A table can replace the per-pixel blend when coverage is the same across the layer, hence no
    // mask and no alpha. If none can be built for the operation, the empty table sends compose to
    // IEBlendRow.
    if (!d.opaqueCopy && !base && !d.hasMask && !d.bmp.HasAlphaChannel()) {
      d.lut.resize(65536);
      if (!IEBuildCoverageLut(l.Operation, l.Transparency, d.lut.data())) d.lut.clear();
    }
    out.push_back(std::move(d));
  }
  return out;
}

// Composes the collected layers onto out (whose pixel (0,0) is picture point
// area.topLeft()). firstAsBase: the first layer is laid down as it is (normal,
// full opacity), as the merge's base.
void compose(const std::vector<Drawn>& layers, TIEBitmap& out, const QRect& area, bool firstAsBase) {
  const bool outAlpha = out.HasAlphaChannel();
  // Take the buffers once on this thread so the bands only write.
  uint8_t* bits = out.Bits();
  uint8_t* alphaBits = outAlpha ? out.AlphaScanLine(0) : nullptr;
  const int rowLen = out.RowLen(), w = out.Width();
  ie::ParallelRows(out.Height(), [&](int y0, int y1) {
    // Each band has its own mask row, since the bands run at the same time.
    std::vector<uint8_t> maskRow(size_t(std::max(1, w)));
    for (int y = y0; y < y1; ++y) {
      const int py = area.top() + y;
      TRGB* drow = reinterpret_cast<TRGB*>(bits + size_t(y) * size_t(rowLen));
      uint8_t* arow = alphaBits ? alphaBits + size_t(y) * size_t(w) : nullptr;
      // A row receives its layers bottom to top, and the bands write separate rows, so the
      // blending order holds within each row.
      for (size_t k = 0; k < layers.size(); ++k) {
        const Drawn& d = layers[k];
        const int ly = py - d.pos.y();
        if (ly < 0 || ly >= d.bmp.Height()) continue;
        // Clips the layer to the area in picture coordinates. With the area at x 10 and 100 wide,
        // and a layer at x 5 and 50 wide, x0 is 10 and x1 is 55: 45 pixels are drawn at column 0
        // of out, starting from column 5 of the layer.
        const int x0 = std::max(area.left(), d.pos.x()), x1 = std::min(area.left() + w, d.pos.x() + d.bmp.Width());
        if (x1 <= x0) continue;
        const int n = x1 - x0, ox = x0 - area.left(), lx = x0 - d.pos.x();
        const TRGB* src = reinterpret_cast<const TRGB*>(d.bmp.ScanLine(ly)) + lx;
        const uint8_t* sa = d.bmp.HasAlphaChannel() ? d.bmp.AlphaScanLine(ly) + lx : nullptr;
        if (d.opaqueCopy) {
          std::memcpy(drow + ox, src, size_t(n) * sizeof(TRGB));
          if (arow) std::memset(arow + ox, 255, size_t(n));
          continue;
        }
        // The table knows nothing of the backdrop's alpha, so it serves only a canvas without an
        // alpha plane.
        if (!arow && !d.lut.empty()) {  // opaque backdrop, even coverage
          IEBlendRowLut(d.lut.data(), src, drow + ox, n);
          continue;
        }
        const uint8_t* m = nullptr;
        if (d.hasMask) {
          const int my = py - d.maskPos.y();
          for (int i = 0; i < n; ++i) {
            // Layer and mask may have different positions and sizes, so the lookup goes through
            // picture coordinates. Outside the mask the coverage is 0 and the layer is hidden.
            const int mx = x0 + i - d.maskPos.x();
            maskRow[size_t(i)] = (my >= 0 && my < d.mask.Height() && mx >= 0 && mx < d.mask.Width())
                                     ? d.mask.ScanLine(my)[mx] : 0;
          }
          m = maskRow.data();
        }
        const bool base = firstAsBase && k == 0;
        // The row passed on is py, the picture row, so it does not depend on which area is being
        // rendered.
        IEBlendRow(base ? ielNormal : d.layer->Operation, src, sa, base ? 255 : d.layer->Transparency, m, drow + ox,
                   arow ? arow + ox : nullptr, n, py);
      }
    }
  }, 8);
}

}  // namespace

void TIELayerList::Render(TIEBitmap& out) const { RenderRect(out, QRect(0, 0, Width(), Height())); }

// Draws the visible layers of one area. Allocate leaves out without an alpha plane, and it stays
// so over an opaque background, which lets compose use plain copies and tables.
void TIELayerList::RenderRect(TIEBitmap& out, const QRect& area) const {
  out.Allocate(area.width(), area.height(), ie24RGB);
  if (out.IsEmpty()) return;
  auto layers = collect(*this, 0, LayersCount() - 1, true, false);
  // The usual case: an opaque background covering the area is laid down as
  // it is; otherwise everything composes onto a transparent canvas.
  const bool opaqueBase = !layers.empty() && layers[0].layer == layers_[0].get() && layers[0].opaqueCopy &&
                          QRect(layers[0].pos, QSize(layers[0].bmp.Width(), layers[0].bmp.Height())).contains(area);
  if (!opaqueBase) out.FillAlpha(0);
  compose(layers, out, area, false);
  // A canvas that ended up covered everywhere loses its plane, so the result has alpha only where
  // something shows through.
  if (out.HasAlphaChannel() && out.IsAlphaOpaque()) out.RemoveAlphaChannel();
}

// Unlike RenderRect this keeps the alpha plane even when it is opaque. An empty range gives a
// fully transparent bitmap.
void TIELayerList::RenderLayers(TIEBitmap& out, const QRect& area, int from, int to, bool onlyVisible) const {
  out.Allocate(area.width(), area.height(), ie24RGB);
  if (out.IsEmpty()) return;
  out.FillAlpha(0);
  compose(collect(*this, std::max(0, from), std::min(to, LayersCount() - 1), onlyVisible, false), out, area, false);
}

// Merges two layers into the lower one, which must be an image layer; the upper may be a vector
// layer. They need not be neighbours: layers between them stay and end up above the result.
bool TIELayerList::LayersMerge(int lower, int upper) {
  if (lower > upper) std::swap(lower, upper);
  const int n = LayersCount();
  if (lower < 0 || upper >= n || lower == upper) return false;
  TIELayer& lo = *layers_[size_t(lower)];
  TIELayer& up = *layers_[size_t(upper)];
  if (!lo.IsImageLayer() || lo.IsMask || up.IsMask) return false;
  QPoint loOff, upOff;
  const TIEBitmap loB = DrawnBitmap(lo, &loOff), upB = DrawnBitmap(up, &upOff);
  const QRect loR(QPoint(lo.PosX, lo.PosY) + loOff, QSize(loB.Width(), loB.Height()));
  const QRect upR(QPoint(up.PosX, up.PosY) + upOff, QSize(upB.Width(), upB.Height()));
  // The result spans both layers: 100 x 100 at (0, 0) with 40 x 20 at (80, 50) gives 120 x 100.
  // Merging into the background cuts off what lies outside the picture instead.
  QRect area = loR.united(upR);
  if (lower == 0) area = QRect(0, 0, Width(), Height());  // the background keeps the picture size
  // Base drawn as it is, the upper layer with its own operation, opacity and mask.
  TIELayerList pair;
  pair.layers_.clear();
  TIELayer base = lo;
  // Only the temporary base is neutral. The real lower layer keeps its operation and opacity,
  // which then act once, on the merged result.
  base.Operation = ielNormal;
  base.Transparency = 255;
  base.Visible = true;
  pair.layers_.push_back(std::make_unique<TIELayer>(base));
  pair.layers_.push_back(std::make_unique<TIELayer>(up));
  const bool upperMasked = upper + 1 < n && layers_[size_t(upper + 1)]->IsMask;
  // The mask must directly follow its layer in the small list too, since collect looks one index
  // up.
  if (upperMasked) pair.layers_.push_back(std::make_unique<TIELayer>(*layers_[size_t(upper + 1)]));
  if (!up.Visible) pair.layers_[1]->Transparency = 0;
  TIEBitmap out(area.width(), area.height(), ie24RGB);
  out.FillAlpha(0);
  compose(collect(pair, 0, pair.LayersCount() - 1, true, true), out, area, true);
  if (out.IsAlphaOpaque()) out.RemoveAlphaChannel();
  lo.SetBitmap(out, true);
  lo.PosX = area.left();
  lo.PosY = area.top();
  lo.Rotate = 0;
  // The higher index goes first; erasing the upper layer first would shift the mask down by one.
  if (upperMasked) layers_.erase(layers_.begin() + upper + 1);
  layers_.erase(layers_.begin() + upper);
  // A mask above the upper layer went with it; the lower one keeps its own.
  current_ = lower;
  return true;
}

// Flattens the picture to what Render shows, so hidden layers are lost. The background's copy is
// taken before the list is cleared and carries over its name and remaining settings.
void TIELayerList::LayersMergeAll() {
  TIEBitmap out;
  Render(out);
  TIELayer bg = *layers_.front();
  bg.SetBitmap(out, true);
  bg.PosX = bg.PosY = 0;
  bg.Rotate = 0;
  bg.Operation = ielNormal;
  bg.Transparency = 255;
  bg.Visible = true;
  bg.IsMask = false;
  bg.SetKind(ielkImage);
  layers_.clear();
  layers_.push_back(std::make_unique<TIELayer>(std::move(bg)));
  current_ = 0;
}

// Makes stretching permanent, so that one bitmap pixel is one picture pixel. A negative index
// means the whole list, here and in the two methods below.
void TIELayerList::LayersFixSizes(int index) {
  for (int i = 0; i < LayersCount(); ++i) {
    if (index >= 0 && i != index) continue;
    TIELayer& l = *layers_[size_t(i)];
    if (!l.IsImageLayer() || l.Bitmap().IsEmpty()) continue;
    if (l.Width > 0 && l.Height > 0 && (l.Width != l.Bitmap().Width() || l.Height != l.Bitmap().Height()))
      l.SetBitmap(IEResample(l.Bitmap(), l.Width, l.Height, l.ResampleFilter == rfNone ? rfFastLinear : l.ResampleFilter));
  }
}

void TIELayerList::LayersFixRotations(int index) {
  for (int i = 0; i < LayersCount(); ++i) {
    if (index >= 0 && i != index) continue;
    TIELayer& l = *layers_[size_t(i)];
    if (!l.IsImageLayer() || l.Rotate == 0.0 || l.Bitmap().IsEmpty()) continue;
    QPoint off;
    TIEBitmap b = DrawnBitmap(l, &off);
    l.SetBitmap(b, true);
    // The rotated bitmap has a different corner than the layer had; adding the offset keeps it in
    // the same place.
    l.PosX += off.x();
    l.PosY += off.y();
    l.Rotate = 0;
  }
}

void TIELayerList::LayersFixBorders(int index) {
  // Sizes are fixed first because the box is measured in bitmap pixels but added to picture
  // positions. In a bitmap shown at double size, a margin of 10 pixels would be 20 on the picture.
  LayersFixSizes(index);
  for (int i = 0; i < LayersCount(); ++i) {
    if (index >= 0 && i != index) continue;
    TIELayer& l = *layers_[size_t(i)];
    if (!l.IsImageLayer() || !l.Bitmap().HasAlphaChannel() || l.Rotate != 0.0) continue;
    QRect box = IEOpaqueBounds(l.Bitmap());
    // A fully transparent layer has no box to cut to and is left alone.
    if (box.isEmpty() || box == l.Bitmap().Rect()) continue;
    l.SetBitmap(l.Bitmap().Copy(box), true);
    l.PosX += box.left();
    l.PosY += box.top();
  }
}

// Scales sizes and positions by the same factors. From 800 x 600 to 400 x 300, a layer of 200 x
// 100 at (60, 40) becomes 100 x 50 at (30, 20). Very small layers keep at least 1 pixel.
void TIELayerList::LayersResample(int nw, int nh, TResampleFilter filter) {
  const int ow = Width(), oh = Height();
  if (nw <= 0 || nh <= 0 || ow <= 0 || oh <= 0) return;
  const long double fx = (long double)nw / ow, fy = (long double)nh / oh;
  for (auto& lp : layers_) {
    TIELayer& l = *lp;
    const int w = std::max(1, int(vcl::Round(l.Width * fx))), h = std::max(1, int(vcl::Round(l.Height * fy)));
    if (l.IsImageLayer() && !l.Bitmap().IsEmpty()) l.SetBitmap(IEResample(l.Bitmap(), w, h, filter), false);
    l.Width = w;
    l.Height = h;
    l.PosX = int(vcl::Round(l.PosX * fx));
    l.PosY = int(vcl::Round(l.PosY * fy));
  }
  layers_[0]->Width = nw;  // the background is the picture size exactly
  layers_[0]->Height = nh;
  if (layers_[0]->IsImageLayer() && layers_[0]->Bitmap().Width() != nw)
    layers_[0]->SetBitmap(IEResample(layers_[0]->Bitmap(), nw, nh, filter), true);
}

void TIELayerList::LayersImageResize(int nw, int nh, TIEHAlign h, TIEVAlign v, TRGB fill) {
  if (nw <= 0 || nh <= 0) return;
  const int ow = Width(), oh = Height();
  // How far the old content moves within the new canvas. Going from 100 to 160 wide it is 0, 30 or
  // 60 for left, centre and right; going from 100 to 60 it is 0, -20 or -40.
  const int dx = h == iehLeft ? 0 : (h == iehCenter ? (nw - ow) / 2 : nw - ow);
  const int dy = v == ievTop ? 0 : (v == ievCenter ? (nh - oh) / 2 : nh - oh);
  TIELayer& bg = *layers_[0];
  if (bg.IsImageLayer())
    bg.SetBitmap(IEResizeCanvas(bg.Bitmap(), {.width = nw, .height = nh, .h = h, .v = v, .fill = fill}), true);
  // The other layers move along with the background's content; their pixels are not cropped, even
  // where they now lie outside the picture.
  for (size_t i = 1; i < layers_.size(); ++i) {
    layers_[i]->PosX += dx;
    layers_[i]->PosY += dy;
  }
}

// Copies the selected part of the current layer, as drawn, to a new layer on top and makes that
// current. Returns its index, or -1 without a selection, for a vector layer or when nothing is
// drawn.
int TIELayerList::LayersCreateFromSelection(const TIEMask& sel) {
  const TIELayer& cur = CurrentLayer();
  if (sel.IsEmpty() || !cur.IsImageLayer()) return -1;
  QPoint off;
  const TIEBitmap src = DrawnBitmap(cur, &off);
  if (src.IsEmpty()) return -1;
  const QPoint at = QPoint(cur.PosX, cur.PosY) + off;
  const QRect box = sel.BoundingBox();
  TIEBitmap out(box.width(), box.height(), ie24RGB);
  out.FillAlpha(0);
  // The box is in picture coordinates; subtracting the drawing's position turns it into source
  // coordinates.
  out.CopyRect(src, box.translated(-at), 0, 0);
  // Where the layer does not reach, nothing was selected of it.
  const QRect inside = QRect(at, QSize(src.Width(), src.Height())).intersected(box).translated(-box.topLeft());
  for (int y = 0; y < box.height(); ++y) {
    uint8_t* a = out.AlphaScanLine(y);
    const uint8_t* m = sel.ScanLine(box.top() + y) + box.left();
    // Multiplies the layer's alpha by the selection, so soft edges stay soft; adding 127 rounds to
    // nearest. Alpha 128 under selection 128 gives (16384 + 127) / 255 = 64.
    for (int x = 0; x < box.width(); ++x)
      a[x] = inside.contains(x, y) ? uint8_t((a[x] * m[x] + 127) / 255) : 0;
  }
  TIELayer l(out);
  l.PosX = box.left();
  l.PosY = box.top();
  return LayersAdd(l);
}
