// Halving a 6000 x 4000 picture with Lanczos3: through the main window's
// resize (the dialog's settings, one undo step, the view updated) against
// the picture library's resampler alone, both in memory. Target: the
// command within 1.3 x of the resampler.
#include <QTemporaryDir>

#include "BenchMain.h"
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "imagepack/IEResample.h"
#include "imagepack/io/TImageEnIO.h"
#include "layers/Size_Unit.h"
#include "platform/Paths.h"
#include "vcl/Dialogs.h"

namespace {

TIEBitmap& photo() {
  static TIEBitmap pic = [] {
    TIEBitmap p(6000, 4000);
    for (int y = 0; y < p.Height(); ++y) {
      TRGB* row = p.PPixels_ie24RGB(0, y);
      for (int x = 0; x < p.Width(); ++x) row[x] = CreateRGB((x * 255) / 6000, (y * 255) / 4000, (x ^ y) & 0xFF);
    }
    return p;
  }();
  return pic;
}

void BM_ResamplerHalf(benchmark::State& st) {
  const TIEBitmap& src = photo();
  for (auto _ : st) {
    TIEBitmap out = IEResample(src, 3000, 2000, rfLanczos3);
    benchmark::DoNotOptimize(out.Bits());
  }
}
BENCHMARK(BM_ResamplerHalf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ResizeCommandHalf(benchmark::State& st) {
  QTemporaryDir dir;
  qputenv("MERVALO_HOME", (dir.path() + "/home").toUtf8());
  qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
  qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
  platform::ResetPathCache();
  vcl::SetDialogResponder([](const vcl::TDialogRequest&) { return vcl::TDialogAnswer{vcl::mrOk}; });
  TImageEnIO io(&photo());
  const QString path = dir.path() + "/photo.png";
  io.Params().PNG_Compression = 1;
  if (!io.SaveToFile(path)) {
    st.SkipWithError("no picture file");
    return;
  }
  auto form = std::make_unique<TForm1>();
  auto dialog = std::make_unique<TResize_Form>();
  Resize_Form = dialog.get();
  form->show();
  LoadFileName = path;
  form->loadfile(true);
  if (!form->Active_Child(true)) {
    st.SkipWithError("no document");
    return;
  }
  dialog->Quali_AdvComboBox->setCurrentIndex(rfLanczos3);
  TMDIChild* doc = ActiveChild;
  for (auto _ : st) {
    st.PauseTiming();
    doc->Layers().Layers(0).SetBitmap(photo(), true);
    doc->Proc().ClearAllUndo();
    QApplication::processEvents();
    st.ResumeTiming();
    form->resizefactorx = form->resizefactory = 0.5;
    form->decClick();
    if (doc->PictureWidth() != 3000) st.SkipWithError("not resized");
  }
  for (TMDIChild* c : form->MDIChildren()) c->Changed = false;
  Resize_Form = nullptr;
}
BENCHMARK(BM_ResizeCommandHalf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

MV_BENCHMARK_MAIN_WITH_WIDGETS()
