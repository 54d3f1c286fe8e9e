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
#include <cstdint>

#include <vector>

#include "imagepack/IEParallel.h"
#include "imagepack/TIEBitmap.h"

namespace mvbench {

constexpr int kPhotoW = 6000, kPhotoH = 4000;

namespace detail {
inline uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  return h ^ (h >> 15);
}
// Smooth value noise in 0..1 with lattice spacing `cell` pixels.
inline double ValueNoise(double x, double y, double cell, uint32_t seed) {
  const double fx = x / cell, fy = y / cell;
  const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
  const double tx = fx - ix, ty = fy - iy;
  const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  auto at = [&](int i, int j) { return (Hash(uint32_t(ix + i), uint32_t(iy + j), seed) & 0xFFFF) / 65535.0; };
  const double top = at(0, 0) + (at(1, 0) - at(0, 0)) * sx, bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * sx;
  return top + (bottom - top) * sy;
}
}  // namespace detail

// A photo-like picture of any size: large regions of their own colour with
// hard edges between them (cells around scattered centres, like objects and
// their outlines), a soft light falling across the frame (sky and shade),
// texture at several scales within each region (foliage, fabric, stone) and
// the grain of a sensor. It has what makes pixel routines slow or fast on a
// real photograph: edges for sharpening and edge-aware filters, fine detail
// that does not compress away, smooth areas for banding and few exact
// repeats for tables and caches. The same picture for the same size.
inline TIEBitmap MakePhotoLike(int w, int h, uint32_t seed = 1) {
  TIEBitmap b(w, h, ie24RGB);
  // Cell centres on a jittered grid of about 40 x 27 cells at 6000 x 4000.
  const double cell = std::max(8.0, std::max(w, h) / 40.0);
  const int gw = int(std::ceil(w / cell)) + 1, gh = int(std::ceil(h / cell)) + 1;
  struct Centre {
    double x, y;
    int r, g, b;
    double texture;
  };
  std::vector<Centre> centres(size_t(gw) * size_t(gh));
  std::mt19937 rng(seed);
  for (int j = 0; j < gh; ++j)
    for (int i = 0; i < gw; ++i) {
      Centre& c = centres[size_t(j) * gw + i];
      c.x = (i + std::uniform_real_distribution<double>(0.1, 0.9)(rng)) * cell;
      c.y = (j + std::uniform_real_distribution<double>(0.1, 0.9)(rng)) * cell;
      // Muted colours of the world, a few bright ones.
      const int base = int(rng() % 200) + 30;
      c.r = std::clamp(base + int(rng() % 81) - 40, 0, 255);
      c.g = std::clamp(base + int(rng() % 81) - 40, 0, 255);
      c.b = std::clamp(base + int(rng() % 81) - 40, 0, 255);
      c.texture = 0.15 + 0.5 * (rng() % 1000) / 1000.0;
    }
  ie::ParallelRows(b, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      uint8_t* p = b.ScanLine(y);
      const int gj = int(y / cell);
      for (int x = 0; x < w; ++x, p += 3) {
        // The nearest centre (3 x 3 grid cells around the pixel) and how
        // close the second nearest is: a dark line along the boundaries.
        const int gi = int(x / cell);
        double d1 = 1e30, d2 = 1e30;
        const Centre* near = &centres[0];
        for (int j = std::max(0, gj - 1); j <= std::min(gh - 1, gj + 1); ++j)
          for (int i = std::max(0, gi - 1); i <= std::min(gw - 1, gi + 1); ++i) {
            const Centre& c = centres[size_t(j) * gw + i];
            const double d = (c.x - x) * (c.x - x) + (c.y - y) * (c.y - y);
            if (d < d1) d2 = d1, d1 = d, near = &c;
            else if (d < d2) d2 = d;
          }
        const double edge = std::sqrt(d2) - std::sqrt(d1);  // 0 on a boundary
        const double outline = edge < 2.5 ? 0.55 + 0.18 * edge : 1.0;
        const double light = 0.75 + 0.35 * std::sin(x * 0.0007 + 0.5) * std::cos(y * 0.0009);
        const double tex = 0.55 * detail::ValueNoise(x, y, 3, seed + 1) + 0.3 * detail::ValueNoise(x, y, 11, seed + 2) +
                           0.15 * detail::ValueNoise(x, y, 47, seed + 3);
        const double shade = light * outline * (1 - near->texture + 2 * near->texture * tex);
        const uint32_t grain = detail::Hash(uint32_t(x), uint32_t(y), seed + 4);
        auto channel = [&](int v, int k) {
          const int n = int((grain >> (8 * k)) % 11) - 5;
          return uint8_t(std::clamp(int(v * shade) + n, 0, 255));
        };
        p[0] = channel(near->b, 0);
        p[1] = channel(near->g, 1);
        p[2] = channel(near->r, 2);
      }
    }
  });
  return b;
}

// The 6000 x 4000 photo-like picture of MakePhotoLike.
inline const TIEBitmap& Photo() {
  static const TIEBitmap pic = MakePhotoLike(kPhotoW, kPhotoH);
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
