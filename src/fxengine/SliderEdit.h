#pragma once
// The number controls of the effect dialog. TqsValueEdit holds what the
// slider edit and the angle edit share: the value model, the keys, the spin
// strip with its accelerating repeat, the in-place text editor, the colours
// and the events. TqsSliderEdit is the compact slider: caption, value bar
// with a grip, value field and a two-arrow spin strip, optionally over a
// colour background. Each control paints itself into one off-screen picture
// and copies it in one step, so it never flickers.
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include "fxengine/SliderValue.h"
#include "vcl/Graphics.h"
#include "vcl/Timers.h"

class QPainter;

namespace fx {

// The plain look's system colours that the controls start with.
constexpr vcl::TColor kSysWindow = 0xFFFFFF, kSysWindowText = 0x000000, kSysBtnFace = 0xF0F0F0,
                      kSysBtnShadow = 0xA0A0A0, kSysBtnHighlight = 0xFFFFFF,
                      kSysHighlight = vcl::RGBColor(0, 120, 215);

// Hue, lightness and saturation on the desktop's colour-dialog scales (hue
// 0..239, lightness and saturation 0..240) to a colour; QColor's HSL uses
// other scales, so the track backgrounds convert with this.
vcl::TColor ColorHLSToRGB(int hue, int lum, int sat);
// c1 mixed into c2 by `percent`: d = Round(percent * 2.56), per channel
// c2 + (d * (c1 - c2) >> 8).
vcl::TColor MixColors(vcl::TColor c1, vcl::TColor c2, int percent);

class TqsValueEdit : public QWidget {
  Q_OBJECT
public:
  ~TqsValueEdit() override;

  const TSliderValue& Model() const { return model_; }
  double Value() const { return model_.Value(); }
  void SetValue(double v);  // ends in-place editing first (with refocus)
  int IntValue() const { return model_.IntValue(); }
  double DefaultValue() const { return model_.DefaultValue(); }
  void SetDefaultValue(double v) { model_.SetDefaultValue(v); }
  int FloatDecimals() const { return model_.FloatDecimals(); }
  void SetFloatDecimals(int d);
  void SetPosition(int p);
  int Position() const { return model_.Position(); }

  QString Caption() const { return caption_; }
  void SetCaption(const QString& c);
  int Tag() const;
  void SetTag(int t);

  bool AllowEdit = true;    // the value field opens the in-place editor
  bool AllowKeyNav = true;  // the keys step the value
  int EditSize() const { return editSize_; }
  void SetEditSize(int s);
  bool EditVisible() const { return editVisible_; }
  void SetEditVisible(bool v);

  // Colours, red in the low byte.
  vcl::TColor Color = kSysWindow;  // value field
  vcl::TColor ColorBorder = kSysBtnShadow;
  vcl::TColor ColorBrdFocused = kSysHighlight;
  vcl::TColor ColorGrip = kSysBtnHighlight;
  vcl::TColor ColorShade1 = kSysBtnHighlight;  // value bar
  vcl::TColor ColorShade2 = kSysBtnFace;       // ground
  vcl::TColor FontColor = kSysWindowText;      // caption
  void SetColors(vcl::TColor border, vcl::TColor focused, vcl::TColor grip, vcl::TColor shade1,
                 vcl::TColor shade2);

  bool Editing() const { return editor_ != nullptr; }
  QLineEdit* Editor() const { return editor_; }
  bool Dragging() const { return dragging_; }
  // The spin strip's repeat (tests tick it with Fire()).
  vcl::TTimer& RepeatTimer() { return repeat_; }
  // The interval the next repeat tick waits, shared by all controls of a class.
  int RepeatInterval() const { return *sharedInterval_; }

signals:
  void Changed();
  void Entered();
  void Exited();
  void MouseEntered();
  void MouseLeft();
  void Error(quint8 code);  // declared for users of the control; never raised

protected:
  TqsValueEdit(QWidget* parent, double min, double max, int* sharedInterval);

  // Draws the whole control into the off-screen picture (client size).
  virtual void PaintControl(QImage& img) = 0;
  // Where the in-place editor stands and whether it has a border.
  virtual QRect EditorRect() const = 0;
  virtual bool EditorFramed() const { return false; }

  void BeginEdit();
  void EndEdit(bool refocus);
  // One step up or down, then the repeat from its start interval.
  void StartSpin(bool up);
  void StopSpin();
  bool Focused() const { return hasFocus() || Editing(); }

  // Drawing shared by both controls.
  static void Outline(QPainter& p, const QRect& client, vcl::TColor c);
  void PaintGrip(QPainter& p, int e, int h, vcl::TColor pen) const;
  void PaintValueText(QPainter& p, const QRect& r) const;
  void PaintCaption(QPainter& p, int x, int y) const;
  static void PaintSpinArrows(QPainter& p, int clientWidth, int h);

  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

  TSliderValue model_;
  bool dragging_ = false;
  bool keys_ = false;  // the last input came from the keyboard

private:
  void repeatTick();
  void releaseStates();

  QString caption_;
  int editSize_ = 32;
  bool editVisible_ = true;
  QPointer<QLineEdit> editor_;
  vcl::TTimer repeat_;
  int* sharedInterval_;
  bool spinUp_ = true;
};

class TqsSliderEdit : public TqsValueEdit {
  Q_OBJECT
public:
  enum class TSliderStyle { seNormal, seContrast, seHue, seSaturation, seOpacity, seGradient, seTrigradient };

  explicit TqsSliderEdit(QWidget* parent = nullptr);

  double ValueMin() const { return model_.ValueMin(); }
  double ValueMax() const { return model_.ValueMax(); }
  void SetValueMin(double v);
  void SetValueMax(double v);

  TSliderStyle Background() const { return background_; }
  void SetBackground(TSliderStyle s);
  // Colours of the gradient backgrounds.
  void SetGradientColors(vcl::TColor c1, vcl::TColor c2, vcl::TColor c3);
  vcl::TColor ColorGrad1() const { return grad_[0]; }
  vcl::TColor ColorGrad2() const { return grad_[1]; }
  vcl::TColor ColorGrad3() const { return grad_[2]; }

  // Width of the track: client width - EditSize - 14 (- 14 alone when the
  // value field is hidden).
  int SliderWidth() const;
  // The track background as painted for the current size (null for seNormal).
  QImage TrackBackground() const;

protected:
  void PaintControl(QImage& img) override;
  QRect EditorRect() const override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

private:
  TSliderStyle background_ = TSliderStyle::seNormal;
  vcl::TColor grad_[3] = {0x000000, 0xFFFFFF, 0x808080};
};

}  // namespace fx
