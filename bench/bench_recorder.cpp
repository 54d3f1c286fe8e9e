// The desktop recorder's frames against ffmpeg's own screen grabber, both as
// processes on the same X server (run under Xvfb at 1920 x 1080):
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_recorder
// Each side takes the same number of frames into an I420 AVI. The time is the
// processes' CPU time (user + system, ffmpeg children included): ffmpeg's
// grabber waits out its 1-fps clock between frames, which costs it nothing, so
// wall time would only measure the clock.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <sys/resource.h>

namespace {

constexpr int kFrames = 4;

double childCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

bool run(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(program, args);
  return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString out(const char* name) { return QDir::temp().filePath(QString::fromLatin1(name)); }

void BM_RecorderProcess(benchmark::State& state) {
  const QString self = QCoreApplication::applicationDirPath() + QStringLiteral("/recorder_process");
  for (auto _ : state) {
    const double before = childCpuSeconds();
    if (!run(self, {QString::number(kFrames), out("bench_recorder.avi")})) {
      state.SkipWithError("the recording failed (an X server and ffmpeg are needed)");
      return;
    }
    state.SetIterationTime(childCpuSeconds() - before);
  }
  state.counters["frames"] = kFrames;
}

void BM_FfmpegX11Grab(benchmark::State& state) {
  const QString display = qEnvironmentVariable("DISPLAY");
  for (auto _ : state) {
    const double before = childCpuSeconds();
    if (!run(QStringLiteral("ffmpeg"),
             {"-hide_banner", "-loglevel", "error", "-y", "-f", "x11grab", "-framerate", "1", "-draw_mouse", "1", "-i",
              display, "-frames:v", QString::number(kFrames), "-c:v", "rawvideo", "-pix_fmt", "yuv420p", "-f", "avi",
              out("bench_x11grab.avi")})) {
      state.SkipWithError("ffmpeg -f x11grab failed");
      return;
    }
    state.SetIterationTime(childCpuSeconds() - before);
  }
  state.counters["frames"] = kFrames;
}

BENCHMARK(BM_RecorderProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FfmpegX11Grab)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("DISPLAY") || QStandardPaths::findExecutable("ffmpeg").isEmpty()) {
    fprintf(stderr, "bench_recorder needs an X server (xvfb-run) and ffmpeg\n");
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
