// The colour corrections that run on the whole picture at a slider release
// or at OK, on the 6000 x 4000 photo in one run beside their peers, all in
// memory: the channel mixer's pass (grey output, yellow filter weights 34 %,
// 66 %, 0 %; and the red output alone) beside libvips' recomb with the same
// matrix cast back to bytes; the black-and-white threshold at 128 beside a
// plain copy of the picture (the memory-bandwidth bound, on one core and on
// all) and ImageMagick's -threshold 50 % (a process, its plain copy
// subtracted: BenchConvert.h); the colour temperature at 3500 K (the
// correction dialog's work when only the temperature moved) beside libvips'
// linear with the same gain per band. The machine's load is printed with the
// figures: on a shared machine they move with it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <thread>

#include "BenchConvert.h"
#include "BenchPeers.h"
#include "BenchPictures.h"
#include "adjust/ChannelMixer.h"
#include "imagepack/IEColorOps.h"
#include "imagepack/IEParallel.h"

namespace {

using mvbench::Photo;

constexpr channelmix::TWeights kYellow{34, 66, 0};
constexpr int kKelvin = 3500;

// A picture of its own pixels, made outside the timing, as the dialogs'
// restored snapshots are once written.
TIEBitmap OwnCopy() {
  TIEBitmap b = Photo();
  b.Detach();
  return b;
}

void BM_Copy(benchmark::State& s) { mvbench::TimePlainCopy(s, Photo()); }
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

void BM_ParallelCopy(benchmark::State& s) { mvbench::TimeParallelCopy(s, Photo()); }
BENCHMARK(BM_ParallelCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

void BM_OursMixer(benchmark::State& s) {
  TIEBitmap target = OwnCopy();
  for (auto _ : s) mvbench::TimeRun("mixer", [&] { channelmix::Mix(Photo(), target, kYellow, channelmix::Grey); });
  benchmark::DoNotOptimize(target.Bits());
}
BENCHMARK(BM_OursMixer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

// One output channel written, the others kept: the red output.
void BM_OursMixerRed(benchmark::State& s) {
  TIEBitmap target = OwnCopy();
  for (auto _ : s) mvbench::TimeRun("mixer red", [&] { channelmix::Mix(Photo(), target, kYellow, channelmix::Red); });
  benchmark::DoNotOptimize(target.Bits());
}
BENCHMARK(BM_OursMixerRed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

// f(picture) on a fresh copy of the photo at each iteration, timed under key.
template <class F>
void TimeInPlace(benchmark::State& s, const char* key, F f) {
  for (auto _ : s) {
    TIEBitmap b = OwnCopy();
    mvbench::TimeRun(key, [&] { f(b); });
    benchmark::DoNotOptimize(b.Bits());
  }
}

void BM_OursThreshold(benchmark::State& s) {
  TimeInPlace(s, "threshold", [](TIEBitmap& b) { IEConvertToBWThreshold(b, 128); });
}
BENCHMARK(BM_OursThreshold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

// "Durchschnitt": the threshold taken from the picture's mean colour first.
void BM_OursThresholdAuto(benchmark::State& s) {
  TimeInPlace(s, "threshold auto", [](TIEBitmap& b) { IEConvertToBWThreshold(b, -1); });
}
BENCHMARK(BM_OursThresholdAuto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

// On one core, like the plain copy: the pass's own cost per pixel, apart
// from how its bands are scheduled on a busy machine.
void BM_OursThresholdOneThread(benchmark::State& s) {
  const ie::TInlineRows oneThread;
  TimeInPlace(s, "threshold 1", [](TIEBitmap& b) { IEConvertToBWThreshold(b, 128); });
}
BENCHMARK(BM_OursThresholdOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

void BM_OursTemperature(benchmark::State& s) {
  TimeInPlace(s, "temperature", [](TIEBitmap& b) { IEAdjustTemperature(b, kKelvin); });
}
BENCHMARK(BM_OursTemperature)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

void BM_ConvertThreshold(benchmark::State& s) {
  for (auto _ : s)
    if (!mvbench::TimeConvert("convert threshold", {"-threshold", "50%"})) s.SkipWithError("convert missing or failed");
}
BENCHMARK(BM_ConvertThreshold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

#ifdef MV_HAVE_VIPS
const mvbench::VipsPicture& VipsPhoto() {
  static const mvbench::VipsPicture pic(Photo());
  return pic;
}

// vips' bands are red, green, blue: every output band the same weighted sum,
// in percent as the mixer's weights, then cast to bytes (clamped) as ours.
void BM_VipsRecomb(benchmark::State& s) {
  const double w[3] = {kYellow.red / 100.0, kYellow.green / 100.0, kYellow.blue / 100.0};
  const double m[9] = {w[0], w[1], w[2], w[0], w[1], w[2], w[0], w[1], w[2]};
  VipsImage* matrix = vips_image_new_matrix_from_array(3, 3, m, 9);
  for (auto _ : s)
    mvbench::TimeRun("vips recomb", [&] {
      mvbench::VipsRun(VipsPhoto(), [&](VipsImage* in, VipsImage** out) {
        VipsImage* mixed = nullptr;
        if (vips_recomb(in, &mixed, matrix, nullptr)) return -1;
        const int r = vips_cast_uchar(mixed, out, nullptr);
        g_object_unref(mixed);
        return r;
      });
    });
  g_object_unref(matrix);
}
BENCHMARK(BM_VipsRecomb)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

// The gain of each band as the temperature's table takes white.
void BM_VipsLinear(benchmark::State& s) {
  const TIEChannelTables t = IETemperatureTables(kKelvin);
  double a[3] = {t.R[255] / 255.0, t.G[255] / 255.0, t.B[255] / 255.0}, b[3] = {0, 0, 0};
  for (auto _ : s)
    mvbench::TimeRun("vips linear", [&] {
      mvbench::VipsRun(VipsPhoto(), [&](VipsImage* in, VipsImage** out) {
        return vips_linear(in, out, a, b, 3, "uchar", TRUE, nullptr);
      });
    });
}
BENCHMARK(BM_VipsLinear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
#endif

// The load averages of the machine (1, 5, 15 minutes) as one line.
std::string Load() {
  double l[3] = {0, 0, 0};
  FILE* f = std::fopen("/proc/loadavg", "r");
  const bool ok = f && std::fscanf(f, "%lf %lf %lf", &l[0], &l[1], &l[2]) == 3;
  if (f) std::fclose(f);
  if (!ok) return "unknown";
  char out[64];
  std::snprintf(out, sizeof out, "%.2f %.2f %.2f", l[0], l[1], l[2]);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string before = Load();
  return mvbench::RunWithReport(argc, argv, "Channel mixer, threshold and colour temperature, 6000 x 4000, medians:", [&] {
    std::printf("  machine load (1, 5, 15 min) before the run %s, after it %s, on %u cores\n", before.c_str(),
                Load().c_str(), std::thread::hardware_concurrency());
    mvbench::PrintRatio("channel mixer, grey output", "mixer", "vips recomb", "vips", 1.5);
    mvbench::PrintRatio("channel mixer, red output", "mixer red", "vips recomb", "vips", 1.5);
    mvbench::PrintRatio("threshold 128 vs plain copy", "threshold", "copy", "copy", 1.5);
    mvbench::PrintRatio("threshold 128 vs copy on all cores", "threshold", "copy mt", "copy mt", 1.5);
    mvbench::PrintRatio("threshold 128, one core, vs plain copy", "threshold 1", "copy", "copy");
    mvbench::PrintRatio("threshold 128", "threshold", "convert threshold", "convert", 1.5);
    mvbench::PrintRatio("threshold from the mean colour", "threshold auto", "convert threshold", "convert", 1.5);
    mvbench::PrintRatio("colour temperature 3500 K", "temperature", "vips linear", "vips", 1.5);
  });
}
