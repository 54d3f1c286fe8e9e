// Shrinking the 6000 x 4000 photo-like picture with Lanczos3: the picture
// library's resampler against libvips' resize with the same kernel, both in
// memory and in turn, at 50 % and 25 %; the resampler on one thread against
// all cores; and the main window's resize command (the dialog's settings,
// one undo step, the view updated) against the resampler alone.
// Targets: ours <= 0.8 x vips, a speed-up >= 8 from one thread to 15, the
// command within 1.3 x of the resampler.
#include "BenchPeers.h"  // first: it includes libvips before any Qt header

#include <QTemporaryDir>

#include "BenchMain.h"
#include "BenchPictures.h"
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "imagepack/IEParallel.h"
#include "imagepack/IEResample.h"
#include "imagepack/io/TImageEnIO.h"
#include "layers/Size_Unit.h"
#include "platform/Paths.h"
#include "vcl/Dialogs.h"

namespace {

const TIEBitmap& photo() { return mvbench::Photo(); }

std::string Percent(int64_t p) { return std::to_string(p) + " %"; }

// Argument: the output size in percent of the input.
void BM_ResamplerVsVips(benchmark::State& st) {
  const int pct = int(st.range(0));
  const int w = mvbench::kPhotoW * pct / 100, h = mvbench::kPhotoH * pct / 100;
#ifdef MV_HAVE_VIPS
  static const mvbench::VipsPicture pic(photo());
  vips_concurrency_set(ie::MaxThreads());
#endif
  const std::string key = "lanczos3 " + Percent(pct);
  for (auto _ : st) {
    TIEBitmap out;
    mvbench::TimePair(
        key, [&] { out = IEResample(photo(), w, h, rfLanczos3); }, "vips " + key,
        [&] {
#ifdef MV_HAVE_VIPS
          mvbench::VipsRun(pic, [&](VipsImage* in, VipsImage** o) {
            return vips_resize(in, o, pct / 100.0, "kernel", VIPS_KERNEL_LANCZOS3, nullptr);
          });
#endif
        });
    benchmark::DoNotOptimize(out.Bits());
  }
}
BENCHMARK(BM_ResamplerVsVips)->Arg(50)->Arg(25)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The resampler on one thread and on all cores, in turn.
void BM_ResamplerThreads(benchmark::State& st) {
  for (auto _ : st) {
    TIEBitmap one, all;
    mvbench::TimePair(
        "lanczos3 50 % /1",
        [&] {
          ie::SetMaxThreads(1);
          one = IEResample(photo(), 3000, 2000, rfLanczos3);
          ie::SetMaxThreads(0);
        },
        "lanczos3 50 % /all", [&] { all = IEResample(photo(), 3000, 2000, rfLanczos3); });
    benchmark::DoNotOptimize(one.Bits());
    benchmark::DoNotOptimize(all.Bits());
  }
}
BENCHMARK(BM_ResamplerThreads)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

void BM_ResamplerHalf(benchmark::State& st) {
  const TIEBitmap& src = photo();
  for (auto _ : st) {
    TIEBitmap out;
    mvbench::TimeRun("resampler", [&] { out = IEResample(src, 3000, 2000, rfLanczos3); });
    benchmark::DoNotOptimize(out.Bits());
  }
}
BENCHMARK(BM_ResamplerHalf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ResizeCommandHalf(benchmark::State& st) {
  QTemporaryDir dir;
  qputenv("MERVALO_HOME", (dir.path() + "/home").toUtf8());
  qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
  qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
  platform::ResetPathCache();
  vcl::SetDialogResponder([](const vcl::TDialogRequest&) { return vcl::TDialogAnswer{vcl::mrOk}; });
  TIEBitmap pic = photo();
  TImageEnIO io(&pic);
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
    mvbench::TimeRun("command", [&] { form->decClick(); });
    if (doc->PictureWidth() != 3000) st.SkipWithError("not resized");
  }
  for (TMDIChild* c : form->MDIChildren()) c->Changed = false;
  Resize_Form = nullptr;
}
BENCHMARK(BM_ResizeCommandHalf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  photo();
  char heading[120];
  std::snprintf(heading, sizeof heading, "Lanczos3 on %d x %d, in memory, %d threads:", mvbench::kPhotoW,
                mvbench::kPhotoH, ie::MaxThreads());
  return mvbench::RunWithReport(argc, argv, heading, [] {
    mvbench::PrintRatio("50 % vs vips resize", "lanczos3 50 %", "vips lanczos3 50 %", "vips", 0.8);
    mvbench::PrintRatio("25 % vs vips resize", "lanczos3 25 %", "vips lanczos3 25 %", "vips", 0.8);
    mvbench::PrintScaling("50 %, one thread vs all", "lanczos3 50 % /1", "lanczos3 50 % /all", ie::MaxThreads(), 8);
    mvbench::PrintRatio("resize command vs resampler", "command", "resampler", "resampler", 1.3);
  });
}
