#pragma once
// Ratios of our routines to a named peer, measured in the same run and
// printed after the benchmarks: each side records its wall times under a key,
// and the report divides our median by the peer's. Peers that run in memory
// (libvips' C interface) are timed the same way as ours: input ready in
// memory, output computed into memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#ifdef MV_HAVE_VIPS
// glib names a member "signals", which Qt's headers make a keyword.
#pragma push_macro("signals")
#undef signals
#include <vips/vips.h>
#pragma pop_macro("signals")
#endif

#include "imagepack/IEParallel.h"
#include "imagepack/TIEBitmap.h"

namespace mvbench {

inline std::map<std::string, std::vector<double>>& Times() {
  static std::map<std::string, std::vector<double>> m;
  return m;
}

// When each time was recorded, in the order of all records of the program:
// the times of one key that follow each other without a record of another
// key between them form one burst (one repetition of one benchmark).
inline std::map<std::string, std::vector<uint64_t>>& Sequence() {
  static std::map<std::string, std::vector<uint64_t>> m;
  return m;
}

inline void RecordTime(const std::string& key, double seconds) {
  static uint64_t serial = 0;
  Times()[key].push_back(seconds);
  Sequence()[key].push_back(serial++);
}

inline double MedianOf(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The median of the times recorded under key (one slow or one lucky run on a
// busy machine does not move it); negative when there are none.
inline double Median(const std::string& key) {
  const auto it = Times().find(key);
  return it == Times().end() ? -1 : MedianOf(it->second);
}

// The smallest time recorded under key; negative when there are none.
inline double Best(const std::string& key) {
  const auto it = Times().find(key);
  if (it == Times().end() || it->second.empty()) return -1;
  return *std::min_element(it->second.begin(), it->second.end());
}

// The median of each burst of key, in the order they ran.
inline std::vector<double> BurstMedians(const std::string& key) {
  std::vector<double> out;
  const auto t = Times().find(key);
  if (t == Times().end()) return out;
  const std::vector<uint64_t>& seq = Sequence()[key];
  std::vector<double> burst;
  for (size_t i = 0; i < t->second.size(); ++i) {
    if (i > 0 && seq[i] != seq[i - 1] + 1) {
      out.push_back(MedianOf(burst));
      burst.clear();
    }
    burst.push_back(t->second[i]);
  }
  if (!burst.empty()) out.push_back(MedianOf(burst));
  return out;
}

// Ours against a peer, pair by pair: the k-th burst of ours with the k-th of
// the peer. Run interleaved (each iteration timing both, or the benchmarks
// repeated in turn, see Initialize), neighbouring bursts saw the same load,
// so their ratios hold while the machine's speed drifts.
struct TPairedRatio {
  double ours = -1, peer = -1;  // medians of all times
  double median = -1, min = -1, max = -1;  // of the pairwise ratios
  int pairs = 0;
};

inline TPairedRatio PairedRatio(const std::string& ours, const std::string& peer) {
  TPairedRatio r;
  r.ours = Median(ours);
  r.peer = Median(peer);
  const std::vector<double> a = BurstMedians(ours), b = BurstMedians(peer);
  std::vector<double> ratios;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (b[i] > 0) ratios.push_back(a[i] / b[i]);
  if (ratios.empty()) return r;
  r.pairs = int(ratios.size());
  r.median = MedianOf(ratios);
  r.min = *std::min_element(ratios.begin(), ratios.end());
  r.max = *std::max_element(ratios.begin(), ratios.end());
  return r;
}

// Times one call of f and records it under key.
template <class F>
double TimeRun(const std::string& key, F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  RecordTime(key, s);
  return s;
}

// "label: ours 12.3 ms, peer 10.1 ms, ours/peer 1.22 (min 1.15, 5 pairs)
// target <= 1.50 met": medians of the times and of the pairwise ratios. A
// target of 0 prints none.
inline void PrintRatio(const char* label, const std::string& ours, const std::string& peer, const char* peerName,
                       double target = 0) {
  const TPairedRatio r = PairedRatio(ours, peer);
  if (r.ours < 0) return;
  if (r.peer <= 0 || r.pairs == 0) {
    std::printf("  %-44s ours %8.1f ms   %s not measured\n", label, r.ours * 1e3, peerName);
    return;
  }
  std::printf("  %-44s ours %8.1f ms   %-14s %8.1f ms   ours/%s = %.2f (min %.2f, %d pairs)", label, r.ours * 1e3,
              peerName, r.peer * 1e3, peerName, r.median, r.min, r.pairs);
  if (target > 0) std::printf(" target <= %.2f %s", target, r.median <= target ? "met" : "NOT met");
  std::printf("\n");
}

// "label: 1 thread 812.0 ms, 15 threads 70.3 ms, speed-up 11.55 (min 10.2),
// efficiency 0.77, target speed-up >= 8.25 met": medians of the times and of
// the pairwise speed-ups; the efficiency is the speed-up per thread. A
// target of 0 prints none.
inline void PrintScaling(const char* label, const std::string& oneKey, const std::string& manyKey, int threads,
                         double targetSpeedUp) {
  const TPairedRatio r = PairedRatio(oneKey, manyKey);
  if (r.pairs == 0) return;
  std::printf("  %-44s 1 thread %8.1f ms   %2d threads %8.1f ms   speed-up %5.2f (min %.2f), efficiency %.2f", label,
              r.ours * 1e3, threads, r.peer * 1e3, r.median, r.min, r.median / threads);
  if (targetSpeedUp > 0)
    std::printf(" target speed-up >= %.2f %s", targetSpeedUp, r.median >= targetSpeedUp ? "met" : "NOT met");
  std::printf("\n");
}

// Times ours and then the peer (the order swapped at every call, so neither
// side always runs on the caches the other left), each under its key: one
// pair of an interleaved comparison.
template <class A, class B>
void TimePair(const std::string& oursKey, A&& ours, const std::string& peerKey, B&& peer) {
  static bool peerFirst = false;
  if (peerFirst) TimeRun(peerKey, peer);
  TimeRun(oursKey, ours);
  if (!peerFirst) TimeRun(peerKey, peer);
  peerFirst = !peerFirst;
}

// The memory-bandwidth bound of a routine that writes a new picture: the
// picture's bytes copied into memory just taken (its pages faulted in by
// the copy), with the rows spread over as many threads as the routine has.
inline void ParallelCopyIntoNew(const TIEBitmap& src, TIEBitmap& out) {
  out.AllocateForOverwrite(src.Width(), src.Height(), src.PixelFormat());
  uint8_t* d = out.Bits();
  const uint8_t* s = src.Bits();
  const size_t row = size_t(src.RowLen());
  ie::ParallelRows(src.Height(), [&](int y0, int y1) {
    std::memcpy(d + row * size_t(y0), s + row * size_t(y0), row * size_t(y1 - y0));
  });
}

// The same copy into memory already in use (a routine that writes in place
// or into a buffer it keeps), on as many threads.
inline void ParallelCopyInto(const TIEBitmap& src, TIEBitmap& dst) {
  uint8_t* d = dst.Bits();
  const uint8_t* s = src.Bits();
  const size_t row = size_t(src.RowLen());
  ie::ParallelRows(src.Height(), [&](int y0, int y1) {
    std::memcpy(d + row * size_t(y0), s + row * size_t(y0), row * size_t(y1 - y0));
  });
}

// The memory-bandwidth bound of a routine that reads and writes a picture
// once: a plain copy of its pixels, timed under key for every iteration.
inline void TimePlainCopy(benchmark::State& state, const TIEBitmap& src, const std::string& key = "copy") {
  TIEBitmap dst(src.Width(), src.Height(), src.PixelFormat());
  for (auto _ : state) {
    TimeRun(key, [&] { std::memcpy(dst.Bits(), src.Bits(), src.ByteSize()); });
    benchmark::DoNotOptimize(dst.Bits());
  }
}

// The same copy with its rows spread over the cores as the pixel routines
// spread theirs (ie::ParallelRows): the bound of a routine that runs on all
// cores, where one core alone may not saturate the memory.
inline void TimeParallelCopy(benchmark::State& state, const TIEBitmap& src, const std::string& key = "copy mt") {
  TIEBitmap dst(src.Width(), src.Height(), src.PixelFormat());
  for (auto _ : state) {
    TimeRun(key, [&] { ParallelCopyInto(src, dst); });
    benchmark::DoNotOptimize(dst.Bits());
  }
}

#ifdef MV_HAVE_VIPS
// The picture as a vips image in red, green, blue order (a copy made once,
// outside any timing); the buffer must outlive the image.
struct VipsPicture {
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  explicit VipsPicture(const TIEBitmap& b)
      : rgb(size_t(b.Width()) * b.Height() * 3), width(b.Width()), height(b.Height()) {
    for (int y = 0; y < height; ++y) {
      const uint8_t* s = b.ScanLine(y);
      uint8_t* d = rgb.data() + size_t(y) * width * 3;
      for (int x = 0; x < width; ++x, s += 3, d += 3) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
      }
    }
  }
  VipsImage* Image() const {
    VipsImage* im = vips_image_new_from_memory(rgb.data(), rgb.size(), width, height, 3, VIPS_FORMAT_UCHAR);
    if (im) im->Type = VIPS_INTERPRETATION_sRGB;
    return im;
  }
};

// Runs op on the picture and computes its whole output into memory; false
// when vips refused.
template <class Op>
bool VipsRun(const VipsPicture& pic, Op&& op) {
  VipsImage* in = pic.Image();
  VipsImage* out = nullptr;
  bool ok = in && op(in, &out) == 0 && out;
  if (ok) {
    size_t size = 0;
    void* mem = vips_image_write_to_memory(out, &size);
    ok = mem != nullptr;
    g_free(mem);
  }
  if (out) g_object_unref(out);
  if (in) g_object_unref(in);
  return ok;
}

// vips maplut of the picture with a 256-entry three-band table (bytes red,
// green, blue per entry), timed as "vips maplut" for every iteration.
inline void TimeVipsMaplut(benchmark::State& state, const VipsPicture& pic, const std::vector<uint8_t>& rgb) {
  VipsImage* table = vips_image_new_from_memory(rgb.data(), rgb.size(), 256, 1, 3, VIPS_FORMAT_UCHAR);
  for (auto _ : state)
    TimeRun("vips maplut", [&] {
      VipsRun(pic, [&](VipsImage* in, VipsImage** out) { return vips_maplut(in, out, table, nullptr); });
    });
  g_object_unref(table);
}
#endif

// The names of the first version: a time recorded is kept with all others,
// and Best() picks the smallest.
inline void RecordBest(const std::string& key, double seconds) { RecordTime(key, seconds); }
template <class F>
double TimeBest(const std::string& key, F&& f) {
  return TimeRun(key, std::forward<F>(f));
}

// benchmark::Initialize with the benchmarks repeated in turn (random
// interleaving, three repetitions, aggregates only) unless the command line
// asks otherwise: every benchmark's times come in bursts between the
// others', which PrintRatio pairs.
inline void Initialize(int* argc, char** argv) {
  static std::vector<std::string> storage;
  static std::vector<char*> args;
  bool repetitions = false, interleaving = false;
  for (int i = 1; i < *argc; ++i) {
    repetitions |= std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    interleaving |= std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0;
  }
  args.assign(argv, argv + *argc);
  if (!repetitions) storage.push_back("--benchmark_repetitions=3");
  if (!interleaving) storage.push_back("--benchmark_enable_random_interleaving=true");
  if (!repetitions) storage.push_back("--benchmark_report_aggregates_only=true");
  for (std::string& a : storage) args.push_back(a.data());
  int n = int(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&n, args.data());
  *argc = n;
  for (int i = 0; i <= n; ++i) argv[i] = i < n ? args[size_t(i)] : nullptr;
}

// main() of a benchmark program with peers: libvips started (when built
// with it), the benchmarks, then the heading and the report of ratios.
template <class Report>
int RunWithReport(int argc, char** argv, const char* heading, Report&& report) {
#ifdef MV_HAVE_VIPS
  if (VIPS_INIT(argv[0])) return 1;
#endif
  Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n%s\n", heading);
  std::printf("  (medians; ours/peer is the median of the ratios of bursts that ran in turn)\n");
#ifndef MV_HAVE_VIPS
  std::printf("  (libvips' development files were not installed at build time: no peer)\n");
#endif
  report();
  return 0;
}

}  // namespace mvbench
