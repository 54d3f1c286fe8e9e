#pragma once
// Whole programs timed as processes: our side and a peer program alike, so
// that start-up and file writing count on both sides.
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace mvbench {

// Median wall time of runs of a program, in seconds (-1 when it failed).
inline double ProcessMedian(const QString& program, const QStringList& args, int runs = 5) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return -1;
    t.push_back(clock.nsecsElapsed() * 1e-9);
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

}  // namespace mvbench
