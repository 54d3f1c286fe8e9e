#pragma once
// The drop-down opacity slider of the layer windows (the fade dialog, the
// new-layer dialog): a button drops the hidden slider down below the opacity
// edit, moves the pointer onto its thumb and lets the slider hold the mouse;
// while the left button is held the thumb follows the pointer, held to
// 0..100 beyond its ends; releasing the button starts the form's timer,
// whose tick hides the slider again. Under Wayland the pointer cannot be
// moved: the slider then opens under the pointer as it is.
#include <QObject>

namespace vcl {
class TAdvTrackBar;
class TTimer;
}
class QWidget;

class TOpacityDropDown : public QObject {
  Q_OBJECT
public:
  // form owns the slider, anchor is the edit the slider drops below.
  TOpacityDropDown(QWidget* form, vcl::TAdvTrackBar* slider, vcl::TTimer* timer, QWidget* anchor);
  void DropDown();
  // The same without moving the pointer (which Wayland forbids): the slider
  // opens with its thumb under the pointer and holds the mouse.
  void DropDownUnderPointer();
  // The timer's tick: the slider goes away and lets the pointer go.
  void Hide();
  // The form closes: the pointer goes free and the timer stops.
  void Release();
  // Slider position for a mouse x within a slider of that width.
  static int PositionAt(int x, int sliderWidth);
  static constexpr int kSliderWidth = 140;

protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  void show();
  QWidget* form_;
  vcl::TAdvTrackBar* slider_;
  vcl::TTimer* timer_;
  QWidget* anchor_;
};
