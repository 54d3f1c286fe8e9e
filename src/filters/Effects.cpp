/*
 * Walks bitmaps pixel by pixel, under an optional mask, and builds colour, blur, cell, rotation,
 * plane and bit-hiding operations on those walks. The basic walk calls OnScan; the pair walk takes
 * OnScan over to add the lines of a second bitmap, and the range walk takes OnScanPair over to add
 * a cell index, so one range walk runs through all three. Operations pass lambdas that capture
 * their arguments, which is why the Data pointer is mostly null. The handlers, Masked, maskBitmap_
 * and rangeBitmap_ are state of the object, so one object can run only one operation at a time.
 * Pixel walks turn the caller's bitmap into pf32bit in place.
 */
#include "filters/Effects.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>

#include "imagepack/IEParallel.h"
#include "imagepack/TIEBitmap.h"

namespace effects {

namespace {

uint8_t Clamp(int v) { return uint8_t(std::clamp(v, 0, 255)); }

TSize SizeOf(const TBitmap& b) { return TSize{b.Width(), b.Height()}; }

bool Any(const TSelection& s) { return s[0] || s[1] || s[2] || s[3]; }

TSelection Only(TChannel c) {
  TSelection s = kNoChannels;
  s[c] = true;
  return s;
}

// Same value within a relative tolerance of the size of floating rounding.
bool Same(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::max(std::fabs(a), std::fabs(b))); }

// Carries the cell size and the caller's own pointer through the single Data argument of the pair
// walk. It lives on the stack of ScanRange, which outlasts the walk.
struct TRangeRecord {
  TSize Size;
  void* Data = nullptr;
};

}  // namespace

TSize MakeSize(int cx, int cy) { return TSize{cx, cy}; }

// A 1-bit bitmap counts one byte per pixel because the stream walk converts it to pf8bit before
// use, so a capacity worked out beforehand still holds after the conversion.
int BytesPerPixel(vcl::TPixelFormat pf) {
  switch (pf) {
    case vcl::pf1bit: case vcl::pf8bit: return 1;
    case vcl::pf15bit: case vcl::pf16bit: return 2;
    case vcl::pf24bit: return 3;
    case vcl::pf32bit: return 4;
  }
  return 3;
}

// ---------------------------------------------------------------- walks

bool TCustomEffects::ScanBitmap(TBitmap& Bitmap, void* Data, TBitmap* Mask) {
  if (Bitmap.Empty()) return false;
  // Handlers receive four byte pointers per pixel, so every other format has to be converted
  // before a line pointer is taken.
  Bitmap.SetPixelFormat(vcl::pf32bit);
  const int W = Bitmap.Width(), H = Bitmap.Height(), rowBytes = W * kPixelSize;
  TBitmap* mask = Mask;
  // A mask given by the caller wins; the stored one is used only while Masked is set.
  if (Masked && !mask && !maskBitmap_.Empty()) mask = &maskBitmap_;
  // A stored mask that is too small is dropped and the walk covers everything. A caller's mask
  // that is too small, even an empty one, is filled here from maskBitmap_, scaled to the bitmap.
  // Turn relies on this by passing an empty mask.
  if (mask && (mask->Width() < W || mask->Height() < H)) {
    if (mask == &maskBitmap_)
      mask = nullptr;
    else
      ComputeMask(*mask, SizeOf(Bitmap), true);
  }
  if (mask) {
    mask->SetPixelFormat(vcl::pf32bit);
    if (mask->Width() < W || mask->Height() < H) mask = nullptr;
  }
  // v is a row but h is a byte offset in that row, so handlers divide it by 4 to get x. h is
  // declared outside the row loop so that a jump to another row keeps its new column.
  int v = 0, h = 0;
  while (v < H) {
    uint8_t* row = Bitmap.ScanLine(v);
    const uint8_t* maskRow = mask ? mask->ScanLine(v) : nullptr;
    bool jumped = false;
    while (h < rowBytes) {
      // A pixel is handled only if all four mask bytes equal PositivePixel; a near match, or one
      // that differs just in the fourth byte, counts as masked out.
      if (!maskRow || std::memcmp(maskRow + h, PositivePixel.data(), kPixelSize) == 0) {
        uint8_t* p = row + h;
        const TPixelRef ref{p, p + 1, p + 2, p + 3};
        bool go = true;
        // The handler gets copies of the position. Leaving them alone means the normal step to the
        // next pixel, changing them means a jump, and a jump to the current position can't be told
        // from no jump.
        int nh = h, nv = v;
        DoScan(ref, nh, nv, Data, go);
        // Stopping early is a normal end, so the result is still true; false is kept for an empty
        // bitmap.
        if (!go) return true;
        if (nh != h || nv != v) {
          // A jump outside the bitmap ends the walk.
          if (nv < 0 || nv >= H || nh < 0 || nh > rowBytes - kPixelSize) return true;
          h = nh;
          if (nv != v) {
            v = nv;
            jumped = true;
            break;
          }
          // Skips the usual advance, so the pixel jumped to is itself handled next, provided the
          // mask lets it through.
          continue;
        }
      }
      h += kPixelSize;
    }
    if (!jumped) {
      ++v;
      h = 0;
    }
  }
  return true;
}

bool TCustomEffects::ScanPair(TBitmap& SourceBitmap, TBitmap& TargetBitmap, void* Data, TBitmap* Mask) {
  if (SourceBitmap.Empty() || TargetBitmap.Empty()) return false;
  // The conversion must come before the line pointers are collected, since it may replace the
  // pixel memory they point into.
  TargetBitmap.SetPixelFormat(vcl::pf32bit);
  TPairData pair;
  pair.Data = Data;
  pair.Lines.resize(size_t(TargetBitmap.Height()));
  for (int y = 0; y < TargetBitmap.Height(); ++y) pair.Lines[size_t(y)] = TargetBitmap.ScanLine(y);
  // Only SourceBitmap is walked and masked. The target is reached through pair.Lines, and nothing
  // here checks that it is as large as the source, so a handler must keep its own row and column
  // inside it.
  THandlerSwap<TScanEvent> swap(OnScan, [this](const TPixelRef& ref, int& h, int& v, void* d, bool& go) {
    const auto* p = static_cast<TPairData*>(d);
    DoScanPair(ref, h, v, p->Lines, p->Data, go);
  });
  return ScanBitmap(SourceBitmap, &pair, Mask);
}

// Draws a map in which the colour of a pixel is the number of its cell, counted row by row. Red
// holds the low byte, green the middle and blue the high one: cell 300 becomes red 44, green 1,
// blue 0, and ScanRange reads 44 + 256 * 1 = 300 back.
void TCustomEffects::BuildRangeMap(int width, int height, const TSize& s) {
  rangeBitmap_ = TBitmap();
  rangeBitmap_.SetPixelFormat(vcl::pf32bit);
  rangeBitmap_.SetSize(width, height);
  // The background shows wherever a shape leaves its cell uncovered. White is skipped by
  // ScanRange; black reads as index 0, which gathers all uncovered pixels in one range, and that
  // is why the cells then start at 1.
  rangeBitmap_.FillRect(QRect(0, 0, width, height), TransparentRange ? vcl::clWhite : vcl::clBlack);
  int counter = TransparentRange ? 0 : 1;
  auto colour = [](int c) { return vcl::RGBColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
  if (RangeType == rtRect) {
    for (int top = 0; top < height; top += s.cy)
      for (int left = 0; left < width; left += s.cx) rangeBitmap_.FillRect(QRect(left, top, s.cx, s.cy), colour(counter++));
    return;
  }
  QPainter painter(&rangeBitmap_.Image());
  // Smoothed edges would mix two colours, and a mixed colour would read back as the number of an
  // unrelated cell.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  for (int top = 0; top < height; top += s.cy) {
    for (int left = 0; left < width; left += s.cx) {
      const QColor c = vcl::ToQColor(colour(counter++));
      painter.setPen(QPen(c, 0));
      painter.setBrush(c);
      const int x = left, y = top, w = s.cx, h = s.cy;
      switch (RangeType) {
        // With a one-pixel pen the outline adds one pixel to the rectangle's size, so w - 1 and h
        // - 1 make the shape fill exactly the w by h cell.
        case rtEllipse: painter.drawEllipse(QRect(x, y, w - 1, h - 1)); break;
        case rtFrame:
          // Without a brush only the outline belongs to the cell; its inside keeps the background
          // colour.
          painter.setBrush(Qt::NoBrush);
          painter.drawRect(QRect(x, y, w - 1, h - 1));
          break;
        case rtStar5:
          painter.drawPolygon(QPolygon({QPoint(x + w / 2, y), QPoint(x + w - w / 8, y + h),
                                        QPoint(x + w / 2, y + h - h / 4), QPoint(x + w / 8, y + h)}));
          painter.drawPolygon(
              QPolygon({QPoint(x, y + h / 3), QPoint(x + w, y + h / 3), QPoint(x + w / 2, y + h - h / 4)}));
          break;
        case rtStar6:
          painter.drawPolygon(QPolygon({QPoint(x + w / 2, y), QPoint(x + w, y + h - h / 4), QPoint(x, y + h - h / 4)}));
          painter.drawPolygon(QPolygon({QPoint(x, y + h / 4), QPoint(x + w, y + h / 4), QPoint(x + w / 2, y + h)}));
          break;
        default: {
          shapePoints_.Range = TRange{x, y, w, h};
          // The shape type is found by distance from rtTriangle0, so the range types from there on
          // must stay in the same order as TShapeType.
          shapePoints_.SetShapeType(TShapeType(int(RangeType) - int(rtTriangle0)));
          const TPoints& pts = shapePoints_.Points();
          painter.drawPolygon(pts.data(), int(pts.size()));
          break;
        }
      }
    }
  }
}

bool TCustomEffects::ScanRange(TBitmap& Bitmap, const TSize& ASize, void* AData, TBitmap* Range, TBitmap* Mask) {
  if (Bitmap.Empty() || ASize.cx < 1 || ASize.cy < 1) return false;
  TBitmap* map = Range;
  // A map of the same size as the bitmap is used as it is. Anything else, including none, leads to
  // a new one in rangeBitmap_, which stays there after the call so that CellMeans can hand it back
  // for a second pass.
  if (!map || map->Width() != Bitmap.Width() || map->Height() != Bitmap.Height()) {
    BuildRangeMap(Bitmap.Width(), Bitmap.Height(), ASize);
    map = &rangeBitmap_;
  }
  TRangeRecord record{ASize, AData};
  THandlerSwap<TScanPairEvent> swap(
      OnScanPair, [this](const TPixelRef& ref, int& h, int& v, const TLines& lines, void* d, bool& go) {
        const auto* r = static_cast<TRangeRecord*>(d);
        const uint8_t* m = lines[size_t(v)] + h;
        const int index = m[2] + 256 * m[1] + 65536 * m[0];
        // 16777215 is white, the background of a transparent range, so these pixels belong to no
        // cell and never reach the handler.
        if (index == 16777215) return;
        const int x = h / kPixelSize, y = v;
        TRect cell;
        // The rectangle comes from the pixel's place in the grid and not from the index, so a
        // background pixel also gets the cell it lies in. With cx = 10, x = 23 gives 20 to 30; in
        // the last column or row it may reach past the bitmap.
        cell.Left = x - x % r->Size.cx;
        cell.Top = y - y % r->Size.cy;
        cell.Right = cell.Left + r->Size.cx;
        cell.Bottom = cell.Top + r->Size.cy;
        DoScanRange(ref, h, v, index, cell, r->Data, go);
      });
  return ScanPair(Bitmap, *map, &record, Mask);
}

// Spreads the bits of Stream over the bytes of the bitmap, one bit to each visited byte, and
// leaves to the import or export handler which way the bit travels. Bytes are counted along the
// rows as width times bytes per pixel, without any padding.
void TCustomEffects::ScanBitmap(QByteArray& Stream, TBitmap& Bitmap, TScanType ScanType,
                                TDistributionType DistributionType, TFactor Factor, int Start) {
  if (Stream.isEmpty()) throw EStreamError("No data");
  // Must come before rowBytes is computed: in a 1-bit bitmap several pixels share a byte, while
  // the walk needs at least one byte per pixel.
  if (Bitmap.PixelFormat() == vcl::pf1bit) Bitmap.SetPixelFormat(vcl::pf8bit);
  Factor = std::max(Factor, 1);
  Start = std::max(Start, 0);
  const int64_t bits = int64_t(Stream.size()) * 8;
  const int64_t needed = DistributionType == dtEven ? bits : int64_t(Factor) * bits;
  const int64_t rowBytes = int64_t(Bitmap.Width()) * BytesPerPixel(Bitmap.PixelFormat());
  const int64_t available = Bitmap.Empty() ? 0 : rowBytes * Bitmap.Height() - Start;
  // An empty bitmap ends here too, because available is 0 and a stream with data needs at least 8
  // bytes. That keeps rowBytes above zero for the division below.
  if (available < needed) throw EBitmapError("Out of bitmap space");
  // Even distribution ignores Factor and stretches the bits over all the space: 1000 free bytes
  // and 80 bits give a step of 12, so the last bit sits 79 * 12 = 948 bytes on.
  const int64_t step = DistributionType == dtEven ? available / bits : Factor;
  uint8_t* memory = reinterpret_cast<uint8_t*>(Stream.data());
  int64_t i = 0, d = 0;
  // The walk begins at the start of the row that holds Start and steps until it reaches it: with
  // rows of 100 bytes, Start 205 and step 3 the first byte used is 206. At most step - 1 bytes are
  // lost this way, so the check above still guarantees room for every bit.
  for (int64_t row = Start / rowBytes; row < Bitmap.Height() && i < bits; ++row) {
    uint8_t* line = Bitmap.ScanLine(int(row));
    for (; d < rowBytes && i < bits; d += step) {
      if (row * rowBytes + d < Start) continue;
      // Bits are taken lowest first: bit 10 of the stream is bit 2 of byte 1.
      const int index = int(i / 8), bit = int(i % 8);
      if (ScanType == stImport)
        DoImport(line[d], memory, index, bit);
      else
        DoExport(line[d], memory, index, bit);
      ++i;
    }
    // Carries the remainder into the next row so that the spacing stays even. With rows of 10
    // bytes and step 4, offsets 0, 4 and 8 are used, then 12 becomes offset 2 of the next row.
    d -= rowBytes;
  }
}

void TCustomEffects::DoImport(uint8_t& Data, uint8_t* P, int Index, int BitIndex) {
  if (OnImport) OnImport(Data, P, Index, BitIndex);
}
void TCustomEffects::DoExport(uint8_t Data, uint8_t* P, int Index, int BitIndex) {
  if (OnExport) OnExport(Data, P, Index, BitIndex);
}
void TCustomEffects::DoScan(const TPixelRef& PixelRef, int& HorzIndex, int& VertIndex, void* Data, bool& Continue) {
  // Without a handler there is nothing to do for later pixels either, so the walk is ended at its
  // first one.
  if (OnScan)
    OnScan(PixelRef, HorzIndex, VertIndex, Data, Continue);
  else
    Continue = false;
}
void TCustomEffects::DoScanPair(const TPixelRef& PixelRef, int& HorzIndex, int& VertIndex, const TLines& Lines,
                                void* Data, bool& Continue) {
  if (OnScanPair)
    OnScanPair(PixelRef, HorzIndex, VertIndex, Lines, Data, Continue);
  else
    Continue = false;
}
void TCustomEffects::DoScanRange(const TPixelRef& PixelRef, int& HorzIndex, int& VertIndex, int RangeIndex,
                                 const TRect& Rect, void* Data, bool& Continue) {
  // Unlike the two walks above, a missing handler doesn't stop this one; it runs on to the end
  // without effect.
  if (OnScanRange) OnScanRange(PixelRef, HorzIndex, VertIndex, RangeIndex, Rect, Data, Continue);
}

// ---------------------------------------------------------------- geometry helpers

bool TCustomEffects::AdjustSize(const TSize& SourceSize, TSize& TargetSize) {
  if (TargetSize.cx < 1 || TargetSize.cy < 1 || SourceSize.cx < 1 || SourceSize.cy < 1) return false;
  // The axis that needs the stronger reduction decides, and the other is recomputed from the
  // proportions. A 400 x 200 source in 100 x 100 keeps cx = 100 and gets cy = 200 * 100 / 400 =
  // 50.
  if (double(SourceSize.cy) / TargetSize.cy > double(SourceSize.cx) / TargetSize.cx)
    TargetSize.cx = int(int64_t(SourceSize.cx) * TargetSize.cy / SourceSize.cy);
  else
    TargetSize.cy = int(int64_t(SourceSize.cy) * TargetSize.cx / SourceSize.cx);
  // Integer division can bring a side to zero: 1000 x 1 fitted into 100 x 100 gives a height of 0,
  // which is reported as failure.
  return TargetSize.cx >= 1 && TargetSize.cy >= 1;
}

// Clips a source placed at X, Y to the target and moves a negative position to 0. A width of 50 at
// X = -10 becomes 40 at 0, and in a target 30 wide it becomes 30.
bool TCustomEffects::ComputeSize(TSize& SourceSize, const TSize& TargetSize, int& X, int& Y) {
  if (X < 0) {
    SourceSize.cx = std::max(0, SourceSize.cx + X);
    X = 0;
  }
  if (Y < 0) {
    SourceSize.cy = std::max(0, SourceSize.cy + Y);
    Y = 0;
  }
  if (TargetSize.cx < 1 || TargetSize.cy < 1) return false;
  if (int64_t(X) + SourceSize.cx > TargetSize.cx) SourceSize.cx = std::max(0, TargetSize.cx - X);
  if (int64_t(Y) + SourceSize.cy > TargetSize.cy) SourceSize.cy = std::max(0, TargetSize.cy - Y);
  // True means only that the target has an area. A source lying wholly outside still gives true,
  // with a size of 0, so callers have to test for an empty result.
  return true;
}

bool TCustomEffects::ComputeBitmap(const TBitmap& SourceBitmap, TBitmap& TargetBitmap, const TSize& TargetSize,
                                   int& X, int& Y) {
  // The part cut off at the left and top has to be noted now, because ComputeSize sets negative X
  // and Y to 0.
  const int originX = X < 0 ? -X : 0, originY = Y < 0 ? -Y : 0;
  TSize size = SizeOf(SourceBitmap);
  if (!ComputeSize(size, TargetSize, X, Y)) return false;
  TBitmap part;
  part.SetPixelFormat(SourceBitmap.PixelFormat());
  part.SetSize(size.cx, size.cy);
  part.CopyRect(QRect(0, 0, size.cx, size.cy), SourceBitmap, QRect(originX, originY, size.cx, size.cy));
  // Assigned only after the copy is finished, so source and target may be the same bitmap.
  TargetBitmap = part;
  return true;
}

bool TCustomEffects::CopyBitmap(const TBitmap& SourceBitmap, TBitmap& TargetBitmap, const TSize& TargetSize) {
  if (SourceBitmap.Empty()) return false;
  TSize size = TargetSize;
  // The proportions are kept, so the copy may be smaller than TargetSize on one axis. Once the
  // source has pixels, the target is replaced even when this fails, and the result tells the
  // caller about it.
  const bool ok = AdjustSize(SizeOf(SourceBitmap), size);
  TBitmap copy;
  copy.SetPixelFormat(SourceBitmap.PixelFormat());
  copy.SetSize(size.cx, size.cy);
  copy.StretchDraw(QRect(0, 0, size.cx, size.cy), SourceBitmap);
  TargetBitmap = copy;
  return ok;
}

bool TCustomEffects::ScaleBitmap(TBitmap& Bitmap, const TSize& Size) {
  if (Bitmap.Empty() || Size.cx < 1 || Size.cy < 1) return false;
  // Size is a limit rather than the exact outcome, since CopyBitmap keeps the proportions: 400 x
  // 200 scaled to 100 x 100 ends as 100 x 50.
  if (SizeOf(Bitmap) != Size) {
    TBitmap scaled;
    CopyBitmap(Bitmap, scaled, Size);
    Bitmap = scaled;
  }
  return true;
}

// The number of whole bytes that can be hidden at one bit per bitmap byte. A 24-bit bitmap of 10 x
// 10 has 300 bytes and holds 300 / 8 = 37.
int TCustomEffects::GetBitmapCapacity(const TBitmap& Bitmap) {
  if (Bitmap.Empty()) return 0;
  return int(int64_t(Bitmap.Width()) * Bitmap.Height() * BytesPerPixel(Bitmap.PixelFormat()) / 8);
}

void TCustomEffects::ComputeMask(TBitmap& TargetBitmap, const TSize& TargetSize, bool Scale) {
  TBitmap target;
  target.SetPixelFormat(vcl::pf32bit);
  target.SetSize(TargetSize.cx, TargetSize.cy);
  if (target.Empty()) {
    TargetBitmap = target;
    return;
  }
  TBitmap mask = maskBitmap_;
  mask.SetPixelFormat(vcl::pf32bit);
  // A mask that reaches the full size on both axes overwrites all of the target, so only a smaller
  // one needs the fill. An empty mask also comes here and leaves the whole result at
  // NegativePixel.
  if (mask.Width() < TargetSize.cx || mask.Height() < TargetSize.cy) {
    const bool masked = Masked;
    // Fill goes through the masked walk. With Masked still set it would be limited by the very
    // mask being computed, so the flag is cleared and put back even after an exception.
    Masked = false;
    try {
      Fill(target, kAllChannels, NegativePixel);
    } catch (...) {
      Masked = masked;
      throw;
    }
    Masked = masked;
  }
  if (!mask.Empty()) {
    if (Scale) {
      target.StretchDraw(QRect(0, 0, TargetSize.cx, TargetSize.cy), mask);
    } else {
      // Along each axis the middle of the larger one meets the whole of the smaller.
      auto axis = [](int m, int t, int& from, int& to, int& length) {
        // A mask of 100 on a target of 60 is read from 20 on for 60 pixels; a mask of 40 on the
        // same target is written at 10 for 40 pixels.
        if (m > t) {
          from = std::clamp((m - t) / 2, 0, m);
          to = 0;
          length = t;
        } else {
          from = 0;
          to = (t - m) / 2;
          length = m;
        }
      };
      int fx, tx, lx, fy, ty, ly;
      axis(mask.Width(), TargetSize.cx, fx, tx, lx);
      axis(mask.Height(), TargetSize.cy, fy, ty, ly);
      target.CopyRect(QRect(tx, ty, lx, ly), mask, QRect(fx, fy, lx, ly));
    }
  }
  TargetBitmap = target;
}

// Builds the mask for the part of a source that lands inside the target. The stored mask is laid
// out in target coordinates, so it is read at the clipped X, Y, while the result starts at 0, 0
// like the part made by ComputeBitmap.
void TCustomEffects::ComputeMask(TBitmap& Mask, const TSize& SourceSize, const TSize& TargetSize, int X, int Y) {
  TSize size = SourceSize;
  ComputeSize(size, TargetSize, X, Y);
  TBitmap part;
  part.SetPixelFormat(vcl::pf32bit);
  part.SetSize(size.cx, size.cy);
  if (!part.Empty()) {
    const QRect all(0, 0, size.cx, size.cy);
    // Starts with everything masked out, so pixels that the copy below doesn't write stay excluded
    // from the walk.
    for (int y = 0; y < size.cy; ++y) {
      uint8_t* row = part.ScanLine(y);
      for (int x = 0; x < size.cx; ++x) std::memcpy(row + 4 * x, NegativePixel.data(), 4);
    }
    TBitmap mask = maskBitmap_;
    mask.SetPixelFormat(vcl::pf32bit);
    part.CopyRect(all, mask, QRect(X, Y, size.cx, size.cy));
  }
  Mask = part;
}

void TCustomEffects::CorrectMask(const TSize& Size, bool Scale) {
  TBitmap corrected;
  // The result goes to a local bitmap first because ComputeMask reads maskBitmap_. The stored mask
  // is then replaced for good.
  ComputeMask(corrected, Size, Scale);
  maskBitmap_ = corrected;
}

// ---------------------------------------------------------------- TEffecte: frame

bool TEffecte::HasChannelOutside(const TSelection& ASelection, const TSelection& channels) {
  for (int c = 0; c < 4; ++c)
    if (ASelection[c] && !channels[c]) return true;
  return false;
}

// Unselected channels get an empty row, so a row may be indexed only after its channel has been
// tested in the selection.
void TEffecte::AllocateRows(TRowData& rows, const TSelection& ASelection, size_t length) {
  for (int c = 0; c < 4; ++c) rows[c].assign(ASelection[c] ? length : 0, 0);
}

void TEffecte::FreeRows(TRowData& rows) {
  // Swapping with an empty array gives the memory back, which clear() need not do.
  for (auto& r : rows) TSumArray().swap(r);
}

// Moves a value away from 127 for a positive increment and towards it for a negative one. With
// 100, 200 becomes 228 and 50 becomes 20; with -255 every value ends at 127.
uint8_t TEffecte::ContrastStep(uint8_t value, int increment) {
  return Clamp(value - increment * (127 - value) / 255);
}

// Runs a handler over one bitmap. The result is that of ScanBitmap, so it is false only for an
// empty bitmap, and pixels outside the mask in force are left as they are.
bool TEffecte::Walk(TBitmap& Bitmap, TScanEvent handler, TBitmap* Mask) {
  THandlerSwap<TScanEvent> swap(OnScan, std::move(handler));
  return ScanBitmap(Bitmap, nullptr, Mask);
}

bool TEffecte::WalkPair(TBitmap& Source, TBitmap& Target, TScanPairEvent handler, TBitmap* Mask) {
  THandlerSwap<TScanPairEvent> swap(OnScanPair, std::move(handler));
  return ScanPair(Source, Target, nullptr, Mask);
}

// ---------------------------------------------------------------- colour operations

bool TEffecte::Fill(TBitmap& Bitmap, TChannel Channel, uint8_t Value) {
  TPixel p{};
  p[Channel] = Value;
  return Fill(Bitmap, Only(Channel), p);
}

bool TEffecte::Fill(TBitmap& Bitmap, const TSelection& ASelection, const TPixel& APixel) {
  if (Bitmap.Empty()) return false;
  // Filling no channel counts as done, whereas the other colour operations return false for an
  // empty selection.
  if (!Any(ASelection)) return true;
  return Walk(Bitmap, [&](const TPixelRef& p, int&, int&, void*, bool&) {
    for (int c = 0; c < 4; ++c)
      if (ASelection[c]) *p[c] = APixel[c];
  });
}

bool TEffecte::Invert(TBitmap& Bitmap, TChannel Channel) { return Invert(Bitmap, Only(Channel)); }
bool TEffecte::Invert(TBitmap& Bitmap, const TSelection& ASelection) {
  if (Bitmap.Empty() || !Any(ASelection)) return false;
  return Walk(Bitmap, [&](const TPixelRef& p, int&, int&, void*, bool&) {
    for (int c = 0; c < 4; ++c)
      if (ASelection[c]) *p[c] = uint8_t(255 - *p[c]);
  });
}

bool TEffecte::Increase(TBitmap& Bitmap, TChannel Channel, TIncrement Increment, bool IgnoreBorder) {
  TSelection ignore = kNoChannels;
  ignore[Channel] = IgnoreBorder;
  TIncrements inc{};
  inc[Channel] = Increment;
  return Increase(Bitmap, Only(Channel), ignore, inc);
}
bool TEffecte::Increase(TBitmap& Bitmap, const TSelection& ASelection, const TSelection& AIgnoreBorders,
                        const TIncrements& AIncrements) {
  if (Bitmap.Empty() || !Any(ASelection)) return false;
  return Walk(Bitmap, [&](const TPixelRef& p, int&, int&, void*, bool&) {
    for (int c = 0; c < 4; ++c) {
      if (!ASelection[c]) continue;
      // Ignoring the border wraps around instead of stopping at it: 250 + 10 becomes 4 rather than
      // 255, and 5 - 10 becomes 251 rather than 0.
      const int inc = std::clamp(AIncrements[c], -255, 255);
      *p[c] = AIgnoreBorders[c] ? uint8_t((*p[c] + inc) & 255) : Clamp(*p[c] + inc);
    }
  });
}

bool TEffecte::Contrast(TBitmap& Bitmap, TChannel Channel, TIncrement Increment) {
  TIncrements inc{};
  inc[Channel] = Increment;
  return Contrast(Bitmap, Only(Channel), inc);
}
bool TEffecte::Contrast(TBitmap& Bitmap, const TSelection& ASelection, const TIncrements& AIncrements) {
  if (Bitmap.Empty() || !Any(ASelection)) return false;
  return Walk(Bitmap, [&](const TPixelRef& p, int&, int&, void*, bool&) {
    for (int c = 0; c < 4; ++c)
      if (ASelection[c]) *p[c] = ContrastStep(*p[c], std::clamp(AIncrements[c], -255, 255));
  });
}

namespace {
// Integer mean of the selected channels of one pixel. With a single channel it is that channel's
// own value; with none it is 0, which avoids a division by zero.
int SelectionMean(const TPixelRef& p, const TSelection& s) {
  int sum = 0, n = 0;
  for (int c = 0; c < 4; ++c)
    if (s[c]) {
      sum += *p[c];
      ++n;
    }
  return n ? sum / n : 0;
}
}  // namespace

bool TEffecte::Saturation(TBitmap& Bitmap, TChannel Channel, uint8_t Factor) {
  return Saturation(Bitmap, Only(Channel), Factor);
}
bool TEffecte::Saturation(TBitmap& Bitmap, const TSelection& ASelection, uint8_t AFactor) {
  if (Bitmap.Empty() || !Any(ASelection)) return false;
  return Walk(Bitmap, [&](const TPixelRef& p, int&, int&, void*, bool&) {
    // Each selected channel's distance from the mean is scaled by AFactor / 255, so 255 changes
    // nothing and 0 leaves the mean. For 200, 100 and 0 with 128 the mean is 100 and the result
    // 150, 100 and 50.
    const int m = SelectionMean(p, ASelection);
    for (int c = 0; c < 4; ++c)
      if (ASelection[c]) *p[c] = Clamp((*p[c] - m) * AFactor / 255 + m);
  });
}

bool TEffecte::Solorize(TBitmap& Bitmap, TChannel Channel, uint8_t Factor) {
  return Solorize(Bitmap, Only(Channel), Factor);
}
bool TEffecte::Solorize(TBitmap& Bitmap, const TSelection& ASelection, uint8_t AFactor) {
  if (Bitmap.Empty() || !Any(ASelection)) return false;
  return Walk(Bitmap, [&](const TPixelRef& p, int&, int&, void*, bool&) {
    if (SelectionMean(p, ASelection) > AFactor)
      for (int c = 0; c < 4; ++c) *p[c] = uint8_t(255 - *p[c]);
  });
}

bool TEffecte::Posterize(TBitmap& Bitmap, TChannel Channel, uint8_t Factor) {
  return Posterize(Bitmap, Only(Channel), Factor);
}
bool TEffecte::Posterize(TBitmap& Bitmap, const TSelection& ASelection, uint8_t AFactor) {
  if (Bitmap.Empty() || !Any(ASelection)) return false;
  // A factor of 0 would divide by zero below; 1 maps every value to itself.
  const int f = std::max<int>(AFactor, 1);
  std::array<uint8_t, 256> table;
  // Rounds to the nearest multiple of the factor, worked out once per value instead of once per
  // pixel. With 100, 160 becomes 200, while 255 goes to 300 and is cut to 255.
  for (int v = 0; v < 256; ++v) table[size_t(v)] = Clamp(int(std::nearbyint(double(v) / f)) * f);
  return Walk(Bitmap, [&](const TPixelRef& p, int&, int&, void*, bool&) {
    for (int c = 0; c < 4; ++c) *p[c] = table[*p[c]];
  });
}

bool TEffecte::Noise(TBitmap& Bitmap, uint8_t Factor, TChannel Channel) { return Noise(Bitmap, Only(Channel), Factor); }
bool TEffecte::Noise(TBitmap& Bitmap, const TSelection& ASelection, uint8_t AFactor) {
  if (Bitmap.Empty() || !Any(ASelection)) return false;
  // Has to return before the distribution is made, as its range would run from 0 to -1, which is
  // not allowed.
  if (AFactor == 0) return true;
  std::uniform_int_distribution<int> draw(0, AFactor - 1);
  return Walk(Bitmap, [&](const TPixelRef& p, int&, int&, void*, bool&) {
    for (int c = 0; c < 4; ++c) {
      if (!ASelection[c]) continue;
      // The difference of two draws centres the noise on zero: a factor of 10 gives -9 to 9.
      // Separate statements fix the order of the draws, and random_ moves on with each, so the
      // outcome depends on earlier calls.
      const int first = draw(random_);
      const int second = draw(random_);
      *p[c] = Clamp(first + *p[c] - second);
    }
  });
}

bool TEffecte::Change(TBitmap& Bitmap, TChannel AChannel, uint8_t AMin, uint8_t AMax, const TPixel& APixel,
                      TChangeType AChangeType) {
  if (Bitmap.Empty()) return false;
  return Walk(Bitmap, [&](const TPixelRef& p, int&, int&, void*, bool&) {
    const uint8_t v = *p[AChannel];
    const bool inside = AMin <= v && v <= AMax;
    // ctEqual replaces pixels whose channel lies in the range, bounds included, and the other type
    // replaces those outside. All four channels are then overwritten, not only the tested one.
    if (inside == (AChangeType == ctEqual))
      for (int c = 0; c < 4; ++c) *p[c] = APixel[c];
  });
}

bool TEffecte::ChangeRange(TBitmap& Bitmap, const TPixel& AMin, const TPixel& AMax, const TPixel& APixel,
                           const TChangeTypes& AChangeTypes, TChangeType AChangeType, bool AAlpha) {
  if (Bitmap.Empty()) return false;
  return Walk(Bitmap, [&](const TPixelRef& p, int&, int&, void*, bool&) {
    // One channel that passes its test is enough for a hit, and ctNotEqual turns that channel's
    // test round. Without AAlpha the fourth channel isn't tested, yet it is still written when the
    // pixel is replaced.
    bool hit = false;
    for (int c = 0; c < (AAlpha ? 4 : 3) && !hit; ++c)
      hit = ((AMin[c] <= *p[c] && *p[c] <= AMax[c]) != (AChangeTypes[c] == ctNotEqual));
    if (hit == (AChangeType == ctEqual))
      for (int c = 0; c < 4; ++c) *p[c] = APixel[c];
  });
}

// ---------------------------------------------------------------- neighbourhoods

namespace {
// Sums of each channel over the window of (x, y) in src, without or with the centre.
struct TWindow {
  std::array<int, 4> Sum{};
  // Counts only pixels inside the bitmap. With radius 1 a corner has 4 with the centre and 3
  // without; a 1 x 1 bitmap without the centre has 0.
  int Count = 0;
};
// Steps four bytes per pixel, so src must already be pf32bit; Blur and Sharpen convert before they
// make their copy.
TWindow WindowSums(const TBitmap& src, int x, int y, int r, bool withCentre) {
  TWindow w;
  const int x0 = std::max(0, x - r), x1 = std::min(src.Width() - 1, x + r);
  const int y0 = std::max(0, y - r), y1 = std::min(src.Height() - 1, y + r);
  for (int yy = y0; yy <= y1; ++yy) {
    const uint8_t* row = src.ScanLine(yy);
    for (int xx = x0; xx <= x1; ++xx) {
      if (!withCentre && xx == x && yy == y) continue;
      const uint8_t* p = row + 4 * xx;
      for (int c = 0; c < 4; ++c) w.Sum[size_t(c)] += p[c];
      ++w.Count;
    }
  }
  return w;
}
}  // namespace

bool TEffecte::Blur(TBitmap& SourceBitmap, TBitmap& TargetBitmap, TRadius Radius, TChannel Channel) {
  return Blur(SourceBitmap, TargetBitmap, Only(Channel), Radius);
}
bool TEffecte::Blur(TBitmap& SourceBitmap, TBitmap& TargetBitmap, const TSelection& ASelection, TRadius ARadius) {
  if (SourceBitmap.Empty() || !Any(ASelection)) return false;
  const int r = std::clamp(ARadius, 1, 5);
  SourceBitmap.SetPixelFormat(vcl::pf32bit);
  TBitmap source = SourceBitmap;  // read from a copy of its own: the target may be the source
  TargetBitmap.Assign(SourceBitmap);
  // The target is walked and changed while every window is read from the untouched copy. Reading
  // the target instead would feed blurred pixels into the windows of later ones.
  return WalkPair(TargetBitmap, source, [&](const TPixelRef& p, int& h, int& v, const TLines&, void*, bool&) {
    const TWindow w = WindowSums(source, h / 4, v, r, true);
    for (int c = 0; c < 4; ++c)
      if (ASelection[c]) *p[c] = uint8_t(w.Sum[size_t(c)] / w.Count);
  });
}

bool TEffecte::Sharpen(TBitmap& SourceBitmap, TBitmap& TargetBitmap, const TSelection& ASelection, TRadius ARadius,
                       uint8_t ADifference, double APercent, TSharpenType ASharpenType) {
  if (SourceBitmap.Empty() || !Any(ASelection)) return false;
  const int r = std::clamp(ARadius, 1, 5);
  SourceBitmap.SetPixelFormat(vcl::pf32bit);
  TBitmap source = SourceBitmap;
  TargetBitmap.Assign(SourceBitmap);
  // Turns a percentage into the 0 to 255 scale of ContrastStep, so 50 becomes 128. It is limited
  // while still a double, since converting an out-of-range double to int is undefined.
  const int increment = int(std::clamp(std::nearbyint(APercent * 255 / 100), -255.0, 255.0));
  return WalkPair(TargetBitmap, source, [&](const TPixelRef& p, int& h, int& v, const TLines&, void*, bool&) {
    const TWindow w = WindowSums(source, h / 4, v, r, false);
    if (w.Count == 0) return;
    for (int c = 0; c < 4; ++c) {
      if (!ASelection[c]) continue;
      const int m = w.Sum[size_t(c)] / w.Count, value = *p[c];
      const int lo = std::clamp(m - ADifference, 0, 255), hi = std::clamp(m + ADifference, 0, 255);
      // Pixels within ADifference of the mean of their neighbours count as smooth and stay
      // unchanged.
      if (value >= lo && value <= hi) continue;
      if (ASharpenType == stBrightness) {
        // Pushes the value further from its neighbours: 200 with a mean of 150 and 10 percent
        // gains 20 and becomes 220. The other type goes by ContrastStep, which moves away from 127
        // and not from the mean.
        const int a = int(std::clamp(std::nearbyint(value * APercent / 100), -1e6, 1e6));
        *p[c] = Clamp(m < value ? value + a : value - a);
      } else {
        *p[c] = ContrastStep(uint8_t(value), increment);
      }
    }
  });
}

// ---------------------------------------------------------------- cells

bool TEffecte::Pixelate(TBitmap& Bitmap, const TSize& Size, TChannel Channel) {
  return Pixelate(Bitmap, Only(Channel), Size);
}

bool TEffecte::Pixelate(TBitmap& Bitmap, const TSelection& ASelection, const TSize& ASize) {
  if (Bitmap.Empty() || !Any(ASelection) || ASize.cx < 1 || ASize.cy < 1) return false;
  // Square cells of the plain grid: the same means, found without a range map.
  if (RangeType == rtRect && !MasksBitmapOf(SizeOf(Bitmap))) return PixelateRect(Bitmap, ASelection, ASize);
  return CellMeans(Bitmap, ASelection, ASize, 1, false, false);
}

bool TEffecte::RoughBlur(TBitmap& Bitmap, const TSize& Size, TRadius Radius, bool Fast, TChannel Channel) {
  return RoughBlur(Bitmap, Only(Channel), Size, Radius, Fast);
}

bool TEffecte::RoughBlur(TBitmap& Bitmap, const TSelection& ASelection, const TSize& ASize, TRadius ARadius,
                         bool AFast) {
  if (Bitmap.Empty() || !Any(ASelection) || ASize.cx < 1 || ASize.cy < 1) return false;
  return CellMeans(Bitmap, ASelection, ASize, std::clamp(ARadius, 1, 5), true, AFast);
}

// Works in two passes over the same range map: the first adds up the pixels of each range, the
// second writes the means back. Both keep to the mask, so masked-out pixels neither change nor
// count towards a mean.
bool TEffecte::CellMeans(TBitmap& Bitmap, const TSelection& sel, const TSize& s, TRadius radius, bool rough,
                         bool fast) {
  const int W = Bitmap.Width(), H = Bitmap.Height();
  // Rounds up so that a cut-off cell at the edge counts: a width of 25 with cells of 10 gives 3
  // across.
  const int across = W / s.cx + (W % s.cx > 0 ? 1 : 0), down = H / s.cy + (H % s.cy > 0 ? 1 : 0);
  // Without TransparentRange, index 0 stands for the background between the shapes and the cells
  // start at 1, so one more slot is needed. This must match the counter in BuildRangeMap.
  const int e = TransparentRange ? 0 : 1;
  const int64_t count64 = int64_t(across) * down + e;
  // An index is stored as a 24-bit colour, so more ranges than that can't be told apart in the
  // map.
  if (count64 <= e || count64 > (int64_t(1) << 24)) return false;
  const size_t count = size_t(count64);
  TRowData rows;
  AllocateRows(rows, sel, count);
  TIntArray counts(count, 0);
  struct TFree {
    TRowData& r;
    ~TFree() { FreeRows(r); }
  } release{rows};
  // The handler captures this by reference; changing it between the two scans is what switches the
  // handler from collecting to writing.
  TPixelateType pass = ptGet;
  // The mean of range j's channel c.
  auto mean = [&](int c, size_t j) { return rows[size_t(c)][j] / counts[j]; };
  THandlerSwap<TScanRangeEvent> swap(
      OnScanRange, [&](const TPixelRef& p, int&, int&, int index, const TRect&, void*, bool&) {
        if (index < 0 || size_t(index) >= count) return;
        const size_t i = size_t(index);
        if (pass == ptGet) {
          for (int c = 0; c < 4; ++c)
            if (sel[c]) rows[size_t(c)][i] += *p[c];
          ++counts[i];
          return;
        }
        if (counts[i] == 0) return;
        if (!rough) {
          for (int c = 0; c < 4; ++c)
            if (sel[c]) *p[c] = uint8_t(mean(c, i));
          return;
        }
        // Ranges are numbered row by row, so adding across moves one cell row down. With 10 across
        // and radius 1, range 25 reads 14 to 16, 24 to 26 and 34 to 36. Fast visits only the
        // outermost rows and the middle one: 3 rows instead of 7 for radius 3.
        const int64_t span = int64_t(radius) * across, step = fast ? span : across;
        for (int c = 0; c < 4; ++c) {
          if (!sel[c]) continue;
          int64_t sum = 0, n = 0;
          for (int64_t f = int64_t(i) - span; f <= int64_t(i) + span; f += step)
            for (int64_t j = f - radius; j <= f + radius; ++j) {
              if (j < 0) continue;
              if (j >= count64) break;
              if (counts[size_t(j)] != 0) {
                // Averages the means of the ranges, so a range with few pixels weighs as much as a
                // full one.
                sum += mean(c, size_t(j));
                ++n;
              }
            }
          if (n) *p[c] = uint8_t(sum / n);
        }
      });
  if (!ScanRange(Bitmap, s, nullptr, nullptr, nullptr)) return false;
  pass = ptSet;
  // Hands back the map built by the first pass, which has the bitmap's size and so isn't drawn a
  // second time.
  return ScanRange(Bitmap, s, nullptr, &rangeBitmap_, nullptr);
}

// Gives the means of the plain grid without a map or handler calls. It doesn't look at the mask,
// so Pixelate may choose it only when no mask applies.
bool TEffecte::PixelateRect(TBitmap& Bitmap, const TSelection& sel, const TSize& s) {
  Bitmap.SetPixelFormat(vcl::pf32bit);
  const int W = Bitmap.Width(), H = Bitmap.Height();
  const int across = W / s.cx + (W % s.cx > 0 ? 1 : 0), down = H / s.cy + (H % s.cy > 0 ? 1 : 0);
  std::vector<uint8_t*> lines(static_cast<size_t>(H));
  // The line pointers are collected before the parallel part, so the bands work on plain memory.
  // Each band owns whole cell rows, and no two bands write the same line.
  for (int y = 0; y < H; ++y) lines[size_t(y)] = Bitmap.ScanLine(y);
  // One band of cell rows per call; the sums of a cell row stay in the band.
  ie::ParallelRows(
      down,
      [&](int r0, int r1) {
        std::vector<int64_t> sums(size_t(across) * 4);
        for (int r = r0; r < r1; ++r) {
          const int y0 = r * s.cy, y1 = std::min(H, y0 + s.cy);
          std::fill(sums.begin(), sums.end(), 0);
          for (int y = y0; y < y1; ++y) {
            const uint8_t* p = lines[size_t(y)];
            for (int cell = 0; cell < across; ++cell) {
              int64_t* sum = &sums[size_t(cell) * 4];
              const int x1 = std::min(W, (cell + 1) * s.cx);
              // Sums one line of one cell in 32 bits and adds it to the 64-bit totals. A whole
              // cell can exceed 32 bits: 5000 x 5000 pixels of 255 make about 6.4 billion.
              uint32_t b = 0, g = 0, red = 0, a = 0;
              // p isn't reset between cells, since each cell continues where the one before it
              // ended on the line.
              for (int x = cell * s.cx; x < x1; ++x, p += 4) {
                b += p[0];
                g += p[1];
                red += p[2];
                a += p[3];
              }
              sum[0] += b;
              sum[1] += g;
              sum[2] += red;
              sum[3] += a;
            }
          }
          std::array<uint8_t, 4> value{};
          for (int cell = 0; cell < across; ++cell) {
            // Counts the pixels really present, as cells at the right and bottom edge may be cut:
            // with a width of 25 and cells of 10 the last one is 5 wide.
            const int64_t n = int64_t(std::min(W, (cell + 1) * s.cx) - cell * s.cx) * (y1 - y0);
            for (int c = 0; c < 4; ++c) sums[size_t(cell) * 4 + size_t(c)] /= n;
          }
          for (int y = y0; y < y1; ++y) {
            uint8_t* p = lines[size_t(y)];
            for (int cell = 0; cell < across; ++cell) {
              for (int c = 0; c < 4; ++c) value[size_t(c)] = uint8_t(sums[size_t(cell) * 4 + size_t(c)]);
              const int x1 = std::min(W, (cell + 1) * s.cx);
              for (int x = cell * s.cx; x < x1; ++x, p += 4)
                for (int c = 0; c < 4; ++c)
                  if (sel[c]) p[c] = value[size_t(c)];
            }
          }
        }
      },
      1);
  return true;
}

// ---------------------------------------------------------------- geometry

bool TEffecte::Turn(TBitmap& SourceBitmap, TBitmap& TargetBitmap, PPixel Background, bool swapSides,
                    const std::function<void(int x, int y, int w, int h, int& tx, int& ty)>& place) {
  if (SourceBitmap.Empty()) return false;
  SourceBitmap.SetPixelFormat(vcl::pf32bit);
  TBitmap copy;
  TBitmap* source = &SourceBitmap;
  // When source and target are one object, the resize and the fill below would destroy the pixels
  // before they are read.
  if (&SourceBitmap == &TargetBitmap) {
    copy = SourceBitmap;
    source = &copy;
  }
  const int W = source->Width(), H = source->Height();
  TargetBitmap.SetPixelFormat(vcl::pf32bit);
  TargetBitmap.SetSize(swapSides ? H : W, swapSides ? W : H);
  // Stays empty on purpose. Passed to the walk it is found too small, and ScanBitmap then fills it
  // from the stored mask, scaled to the source.
  TBitmap mask;
  const bool masking = MaskingInForce();
  if (Background) {
    const bool masked = Masked;
    // The background has to cover the entire target, so masking is off for the fill. Source pixels
    // that the mask later holds back then leave the background visible at their place.
    Masked = false;
    try {
      Fill(TargetBitmap, kAllChannels, *Background);
    } catch (...) {
      Masked = masked;
      throw;
    }
    Masked = masked;
  }
  return WalkPair(
      *source, TargetBitmap,
      [&](const TPixelRef& p, int& h, int& v, const TLines& lines, void*, bool&) {
        int tx = 0, ty = 0;
        // place turns a source position into a target position and must stay inside the target's
        // size, with the sides swapped when swapSides is set, because the result is used as an
        // index unchecked.
        place(h / 4, v, W, H, tx, ty);
        std::memcpy(lines[size_t(ty)] + 4 * tx, p[0], 4);
      },
      masking ? &mask : nullptr);
}

bool TEffecte::Mirror(TBitmap& S, TBitmap& T, PPixel Background) {
  return Turn(S, T, Background, false, [](int x, int y, int w, int, int& tx, int& ty) { tx = w - 1 - x; ty = y; });
}
// Only the rows change places, top for bottom, so this is a flip and not a quarter turn.
bool TEffecte::Rotate(TBitmap& S, TBitmap& T, PPixel Background) {
  return Turn(S, T, Background, false, [](int x, int y, int, int h, int& tx, int& ty) { tx = x; ty = h - 1 - y; });
}
bool TEffecte::RotateAndMirror(TBitmap& S, TBitmap& T, PPixel Background) {
  return Turn(S, T, Background, false,
              [](int x, int y, int w, int h, int& tx, int& ty) { tx = w - 1 - x; ty = h - 1 - y; });
}
// The right column becomes the top row, a quarter turn counterclockwise: with w = 3, x = 2 goes to
// row 0.
bool TEffecte::RotateLeft(TBitmap& S, TBitmap& T, PPixel Background) {
  return Turn(S, T, Background, true, [](int x, int y, int w, int, int& tx, int& ty) { tx = y; ty = w - 1 - x; });
}
// The top row becomes the right column, a quarter turn clockwise.
bool TEffecte::RotateRight(TBitmap& S, TBitmap& T, PPixel Background) {
  return Turn(S, T, Background, true, [](int x, int y, int, int h, int& tx, int& ty) { tx = h - 1 - y; ty = x; });
}

bool TEffecte::RotateCustom(TBitmap& SourceBitmap, TBitmap& TargetBitmap, double ARadians, PPixel Background) {
  if (SourceBitmap.Empty() || !std::isfinite(ARadians)) return false;
  const double twoPi = 2 * M_PI;
  double t = std::fmod(ARadians, twoPi);
  // fmod keeps the sign of the angle, so -90 degrees becomes 270 here. A tiny negative angle can
  // round up to a full turn, which the next line brings back to 0.
  if (t < 0) t += twoPi;
  if (Same(t, twoPi)) t = 0;
  if (Same(t, 0)) {
    TBitmap source = SourceBitmap;
    TargetBitmap.SetPixelFormat(vcl::pf32bit);
    TargetBitmap.SetSize(source.Width(), source.Height());
    if (Background) {
      const bool masked = Masked;
      Masked = false;
      Fill(TargetBitmap, kAllChannels, *Background);
      Masked = masked;
    }
    return Insert(source, TargetBitmap, 0, 0, false);
  }
  // Quarter and half turns move whole pixels exactly and need no rounding of positions. A positive
  // angle turns counterclockwise.
  if (Same(t, M_PI / 2)) return RotateLeft(SourceBitmap, TargetBitmap, Background);
  if (Same(t, M_PI)) return RotateAndMirror(SourceBitmap, TargetBitmap, Background);
  if (Same(t, 3 * M_PI / 2)) return RotateRight(SourceBitmap, TargetBitmap, Background);
  // Folds the angle into the first quadrant, where sine and cosine aren't negative, for the size
  // of the enclosing box: 120 degrees becomes 60. At 30 degrees a 100 x 50 source needs 112 x 93.
  double a;
  if (t < M_PI / 2)
    a = t;
  else if (t < M_PI)
    a = M_PI - t;
  else if (t < 3 * M_PI / 2)
    a = t - M_PI;
  else
    a = twoPi - t;
  SourceBitmap.SetPixelFormat(vcl::pf32bit);
  TBitmap source = SourceBitmap;
  const int W = source.Width(), H = source.Height();
  const double tw = std::nearbyint(W * std::cos(a) + H * std::sin(a));
  const double th = std::nearbyint(W * std::sin(a) + H * std::cos(a));
  // Tested while still double, so the conversion to int below can't overflow.
  if (tw < 1 || th < 1 || tw > 65535 || th > 65535) return false;
  TargetBitmap.SetPixelFormat(vcl::pf32bit);
  TargetBitmap.SetSize(int(tw), int(th));
  if (TargetBitmap.Empty()) return false;
  const bool masked = Masked;
  TBitmap mask;
  const bool masking = MaskingInForce();
  // Off for both the background fill and the rotation of the mask, since neither may itself be
  // limited by the stored mask. Whether masking applies has been noted just before.
  Masked = false;
  try {
    if (Background) Fill(TargetBitmap, kAllChannels, *Background);
    if (masking) {
      TBitmap maskSource = MaskBitmap();
      // The mask is turned by the same angle as the picture. NegativePixel as its background keeps
      // the new corners out of the walk.
      RotateCustom(maskSource, mask, ARadians, &NegativePixel);
    }
  } catch (...) {
    Masked = masked;
    throw;
  }
  Masked = masked;
  const int scx = W / 2, scy = H / 2, tcx = TargetBitmap.Width() / 2, tcy = TargetBitmap.Height() / 2;
  const double c = std::cos(t), s = std::sin(t);
  const int round = std::fegetround();
  // nearbyint follows the current rounding mode, so rounding to nearest is set for the walk, and
  // the destructor restores the former mode even after an exception.
  std::fesetround(FE_TONEAREST);
  struct TRestore {
    int mode;
    ~TRestore() { std::fesetround(mode); }
  } restore{round};
  return WalkPair(
      TargetBitmap, source,
      [&](const TPixelRef& p, int& h, int& v, const TLines& lines, void*, bool&) {
        // Rows count downwards while the rotation takes y as pointing up, hence tcy - v against h
        // / 4 - tcx.
        const double dx = h / 4 - tcx, dy = tcy - v;
        // Works backwards, from each target pixel to the source pixel it comes from. Going
        // forwards, rounding would leave holes in the target.
        const double sx = std::nearbyint(scx + dx * c + dy * s), sy = std::nearbyint(scy + dx * s - dy * c);
        // Corners that the turned source doesn't cover keep what the target held, the background
        // if one was given.
        if (sx < 0 || sy < 0 || sx >= W || sy >= H) return;
        std::memcpy(p[0], lines[size_t(sy)] + 4 * size_t(sx), 4);
      },
      masking ? &mask : nullptr);
}

bool TEffecte::Insert(TBitmap& SourceBitmap, TBitmap& TargetBitmap, int AX, int AY, bool ATransparent) {
  if (SourceBitmap.Empty() || TargetBitmap.Empty()) return false;
  const TSize sourceSize = SizeOf(SourceBitmap), targetSize = SizeOf(TargetBitmap);
  TBitmap part;
  int x = AX, y = AY;
  // x and y come back as the place in the target where the clipped part starts. A source that
  // misses the target gives an empty part and the result false.
  if (!ComputeBitmap(SourceBitmap, part, targetSize, x, y) || part.Empty()) return false;
  TBitmap mask;
  const bool masking = MaskingInForce();
  // Takes the original AX and AY with the full source size, since ComputeMask clips them itself.
  // The already clipped x would give a different size: 50 wide at -10 is a part of 40, but 50 at 0
  // stays 50.
  if (masking) ComputeMask(mask, sourceSize, targetSize, AX, AY);
  return WalkPair(
      part, TargetBitmap,
      [&](const TPixelRef& p, int& h, int& v, const TLines& lines, void*, bool&) {
        uint8_t* t = lines[size_t(y + v)] + 4 * size_t(x + h / 4);
        if (!ATransparent) {
          std::memcpy(t, p[0], 4);
          return;
        }
        const int a = *p[chAlpha];
        // Alpha weighs the target, so 255 keeps the target colour and 0 takes the source. With
        // alpha 51, target 200 and source 100 the result is (51 * 200 + 204 * 100) / 255 = 120.
        for (int c = 0; c < 3; ++c) t[c] = uint8_t((a * t[c] + (255 - a) * *p[c]) / 255);
        t[3] = uint8_t(a);
      },
      masking ? &mask : nullptr);
}

// ---------------------------------------------------------------- planes

bool TEffecte::Separate(TBitmap& SourceBitmap, TGrayBitmap& TargetBitmap, TChannel Channel) {
  TGrayBitmaps grays{};
  grays[Channel] = &TargetBitmap;
  return Separate(SourceBitmap, grays);
}

// Splits the channels into the gray bitmaps given; a null entry leaves that channel out. Pixels
// held back by the mask aren't written to the planes.
bool TEffecte::Separate(TBitmap& Bitmap, const TGrayBitmaps& AGrayBitmaps) {
  if (Bitmap.Empty()) return false;
  std::array<TLines, 4> planes;
  for (int c = 0; c < 4; ++c) {
    TGrayBitmap* g = AGrayBitmaps[size_t(c)];
    if (!g) continue;
    g->UpdatePalette();
    g->SetSize(Bitmap.Width(), Bitmap.Height());
    // Taken after SetSize, which may replace the memory behind the lines.
    for (int y = 0; y < Bitmap.Height(); ++y) planes[size_t(c)].push_back(g->ScanLine(y));
  }
  return Walk(Bitmap, [&](const TPixelRef& p, int& h, int& v, void*, bool&) {
    for (int c = 0; c < 4; ++c)
      if (!planes[size_t(c)].empty()) planes[size_t(c)][size_t(v)][h / 4] = *p[c];
  });
}

bool TEffecte::Assemble(TGrayBitmap& SourceBitmap, TBitmap& TargetBitmap, TChannel Channel) {
  TGrayBitmaps grays{};
  grays[Channel] = &SourceBitmap;
  return Assemble(grays, TargetBitmap);
}

bool TEffecte::Assemble(const TGrayBitmaps& AGrayBitmaps, TBitmap& Bitmap) {
  int w = -1, h = -1;
  for (TGrayBitmap* g : AGrayBitmaps) {
    if (!g) continue;
    g->UpdatePalette();
    // The result takes the smallest width and height among the planes, so reading any of them
    // stays inside it. With no plane at all both remain -1 and the call fails below.
    w = w < 0 ? g->Width() : std::min(w, g->Width());
    h = h < 0 ? g->Height() : std::min(h, g->Height());
  }
  if (w < 1 || h < 1) return false;
  Bitmap.SetPixelFormat(vcl::pf32bit);
  Bitmap.SetSize(w, h);
  std::array<const TGrayBitmap*, 4> planes{};
  for (int c = 0; c < 4; ++c) planes[size_t(c)] = AGrayBitmaps[size_t(c)];
  return Walk(Bitmap, [&](const TPixelRef& p, int& hi, int& v, void*, bool&) {
    // Channels without a plane aren't written and keep what the bitmap holds.
    for (int c = 0; c < 4; ++c)
      if (planes[size_t(c)]) *p[c] = planes[size_t(c)]->ScanLine(v)[hi / 4];
  });
}

// ---------------------------------------------------------------- hidden data

void TEffecte::Import(QByteArray& Stream, TBitmap& Bitmap, TDistributionType DistributionType, TFactor Factor,
                      int Start) {
  // Writes into the bitmap: the lowest bit of each visited byte takes the next bit of the stream.
  // Export finds the data again only with the same distribution, factor and start, and for even
  // distribution the same size, because the step depends on it.
  THandlerSwap<TImportEvent> swap(OnImport, [](uint8_t& data, uint8_t* mem, int index, int bit) {
    data = uint8_t((data & kBitClearMask[0]) | ((mem[index] >> bit) & 1));
  });
  ScanBitmap(Stream, Bitmap, stImport, DistributionType, Factor, Start);
}

void TEffecte::Export(QByteArray& Stream, TBitmap& Bitmap, TDistributionType DistributionType, int Size,
                      TFactor Factor, int Start) {
  const int capacity = GetBitmapCapacity(Bitmap);
  // This check assumes one bit in every bitmap byte. A factor above 1 or a later start needs more
  // room, and the walk makes that check itself and throws if it fails.
  if (Size > capacity) throw EBitmapError("Out of bitmap space");
  // A negative Size asks for as much as the bitmap can hold.
  const qsizetype old = Stream.size(), size = Size < 0 ? capacity : Size;
  Stream.resize(size);
  // The handler sets single bits and keeps the others, so bytes added by the resize first get a
  // defined value.
  if (size > old) std::memset(Stream.data() + old, 0, size_t(size - old));
  THandlerSwap<TExportEvent> swap(OnExport, [](uint8_t data, uint8_t* mem, int index, int bit) {
    mem[index] = uint8_t((mem[index] & kBitClearMask[bit]) | ((data & 1) << bit));
  });
  ScanBitmap(Stream, Bitmap, stExport, DistributionType, Factor, Start);
}

// ---------------------------------------------------------------- pictures

void CopyToTBitmap(const TIEBitmap& picture, TBitmap& bitmap, vcl::TPixelFormat pf) {
  // The picture is const, so a conversion to 24 bits is made on a copy.
  TIEBitmap rgb = picture;
  if (!rgb.IsEmpty() && rgb.PixelFormat() != ie24RGB) rgb.ConvertTo(ie24RGB);
  const bool wide = pf == vcl::pf32bit;
  TBitmap out;
  // Only pf32bit is honoured; any other requested format gives a 24-bit bitmap.
  out.SetPixelFormat(wide ? vcl::pf32bit : vcl::pf24bit);
  out.SetSize(rgb.Width(), rgb.Height());
  if (!out.Empty()) {
    std::vector<uint8_t*> lines(size_t(out.Height()));
    for (int y = 0; y < out.Height(); ++y) lines[size_t(y)] = out.ScanLine(y);
    const TIEBitmap& from = rgb;
    ie::ParallelRows(out.Height(), [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        const uint8_t* s = from.ScanLine(y);
        uint8_t* d = lines[size_t(y)];
        if (!wide) {
          // Copies the pixels of the row only, since padding at the end of a row may differ
          // between the two classes.
          std::memcpy(d, s, size_t(from.Width()) * 3);
          continue;
        }
        for (int x = 0; x < from.Width(); ++x, s += 3, d += 4) {
          d[0] = s[0]; d[1] = s[1]; d[2] = s[2]; d[3] = 255;
        }
      }
    });
  }
  bitmap = out;
}

void DrawToPicture(const TBitmap& bitmap, TIEBitmap& picture, int x, int y) {
  if (bitmap.Empty() || picture.IsEmpty()) return;
  // Converts the caller's picture in place, and it stays 24-bit afterwards. This happens even when
  // the bitmap turns out to lie wholly outside it.
  if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
  TBitmap converted;
  const TBitmap* from = &bitmap;
  // 24-bit and 32-bit bitmaps are read directly; other formats go through a 24-bit copy, so the
  // loop below needs to know only steps of 3 and 4.
  if (bitmap.PixelFormat() != vcl::pf24bit && bitmap.PixelFormat() != vcl::pf32bit) {
    converted = bitmap;
    converted.SetPixelFormat(vcl::pf24bit);
    from = &converted;
  }
  const int step = from->PixelFormat() == vcl::pf32bit ? 4 : 3;
  const QRect area = QRect(x, y, from->Width(), from->Height()).intersected(picture.Rect());
  if (area.isEmpty()) return;
  ie::ParallelRows(picture, area.height(), [&](int r0, int r1) {
    for (int r = r0; r < r1; ++r) {
      const int ty = area.top() + r;
      // Shifts the clipped area back to bitmap coordinates: at x = -5 the area starts at picture
      // column 0 and reads from bitmap column 5.
      const uint8_t* s = from->ScanLine(ty - y) + size_t(area.left() - x) * step;
      uint8_t* d = picture.ScanLine(ty) + size_t(area.left()) * 3;
      for (int i = 0; i < area.width(); ++i, s += step, d += 3) {
        // Replaces the picture's colours outright; the fourth byte of a 32-bit source is passed
        // over and doesn't blend.
        d[0] = s[0]; d[1] = s[1]; d[2] = s[2];
      }
    }
  });
}

}  // namespace effects
