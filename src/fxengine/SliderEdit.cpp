/*
 * Draws and runs a slider with a numeric field and a spin strip, all acting on one value model.
 * Keys, mouse drags, spin ticks and typed text change model_, whose OnChange becomes the Changed
 * signal; painting then reads the position back from the model. The base class holds the input
 * states, the in-place editor and the repeat timer, while the derived slider supplies the
 * geometry, the track pictures and the mouse zones. Painting goes through PaintControl into an
 * off-screen image that is copied to the widget in one step. The spin interval is one variable for
 * all slider edits, reset at each spin start.
 */
#include "fxengine/SliderEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <cstdlib>

#include "vcl/Controls.h"
#include "vcl/Numbers.h"

namespace fx {
namespace {

constexpr int kSpin = 14;  // width of the spin strip

// The repeat interval of all slider edits.
int sliderInterval = TSpinRepeat::kStart;

// Channel 0 is the low byte, which is red in a TColor; QRgb keeps blue there, so colours must pass
// through ToRgb and FromRgb and never be copied as plain numbers.
int ChannelOf(vcl::TColor c, int k) { return int((c >> (8 * k)) & 0xFF); }
vcl::TColor FromChannels(const int ch[3]) { return vcl::RGBColor(ch[0], ch[1], ch[2]); }
QRgb ToRgb(vcl::TColor c) { return qRgb(vcl::GetRValue(c), vcl::GetGValue(c), vcl::GetBValue(c)); }
vcl::TColor FromRgb(QRgb q) { return vcl::RGBColor(qRed(q), qGreen(q), qBlue(q)); }

// Linear interpolation of a horizontal gradient: column x of `width`.
vcl::TColor GradientAt(vcl::TColor c1, vcl::TColor c2, int x, int width) {
  // A width of 1 would divide by zero below. Otherwise column 0 gives c1 and column width - 1
  // gives exactly c2; from 0 to 255 over 101 columns, column 50 gives 127.
  if (width <= 1) return c1;
  int ch[3];
  for (int k = 0; k < 3; ++k) {
    const int a = ChannelOf(c1, k), b = ChannelOf(c2, k);
    ch[k] = a + (b - a) * x / (width - 1);
  }
  return FromChannels(ch);
}

// One channel of the desktop's HLS conversion.
int HueToRgb(int n1, int n2, int hue) {
  constexpr int kMax = 240;
  // The callers pass hue plus or minus a third of the circle, so one wrap in either direction is
  // enough for hues from 0 to 240.
  if (hue < 0) hue += kMax;
  if (hue > kMax) hue -= kMax;
  // Rising sixth of the circle, with half the divisor added for rounding: for n1 = 0, n2 = 240 and
  // hue 20 it is (4800 + 20) / 40 = 120.
  if (hue < kMax / 6) return n1 + ((n2 - n1) * hue + kMax / 12) / (kMax / 6);
  if (hue < kMax / 2) return n2;
  if (hue < kMax * 2 / 3) return n1 + ((n2 - n1) * (kMax * 2 / 3 - hue) + kMax / 12) / (kMax / 6);
  return n1;
}

}  // namespace

// Hue, luminance and saturation run from 0 to 240, not to 255 or 360. Pure red is hue 0, lum 120,
// sat 240: m2 becomes 240 and m1 becomes 0, and the channels, read at hues 80, 0 and -80 (wrapped
// to 160), give 255, 0, 0.
vcl::TColor ColorHLSToRGB(int hue, int lum, int sat) {
  constexpr int kMax = 240, kRgb = 255;
  if (sat == 0) {
    const int v = lum * kRgb / kMax;
    return vcl::RGBColor(v, v, v);
  }
  const int m2 = lum <= kMax / 2 ? (lum * (kMax + sat) + kMax / 2) / kMax : lum + sat - (lum * sat + kMax / 2) / kMax;
  const int m1 = 2 * lum - m2;
  auto channel = [&](int h) {
    const int v = (HueToRgb(m1, m2, h) * kRgb + kMax / 2) / kMax;
    return v < 0 ? 0 : v > 255 ? 255 : v;
  };
  return vcl::RGBColor(channel(hue + kMax / 3), channel(hue), channel(hue - kMax / 3));
}

// Percent is the share of c1. The factor 2.56 maps 100 to 256, so the shift by 8 returns c1
// exactly, and 0 returns c2. Half of 128 and 255 is 255 + ((128 * -127) >> 8) = 255 - 64 = 191.
vcl::TColor MixColors(vcl::TColor c1, vcl::TColor c2, int percent) {
  const int d = int(vcl::Round(percent * 2.56L));
  int ch[3];
  for (int k = 0; k < 3; ++k) {
    const int a = ChannelOf(c1, k), b = ChannelOf(c2, k);
    ch[k] = b + ((d * (a - b)) >> 8);  // arithmetic shift: rounds toward minus infinity
  }
  return FromChannels(ch);
}

// ---------------------------------------------------------------------------
// TqsValueEdit

TqsValueEdit::TqsValueEdit(QWidget* parent, double min, double max, int* sharedInterval)
    : QWidget(parent), model_(min, max, 1), repeat_(this, TSpinRepeat::kStart), sharedInterval_(sharedInterval) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);  // the off-screen picture covers every pixel
  setAttribute(Qt::WA_Hover);
  model_.OnChange = [this] { emit Changed(); };
  repeat_.OnTimer = [this] { repeatTick(); };
}

TqsValueEdit::~TqsValueEdit() {
  // The handler is detached first so that nothing done during teardown can emit Changed from a
  // half-destroyed object.
  model_.OnChange = nullptr;
  repeat_.SetEnabled(false);
  EndEdit(false);
}

void TqsValueEdit::SetValue(double v) {
  // Text still being typed is dropped, not committed; the new value replaces it. The focus returns
  // to the control only if an editor was open.
  EndEdit(true);
  model_.SetValue(v);
  update();
}

void TqsValueEdit::SetFloatDecimals(int d) {
  model_.SetFloatDecimals(d);
  update();
}

void TqsValueEdit::SetPosition(int p) {
  model_.SetPosition(p);
  update();
}

void TqsValueEdit::SetCaption(const QString& c) {
  caption_ = c;
  update();
}

int TqsValueEdit::Tag() const { return vcl::TagOf(this); }
void TqsValueEdit::SetTag(int t) { vcl::SetTag(this, t); }

void TqsValueEdit::SetEditSize(int s) {
  editSize_ = s;
  update();
}

void TqsValueEdit::SetEditVisible(bool v) {
  editVisible_ = v;
  update();
}

void TqsValueEdit::SetColors(vcl::TColor border, vcl::TColor focused, vcl::TColor grip, vcl::TColor shade1,
                             vcl::TColor shade2) {
  ColorBorder = border;
  ColorBrdFocused = focused;
  ColorGrip = grip;
  ColorShade1 = shade1;
  ColorShade2 = shade2;
  update();
}

void TqsValueEdit::BeginEdit() {
  if (editor_) return;
  auto* ed = new QLineEdit(this);
  // The frame and the rectangle come from the derived control, so the editor is built here without
  // knowing where the value field lies.
  ed->setFrame(EditorFramed());
  ed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QPalette pal = ed->palette();
  pal.setColor(QPalette::Base, vcl::ToQColor(Color));
  pal.setColor(QPalette::Text, vcl::ToQColor(kSysWindowText));
  ed->setPalette(pal);
  ed->setFont(font());
  ed->setGeometry(EditorRect());
  ed->setText(FormatValue(model_.Value(), model_.FloatDecimals()));
  ed->installEventFilter(this);
  // Set before the editor takes the focus, since eventFilter and Editing() must already recognise
  // it while the focus events run.
  editor_ = ed;
  ed->show();
  ed->setFocus(Qt::OtherFocusReason);
  ed->selectAll();
  update();
}

void TqsValueEdit::EndEdit(bool refocus) {
  if (!editor_) return;
  // Cleared first: hiding the editor takes its focus, which ends editing again.
  QLineEdit* ed = editor_;
  editor_ = nullptr;
  ed->removeEventFilter(this);
  ed->hide();
  ed->deleteLater();  // it may be inside its own key handler
  if (refocus) setFocus(Qt::OtherFocusReason);
  update();
}

// Watches the open editor. Enter commits, while Escape and loss of focus discard the text.
bool TqsValueEdit::eventFilter(QObject* o, QEvent* e) {
  if (o == editor_ && editor_) {
    if (e->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        double v = model_.DefaultValue();
        // Unreadable text commits the default value, whatever the failed parse left in v.
        if (!ParseValue(editor_->text(), v)) v = model_.DefaultValue();
        // SetValue already closes the editor, so editor_ is null from here on and must not be
        // read; the EndEdit after it then returns at once.
        SetValue(v);
        EndEdit(true);
        return true;  // swallowed
      }
      if (key == Qt::Key_Escape) {
        EndEdit(true);
        return true;
      }
    } else if (e->type() == QEvent::FocusOut) {
      // No refocus here: the focus has already gone elsewhere, and taking it back would trap the
      // user in this control.
      EndEdit(false);
    }
  }
  return QWidget::eventFilter(o, e);
}

void TqsValueEdit::StartSpin(bool up) {
  spinUp_ = up;
  // The first step is taken at once, so a short click moves by one even if the timer never fires.
  model_.SetPosition(model_.Position() + (up ? 1 : -1));
  *sharedInterval_ = TSpinRepeat::kStart;
  repeat_.SetInterval(TSpinRepeat::kStart);
  repeat_.SetEnabled(true);
  update();
}

void TqsValueEdit::StopSpin() { repeat_.SetEnabled(false); }

void TqsValueEdit::repeatTick() {
  // A hidden control neither steps nor advances the interval, though its timer stays enabled.
  if (!isVisible()) return;
  model_.SetPosition(model_.Position() + (spinUp_ ? 1 : -1));
  *sharedInterval_ = TSpinRepeat::Next(*sharedInterval_);
  repeat_.SetInterval(*sharedInterval_);
  update();
}

void TqsValueEdit::releaseStates() {
  keys_ = false;
  dragging_ = false;
}

void TqsValueEdit::paintEvent(QPaintEvent*) {
  QImage img(size(), QImage::Format_RGB32);  // opaque: every alpha is 255
  PaintControl(img);
  QPainter(this).drawImage(0, 0, img);
}

void TqsValueEdit::keyPressEvent(QKeyEvent* e) {
  // While the editor is open, or with key navigation off, the keys go to the base handler, which
  // ignores them and so lets the parent see them.
  if (!AllowKeyNav || Editing()) return QWidget::keyPressEvent(e);
  using S = TSliderValue::TStep;
  S step;
  switch (e->key()) {
    case Qt::Key_Space:
      dragging_ = false;
      keys_ = true;
      // Space is consumed even when editing is not allowed.
      if (AllowEdit) BeginEdit();
      return;
    case Qt::Key_PageUp: step = S::PageUp; break;
    case Qt::Key_PageDown: step = S::PageDown; break;
    case Qt::Key_Home: step = S::Home; break;
    case Qt::Key_Left: step = S::Left; break;
    case Qt::Key_Right: step = S::Right; break;
    case Qt::Key_Up: step = S::Up; break;
    case Qt::Key_Down: step = S::Down; break;
    default: return QWidget::keyPressEvent(e);
  }
  dragging_ = false;
  keys_ = true;
  model_.Step(step);
  update();
}

// Release of any button ends both the drag and the spin, as either may have been started by the
// press.
void TqsValueEdit::mouseReleaseEvent(QMouseEvent*) {
  dragging_ = false;
  StopSpin();
  update();
}

void TqsValueEdit::focusInEvent(QFocusEvent*) {
  emit Entered();
  update();
}

void TqsValueEdit::focusOutEvent(QFocusEvent*) {
  emit Exited();
  releaseStates();
  update();
}

void TqsValueEdit::enterEvent(QEnterEvent*) {
  emit MouseEntered();
  update();
}

void TqsValueEdit::leaveEvent(QEvent*) {
  releaseStates();
  emit MouseLeft();
  update();
}

void TqsValueEdit::Outline(QPainter& p, const QRect& client, vcl::TColor c) {
  p.setPen(QPen(vcl::ToQColor(c), 1));
  p.setBrush(Qt::NoBrush);
  // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the -1 to
  // keep the right and bottom lines inside the client area.
  p.drawRect(client.adjusted(0, 0, -1, -1));
}

// The grip is a pentagon with its tip at column e - 1, standing on the bottom edge. It is filled
// with ColorGrip only during a drag, and the pen is set back to one pixel for later drawing.
void TqsValueEdit::PaintGrip(QPainter& p, int e, int h, vcl::TColor pen) const {
  p.setPen(QPen(vcl::ToQColor(pen), 3));
  p.setBrush(vcl::ToQColor(dragging_ ? ColorGrip : pen));
  const QPolygon grip({QPoint(e - 5, h - 1), QPoint(e - 5, h - 5), QPoint(e - 1, h - 8), QPoint(e + 3, h - 5),
                       QPoint(e + 3, h - 1)});
  p.drawPolygon(grip);
  p.setPen(QPen(vcl::ToQColor(pen), 1));
}

void TqsValueEdit::PaintValueText(QPainter& p, const QRect& r) const {
  p.setPen(vcl::ToQColor(kSysWindowText));
  p.setFont(font());
  const QString text = p.fontMetrics().elidedText(FormatValue(model_.Value(), model_.FloatDecimals()),
                                                  Qt::ElideRight, r.width());
  p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text);
}

void TqsValueEdit::PaintCaption(QPainter& p, int x, int y) const {
  p.setPen(vcl::ToQColor(FontColor));
  p.setFont(font());
  p.drawText(QRect(x, y, width(), height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
}

// The upper chevron points left and the lower one right, matching mousePressEvent, where the upper
// half steps down and the lower half steps up.
void TqsValueEdit::PaintSpinArrows(QPainter& p, int clientWidth, int h) {
  p.setPen(QPen(Qt::black, 1));
  const int px = clientWidth - 8, q = h / 4;
  p.drawPolyline(QPolygon({QPoint(px + 2, q - 1), QPoint(px, q + 1), QPoint(px + 3, q + 4)}));
  p.drawPolyline(QPolygon({QPoint(px, h - q - 4), QPoint(px + 2, h - q - 2), QPoint(px - 1, h - q + 1)}));
}

// ---------------------------------------------------------------------------
// TqsSliderEdit

TqsSliderEdit::TqsSliderEdit(QWidget* parent) : TqsValueEdit(parent, 0, 100, &sliderInterval) {
  resize(150, 25);
}

void TqsSliderEdit::SetValueMin(double v) {
  model_.SetValueMin(v);
  update();
}

void TqsSliderEdit::SetValueMax(double v) {
  model_.SetValueMax(v);
  update();
}

void TqsSliderEdit::SetBackground(TSliderStyle s) {
  background_ = s;
  update();
}

void TqsSliderEdit::SetGradientColors(vcl::TColor c1, vcl::TColor c2, vcl::TColor c3) {
  grad_[0] = c1;
  grad_[1] = c2;
  grad_[2] = c3;
  update();
}

// The track is what remains beside the spin strip and, if shown, the value field: 150 wide with a
// field of 40 leaves 150 - 40 - 14 = 96.
int TqsSliderEdit::SliderWidth() const { return width() - (EditVisible() ? EditSize() : 0) - kSpin; }

QImage TqsSliderEdit::TrackBackground() const {
  const int w = width() - EditSize() - kSpin, h = height();
  // The null image is also the answer for a control too narrow or too low to hold a track.
  if (background_ == TSliderStyle::seNormal || w <= 0 || h <= 0) return QImage();
  QImage back(w, h, QImage::Format_RGB32);
  back.fill(ToRgb(ColorShade2));
  auto column = [&](int x, int y0, int y1, vcl::TColor c) {
    for (int y = std::max(0, y0); y <= std::min(h - 1, y1); ++y) back.setPixel(x, y, ToRgb(c));
  };
  const vcl::TColor grey = 0x808080;
  for (int x = 0; x < w; ++x) {
    switch (background_) {
      case TSliderStyle::seContrast: {
        // Two bands above the grip rows: the upper runs from light grey to white, the lower from
        // the same light grey to mid grey, so the contrast between them grows to the right.
        const int m = (h - 7) / 2;
        const vcl::TColor mix = MixColors(grey, vcl::clWhite, 50);
        column(x, 0, m - 1, GradientAt(mix, vcl::clWhite, x, w));
        column(x, m, h - 8, GradientAt(mix, grey, x, w));
        break;
      }
      case TSliderStyle::seHue: column(x, 0, h - 1, ColorHLSToRGB(vcl::MulDiv(239, x, w), 120, 240)); break;
      case TSliderStyle::seSaturation: {
        const vcl::TColor hue = ColorHLSToRGB(150 - vcl::MulDiv(150, x, w), 140, 240);
        // The share of grey falls from 100 percent at the left, while the hue itself moves from
        // 150 toward 0.
        column(x, 0, h - 1, MixColors(grey, hue, 100 - vcl::MulDiv(100, x, w)));
        break;
      }
      case TSliderStyle::seOpacity: {
        // A checkerboard that fades into the first gradient colour.
        const int c = vcl::MulDiv(255, x, w);
        for (int y = 0; y <= h - 8; ++y) {
          // Squares of 4 by 4 pixels. At the left c is 0 and the result lies close to k (g = 0 and
          // k = 255 give 254); as c nears 255 the difference vanishes and g remains.
          const int k = ((x / 4 + y / 4) % 2 == 0) ? 255 : 128;
          int ch[3];
          for (int j = 0; j < 3; ++j) {
            const int g = ChannelOf(grad_[0], j);
            ch[j] = std::clamp(g + (((c - 255) * (g - k)) >> 8), 0, 255);
          }
          back.setPixel(x, y, ToRgb(FromChannels(ch)));
        }
        break;
      }
      case TSliderStyle::seGradient: column(x, 0, h - 1, GradientAt(grad_[0], grad_[1], x, w)); break;
      case TSliderStyle::seTrigradient: {
        const int half = w / 2;
        column(x, 0, h - 1,
               x < half ? GradientAt(grad_[0], grad_[1], x, half) : GradientAt(grad_[1], grad_[2], x - half, w - half));
        break;
      }
      case TSliderStyle::seNormal: break;
    }
  }
  // The lowest rows, where the grip stands, are toned toward the ground.
  for (int y = std::max(0, h - 7); y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const vcl::TColor p = FromRgb(back.pixel(x, y));
      int ch[3];
      for (int j = 0; j < 3; ++j) {
        const int s = ChannelOf(ColorShade2, j);
        // Keeps 96/256 of the picture's distance from the ground: black over a ground of 255
        // becomes 255 - 96 = 159. Rows still holding the plain fill stay unchanged.
        ch[j] = s + (((ChannelOf(p, j) - s) * 96) >> 8);
      }
      back.setPixel(x, y, ToRgb(FromChannels(ch)));
    }
  return back;
}

void TqsSliderEdit::PaintControl(QImage& img) {
  const int w = img.width(), h = img.height();
  const QRect client(0, 0, w, h);
  const int sw = SliderWidth();
  img.fill(ToRgb(ColorShade2));
  QPainter p(&img);
  Outline(p, client, ColorBorder);

  const int range = model_.PosMax() - model_.PosMin();
  // Grip column in pixels: a track of 96 at position 50 of 0 to 100 gives 48. Results under 4 are
  // pinned to 3, so the fill and the grip's tip stay visible at the lowest position.
  int e = std::abs(vcl::MulDiv(sw, model_.Position() - model_.PosMin(), range));
  if (e < 4) e = 3;

  if (background_ != TSliderStyle::seNormal) {
    p.drawImage(0, 0, TrackBackground());
    Outline(p, client, ColorBorder);
  } else {
    p.fillRect(QRect(QPoint(1, 1), QPoint(e - 1, h - 1)), vcl::ToQColor(ColorShade1));
  }
  const vcl::TColor pen = Focused() ? ColorBrdFocused : ColorBorder;
  PaintGrip(p, e, h, pen);

  if (EditVisible()) {
    // Painted after the grip, so that a grip at the far end does not reach into the value field.
    p.fillRect(QRect(QPoint(sw + 1, 1), QPoint(w - 1, h - 1)), vcl::ToQColor(Color));
    PaintValueText(p, QRect(QPoint(sw + 1, 1), QPoint(w - kSpin - 1, h - 1)));
    PaintCaption(p, 2, 2);
  }
  // Drawn again because the field's fill runs over the right and bottom border; this pass also
  // shows the focus colour.
  Outline(p, client, pen);
  PaintSpinArrows(p, w, h);
}

QRect TqsSliderEdit::EditorRect() const {
  const int sw = SliderWidth();
  // With the field hidden, the editor covers the right end of the track instead.
  const int left = EditVisible() ? sw + 1 : sw - EditSize() + 1;
  // Tall enough for the font but always within the border: a height of 25, a point size of 9 and a
  // line of 16 give max(15, 18) = 18, placed at row 3.
  const int eh = std::min(height() - 2, std::max(QFontInfo(font()).pointSize() + 6, fontMetrics().height() + 2));
  return QRect(left, (height() - eh) / 2, EditSize() - 1, eh);
}

void TqsSliderEdit::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  dragging_ = false;
  keys_ = false;
  const int x = e->position().toPoint().x(), y = e->position().toPoint().y();
  const int w = width(), sw = SliderWidth();
  if (e->button() == Qt::RightButton) {
    SetPosition(model_.PosDefault());
  } else if (e->button() == Qt::LeftButton && x > 0 && x < sw) {
    SetPosition(model_.PositionAt(x, sw));
    dragging_ = true;
  } else if (x > w - kSpin && x < w) {
    EndEdit(false);
    StartSpin(y > height() / 2);
  } else if (x > sw && x < w - kSpin && AllowEdit && !Editing()) {
    BeginEdit();
  }
  update();
}

void TqsSliderEdit::mouseMoveEvent(QMouseEvent* e) {
  if (!(e->buttons() & Qt::LeftButton) || !dragging_) return;
  const int sw = SliderWidth();
  // Dragging beyond either end holds the value at that end. The inner max keeps the upper bound
  // from falling below 0 on a very narrow control, which std::clamp does not allow.
  const int x = std::clamp(int(e->position().x()), 0, std::max(0, sw));
  model_.SetPosition(model_.PositionAt(x, sw));
  // Painted at once instead of queued, so the grip follows the pointer.
  repaint();
}

}  // namespace fx
