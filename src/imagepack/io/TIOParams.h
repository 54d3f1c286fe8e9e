#pragma once
// TIOParams: everything a picture file carries besides its pixels, and the
// settings a writer uses: format, size, resolution, page index and count,
// per-format options, EXIF/GPS/IPTC metadata and the kept JPEG markers.
// Filled by TImageEnIO on load (or by ParamsFromFile without decoding) and
// read by it on save.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "imagepack/TIEBitmap.h"

enum TIOFileType {
  ioUnknown = 0,
  ioJPEG,
  ioPNG,
  ioBMP,
  ioTIFF,
  ioGIF,
  ioJP2,   // JPEG 2000 file format (boxes)
  ioJ2K,   // JPEG 2000 code stream
  ioPCX,
  ioTGA,
  ioPXM,   // PBM / PGM / PPM
  ioWBMP,
  ioICO,
  ioPSD,
  ioDICOM,
  ioRAW,   // camera raw (read only)
  ioPDF,
  ioDCX,   // multi-page PCX
  ioSVG,   // read only, drawn at its own size
};

enum TIOTIFFCompression {
  ioTIFF_UNCOMPRESSED = 0,
  ioTIFF_LZW,
  ioTIFF_PACKBITS,
  ioTIFF_ZIP,     // deflate
  ioTIFF_JPEG,
  ioTIFF_G4FAX,   // 1-bit pictures only
  ioTIFF_G3FAX2D,
};

// One IPTC dataset (record, dataset number, raw bytes).
struct TIEIPTCItem {
  int Recordnumber = 2;
  int Dataset = 0;
  QByteArray Data;
};

// The IPTC datasets of a picture, in file order. Texts go in and out as
// UTF-8 (record 1:90 is written so that readers know it).
class TIEIPTCInfoList {
public:
  int Count() const { return int(items_.size()); }
  const TIEIPTCItem& Item(int i) const { return items_[size_t(i)]; }
  int IndexOf(int record, int dataset) const;  // -1 when absent
  QString GetStringData(int i) const;
  void SetStringData(int i, const QString& text);
  int AddStringData(int record, int dataset, const QString& text);  // returns its index
  void DeleteItem(int i);
  void Clear() { items_.clear(); }
  bool operator==(const TIEIPTCInfoList& o) const;

  std::vector<TIEIPTCItem>& Items() { return items_; }
  const std::vector<TIEIPTCItem>& Items() const { return items_; }

private:
  std::vector<TIEIPTCItem> items_;
};

// One maker-note entry as the camera wrote it, decoded by exiv2 where it
// knows the maker. exiv2 splits array tags into one entry per index: the
// Canon camera settings (maker-note tag 1) appear as group "CanonCs" with
// Tag = the index (16 = ISO speed) and its single value.
struct TIEMakerNoteTag {
  QString Group;   // exiv2 group, e.g. "Canon"
  QString Name;    // e.g. "CameraSettings"
  int Tag = 0;
  std::vector<int64_t> Values;  // numeric values, empty for text
  QString Text;                 // the value as text
};

// A JPEG marker kept from the file and written back unchanged (ICC profile,
// comments, application segments). EXIF, XMP and IPTC are not kept here:
// they travel through the metadata fields.
struct TIEJpegMarker {
  int Marker = 0;  // 0xE0..0xEF, 0xFE
  QByteArray Data;
};

// The EXIF block with its GPS part: a base of TIOParams so that it can be
// reset as a whole and copied from a template picture.
struct TIEExifFields {
  bool EXIF_HasEXIFData = false;
  QString EXIF_Make, EXIF_Model, EXIF_Copyright, EXIF_ImageDescription, EXIF_Software, EXIF_Artist;
  QString EXIF_DateTime, EXIF_DateTimeOriginal, EXIF_DateTimeDigitized;
  QString EXIF_SubsecTime, EXIF_SubsecTimeOriginal, EXIF_SubsecTimeDigitized;
  QString EXIF_ExifVersion, EXIF_FlashPixVersion, EXIF_RelatedSoundFile;
  QByteArray EXIF_UserCommentCode;  // 8 bytes: "ASCII\0\0\0", "UNICODE\0", or 8 blanks
  QString EXIF_UserComment;
  int EXIF_Orientation = 0;         // 0 = none, 1..8
  int EXIF_ResolutionUnit = 0;
  int EXIF_YCbCrPositioning = 0;
  int EXIF_ExposureProgram = 0, EXIF_LightSource = 0, EXIF_Flash = 0, EXIF_MeteringMode = 0;
  int EXIF_SensingMethod = 0, EXIF_ColorSpace = 0, EXIF_FocalPlaneResolutionUnit = 0;
  int EXIF_SceneType = 0, EXIF_FileSource = 0;
  int EXIF_ExifImageWidth = 0, EXIF_ExifImageHeight = 0;
  int EXIF_ISOSpeedRatings[2] = {0, 0};
  double EXIF_XResolution = 0, EXIF_YResolution = 0;
  double EXIF_ExposureTime = 0, EXIF_FNumber = 0, EXIF_FocalLength = 0;
  double EXIF_MaxApertureValue = 0, EXIF_ExposureBiasValue = 0, EXIF_BrightnessValue = 0;
  double EXIF_SubjectDistance = 0, EXIF_ExposureIndex = 0, EXIF_CompressedBitsPerPixel = 0;
  double EXIF_FocalPlaneXResolution = 0, EXIF_FocalPlaneYResolution = 0;
  double EXIF_WhitePoint[2] = {0, 0};
  double EXIF_PrimaryChromaticities[6] = {0, 0, 0, 0, 0, 0};
  double EXIF_YCbCrCoefficients[3] = {0, 0, 0};
  double EXIF_ReferenceBlackWhite[6] = {0, 0, 0, 0, 0, 0};
  TIEBitmap EXIF_Bitmap;            // the embedded thumbnail (empty when none)
  std::vector<TIEMakerNoteTag> EXIF_MakerNote;
  // The block as read, so that tags without a field above survive a save.
  QByteArray EXIF_RawData;

  // ---- GPS (part of the EXIF block) ----
  QString GPSVersionID;             // "2.2.0.0"; empty = no GPS data
  QString GPSLatitudeRef, GPSLongitudeRef;  // "N"/"S", "E"/"W"
  double GPSLatitudeDegrees = 0, GPSLatitudeMinutes = 0, GPSLatitudeSeconds = 0;
  double GPSLongitudeDegrees = 0, GPSLongitudeMinutes = 0, GPSLongitudeSeconds = 0;
  int GPSAltitudeRef = 0;           // 0 above, 1 below sea level
  double GPSAltitude = 0;
  QString GPSSatellites, GPSStatus, GPSMeasureMode, GPSMapDatum;
  double GPSDOP = 0;
  QString GPSSpeedRef, GPSTrackRef, GPSImgDirectionRef, GPSDestBearingRef, GPSDestDistanceRef;
  double GPSSpeed = 0, GPSTrack = 0, GPSImgDirection = 0, GPSDestBearing = 0, GPSDestDistance = 0;
  QString GPSDateStamp;             // "YYYY:MM:DD"
  double GPSTimeStampHour = 0, GPSTimeStampMinute = 0, GPSTimeStampSecond = 0;
  // Signed decimal degrees (south and west negative).
  double GPSLatitude() const;
  double GPSLongitude() const;
  void SetGPSLatitude(double deg);
  void SetGPSLongitude(double deg);

};

// One layer of a PSD file: its pixels (with transparency as the alpha
// plane), place on the canvas and properties as stored.
struct TIEPSDLayer {
  QString Name;
  int PosX = 0, PosY = 0;       // top-left corner on the canvas
  int Opacity = 255;            // 0..255
  bool Visible = true;
  QByteArray BlendMode;         // four characters, e.g. "norm", "mul ", "scrn"
  TIEBitmap Bitmap;             // empty for an empty layer (group markers)
};

class TIOParams : public TIEExifFields {
public:

  // ---- general ----
  QString FileName;
  TIOFileType FileType = ioUnknown;
  int Width = 0, Height = 0;      // of the picture in the file
  int OriginalWidth = 0, OriginalHeight = 0;
  int BitsPerSample = 8, SamplesPerPixel = 3;
  int DpiX = 96, DpiY = 96;
  int ImageIndex = 0;             // page to read (0-based)
  int ImageCount = 1;             // pages in the file
  bool HasAlpha = false;
  // Turn the picture upright by its EXIF orientation while loading; the
  // orientation then reads 1 so that a later save does not turn it twice.
  bool EnableAdjustOrientation = false;
  // Set by a load that gave only part of the picture (the file ends early):
  // the text to tell the user; empty after a complete load.
  QString ReadWarning;

  // ---- JPEG ----
  int JPEG_Quality = 80;          // 1..100
  bool JPEG_Progressive = false;
  bool JPEG_OptimalHuffman = false;
  int JPEG_Smooth = 0;            // 0..100
  int JPEG_Scale = 1;             // 1, 2, 4, 8: decode at 1/n size
  std::vector<TIEJpegMarker> JPEG_MarkerList;

  // ---- PNG ----
  int PNG_Compression = 6;        // zlib level 0..9
  bool PNG_Interlaced = false;
  uint32_t PNG_Background = 0xFFFFFF;  // TColor (red in the low byte)
  bool PNG_HasBackground = false;

  // ---- TIFF ----
  TIOTIFFCompression TIFF_Compression = ioTIFF_LZW;
  int TIFF_JPEGQuality = 80;
  QString TIFF_ImageDescription;
  QString TIFF_DocumentName;
  QString TIFF_PageName;

  // ---- GIF ----
  bool GIF_Interlaced = false;
  int GIF_DelayTime = 0;          // 1/100 s, of the read frame
  uint32_t GIF_Background = 0;    // TColor

  // ---- JPEG 2000 ----
  // Compression ratio against the raw picture; 1 or less writes losslessly
  // (reversible wavelet), above 1 the irreversible one at that rate.
  double J2000_Rate = 1.0;

  // ---- PSD ----
  int PSD_LayerCount = 0;
  // With PSD_ReadLayers set, reading a PSD also fills PSD_Layers (8-bit RGB
  // and grey files), bottom layer first, for the layer model to take over.
  bool PSD_ReadLayers = false;
  std::vector<TIEPSDLayer> PSD_Layers;

  // ---- DICOM ----
  QStringList DICOM_Tags;         // "(gggg,eeee) Name: value" in file order

  // ---- camera raw ----
  bool RAW_AutoWB = false;
  bool RAW_CameraWB = true;
  bool RAW_QuickInterpolate = true;
  bool RAW_FourColorRGB = false;
  bool RAW_AutoAdjustColors = true;
  bool RAW_AutoBright = true;
  int RAW_OutputColor = 1;        // 0 raw, 1 sRGB, 2 Adobe, 3 Wide, 4 ProPhoto, 5 XYZ
  double RAW_Bright = 0.97;
  double RAW_Gamma = 3.2;         // gamma exponent's inverse (2.222 = BT.709)
  QString RAW_Camera;             // make and model as LibRaw names them
  // Engine options in the raw developer's command-line form: "-C r b" (red
  // and blue chromatic-aberration scales, 0.5 to 2) and "-n N" (wavelet
  // noise threshold, 0 to 1000). Anything else refuses the file unread
  // (see RawParams.h).
  QString RAW_ExtraParams;
  bool RAW_HalfSize = false;      // develop at half size (quick previews)
  // Leave the picture as the sensor stored it; RAW_Orientation then says
  // how it should be shown (the EXIF code 1..8 of the camera's flip).
  bool RAW_Unturned = false;
  int RAW_Orientation = 1;
  // Asked now and then while developing: true stops the development (the
  // load then fails with RawCancelledText()).
  std::function<bool()> RAW_Cancel;

  // ---- PDF ----
  int PDF_Dpi = 150;              // resolution pages are rendered at
  QString PDF_Title;
  QString PDF_Creator;

  // ---- IPTC ----
  TIEIPTCInfoList IPTC_Info;

  // ---- XMP, kept as a packet ----
  QByteArray XMP_Info;

  // Clears the EXIF block (and GPS with it).
  void ResetEXIF() { static_cast<TIEExifFields&>(*this) = TIEExifFields(); }
  void ResetIPTC() { IPTC_Info.Clear(); }
  // Every piece of information back to defaults (writer settings included).
  void ResetInfo();
  // Refreshes EXIF_Bitmap from pic, fitted into maxSize x maxSize.
  void UpdateEXIFThumbnail(const TIEBitmap& pic, int maxSize = 160);

  // Name of a file type ("JPEG", "TIFF", ...), and the type for an extension
  // (with or without the dot, any case); ioUnknown when none.
  static QString FileTypeName(TIOFileType t);
  static TIOFileType FileTypeFromExtension(const QString& pathOrExt);
};
