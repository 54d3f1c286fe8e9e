#pragma once
// ImageMagick's convert as a peer: it has no in-memory interface here, so it
// runs as a process on the photo written once to a PPM file in memory-backed
// storage, and the time of a plain `convert in.ppm out.ppm` is subtracted,
// leaving the operation (process start and file traffic excluded as far as a
// copy has them).
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "BenchPeers.h"
#include "BenchPictures.h"

namespace mvbench {

inline const QString& ConvertInput() {
  static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/mvbench-XXXXXX")
                                                                      : QDir::tempPath() + QStringLiteral("/mvbench-XXXXXX"));
  static const QString path = [] {
    const QString p = dir.filePath(QStringLiteral("in.ppm"));
    return WritePhotoPPM(p) ? p : QString();
  }();
  return path;
}

// Best time of `convert in.ppm <args> out.ppm` less the best plain copy,
// recorded under key; false when convert is missing or fails.
inline bool TimeConvert(const std::string& key, const QStringList& args, int runs = 2) {
  const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
  const QString in = ConvertInput();
  if (convert.isEmpty() || in.isEmpty()) return false;
  const QString out = QFileInfo(in).dir().filePath(QStringLiteral("out.ppm"));
  auto run = [&](const QStringList& a) {
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(convert, QStringList{in} + a + QStringList{out});
    p.waitForFinished(-1);
    return p.exitCode() == 0 ? double(t.nsecsElapsed()) / 1e9 : -1.0;
  };
  double copy = 1e9, op = 1e9;
  for (int i = 0; i < runs; ++i) {
    const double c = run({}), o = run(args);
    if (c < 0 || o < 0) return false;
    copy = std::min(copy, c);
    op = std::min(op, o);
  }
  RecordBest(key, std::max(op - copy, 1e-6));
  return true;
}

}  // namespace mvbench
