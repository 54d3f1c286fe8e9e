#pragma once
// The magnifier's settings window. The magnifier itself is a layer named
// "Lupe" of the current document that magnifies what lies under it; the
// main window's magnifier command makes the layer and shows this window,
// which changes the layer's shape, size, rate, transparency, frame and outer
// darkening at once. Closing the window ends the magnifier: the layer goes.
#include <QWidget>
#include <functional>

#include "forms/FormSettings.h"
#include "vcl/Controls.h"

class TImageEnView;

class TLupe_Form : public QWidget {
  Q_OBJECT
public:
  explicit TLupe_Form(QWidget* parent = nullptr);

  vcl::TComboBox* ComboBoxMagnifierStyle1;           // 0 rectangle, 1 circle
  vcl::TAdvSpinEdit* MagnifierSize_AdvSpinEdit;       // layer width and height
  vcl::TAdvSpinEdit* MagnifierRate_AdvSpinEdit;       // magnification (value + 10) / 10
  vcl::TAdvSpinEdit* MagnifierTransparency_AdvSpinEdit;
  vcl::TCheckBox* MagniferBorders1;                   // "mit Rahmen"
  vcl::TCheckBox* OutDark_CheckBox;                   // "Aussen dunkel"

  bool LupeMode = false;   // the magnifier is on
  int MagnifierLayer = 0;  // the document's "Lupe" layer found at activation; 0: none

  // What the window needs of the main window.
  std::function<TImageEnView*()> CurrentView;  // null: no document
  std::function<void()> Closed;                // the magnifier ended

  // The magnification a rate value gives.
  static double MagnificationOf(int rate) { return (rate + 10) / 10.0; }
  // Gives layer `layer` of view the window's shape, size, rate, transparency,
  // frame and outer darkening, and switches its magnifying on.
  void ApplyTo(TImageEnView* view, int layer) const;
  // Finds the "Lupe" layer of the current document; without one the window closes.
  void FormActivate();
  void RW_Ini(bool read);
  forms::TSettings& Settings() { return settings_; }

protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  void shapeChanged();  // shape, size, rate or transparency
  void frameChanged();  // either check box
  forms::TSettings settings_{QStringLiteral("Lupe")};
};

extern TLupe_Form* Lupe_Form;
