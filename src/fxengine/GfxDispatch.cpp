// The dispatch table: effect number -> routine -> where each of its
// parameters comes from in the request. A routine reads its parameters only
// through its row (TGfxArgs in row order), so this table is the one place
// that binds a control of the catalogue to a routine argument.
#include <algorithm>
#include <cmath>

#include "fxengine/GfxArtistic.h"
#include "fxengine/GfxBlur.h"
#include "fxengine/GfxDetail.h"
#include "fxengine/GfxEffect.h"
#include "fxengine/GfxTone.h"

namespace fx {
namespace {

// n is the position in the request's array of that kind, not the position among the routine's
// arguments; that one follows from the order of the row's list.
constexpr TGfxSlot I(uint8_t n, const char* meaning) { return TGfxSlot{'I', n, meaning}; }
constexpr TGfxSlot F(uint8_t n, const char* meaning) { return TGfxSlot{'F', n, meaning}; }
constexpr TGfxSlot B(uint8_t n, const char* meaning) { return TGfxSlot{'B', n, meaning}; }

constexpr TGfxEffect Row(int id, const char* name, TGfxRoutine fn, TGfxPrepare prep,
                         std::initializer_list<TGfxSlot> params, TGfxReach reach = nullptr) {
  TGfxEffect e;
  e.id = id;
  e.routineName = name;
  e.routine = fn;
  e.prepare = prep;
  // List order becomes argument order: GfxZoomBlur's row starts with I(1), so its argument 0 is
  // GfxInt[1] and its argument 3 is GfxInt[0]. A list must not exceed kGfxMaxParams, the size of
  // params.
  for (const TGfxSlot& s : params) e.params[e.slotCount++] = s;
  e.reach = reach;
  return e;
}

// Reaches of the routines that may run in strips (GfxEffect.h): pixel
// routines and those that read the source directly read no margin copy.
int NoMargin(const TGfxArgs&) { return 0; }
// The index counts resolved arguments, not request slots, so reordering a row's list means
// changing its reach function too. The value only decides how finely the engine cuts blocks; the
// routine sets its own margin.
int RadiusArg0(const TGfxArgs& a) { return std::max(0, a.Int(0)); }
int RadiusArg1(const TGfxArgs& a) { return std::max(0, a.Int(1)); }
// Rounded up to whole rows: a radius of 2.3 reaches 3.
int RadiusSingle1(const TGfxArgs& a) { return int(std::ceil(std::max(0.0f, a.Single(1)))); }
// Matches the fixed margin of 5 that GfxClarity takes, so the two belong together. The engine then
// wants strips of at least 80 rows, and a block 200 rows high is cut in two.
int FiveRows(const TGfxArgs&) { return 5; }

// A row without a routine would be reported as unavailable by the engine
// instead of computing anything.
const TGfxEffect kTable[kGfxEffectCount] = {
    Row(0, "GfxMedian", GfxMedian, nullptr, {I(0, "kernel shape"), I(1, "radius"), I(2, "percentile")}, RadiusArg1),
    Row(1, "GfxBoxBlur", GfxBoxBlur, nullptr, {I(0, "radius"), I(1, "iterations")}),
    Row(2, "GfxShadowHighlights", GfxShadowHighlights, GfxShadowHighlightsPrepare,
        {I(0, "highlight"), I(1, "shadow"), I(2, "whites"), I(3, "blacks"), B(0, "use HSV value")}, NoMargin),
    Row(3, "GfxZoomBlur", GfxZoomBlur, nullptr,
        {I(1, "strength"), F(0, "origin x"), F(1, "origin y"), I(0, "quality")}, NoMargin),
    Row(4, "GfxColorHalftone", GfxColorHalftone, nullptr,
        {F(0, "radius"), I(0, "cyan angle"), I(1, "magenta angle"), I(2, "yellow angle")}),
    Row(5, "GfxTiltShift", GfxTiltShift, GfxTiltShiftPrepare, {I(0, "radius"), I(1, "angle"), F(0, "length")}),
    Row(6, "GfxOilPaint", GfxOilPaint, nullptr, {I(0, "radius"), I(1, "levels")}),
    Row(7, "GfxGlassTiles", GfxGlassTiles, nullptr, {I(0, "angle"), I(1, "square size"), I(2, "curvature")}),
    Row(8, "GfxSepia", GfxSepia, GfxSepiaPrepare, {I(0, "strength")}, NoMargin),
    Row(9, "GfxHybridMedian", GfxHybridMedian, nullptr, {I(0, "level")}),
    Row(10, "GfxAdjustColor", GfxAdjustColor, nullptr, {I(0, "brightness"), I(1, "contrast"), I(2, "saturation")}, NoMargin),
    Row(11, "GfxPointBlur", GfxPointBlur, nullptr,
        {I(0, "quality"), I(1, "length"), F(0, "origin x"), F(1, "origin y")}, NoMargin),
    Row(12, "GfxSharpen", GfxSharpen, nullptr, {I(0, "strength")}, RadiusArg0),
    Row(13, "GfxKaleidoscope", GfxKaleidoscope, nullptr,
        {I(0, "mirrors"), I(1, "primary angle"), I(2, "secondary angle"), I(3, "radius")}),
    Row(14, "GfxGaussianIIR", GfxGaussianIIR, nullptr, {I(0, "iterations"), F(0, "radius")}, RadiusSingle1),
    Row(15, "GfxUnsharp", GfxUnsharp, nullptr, {I(0, "radius"), I(1, "amount")}, RadiusArg0),
    Row(16, "GfxMotionBlur", GfxMotionBlur, nullptr, {I(0, "angle"), I(1, "amount")}, NoMargin),
    Row(17, "GfxSketch", GfxSketch, nullptr, {I(0, "level"), I(1, "angle"), I(2, "radius"), I(3, "strength")}),
    Row(18, "GfxFilmStock", GfxFilmStock, GfxFilmStockPrepare, {I(0, "ISO")}, NoMargin),
    Row(19, "GfxSelectiveBlur", GfxSelectiveBlur, nullptr, {I(0, "threshold"), F(0, "radius")}),
    Row(20, "GfxTiltShift2", GfxTiltShift2, nullptr,
        {I(0, "quality (passes - 1)"), I(1, "radius"), I(2, "tilt"), F(0, "length")}),
    Row(21, "GfxDiffuse", GfxDiffuse, nullptr, {I(0, "tries"), I(1, "distance"), I(2, "strength")}),
    Row(22, "GfxHistEqualize", GfxHistEqualize, GfxHistEqualizePrepare, {I(0, "strength")}, NoMargin),
    Row(23, "GfxPaint", GfxPaint, nullptr, {I(0, "angle"), I(1, "radius"), I(2, "strength")}),
    Row(24, "GfxCrossBlur", GfxCrossBlur, nullptr, {I(0, "angle"), I(1, "amount")}, NoMargin),
    Row(25, "GfxCanny", GfxCanny, nullptr, {I(0, "low threshold"), F(0, "radius"), I(1, "high threshold")}),
    Row(26, "GfxClarity", GfxClarity, nullptr, {I(0, "amount")}, FiveRows),
    Row(27, "GfxVignette", GfxVignette, nullptr, {I(0, "amount")}, NoMargin),
    Row(28, "GfxExposureContrast", GfxExposureContrast, nullptr, {I(0, "exposure"), I(1, "contrast")}, NoMargin),
};

}  // namespace

// The engine looks rows up by id and its runs keep pointers to them, so a table must outlive the
// engine's runs; this one has static storage.
std::span<const TGfxEffect> GfxDispatchTable() { return kTable; }

TGfxArgs::TGfxArgs(std::initializer_list<double> v) {
  // Values beyond kGfxMaxParams are dropped and omitted ones stay 0.
  size_t k = 0;
  for (double d : v)
    if (k < v_.size()) v_[k++] = d;
}

// Arguments without a slot stay 0. For GfxTiltShift, GfxInt starting 8, 30 and GfxFloat starting
// 0.25 resolve to 8, 30, 0.25, 0, 0.
TGfxArgs TGfxArgs::Resolve(std::span<const TGfxSlot> from, const TGfxValues& v) {
  TGfxArgs a;
  for (size_t k = 0; k < from.size() && k < a.v_.size(); ++k) {
    const TGfxSlot& s = from[k];
    switch (s.kind) {
      // The modulo keeps the read inside the array whatever index a row names: 12 would read
      // GfxInt[2].
      case 'I': a.v_[k] = v.GfxInt[s.index % v.GfxInt.size()]; break;
      case 'F': a.v_[k] = v.GfxFloat[s.index % v.GfxFloat.size()]; break;
      case 'B': a.v_[k] = v.GfxBool[s.index % v.GfxBool.size()] ? 1 : 0; break;
      default: break;
    }
  }
  return a;
}

// Runs on the caller's thread and prepares shared data on each call. Unlike the engine it neither
// converts src, which must already be 24-bit, nor catches exceptions. The rectangle must lie
// inside the picture; an empty one, or a row without a routine, yields an empty bitmap. To repeat
// an engine block that draws random numbers, pass the engine's seed and the block's grid number,
// row * 5 + column.
TIEBitmap GfxRunOnRect(const TGfxEffect& effect, const TIEBitmap& src, const TGfxRect& rect,
                       const TGfxValues& values, uint64_t seed, int blockIndex) {
  TIEBitmap out;
  if (rect.Empty() || !effect.routine) return out;
  out.Allocate(rect.Width(), rect.Height(), ie24RGB);
  // The block holds a reference to these arguments, so they must live until the routine returns.
  const TGfxArgs args = TGfxArgs::Resolve(effect.Slots(), values);
  // The block gets a bare pointer to the prepared data; this local owner keeps the data alive
  // during the routine.
  std::shared_ptr<const void> shared = effect.prepare ? effect.prepare(src, args) : nullptr;
  // The pitch is the bitmap's own row length, whereas engine workers pass width * 3, so routines
  // must step rows by dstPitch.
  TGfxBlock block{src, rect, out.Bits(), out.RowLen(), args,
                  TGfxRandom::BlockSeed(seed, blockIndex), shared.get()};
  effect.routine(block);
  return out;
}

}  // namespace fx
