#pragma once
// The three ways a colour selector lets the user pick a colour: the full
// chooser with its colour cube, a fixed grid of standard colours, or a hue
// spectrum (hue from left to right, white above the pure colours and black
// below them). Each runs modally through the dialog seam, so tests answer it
// like every other dialog.
#include <QDialog>
#include <QWidget>
#include <vector>

#include "vcl/Graphics.h"

namespace vcl {

enum class TColorPickStyle { Cube = 0, Standard = 1, Spectrum = 2 };

// The colours of the "Standard" grid, row by row: eight hues in five shades,
// then eight greys from white to black.
const std::vector<TColor>& StandardColors();
constexpr int kStandardColumns = 8;

// A grid of fixed colours: a click on a swatch picks it and closes.
class TSwatchColorDialog : public QDialog {
  Q_OBJECT
public:
  explicit TSwatchColorDialog(TColor current, QWidget* parent = nullptr);
  TColor SelectedColor() const { return color_; }
  void Pick(int index);  // the index-th standard colour; closes with OK

private:
  TColor color_;
};

// Hue across, white to the pure colour in the upper half, the pure colour to
// black in the lower half.
class THueSpectrum : public QWidget {
  Q_OBJECT
public:
  explicit THueSpectrum(QWidget* parent = nullptr);
  // The colour under a point of the widget (clamped to its area).
  TColor ColorAt(QPoint p) const;
  static TColor ColorAt(QPoint p, QSize area);
  QSize sizeHint() const override { return {360, 160}; }

signals:
  void Picked(vcl::TColor c);

protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
};

class TSpectrumColorDialog : public QDialog {
  Q_OBJECT
public:
  explicit TSpectrumColorDialog(TColor current, QWidget* parent = nullptr);
  THueSpectrum* Spectrum;
  TColor SelectedColor() const { return color_; }
  void SetSelectedColor(TColor c);

private:
  QWidget* preview_;
  TColor color_;
};

// Lets the user pick a colour in the given style, starting from color.
// True, with color changed, when a colour was taken.
bool PickColor(QWidget* parent, TColor& color, TColorPickStyle style);

}  // namespace vcl
