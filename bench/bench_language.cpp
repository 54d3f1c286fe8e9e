// Language walk: switching the interface language re-captions and re-colours
// every control of a window the size of the main window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMenu>
#include <QWidget>
#include <memory>

#include "app/Language.h"
#include "vcl/Controls.h"

namespace {

// Each of the 120 rounds adds five tagged items, four controls and a menu entry, giving the 600
// that BM_SwitchLanguage reports per pass; change both together. The ten tags repeat, so each is
// used twelve times per kind.
std::unique_ptr<QWidget> BigWindow() {
  auto w = std::make_unique<QWidget>();
  const int tags[] = {436, 545, 537, 294, 795, 700, 837, 601, 20, 784};
  auto* menu = new QMenu(w.get());
  for (int i = 0; i < 120; ++i) {
    const int tag = tags[i % 10];
    vcl::SetTag(new vcl::TLabel(w.get(), "Label"), tag);
    vcl::SetTag(new vcl::TAdvGlowButton(w.get(), "Knopf"), tag);
    vcl::SetTag(new vcl::TAdvOfficeCheckBox(w.get(), "Box"), tag);
    vcl::SetTag(new vcl::TAdvTrackBar(w.get()), tag);
    menu->addAction(new vcl::TMenuItem(menu, "Eintrag", tag));
  }
  return w;
}

void BM_SwitchLanguage(benchmark::State& st) {
  auto w = BigWindow();
  // env keeps plain pointers to the window and this state, so both are declared before it and
  // outlive it.
  app::LanguageState state;
  app::TLanguageEnv env;
  env.Form1 = w.get();
  env.State = &state;
  env.StyleName = "Auric";
  env.Windows = [&] { return QWidgetList{w.get()}; };
  bool german = false;
  for (auto _ : st) {
    // Flipped before the call, so the first pass goes to German and no pass repeats the language
    // of the one before.
    german = !german;
    german ? app::Deutsch1Click(env) : app::Englisch1Click(env);
  }
  st.SetItemsProcessed(st.iterations() * 600);
}
BENCHMARK(BM_SwitchLanguage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must precede QApplication, which picks its platform plugin on construction; offscreen needs no
  // display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
