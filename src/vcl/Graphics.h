#pragma once
// Colours as the component library packs them: 0x00BBGGRR (red in the low byte).
#include <QColor>
#include <cstdint>

namespace vcl {

using TColor = uint32_t;

constexpr TColor RGBColor(int r, int g, int b) {
  return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(TColor c) { return c & 0xFF; }
constexpr int GetGValue(TColor c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(TColor c) { return (c >> 16) & 0xFF; }

inline QColor ToQColor(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline TColor FromQColor(const QColor& q) { return RGBColor(q.red(), q.green(), q.blue()); }

constexpr TColor clBlack = 0x000000, clWhite = 0xFFFFFF, clRed = 0x0000FF, clLime = 0x00FF00,
                 clBlue = 0xFF0000, clYellow = 0x00FFFF, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00,
                 clGray = 0x808080, clSilver = 0xC0C0C0, clMaroon = 0x000080, clGreen = 0x008000,
                 clNavy = 0x800000, clOlive = 0x008080, clPurple = 0x800080, clTeal = 0x808000,
                 clBtnFace = 0xF0F0F0, clNone = 0x1FFFFFFF;

}  // namespace vcl
