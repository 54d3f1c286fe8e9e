#pragma once
// Layout aids of the layer editors: the snapping grid, the help lines at the
// centre or the thirds and the grid's corner marks (one guide painter, which
// the document canvas's guide lines use too), the zoom slider's scale, arrow
// key nudging and the grouped numbers of the status panels. Routines on
// values and pictures: no window here.
#include <QLocale>
#include <QRect>
#include <QString>
#include <Qt>
#include <functional>

#include "imagepack/TIEBitmap.h"

class QPainter;
class TIELayer;

namespace layoutaids {

// The grid point nearest to pos (the lower one up to half a step): with
// q = pos / G truncated and r = pos - q * G, q * G when r < G / 2, else (q + 1) * G.
// Grids of 0 or 1 pixel do not snap.
int SnapToGrid(int pos, int grid);

enum THelpLines { hlNone = 0, hlCentre = 1, hlThirds = 2 };
// The help lines' x positions on a picture w pixels wide: W / 2, or W / 3 and 2 * (W / 3).
std::vector<int> HelpLineColumns(int width, THelpLines lines);
// Draws the help lines from top to bottom with an inverting pen, dash-dot, 2 pixels wide.
void DrawHelpLines(TIEBitmap& picture, THelpLines lines);
// Marks every grid point (i * G, j * G), i, j >= 1, with three pixels of the colour:
// the point, the one below and the one to the right. A grid of 0 marks nothing.
void DrawGridMarks(TIEBitmap& picture, int grid, TRGB colour);

// The same guides over a picture view, in screen pixels, never in the
// picture's: toScreen maps picture coordinates to the view; the help lines
// (centre and/or thirds) run from the picture's top to its bottom, inverted
// and dash-dot as above, 2 screen pixels wide; the grid is a 2 x 2 grey dot
// at every point (i * G, j * G), i, j >= 1. Only what lies in `clip` is painted.
struct TGuides {
  bool centre = false, thirds = false;
  int grid = 0;  // 0: no grid shown
};
void PaintGuides(QPainter& p, QSize picture, const TGuides& guides,
                 const std::function<QPointF(QPointF)>& toScreen, const QRect& clip);
// The dash-dot pattern of the help lines: whether row y (from their top) is drawn.
bool HelpLineRowDrawn(int y);

// Zoom percent of the slider position p (-99..100): p + 100 below 1, else p * 9 + 100.
int ZoomOfSlider(int p);
// "Zoom = 190%, re MB = 100%" (the second part only away from 100 %).
QString ZoomHint(int p);

// The arrow-key rule: 1 pixel, Shift 10 more, Ctrl also resizes by 10
// (Left/Right the width, Up/Down the height). False for other keys.
bool NudgeLayer(TIELayer& layer, int key, Qt::KeyboardModifiers modifiers);

// 1234567 as "1.234.567" under German settings: groups of three with the locale's separator.
QString Grouped(qint64 value, const QLocale& locale = QLocale());

}  // namespace layoutaids
