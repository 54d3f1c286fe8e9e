// Canvas repaint: one frame of a 1600 x 1000 view of a 6000 x 4000 picture
// with three layers, at 100 % and at fit zoom, with the fast filter.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include "BenchMain.h"
#include "imagepack/IEParallel.h"
#include "imagepack/view/TImageEnView.h"
#include "imagepack/view/ViewSelection.h"
#include "imagepack/TIELayer.h"
#include "imagepack/view/LayerListStack.h"

namespace {

TIEBitmap gradient(int w, int h, bool alpha) {
  TIEBitmap b(w, h, ie24RGB);
  for (int y = 0; y < h; ++y) {
    TRGB* row = b.PPixels_ie24RGB(0, y);
    for (int x = 0; x < w; ++x) row[x] = TRGB{uint8_t(x), uint8_t(y), uint8_t(x + y)};
  }
  if (alpha) {
    b.EnsureAlphaChannel(255);
    for (int y = 0; y < h; ++y) {
      uint8_t* a = b.AlphaScanLine(y);
      for (int x = 0; x < w; ++x) a[x] = uint8_t((x * 7 + y * 3) & 0xFF);
    }
  }
  return b;
}

view::LayerListStack& picture() {
  static TIELayerList list = [] {
    TIELayerList l;
    l.Reset(gradient(6000, 4000, false));
    l.LayersAdd(gradient(4000, 3000, true), 500, 400);
    l.LayersAdd(gradient(3000, 2000, false), 2500, 1500);
    l[2].Transparency = 180;
    return l;
  }();
  static view::LayerListStack stack(list);
  return stack;
}

TImageEnView& canvas() {
  static TImageEnView* v = [] {
    auto* w = new TImageEnView;
    w->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    w->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    w->resize(1600, 1000);
    w->SetLayerStack(&picture());
    w->SetZoomFilter(rfFastLinear);
    w->SetBackgroundStyle(iebsChessboard);
    w->show();
    QApplication::processEvents();
    return w;
  }();
  return *v;
}

// Each iteration scrolls by one pixel so that the composite is rendered anew.
// The argument is the thread count (0: all cores).
void repaint(benchmark::State& st, bool fit) {
  TImageEnView& v = canvas();
  ie::SetMaxThreads(int(st.range(0)));
  if (fit) v.Fit();
  else v.SetZoom(100);
  QImage frame;
  int step = 0;
  for (auto _ : st) {
    if (fit) v.Update();
    else v.SetViewXY(2000 + (step++ & 1), 1500);
    v.PaintTo(frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
  st.counters["zoom"] = v.Zoom();
  ie::SetMaxThreads(0);
}

void BM_ViewRepaint100(benchmark::State& st) { repaint(st, false); }
void BM_ViewRepaintFit(benchmark::State& st) { repaint(st, true); }
BENCHMARK(BM_ViewRepaint100)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ViewRepaintFit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The delayed quality pass at fit zoom, for comparison.
void BM_ViewRepaintFitLanczos(benchmark::State& st) {
  TImageEnView& v = canvas();
  v.SetZoomFilter(rfLanczos3);
  v.Fit();
  QImage frame;
  for (auto _ : st) {
    v.Update();
    v.PaintTo(frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
  v.SetZoomFilter(rfFastLinear);
}
BENCHMARK(BM_ViewRepaintFitLanczos)->Unit(benchmark::kMillisecond)->UseRealTime();

// Marching-ant outline of a selection over most of the picture (built once per change).
void BM_SelectionOutline(benchmark::State& st) {
  TIEMask m(6000, 4000);
  m.SelectEllipse(QRect(100, 100, 5800, 3800));
  m.SelectRect(QRect(2000, 1500, 500, 500), iespSubtract);
  for (auto _ : st) benchmark::DoNotOptimize(view::MaskOutline(m).elementCount());
}
BENCHMARK(BM_SelectionOutline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

MV_BENCHMARK_MAIN_WITH_WIDGETS()
