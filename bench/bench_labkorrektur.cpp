// "Lab-Korrektur" OK on a 6000 x 4000 picture: the dialog's final run (the
// picture to Lab bytes, the three level tables, back to RGB) beside libvips
// doing the same in memory: colourspace to Lab, maplut, back to sRGB.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "BenchPeers.h"
#include "BenchPictures.h"
#include "adjust/LabKontrast_Unit.h"
#include "mytools/MyTools.h"

namespace {

// The levels the benchmark sets: a cast taken out of a and b, and the L range stretched.
TIELabLevels benchLevels() {
  return TIELabLevels{.aLeft = 20, .aRight = 230, .bLeft = 10, .bRight = 245, .LLeft = 12, .LRight = 240};
}

void BM_LabOK(benchmark::State& state) {
  if (!mytools::LabTablesLoaded()) mytools::ComputeLabTables();  // in memory, outside the timing
  TLabKontrast_Form d(nullptr);
  d.ReceiveDocumentPicture(QStringLiteral("Labkor_ImageEnView"), mvbench::Photo());
  d.FormActivate();
  const TIELabLevels p = benchLevels();
  d.ColorChange_RadioGroup->SetItemIndex(2);
  d.ColorChange_RadioGroupClick();
  d.a_AdvRangeSlider->SetPositions(p.aLeft, p.aRight);
  d.b_AdvRangeSlider->SetPositions(p.bLeft, p.bRight);
  d.Lum_AdvRangeSlider->SetPositions(p.LLeft, p.LRight);
  for (auto _ : state) {
    mvbench::TimeRun("ours", [&] {
      labkontrast::State().finalRun = true;
      labkontrast::PreviewCountdown = 0;
      d.Work_TimerTimer();
      labkontrast::State().finalRun = false;
    });
    benchmark::DoNotOptimize(d.WorkPicture().ScanLine(0));
  }
  if (d.Recomputes() != int(state.iterations())) state.SkipWithError("the final run changed nothing");
}
BENCHMARK(BM_LabOK)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

#ifdef MV_HAVE_VIPS
void BM_VipsLabMaplut(benchmark::State& state) {
  const mvbench::VipsPicture pic(mvbench::Photo());
  const TIEChannelTables t = IELabLevelTables(benchLevels());
  // vips' Lab bands are L, a, b: the table's bands in that order.
  std::vector<uint8_t> lut(256 * 3);
  for (int i = 0; i < 256; ++i) {
    lut[size_t(i) * 3] = t.R[size_t(i)];
    lut[size_t(i) * 3 + 1] = t.G[size_t(i)];
    lut[size_t(i) * 3 + 2] = t.B[size_t(i)];
  }
  VipsImage* table = vips_image_new_from_memory(lut.data(), lut.size(), 256, 1, 3, VIPS_FORMAT_UCHAR);
  for (auto _ : state)
    mvbench::TimeRun("vips", [&] {
      const bool ok = mvbench::VipsRun(pic, [&](VipsImage* in, VipsImage** out) {
        // sRGB -> Lab (float), to bytes for the table's index, the table, back to sRGB.
        VipsImage *lab = nullptr, *bytes = nullptr, *mapped = nullptr, *tagged = nullptr;
        int r = vips_colourspace(in, &lab, VIPS_INTERPRETATION_LAB, nullptr);
        if (!r) r = vips_cast_uchar(lab, &bytes, nullptr);
        if (!r) r = vips_maplut(bytes, &mapped, table, nullptr);
        if (!r) r = vips_copy(mapped, &tagged, "interpretation", VIPS_INTERPRETATION_LAB, nullptr);
        if (!r) r = vips_colourspace(tagged, out, VIPS_INTERPRETATION_sRGB, nullptr);
        for (VipsImage* im : {lab, bytes, mapped, tagged})
          if (im) g_object_unref(im);
        return r;
      });
      if (!ok) state.SkipWithError("vips refused the chain");
    });
  g_object_unref(table);
}
BENCHMARK(BM_VipsLabMaplut)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
#endif

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The dialog reads and writes its settings in a program folder of its own.
  QTemporaryDir home;
  qputenv("MERVALO_HOME", home.path().toUtf8());
  QApplication app(argc, argv);
  return mvbench::RunWithReport(argc, argv, "Lab correction OK, 6000 x 4000 (medians):", [] {
    mvbench::PrintRatio("Lab OK (Lab, levels, RGB)", "ours", "vips", "vips", 1.5);
    // Every run in order: the first ones of both sides pay for fresh memory.
    for (const char* k : {"ours", "vips"}) {
      std::printf("  %-6s runs:", k);
      for (double t : mvbench::Times()[k]) std::printf(" %.0f", t * 1e3);
      std::printf(" ms\n");
    }
  });
}
