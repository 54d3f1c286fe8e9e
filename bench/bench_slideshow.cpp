// The slide-show video's frames: one transition frame of 1920 x 1080 (the
// cross-fade and a wipe of the catalogue) against a plain per-pixel linear
// blend of the same two pictures, and 50 frames of a transition written as
// JPEG files against the JPEG writes alone, in the same run.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchTransitionPictures.h"
#include "video/FrameRender.h"
#include "video/Transitions.h"

namespace {

constexpr int W = 1920, H = 1080;
constexpr int kCrossFade = 0, kWipeRight = 3;

const TIEBitmap& Picture(int which) { return mvbench::TransitionPicture(which); }

void BM_TransitionFrame(benchmark::State& state) {
  const int index = int(state.range(0));
  for (auto _ : state) {
    const TIEBitmap f = transitions::Render(index, Picture(0), Picture(1), 40, QSize(W, H));
    benchmark::DoNotOptimize(f.ScanLine(H / 2));
  }
  state.SetLabel(transitions::Name(index).toStdString());
}

// The plain loop: out = a + (b - a) * w per byte, w = 0.4 in 1/256 steps.
void BM_PlainLinearBlend(benchmark::State& state) {
  const TIEBitmap &a = Picture(0), &b = Picture(1);
  const int w = 102;
  for (auto _ : state) {
    TIEBitmap out(W, H, ie24RGB);
    for (int y = 0; y < H; ++y) {
      const uint8_t *pa = a.ScanLine(y), *pb = b.ScanLine(y);
      uint8_t* po = out.ScanLine(y);
      for (int k = 0; k < 3 * W; ++k) po[k] = uint8_t(pa[k] + (((int(pb[k]) - int(pa[k])) * w) >> 8));
    }
    benchmark::DoNotOptimize(out.ScanLine(H / 2));
  }
}

QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

void BM_FiftyTransitionFramesWritten(benchmark::State& state) {
  const QString work = Folder().path() + "/";
  for (auto _ : state) {
    // As "create Video" writes them: each frame while the next one renders.
    framerender::TFrameWriter writer;
    for (int a = 1; a <= 50; ++a)
      writer.Write(transitions::Render(kWipeRight, Picture(0), Picture(1), framerender::TransitionPercent(a, 50) + 10,
                                       QSize(W, H)),
                   work + framerender::FrameFileName(a), a);
    if (!writer.Finish()) state.SkipWithError("write failed");
  }
}

void BM_FiftyJpegWrites(benchmark::State& state) {
  const QString work = Folder().path() + "/";
  for (auto _ : state) {
    QString why;
    for (int a = 1; a <= 50; ++a)
      if (!framerender::WriteFrame(Picture(a % 2), work + framerender::FrameFileName(a), &why))
        state.SkipWithError("write failed");
  }
}

BENCHMARK(BM_TransitionFrame)->Arg(kCrossFade)->Arg(kWipeRight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLinearBlend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FiftyTransitionFramesWritten)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FiftyJpegWrites)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
