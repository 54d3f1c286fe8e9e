#pragma once
// Settings of 3D smooth text and the glyph rasteriser. A character becomes a
// three-channel coverage cell (shadow, edge, face) by drawing it several
// times at 16, 8 or 4 times its size and averaging the result down; colours
// are applied only when cells are composed, so one cell serves every colour.
//
// Each draw of the recipe is the same solid shape at an integer offset: the
// character's outline is rasterised once per glyph (without antialiasing)
// and stamped at every offset, which gives the same pixels as drawing it
// anew each time.
#include <QImage>
#include <cstdint>
#include <functional>
#include <vector>

#include "vcl/Fonts.h"
#include "vcl/Graphics.h"

// The graphics-object base: a setter stores only a different value, then
// fires the change event.
class TGraphicsObject {
public:
  std::function<void()> OnChange;

protected:
  template <class T>
  void Set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Changed();
  }
  void Changed() {
    if (OnChange) OnChange();
  }
};

class TSmoothFontBorder : public TGraphicsObject {
public:
  vcl::TColor Color() const { return color_; }
  long double Height() const { return height_; }
  long double EffectColor() const { return effectColor_; }
  void SetColor(vcl::TColor c) { Set(color_, c); }
  void SetHeight(long double h) { Set(height_, h); }
  void SetEffectColor(long double e) { Set(effectColor_, e); }

private:
  vcl::TColor color_ = vcl::clGray;
  long double height_ = 1.0L;
  long double effectColor_ = -1.0L;
};

enum TSmoothFontGradientKind { sfgkVertical = 0, sfgkHorizontal = 1 };

class TSmoothFontGradient : public TGraphicsObject {
public:
  bool Active() const { return active_; }
  TSmoothFontGradientKind Kind() const { return kind_; }
  vcl::TColor BeginColor() const { return begin_; }
  vcl::TColor EndColor() const { return end_; }
  void SetActive(bool a) { Set(active_, a); }
  void SetKind(TSmoothFontGradientKind k) { Set(kind_, k); }
  void SetBeginColor(vcl::TColor c) { Set(begin_, c); }
  void SetEndColor(vcl::TColor c) { Set(end_, c); }

private:
  bool active_ = false;
  TSmoothFontGradientKind kind_ = sfgkVertical;
  vcl::TColor begin_ = vcl::clBlack, end_ = vcl::clWhite;
};

enum TSmoothFontShadowStyle { sfssNone = 0, sfssDiffuse = 1, sfssSharp = 2 };
enum TSmoothFontSite { sfpFlying = 0, sfpLowered = 1, sfpRaised = 2 };

class TSmoothFontShadow : public TGraphicsObject {
public:
  long double Altitude() const { return altitude_; }
  int Color() const { return color_; }  // 0..255: how much the shadow darkens
  TSmoothFontShadowStyle Style() const { return style_; }
  TSmoothFontSite Site() const { return site_; }
  int ViewDirection() const { return direction_; }  // 0..360 degrees clockwise from up
  void SetAltitude(long double a) { Set(altitude_, a); }
  void SetColor(int c) { Set(color_, c < 0 ? 0 : c > 255 ? 255 : c); }
  void SetStyle(TSmoothFontShadowStyle s) { Set(style_, s); }
  void SetSite(TSmoothFontSite s) { Set(site_, s); }
  void SetViewDirection(int d) { Set(direction_, d < 0 ? 0 : d > 360 ? 360 : d); }

private:
  long double altitude_ = 3.0L;
  int color_ = 32;
  TSmoothFontShadowStyle style_ = sfssSharp;
  TSmoothFontSite site_ = sfpFlying;
  int direction_ = 135;
};

class TFont3D : public TGraphicsObject {
public:
  TFont3D();
  TFont3D(const TFont3D& other);
  TFont3D& operator=(const TFont3D& other);

  // The face texture; a picture with a width and a height replaces gradient
  // and face colour. Setting it copies the picture (a null one empties it).
  const QImage& Bitmap() const { return bitmap_; }
  void SetBitmap(const QImage& img);
  int CharacterMargin() const { return margin_; }
  void SetCharacterMargin(int m) { Set(margin_, m); }
  vcl::TColor FrontColor() const { return front_; }
  void SetFrontColor(vcl::TColor c) { Set(front_, c); }

  TSmoothFontBorder Border;
  TSmoothFontGradient Gradient;
  TSmoothFontShadow Shadow;
  // Horizontal overlap of neighbouring cells (at most 0); written by the
  // rasteriser and by the cache.
  int GlyphOffset = 0;

  // Fires this object's change event; the sub-objects' events lead here.
  void Aktualisieren() { Changed(); }

private:
  void wire();
  QImage bitmap_;
  int margin_ = 0;
  vcl::TColor front_ = vcl::clBlack;
};

// A 24-bit top-down working bitmap: three bytes a pixel, rows padded to 4.
class TFastBMP {
public:
  TFastBMP(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  int RowStride() const { return stride_; }
  int Gap() const { return width_ % 4; }
  size_t Size() const { return bits_.size(); }
  uint8_t* Row(int y) { return bits_.data() + size_t(y) * size_t(stride_); }
  const uint8_t* Row(int y) const { return bits_.data() + size_t(y) * size_t(stride_); }

private:
  int width_, height_, stride_;
  std::vector<uint8_t> bits_;
};

// Paints a rectangle (clipped to the bitmap) in one colour.
void FillRect(TFastBMP& bmp, int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b);
// Every target channel is the f x f block sum of the source, divided by f * f (truncated).
void Downsample(const TFastBMP& source, TFastBMP& target, int f);

// One character under one font and shadow/edge setting: rows top down, no
// padding; per pixel shadow, edge, face coverage adding up to at most 255.
struct TGlyphCell {
  int Width = -1, Height = -1;  // -1/-1: not rendered yet
  std::vector<uint8_t> Data;
  bool Rendered() const { return Width != -1 || Height != -1; }
  bool operator==(const TGlyphCell&) const = default;
};

namespace font3d {

// The supersampling factor for a TextHeight("X") at the unscaled size.
int SuperSampling(int textHeightX);

// The edge or shadow offset of length L toward the view direction theta
// (0..359): it lies on a square of half side L, not on a circle.
struct TOffset {
  int dx = 0, dy = 0;
  bool operator==(const TOffset&) const = default;
};
TOffset SquareOffset(int theta, int length);

// Cell size and glyph offset from the unscaled metrics.
struct TCellMetrics {
  int Width = 0, Height = 0, GlyphOffset = 0;
  bool operator==(const TCellMetrics&) const = default;
};
TCellMetrics CellMetrics(int textHeightX, int charWidth, bool italic, const TFont3D& font3D);

enum class TDrawMode {
  Stamp,   // outline rasterised once, stamped at every offset (the normal way)
  Redraw,  // the outline filled anew at every offset (for comparison)
};

// The coverage cell of code under font and font3D (whose GlyphOffset it sets).
TGlyphCell RasterizeGlyph3D(const vcl::TFont& font, TFont3D& font3D, char32_t code,
                            TDrawMode mode = TDrawMode::Stamp);

// TextHeight as everything here measures it: the font's height at its pixel
// size, hinting off.
int TextHeight(const vcl::TFont& font, int scale = 1);

}  // namespace font3d
