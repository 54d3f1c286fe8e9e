// Ini class: parse and write a settings file of the main window's size.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "vcl/IniFiles.h"

// Times a settings text of 40 sections with 25 keys each, first parsed and queried in memory, then
// set and written to a temporary file. Both benchmarks build the text before their loops, so that
// work stays out of the timing.
static QString sampleText() {
  QString t;
  for (int s = 0; s < 40; ++s) {
    t += QString("[Section%1]\n").arg(s);
    for (int k = 0; k < 25; ++k) t += QString("Key_%1=%2\n").arg(k).arg(s * 1000 + k);
  }
  return t;
}

static void BM_IniParseAndRead(benchmark::State& st) {
  const QString text = sampleText();
  for (auto _ : st) {
    vcl::TIniFile ini(QString{});
    ini.SetText(text);
    int sum = 0;
    // Asks for each section's last key in another letter case than the text has; section 3 holds
    // 3024 there, and a miss would add 0.
    for (int s = 0; s < 40; ++s) sum += ini.ReadInteger(QString("section%1").arg(s), "KEY_24", 0);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_IniParseAndRead);

static void BM_IniWriteFile(benchmark::State& st) {
  QTemporaryDir dir;
  const QString text = sampleText();
  for (auto _ : st) {
    vcl::TIniFile ini(dir.path() + "/Mervalo.ini");
    ini.SetText(text);
    ini.UpdateFile();
  }
}
BENCHMARK(BM_IniWriteFile);

BENCHMARK_MAIN();
