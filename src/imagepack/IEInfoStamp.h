#pragma once
// The shooting data (EXIF) or the description (IPTC) of a picture written
// into it as text: one line along the bottom edge, the same line in a margin
// added below the picture, or a box with four corner marks at the top left.
//
// The texts are built by the routines below (tests and callers read them);
// IEInfoStamp draws them with the style's font, its height in pixels and its
// colour (text antialiased, the corner marks 2 pixels wide). Pictures are
// 24-bit; other formats are left untouched. The added margin takes the fill
// colour (and is opaque when the picture has an alpha plane).
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "imagepack/TIEBitmap.h"
#include "imagepack/io/TIOParams.h"

enum class TIEStampData { Exif, Iptc };
enum class TIEStampPlace { TopLeft, BottomEdge, ExtraBottom };

struct TIEStampStyle {
  QString FontName = QStringLiteral("Arial");
  int Height = 14;  // font height in pixels
  bool Bold = false, Italic = false, Underline = false;
  uint32_t Color = 0x000000;  // 0x00BBGGRR
};

struct TIEStampParams {
  TIEStampData Data = TIEStampData::Exif;
  TIEStampPlace Place = TIEStampPlace::TopLeft;
  bool TextOnly = false;  // the values without their labels
  TIEStampStyle Style;
  TRGB Fill{255, 255, 255};  // the added margin
};

// "1/250sec" for exposures below a second (1 / time rounded), "2sec" for a
// second or more, empty when the time is unknown (0). unit follows the
// number ("sec" on the stamp, " sec" in the EXIF window).
QString IEStampExposure(double seconds, const QString& unit = QStringLiteral("sec"));
// The first ISO speed rating; when it is 0 the Canon camera settings' ISO
// entry (15 "Auto", 16 "50", 17 "100", 18 "200", 19 "400"); else empty.
QString IEStampISO(const TIOParams& p);
// The bottom line of the EXIF stamp.
QString IEExifStampLine(const TIOParams& p, bool textOnly);
// The six lines of the EXIF box under its title.
QStringList IEExifStampBox(const TIOParams& p);
// Object name, caption, keywords (all of them, joined by ", ") and special
// instructions; empty where the picture has none.
std::array<QString, 4> IEIptcStampEntries(const TIOParams& p);
// The labels of the four IPTC entries ("  " each with textOnly).
std::array<QString, 4> IEIptcStampLabels(bool textOnly);

// One line's height (of "Wg") and the width of the EXIF box ("Belichtung: xxxxxxxxxx").
struct TIEStampMetrics {
  int LineHeight = 0;
  int BoxWidth = 0;
};
TIEStampMetrics IEStampMetrics(const TIEStampStyle& style);
// Width of text in the style.
int IEStampTextWidth(const TIEStampStyle& style, const QString& text);

// Draws the stamp; ExtraBottom first grows the picture by two lines at the bottom.
void IEInfoStamp(TIEBitmap& bmp, const TIOParams& p, const TIEStampParams& s);
