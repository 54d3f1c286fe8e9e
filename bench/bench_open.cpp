// Opening a 24-megapixel JPEG until its document shows, against decoding the
// file alone: what the document window, the canvas and the bookkeeping add.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "BenchMain.h"
#include "BenchPictures.h"
#include "app/Childwin.h"
#include "app/ObjectSeparation.h"
#include "imagepack/IEGeometry.h"
#include "app/MainWindow.h"
#include "imagepack/io/TImageEnIO.h"
#include "platform/Paths.h"
#include "vcl/Dialogs.h"

namespace {

struct TBenchFiles {
  QTemporaryDir dir;
  QString jpeg;
  TBenchFiles() {
    // The program folder and settings stay inside the scratch folder.
    qputenv("MERVALO_HOME", (dir.path() + "/home").toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
    qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
    platform::ResetPathCache();
    // Any question the program asks is answered with OK.
    vcl::SetDialogResponder([](const vcl::TDialogRequest&) { return vcl::TDialogAnswer{vcl::mrOk}; });
    TIEBitmap pic = mvbench::Photo();
    TImageEnIO io(&pic);
    io.Params().JPEG_Quality = 90;
    jpeg = dir.path() + "/photo24mp.jpg";
    io.SaveToFile(jpeg);
  }
};

TBenchFiles& files() {
  static TBenchFiles f;
  return f;
}

void BM_DecodeJpeg24MP(benchmark::State& st) {
  const QString path = files().jpeg;
  for (auto _ : st) {
    TImageEnIO io;
    if (!io.LoadFromFile(path)) st.SkipWithError("decode failed");
    benchmark::DoNotOptimize(io.IEBitmap()->Bits());
  }
}
BENCHMARK(BM_DecodeJpeg24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenJpeg24MPUntilShown(benchmark::State& st) {
  const QString path = files().jpeg;
  auto form = std::make_unique<TForm1>();
  form->show();
  QApplication::processEvents();
  for (auto _ : st) {
    LoadFileName = path;
    form->loadfile(true);
    // Shown: every pending paint of the new window done.
    QApplication::processEvents();
    st.PauseTiming();
    if (form->MDIChildren().size() != 1) st.SkipWithError("no document");
    for (TMDIChild* c : form->MDIChildren()) {
      c->Changed = false;
      delete c;
    }
    QApplication::processEvents();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_OpenJpeg24MPUntilShown)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 24-megapixel scan with two photos on the glass: separation, skew and
// straightening of both, as the separation command does them.
void BM_SeparateAndStraighten24MPScan(benchmark::State& st) {
  TIEBitmap scan(6000, 4000);
  scan.Fill(CreateRGB(250, 250, 248));
  TIEBitmap photo(2200, 1500);
  for (int y = 0; y < photo.Height(); ++y) {
    TRGB* row = photo.PPixels_ie24RGB(0, y);
    for (int x = 0; x < photo.Width(); ++x) row[x] = CreateRGB(40 + (x * 7 + y) % 150, 60 + (y * 3) % 120, (x ^ y) & 0x7F);
  }
  const TIEBitmap a = IERotate(photo, 4.0, true, CreateRGB(250, 250, 248));
  const TIEBitmap b = IERotate(photo, -6.5, true, CreateRGB(250, 250, 248));
  scan.CopyRect(a, a.Rect(), 200, 300);
  scan.CopyRect(b, b.Rect(), 3300, 1800);
  for (auto _ : st) {
    int made = 0;
    for (const QRect& box : objsep::SeparateObjects(scan, 4)) {
      if (!objsep::IsObjectBox(box)) continue;
      const TIEBitmap piece = IECrop(scan, box);
      const TIEBitmap straight = objsep::Deskew(piece, objsep::DetectSkew(piece, 30.0, 0.1, false));
      benchmark::DoNotOptimize(straight.Width());
      ++made;
    }
    if (made != 2) st.SkipWithError("expected two photos");
  }
}
BENCHMARK(BM_SeparateAndStraighten24MPScan)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

MV_BENCHMARK_MAIN_WITH_WIDGETS()
