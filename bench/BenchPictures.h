#pragma once
// Pictures shared by the benchmarks.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "imagepack/TIEBitmap.h"

namespace mvbench {

constexpr int kPhotoW = 6000, kPhotoH = 4000;

// 6000 x 4000 of smooth gradients with a little noise: the colour locality of
// a photograph, which decides how well table reads stay in the caches and
// how much a blur-difference filter finds to change.
inline const TIEBitmap& Photo() {
  static const TIEBitmap pic = [] {
    TIEBitmap b(kPhotoW, kPhotoH, ie24RGB);
    std::mt19937 rng(1);
    for (int y = 0; y < kPhotoH; ++y) {
      uint8_t* p = b.ScanLine(y);
      for (int x = 0; x < kPhotoW; ++x, p += 3) {
        const int n = int(rng() % 9) - 4;
        p[0] = uint8_t(std::clamp(int(128 + 120 * std::sin(x * 0.001 + y * 0.0003)) + n, 0, 255));
        p[1] = uint8_t(std::clamp(int(255.0 * y / kPhotoH) + n, 0, 255));
        p[2] = uint8_t(std::clamp(int(255.0 * x / kPhotoW) + n, 0, 255));
      }
    }
    return b;
  }();
  return pic;
}

// The photo as a binary PPM file, for programs that read files.
inline bool WritePhotoPPM(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(QStringLiteral("P6\n%1 %2\n255\n").arg(kPhotoW).arg(kPhotoH).toLatin1());
  const TIEBitmap& src = Photo();
  QByteArray row(kPhotoW * 3, 0);
  for (int y = 0; y < kPhotoH; ++y) {
    const uint8_t* p = src.ScanLine(y);
    for (int x = 0; x < kPhotoW; ++x) {
      row[3 * x] = char(p[3 * x + 2]);
      row[3 * x + 1] = char(p[3 * x + 1]);
      row[3 * x + 2] = char(p[3 * x]);
    }
    f.write(row);
  }
  return f.flush();
}

// libvips through its command line, for comparison: the photo in vips' own
// format (a raw dump that costs next to nothing to read) in memory-backed
// storage, and the commands run on it.
class TVips {
public:
  TVips() {
    exe_ = QStandardPaths::findExecutable(QStringLiteral("vips"));
    if (exe_.isEmpty()) return;
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    dir_ = std::make_unique<QTemporaryDir>(base + QStringLiteral("/mvbench-XXXXXX"));
    const QString ppm = Path(QStringLiteral("in.ppm"));
    if (!WritePhotoPPM(ppm)) return;
    ok_ = Run({QStringLiteral("copy"), ppm, Input()});
  }
  // False (with the reason) when vips is missing or the photo could not be prepared.
  bool Ok(const char** why) const {
    *why = exe_.isEmpty() ? "vips not installed" : "vips copy failed";
    return ok_;
  }
  QString Input() const { return Path(QStringLiteral("in.v")); }
  QString Path(const QString& name) const { return dir_->filePath(name); }
  bool Run(const QStringList& args) const {
    QProcess p;
    p.start(exe_, args);
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  }

private:
  QString exe_;
  std::unique_ptr<QTemporaryDir> dir_;
  bool ok_ = false;
};

}  // namespace mvbench
