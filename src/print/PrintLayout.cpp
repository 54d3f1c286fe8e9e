// The print layouts: normal print, photo sheets, overview sheets, passport photos,
// posters and thumbnail sheets.
#include "print/PrintLayout.h"

#include <algorithm>
#include <cmath>

#include "vcl/Numbers.h"

namespace printlayout {

namespace {
using vcl::Round;
using vcl::Trunc;
// Cuts the fraction off, while R goes to the nearest whole number. The layouts mix both, so
// swapping one for the other can move an edge by a pixel.
int T(long double x) { return int(Trunc(x)); }
int R(long double x) { return int(Round(x)); }
// FloatToStr of a centimetre value: as few digits as it needs.
QString Cm(double v) { return QString::number(v, 'g', 15); }
}  // namespace

// ---- normal print ------------------------------------------------------------------

TNormalLayout Normal(const TNormalInput& in, const TPage& page) {
  TNormalLayout L;
  const long double W = std::max(1, in.picture.width()), H = std::max(1, in.picture.height());
  int zoom = in.zoomPos;
  // The zoom counts thousandths of a millimetre per picture pixel: zoom 50 makes a picture 4000
  // pixels wide 200 mm wide. W and H are long double, so nothing is lost to integer division.
  long double w = zoom * W / 1000, h = zoom * H / 1000;
  // Margins count from the sheet's edge and the printable area starts at minLRand, hence the added
  // term. With druckbreite 200, minLRand 5 and lrand 15, 190 mm remain; 4000 pixels at zoom 50
  // need 200 mm, so the zoom drops to 47 (188 mm).
  if (in.fit) {
    // Lowered until the picture fits the printable area below the margins;
    // at 1 it stops (margins beyond the page would otherwise never fit).
    while (zoom > 1 && (page.druckbreite - in.lrand + page.minLRand < w || page.druckhoehe - in.orand + page.minORand < h)) {
      --zoom;
      w = zoom * W / 1000;
      h = zoom * H / 1000;
      L.zoomLowered = true;
    }
  }
  L.zoomPos = zoom;
  L.widthMM = double(w);
  L.heightMM = double(h);
  long double x, y;
  // Centring is done within the printable area and then shifted by its offset, so x and y count
  // from the sheet's edge in every case. A centred direction ignores its margin field.
  switch (in.placement) {
    case plCenterPage:
      x = (page.druckbreite - w) / 2 + page.minLRand;
      y = (page.druckhoehe - h) / 2 + page.minORand;
      break;
    case plCenterTop:
      x = (page.druckbreite - w) / 2 + page.minLRand;
      y = in.orand;
      break;
    default:
      x = in.lrand;
      y = in.orand;
  }
  L.sheetMM = QRectF(double(x), double(y), double(w), double(h));
  L.leftField = double(x);
  L.topField = double(y);
  // The right and bottom fields are whatever the sheet has left, and turn negative when the
  // picture runs past the edge.
  L.rightField = double(page.blattbreite - x - w);
  L.bottomField = double(page.blatthoehe - y - h);
  const long double sx = page.PreviewScaleX, sy = page.PreviewScaleY;
  L.preview = QRect(T(x * sx), T(y * sy), T(w * sx), T(h * sy));
  // Printer pixels count from the corner of the printable area, not of the sheet, so the
  // unprintable strip comes off first: x = 15 mm with minLRand 5 at 12 pixels per mm gives 120.
  L.printer = QRect(T((x - page.minLRand) * page.PpMMx), T((y - page.minORand) * page.PpMMy), T(w * page.PpMMx),
                    T(h * page.PpMMy));
  L.printableOutline = QRect(T(page.minLRand * sx), T(page.minORand * sy), T(page.druckbreite * sx),
                             T(page.druckhoehe * sy));
  // Whole millimetres are compared, so an excess below one millimetre passes: 200.9 mm on a
  // printable width of 200 does not count as cut.
  L.cut = T(w) > page.druckbreite || T(h) > page.druckhoehe;
  // Picture pixels per printed inch: 4000 pixels on 188 mm give 540. A zoom of 0 makes w zero,
  // which must not reach the division.
  L.ppi = w > 0 ? T(W / (w / 25.4L)) : 0;
  return L;
}

// ---- photo sheets ----------------------------------------------------------------------

TPhotoCell Cell(TPhotoSize size, const TPage& page, double breiteCm, double hoeheCm) {
  // Cell sizes are in millimetres. The fixed sizes ignore the page; the two "max" sizes divide its
  // printable area, and the variable one needs the page for its count.
  switch (size) {
    case ps7x10: return {100, 70, 0, true, 8, QStringLiteral("Imagesize: 7x10")};
    case psZweckform9x13: return {93, 134, 15, false, 4, QStringLiteral("Imagesize: 9x13")};
    case ps9x13: return {90, 130, 0, false, 4, QStringLiteral("Imagesize: 9x13")};
    case ps4max: {
      TPhotoCell c{page.druckbreite / 2, page.druckhoehe / 2, 1, false, 4, {}};
      // The label names the height first, in centimetres: a printable area of 200 x 280 mm gives
      // cells of 100 x 140 and the text "~14x10".
      c.sizeText = QStringLiteral("Imagesize: ~") + Cm(c.cellMaxH / 10) + QLatin1Char('x') + Cm(c.cellMaxW / 10);
      return c;
    }
    case ps10x15: return {150, 100, 1, true, 2, QStringLiteral("Imagesize: 10x15")};
    case ps14x18: return {180, 140, 1, true, 2, QStringLiteral("Imagesize: 14x18")};
    case ps2max: {
      TPhotoCell c{page.druckbreite, page.druckhoehe / 2, 1, true, 2, {}};
      c.sizeText = QStringLiteral("Imagesize: ~") + Cm(c.cellMaxH / 10) + QLatin1Char('x') + Cm(c.cellMaxW / 10);
      return c;
    }
    case psVariabel:
      // The entered height becomes the cell's width, so 10 x 15 cm makes a cell 150 mm wide and
      // 100 high. The count stays at least 1 even if no cell fits.
      return {hoeheCm * 10, breiteCm * 10, 1, true, std::max(1, VariabelCount(page, breiteCm, hoeheCm)),
              QStringLiteral("Imagesize: ~") + Cm(breiteCm) + QLatin1Char('x') + Cm(hoeheCm)};
    case psOverview: return {50, 40, 2, true, 20, QStringLiteral("Imagesize: 40x50")};
    case psOverviewSmall: return {25, 20, 2, true, 56, QStringLiteral("Imagesize: 20x25")};
    case psPass: return {35, 45, 2, true, 8, QStringLiteral("Imagesize: 45x35")};
    default: return {};
  }
}

// True when picture and cell lie in different directions; a square picture is never turned. An
// empty page will do here because the landscape flag does not depend on the page.
bool Turns(TPhotoSize size, QSize picture) {
  if (size == psOverview || size == psOverviewSmall || size == psPass) return false;
  const bool landscape = Cell(size, TPage()).landscape;
  return landscape ? picture.height() > picture.width() : picture.width() > picture.height();
}

// Takes the smaller of the two scale factors, so the whole picture fits and small ones are
// enlarged. 4000 x 3000 in a 100 x 70 cell gives about 93.3 x 70 mm. An empty picture counts as
// one pixel per side to keep the division valid.
QSizeF Fitted(QSize picture, const TPhotoCell& cell) {
  const long double W = std::max(1, picture.width()), H = std::max(1, picture.height());
  const long double f = cell.cellMaxW / W, h = cell.cellMaxH / H;
  const long double s = f > h ? h : f;
  return QSizeF(double(W * s), double(H * s));
}

QSize AspectAdapted(QSize picture, int fw, int fh, bool left, bool right) {
  const int W = picture.width(), H = picture.height();
  if (!(left || right) || H <= 0 || fh <= 0 || fw <= 0) return picture;
  const long double r = (long double)W / H, target = (long double)fw / fh;
  // Only a landscape picture that is less wide in proportion than the frame loses height; all
  // others come back unchanged.
  if (!(r > 1) || !(target > r)) return picture;
  // For 4000 x 3000 and a 15:10 frame, 333 rows are surplus. One flag alone removes them all (2667
  // left); both flags remove two equal halves of 166, leaving 2668.
  const int d = T(H - W / target);
  return QSize(W, left && right ? T(H - 2 * (d / 2)) : T(H - d));
}

QSize AdaptAspect(TPhotoSize size, const TPhotoCell& cell) {
  switch (size) {
    case psZweckform9x13:
    case ps9x13: return QSize(13, 9);
    case ps4max: return QSize(T(cell.cellMaxH), T(cell.cellMaxW));
    case ps10x15:
    case ps14x18:
    case ps2max:
    case psVariabel: return QSize(T(cell.cellMaxW), T(cell.cellMaxH));
    // The invalid size has negative sides, and AspectAdapted answers such a frame by returning the
    // picture untouched.
    default: return QSize();
  }
}

int VariabelCount(const TPage& page, double breiteCm, double hoeheCm) {
  if (breiteCm <= 0 || hoeheCm <= 0) return 0;
  // Counts both ways of laying the cells and keeps the better. For 9 x 19 cm on 200 x 280 mm,
  // upright gives 2 x 1 = 2 and turned 1 x 3 = 3, so the result is 3.
  const long double a = std::floor(page.druckbreite / (breiteCm * 10)), d = std::floor(page.druckhoehe / (hoeheCm * 10)),
                    e = std::floor(page.druckhoehe / (breiteCm * 10)), g = std::floor(page.druckbreite / (hoeheCm * 10));
  return T(std::max(e * g, a * d));
}

namespace {
// Variabel's grid: as many landscape cells across as the printable width holds.
int VariabelColumns(const TPhotoCell& cell, const TPage& page) {
  // Both limits matter: the inner one avoids dividing by a zero width, and the outer one keeps the
  // result usable as a divisor for k when a cell is wider than the page.
  return std::max(1, T(page.druckbreite / std::max(1.0, cell.cellMaxW)));
}
}  // namespace

// Places cell k, counted from 0, in printer pixels from the printable corner. Pictures sit at
// their cell's top left and are not centred. The margin m is added as plain pixels, so its size on
// paper depends on the resolution.
TPrintedCell PrintedPhotoCell(TPhotoSize size, int k, QSizeF fitted, const TPhotoCell& cell, const TPage& page) {
  const long double P = page.PpMMx, Q = page.PpMMy;
  const int W = T(cell.cellMaxW * P), H = T(cell.cellMaxH * Q), m = T(cell.sheetMargin);
  const QSize sz(T(fitted.width() * P), T(fitted.height() * Q));
  TPrintedCell c;
  switch (size) {
    case ps7x10:
      c.rect = QRect(QPoint((k % 2) * W, (k / 2) * H), sz);
      c.date = c.rect.topLeft() + QPoint(13, 13);  // where the 9x13 sheets put theirs
      break;
    case ps10x15:
    case ps14x18:
    case ps2max:
      // Two cells, one above the other: every k other than 0 lands in the lower one.
      c.rect = QRect(QPoint(0, k == 0 ? 0 : H + m), sz);
      c.date = QPoint(3, k == 0 ? 3 : H + 3 + m);
      break;
    case ps4max: {
      const int x = k % 2 ? W + m : 0, y = k / 2 ? H + m : 0;
      c.rect = QRect(QPoint(x, y), sz);
      c.date = QPoint(x + 3, y + 3);
      break;
    }
    case ps9x13:
    case psZweckform9x13: {
      // The label sheet's top margin counts from the paper's edge, so the unprintable strip is
      // taken off; plain 9x13 starts from the printable area instead.
      const long double o = size == psZweckform9x13 ? cell.sheetMargin - page.minORand : 0;
      // The left column starts 11 mm from the paper's edge, and the right one leaves a 7 mm gap
      // after a full cell. With 93 mm cells, minLRand 5 and 12 pixels per mm, x0 is 72 and x1 is
      // 1272.
      const int x0 = T((11 - page.minLRand) * P), x1 = T((18 - page.minLRand + cell.cellMaxW) * P);
      const int y0 = T((5 + o) * Q), y2 = T((10 + cell.cellMaxH + o) * Q);
      const int dx0 = T((11 - page.minLRand) * P + 13), dx1 = T((11 - page.minLRand + cell.cellMaxW) * P + 13);
      const int dy0 = T(o * Q + 13), dy2 = T((cell.cellMaxH + o) * Q + 13);
      const bool right = k % 2, lower = k / 2;
      c.rect = QRect(QPoint(right ? x1 : x0, lower ? y2 : y0), sz);
      c.date = QPoint(right ? dx1 : dx0, lower ? dy2 : dy0);
      break;
    }
    case psVariabel: {
      const int cols = VariabelColumns(cell, page);
      c.rect = QRect(QPoint((k % cols) * W, (k / cols) * (H + m)), sz);
      c.date = c.rect.topLeft() + QPoint(3, 3);
      break;
    }
    // Overview and passport sizes have no place here; PrintedOverviewCell lays them out.
    default: break;
  }
  return c;
}

// Mirrors the order of PrintedPhotoCell, so k means the same cell in both. The small insets are
// fixed screen pixels and do not grow with the preview scale.
TPrintedCell PreviewPhotoCell(TPhotoSize size, int k, QSizeF fitted, const TPhotoCell& cell, const TPage& page) {
  const long double sx = page.PreviewScaleX, sy = page.PreviewScaleY;
  const int m = T(cell.sheetMargin);
  const QSize sz(T(fitted.width() * sx), T(fitted.height() * sy));
  TPrintedCell c;
  switch (size) {
    case ps7x10:
      c.rect = QRect(QPoint((k % 2) * T(cell.cellMaxW * sx), (k / 2) * T(cell.cellMaxH * sy)), sz);
      c.date = c.rect.topLeft() + QPoint(2, 2);
      break;
    case ps9x13:
    case psZweckform9x13: {
      const bool right = k % 2, lower = k / 2;
      c.rect = QRect(QPoint(right ? T(cell.cellMaxW * sx) + 18 : 8, lower ? T(cell.cellMaxH * sy) + 22 + m / 2 : m / 2 + 10), sz);
      c.date = QPoint(right ? T(cell.cellMaxW * sx + 13) : 10, lower ? T(cell.cellMaxH * sy + 9 + m / 2) : m / 2 + 7);
      break;
    }
    case ps4max: {
      const bool right = k % 2, lower = k / 2;
      c.rect = QRect(QPoint(right ? T(cell.cellMaxW * sx) + 2 + m : 2, lower ? T(cell.cellMaxH * sy) + 2 + m : 2), sz);
      c.date = QPoint(right ? T(cell.cellMaxW * sx) + 4 + m : 4, lower ? T(cell.cellMaxH * sy) + m + 2 : 4);
      break;
    }
    case ps10x15:
    case ps14x18:
    case ps2max:
      c.rect = QRect(QPoint(2, k == 0 ? 2 : T(k * cell.cellMaxH * sy) + m + 2), sz);
      c.date = QPoint(4, k == 0 ? 4 : T(cell.cellMaxH * sy) + m + 4);
      break;
    case psVariabel: {
      // The same grid as on paper.
      const int cols = VariabelColumns(cell, page);
      c.rect = QRect(QPoint(2 + (k % cols) * T(cell.cellMaxW * sx), 2 + (k / cols) * (T(cell.cellMaxH * sy) + m)), sz);
      c.date = c.rect.topLeft() + QPoint(2, 2);
      break;
    }
    default: break;
  }
  return c;
}

// ---- overview sheets and passport photos ------------------------------------------------

int OverviewColumns(TPhotoSize size) { return size == psOverviewSmall ? 7 : 4; }
// Columns times rows must match the counts in Cell: 7 x 8 = 56, 4 x 2 = 8 for passports and 4 x 5
// = 20. Change them together.
int OverviewRows(TPhotoSize size) { return size == psOverviewSmall ? 8 : size == psPass ? 2 : 5; }

// Rounds up, so 45 pictures at 20 per sheet need 3 sheets. Passport photos take one sheet for any
// number of pictures above zero.
int OverviewSheets(TPhotoSize size, int pictures) {
  if (pictures <= 0) return 0;
  if (size == psPass) return 1;
  const int per = OverviewColumns(size) * OverviewRows(size);
  return (pictures + per - 1) / per;
}

TPrintedCell PrintedOverviewCell(TPhotoSize size, int r, int k, QSizeF fitted, const TPage& page) {
  const long double P = page.PpMMx, Q = page.PpMMy, m = 2;
  TPrintedCell c;
  auto sized = [&](int x, int y) {
    // The first column is sized with Trunc, the others with Round.
    return k == 0 ? QRect(x, y, T(fitted.width() * P), T(fitted.height() * Q))
                  : QRect(x, y, R(fitted.width() * P), R(fitted.height() * Q));
  };
  if (size == psOverviewSmall) {
    // Columns repeat every 26 mm, starting at 12: column 3 begins at 90 mm. Rows repeat every 32
    // mm, starting at 10.
    const int x = T(10 * P + (k * 25 + m + k) * P);
    c.rect = sized(x, R((m + 30) * Q * r + T(10 * Q)));
    c.date = QPoint(x, T(20 * Q + (m + 30) * Q * r + T(10 * Q)));
  } else {
    // Columns repeat every 52 mm, starting at 2, and rows every 55 mm, starting at 5. The date
    // goes 45 mm below the row's top, so in row 2 the picture starts at 115 mm and its date at
    // 160.
    const long double xmm = k == 0 ? m : (k + 1) * m + 50 * k;
    const int x = k == 0 ? T(m * P) : R(xmm * P);
    c.rect = sized(x, R((m + 53) * Q * r + T(5 * Q)));
    c.date = QPoint(R(xmm * P), R(((m + 53) * r + 45) * Q + T(5 * Q)));
  }
  return c;
}

// One line below the grid. The small sheet uses the place of a ninth row (281 mm); the others go
// 60 printer pixels below the fifth row's date line at 270 mm, passports included.
QPoint PrintedSheetLabel(TPhotoSize size, const TPage& page) {
  const long double P = page.PpMMx, Q = page.PpMMy, m = 2;
  if (size == psOverviewSmall) return QPoint(T(10 * P), T(15 * Q + (m + 30) * Q * 8 + T(10 * Q)));
  return QPoint(R(m * P), R((4 * (m + 53) + 45) * Q + 60 + T(5 * Q)));
}

TPrintedCell PreviewOverviewCell(TPhotoSize size, int r, int k, QSizeF fitted, const TPhotoCell& cell, const TPage& page) {
  // Unlike on paper, the margin counts here as preview pixels and is not scaled; passport photos
  // get six times the gap.
  const long double sx = page.PreviewScaleX, sy = page.PreviewScaleY, m = cell.sheetMargin;
  TPrintedCell c;
  long double x, y, ty;
  if (size == psPass) {
    x = k * cell.cellMaxW * sx + 6 * (k + 1) * m;
  } else {
    x = k * cell.cellMaxW * sx + (k + 1) * m;
  }
  if (size == psOverviewSmall) {
    y = (cell.cellMaxW + 10) * sy * r + 8;
    ty = m + cell.cellMaxW + 2 + (cell.cellMaxW + 10) * sy * r;
  } else {
    y = (cell.cellMaxH + 5) * sy * r + 8;
    ty = m + cell.cellMaxH + (cell.cellMaxH + 5) * sy * r;
  }
  c.rect = QRect(T(x), T(y), T(fitted.width() * sx), T(fitted.height() * sy));
  c.date = QPoint(T(x), T(ty));
  return c;
}

// ---- the poster and thumbnail-sheet dialog ------------------------------------------------

namespace poster {


namespace {
// A field's value as it shows it: two decimals.
double Shown(double v) { return double(vcl::Round((long double)v * 100)) / 100; }
}  // namespace

TMetrics Printparams(const TPrinter& p) {
  TMetrics m;
  const int dx = std::max(1, p.dpiX), dy = std::max(1, p.dpiY);
  // Whole centimetres only: at 600 dpi an offset of 100 pixels becomes 0 and one of 300 becomes 1.
  // PrintedMargins chooses its branch by this rounded value.
  m.offXcm = int(vcl::Round((long double)p.offsetXpx * 2.54L / dx));
  m.offYcm = int(vcl::Round((long double)p.offsetYpx * 2.54L / dy));
  m.sheetWmm = double(p.sheetWpx * 25.4L / dx + 0.02L);
  m.sheetHmm = double(p.sheetHpx * 25.4L / dy + 0.02L);
  m.prtAspect = p.prtHmm > 0 ? p.prtWmm / p.prtHmm : 1;
  // The bar spans twice the printable width and starts in the middle: 200 mm gives a maximum of
  // 4000 and a position of 2000.
  m.widthBarMax = int(vcl::Round((long double)p.prtWmm * 20));
  m.widthBarPos = int(vcl::Round((long double)p.prtWmm * 10));
  return m;
}

QSizeF SizeFields(int mode, const TMargins& g, const TMetrics& m, double picAspect, int columns, int rows,
                  QSizeF current) {
  const double a = picAspect > 0 ? picAspect : 1;
  auto byHeight = [&] {
    // The height is rounded first and the width derived from the rounded value, so the two fields
    // agree with each other as displayed.
    const double h = Shown(m.sheetHmm - g.top - g.bottom);
    return QSizeF(Shown(h * a), h);
  };
  auto byWidth = [&] {
    const double w = Shown(m.sheetWmm - g.left - g.right);
    return QSizeF(w, Shown(w / a));
  };
  auto fit = [&] { return m.prtAspect >= a ? byHeight() : byWidth(); };
  auto whole = [&] { return QSizeF(Shown(m.sheetWmm - g.left - g.right), Shown(m.sheetHmm - g.top - g.bottom)); };
  switch (mode) {
    case smFit: return fit();
    case smStretch: return whole();
    case smFill: {
      // Takes the full width unless that leaves the sheet's height uncovered. On 210 x 297 mm
      // without margins, a 1.5 picture would be 210 x 140, so the height decides and gives 445.5 x
      // 297.
      const QSizeF w = byWidth();
      return w.height() < m.sheetHmm ? byHeight() : w;
    }
    case smPoster:
      // Only certain grids set the fields. Others, such as 3 x 1, fall through to the current
      // values.
      if (columns == 1 && (rows == 1 || rows == 2)) return fit();
      if ((columns == 2 && (rows == 1 || rows == 2)) || (columns > 2 && rows > 2))
        return m.prtAspect >= a ? byHeight() : whole();
      return current;
    default: return current;
  }
}

TMargins PrintedMargins(const TMargins& e, const TMetrics& m) {
  // A horizontal offset of at least 1 after rounding is taken off all four edges: 15 mm becomes 5.
  // An edge smaller than the offset turns negative.
  if (m.offXcm > 0) {
    const double o = 10.0 * m.offXcm;
    return {e.left - o, e.top - o, e.right - o, e.bottom - o};
  }
  return {e.left + 1, e.top + 0.8, e.right + 1, e.bottom + 1};
}

namespace {
// Margins larger than the page give a zero size instead of a negative one, which callers catch
// with isEmpty.
QRectF Area(QSizeF page, const TMargins& g) {
  return QRectF(g.left, g.top, std::max(0.0, page.width() - g.left - g.right), std::max(0.0, page.height() - g.top - g.bottom));
}
// Positions run row by row from 0 (top left) over 4 (centre) to 8 (bottom right). A size larger
// than the area gives a negative gap, so the overhang is shared out by the same rule.
QRectF Placed(QSizeF size, const QRectF& area, int position) {
  const int col = ((position % 3) + 3) % 3, row = std::clamp(position / 3, 0, 2);
  const double x = area.left() + (area.width() - size.width()) * col / 2.0;
  const double y = area.top() + (area.height() - size.height()) * row / 2.0;
  return QRectF(QPointF(x, y), size);
}
QSizeF Scaled(QSizeF picture, double s) { return QSizeF(picture.width() * s, picture.height() * s); }
}  // namespace

QRectF PlacePicture(int mode, QSizeF picture, QSizeF page, const TMargins& margins, int position, QSizeF specified) {
  const QRectF area = Area(page, margins);
  if (picture.isEmpty() || area.isEmpty()) return {};
  const double sx = area.width() / picture.width(), sy = area.height() / picture.height();
  switch (mode) {
    case smStretch: return area;
    // The larger factor covers the area, and the result may reach beyond it: 300 x 200 in a 200 x
    // 200 area stays 300 wide, with 50 over on each side when centred.
    case smFill: return Placed(Scaled(picture, std::max(sx, sy)), area, position);
    case smSpecified:
      // The entered size is used without regard to the picture's proportions; the lower limit
      // keeps zero or negative entries from giving an empty rectangle.
      return Placed(QSizeF(std::max(0.254, specified.width()), std::max(0.254, specified.height())), area, position);
    default: return Placed(Scaled(picture, std::min(sx, sy)), area, position);
  }
}

QRectF PosterTile(QSizeF picture, QSizeF page, const TMargins& margins, int columns, int rows, int index) {
  const QRectF area = Area(page, margins);
  columns = std::max(1, columns);
  rows = std::max(1, rows);
  if (picture.isEmpty() || area.isEmpty()) return {};
  // The picture fitted over the printable areas of all pages side by side.
  const QSizeF whole(area.width() * columns, area.height() * rows);
  const double s = std::min(whole.width() / picture.width(), whole.height() / picture.height());
  const int c = index % columns, r = index / columns;
  // Each page gets the whole picture's rectangle, shifted so that its own part falls on the
  // printable area. With an area of 190 x 277 and a 2 x 2 poster, index 3 moves it 190 left and
  // 277 up.
  return QRectF(area.left() - c * area.width(), area.top() - r * area.height(), picture.width() * s, picture.height() * s);
}

QRectF ThumbnailCell(QSizeF page, const TMargins& margins, int columns, int rows, double spacing, int k) {
  const QRectF area = Area(page, margins);
  columns = std::max(1, columns);
  rows = std::max(1, rows);
  // There is one gap fewer than there are cells: 190 mm with 4 columns and a spacing of 2 leaves
  // 46 mm per cell.
  const double w = (area.width() - spacing * (columns - 1)) / columns, h = (area.height() - spacing * (rows - 1)) / rows;
  // Lets k run on over several sheets: with 12 cells, 13 lands in cell 1. Adding per keeps a
  // negative k in range too.
  const int per = columns * rows, i = ((k % per) + per) % per;
  return QRectF(area.left() + (i % columns) * (w + spacing), area.top() + (i / columns) * (h + spacing), std::max(0.0, w),
                std::max(0.0, h));
}

QRectF ThumbnailPicture(QSizeF picture, const QRectF& cell, double captionHeight) {
  // The caption's strip comes off the bottom before fitting, so the picture is centred in the
  // rest. A caption as tall as the cell leaves no room and gives an empty rectangle.
  const QRectF box(cell.left(), cell.top(), cell.width(), std::max(0.0, cell.height() - captionHeight));
  if (picture.isEmpty() || box.isEmpty()) return {};
  return Placed(Scaled(picture, std::min(box.width() / picture.width(), box.height() / picture.height())), box, 4);
}

}  // namespace poster

}  // namespace printlayout
