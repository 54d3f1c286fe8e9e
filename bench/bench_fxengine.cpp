// The effect engine on a 6000 x 4000 picture: its own cost (a copy effect
// against libvips' copy into memory) and how it scales (a fixed per-pixel
// effect from one thread to all cores, up to 8).
#include <cstring>

#include "BenchEngine.h"
#include "fxengine/GfxTables.h"

namespace {

using namespace fx;

void CopyBlock(TGfxBlock& b) {
  for (int y = b.rect.top; y <= b.rect.bottom; ++y)
    std::memcpy(b.DstRow(y), b.SrcRow(y) + 3 * b.rect.left, size_t(b.rect.Width()) * 3);
}

// A fixed amount of arithmetic per pixel: YCbCr there and back with a luma curve.
void PerPixel(TGfxBlock& b) {
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    const uint8_t* s = b.SrcRow(y) + 3 * b.rect.left;
    uint8_t* d = b.DstRow(y);
    for (int x = 0; x < b.rect.Width(); ++x, s += 3, d += 3) {
      TGfxYCrCb c = GfxToYCbCr(s[2], s[1], s[0]);
      for (int k = 0; k < 8; ++k) c.Y = uint8_t((c.Y * c.Y + 255 * 64) >> 8 & 255);
      const TRGB o = GfxFromYCbCr(c.Y, c.Cr, c.Cb);
      d[0] = o.b;
      d[1] = o.g;
      d[2] = o.r;
    }
  }
}

std::span<const TGfxEffect> BenchTable() {
  static const TGfxEffect rows[] = {{0, "Copy", CopyBlock, nullptr, 0, {}}, {1, "PerPixel", PerPixel, nullptr, 0, {}}};
  return rows;
}

TGfxValues Id(int id) {
  TGfxValues v;
  v.GfxId = id;
  return v;
}

void BM_EngineCopy(benchmark::State& s) { mvbench::RunEngine(s, "copy", BenchTable(), Id(0)); }
void BM_EnginePerPixel(benchmark::State& s) { mvbench::RunEngine(s, "perpixel", BenchTable(), Id(1)); }
BENCHMARK(BM_EngineCopy)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_EnginePerPixel)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

#ifdef MV_HAVE_VIPS
void BM_VipsCopy(benchmark::State& s) {
  mvbench::RunVips(s, "vipscopy", [](VipsImage* in, VipsImage** out) { return vips_copy(in, out, nullptr); });
}
BENCHMARK(BM_VipsCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
#endif

}  // namespace

int main(int argc, char** argv) {
  return mvbench::EngineBenchMain(argc, argv, [] {
    mvbench::PrintRatio("copy effect vs vips copy", "copy/all", "vipscopy", "vips", 1.3);
    mvbench::PrintSpeedUp("per-pixel effect", "perpixel", 0.6);
  });
}
