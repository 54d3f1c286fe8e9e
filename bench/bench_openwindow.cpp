// Opening a 24-megapixel photo-like JPEG as a user does: the launcher started
// with the file on an X display of its own (Xvfb), the editor's frame
// watched from outside through the X server until the picture is on the
// screen. Each run records, from the launcher's start:
//   - the frame: the first moment a top-level window at least 800 pixels
//     wide is mapped (the editor's main window: the splash is smaller);
//   - the picture: the first moment the middle of that window holds more
//     than a thousand colours (the photo; the bare frame has a few dozen);
// and the editor's peak memory (the kernel's high-water mark of its
// resident set, read once the picture shows). The peers open the same file
// as whole processes: `vips copy` into vips' own format and ImageMagick's
// `convert` into a PPM, their wall time and peak memory beside ours.
// Targets: the picture within 0.5 s of the frame; peak memory at most 1.5 x
// the decoded picture (72 MB).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "BenchPeers.h"
#include "BenchPictures.h"
#include "BenchProcess.h"
#include "imagepack/io/TImageEnIO.h"

// Last: X's headers define words (Status, Bool) that Qt's use.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct TScratch {
  QTemporaryDir dir;
  QString jpeg;
  pid_t xvfb = 0;
  std::string display;
  TScratch() {
    for (const char* d : {"home", "config", "runtime"}) QDir(dir.path()).mkpath(QString::fromLatin1(d));
    QFile::setPermissions(dir.path() + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    TIEBitmap pic = mvbench::Photo();
    TImageEnIO io(&pic);
    io.Params().JPEG_Quality = 90;
    jpeg = dir.path() + "/photo24mp.jpg";
    if (!io.SaveToFile(jpeg)) jpeg.clear();
    // A display of our own, 1280 x 800 as the smallest work area served.
    display = ":" + std::to_string(90 + getpid() % 100);
    mvbench::TArgv argv(QStringLiteral("Xvfb"), {QString::fromStdString(display), "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&xvfb, "Xvfb", &fa, nullptr, argv.data(), environ) != 0) xvfb = 0;
    posix_spawn_file_actions_destroy(&fa);
    // The programs run on it with settings of their own.
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("MERVALO_HOME", (dir.path() + "/home").toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8().constData(), 1);
    setenv("XDG_RUNTIME_DIR", (dir.path() + "/runtime").toUtf8().constData(), 1);
    for (int i = 0; i < 100 && xvfb; ++i) {
      if (Display* d = XOpenDisplay(display.c_str())) {
        XCloseDisplay(d);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~TScratch() {
    if (xvfb) {
      kill(xvfb, SIGTERM);
      waitpid(xvfb, nullptr, 0);
    }
  }
};

TScratch& Scratch() {
  static TScratch s;
  return s;
}

// Distinct colours (15 bits each) in a square of 256 pixels at the middle
// of a window: a small sample, so that watching costs the X server little.
int ColoursOf(Display* d, Window w, int width, int height) {
  const int side = std::min({256, width, height});
  XImage* im = XGetImage(d, w, (width - side) / 2, (height - side) / 2, unsigned(side), unsigned(side), AllPlanes, ZPixmap);
  if (!im) return 0;
  std::vector<uint8_t> seen(1 << 15);
  int n = 0;
  for (int y = 0; y < side; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(im->data + size_t(y) * size_t(im->bytes_per_line));
    for (int x = 0; x < side; ++x) {
      const uint32_t p = im->bits_per_pixel == 32 ? row[x] : uint32_t(XGetPixel(im, x, y));
      const unsigned k = unsigned(((p >> 9) & 0x7C00) | ((p >> 6) & 0x3E0) | ((p >> 3) & 0x1F));
      if (!seen[k]) seen[k] = 1, ++n;
    }
  }
  XDestroyImage(im);
  return n;
}

// The widest mapped top-level window of at least 800 pixels, if any.
bool Frame(Display* d, Window& out, int& w, int& h) {
  Window root = DefaultRootWindow(d), parent, *kids = nullptr;
  unsigned n = 0;
  bool found = false;
  if (!XQueryTree(d, root, &root, &parent, &kids, &n)) return false;
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, kids[i], &a) && a.map_state == IsViewable && a.width >= 800 && (!found || a.width > w)) {
      out = kids[i], w = a.width, h = a.height, found = true;
    }
  }
  if (kids) XFree(kids);
  return found;
}

// The high-water mark of the resident set of the newest process named
// `name`, in bytes (0 when there is none).
long PeakOf(const char* name, pid_t* pid) {
  long best = 0;
  *pid = 0;
  for (const QFileInfo& e : QDir(QStringLiteral("/proc")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool ok = false;
    const int p = e.fileName().toInt(&ok);
    if (!ok) continue;
    QFile comm(e.filePath() + "/comm");
    if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name) continue;
    QFile status(e.filePath() + "/status");
    if (!status.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmHWM:") && p > *pid) {
        best = line.mid(6).trimmed().split(' ').first().toLong() * 1024;
        *pid = p;
      }
  }
  return best;
}

// Ends a run: the editor's peak memory read, the editor and the launcher
// (started as `launcher`) ended, the runtime folder emptied for the next
// start (the single-instance lock lives there).
long EndRun(TScratch& s, pid_t launcher) {
  pid_t editor = 0;
  const long peak = PeakOf("MervaloPro", &editor);
  if (editor) kill(editor, SIGKILL);
  kill(launcher, SIGKILL);
  waitpid(launcher, nullptr, 0);
  for (int i = 0; i < 100 && editor && kill(editor, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  QDir(s.dir.path() + "/runtime").removeRecursively();
  QDir(s.dir.path()).mkpath(QStringLiteral("runtime"));
  return peak;
}

void BM_LauncherToPicture(benchmark::State& st) {
  TScratch& s = Scratch();
  const QString dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/../src/");
  const QString launcher = QFileInfo(dir + "Mervalo").canonicalFilePath();
  if (s.jpeg.isEmpty() || !s.xvfb || launcher.isEmpty()) {
    st.SkipWithError("no photo, no Xvfb or no launcher beside the benchmarks");
    return;
  }
  Display* d = XOpenDisplay(s.display.c_str());
  if (!d) {
    st.SkipWithError("no display");
    return;
  }
  for (auto _ : st) {
    std::string exe = launcher.toStdString(), file = s.jpeg.toStdString();
    char* argv[] = {exe.data(), file.data(), nullptr};
    const auto t0 = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ) != 0) {
      st.SkipWithError("launcher did not start");
      break;
    }
    double frame = -1, picture = -1;
    Window w = 0;
    int ww = 0, wh = 0;
    while (std::chrono::duration<double>(Clock::now() - t0).count() < 30) {
      const double t = std::chrono::duration<double>(Clock::now() - t0).count();
      if (Frame(d, w, ww, wh)) {
        if (frame < 0) frame = t;
        if (ColoursOf(d, w, ww, wh) > 1000) {
          picture = t;
          break;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const long peak = EndRun(s, pid);
    if (picture < 0 || frame < 0) {
      st.SkipWithError("the picture did not show within 30 s");
      break;
    }
    mvbench::RecordTime("frame", frame);
    mvbench::RecordTime("picture", picture);
    mvbench::RecordTime("frame to picture", picture - frame);
    mvbench::RecordTime("peak", double(peak));
    st.SetIterationTime(picture);
  }
  XCloseDisplay(d);
}
BENCHMARK(BM_LauncherToPicture)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The editor started without a picture: its own peak memory, once its frame
// has been up for a second.
void BM_EditorAlone(benchmark::State& st) {
  TScratch& s = Scratch();
  const QString launcher = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + "/../src/Mervalo").canonicalFilePath();
  Display* d = s.xvfb ? XOpenDisplay(s.display.c_str()) : nullptr;
  if (!d || launcher.isEmpty()) {
    st.SkipWithError("no display or no launcher");
    if (d) XCloseDisplay(d);
    return;
  }
  for (auto _ : st) {
    std::string exe = launcher.toStdString();
    char* argv[] = {exe.data(), nullptr};
    const auto t0 = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ) != 0) break;
    Window w = 0;
    int ww = 0, wh = 0;
    while (!Frame(d, w, ww, wh) && std::chrono::duration<double>(Clock::now() - t0).count() < 30)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    mvbench::RecordTime("alone peak", double(EndRun(s, pid)));
  }
  XCloseDisplay(d);
}
BENCHMARK(BM_EditorAlone)->Unit(benchmark::kMillisecond)->Iterations(1);

// The peers: the same file opened by whole processes.
void BM_Peers(benchmark::State& st) {
  TScratch& s = Scratch();
  const QString out = s.dir.path() + "/out";
  for (auto _ : st) {
    const mvbench::TProcessTime v = mvbench::ProcessRun(QStringLiteral("vips"), {"copy", s.jpeg, out + ".v"});
    const mvbench::TProcessTime c = mvbench::ProcessRun(QStringLiteral("convert"), {s.jpeg, out + ".ppm"});
    if (v.wall > 0) mvbench::RecordTime("vips", v.wall);
    if (c.wall > 0) mvbench::RecordTime("convert", c.wall);
  }
}
BENCHMARK(BM_Peers)->Unit(benchmark::kMillisecond)->Iterations(5);

// Peak memory of one run of a peer, in bytes.
long PeakOfRun(const char* program, const QStringList& args) {
  mvbench::TArgv argv(QString::fromLatin1(program), args);
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv.data(), environ) != 0) return 0;
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  return ru.ru_maxrss * 1024;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Scratch();
  return mvbench::RunWithReport(argc, argv, "Opening a 24 MP JPEG, launcher to picture, on Xvfb (medians):", [] {
    const double frame = mvbench::Median("frame"), picture = mvbench::Median("picture");
    if (picture < 0) return;
    const double gap = mvbench::Median("frame to picture");
    std::printf("  frame shown after %.0f ms, picture after %.0f ms: %.0f ms from frame to picture (target <= 500) %s\n",
                frame * 1e3, picture * 1e3, gap * 1e3, gap <= 0.5 ? "met" : "NOT met");
    const double decoded = double(mvbench::kPhotoW) * mvbench::kPhotoH * 3;
    const double peak = mvbench::Median("peak");
    std::printf("  editor peak memory %.0f MB = %.2f x the decoded picture (%.0f MB; target <= 1.50) %s\n", peak / 1e6,
                peak / decoded, decoded / 1e6, peak <= 1.5 * decoded ? "met" : "NOT met");
    const double alone = mvbench::Median("alone peak");
    if (alone > 0)
      std::printf("  the editor alone (no picture) peaks at %.0f MB: opening adds %.0f MB = %.2f x the decoded picture\n",
                  alone / 1e6, (peak - alone) / 1e6, (peak - alone) / decoded);
    const QString out = Scratch().dir.path() + "/out";
    const long vipsPeak = PeakOfRun("vips", {"copy", Scratch().jpeg, out + ".v"});
    const long convertPeak = PeakOfRun("convert", {Scratch().jpeg, out + ".ppm"});
    std::printf("  peers as processes: vips copy %.0f ms, %.0f MB; convert %.0f ms, %.0f MB\n", mvbench::Median("vips") * 1e3,
                vipsPeak / 1e6, mvbench::Median("convert") * 1e3, convertPeak / 1e6);
    std::printf("  ours, launcher to picture %.0f ms / vips copy = %.2f, / convert = %.2f\n", picture * 1e3,
                picture / mvbench::Median("vips"), picture / mvbench::Median("convert"));
  });
}
