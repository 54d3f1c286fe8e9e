// Channel splits and merges (RGB, CMYK, Lab), channel views, the backup of
// the other channels, input levels and power curves.
#include <QCursor>
#include <QGuiApplication>
#include <QThread>
#include <cmath>

#include "mytools/MyTools.h"
#include "vcl/Numbers.h"

namespace mytools {

TBusyCursor::TBusyCursor() {
  // Only the interface thread may touch the cursor; routines run elsewhere (benchmarks, workers) leave it.
  QCoreApplication* app = QCoreApplication::instance();
  if (qobject_cast<QGuiApplication*>(app) && QThread::currentThread() == app->thread()) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    set_ = true;
  }
}

TBusyCursor::~TBusyCursor() {
  if (set_) QGuiApplication::restoreOverrideCursor();
}

void TCMYKPicture::Allocate(int width, int height) {
  if (width <= 0 || height <= 0) {
    Clear();
    return;
  }
  data_.assign(size_t(width) * size_t(height) * 4, 0);
  width_ = width;
  height_ = height;
}

namespace {

struct WorkPictures {
  TIEBitmap lab;
  TCMYKPicture cmyk;
  TIEBitmap backup;
};
WorkPictures& work() {
  static WorkPictures w;
  return w;
}

bool is24(const TIEBitmap& b) { return !b.IsEmpty() && b.PixelFormat() == ie24RGB; }
bool sameSize(const TIEBitmap& a, int w, int h) { return a.Width() == w && a.Height() == h; }

// Makes target a 24-bit w x h picture: kept as it is (with its alpha) when
// it has that size, else a copy of like (with like's alpha) or a new picture.
// The routines write each pixel where they read it, so target may be the
// source itself; their bands give it its own buffer first.
void prepareTarget(TIEBitmap& target, const TIEBitmap* like, int w, int h) {
  if (!(target.PixelFormat() == ie24RGB && sameSize(target, w, h))) {
    if (like && like->PixelFormat() == ie24RGB && sameSize(*like, w, h)) target = *like;
    else target.Allocate(w, h, ie24RGB);
  }
}

// f(source row, target row) for every row, in bands.
template <class F>
void rowPairs(const TIEBitmap& src, TIEBitmap& dst, int rows, F&& f) {
  ForEachRowBand(dst, rows, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) f(src.ScanLine(y), dst.ScanLine(y));
  });
}

bool has(const QString& letters, char c) { return letters.contains(QLatin1Char(c)); }

}  // namespace

const TIEBitmap& LabWorkPicture() { return work().lab; }
const TCMYKPicture& CMYKWorkPicture() { return work().cmyk; }
const TIEBitmap& BackupPicture() { return work().backup; }

// ---------------------------------------------------------------------------
// Lab

bool SplitLab(const TIEBitmap& source, TIEBitmap& target, QChar channel, bool rebuild) {
  if (!is24(source) || !EnsureLabTables()) return false;
  TBusyCursor busy;
  TIEBitmap& lab = work().lab;
  const int w = source.Width(), h = source.Height();
  if (!sameSize(lab, w, h)) {
    if (!rebuild) return false;
    lab.Allocate(w, h, ie24RGB);  // every byte is written below: a picture of the same size is reused
  }
  prepareTarget(target, &source, w, h);
  TIEBitmap& out = target;
  const uint8_t* table = RGBToLabTable();
  const char ch = channel.toLatin1();
  ForEachRowBand({&lab, &out}, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const uint8_t* s = source.ScanLine(y);
      uint8_t* l = lab.ScanLine(y);
      uint8_t* o = out.ScanLine(y);
      for (int x = 0; x < w; ++x, s += 3, l += 3, o += 3) {
        const uint8_t* e = table + ((size_t(s[2]) << 16) | (size_t(s[1]) << 8) | s[0]) * 3;
        l[0] = e[0];
        l[1] = e[1];
        l[2] = e[2];
        switch (ch) {
          case 'L': o[0] = o[1] = o[2] = e[2]; break;
          case 'a': o[0] = o[1] = o[2] = e[1]; break;
          case 'b': o[0] = o[1] = o[2] = e[0]; break;
          default: o[0] = e[0]; o[1] = e[1]; o[2] = e[2]; break;  // b, a, L as blue, green, red
        }
      }
    }
  });
  return true;
}

bool MergeLab(const TIEBitmap& source, TIEBitmap& target, const QString& letters) {
  TIEBitmap& lab = work().lab;
  if (!is24(source) || !sameSize(lab, source.Width(), source.Height()) || !EnsureLabTables()) return false;
  TBusyCursor busy;
  const bool all = has(letters, 'm') || has(letters, 'f') || has(letters, 'F');
  const bool setL = all || has(letters, 'L'), setA = all || has(letters, 'a'), setB = all || has(letters, 'b');
  const int w = source.Width();
  prepareTarget(target, &source, w, source.Height());
  TIEBitmap& out = target;
  const uint8_t* table = LabToRGBTable();
  ForEachRowBand({&lab, &out}, source.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const uint8_t* s = source.ScanLine(y);
      uint8_t* l = lab.ScanLine(y);
      uint8_t* o = out.ScanLine(y);
      for (int x = 0; x < w; ++x, s += 3, l += 3, o += 3) {
        if (setL) l[2] = s[2];
        if (setA) l[1] = s[1];
        if (setB) l[0] = s[0];
        const uint8_t* e = table + ((size_t(l[2]) << 16) | (size_t(l[1]) << 8) | l[0]) * 3;
        o[0] = e[0];
        o[1] = e[1];
        o[2] = e[2];
      }
    }
  });
  return true;
}

// ---------------------------------------------------------------------------
// CMYK

namespace {

// The plain conversion without a colour profile: black takes what all three
// have in common, the inks the rest relative to the brightest channel.
// Rounded to nearest, so that a colour survives the trip there and back.
// Both directions are 256 x 256 tables (64 KB each, cache-resident): the
// divisions are done once, not three times per pixel.
struct CMYKTables {
  uint8_t ink[256][256];      // [max][channel]: ((max - c) * 255 / max), rounded
  uint8_t channel[256][256];  // [ink][black]: (255 - ink) * (255 - black) / 255, rounded
  CMYKTables() {
    for (int mx = 0; mx < 256; ++mx)
      for (int c = 0; c < 256; ++c)
        ink[mx][c] = mx == 0 || c > mx ? 0 : uint8_t(((mx - c) * 510 + mx) / (2 * mx));
    for (int i = 0; i < 256; ++i)
      for (int k = 0; k < 256; ++k) channel[i][k] = uint8_t(((255 - i) * (255 - k) + 127) / 255);
  }
};
const CMYKTables& cmykTables() {
  static const CMYKTables t;
  return t;
}

inline void toCMYK(const CMYKTables& t, const uint8_t* bgr, uint8_t* cmyk) {
  const int r = bgr[2], g = bgr[1], b = bgr[0];
  const int mx = std::max(r, std::max(g, b));
  cmyk[0] = t.ink[mx][r];
  cmyk[1] = t.ink[mx][g];
  cmyk[2] = t.ink[mx][b];
  cmyk[3] = uint8_t(255 - mx);
}

}  // namespace

bool SplitCMYK(const TIEBitmap& source, TIEBitmap& target, QChar channel, bool rebuild) {
  TCMYKPicture& cmyk = work().cmyk;
  if (rebuild) {
    if (!is24(source)) return false;
  } else if (cmyk.IsEmpty()) {
    return false;
  }
  TBusyCursor busy;
  if (rebuild) {
    if (cmyk.Width() != source.Width() || cmyk.Height() != source.Height())
      cmyk.Allocate(source.Width(), source.Height());
    const CMYKTables& t = cmykTables();
    ForEachRowBand(source.Height(), [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        const uint8_t* s = source.ScanLine(y);
        uint8_t* c = cmyk.ScanLine(y);
        for (int x = 0; x < source.Width(); ++x, s += 3, c += 4) toCMYK(t, s, c);
      }
    });
  }
  // Without rebuild the picture shown is the work picture's, whatever source holds.
  prepareTarget(target, rebuild ? &source : nullptr, cmyk.Width(), cmyk.Height());
  TIEBitmap& out = target;
  const int plane = channel == u'C' ? 0 : channel == u'M' ? 1 : channel == u'Y' ? 2 : channel == u'K' ? 3 : -1;
  ForEachRowBand(out, cmyk.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const uint8_t* c = cmyk.ScanLine(y);
      uint8_t* o = out.ScanLine(y);
      for (int x = 0; x < cmyk.Width(); ++x, c += 4, o += 3) {
        if (plane >= 0) {
          o[0] = o[1] = o[2] = c[plane];
        } else {
          o[2] = c[0];
          o[1] = c[1];
          o[0] = c[2];
        }
      }
    }
  });
  return true;
}

bool MergeCMYK(const TIEBitmap& source, TIEBitmap& target, const QString& letters) {
  TCMYKPicture& cmyk = work().cmyk;
  if (!is24(source) || cmyk.Width() != source.Width() || cmyk.Height() != source.Height()) return false;
  TBusyCursor busy;
  const bool all = has(letters, 'f') || has(letters, 'F');
  const bool setC = all || has(letters, 'C'), setM = all || has(letters, 'M'), setY = all || has(letters, 'Y'),
             setK = has(letters, 'K');
  prepareTarget(target, &source, source.Width(), source.Height());
  TIEBitmap& out = target;
  const CMYKTables& t = cmykTables();
  ForEachRowBand(out, source.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const uint8_t* s = source.ScanLine(y);
      uint8_t* c = cmyk.ScanLine(y);
      uint8_t* o = out.ScanLine(y);
      for (int x = 0; x < source.Width(); ++x, s += 3, c += 4, o += 3) {
        if (setC) c[0] = s[2];
        if (setM) c[1] = s[1];
        if (setY) c[2] = s[0];
        if (setK) c[3] = s[2];
        o[2] = t.channel[c[0]][c[3]];
        o[1] = t.channel[c[1]][c[3]];
        o[0] = t.channel[c[2]][c[3]];
      }
    }
  });
  return true;
}

// ---------------------------------------------------------------------------
// Channel views and copies

bool ChannelToGray(const TIEBitmap& source, TIEBitmap& target, TChannelCopy bytes) {
  const int kind = int(bytes);
  if (!is24(source) || !is24(target) || !sameSize(target, source.Width(), source.Height()) || kind < 0 || kind > 4)
    return false;
  TBusyCursor busy;
  // Which bytes (blue 0, green 1, red 2) each kind copies.
  static const bool copies[5][3] = {{true, true, true}, {false, false, true}, {false, true, false},
                                    {true, false, false}, {true, true, false}};
  const bool* c = copies[kind];
  const TIEBitmap src = source;  // keeps the source's bytes when it is the target
  rowPairs(src, target, src.Height(), [&](const uint8_t* s, uint8_t* t) {
    for (int x = 0; x < src.Width(); ++x, s += 3, t += 3)
      for (int i = 0; i < 3; ++i)
        if (c[i]) t[i] = s[i];
  });
  return true;
}

bool ChannelToPlane(const TIEBitmap& source, TCMYKPicture& target, TCMYKPlane cmykPlane) {
  const int plane = int(cmykPlane);
  if (!is24(source) || target.Width() != source.Width() || target.Height() != source.Height() || plane < 0 ||
      plane > 3)
    return false;
  TBusyCursor busy;
  static const int from[4] = {2, 1, 0, 2};  // C red, M green, Y blue, K red
  const int f = from[plane];
  ForEachRowBand(source.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const uint8_t* s = source.ScanLine(y);
      uint8_t* t = target.ScanLine(y);
      for (int x = 0; x < source.Width(); ++x, s += 3, t += 4) t[plane] = s[f];
    }
  });
  return true;
}

bool KeepChannels(const TIEBitmap& source, TIEBitmap& target, const QString& letters, bool zeroOthers) {
  if (!is24(source)) return false;
  TBusyCursor busy;
  const TIEBitmap src = source;
  if (&target != &source) target = source;
  if (letters == QLatin1String("A") || letters == QLatin1String("RGB") || letters == QLatin1String("X")) return true;
  const bool r = has(letters, 'R') || has(letters, 'X'), g = has(letters, 'G'), b = has(letters, 'B');
  if (!r && !g && !b) return true;
  rowPairs(src, target, src.Height(), [&](const uint8_t* s, uint8_t* t) {
    // Each step reads the source and writes the target, in this order.
    for (int x = 0; x < src.Width(); ++x, s += 3, t += 3) {
      if (r) t[1] = t[0] = zeroOthers ? 0 : s[2];
      if (g) t[2] = t[0] = zeroOthers ? 0 : s[1];
      if (b) t[1] = t[2] = zeroOthers ? 0 : s[0];
    }
  });
  return true;
}

void BackupRGB(const TIEBitmap& picture, bool allocate) {
  // A copy shares the pixels until one side writes, so allocating anew and
  // copying are the same here.
  Q_UNUSED(allocate);
  work().backup = picture;
}

bool RestoreOtherChannels(const TIEBitmap& sizePicture, TIEBitmap& target, const QString& letters) {
  if (letters == QLatin1String("f")) return true;
  const TIEBitmap& backup = work().backup;
  const int w = sizePicture.Width(), h = sizePicture.Height();
  if (!is24(backup) || !is24(target) || backup.Width() < w || backup.Height() < h || target.Width() < w ||
      target.Height() < h)
    return false;
  const bool keep[3] = {has(letters, 'B'), has(letters, 'G'), has(letters, 'R')};  // by byte: blue, green, red
  if (keep[0] && keep[1] && keep[2]) return true;
  TBusyCursor busy;
  rowPairs(backup, target, h, [&](const uint8_t* s, uint8_t* t) {
    for (int x = 0; x < w; ++x, s += 3, t += 3)
      for (int i = 0; i < 3; ++i)
        if (!keep[i]) t[i] = s[i];
  });
  return true;
}

// ---------------------------------------------------------------------------
// Levels and curves

namespace {

std::array<uint8_t, 256> levelsTable(int low, int high) {
  std::array<uint8_t, 256> t{};
  // The quotient first, in extended precision, as the stored ranges were tuned with.
  const long double q = high > low ? 255.0L / (high - low) : 0.0L;
  for (int v = 0; v < 256; ++v) {
    if (v < low) t[v] = 0;
    else if (v > high || high <= low) t[v] = 255;  // a range without width is a step
    else t[v] = vcl::ClampToByte(vcl::Trunc((v - low) * q));
  }
  return t;
}

}  // namespace

bool LevelsRGB(const TIEBitmap& source, TIEBitmap& target, const TLevelsRGB& l) {
  if (l.redLow == 0 && l.redHigh == 255 && l.greenLeft == 0 && l.greenRight == 255 && l.blueLeft == 0 &&
      l.blueRight == 255)
    return true;
  if (!is24(source)) return false;
  TBusyCursor busy;
  const auto tr = levelsTable(l.redLow, l.redHigh);
  const auto tg = levelsTable(255 - l.greenRight, 255 - l.greenLeft);
  const auto tb = levelsTable(255 - l.blueRight, 255 - l.blueLeft);
  const TIEBitmap src = source;
  if (!is24(target) || !sameSize(target, src.Width(), src.Height())) target = src;
  rowPairs(src, target, src.Height(), [&](const uint8_t* s, uint8_t* t) {
    for (int x = 0; x < src.Width(); ++x, s += 3, t += 3) {
      t[0] = tb[s[0]];
      t[1] = tg[s[1]];
      t[2] = tr[s[2]];
    }
  });
  return true;
}

void BuildPowerCurve(int x, int y, TRGBChannels channels, TRGBFilter& filter) {
  x = std::clamp(x, 1, 254);
  y = std::clamp(y, 1, 254);
  std::array<uint8_t, 256> t{};
  const long double ln255 = std::log(255.0L), lnY = std::log((long double)y) - ln255,
                    lnX = std::log((long double)x) - ln255;
  t[0] = 0;
  for (int i = 1; i < 256; ++i)
    t[i] = vcl::ClampToByte(vcl::Round(255.0L * std::exp((std::log((long double)i) - ln255) * lnY / lnX)));
  if (channels & rcRed) filter.redvalues = t;
  if (channels & rcGreen) filter.greenvalues = t;
  if (channels & rcBlue) filter.bluevalues = t;
}

}  // namespace mytools
