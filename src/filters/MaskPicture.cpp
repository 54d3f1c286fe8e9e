// A mask picture over a layer.
#include "filters/MaskPicture.h"

#include "imagepack/IEColorOps.h"
#include "imagepack/IEGeometry.h"
#include "imagepack/IEParallel.h"
#include "imagepack/IEResample.h"
#include "vcl/Numbers.h"

namespace filters {

// Blanks around the number are ignored; an empty field or "12.5" is no whole number and gives 90.
int MaskDegrees(const QString& text) {
  bool ok = false;
  const int d = text.trimmed().toInt(&ok);
  return ok ? d : 90;
}

// Strength 50 gives 127, cut from 127.5.
int MaskTransparency(int strength) { return int(vcl::Trunc(static_cast<long double>(strength) * 2.55L)); }

TIEBitmap MaskComposite(const TIEBitmap& layer, const TIEBitmap& mask, const TMaskValues& v) {
  if (layer.IsEmpty() || mask.IsEmpty()) return {};
  TIEBitmap out = layer;
  if (out.PixelFormat() != ie24RGB) out.ConvertTo(ie24RGB);
  out.RemoveAlphaChannel();
  TIEBitmap m = mask;
  if (m.PixelFormat() != ie24RGB) m.ConvertTo(ie24RGB);
  m.RemoveAlphaChannel();
  // Turning comes before the stretch, so whatever size the turned mask has, it ends up exactly as
  // large as the layer.
  if (v.Rotate) m = IERotate(m, v.Degrees, true, TRGB{0, 0, 0});
  m = IEResample(m, out.Width(), out.Height(), rfFastLinear);
  if (!v.Invert) IENegative(m);
  const int t = MaskTransparency(std::clamp(v.Strength, 1, 100));
  ie::ParallelRows(out, out.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* d = out.PPixels_ie24RGB(0, y);
      const TRGB* s = m.PPixels_ie24RGB(0, y);
      for (int x = 0; x < out.Width(); ++x) {
        // The mask's own brightness is its alpha, scaled by the layer's transparency.
        const int a = ((s[x].r + s[x].g + s[x].b) / 3) * t / 255;
        // Adding 127 rounds the division; a = 0 returns the layer's value unchanged. A grey of 200
        // at t = 127 has a = 99 and turns 100 into (19800 + 15600 + 127) / 255 = 139.
        auto mix = [a](int top, int under) { return uint8_t((top * a + under * (255 - a) + 127) / 255); };
        // The fields of TRGB are filled in the order blue, green, red.
        d[x] = TRGB{mix(s[x].b, d[x].b), mix(s[x].g, d[x].g), mix(s[x].r, d[x].r)};
      }
    }
  });
  return out;
}

}  // namespace filters
