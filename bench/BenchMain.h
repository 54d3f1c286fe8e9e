#pragma once
// The main function of a benchmark that makes widgets: an application on the
// offscreen platform (unless another one is asked for) around the runs.
#include <benchmark/benchmark.h>

#include <QApplication>

#define MV_BENCHMARK_MAIN_WITH_WIDGETS()                                                          \
  int main(int argc, char** argv) {                                                               \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
    QApplication app(argc, argv);                                                                 \
    benchmark::Initialize(&argc, argv);                                                           \
    benchmark::RunSpecifiedBenchmarks();                                                          \
    benchmark::Shutdown();                                                                        \
    return 0;                                                                                     \
  }
