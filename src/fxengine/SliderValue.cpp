/*
 * Keeps one bounded number in two forms, a real value and a whole position, and converts between
 * them. The positions depend on the decimals and the range, so a change of either recomputes them
 * before the value is limited again. SetValue limits the real value and derives the position,
 * while SetPosition works the other way round. Both call OnChange last, when the two forms agree.
 */
#include "fxengine/SliderValue.h"

#include <cmath>

#include "vcl/Numbers.h"

namespace fx {
namespace {

// Limits in the order min then max, so a range given upside down (a bad
// description) settles on its maximum instead of being undefined.
template <class T>
T Limit(T v, T lo, T hi) {
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return v;
}

int PowerOfTen(int d) {
  int p = 1;
  for (int k = 0; k < d; ++k) p *= 10;
  return p;
}

}  // namespace

int ValueToPosition(double v, int intDiv) {
  const long double x = static_cast<long double>(intDiv) * v;
  const long double nearest = std::nearbyintl(x);
  // The tolerance grows with x but stays at least 1e-9, so only binary noise is lifted: 0.295 at
  // 100 is 29.5 and still cuts to 29.
  if (std::fabs(x - nearest) < 1e-9L * std::fmax(1.0L, std::fabs(x))) return int(nearest);
  return int(vcl::Trunc(x));
}

QString FormatValue(double v, int decimals) {
  QString s = QString::number(v, 'f', decimals);
  // No "-0.0": a value that rounds to zero shows as zero.
  if (s.startsWith('-') && s.toDouble() == 0) s.remove(0, 1);
  return s;
}

bool ParseValue(const QString& text, double& v) {
  QString t = text.trimmed();
  t.replace(',', '.');
  bool ok = false;
  const double d = t.toDouble(&ok);  // QString::toDouble reads the C locale
  if (!ok || !std::isfinite(d)) return false;
  // Written only on success, so rejected text such as "1,234.5" or "inf" leaves the caller's
  // number alone.
  v = d;
  return true;
}

int TSpinRepeat::Next(int interval) {
  // 250 gives 227, then 206; 21 would give 19 and is held at 20.
  const int next = int(vcl::Trunc(static_cast<long double>(interval) / 1.1L));
  return next < kFloor ? kFloor : next;
}

TSliderValue::TSliderValue(double min, double max, int decimals) : min_(min), max_(max) {
  SetFloatDecimals(decimals);
}

void TSliderValue::recompute() {
  // The divisor must come first, as the four conversions use it. The value itself keeps its finer
  // digits: 2.57 at one decimal has position 25.
  intDiv_ = PowerOfTen(decimals_);
  posMin_ = ValueToPosition(min_, intDiv_);
  posMax_ = ValueToPosition(max_, intDiv_);
  pos_ = ValueToPosition(value_, intDiv_);
  posDefault_ = ValueToPosition(default_, intDiv_);
}

void TSliderValue::SetValue(double v) {
  const double old = value_;
  value_ = Limit(v, min_, max_);
  pos_ = ValueToPosition(value_, intDiv_);
  if (v != old && OnChange) OnChange();
}

int TSliderValue::IntValue() const { return int(vcl::Trunc(value_)); }

void TSliderValue::SetValueMin(double v) {
  min_ = v;
  recompute();
  if (value_ < min_) SetValue(min_);
  else if (value_ > max_) SetValue(max_);
}

void TSliderValue::SetValueMax(double v) {
  max_ = v;
  recompute();
  if (value_ > max_) SetValue(max_);
  else if (value_ < min_) SetValue(min_);
}

void TSliderValue::SetDefaultValue(double v) {
  default_ = v;
  posDefault_ = ValueToPosition(v, intDiv_);
}

void TSliderValue::SetFloatDecimals(int d) {
  decimals_ = Limit(d, 0, 4);
  recompute();
}

void TSliderValue::SetPosition(int p) {
  p = Limit(p, posMin_, posMax_);
  const int old = pos_;
  pos_ = p;
  // Digits finer than a position are lost here: 2.57 at position 25, stepped up once, becomes 2.6.
  value_ = p == 0 ? 0.0 : double(p) / intDiv_;
  if (p != old && OnChange) OnChange();
}

void TSliderValue::Step(TStep s) {
  switch (s) {
    case TStep::PageUp: SetPosition(pos_ + 10 * intDiv_); break;
    case TStep::PageDown: SetPosition(pos_ - 10 * intDiv_); break;
    // Home keeps all digits of the default because it sets the value, not a position.
    case TStep::Home: SetValue(default_); break;
    case TStep::Left: SetPosition(pos_ - intDiv_); break;
    case TStep::Right: SetPosition(pos_ + intDiv_); break;
    case TStep::Up: SetPosition(pos_ + 1); break;
    case TStep::Down: SetPosition(pos_ - 1); break;
  }
}

int TSliderValue::PositionAt(int x, int width) const {
  if (width <= 0) return posMin_;
  // x is not limited here, so a point off the track gives a position out of range, which
  // SetPosition limits.
  return posMin_ + vcl::MulDiv(posMax_ - posMin_, x, width);
}

}  // namespace fx
