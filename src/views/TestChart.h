#pragma once
// The test chart for setting up screen and printer: a 580 x 420 picture
// with a blended background, a cross-hatched ellipse, the printer's name,
// the 3D title, three colour ramps, 16 grey steps and 13 colour bars with
// their letters and labels. Coordinates are the chart's own pixels.
#include <QImage>
#include <QString>

#include "text/Font3D.h"

namespace testchart {

constexpr int kWidth = 580, kHeight = 420;

// The colours of the 13 bars, left to right (red, green, blue).
struct TBar {
  int r, g, b;
};
extern const TBar kBars[13];
// Where bar i starts (35 columns wide, rows 120 to 190).
constexpr int BarLeft(int i) { return 42 + 38 * i; }
// Grey step i (0..15): 35 columns from x = 10 + 35 i, rows 300 to 380, grey i x 17.
constexpr int StepLeft(int i) { return 10 + 35 * i; }

// Draws the chart. printer: the current printer's name (cut to 30
// characters here); title3D: the 3D look of the title (its gradient is
// switched on for the drawing only).
QImage Draw(const QString& printer, const TFont3D& title3D);

}  // namespace testchart
