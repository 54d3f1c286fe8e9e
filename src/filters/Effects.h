#pragma once
// The pixel-effect component.
//
// TCustomEffects walks the pixels of a bitmap in 32-bit form (blue, green,
// red, alpha) and hands each one to a handler: optionally only where a mask
// bitmap holds exactly PositivePixel, optionally with the rows of a second
// bitmap (the pair walk), optionally grouped into ranges, a grid of equal
// cells each holding one shape (the range walk). HorzIndex is the byte offset
// of the pixel in its row (column x 4), VertIndex its row; a handler may move
// both to jump. Around the walks it offers helpers that fit, clip and copy
// bitmaps and masks, and a bit walk that hides data in the lowest bit of the
// bitmap bytes.
//
// TEffecte plugs one handler per operation into these walks: colour
// operations, neighbourhood means, cell means over the range map, mirrors and
// turns, insertion, channel planes and hidden data. Every walk it starts puts
// the caller's own handlers (OnScan, OnScanPair, ...) back afterwards, also
// when it fails or throws.
#include <QByteArray>
#include <QPoint>
#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

#include "filters/GrayBitmap.h"
#include "filters/Shape.h"
#include "vcl/Bitmap.h"

class TIEBitmap;

namespace effects {

using vcl::TBitmap;

struct TSize {
  int cx = 0, cy = 0;
  bool operator==(const TSize&) const = default;
};
TSize MakeSize(int cx, int cy);

// Right and bottom are exclusive.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TRect&) const = default;
};

enum TChannel { chBlue, chGreen, chRed, chAlpha };
using TPixel = std::array<uint8_t, 4>;  // blue, green, red, alpha
using PPixel = const TPixel*;
using TPixelRef = std::array<uint8_t*, 4>;
using TSelection = std::array<bool, 4>;
using TLines = std::vector<uint8_t*>;
using TIntArray = std::vector<int>;
// Sums of a channel over a range: 64-bit, so a cell of any size cannot overflow.
using TSumArray = std::vector<int64_t>;

constexpr TSelection kAllChannels{true, true, true, true};
constexpr TSelection kNoChannels{false, false, false, false};
constexpr int kPixelSize = 4;
constexpr uint8_t kBitClearMask[8] = {254, 253, 251, 247, 239, 223, 191, 127};
// Bytes of one pixel of the format (1-bit counts as 1, as the bit walk
// converts such bitmaps to 8-bit first).
int BytesPerPixel(vcl::TPixelFormat pf);

enum TRangeType {
  rtRect, rtEllipse, rtFrame, rtStar5, rtStar6, rtTriangle0, rtTriangle1, rtTriangle2, rtTriangle3, rtRhomb, rtCross
};
struct TPairData {
  TLines Lines;
  void* Data = nullptr;
};
enum TScanType { stImport, stExport };
enum TDistributionType { dtEven, dtCustom };
using TFactor = int;  // 1..

using TScanEvent = std::function<void(const TPixelRef& PixelRef, int& HorzIndex, int& VertIndex, void* Data,
                                      bool& Continue)>;
using TScanPairEvent = std::function<void(const TPixelRef& PixelRef, int& HorzIndex, int& VertIndex,
                                          const TLines& Lines, void* Data, bool& Continue)>;
using TScanRangeEvent = std::function<void(const TPixelRef& PixelRef, int& HorzIndex, int& VertIndex,
                                           int RangeIndex, const TRect& Rect, void* Data, bool& Continue)>;
using TImportEvent = std::function<void(uint8_t& Data, uint8_t* P, int Index, int BitIndex)>;
using TExportEvent = std::function<void(uint8_t Data, uint8_t* P, int Index, int BitIndex)>;

// The two errors the bit walk raises: "No data", "Out of bitmap space".
class EStreamError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
class EBitmapError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TCustomEffects {
public:
  TCustomEffects() = default;
  virtual ~TCustomEffects() = default;
  TCustomEffects(const TCustomEffects&) = delete;
  TCustomEffects& operator=(const TCustomEffects&) = delete;

  // ---- walks ----
  // The bit walk: stImport hands the address of every used bitmap byte to
  // OnImport, stExport its value to OnExport, with the stream's memory, the
  // stream byte (bit i div 8) and the bit (i mod 8). dtEven spreads the bits
  // evenly over the bitmap bytes from Start on; dtCustom uses every Factor-th
  // byte. Throws EStreamError for an empty stream and EBitmapError when the
  // bitmap bytes from Start on cannot hold the bits.
  virtual void ScanBitmap(QByteArray& Stream, TBitmap& Bitmap, TScanType ScanType,
                          TDistributionType DistributionType, TFactor Factor, int Start);
  // The pixel walk. Bitmap becomes 32-bit. Mask: see MaskFor below. False
  // only for an empty bitmap.
  virtual bool ScanBitmap(TBitmap& Bitmap, void* Data, TBitmap* Mask);
  // Walks SourceBitmap with the rows of TargetBitmap (made 32-bit) handed to
  // OnScanPair; the two need not be the same size. False when either is empty.
  virtual bool ScanPair(TBitmap& SourceBitmap, TBitmap& TargetBitmap, void* Data, TBitmap* Mask);
  // The range walk over cells of ASize: each pixel whose range map index is
  // not white goes to OnScanRange with its range index and its grid cell.
  // A Range of Bitmap's size is used as the map, otherwise the map is built
  // anew. False for an empty bitmap or a cell side below 1.
  virtual bool ScanRange(TBitmap& Bitmap, const TSize& ASize, void* AData, TBitmap* Range, TBitmap* Mask);

  virtual bool Fill(TBitmap& Bitmap, TChannel Channel, uint8_t Value) = 0;
  virtual bool Fill(TBitmap& Bitmap, const TSelection& ASelection, const TPixel& APixel) = 0;

  // ---- geometry helpers ----
  // Fits SourceSize's aspect ratio into TargetSize.
  virtual bool AdjustSize(const TSize& SourceSize, TSize& TargetSize);
  virtual bool ComputeBitmap(const TBitmap& SourceBitmap, TBitmap& TargetBitmap, const TSize& TargetSize, int& X,
                             int& Y);
  // Clips a source placed at (X, Y) to a target of TargetSize.
  virtual bool ComputeSize(TSize& SourceSize, const TSize& TargetSize, int& X, int& Y);
  virtual bool CopyBitmap(const TBitmap& SourceBitmap, TBitmap& TargetBitmap, const TSize& TargetSize);
  virtual bool ScaleBitmap(TBitmap& Bitmap, const TSize& Size);
  // The part of MaskBitmap under a source of SourceSize inserted at (X, Y)
  // into a target of TargetSize.
  virtual void ComputeMask(TBitmap& Mask, const TSize& SourceSize, const TSize& TargetSize, int X, int Y);
  // MaskBitmap made TargetSize large: stretched (Scale) or centred; a smaller
  // mask is padded with NegativePixel.
  virtual void ComputeMask(TBitmap& TargetBitmap, const TSize& TargetSize, bool Scale);
  virtual void CorrectMask(const TSize& Size, bool Scale);
  // Data bytes the bitmap can hide, one bit per byte.
  static int GetBitmapCapacity(const TBitmap& Bitmap);

  // ---- properties ----
  bool Masked = false;
  bool TransparentRange = true;
  TBitmap& MaskBitmap() { return maskBitmap_; }
  const TBitmap& MaskBitmap() const { return maskBitmap_; }
  TShapePoints& ShapePoints() { return shapePoints_; }
  TRangeType RangeType = rtRect;
  TImportEvent OnImport;
  TExportEvent OnExport;
  TScanEvent OnScan;
  TScanPairEvent OnScanPair;
  TScanRangeEvent OnScanRange;
  TPixel PositivePixel{255, 255, 255, 255};
  TPixel NegativePixel{0, 0, 0, 0};

  // The range map of the latest range walk (index red + 256 green + 65536 blue).
  const TBitmap& RangeBitmap() const { return rangeBitmap_; }

protected:
  virtual void DoImport(uint8_t& Data, uint8_t* P, int Index, int BitIndex);
  virtual void DoExport(uint8_t Data, uint8_t* P, int Index, int BitIndex);
  virtual void DoScan(const TPixelRef& PixelRef, int& HorzIndex, int& VertIndex, void* Data, bool& Continue);
  virtual void DoScanPair(const TPixelRef& PixelRef, int& HorzIndex, int& VertIndex, const TLines& Lines, void* Data,
                          bool& Continue);
  virtual void DoScanRange(const TPixelRef& PixelRef, int& HorzIndex, int& VertIndex, int RangeIndex,
                           const TRect& Rect, void* Data, bool& Continue);

  // True when Masked is set and MaskBitmap is not empty.
  bool MaskingInForce() const { return Masked && !maskBitmap_.Empty(); }
  // True when a walk over a bitmap of size would consult MaskBitmap.
  bool MasksBitmapOf(const TSize& size) const {
    return MaskingInForce() && maskBitmap_.Width() >= size.cx && maskBitmap_.Height() >= size.cy;
  }
  void BuildRangeMap(int width, int height, const TSize& ASize);

  TBitmap rangeBitmap_;

private:
  TBitmap maskBitmap_;
  TShapePoints shapePoints_;
};

// Puts a handler slot back as it was when the scope ends.
template <class F>
class THandlerSwap {
public:
  THandlerSwap(F& slot, F handler) : slot_(slot), saved_(std::move(slot)) { slot_ = std::move(handler); }
  ~THandlerSwap() { slot_ = std::move(saved_); }
  THandlerSwap(const THandlerSwap&) = delete;
  THandlerSwap& operator=(const THandlerSwap&) = delete;

private:
  F& slot_;
  F saved_;
};

using TIncrement = int;  // -255..255
using TIncrements = std::array<TIncrement, 4>;
enum TChangeType { ctEqual, ctNotEqual };
using TChangeTypes = std::array<TChangeType, 4>;
using TRadius = int;  // 1..5
enum TSharpenType { stBrightness, stContrast };
using TRowData = std::array<TSumArray, 4>;
enum TPixelateType { ptGet, ptSet };
using TGrayBitmaps = std::array<TGrayBitmap*, 4>;

// Every operation but Import and Export returns false, changing nothing, for
// an empty bitmap or a selection without a channel (Fill then changes
// nothing and returns true), or when its walk fails. A channel form works on
// that one channel.
class TEffecte : public TCustomEffects {
public:
  bool Fill(TBitmap& Bitmap, TChannel Channel, uint8_t Value) override;
  bool Fill(TBitmap& Bitmap, const TSelection& ASelection, const TPixel& APixel) override;
  // Hides the stream in bit 0 of the used bitmap bytes (stream bit i = bit
  // i mod 8 of byte i div 8).
  virtual void Import(QByteArray& Stream, TBitmap& Bitmap, TDistributionType DistributionType, TFactor Factor,
                      int Start);
  // Reads it back into a stream of Size bytes, or of GetBitmapCapacity bytes
  // when Size < 0.
  virtual void Export(QByteArray& Stream, TBitmap& Bitmap, TDistributionType DistributionType, int Size,
                      TFactor Factor, int Start);
  // Turns counter-clockwise by ARadians into a target sized to hold the
  // whole picture; Background (when given) fills what the picture leaves.
  virtual bool RotateCustom(TBitmap& SourceBitmap, TBitmap& TargetBitmap, double ARadians, PPixel Background);
  virtual bool RotateLeft(TBitmap& SourceBitmap, TBitmap& TargetBitmap, PPixel Background);
  // Upside down: rows reversed, columns kept.
  virtual bool Rotate(TBitmap& SourceBitmap, TBitmap& TargetBitmap, PPixel Background);
  virtual bool RotateRight(TBitmap& SourceBitmap, TBitmap& TargetBitmap, PPixel Background);
  virtual bool Mirror(TBitmap& SourceBitmap, TBitmap& TargetBitmap, PPixel Background);
  // Half turn.
  virtual bool RotateAndMirror(TBitmap& SourceBitmap, TBitmap& TargetBitmap, PPixel Background);
  virtual bool Invert(TBitmap& Bitmap, TChannel Channel);
  virtual bool Invert(TBitmap& Bitmap, const TSelection& ASelection);
  // value + increment, clamped, or wrapping round 256 where the border is ignored.
  virtual bool Increase(TBitmap& Bitmap, TChannel Channel, TIncrement Increment, bool IgnoreBorder);
  virtual bool Increase(TBitmap& Bitmap, const TSelection& ASelection, const TSelection& AIgnoreBorders,
                        const TIncrements& AIncrements);
  // value - increment x (127 - value) div 255, clamped.
  virtual bool Contrast(TBitmap& Bitmap, TChannel Channel, TIncrement Increment);
  virtual bool Contrast(TBitmap& Bitmap, const TSelection& ASelection, const TIncrements& AIncrements);
  virtual bool Saturation(TBitmap& Bitmap, TChannel Channel, uint8_t Factor);
  virtual bool Saturation(TBitmap& Bitmap, const TSelection& ASelection, uint8_t AFactor);
  virtual bool Solorize(TBitmap& Bitmap, TChannel Channel, uint8_t Factor);
  virtual bool Solorize(TBitmap& Bitmap, const TSelection& ASelection, uint8_t AFactor);
  virtual bool Posterize(TBitmap& Bitmap, TChannel Channel, uint8_t Factor);
  virtual bool Posterize(TBitmap& Bitmap, const TSelection& ASelection, uint8_t AFactor);
  virtual bool Blur(TBitmap& SourceBitmap, TBitmap& TargetBitmap, TRadius Radius, TChannel Channel);
  virtual bool Blur(TBitmap& SourceBitmap, TBitmap& TargetBitmap, const TSelection& ASelection, TRadius ARadius);
  virtual bool Noise(TBitmap& Bitmap, uint8_t Factor, TChannel Channel);
  virtual bool Noise(TBitmap& Bitmap, const TSelection& ASelection, uint8_t AFactor);
  virtual bool Change(TBitmap& Bitmap, TChannel AChannel, uint8_t AMin, uint8_t AMax, const TPixel& APixel,
                      TChangeType AChangeType);
  virtual bool ChangeRange(TBitmap& Bitmap, const TPixel& AMin, const TPixel& AMax, const TPixel& APixel,
                           const TChangeTypes& AChangeTypes, TChangeType AChangeType, bool AAlpha);
  virtual bool Sharpen(TBitmap& SourceBitmap, TBitmap& TargetBitmap, const TSelection& ASelection, TRadius ARadius,
                       uint8_t ADifference, double APercent, TSharpenType ASharpenType);
  // Each range (RangeType, cells of Size) takes the mean of its pixels.
  virtual bool Pixelate(TBitmap& Bitmap, const TSize& Size, TChannel Channel);
  virtual bool Pixelate(TBitmap& Bitmap, const TSelection& ASelection, const TSize& ASize);
  // Each range takes the mean of the neighbouring ranges' means.
  virtual bool RoughBlur(TBitmap& Bitmap, const TSize& Size, TRadius Radius, bool Fast, TChannel Channel);
  virtual bool RoughBlur(TBitmap& Bitmap, const TSelection& ASelection, const TSize& ASize, TRadius ARadius,
                         bool AFast);
  // SourceBitmap into TargetBitmap at (AX, AY); ATransparent blends by the
  // source's alpha (255 keeps the target).
  virtual bool Insert(TBitmap& SourceBitmap, TBitmap& TargetBitmap, int AX, int AY, bool ATransparent);
  virtual bool Separate(TBitmap& SourceBitmap, TGrayBitmap& TargetBitmap, TChannel Channel);
  virtual bool Separate(TBitmap& Bitmap, const TGrayBitmaps& AGrayBitmaps);
  virtual bool Assemble(TGrayBitmap& SourceBitmap, TBitmap& TargetBitmap, TChannel Channel);
  virtual bool Assemble(const TGrayBitmaps& AGrayBitmaps, TBitmap& Bitmap);

protected:
  // A selection naming at least one channel outside channels.
  static bool HasChannelOutside(const TSelection& ASelection, const TSelection& channels);
  static void AllocateRows(TRowData& rows, const TSelection& ASelection, size_t length);
  static void FreeRows(TRowData& rows);
  static uint8_t ContrastStep(uint8_t value, int increment);

private:
  // Walks Bitmap with handler in OnScan (the caller's put back afterwards).
  bool Walk(TBitmap& Bitmap, TScanEvent handler, TBitmap* Mask = nullptr);
  bool WalkPair(TBitmap& Source, TBitmap& Target, TScanPairEvent handler, TBitmap* Mask = nullptr);
  // Sizes and prepares the target of a mirror or turn; the mask to walk with.
  bool Turn(TBitmap& SourceBitmap, TBitmap& TargetBitmap, PPixel Background, bool swapSides,
            const std::function<void(int x, int y, int w, int h, int& tx, int& ty)>& place);
  bool PixelateRect(TBitmap& Bitmap, const TSelection& ASelection, const TSize& ASize);
  bool CellMeans(TBitmap& Bitmap, const TSelection& ASelection, const TSize& ASize, TRadius radius, bool rough,
                 bool fast);

  std::mt19937 random_{std::random_device{}()};
};

// The 24-bit picture as a bitmap of format pf (pf24bit or pf32bit; 32-bit
// gets alpha 255).
void CopyToTBitmap(const TIEBitmap& picture, TBitmap& bitmap, vcl::TPixelFormat pf = vcl::pf24bit);
// The bitmap's blue, green and red drawn onto the 24-bit picture at (x, y),
// clipped; the picture's alpha is not touched.
void DrawToPicture(const TBitmap& bitmap, TIEBitmap& picture, int x = 0, int y = 0);

}  // namespace effects
