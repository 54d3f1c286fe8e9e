// The two Lab look-up tables: computed on all cores when their files are
// missing, kept in the program folder, loaded once and never freed.
//
// Splitting a picture into Lab and merging it back is then one 3-byte table
// read per pixel instead of a cube root and three powers.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QVBoxLayout>
#include <QWidget>
#include <atomic>
#include <cmath>
#include <memory>
#include <new>
#include <thread>

#include "imagepack/IELab.h"
#include "mytools/MyTools.h"
#include "platform/Paths.h"
#include "vcl/AtomicFile.h"
#include "vcl/Controls.h"

namespace mytools {

namespace {

// Builds two lookup tables of 256 x 256 x 256 three-byte entries, RGB to Lab and back, and hands
// out pointers to them. LoadLabTables fills them from two files of the expected size or, failing
// that, through ComputeLabTables, whose threads each work on separate slices, and then tries to
// save the result. One static Tables object holds both buffers and the loaded flag. Buffers must
// be allocated before they are filled, and the getters return null until the flag is set.
constexpr size_t kSlice = size_t(256) * 256 * 3;  // 196,608 bytes: the entries of one first index

using ielab::kWhite;
using ielab::LabOfLinear;
using ielab::LinearTable;
using ielab::RoundByte;
using ielab::RoundSigned;
constexpr const auto& kM = ielab::kSRGBToXYZ;

// Undoes the cube-root curve of Lab, with its straight piece near black. For f = 16/116 the cube
// is about 0.0026, below the limit, so the linear branch applies and gives exactly 0: black stays
// black.
double labFInverse(double f) {
  const double t = f * f * f;
  return t > 0.008856 ? t : (f - 16.0 / 116.0) / 7.787;
}
double encode(double c) { return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055; }

// The exact inverse of kM, so that a colour survives the trip there and back.
struct Inverse {
  double m[3][3];
  Inverse() {
    const auto& a = kM;
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        // Taking the rows from j and the columns from i transposes the cofactors, and the
        // wrap-around indices supply their signs. For i = 0, j = 1 the product is a[2][1] *
        // a[0][2] - a[2][2] * a[0][1], already negated, so no separate sign factor is needed.
        const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
        m[i][j] = (a[r0][c0] * a[r1][c1] - a[r0][c1] * a[r1][c0]) / det;
      }
  }
};
// Built on first use; C++ makes that initialisation thread-safe, which matters because the workers
// of ComputeLabTables reach it together through LabToColor.
const Inverse& inverse() {
  static const Inverse inv;
  return inv;
}

struct Tables {
  std::unique_ptr<uint8_t[]> rgbToLab, labToRgb;
  bool loaded = false;
};
Tables& tables() {
  static Tables t;
  return t;
}

// Keeps buffers that already exist, so a repeated load reuses them. If memory runs out both
// pointers end up null. New buffers hold undefined bytes until they are filled.
bool allocate(Tables& t) {
  try {
    if (!t.rgbToLab) t.rgbToLab.reset(new uint8_t[kLabTableSize]);
    if (!t.labToRgb) t.labToRgb.reset(new uint8_t[kLabTableSize]);
  } catch (const std::bad_alloc&) {
    t.rgbToLab.reset();
    t.labToRgb.reset();
    return false;
  }
  return true;
}

// Writes only slice i of each table, so different i can run in parallel without a lock. Entry (i,
// j, k) starts at byte (i * 65536 + j * 256 + k) * 3.
void computeSlice(Tables& t, int i) {
  const auto& lin = LinearTable();
  uint8_t* fwd = t.rgbToLab.get() + size_t(i) * kSlice;
  for (int j = 0; j < 256; ++j)
    for (int k = 0; k < 256; ++k) {
      double L, A, B;
      // The entry is stored as b, a, L, with 127 added to a and b so that a neutral colour holds
      // 127 in both; L 100 becomes 255. Read backwards, these bytes are the L, a, b indices of the
      // reverse table.
      LabOfLinear(lin[i], lin[j], lin[k], L, A, B);
      *fwd++ = uint8_t(RoundSigned(B) + 127);
      *fwd++ = uint8_t(RoundSigned(A) + 127);
      *fwd++ = uint8_t(RoundByte(L * 2.55));
    }
  uint8_t* back = t.labToRgb.get() + size_t(i) * kSlice;
  for (int j = 0; j < 256; ++j)
    for (int k = 0; k < 256; ++k) {
      const TRGB c = LabToColor(i, j - 127, k - 127);
      *back++ = c.b;
      *back++ = c.g;
      *back++ = c.r;
    }
}

// The progress window of loading and computing.
class TLabTab_Form : public QWidget {
public:
  explicit TLabTab_Form(bool computing) {
    setWindowTitle(QStringLiteral("Mervalo7 - Lab loading..."));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    auto* lay = new QVBoxLayout(this);
    GradientLabel = new vcl::TLabel(this, computing ? QStringLiteral("Lab-RGB-Lab Tabellen werden berechnet !")
                                                    : QStringLiteral("Lab-RGB-Lab Tabellen werden geladen !"));
    GradientLabel1 = new vcl::TLabel(this, computing ? QStringLiteral("Lab-RGB-Lab tables are computed !")
                                                     : QStringLiteral("Lab-RGB-Lab tables are loaded !"));
    LabTabProgress = new vcl::TProgressBar(this);
    LabTabProgress->setRange(0, 255);
    lay->addWidget(GradientLabel);
    lay->addWidget(GradientLabel1);
    lay->addWidget(LabTabProgress);
    resize(360, sizeHint().height());
    show();
    // The calling thread is about to be busy without returning to the event loop, so the window
    // must be painted here or it would stay blank.
    repaint();
  }
  void SetPosition(int p) {
    // The compute loop polls every 15 ms and often reports an unchanged count; skipping it avoids
    // needless repaints.
    if (p == LabTabProgress->Position()) return;
    LabTabProgress->SetPosition(p);
    LabTabProgress->repaint();  // no event processing: nothing can re-enter while the tables fill
  }
  vcl::TLabel* GradientLabel;
  vcl::TLabel* GradientLabel1;
  vcl::TProgressBar* LabTabProgress;
};

// Returns null when there is no QApplication, since widgets cannot exist then; callers have to
// test the pointer.
std::unique_ptr<TLabTab_Form> progressWindow(bool computing) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  return std::make_unique<TLabTab_Form>(computing);
}

// Needs both buffers allocated. A false result can leave them partly overwritten, so the caller
// must refill both.
bool readTables(Tables& t, const QString& fwdPath, const QString& backPath, TLabTab_Form* win) {
  QFile fwd(fwdPath), back(backPath);
  if (!fwd.open(QIODevice::ReadOnly) || !back.open(QIODevice::ReadOnly)) return false;
  for (int n = 0; n < 256; ++n) {
    char* a = reinterpret_cast<char*>(t.rgbToLab.get() + size_t(n) * kSlice);
    char* b = reinterpret_cast<char*>(t.labToRgb.get() + size_t(n) * kSlice);
    if (fwd.read(a, qint64(kSlice)) != qint64(kSlice) || back.read(b, qint64(kSlice)) != qint64(kSlice)) return false;
    if (win) win->SetPosition(n);
  }
  return true;
}

}  // namespace

void ColorToLab(uint32_t pixel, uint8_t& L, int8_t& a, int8_t& b) { IEColorToLab(pixel, L, a, b); }

// Lbyte runs from 0 to 255, while a and b are signed without the tables' offset of 127. For 255,
// 0, 0, fy is 1, so X, Y and Z become kWhite[0], 1 and kWhite[2].
TRGB LabToColor(int Lbyte, int a, int b) {
  const double fy = (Lbyte * 100.0 / 255.0 + 16.0) / 116.0;
  const double X = labFInverse(fy + a / 500.0) * kWhite[0];
  const double Y = labFInverse(fy);
  const double Z = labFInverse(fy - b / 200.0) * kWhite[2];
  const auto& m = inverse().m;
  auto channel = [&](int row) {
    double c = m[row][0] * X + m[row][1] * Y + m[row][2] * Z;
    // Many Lab triples lie outside the RGB range; each channel is cut to 0..1 on its own before
    // encoding.
    c = c < 0 ? 0 : (c > 1 ? 1 : c);
    return RoundByte(encode(c) * 255.0);
  };
  return CreateRGB(channel(0), channel(1), channel(2));
}

// The callback runs on the calling thread, not in a worker, so it may touch widgets. It receives
// the number of finished slices and finally 256.
bool ComputeLabTables(const std::function<void(int)>& progress) {
  Tables& t = tables();
  if (!allocate(t)) return false;
  std::atomic<int> next{0}, done{0};
  auto work = [&] {
    // The atomic counter gives each slice to exactly one worker, and a fast worker simply takes
    // more. Each stops at its first number of 256 or above.
    for (int i; (i = next.fetch_add(1)) < 256;) {
      computeSlice(t, i);
      done.fetch_add(1);
    }
  };
  const int n = std::max(1, ie::MaxThreads());
  std::vector<std::thread> workers;
  for (int w = 0; w < n; ++w) workers.emplace_back(work);
  if (progress) {
    while (done.load() < 256) {
      progress(done.load());
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    progress(256);
  }
  // The workers use this function's locals by reference, so they must end before it returns; only
  // then are the tables marked complete.
  for (auto& w : workers) w.join();
  t.loaded = true;
  return true;
}

bool LoadLabTables(const QString& folder) {
  Tables& t = tables();
  QString dir = folder;
  if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  const QString fwdPath = dir + QLatin1String(kRGBToLabFile), backPath = dir + QLatin1String(kLabToRGBFile);
  TBusyCursor busy;
  if (!allocate(t)) return false;

  // Only a file of exactly the table's size is one of ours; anything else is
  // computed afresh (the tables are never downloaded).
  const bool present = QFileInfo(fwdPath).size() == qint64(kLabTableSize) &&
                       QFileInfo(backPath).size() == qint64(kLabTableSize);
  if (present) {
    auto win = progressWindow(false);
    if (readTables(t, fwdPath, backPath, win.get())) {
      t.loaded = true;
      return true;
    }
    qWarning("Lab tables could not be read to the end; computing them afresh");
  }

  // Hides the tables from the getters while their bytes are being replaced.
  t.loaded = false;
  auto win = progressWindow(true);
  ComputeLabTables([&](int n) {
    // The last report is 256, but the bar ends at 255.
    if (win) win->SetPosition(std::min(n, 255));
  });
  win.reset();
  QString err;
  // fromRawData: the 48 MB tables are written without a copy.
  if (!vcl::WriteFileAtomic(fwdPath, QByteArray::fromRawData(reinterpret_cast<const char*>(t.rgbToLab.get()),
                                                              qsizetype(kLabTableSize)), &err) ||
      !vcl::WriteFileAtomic(backPath, QByteArray::fromRawData(reinterpret_cast<const char*>(t.labToRgb.get()),
                                                               qsizetype(kLabTableSize)), &err))
    qWarning("Lab tables could not be kept in the program folder (%s); they will be computed at the next start",
             qUtf8Printable(err));
  // A failed save still counts as success, because the tables in memory are complete.
  return true;
}

// Loads only while nothing is loaded yet; since only a failed allocation makes the load return
// false, a later call tries again.
bool EnsureLabTables() { return tables().loaded || LoadLabTables(platform::ProgramFolder()); }
bool LabTablesLoaded() { return tables().loaded; }
// The buffer stays owned by the static Tables object; callers must not free it.
const uint8_t* RGBToLabTable() { return tables().loaded ? tables().rgbToLab.get() : nullptr; }
const uint8_t* LabToRGBTable() { return tables().loaded ? tables().labToRgb.get() : nullptr; }

}  // namespace mytools
