// The video converter's encoder run against ffmpeg started by hand: a 20 s
// 1920 x 1080 clip with sound converted with the options of the worked
// example (MP4, 1280 x 720, "Gut", AAC, "Autom."). Both sides are the same
// ffmpeg process with the same argument list; ours also reads its progress.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "BenchPeers.h"
#include "video/EncoderRunner.h"

namespace {

// Borrowed pointer to a local of main, null until main sets it; Clip() dereferences it unchecked,
// so paths can only be built once the directory exists.
QTemporaryDir* gDir = nullptr;

QString Clip() { return gDir->path() + QStringLiteral("/source.mp4"); }

// Describes the clip by hand instead of probing it, so duration, frame rate and size here must be
// kept in step with the ffmpeg arguments in main.
video::TEncoderTask WorkedExampleTask() {
  video::TConverterState s;
  // In microseconds: 20000000 is the 20 s of the source.
  s.FDuration = 20000000;
  s.SourceFrameRate = 25;
  s.MaxFrameSide = 1920;
  s.FirstAudioStream = 1;
  video::TVideoParameters p;
  p.format = 4;     // MP4
  p.frameSize = 4;  // 1280x720
  const video::TBuildResult r =
      video::GetEncoder_Params(Clip(), video::TParamRow::New(0, 25), 0, p, s, video::Get_AACEncoder(),
                               [](const QString&) { return false; });
  return r.tasks.at(0);
}

void BM_Converter(benchmark::State& state) {
  const video::TEncoderTask task = WorkedExampleTask();
  for (auto _ : state) {
    // Each run starts without the file left by the previous one; both benchmarks build the same
    // task and so write the same output name.
    QFile::remove(task.outputName);
    video::TEncoderRunner run;
    long long progress = 0;
    run.OnProgress = [&](int, long long done, long long) { progress = done; };
    // Only the conversion is inside the timed call; deleting the old file and creating the runner
    // stay outside.
    const double s = mvbench::TimeRun("converter", [&] { run.RunAndWait({task}); });
    if (!run.AllSucceeded()) state.SkipWithError("the conversion failed");
    benchmark::DoNotOptimize(progress);
    // UseManualTime makes the library take this figure instead of its own clock, so every
    // iteration has to report one.
    state.SetIterationTime(s);
  }
  QFile::remove(task.outputName);
}

void BM_ByHand(benchmark::State& state) {
  const video::TEncoderTask task = WorkedExampleTask();
  // Taken from the runner itself, so a change to its argument list reaches both sides of the
  // comparison.
  const QStringList args = video::TEncoderRunner::Arguments(task);
  for (auto _ : state) {
    QFile::remove(task.outputName);
    QProcess p;
    const double s = mvbench::TimeRun("ffmpeg", [&] {
      p.setStandardOutputFile(QProcess::nullDevice());
      p.start(QStringLiteral("ffmpeg"), args);
      // -1 lifts QProcess's default limit of 30 s, which would cut a slow conversion short.
      p.waitForFinished(-1);
    });
    if (p.exitCode() != 0) state.SkipWithError("ffmpeg failed");
    state.SetIterationTime(s);
  }
  QFile::remove(task.outputName);
}

BENCHMARK(BM_Converter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ByHand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
    fprintf(stderr, "bench_converter needs ffmpeg\n");
    // Exit code 0: a machine without ffmpeg counts as skipped, not failed.
    return 0;
  }
  QTemporaryDir dir;
  // dir outlives the benchmarks, which run inside RunWithReport below; its destructor then deletes
  // the clip.
  gDir = &dir;
  // The source: 20 s of 1920 x 1080 at 25 fps with a tone, made once.
  if (QProcess::execute(QStringLiteral("ffmpeg"),
                        {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                         "testsrc2=size=1920x1080:rate=25:duration=20", "-f", "lavfi", "-i",
                         "sine=frequency=440:duration=20", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
                         "yuv420p", "-c:a", "aac", "-shortest", Clip()}) != 0) {
    fprintf(stderr, "the source clip could not be made\n");
    return 1;
  }
  return mvbench::RunWithReport(argc, argv, "Video converter, 20 s 1080p to 720p MP4 (medians):", [] {
    // The two keys must match the names passed to TimeRun above.
    mvbench::PrintRatio("converter run vs the same ffmpeg by hand", "converter", "ffmpeg", "by hand", 1.1);
  });
}
