#include "imagepack/TIELayer.h"

#include <algorithm>
#include <cstring>

#include "imagepack/IEGeometry.h"
#include "imagepack/IEResample.h"
#include "imagepack/IEParallel.h"

TIELayer::TIELayer(const TIEBitmap& bmp) : kind_(ielkImage) { SetBitmap(bmp, true); }

void TIELayer::SetBitmap(const TIEBitmap& b, bool fitSize) {
  bitmap_ = b;
  if (fitSize) {
    Width = b.Width();
    Height = b.Height();
  }
}

bool TIELayer::SameContent(const TIELayer& o) const {
  return kind_ == o.kind_ && bitmap_.SameContent(o.bitmap_) && vector_ == o.vector_ && Name == o.Name &&
         Tag == o.Tag && PosX == o.PosX && PosY == o.PosY && Width == o.Width && Height == o.Height &&
         Transparency == o.Transparency && Operation == o.Operation && Locked == o.Locked && Visible == o.Visible &&
         VisibleBox == o.VisibleBox && Selectable == o.Selectable && Selected == o.Selected && IsMask == o.IsMask &&
         Cropped == o.Cropped && DrawOuter == o.DrawOuter && Rotate == o.Rotate &&
         AspectRatioLocked == o.AspectRatioLocked && ResampleFilter == o.ResampleFilter && UserData == o.UserData;
}

std::function<TIEBitmap(const TIELayer&)>& TIELayerList::VectorRenderer() {
  static std::function<TIEBitmap(const TIELayer&)> renderer;
  return renderer;
}

TIELayerList::TIELayerList() { layers_.push_back(std::make_unique<TIELayer>(ielkImage)); }

TIELayerList::TIELayerList(const TIELayerList& o) : current_(o.current_) {
  layers_.reserve(o.layers_.size());
  for (const auto& l : o.layers_) layers_.push_back(std::make_unique<TIELayer>(*l));
}

TIELayerList& TIELayerList::operator=(const TIELayerList& o) {
  if (this != &o) {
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

TIELayer& TIELayerList::operator[](int i) {
  return (i >= 0 && i < LayersCount()) ? *layers_[size_t(i)] : CurrentLayer();
}
const TIELayer& TIELayerList::operator[](int i) const {
  return (i >= 0 && i < LayersCount()) ? *layers_[size_t(i)] : CurrentLayer();
}

void TIELayerList::SetLayersCurrent(int i) { current_ = std::clamp(i, 0, LayersCount() - 1); }

int TIELayerList::Width() const {
  const TIELayer& b = *layers_.front();
  return b.Width > 0 ? b.Width : b.Bitmap().Width();
}
int TIELayerList::Height() const {
  const TIELayer& b = *layers_.front();
  return b.Height > 0 ? b.Height : b.Bitmap().Height();
}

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

int TIELayerList::LayersInsert(int index, const TIELayer& layer) {
  index = std::clamp(index, 0, LayersCount());
  layers_.insert(layers_.begin() + index, std::make_unique<TIELayer>(layer));
  current_ = index;
  return index;
}

bool TIELayerList::LayersRemove(int index) {
  if (index < 0 || index >= LayersCount() || LayersCount() <= 1) return false;
  layers_.erase(layers_.begin() + index);
  if (current_ > index || (current_ == index && current_ > 0)) --current_;  // the one below takes over
  current_ = std::clamp(current_, 0, LayersCount() - 1);
  return true;
}

void TIELayerList::LayersClear() {
  layers_.resize(1);
  current_ = 0;
}

void TIELayerList::LayersMove(int from, int to) {
  const int n = LayersCount();
  if (from < 0 || from >= n) return;
  to = std::clamp(to, 0, n - 1);
  if (from == to) return;
  const TIELayer* cur = layers_[size_t(current_)].get();
  auto l = std::move(layers_[size_t(from)]);
  layers_.erase(layers_.begin() + from);
  layers_.insert(layers_.begin() + to, std::move(l));
  for (int i = 0; i < n; ++i)
    if (layers_[size_t(i)].get() == cur) current_ = i;
}

int TIELayerList::LayersIndexOf(const QString& name) const {
  for (int i = 0; i < LayersCount(); ++i)
    if (layers_[size_t(i)]->Name == name) return i;
  return -1;
}

TIEBitmap TIELayerList::DrawnBitmap(const TIELayer& layer, QPoint* offset) {
  if (offset) *offset = QPoint(0, 0);
  TIEBitmap b;
  if (layer.IsImageLayer()) b = layer.Bitmap();
  else if (VectorRenderer()) b = VectorRenderer()(layer);
  if (b.IsEmpty()) return b;
  if (b.PixelFormat() != ie24RGB) b.ConvertTo(ie24RGB);
  const int w = layer.Width > 0 ? layer.Width : b.Width(), h = layer.Height > 0 ? layer.Height : b.Height();
  if (w != b.Width() || h != b.Height()) b = IEResample(b, w, h, layer.ResampleFilter == rfNone ? rfFastLinear : layer.ResampleFilter);
  if (layer.Rotate != 0.0) {
    const int ow = b.Width(), oh = b.Height();
    b = IERotate(b, layer.Rotate, true, TRGB{0, 0, 0}, true);
    if (offset) *offset = QPoint((ow - b.Width()) / 2, (oh - b.Height()) / 2);
  }
  return b;
}

namespace {

struct Drawn {
  const TIELayer* layer = nullptr;
  TIEBitmap bmp;
  QPoint pos;        // picture position of bmp's pixel (0, 0)
  TIEBitmap mask;    // 8-bit coverage of the mask layer above, if any
  QPoint maskPos;
  bool hasMask = false;
  bool opaqueCopy = false;  // plain replacement: normal, full opacity, no alpha, no mask
};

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
    if (i + 1 < list.LayersCount() && list[i + 1].IsMask && list[i + 1].IsImageLayer()) {
      QPoint moff;
      d.mask = TIELayerList::DrawnBitmap(list[i + 1], &moff);
      d.mask.ConvertTo(ie8g);
      d.maskPos = QPoint(list[i + 1].PosX, list[i + 1].PosY) + moff;
      d.hasMask = !d.mask.IsEmpty();
    }
    const bool base = firstAsBase && out.empty();
    d.opaqueCopy = !d.hasMask && !d.bmp.HasAlphaChannel() &&
                   (base || (l.Operation == ielNormal && l.Transparency >= 255));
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
    std::vector<uint8_t> maskRow(size_t(std::max(1, w)));
    for (int y = y0; y < y1; ++y) {
      const int py = area.top() + y;
      TRGB* drow = reinterpret_cast<TRGB*>(bits + size_t(y) * size_t(rowLen));
      uint8_t* arow = alphaBits ? alphaBits + size_t(y) * size_t(w) : nullptr;
      for (size_t k = 0; k < layers.size(); ++k) {
        const Drawn& d = layers[k];
        const int ly = py - d.pos.y();
        if (ly < 0 || ly >= d.bmp.Height()) continue;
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
        const uint8_t* m = nullptr;
        if (d.hasMask) {
          const int my = py - d.maskPos.y();
          for (int i = 0; i < n; ++i) {
            const int mx = x0 + i - d.maskPos.x();
            maskRow[size_t(i)] = (my >= 0 && my < d.mask.Height() && mx >= 0 && mx < d.mask.Width())
                                     ? d.mask.ScanLine(my)[mx] : 0;
          }
          m = maskRow.data();
        }
        const bool base = firstAsBase && k == 0;
        IEBlendRow(base ? ielNormal : d.layer->Operation, src, sa, base ? 255 : d.layer->Transparency, m, drow + ox,
                   arow ? arow + ox : nullptr, n, py);
      }
    }
  }, 8);
}

}  // namespace

void TIELayerList::Render(TIEBitmap& out) const { RenderRect(out, QRect(0, 0, Width(), Height())); }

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
  if (out.HasAlphaChannel() && out.IsAlphaOpaque()) out.RemoveAlphaChannel();
}

void TIELayerList::RenderLayers(TIEBitmap& out, const QRect& area, int from, int to, bool onlyVisible) const {
  out.Allocate(area.width(), area.height(), ie24RGB);
  if (out.IsEmpty()) return;
  out.FillAlpha(0);
  compose(collect(*this, std::max(0, from), std::min(to, LayersCount() - 1), onlyVisible, false), out, area, false);
}

bool TIELayerList::LayersMerge(int lower, int upper) {
  if (lower > upper) std::swap(lower, upper);
  const int n = LayersCount();
  if (lower < 0 || upper >= n || lower == upper) return false;
  TIELayer& lo = *layers_[size_t(lower)];
  TIELayer& up = *layers_[size_t(upper)];
  if (!lo.IsImageLayer() || (!up.IsImageLayer() && !VectorRenderer()) || lo.IsMask || up.IsMask) return false;
  QPoint loOff, upOff;
  const TIEBitmap loB = DrawnBitmap(lo, &loOff), upB = DrawnBitmap(up, &upOff);
  const QRect loR(QPoint(lo.PosX, lo.PosY) + loOff, QSize(loB.Width(), loB.Height()));
  const QRect upR(QPoint(up.PosX, up.PosY) + upOff, QSize(upB.Width(), upB.Height()));
  QRect area = loR.united(upR);
  if (lower == 0) area = QRect(0, 0, Width(), Height());  // the background keeps the picture size
  // Base drawn as it is, the upper layer with its own operation, opacity and mask.
  TIELayerList pair;
  pair.layers_.clear();
  TIELayer base = lo;
  base.Operation = ielNormal;
  base.Transparency = 255;
  base.Visible = true;
  pair.layers_.push_back(std::make_unique<TIELayer>(base));
  pair.layers_.push_back(std::make_unique<TIELayer>(up));
  const bool upperMasked = upper + 1 < n && layers_[size_t(upper + 1)]->IsMask;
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
  if (upperMasked) layers_.erase(layers_.begin() + upper + 1);
  layers_.erase(layers_.begin() + upper);
  // A mask above the upper layer went with it; the lower one keeps its own.
  current_ = lower;
  return true;
}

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
    l.PosX += off.x();
    l.PosY += off.y();
    l.Rotate = 0;
  }
}

void TIELayerList::LayersFixBorders(int index) {
  LayersFixSizes(index);
  for (int i = 0; i < LayersCount(); ++i) {
    if (index >= 0 && i != index) continue;
    TIELayer& l = *layers_[size_t(i)];
    if (!l.IsImageLayer() || !l.Bitmap().HasAlphaChannel() || l.Rotate != 0.0) continue;
    QRect box = IEOpaqueBounds(l.Bitmap());
    if (box.isEmpty() || box == l.Bitmap().Rect()) continue;
    l.SetBitmap(l.Bitmap().Copy(box), true);
    l.PosX += box.left();
    l.PosY += box.top();
  }
}
