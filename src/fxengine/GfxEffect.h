#pragma once
// What an engine effect sees: the request record, the parameters its
// dispatch row picks from it, and the block it computes. Every effect is one
// routine that reads the whole source picture and writes its claimed block
// into the block buffer; it never reads another block's result, so blocks can
// be computed in any order on any thread.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "fxengine/GfxRandom.h"
#include "fxengine/GfxTables.h"
#include "imagepack/TIEBitmap.h"

namespace fx {

// One effect request, filled by the parameter controls: the slot numbers are
// the order in which controls of a kind appear in the effect's description.
struct TGfxValues {
  int GfxId = 0;                       // effect number 0..28
  std::array<int, 10> GfxInt{};        // lists, whole-number sliders and angles
  std::array<float, 10> GfxFloat{};    // sliders with decimals (Single)
  std::array<bool, 12> GfxBool{};      // check boxes
  std::array<uint32_t, 10> GfxColors{};  // colours, red in the low byte
  uint8_t GfxRadio = 0;                // number of the checked radio button
};

constexpr int kGfxEffectCount = 29;
constexpr int kGfxMaxParams = 5;

// Where one routine parameter comes from: 'I' GfxInt, 'F' GfxFloat, 'B' GfxBool.
struct TGfxSlot {
  char kind = 0;
  uint8_t index = 0;
  const char* meaning = "";
};

// The parameters of one request in the order the routine takes them,
// resolved through its dispatch row. Whole numbers and Singles are both held
// exactly in a double.
class TGfxArgs {
public:
  TGfxArgs() = default;
  TGfxArgs(std::initializer_list<double> v);
  int Int(int k) const { return int(v_[size_t(k)]); }
  float Single(int k) const { return float(v_[size_t(k)]); }
  bool Bool(int k) const { return v_[size_t(k)] != 0; }
  static TGfxArgs Resolve(std::span<const TGfxSlot> from, const TGfxValues& v);

private:
  std::array<double, kGfxMaxParams> v_{};
};

// The claimed block, inclusive picture coordinates, and where it goes.
struct TGfxBlock {
  const TIEBitmap& src;  // the whole 24-bit source picture
  TGfxRect rect;         // sX, sY, eX, eY
  uint8_t* dst;          // block pixel (x, y) at row y - sY, column x - sX
  int dstPitch;
  const TGfxArgs& args;
  uint64_t seed;         // this block's generator seed (GfxRandom.h)
  const void* shared;    // the run's prepared data, or null

  int W() const { return src.Width(); }
  int H() const { return src.Height(); }
  const uint8_t* SrcRow(int y) const { return src.ScanLine(y); }
  uint8_t* DstRow(int y) { return dst + size_t(y - rect.top) * size_t(dstPitch); }
  TGfxRandom Random() const { return TGfxRandom(seed); }
  template <class T>
  const T& Shared() const { return *static_cast<const T*>(shared); }
};

// Writes the block's part of a region-sized 24-bit buffer (region-local rows
// `pitch` bytes apart) into the block buffer.
inline void GfxStoreBlock(const uint8_t* region, int pitch, const TGfxRect& regionRect, TGfxBlock& b) {
  const size_t bytes = size_t(b.rect.Width()) * 3;
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    const uint8_t* s = region + size_t(y - regionRect.top) * size_t(pitch) + size_t(b.rect.left - regionRect.left) * 3;
    std::copy(s, s + bytes, b.DstRow(y));
  }
}

// Copies the block unchanged (effects whose settings make them identities).
inline void GfxCopyBlock(TGfxBlock& b) {
  const size_t bytes = size_t(b.rect.Width()) * 3;
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    const uint8_t* s = b.SrcRow(y) + size_t(b.rect.left) * 3;
    std::copy(s, s + bytes, b.DstRow(y));
  }
}

using TGfxRoutine = void (*)(TGfxBlock& block);
// Work of a run that does not depend on any block (statistics of the source,
// a summed-area table): computed once per run, read by every worker.
using TGfxPrepare = std::shared_ptr<const void> (*)(const TIEBitmap& src, const TGfxArgs& args);

// How many rows above and below its rectangle a routine reads (through a
// margin region), for a routine whose result does not depend on the
// rectangle it is given beyond that (recursive blurs: within one level where
// a margin cuts their tails off). The engine may then hand a block out in
// strips; the reach tells it how much a strip costs on top of its rows.
using TGfxReach = int (*)(const TGfxArgs& args);

// One row of the dispatch table.
struct TGfxEffect {
  int id = 0;
  const char* routineName = "";
  TGfxRoutine routine = nullptr;  // null: not available yet
  TGfxPrepare prepare = nullptr;
  uint8_t slotCount = 0;
  std::array<TGfxSlot, kGfxMaxParams> params{};
  TGfxReach reach = nullptr;  // null: computed in whole blocks (e.g. noise drawn per block)
  std::span<const TGfxSlot> Slots() const { return {params.data(), slotCount}; }
};

// The 29 effects by number: routine and parameter slots.
std::span<const TGfxEffect> GfxDispatchTable();

// Runs one effect row on one rectangle of src (every pixel in it is
// computed), as a worker does for a block. The result has the rectangle's size.
TIEBitmap GfxRunOnRect(const TGfxEffect& effect, const TIEBitmap& src, const TGfxRect& rect,
                       const TGfxValues& values, uint64_t seed = 0, int blockIndex = 0);

}  // namespace fx
