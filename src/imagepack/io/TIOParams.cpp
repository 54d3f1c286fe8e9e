/*
 * Carries out the work behind a picture's stored information: the ordered list of IPTC datasets,
 * the GPS position, the EXIF thumbnail and the table of file types. List entries are addressed by
 * position, which a search or an insertion returns and a deletion can shift. A GPS position is
 * kept as unsigned degrees, minutes and seconds with a direction letter, and the getters join
 * these into one signed number.
 */
#include "imagepack/io/TIOParams.h"

#include <QFileInfo>
#include <QImage>
#include <cmath>

// Gives the first match when a dataset repeats. The -1 may go straight into GetStringData,
// SetStringData or DeleteItem, which take no action on a position out of range.
int TIEIPTCInfoList::IndexOf(int record, int dataset) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].Recordnumber == record && items_[i].Dataset == dataset) return int(i);
  return -1;
}

QString TIEIPTCInfoList::GetStringData(int i) const {
  if (i < 0 || i >= Count()) return QString();
  return QString::fromUtf8(items_[size_t(i)].Data);
}

void TIEIPTCInfoList::SetStringData(int i, const QString& text) {
  if (i >= 0 && i < Count()) items_[size_t(i)].Data = text.toUtf8();
}

int TIEIPTCInfoList::AddStringData(int record, int dataset, const QString& text) {
  items_.push_back({record, dataset, text.toUtf8()});
  return Count() - 1;
}

// Entries behind i move down by one, so a loop that deletes several should run from the end.
void TIEIPTCInfoList::DeleteItem(int i) {
  if (i >= 0 && i < Count()) items_.erase(items_.begin() + i);
}

// Order counts: the same datasets in another order compare as different.
bool TIEIPTCInfoList::operator==(const TIEIPTCInfoList& o) const {
  if (items_.size() != o.items_.size()) return false;
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].Recordnumber != o.items_[i].Recordnumber || items_[i].Dataset != o.items_[i].Dataset ||
        items_[i].Data != o.items_[i].Data)
      return false;
  return true;
}

namespace {
double fromDms(double d, double m, double s, bool negative) {
  double v = d + m / 60.0 + s / 3600.0;
  return negative ? -v : v;
}
// Drops the sign, which the setters keep in the direction letter: -12.5125 gives 12, 30 and 45.
void toDms(double deg, double& d, double& m, double& s) {
  deg = std::fabs(deg);
  d = std::floor(deg);
  double rest = (deg - d) * 60.0;
  m = std::floor(rest);
  s = (rest - m) * 60.0;
}
}  // namespace

double TIEExifFields::GPSLatitude() const {
  return fromDms(GPSLatitudeDegrees, GPSLatitudeMinutes, GPSLatitudeSeconds, GPSLatitudeRef.startsWith('S', Qt::CaseInsensitive));
}
double TIEExifFields::GPSLongitude() const {
  return fromDms(GPSLongitudeDegrees, GPSLongitudeMinutes, GPSLongitudeSeconds, GPSLongitudeRef.startsWith('W', Qt::CaseInsensitive));
}
void TIEExifFields::SetGPSLatitude(double deg) {
  GPSLatitudeRef = deg < 0 ? QStringLiteral("S") : QStringLiteral("N");
  toDms(deg, GPSLatitudeDegrees, GPSLatitudeMinutes, GPSLatitudeSeconds);
  // An empty version would mark the block as having no GPS data; a version already there is kept.
  if (GPSVersionID.isEmpty()) GPSVersionID = QStringLiteral("2.2.0.0");
}
void TIEExifFields::SetGPSLongitude(double deg) {
  GPSLongitudeRef = deg < 0 ? QStringLiteral("W") : QStringLiteral("E");
  toDms(deg, GPSLongitudeDegrees, GPSLongitudeMinutes, GPSLongitudeSeconds);
  if (GPSVersionID.isEmpty()) GPSVersionID = QStringLiteral("2.2.0.0");
}

void TIOParams::ResetInfo() { *this = TIOParams(); }

void TIOParams::UpdateEXIFThumbnail(const TIEBitmap& pic, int maxSize) {
  if (pic.IsEmpty() || maxSize <= 0) {
    EXIF_Bitmap.Clear();
    return;
  }
  // This format has no alpha, so transparency is lost here. With maxSize 160, 4000 x 3000 becomes
  // 160 x 120; a smaller picture is enlarged.
  QImage img = pic.ToQImage().convertToFormat(QImage::Format_RGB888);
  // A box filter over the source keeps thin lines visible in the thumbnail.
  EXIF_Bitmap = TIEBitmap::FromQImage(img.scaled(maxSize, maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  EXIF_Bitmap.ConvertTo(ie24RGB);
}

namespace {
struct TypeInfo {
  TIOFileType type;
  const char* name;
  const char* exts;  // ';'-separated, lower case
};
// Both lookups below take the first row that fits. Extensions must be lower case here, since only
// the caller's text is lowered.
const TypeInfo kTypes[] = {
    {ioJPEG, "JPEG", "jpg;jpeg;jpe;jif;jfif"},
    {ioPNG, "PNG", "png"},
    {ioBMP, "BMP", "bmp;dib;rle"},
    {ioTIFF, "TIFF", "tif;tiff;fax;g3n;g3f;xif"},
    {ioGIF, "GIF", "gif"},
    {ioJP2, "JPEG 2000", "jp2"},
    {ioJ2K, "JPEG 2000 code stream", "j2k;jpc;j2c"},
    {ioPCX, "PCX", "pcx"},
    {ioDCX, "Multipage PCX", "dcx"},
    {ioSVG, "SVG", "svg;svgz"},
    {ioTGA, "Targa", "tga;targa;vda;icb;vst"},
    {ioPXM, "PNM", "pxm;ppm;pgm;pbm;pnm"},
    {ioWBMP, "WBMP", "wbmp"},
    {ioICO, "Icon", "ico"},
    {ioPSD, "PSD", "psd;psb"},
    {ioDICOM, "DICOM", "dcm;dic;dicom;v2"},
    {ioRAW, "Camera raw",
     "crw;cr2;cr3;nef;nrw;dng;arw;srf;sr2;orf;rw2;raf;pef;ptx;srw;mrw;x3f;3fr;erf;kdc;dcr;mos;raw;rwl;iiq;mef"},
    {ioPDF, "PDF", "pdf"},
};
}  // namespace

QString TIOParams::FileTypeName(TIOFileType t) {
  for (const TypeInfo& i : kTypes)
    if (i.type == t) return QString::fromLatin1(i.name);
  return QStringLiteral("unknown");
}

TIOFileType TIOParams::FileTypeFromExtension(const QString& pathOrExt) {
  // Text without a dot or slash is taken as the extension itself, so "raw" finds a type while
  // "dir/raw" has no suffix and gives ioUnknown.
  QString ext = pathOrExt.contains('.') || pathOrExt.contains('/') ? QFileInfo(pathOrExt).suffix() : pathOrExt;
  if (ext.isEmpty() && pathOrExt.startsWith('.')) ext = pathOrExt.mid(1);
  ext = ext.toLower();
  if (ext.isEmpty()) return ioUnknown;
  for (const TypeInfo& i : kTypes)
    if (QString::fromLatin1(i.exts).split(';').contains(ext)) return i.type;
  return ioUnknown;
}
