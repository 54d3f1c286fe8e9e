// The converter's editing view stepping through a 1080p H.264 clip with a
// key frame every 250 frames: 30 single steps back against 30 steps forward.
// A step back that finds no frame before it in the ring decodes from the key
// frame before, and refills the ring on the way, so the steps after it are
// cheap; a jump fills the ring too.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "BenchPeers.h"
#include "video/VideoDecoder.h"

namespace {

QTemporaryDir* gDir = nullptr;
QString Clip() { return gDir->path() + QStringLiteral("/gop250.mp4"); }
constexpr long long kFrameUs = 40000;  // 25 frames a second
const QSize kView(640, 360);

// emptyRing: the jump to the start frame keeps no frames before it, so the
// first step back decodes again from the key frame 240 frames before.
void Steps(benchmark::State& state, bool back, bool emptyRing, const char* key) {
  for (auto _ : state) {
    video::TFrameStepper s;
    QString error;
    if (emptyRing) s.RingFrames = 0;
    if (!s.Open(Clip(), kView).isEmpty() || !s.SeekAndShow((back ? 240 : 100) * kFrameUs, &error)) {
      state.SkipWithError("the clip cannot be read");
      return;
    }
    s.RingFrames = 32;
    const double t = mvbench::TimeRun(key, [&] {
      for (int i = 0; i < 30; ++i)
        if (!(back ? s.StepBack(&error) : s.StepForward(&error))) break;
    });
    state.SetIterationTime(t);
  }
}
void BM_BackSteps(benchmark::State& state) { Steps(state, true, true, "back"); }
void BM_BackStepsAfterAJump(benchmark::State& state) { Steps(state, true, false, "back after a jump"); }
void BM_ForwardSteps(benchmark::State& state) { Steps(state, false, false, "forward"); }

BENCHMARK(BM_BackSteps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BackStepsAfterAJump)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ForwardSteps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
    fprintf(stderr, "bench_framestep needs ffmpeg\n");
    return 0;
  }
  QTemporaryDir dir;
  gDir = &dir;
  if (QProcess::execute(QStringLiteral("ffmpeg"),
                        {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                         "testsrc2=size=1920x1080:rate=25:duration=12", "-c:v", "libx264", "-preset", "ultrafast", "-g",
                         "250", "-keyint_min", "250", "-sc_threshold", "0", "-pix_fmt", "yuv420p", Clip()}) != 0) {
    fprintf(stderr, "the clip could not be made\n");
    return 1;
  }
  return mvbench::RunWithReport(argc, argv, "Editing view, 30 steps on 1080p H.264, GOP 250 (medians):", [] {
    mvbench::PrintRatio("30 steps back, ring empty at the start", "back", "forward", "forward", 8.0);
    mvbench::PrintRatio("30 steps back after a jump (ring filled)", "back after a jump", "forward", "forward", 8.0);
  });
}
