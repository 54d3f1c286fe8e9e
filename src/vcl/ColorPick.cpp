/*
 * Turns one request for a colour into a modal dialog of one of three kinds and hands the result
 * back only when it was accepted. PickColor chooses the dialog; the swatch grid and the spectrum
 * dialog keep the current choice in color_, which is read after ShowModal returns. The spectrum
 * widget calculates colours with one function for painting and for mouse picks, so the colour
 * taken is the colour shown. Its Picked signal feeds the dialog's SetSelectedColor, which also
 * recolours the preview strip.
 */
#include "vcl/ColorPick.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "vcl/Dialogs.h"

namespace vcl {

const std::vector<TColor>& StandardColors() {
  // Built once, on the first call, and shared by later ones. The swatch grid and Pick depend on
  // the same order, since a swatch is known only by its index.
  static const std::vector<TColor> colours = [] {
    std::vector<TColor> c;
    const int hues[kStandardColumns] = {0, 30, 60, 120, 180, 240, 270, 300};
    // Light tint, pastel, pure, dark, very dark: saturation and value per shade.
    const std::pair<int, int> shades[] = {{64, 255}, {128, 255}, {255, 255}, {255, 160}, {255, 96}};
    for (const auto& [s, v] : shades)
      for (int h : hues) c.push_back(FromQColor(QColor::fromHsv(h, s, v)));
    for (int i = 0; i < kStandardColumns; ++i) {
      // Integer division makes steps of 36 or 37: i = 1 gives 255 - 36 = 219, and the last one, i
      // = 7, gives exactly 0.
      const int g = 255 - i * 255 / (kStandardColumns - 1);
      c.push_back(RGBColor(g, g, g));
    }
    return c;
  }();
  return colours;
}

TSwatchColorDialog::TSwatchColorDialog(TColor current, QWidget* parent) : QDialog(parent), color_(current) {
  setObjectName(QStringLiteral("SwatchColorDialog"));
  setWindowTitle(QStringLiteral("Farbe"));
  auto* grid = new QGridLayout(this);
  grid->setSpacing(2);
  const std::vector<TColor>& colours = StandardColors();
  for (int i = 0; i < int(colours.size()); ++i) {
    auto* b = new QToolButton(this);
    b->setFixedSize(22, 22);
    b->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid %2;")
                         .arg(ToQColor(colours[size_t(i)]).name(), colours[size_t(i)] == current ? "#000" : "#888"));
    // i is captured by value, because the click comes after the loop has ended.
    connect(b, &QToolButton::clicked, this, [this, i] { Pick(i); });
    grid->addWidget(b, i / kStandardColumns, i % kStandardColumns);
  }
}

void TSwatchColorDialog::Pick(int index) {
  const std::vector<TColor>& colours = StandardColors();
  // An index outside the grid leaves the dialog open and the colour as it was.
  if (index < 0 || index >= int(colours.size())) return;
  color_ = colours[size_t(index)];
  accept();
}

THueSpectrum::THueSpectrum(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("HueSpectrum"));
  setMinimumSize(180, 80);
  setCursor(Qt::CrossCursor);
}

TColor THueSpectrum::ColorAt(QPoint p, QSize area) {
  // The height counts as at least 2 so that the division by h - 1 below never meets zero. Clamping
  // the point lets a drag that leaves the widget go on giving edge colours.
  const int w = std::max(1, area.width()), h = std::max(2, area.height());
  const int x = std::clamp(p.x(), 0, w - 1), y = std::clamp(p.y(), 0, h - 1);
  // With w = 180, x = 60 gives hue 120, pure green.
  const QColor pure = QColor::fromHsv(x * 360 / w % 360, 255, 255);
  // Upper half: white (t = 0) to the pure colour (t = 1); lower half: on to black.
  const double t = double(y) / double(h - 1) * 2.0;
  // Example for h = 101: y = 25 gives t = 0.5, which lifts a channel of 0 to 128 and leaves 255
  // alone; y = 75 gives t = 1.5, which lowers 255 to 128 and leaves 0 alone.
  const auto mix = [&](int c) {
    return t <= 1.0 ? int(std::lround(255 + (c - 255) * t)) : int(std::lround(c * (2.0 - t)));
  };
  return RGBColor(mix(pure.red()), mix(pure.green()), mix(pure.blue()));
}

TColor THueSpectrum::ColorAt(QPoint p) const { return ColorAt(p, size()); }

void THueSpectrum::paintEvent(QPaintEvent*) {
  QImage img(size(), QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) line[x] = ToQColor(ColorAt(QPoint(x, y))).rgb();
  }
  QPainter(this).drawImage(0, 0, img);
}

void THueSpectrum::mousePressEvent(QMouseEvent* e) { emit Picked(ColorAt(e->position().toPoint())); }

void THueSpectrum::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() & Qt::LeftButton) emit Picked(ColorAt(e->position().toPoint()));
}

TSpectrumColorDialog::TSpectrumColorDialog(TColor current, QWidget* parent) : QDialog(parent), color_(current) {
  setObjectName(QStringLiteral("SpectrumColorDialog"));
  setWindowTitle(QStringLiteral("Farbe"));
  auto* v = new QVBoxLayout(this);
  Spectrum = new THueSpectrum(this);
  v->addWidget(Spectrum, 1);
  preview_ = new QWidget(this);
  preview_->setFixedHeight(20);
  preview_->setAutoFillBackground(true);
  v->addWidget(preview_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  v->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(Spectrum, &THueSpectrum::Picked, this, &TSpectrumColorDialog::SetSelectedColor);
  // Comes after the widgets are made, because it writes to preview_.
  SetSelectedColor(current);
}

void TSpectrumColorDialog::SetSelectedColor(TColor c) {
  color_ = c;
  QPalette p = preview_->palette();
  p.setColor(QPalette::Window, ToQColor(c));
  preview_->setPalette(p);
}

bool PickColor(QWidget* parent, TColor& color, TColorPickStyle style) {
  switch (style) {
    case TColorPickStyle::Standard: {
      TSwatchColorDialog dlg(color, parent);
      // A cancelled dialog returns before color is written, so the caller keeps the old value.
      if (ShowModal(&dlg) != mrOk) return false;
      color = dlg.SelectedColor();
      return true;
    }
    case TColorPickStyle::Spectrum: {
      TSpectrumColorDialog dlg(color, parent);
      if (ShowModal(&dlg) != mrOk) return false;
      color = dlg.SelectedColor();
      return true;
    }
    // Leaves the switch for Qt's own colour dialog below.
    case TColorPickStyle::Cube:
      break;
  }
  QColorDialog dlg(ToQColor(color), parent);
  if (ShowModal(&dlg) != mrOk) return false;
  color = FromQColor(dlg.selectedColor());
  return true;
}

}  // namespace vcl
