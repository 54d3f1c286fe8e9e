#pragma once
// The value model of the effect dialog's number controls (the slider edit and
// the angle edit): a real value with 0..4 decimals that every change moves in
// whole-number positions, one position being one unit of the last decimal.
// Plain C++ without widgets: the controls drive it, tests drive it directly.
#include <QString>
#include <functional>

namespace fx {

class TSliderValue {
public:
  TSliderValue(double min = 0, double max = 100, int decimals = 1);

  // Fired after a change (see the setters for when).
  std::function<void()> OnChange;

  double Value() const { return value_; }
  // The value limited to the range; its position is Trunc(IntDiv * value).
  // Fires OnChange when the requested value differs from the old value, also
  // when the limit then leaves the value where it was (150 on a control at its
  // maximum 100 fires once): the effect catalogue restarts its engine on
  // every such request and relies on it.
  void SetValue(double v);
  int IntValue() const;  // Trunc(Value)

  double ValueMin() const { return min_; }
  double ValueMax() const { return max_; }
  // A value outside the new range moves to the nearer end through SetValue.
  void SetValueMin(double v);
  void SetValueMax(double v);

  double DefaultValue() const { return default_; }
  void SetDefaultValue(double v);

  int FloatDecimals() const { return decimals_; }
  void SetFloatDecimals(int d);  // limited to 0..4
  int IntDiv() const { return intDiv_; }  // 10^FloatDecimals

  // Positions: whole numbers of units of the last decimal.
  int PosMin() const { return posMin_; }
  int PosMax() const { return posMax_; }
  int Position() const { return pos_; }
  int PosDefault() const { return posDefault_; }
  // P limited to PosMin..PosMax; Value := P / IntDiv; OnChange when the
  // position changed.
  void SetPosition(int p);

  // Keyboard and spin steps, all through SetPosition.
  enum class TStep { PageUp, PageDown, Home, Left, Right, Up, Down };
  void Step(TStep s);

  // Position of a point x on a track of `width` pixels (MulDiv rounding).
  int PositionAt(int x, int width) const;

private:
  void recompute();  // positions from values after a change of decimals or range
  double min_, max_, value_ = 0, default_ = 0;
  int decimals_ = 1;
  int intDiv_ = 10;
  int posMin_ = 0, posMax_ = 0, pos_ = 0, posDefault_ = 0;
};

// Converts a value to positions: Trunc(IntDiv * v), except that a value which
// is a whole number of units in decimal but lies a hair below it in binary
// (0.29 * 100 = 28.999...) lands on its unit rather than one below.
int ValueToPosition(double v, int intDiv);

// The value as the controls show it: fixed notation with `decimals` decimals
// and a point.
QString FormatValue(double v, int decimals);
// Reads a number typed by the user: "," and "." both serve as the decimal
// separator, whatever the desktop's locale. False when it is no number.
bool ParseValue(const QString& text, double& v);

// The repeat of a held spin strip: starts at 250 ms, each tick divides the
// interval by 1.1 (truncated) down to 20 ms. One interval per control class,
// shared by all its instances, as the caller passes it in.
struct TSpinRepeat {
  static constexpr int kStart = 250, kFloor = 20;
  static int Next(int interval);
};

}  // namespace fx
