/*
 * Blends a layer's pixels onto the picture below by a rule picked from kTable. A separable rule
 * takes one channel of the backdrop and one of the layer; lutFor evaluates each such rule once for
 * the 65536 input pairs, and the row code then only looks results up. The other rules see both
 * pixels and run directly. IEBlendRow folds alpha, opacity and mask into one coverage value and
 * mixes the rule's result in by it. For constant coverage, IEBuildCoverageLut puts rule and mix
 * into one table for IEBlendRowLut.
 */
#include "imagepack/TIERenderOperation.h"

#include "imagepack/IEMix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>

namespace {

// Channel rules are written on 0..1 values where a quotient or a curve is
// involved and rounded once to 0..255 at the end; one rounding keeps the
// table symmetric with the published formulas.
inline int toByte(double v) { return std::clamp(int(std::lround(v * 255.0)), 0, 255); }
inline double u(int v) { return v / 255.0; }
// Divides by 255 with shifts, exact to the nearest integer for these operands. 128 * 128 gives t =
// 16512, then (16512 + 64) >> 8 = 64, as 16384 / 255 is 64.25. A factor of 255 returns the other
// operand unchanged.
inline int mul255(int a, int b) {  // round(a * b / 255) for 0..255 operands
  int t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

int chNormal(int, int s) { return s; }
int chAdd(int b, int s) { return std::min(255, b + s); }
int chSub(int b, int s) { return std::abs(b - s); }
// The quotient is cut, not rounded: b = 100, s = 200 gives 25500 / 200 = 127. Testing s first
// avoids the division by zero, so 0 over 0 is also 255.
int chDiv(int b, int s) { return s == 0 ? 255 : std::min(255, b * 255 / s); }
int chMul(int b, int s) { return mul255(b, s); }
int chOR(int b, int s) { return b | s; }
int chAND(int b, int s) { return b & s; }
int chXOR(int b, int s) { return b ^ s; }
int chMAX(int b, int s) { return std::max(b, s); }
int chMIN(int b, int s) { return std::min(b, s); }
int chAverage(int b, int s) { return (b + s) >> 1; }
int chScreen(int b, int s) { return 255 - mul255(255 - b, 255 - s); }
int chNegation(int b, int s) { return 255 - std::abs(255 - b - s); }
int chExclusion(int b, int s) { return b + s - (2 * b * s + 127) / 255; }
int hardLight(int b, int s) {  // s decides, as the W3C hard-light
  return s < 128 ? (2 * b * s + 127) / 255 : 255 - (2 * (255 - b) * (255 - s) + 127) / 255;
}
int chOverlay(int b, int s) { return hardLight(s, b); }
int chHardLight(int b, int s) { return hardLight(b, s); }
int chSoftLight(int bi, int si) {
  double b = u(bi), s = u(si);
  if (s <= 0.5) return toByte(b - (1 - 2 * s) * b * (1 - b));
  // The polynomial and the root meet at b = 0.25, where both give 0.5, so the curve has no step
  // there.
  double d = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
  return toByte(b + (2 * s - 1) * (d - b));
}
int chXFader(int b, int s) { return toByte(u(b) + (u(s) - u(b)) * u(s)); }
int chColorDodge(int b, int s) {
  // The order matters: black stays black even under s = 255, and only after that does s = 255
  // catch the division by zero.
  if (b == 0) return 0;
  if (s == 255) return 255;
  return toByte(std::min(1.0, u(b) / (1 - u(s))));
}
int chColorBurn(int b, int s) {
  if (b == 255) return 255;
  if (s == 0) return 0;
  return toByte(1 - std::min(1.0, (1 - u(b)) / u(s)));
}
int chInverseColorDodge(int b, int s) { return chColorDodge(s, b); }
int chInverseColorBurn(int b, int s) { return chColorBurn(s, b); }
int chSoftDodge(int bi, int si) {
  double b = u(bi), s = u(si);
  // Both halves give one half where b + s = 255, so the switch leaves no step. b = s = 100 gives
  // 0.5 * 100 / 155, stored as 82.
  if (bi + si < 255) return si == 255 ? 255 : toByte(0.5 * b / (1 - s));
  return bi == 0 ? 255 : toByte(1 - 0.5 * (1 - s) / b);
}
int chSoftBurn(int bi, int si) {
  double b = u(bi), s = u(si);
  if (bi + si < 255) return bi == 255 ? 255 : toByte(0.5 * s / (1 - b));
  return si == 0 ? 0 : toByte(1 - 0.5 * (1 - b) / s);
}
int chReflect(int b, int s) { return s == 255 ? 255 : toByte(std::min(1.0, u(b) * u(b) / (1 - u(s)))); }
int chGlow(int b, int s) { return chReflect(s, b); }
int chFreeze(int b, int s) { return s == 0 ? 0 : toByte(std::max(0.0, 1 - (1 - u(b)) * (1 - u(b)) / u(s))); }
int chEat(int b, int s) { return chFreeze(s, b); }
int chSubtractive(int b, int s) { return std::max(0, b + s - 255); }
int chInterpolation(int b, int s) {
  return toByte(0.5 - 0.25 * std::cos(M_PI * u(b)) - 0.25 * std::cos(M_PI * u(s)));
}
int chStamp(int b, int s) { return std::clamp(b + 2 * s - 255, 0, 255); }

// Non-separable rules.

struct RGBd {
  double r, g, b;
};
inline RGBd toD(TRGB p) { return {u(p.r), u(p.g), u(p.b)}; }
inline TRGB fromD(RGBd c) { return CreateRGB(toByte(c.r), toByte(c.g), toByte(c.b)); }
// W3C compositing: Lum, ClipColor, SetLum, Sat, SetSat.
inline double lum(RGBd c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; }
// Pulls channels outside 0..1 back towards the luminosity l, scaling all distances from l equally,
// so that l is kept. l must lie in 0..1; then l - n and x - l are above zero in the branches that
// divide by them. For (1.29, 0.29, 0.29) l is 0.59: red becomes 1, the others 0.59 - 0.3 * 0.41 /
// 0.7 = 0.414.
RGBd clipColor(RGBd c) {
  double l = lum(c), n = std::min({c.r, c.g, c.b}), x = std::max({c.r, c.g, c.b});
  if (n < 0) c = {l + (c.r - l) * l / (l - n), l + (c.g - l) * l / (l - n), l + (c.b - l) * l / (l - n)};
  if (x > 1) c = {l + (c.r - l) * (1 - l) / (x - l), l + (c.g - l) * (1 - l) / (x - l), l + (c.b - l) * (1 - l) / (x - l)};
  return c;
}
RGBd setLum(RGBd c, double l) {
  double d = l - lum(c);
  return clipColor({c.r + d, c.g + d, c.b + d});
}
inline double sat(RGBd c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }
RGBd setSat(RGBd c, double s) {
  // Sorting pointers instead of values lets the writes through mn, md and mx land in the right
  // channels of c.
  double* ch[3] = {&c.r, &c.g, &c.b};
  std::sort(ch, ch + 3, [](double* a, double* b) { return *a < *b; });
  double& mn = *ch[0];
  double& md = *ch[1];
  double& mx = *ch[2];
  if (mx > mn) {
    // The middle channel needs the old maximum and minimum, so those are overwritten after it.
    // (0.2, 0.5, 0.8) with s = 0.3 becomes (0, 0.15, 0.3).
    md = (md - mn) * s / (mx - mn);
    mx = s;
  } else {
    // A grey has no hue to stretch; it becomes black here, and setLum then gives it its
    // brightness.
    md = mx = 0;
  }
  mn = 0;
  return c;
}

TRGB pxRed(TRGB b, TRGB s, int) { return CreateRGB(s.r, b.g, b.b); }
TRGB pxGreen(TRGB b, TRGB s, int) { return CreateRGB(b.r, s.g, b.b); }
TRGB pxBlue(TRGB b, TRGB s, int) { return CreateRGB(b.r, b.g, s.b); }
TRGB pxHue(TRGB b, TRGB s, int) {
  RGBd cb = toD(b);
  return fromD(setLum(setSat(toD(s), sat(cb)), lum(cb)));
}
TRGB pxSaturation(TRGB b, TRGB s, int) {
  RGBd cb = toD(b);
  return fromD(setLum(setSat(cb, sat(toD(s))), lum(cb)));
}
TRGB pxColor(TRGB b, TRGB s, int) { return fromD(setLum(toD(s), lum(toD(b)))); }
TRGB pxLuminosity(TRGB b, TRGB s, int) { return fromD(setLum(toD(b), lum(toD(s)))); }
// Backdrop is the left eye, the layer the right eye.
TRGB pxStereoBW(TRGB b, TRGB s, int) {
  int l = IELuma601(b), r = IELuma601(s);
  return CreateRGB(l, r, r);
}
TRGB pxStereoColor(TRGB b, TRGB s, int) { return CreateRGB(b.r, s.g, s.b); }
TRGB pxStereoDubois(TRGB b, TRGB s, int) {
  // Dubois' least-squares red-cyan matrices.
  RGBd l = toD(b), r = toD(s);
  // Some weights are negative, so a sum can leave 0..1 and toByte cuts it. Each row adds up to
  // about 1, which keeps a white pair white.
  RGBd o{0.437 * l.r + 0.449 * l.g + 0.164 * l.b - 0.011 * r.r - 0.032 * r.g - 0.007 * r.b,
         -0.062 * l.r - 0.062 * l.g - 0.024 * l.b + 0.377 * r.r + 0.761 * r.g + 0.009 * r.b,
         -0.048 * l.r - 0.050 * l.g - 0.017 * l.b - 0.026 * r.r - 0.093 * r.g + 1.234 * r.b};
  return fromD(o);
}
TRGB pxStereoEven(TRGB b, TRGB s, int y) { return (y & 1) == 0 ? s : b; }
TRGB pxStereoOdd(TRGB b, TRGB s, int y) { return (y & 1) == 1 ? s : b; }
TRGB pxLuminosity2(TRGB b, TRGB s, int) {
  // HSL lightness of the layer, hue and saturation of the backdrop.
  auto hslL = [](TRGB p) { return (std::max({p.r, p.g, p.b}) + std::min({p.r, p.g, p.b})) / 510.0; };
  RGBd c = toD(b);
  double mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  double L = (mx + mn) / 2, Lt = hslL(s);
  if (mx == mn) return fromD({Lt, Lt, Lt});
  double S = L <= 0.5 ? (mx - mn) / (mx + mn) : (mx - mn) / (2 - mx - mn);
  // Each channel keeps its place between min and max; rebuild around the new lightness.
  double St = S;
  // q and p are the new maximum and minimum: lightness 0.5 with saturation 0.5 gives 0.75 and
  // 0.25. rebuild maps mx to q and mn to p; greys have returned above, so mx - mn is not zero.
  double q = Lt < 0.5 ? Lt * (1 + St) : Lt + St - Lt * St, p = 2 * Lt - q;
  auto rebuild = [&](double v) { return p + (q - p) * (v - mn) / (mx - mn); };
  return fromD({rebuild(c.r), rebuild(c.g), rebuild(c.b)});
}
TRGB pxStereoRedGreen(TRGB b, TRGB s, int) { return CreateRGB(IELuma601(b), IELuma601(s), 0); }

// #op stores the enumerator's own spelling as the name. One of the two function pointers is set
// and the other null, and the blending code picks its path by that.
#define SEP(op, f, def) {op, #op, def, f, nullptr}
#define PIX(op, f, def) {op, #op, def, nullptr, f}
// Rows must follow the order of the enumeration, since the table is indexed by operation number. A
// missing last row would become an entry of null pointers.
const TIEBlendInfo kTable[IERenderOperationCount] = {
    SEP(ielNormal, chNormal, "s"),
    SEP(ielAdd, chAdd, "min(b + s, 255)"),
    SEP(ielSub, chSub, "|b - s| (shown as Difference)"),
    SEP(ielDiv, chDiv, "min(b * 255 / s, 255), 255 when s = 0"),
    SEP(ielMul, chMul, "b * s / 255"),
    SEP(ielOR, chOR, "b or s, bitwise"),
    SEP(ielAND, chAND, "b and s, bitwise"),
    SEP(ielXOR, chXOR, "b xor s, bitwise"),
    SEP(ielMAX, chMAX, "max(b, s) (lighten)"),
    SEP(ielMIN, chMIN, "min(b, s) (darken)"),
    SEP(ielAverage, chAverage, "(b + s) div 2"),
    SEP(ielScreen, chScreen, "255 - (255 - b)(255 - s) / 255"),
    SEP(ielNegation, chNegation, "255 - |255 - b - s|"),
    SEP(ielExclusion, chExclusion, "b + s - 2bs / 255"),
    SEP(ielOverlay, chOverlay, "hard light with b and s exchanged"),
    SEP(ielHardLight, chHardLight, "s < 128: 2bs / 255, else 255 - 2(255 - b)(255 - s) / 255"),
    SEP(ielSoftLight, chSoftLight, "W3C soft light"),
    SEP(ielXFader, chXFader, "b + (s - b) * s / 255: a cross-fade weighted by the layer value"),
    SEP(ielColorEdge, chColorDodge, "colour dodge: b / (1 - s), W3C"),
    SEP(ielColorBurn, chColorBurn, "colour burn: 1 - (1 - b) / s, W3C"),
    SEP(ielInverseColorDodge, chInverseColorDodge, "colour dodge with b and s exchanged"),
    SEP(ielInverseColorBurn, chInverseColorBurn, "colour burn with b and s exchanged"),
    SEP(ielSoftDodge, chSoftDodge, "b + s < 1: b / 2(1 - s), else 1 - (1 - s) / 2b"),
    SEP(ielSoftBurn, chSoftBurn, "b + s < 1: s / 2(1 - b), else 1 - (1 - b) / 2s"),
    SEP(ielReflect, chReflect, "min(b^2 / (1 - s), 1)"),
    SEP(ielGlow, chGlow, "min(s^2 / (1 - b), 1)"),
    SEP(ielFreeze, chFreeze, "max(1 - (1 - b)^2 / s, 0)"),
    SEP(ielEat, chEat, "max(1 - (1 - s)^2 / b, 0) (heat)"),
    SEP(ielSubtractive, chSubtractive, "max(b + s - 255, 0)"),
    SEP(ielInterpolation, chInterpolation, "1/2 - cos(pi b) / 4 - cos(pi s) / 4"),
    SEP(ielStamp, chStamp, "clamp(b + 2s - 255)"),
    PIX(ielRed, pxRed, "red from the layer, green and blue from the backdrop"),
    PIX(ielGreen, pxGreen, "green from the layer, red and blue from the backdrop"),
    PIX(ielBlue, pxBlue, "blue from the layer, red and green from the backdrop"),
    PIX(ielHue, pxHue, "W3C hue: SetLum(SetSat(s, Sat(b)), Lum(b))"),
    PIX(ielSaturation, pxSaturation, "W3C saturation: SetLum(SetSat(b, Sat(s)), Lum(b))"),
    PIX(ielColor, pxColor, "W3C color: SetLum(s, Lum(b))"),
    PIX(ielLuminosity, pxLuminosity, "W3C luminosity: SetLum(b, Lum(s))"),
    PIX(ielStereoBW, pxStereoBW, "anaglyph: red = luma(b), green = blue = luma(s)"),
    PIX(ielStereoColor, pxStereoColor, "anaglyph: red of b, green and blue of s"),
    PIX(ielStereoColorDubois, pxStereoDubois, "Dubois red-cyan anaglyph of b (left) and s (right)"),
    PIX(ielStereoEven, pxStereoEven, "interlaced: even rows from s, odd rows from b"),
    PIX(ielStereoOdd, pxStereoOdd, "interlaced: odd rows from s, even rows from b"),
    PIX(ielLuminosity2, pxLuminosity2, "HSL lightness of s with hue and saturation of b"),
    PIX(ielStereoRedGreen, pxStereoRedGreen, "anaglyph: red = luma(b), green = luma(s), blue = 0"),
};
#undef SEP
#undef PIX

using Lut = std::array<uint8_t, 256 * 256>;
// Fills the tables of all separable operations on the first call: 31 of 64 KB each, about 2 MB.
// call_once makes other threads wait until they are complete; afterwards they are only read.
// Returns null for a whole-pixel operation. op must already be in range.
const Lut* lutFor(TIERenderOperation op) {
  static std::unique_ptr<Lut> luts[IERenderOperationCount];
  static std::once_flag once;
  std::call_once(once, [] {
    for (int i = 0; i < IERenderOperationCount; ++i) {
      if (!kTable[i].Channel) continue;
      luts[i] = std::make_unique<Lut>();
      for (int b = 0; b < 256; ++b)
        for (int s = 0; s < 256; ++s) (*luts[i])[size_t(b) * 256 + size_t(s)] = uint8_t(kTable[i].Channel(b, s));
    }
  });
  return luts[op].get();
}

// round(v / 255) for signed v; never a tie because 255 is odd.
inline int divRound255(int v) { return v >= 0 ? (v + 127) / 255 : -((-v + 127) / 255); }

}  // namespace

const TIEBlendInfo* IEBlendTable() { return kTable; }

const TIEBlendInfo& IEBlendInfo(TIERenderOperation op) { return kTable[IEToRenderOperation(op)]; }

TIERenderOperation IEToRenderOperation(int value) {
  return (value >= 0 && value < IERenderOperationCount) ? TIERenderOperation(value) : ielNormal;
}

TRGB IEBlendPixel(TIERenderOperation op, TRGB b, TRGB s, int y) {
  const TIEBlendInfo& info = IEBlendInfo(op);
  if (info.Pixel) return info.Pixel(b, s, y);
  // info.Op rather than op: IEBlendInfo has mapped an unknown number to ielNormal, while lutFor
  // does not check.
  const Lut& t = *lutFor(info.Op);
  return TRGB{t[b.b * 256u + s.b], t[b.g * 256u + s.g], t[b.r * 256u + s.r]};
}

// Works out the coverage of each pixel, then takes one of two paths: a plain integer mix over an
// opaque backdrop, or a mix that also weighs the backdrop's alpha and updates it.
void IEBlendRow(TIERenderOperation op, const TRGB* src, const uint8_t* srcAlpha, int opacity, const uint8_t* mask,
                TRGB* dst, uint8_t* dstAlpha, int n, int y) {
  op = IEToRenderOperation(op);
  opacity = std::clamp(opacity, 0, 255);
  if (opacity == 0) return;
  const TIEBlendInfo& info = kTable[op];
  const Lut* lut = info.Channel ? lutFor(op) : nullptr;
  const bool plainNormal = op == ielNormal;
  for (int i = 0; i < n; ++i) {
    // Coverage is rounded after each factor: alpha 200 at opacity 128 gives 100, and a mask value
    // of 128 makes that 50.
    int a = srcAlpha ? srcAlpha[i] : 255;
    if (opacity != 255) a = mul255(a, opacity);
    if (mask) a = mul255(a, mask[i]);
    if (a == 0) continue;
    const TRGB s = src[i];
    TRGB& d = dst[i];
    const int ab = dstAlpha ? dstAlpha[i] : 255;
    if (ab == 255) {
      if (plainNormal) {
        // The normal blend is the layer's own colour: the coverage mix alone
        // (IEMix255 rounds as divRound255 does: 255 is odd, there are no ties).
        d = a == 255 ? s : IEMix255(d, s, a);
        continue;
      }
      TRGB r = lut ? TRGB{(*lut)[d.b * 256u + s.b], (*lut)[d.g * 256u + s.g], (*lut)[d.r * 256u + s.r]}
                   : info.Pixel(d, s, y);
      if (a == 255) {
        d = r;
      } else {
        // Backdrop 100, result 200 and coverage 128: 12800 / 255 rounds to 50, so the channel
        // becomes 150. The difference may be negative, hence the signed rounding.
        d.b = uint8_t(d.b + divRound255((r.b - d.b) * a));
        d.g = uint8_t(d.g + divRound255((r.g - d.g) * a));
        d.r = uint8_t(d.r + divRound255((r.r - d.r) * a));
      }
      continue;
    }
    // Translucent backdrop: where it is thin the layer shows its own colour.
    TRGB r = ab == 0 ? s
                     : (lut ? TRGB{(*lut)[d.b * 256u + s.b], (*lut)[d.g * 256u + s.g], (*lut)[d.r * 256u + s.r]}
                            : info.Pixel(d, s, y));
    // At least 1, since a is at least 1 here and the product never exceeds ab; den can therefore
    // not be zero.
    const int ao = a + ab - mul255(a, ab);
    const long long den = (long long)ao * 255;
    auto mix = [&](int sv, int bv, int rv) {
      // Fades from the layer's own value to the operation's result by the backdrop's alpha: sv =
      // 200, rv = 100, ab = 128 gives 200 - 50 = 150.
      int cs = sv + divRound255((rv - sv) * ab);
      long long num = (long long)cs * a * 255 + (long long)bv * ab * (255 - a);
      return uint8_t((num + den / 2) / den);
    };
    d = TRGB{mix(s.b, d.b, r.b), mix(s.g, d.g, r.g), mix(s.r, d.r, r.r)};
    // dstAlpha cannot be null here: without it ab is 255 and the opaque path was taken.
    dstAlpha[i] = uint8_t(ao);
  }
}

// Applies the opaque path of IEBlendRow to every pair of backdrop and layer value. out must hold
// 65536 bytes and is left untouched when the result is false. Coverage 0 yields the backdrop
// value.
bool IEBuildCoverageLut(TIERenderOperation op, int a, uint8_t* out) {
  op = IEToRenderOperation(op);
  if (!kTable[op].Channel) return false;
  a = std::clamp(a, 0, 255);
  const Lut& t = *lutFor(op);
  for (int b = 0; b < 256; ++b)
    for (int s = 0; s < 256; ++s) {
      const int r = t[size_t(b) * 256 + size_t(s)];
      out[b * 256 + s] = uint8_t(a == 255 ? r : b + divRound255((r - b) * a));
    }
  return true;
}

// The table already contains the coverage, so no alpha, opacity or mask is applied. The backdrop
// value picks a run of 256 entries and the layer value the entry in it.
void IEBlendRowLut(const uint8_t* lut, const TRGB* src, TRGB* dst, int n) {
  for (int i = 0; i < n; ++i) {
    TRGB& d = dst[i];
    const TRGB s = src[i];
    d = TRGB{lut[d.b * 256u + s.b], lut[d.g * 256u + s.g], lut[d.r * 256u + s.r]};
  }
}
