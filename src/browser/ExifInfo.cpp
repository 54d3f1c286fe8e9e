/*
 * Turns the EXIF fields of a picture into caption and value lines and splits those lines into grid
 * rows. ExifLines fixes the order and the wording, and GridRows selects lines by comparing their
 * beginnings with the user's caption list. The captions are therefore keys as well as labels: a
 * changed caption no longer matches the lists users have saved. DropIncompleteGps has to run
 * before ExifLines, which takes a filled GPSVersionID as the sign that there is a position.
 */
#include "browser/ExifInfo.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "imagepack/IEInfoStamp.h"

namespace exifinfo {

namespace {

// One entry of a code table: the stored EXIF number and the text shown for it.
struct TName {
  int value;
  const char* text;
};

// The text of a coded value; a code the list does not hold shows nothing.
QString named(int value, std::initializer_list<TName> names) {
  // The first match wins. For an unlisted code the line still appears, with its caption and an
  // empty value.
  for (const TName& n : names)
    if (n.value == value) return QString::fromLatin1(n.text);
  return {};
}

// The window's three number formats: "%-4.1f", "%-8.2f" and "%-8.1f"
// (left-aligned in their width, as the grid has always shown them).
QString f41(double v) { return QString::asprintf("%-4.1f", v); }
// The padding becomes part of the value: 2.5 gives "2.50" followed by four blanks.
QString f82(double v) { return QString::asprintf("%-8.2f", v); }
QString f81(double v) { return QString::asprintf("%-8.1f", v); }

// The shortest decimal text that reads back as the number; whole numbers
// without an exponent.
QString s(double v) {
  // Below 1e15 a double holds whole numbers exactly and the cast to qint64 cannot overflow;
  // infinities and NaN are kept away from the cast by isfinite. So 30.0 becomes "30", while 30.25
  // takes the line below.
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
  return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// Seconds of arc: four significant digits, shown with two decimals.
QString arcSeconds(double v) {
  // 12.3456 is first cut to 12.35 and shown as "12.35"; 5.6789 becomes 5.679 and then "5.68". The
  // test for zero also turns a negative zero into a plain 0.
  const double four = v == 0 ? 0 : QString::number(v, 'g', 4).toDouble();
  return QString::number(four, 'f', 2);
}

// For "N", 52, 30 and 12.3456 the result is N 52°30'12.35".
QString position(const QString& ref, double deg, double min, double sec) {
  return ref + QLatin1Char(' ') + s(deg) + QStringLiteral("°") + s(min) + QLatin1Char('\'') + arcSeconds(sec) +
         QLatin1Char('"');
}

QString resolutionUnit(int v) { return named(v, {{1, "No-unit"}, {2, "Inches"}, {3, "Centimeter"}}); }

}  // namespace

void DropIncompleteGps(TIOParams& p) {
  // Only the version is cleared and the numbers stay in the fields, so code that wants to know
  // whether there is a position has to test GPSVersionID.
  if (p.GPSLatitudeRef.isEmpty() || p.GPSLongitudeRef.isEmpty()) p.GPSVersionID.clear();
}

QStringList ExifLines(const TIOParams& p, const QString& fileName, QSize picture) {
  QStringList m;
  // Each call appends one line, so the order of the calls is the order in the window. The caption
  // brings its own colon, and GridRows splits the line there.
  auto add = [&m](const char* caption, const QString& value) { m << QString::fromUtf8(caption) + value; };
  add("Make:", p.EXIF_Make);
  add("Model: ", p.EXIF_Model);
  add("Filename: ", fileName);
  add("Copyright: ", p.EXIF_Copyright);
  add("Image Description: ", p.EXIF_ImageDescription);
  // The code is eight bytes padded with zeros ("ASCII\0\0\0").
  add("User Comment Code: ", QString::fromLatin1(p.EXIF_UserCommentCode).remove(QChar(0)));
  add("User Comment: ", p.EXIF_UserComment);
  // Only the width decides. A block with width 0 on a loaded picture of 4000 x 3000 gives "4000 x
  // 3000 pixels".
  const QSize size = p.EXIF_ExifImageWidth < 1 ? picture : QSize(p.EXIF_ExifImageWidth, p.EXIF_ExifImageHeight);
  add("Image Dimensions: ", QStringLiteral("%1 x %2 pixels").arg(size.width()).arg(size.height()));
  add("Original Date: ", p.EXIF_DateTimeOriginal);
  add("Digitized Date: ", p.EXIF_DateTimeDigitized);
  add("Software: ", p.EXIF_Software);
  // The ISO line comes from the camera settings of a Canon maker note when
  // the block names no speed; without either there is no line.
  const QString iso = IEStampISO(p);
  if (!iso.isEmpty()) add("ISO: ", iso);
  add("FNumber: F", f41(p.EXIF_FNumber));
  // An exposure time of exactly 0 stands for a missing value and is shown as "Unknown" instead of
  // being formatted as a time.
  add("Exposure Time: ",
      p.EXIF_ExposureTime == 0 ? QStringLiteral("Unknown") : IEStampExposure(p.EXIF_ExposureTime, QStringLiteral(" sec")));
  // The number is padded to four characters before the unit: 50 gives "50.0 mm", but 8 gives "8.0
  // mm" with two blanks.
  add("Focal Length: ", f41(p.EXIF_FocalLength) + QStringLiteral(" mm"));
  add("Exposure Program: ", named(p.EXIF_ExposureProgram,
                                  {{0, "Unknown"}, {1, "Manual control"}, {2, "Normal"}, {3, "Aperture priority"},
                                   {4, "Shutter priority"}, {5, "Creative (slow program)"},
                                   {6, "Action(high-speed program)"}, {7, "Portrait mode"}, {8, "Landscape mode"}}));
  add("Light Source: ", named(p.EXIF_LightSource, {{0, "Unknown"}, {1, "Daylight"}, {2, "Fluorescent"},
                                                   {3, "Tungsten"}, {10, "Flash"}, {17, "Standard light A"},
                                                   {18, "Standard light B"}, {19, "Standard light C"}, {20, "D55"},
                                                   {21, "D65"}, {22, "D75"}, {255, "Other"}}));
  // The stored number is compared as a whole, not bit by bit. A combination that is not listed,
  // such as 16, leaves the value empty.
  add("Flash: ", named(p.EXIF_Flash, {{0, "Fash did not fire"},
                                      {1, "Flash fired"},
                                      {5, "Flash fired but strobe return light not detected"},
                                      {7, "Flash fired and strobe return light detected"},
                                      {9, "Flash fired, compulsory flash mode"},
                                      {25, "(25) Onboard Flash fired"},
                                      {73, "(73) Onboard Flash fired"},
                                      {89, "(89) Onboard Flash fired"}}));
  // The stored value is an APEX number; the caption promises an F-number: 2^(APEX/2).
  add("Max Aperture Value: F", f41(p.EXIF_MaxApertureValue > 0 ? std::pow(2.0, p.EXIF_MaxApertureValue / 2) : 0.0));
  add("Metering Mode: ", named(p.EXIF_MeteringMode, {{0, "Unknown"}, {1, "Average"}, {2, "Center weighted average"},
                                                     {3, "Spot"}, {4, "Multi-spot"}, {5, "Multi-segment"},
                                                     {6, "Partial"}, {255, "Other"}}));
  add("Exposure Bias Value: ", f82(p.EXIF_ExposureBiasValue));
  add("Brightness Value: ", f82(p.EXIF_BrightnessValue));
  add("Sensing Method: ", named(p.EXIF_SensingMethod, {{0, "Unknown"}, {2, "1 chip color area sensor"}}));
  // Tags that hold several numbers show one of them here: element 0 for the white point, the black
  // and white reference and the chromaticities, element 1 for the YCbCr coefficients.
  add("White Point: ", f82(p.EXIF_WhitePoint[0]));
  add("Reference Black White: ", f82(p.EXIF_ReferenceBlackWhite[0]));
  add("YCbCr Coefficients: ", f82(p.EXIF_YCbCrCoefficients[1]));
  add("FlashPix Version: ", p.EXIF_FlashPixVersion);
  add("Color Space: ", named(p.EXIF_ColorSpace, {{1, "sRGB"}, {65535, "Uncalibrated"}}));
  add("Focal Plane X Resolution: ", f82(p.EXIF_FocalPlaneXResolution));
  add("Focal Plane Y Resolution: ", f82(p.EXIF_FocalPlaneYResolution));
  add("Focal Plane Resolution Unit: ", resolutionUnit(p.EXIF_FocalPlaneResolutionUnit));
  add("Primary Chromaticities: ", f82(p.EXIF_PrimaryChromaticities[0]));
  add("Exif Version: ", p.EXIF_ExifVersion);
  add("Compressed BitsPerPixel: ", f81(p.EXIF_CompressedBitsPerPixel));
  add("Resolution Unit: ", resolutionUnit(p.EXIF_ResolutionUnit));
  add("YCbCr Positioning: ", named(p.EXIF_YCbCrPositioning, {{1, "Center of pixel array"}, {2, "Datum point"}}));
  add("Orientation: ", named(p.EXIF_Orientation, {{1, "Top left side"}, {2, "Top right side"},
                                                  {3, "Bottom right side"}, {4, "Bottom left side"},
                                                  {5, "Left side top"}, {6, "Right side top"},
                                                  {7, "Right side bottom"}, {8, "Left side bottom"}}));
  add("X Resolution: ", f82(p.EXIF_XResolution));
  add("Y Resolution: ", f82(p.EXIF_YResolution));
  add("Scene Type: ", QString::number(p.EXIF_SceneType));
  add("Subject Distance: ", f82(p.EXIF_SubjectDistance));
  add("Subsec Time: ", p.EXIF_SubsecTime);
  add("Subsec Time Original: ", p.EXIF_SubsecTimeOriginal);
  add("Related Sound File: ", p.EXIF_RelatedSoundFile);
  add("Exposure Index: ", f82(p.EXIF_ExposureIndex));
  add("File Source: ", named(p.EXIF_FileSource, {{3, "Digital Still Camera"}}));
  add("GPS-Version:", p.GPSVersionID);

  // Decides between real coordinates and placeholders, for the position lines here and for the
  // time stamp further down.
  const bool gps = !p.GPSVersionID.isEmpty();
  if (gps) {
    add("GPS-Koord:", position(p.GPSLatitudeRef, p.GPSLatitudeDegrees, p.GPSLatitudeMinutes, p.GPSLatitudeSeconds));
    add("GPS-Koord:", position(p.GPSLongitudeRef, p.GPSLongitudeDegrees, p.GPSLongitudeMinutes, p.GPSLongitudeSeconds));
  } else {
    // The placeholders keep the number of lines the same with and without a position. Both lines
    // carry the same caption, so one filter item "GPS-Koord:" matches latitude and longitude.
    add("GPS-Koord:", QStringLiteral(" 0°"));
    add("GPS-Koord:", QStringLiteral(" 0°"));
  }
  add("GPS-High:", s(p.GPSAltitude) + QLatin1Char('m'));
  add("GPS-Satellite:", p.GPSSatellites);
  add("GPS-Status:", p.GPSStatus);
  add("GPS-Mode:", p.GPSMeasureMode);
  add("GPS-DOP:", s(p.GPSDOP));
  // The reference letter goes straight in front of the number: "K" and 50 give "K50".
  add("GPS-Speed:", p.GPSSpeedRef + s(p.GPSSpeed));
  add("GPS-Track:", p.GPSTrackRef + s(p.GPSTrack));
  add("GPS-Direction:", p.GPSImgDirectionRef + s(p.GPSImgDirection));
  add("GPS-MapDate:", p.GPSMapDatum);
  add("GPS-Latitude:", s(p.GPSLatitude()));
  add("GPS-Longitude:", s(p.GPSLongitude()));
  add("GPS-DestBearing:", p.GPSDestBearingRef + s(p.GPSDestBearing));
  add("GPS-Distance:", p.GPSDestDistanceRef + s(p.GPSDestDistance));
  // The parts are not padded with zeros: 14 hours, 5 minutes and 30 seconds give 14:5'30, and the
  // closing quote is added only when there is a position.
  const QString time = s(p.GPSTimeStampHour) + QLatin1Char(':') + s(p.GPSTimeStampMinute) + QLatin1Char('\'') +
                       s(p.GPSTimeStampSecond);
  if (gps) add("GPS-DateTimeStamp:", p.GPSDateStamp + QLatin1Char('-') + time + QLatin1Char('"'));
  else add("GPS-DateTimeStamp:", QStringLiteral("ddmmyy-") + time);
  return m;
}

std::vector<TGridRow> GridRows(const QStringList& lines, bool filtered, const QStringList& items) {
  std::vector<TGridRow> rows;
  auto write = [&rows](const QString& line) {
    // Only the first colon splits, so colons inside a value survive: "Original Date: 2020:12:24
    // 10:00:00" gives "Original Date:" and the rest with its leading blank. A line without a colon
    // goes into the first column whole.
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0) rows.emplace_back(line, QString());
    else rows.emplace_back(line.left(colon + 1), line.mid(colon + 1, 100));
  };
  // Rows follow the order of the lines, not that of the items. An item is a prefix and can match
  // several lines: "Flash" also catches "FlashPix Version: ". When there are more matches than
  // items, the cut below drops rows from the end.
  for (const QString& line : lines) {
    if (!filtered) {
      write(line);
      continue;
    }
    for (const QString& item : items)
      if (line.startsWith(item)) write(line);
  }
  // Filtered, the grid has one row for each item.
  if (filtered && rows.size() > size_t(items.size())) rows.resize(size_t(items.size()));
  return rows;
}

QStringList DefaultCaptions() {
  // Each entry is compared with the beginning of a line. A colon at the end makes an entry exact:
  // "User Comment:" does not match the line "User Comment Code: ", which "User Comment" would.
  QStringList c = {
      "Brightness Value", "Color Space", "Compressed BitsPerPixel", "Copyright", "Digitized Date", "Exif Version",
      "Exposure Bias Value", "Exposure Index", "Exposure Program", "Exposure Time", "File Source", "Filename",
      "Filesize", "Flash", "FlashPix Version", "FNumber", "Focal Length", "Focal Plane Resolution Unit",
      "Focal Plane X Resolution", "Focal Plane Y Resolution", "GPS-DateTimeStamp:", "GPS-DestBearing:",
      "GPS-Direction:", "GPS-Distance:", "GPS-DOP:", "GPS-High:", "GPS-Koord.:", "GPS-Koord:", "GPS-Latitude:",
      "GPS-Longitude:", "GPS-MapDate:", "GPS-Mode:", "GPS-Satellite:", "GPS-Speed:", "GPS-Status:", "GPS-Track:",
      "GPS-Version:", "Image Description", "Image Dimensions", "ISO", "Light Source", "Make", "Max Aperture Value",
      "Metering Mode", "Model", "Orientation", "Original Date", "Primary Chromaticities", "Reference Black White",
      "Related Sound File", "Resolution Unit", "Scene Type", "Sensing Method", "Software", "Subject Distance",
      "Subsec Time", "Subsec Time Original", "User Comment Code", "User Comment:", "White Point", "X Resolution",
      "Y Resolution", "YCbCr Coefficients", "YCbCr Positioning"};
  return c;
}

}  // namespace exifinfo
