#include "vcl/Fonts.h"

#include <QFontMetricsF>
#include <algorithm>

#include "vcl/Numbers.h"

namespace vcl {

namespace {
// Qt's largest pixel size is far above this; the bound keeps scaled fonts sane.
constexpr int kMaxPixelSize = 32767;

QFont baseFont(const TFont& f) {
  QFont q(f.Name);
  q.setBold(f.Bold);
  q.setItalic(f.Italic);
  q.setUnderline(f.Underline);
  q.setStrikeOut(f.StrikeOut);
  q.setFixedPitch(f.Pitch == TFontPitch::fpFixed);
  q.setHintingPreference(QFont::PreferNoHinting);
  q.setKerning(false);
  return q;
}
}  // namespace

int TFont::PixelSize(int scale) const {
  long long px;
  if (Size > 0) {
    px = MulDiv(Size * scale, PixelsPerInch > 0 ? PixelsPerInch : 96, 72);
  } else if (Height < 0) {
    px = -(long long)Height * scale;
  } else if (Height > 0) {
    // A cell height: the pixel size whose ascent plus descent is that height.
    QFont probe = baseFont(*this);
    probe.setPixelSize(1000);
    const qreal cell = QFontMetricsF(probe).height();
    px = cell > 0 ? Round((long double)Height * scale * 1000 / cell) : (long long)Height * scale;
  } else {
    px = 13LL * scale;
  }
  return int(std::clamp<long long>(px, 1, kMaxPixelSize));
}

QFont TFont::ToQFont(int scale) const {
  QFont q = baseFont(*this);
  q.setPixelSize(PixelSize(scale));
  return q;
}

}  // namespace vcl
