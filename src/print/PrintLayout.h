#pragma once
// Where pictures go on a printed sheet, without a widget or a printer: the
// normal print (one picture a page, fitted or zoomed, placed by margins or
// centred), the photo sheets of fixed sizes, the overview sheets and the
// passport photos. Lengths are millimetres on the sheet unless a name says
// pixels; printer rectangles are relative to the printable origin, which lies
// minLRand and minORand from the sheet's edges. Trunc cuts toward zero and
// Round rounds halves to even, as everywhere in printing.
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <vector>

namespace printlayout {

// The printer's page as the print window measured it.
struct TPage {
  double blattbreite = 210, blatthoehe = 297;  // sheet, mm
  double druckbreite = 200, druckhoehe = 287;  // printable area, mm
  double minLRand = 0, minORand = 0;           // printable offsets, mm
  double PpMMx = 300 / 25.4, PpMMy = 300 / 25.4;
  double PreviewScaleX = 1, PreviewScaleY = 1;  // preview pixels per mm
};

// ---- normal print ------------------------------------------------------------------

enum TPlacement { plMargins = 0, plCenterTop, plCenterPage };

struct TNormalInput {
  QSize picture;          // pixels
  int zoomPos = 1000;     // thousandths of a mm per picture pixel (the zoom bar)
  bool fit = true;        // "einpassen"
  TPlacement placement = plCenterTop;
  double lrand = 0, orand = 0;  // the margin fields, mm
};

struct TNormalLayout {
  int zoomPos = 1000;         // after the fit loop
  bool zoomLowered = false;   // the fit loop took a step
  double widthMM = 0, heightMM = 0;  // the printed picture
  QRectF sheetMM;             // where it lies on the sheet
  QRect preview;              // preview pixels
  QRect printer;              // printer pixels from the printable origin
  double leftField = 0, topField = 0, rightField = 0, bottomField = 0;  // the margin fields, mm
  QRect printableOutline;     // preview pixels
  bool cut = false;           // "Bildausdruck beschnitten !!!"
  int ppi = 0;                // "Druckauflösung PPI: "
};

// The preview arithmetic of the normal print: the fit loop, the placement,
// the computed margins, the cut warning and the effective resolution. The
// printer rectangle is the same sheet rectangle in printer pixels, so paper
// matches the preview.
TNormalLayout Normal(const TNormalInput& in, const TPage& page);

// ---- photo sheets ----------------------------------------------------------------------

enum TPhotoSize {
  ps7x10 = 0, psZweckform9x13, ps9x13, ps4max, ps10x15, ps14x18, ps2max, psVariabel,
  psOverview, psOverviewSmall, psPass, psCount
};

struct TPhotoCell {
  double cellMaxW = 0, cellMaxH = 0;  // mm
  double sheetMargin = 0;
  bool landscape = true;              // what the picture is turned to
  int perSheet = 1;
  QString sizeText;
};
// The per-size values; Variabel takes Breite and Hoehe in cm.
TPhotoCell Cell(TPhotoSize size, const TPage& page, double breiteCm = 12, double hoeheCm = 18);
// Whether a picture of that size is turned a quarter for the size (overviews
// and passport photos never turn).
bool Turns(TPhotoSize size, QSize picture);
// The picture's size in mm, fitted into the cell with its aspect (after turning).
QSizeF Fitted(QSize picture, const TPhotoCell& cell);
// "links"/"rechts": a landscape picture squeezed vertically to fw : fh (one
// box: by d, both: by twice half of d); other pictures as they are.
QSize AspectAdapted(QSize picture, int fw, int fh, bool left, bool right);
// The aspect the size adapts its pictures to (fw, fh), at printing.
QSize AdaptAspect(TPhotoSize size, const TPhotoCell& cell);
// Variabel's pictures a sheet: Trunc(max(e * g, a * d)) of the Part's counts.
int VariabelCount(const TPage& page, double breiteCm, double hoeheCm);

// A cell of a printed sheet in printer pixels (from the printable origin)
// with the date's position.
struct TPrintedCell {
  QRect rect;
  QPoint date;
};
// Cell k of a photo sheet for a picture of `fitted` mm.
TPrintedCell PrintedPhotoCell(TPhotoSize size, int k, QSizeF fitted, const TPhotoCell& cell, const TPage& page);
// Cell k of the preview sheet (preview pixels).
TPrintedCell PreviewPhotoCell(TPhotoSize size, int k, QSizeF fitted, const TPhotoCell& cell, const TPage& page);

// ---- overview sheets and passport photos ------------------------------------------------

// Rows and columns of a sheet; the passport sheet is one sheet of 8.
int OverviewColumns(TPhotoSize size);
int OverviewRows(TPhotoSize size);
// Cell (row r, column k) in printer pixels, with its caption's position.
TPrintedCell PrintedOverviewCell(TPhotoSize size, int r, int k, QSizeF fitted, const TPage& page);
// Where "Blatt: n" is printed.
QPoint PrintedSheetLabel(TPhotoSize size, const TPage& page);
// The preview's cell and its number's position.
TPrintedCell PreviewOverviewCell(TPhotoSize size, int r, int k, QSizeF fitted, const TPhotoCell& cell, const TPage& page);
// The sheets of an overview for n pictures (the passport sheet: 1).
int OverviewSheets(TPhotoSize size, int pictures);

// ---- the poster and thumbnail-sheet dialog ------------------------------------------------
// Its printer metrics in whole centimetres, the size fields of its six size
// modes, the margins it prints with, and where a picture, a poster tile or a
// thumbnail lands on a page.
namespace poster {


enum TSizeMode { smFit = 0, smStretch, smFill, smSpecified, smPoster, smThumbnails };

// What Printparams reads of the printer.
struct TPrinter {
  double prtWmm = 200, prtHmm = 287;      // printable area (HORZSIZE, VERTSIZE)
  int dpiX = 300, dpiY = 300;
  int offsetXpx = 0, offsetYpx = 0;       // PHYSICALOFFSET
  int sheetWpx = 2480, sheetHpx = 3508;   // PHYSICALWIDTH, PHYSICALHEIGHT
};
struct TMetrics {
  int offXcm = 0, offYcm = 0;             // Round(offset x 2.54 / dpi)
  double sheetWmm = 0, sheetHmm = 0;      // + 0.02, as the labels show them
  double prtAspect = 1;
  int widthBarMax = 0, widthBarPos = 0;   // Round(prtW x 20), Round(prtW x 10)
};
TMetrics Printparams(const TPrinter& p);

struct TMargins {
  double left = 0, top = 0, right = 0, bottom = 0;
};
// The Breite x Höhe fields of mode m (two decimals, the second value from
// the first as shown); "specified" keeps `current`. Poster sizes follow the
// columns and rows as the dialog's table says.
QSizeF SizeFields(int mode, const TMargins& m, const TMetrics& metrics, double picAspect, int columns, int rows,
                  QSizeF current);
// The margins handed to the page layout for printing: with offsets the
// entered ones less the offset, without the entered ones plus 1 mm (0.8 mm
// at the top). The preview takes the entered ones.
TMargins PrintedMargins(const TMargins& entered, const TMetrics& metrics);

// The picture's rectangle on a page of `page` mm with those margins, for
// modes fit, stretch, fill and specified (size in mm), placed by position
// 0..8 (rows top, centre, bottom; columns left, centre, right).
QRectF PlacePicture(int mode, QSizeF picture, QSizeF page, const TMargins& margins, int position, QSizeF specified);
// A poster over columns x rows pages: the whole picture's rectangle in the
// coordinates of page `index` (row-major), so that drawing it clipped to the
// printable area gives that page's tile.
QRectF PosterTile(QSizeF picture, QSizeF page, const TMargins& margins, int columns, int rows, int index);
// Thumbnail cell k of a page of columns x rows with the spacing, and the
// fitted picture inside it (centred).
QRectF ThumbnailCell(QSizeF page, const TMargins& margins, int columns, int rows, double spacing, int k);
QRectF ThumbnailPicture(QSizeF picture, const QRectF& cell, double captionHeight);

}  // namespace poster

}  // namespace printlayout
