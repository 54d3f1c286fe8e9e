// The player engine decoding a 20-second 1920 x 1080 H.264 clip (made by
// ffmpeg at the start) to QImage frames as fast as it can, against
// "ffmpeg -i clip -f null -" in the same run. Ours runs in memory, ffmpeg as
// a process: its start (some 30 ms) counts against it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <thread>

#include "BenchProcess.h"
#include "video/player/PlayerEngine.h"

namespace {

QTemporaryDir* g_dir = nullptr;
QString g_clip;
// Best times in seconds; -1 means that no pass has been timed yet.
double g_ours = -1, g_peer = -1;
int g_frames = 0;

// Makes the input of both benchmarks: 20 s at 25 frames per second, so 500 frames. Returns false
// if ffmpeg does not start, runs over five minutes or exits with an error.
bool MakeClip() {
  g_dir = new QTemporaryDir;
  g_clip = g_dir->filePath("clip1080.mp4");
  QProcess ff;
  ff.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=25:d=20", "-c:v", "libx264",
                      "-preset", "veryfast", "-pix_fmt", "yuv420p", g_clip});
  return ff.waitForFinished(300000) && ff.exitCode() == 0;
}

void BM_EngineDecodeToFrames(benchmark::State& state) {
  for (auto _ : state) {
    player::TPlayerEngine e;
    // Atomic, so the count holds even when the callback runs on another thread than the waiting
    // loop.
    std::atomic<int> frames{0};
    e.OnFrame = [&](const QImage& img, int64_t) {
      if (!img.isNull()) ++frames;
    };
    player::TPlayerEngine::TOpenOptions o;
    o.audio = false;
    o.freeRun = true;
    QElapsedTimer t;
    // Started before Open, so opening the clip is part of the measured time.
    t.start();
    QString error;
    if (!e.Open(g_clip, o, &error)) {
      state.SkipWithError(error.toUtf8().constData());
      return;
    }
    while (!e.AtEnd()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    // Read before Close, so shutting the engine down is not counted; the polling above can add
    // about 200 microseconds.
    const double s = t.nsecsElapsed() * 1e-9;
    e.Close();
    // Keeps the fastest pass; the negative start value lets the first one in.
    if (g_ours < 0 || s < g_ours) g_ours = s;
    g_frames = frames;
  }
  state.counters["frames"] = g_frames;
}
BENCHMARK(BM_EngineDecodeToFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_FfmpegNull(benchmark::State& state) {
  for (auto _ : state) {
    // A count of 1 makes this the time of a single run, so the best of the passes is taken here
    // just as for the engine; a negative result means failure.
    const double s = mvbench::ProcessMedian("ffmpeg", {"-v", "error", "-i", g_clip, "-f", "null", "-"}, 1);
    if (s < 0) {
      state.SkipWithError("ffmpeg failed");
      return;
    }
    if (g_peer < 0 || s < g_peer) g_peer = s;
  }
}
BENCHMARK(BM_FfmpegNull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (!MakeClip()) {
    std::fprintf(stderr, "ffmpeg could not make the clip\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nBest times, 20 s of 1920 x 1080 H.264 (%d frames):\n", g_frames);
  // Skipped unless both sides have a time. For example, 0.26 s against 0.20 s prints 260.0 ms,
  // 200.0 ms and a ratio of 1.30.
  if (g_ours > 0 && g_peer > 0)
    std::printf("  decode to QImage frames: ours %.1f ms, ffmpeg -f null %.1f ms, ours/ffmpeg = %.2f (target <= 1.30)\n",
                g_ours * 1e3, g_peer * 1e3, g_ours / g_peer);
  // Removes the temporary folder and the clip in it, so it has to come after the last benchmark.
  delete g_dir;
  return 0;
}
