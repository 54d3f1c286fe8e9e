// EXIF (with GPS and maker notes), IPTC and XMP through exiv2.
//
// The fields of TIOParams are filled from the EXIF block by one table; the
// whole block is also kept as exiv2 encoded it (EXIF_RawData), so that tags
// without a field of their own survive a save: writing decodes that block,
// lays the fields over it (an empty or zero field removes its tag) and hands
// the result to exiv2.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
#include <exiv2/exiv2.hpp>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <cmath>
#include <mutex>
#include <numeric>

#include "imagepack/io/Codecs.h"
#include "imagepack/io/TImageEnIO.h"

#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif

namespace ieio {
namespace {

// The log level of exiv2 is one setting for the whole process. call_once covers threads that make
// their first call together: one sets the level and the others wait for it. ReadMetadata and
// editMetadata both call this before they open a picture.
void quietExiv2() {
  static std::once_flag once;
  std::call_once(once, [] { Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute); });
}

// A row pairs an exiv2 key with a pointer to member, so one loop can serve a whole kind of tag:
// p.*f.field is the field of that row, in reading and in writing alike.
struct StrField { const char* key; QString TIEExifFields::*field; };
struct IntField { const char* key; int TIEExifFields::*field; };
struct RealField { const char* key; double TIEExifFields::*field; };
// The accessor is a function because the rows differ in kind: some return a real array, others the
// address of the first of three neighbouring doubles. count is how many doubles may be used from
// that address.
struct ArrayField { const char* key; double* (*at)(TIEExifFields&); int count; };

// readExif and buildExif both walk these tables, so one new row carries a tag in both directions.
// A row belongs here if the text form of its tag is the value itself; tags made of raw digit bytes
// go into kVersions.
const StrField kStrings[] = {
    {"Exif.Image.Make", &TIEExifFields::EXIF_Make},
    {"Exif.Image.Model", &TIEExifFields::EXIF_Model},
    {"Exif.Image.Copyright", &TIEExifFields::EXIF_Copyright},
    {"Exif.Image.ImageDescription", &TIEExifFields::EXIF_ImageDescription},
    {"Exif.Image.Software", &TIEExifFields::EXIF_Software},
    {"Exif.Image.Artist", &TIEExifFields::EXIF_Artist},
    {"Exif.Image.DateTime", &TIEExifFields::EXIF_DateTime},
    {"Exif.Photo.DateTimeOriginal", &TIEExifFields::EXIF_DateTimeOriginal},
    {"Exif.Photo.DateTimeDigitized", &TIEExifFields::EXIF_DateTimeDigitized},
    {"Exif.Photo.SubSecTime", &TIEExifFields::EXIF_SubsecTime},
    {"Exif.Photo.SubSecTimeOriginal", &TIEExifFields::EXIF_SubsecTimeOriginal},
    {"Exif.Photo.SubSecTimeDigitized", &TIEExifFields::EXIF_SubsecTimeDigitized},
    {"Exif.Photo.RelatedSoundFile", &TIEExifFields::EXIF_RelatedSoundFile},
    {"Exif.GPSInfo.GPSLatitudeRef", &TIEExifFields::GPSLatitudeRef},
    {"Exif.GPSInfo.GPSLongitudeRef", &TIEExifFields::GPSLongitudeRef},
    {"Exif.GPSInfo.GPSSatellites", &TIEExifFields::GPSSatellites},
    {"Exif.GPSInfo.GPSStatus", &TIEExifFields::GPSStatus},
    {"Exif.GPSInfo.GPSMeasureMode", &TIEExifFields::GPSMeasureMode},
    {"Exif.GPSInfo.GPSMapDatum", &TIEExifFields::GPSMapDatum},
    {"Exif.GPSInfo.GPSSpeedRef", &TIEExifFields::GPSSpeedRef},
    {"Exif.GPSInfo.GPSTrackRef", &TIEExifFields::GPSTrackRef},
    {"Exif.GPSInfo.GPSImgDirectionRef", &TIEExifFields::GPSImgDirectionRef},
    {"Exif.GPSInfo.GPSDestBearingRef", &TIEExifFields::GPSDestBearingRef},
    {"Exif.GPSInfo.GPSDestDistanceRef", &TIEExifFields::GPSDestDistanceRef},
    {"Exif.GPSInfo.GPSDateStamp", &TIEExifFields::GPSDateStamp},
};
// Version tags are four undefined bytes holding digits ("0230").
const StrField kVersions[] = {
    {"Exif.Photo.ExifVersion", &TIEExifFields::EXIF_ExifVersion},
    {"Exif.Photo.FlashpixVersion", &TIEExifFields::EXIF_FlashPixVersion},
};
// The stored types differ: SceneType and FileSource are a single undefined byte, others are short
// or long. toLong(0) reads them alike, and setTyped picks the type again from the key on writing.
const IntField kInts[] = {
    {"Exif.Image.Orientation", &TIEExifFields::EXIF_Orientation},
    {"Exif.Image.ResolutionUnit", &TIEExifFields::EXIF_ResolutionUnit},
    {"Exif.Image.YCbCrPositioning", &TIEExifFields::EXIF_YCbCrPositioning},
    {"Exif.Photo.ExposureProgram", &TIEExifFields::EXIF_ExposureProgram},
    {"Exif.Photo.LightSource", &TIEExifFields::EXIF_LightSource},
    {"Exif.Photo.Flash", &TIEExifFields::EXIF_Flash},
    {"Exif.Photo.MeteringMode", &TIEExifFields::EXIF_MeteringMode},
    {"Exif.Photo.SensingMethod", &TIEExifFields::EXIF_SensingMethod},
    {"Exif.Photo.ColorSpace", &TIEExifFields::EXIF_ColorSpace},
    {"Exif.Photo.FocalPlaneResolutionUnit", &TIEExifFields::EXIF_FocalPlaneResolutionUnit},
    {"Exif.Photo.SceneType", &TIEExifFields::EXIF_SceneType},
    {"Exif.Photo.FileSource", &TIEExifFields::EXIF_FileSource},
    {"Exif.Photo.PixelXDimension", &TIEExifFields::EXIF_ExifImageWidth},
    {"Exif.Photo.PixelYDimension", &TIEExifFields::EXIF_ExifImageHeight},
    {"Exif.GPSInfo.GPSAltitudeRef", &TIEExifFields::GPSAltitudeRef},
};
// These tags are fractions in the EXIF block. They pass through a double, so the saved pair can
// differ from the one read while the value stays: 28/10 is read as 2.8 and saved as 14/5.
const RealField kReals[] = {
    {"Exif.Image.XResolution", &TIEExifFields::EXIF_XResolution},
    {"Exif.Image.YResolution", &TIEExifFields::EXIF_YResolution},
    {"Exif.Photo.ExposureTime", &TIEExifFields::EXIF_ExposureTime},
    {"Exif.Photo.FNumber", &TIEExifFields::EXIF_FNumber},
    {"Exif.Photo.FocalLength", &TIEExifFields::EXIF_FocalLength},
    {"Exif.Photo.MaxApertureValue", &TIEExifFields::EXIF_MaxApertureValue},
    {"Exif.Photo.ExposureBiasValue", &TIEExifFields::EXIF_ExposureBiasValue},
    {"Exif.Photo.BrightnessValue", &TIEExifFields::EXIF_BrightnessValue},
    {"Exif.Photo.SubjectDistance", &TIEExifFields::EXIF_SubjectDistance},
    {"Exif.Photo.ExposureIndex", &TIEExifFields::EXIF_ExposureIndex},
    {"Exif.Photo.CompressedBitsPerPixel", &TIEExifFields::EXIF_CompressedBitsPerPixel},
    {"Exif.Photo.FocalPlaneXResolution", &TIEExifFields::EXIF_FocalPlaneXResolution},
    {"Exif.Photo.FocalPlaneYResolution", &TIEExifFields::EXIF_FocalPlaneYResolution},
    {"Exif.GPSInfo.GPSAltitude", &TIEExifFields::GPSAltitude},
    {"Exif.GPSInfo.GPSDOP", &TIEExifFields::GPSDOP},
    {"Exif.GPSInfo.GPSSpeed", &TIEExifFields::GPSSpeed},
    {"Exif.GPSInfo.GPSTrack", &TIEExifFields::GPSTrack},
    {"Exif.GPSInfo.GPSImgDirection", &TIEExifFields::GPSImgDirection},
    {"Exif.GPSInfo.GPSDestBearing", &TIEExifFields::GPSDestBearing},
    {"Exif.GPSInfo.GPSDestDistance", &TIEExifFields::GPSDestDistance},
};
// The order of the rows matters: buildExif refers to latitude and longitude as rows 4 and 5. A row
// inserted before them needs new indexes there.
const ArrayField kArrays[] = {
    {"Exif.Image.WhitePoint", [](TIEExifFields& e) { return e.EXIF_WhitePoint; }, 2},
    {"Exif.Image.PrimaryChromaticities", [](TIEExifFields& e) { return e.EXIF_PrimaryChromaticities; }, 6},
    {"Exif.Image.YCbCrCoefficients", [](TIEExifFields& e) { return e.EXIF_YCbCrCoefficients; }, 3},
    {"Exif.Image.ReferenceBlackWhite", [](TIEExifFields& e) { return e.EXIF_ReferenceBlackWhite; }, 6},
    {"Exif.GPSInfo.GPSLatitude", [](TIEExifFields& e) { return &e.GPSLatitudeDegrees; }, 3},
    {"Exif.GPSInfo.GPSLongitude", [](TIEExifFields& e) { return &e.GPSLongitudeDegrees; }, 3},
    {"Exif.GPSInfo.GPSTimeStamp", [](TIEExifFields& e) { return &e.GPSTimeStampHour; }, 3},
};
// The loops reach minutes and seconds as elements 1 and 2 from the address of the degrees. A
// member added between them would shift the values silently, so the distance of two doubles from
// first to last is checked at build time.
static_assert(offsetof(TIEExifFields, GPSLatitudeSeconds) - offsetof(TIEExifFields, GPSLatitudeDegrees) == 2 * sizeof(double),
              "latitude degrees, minutes, seconds must be adjacent");
static_assert(offsetof(TIEExifFields, GPSLongitudeSeconds) - offsetof(TIEExifFields, GPSLongitudeDegrees) == 2 * sizeof(double),
              "longitude degrees, minutes, seconds must be adjacent");
static_assert(offsetof(TIEExifFields, GPSTimeStampSecond) - offsetof(TIEExifFields, GPSTimeStampHour) == 2 * sizeof(double),
              "time stamp hour, minute, second must be adjacent");

// Gives component i of a tag as a double. An index past the stored count gives 0, so a short array
// fills the rest of its fields with zeros, and a fraction with denominator 0 gives 0 instead of a
// division by zero.
double realAt(const Exiv2::Exifdatum& d, long i) {
  if (i >= d.count()) return 0;
  Exiv2::Rational r = d.toRational(i);
  if (d.typeId() == Exiv2::signedRational || d.typeId() == Exiv2::unsignedRational) return r.second ? double(r.first) / r.second : 0;
  return d.toFloat(i);
}

// Exposure times read best as 1/n, everything else as a decimal fraction.
std::string rationalText(double v) {
  // NaN and infinity have no fraction, so they are written like zero, with a denominator that can
  // be divided by.
  if (v == 0 || !std::isfinite(v)) return "0/1";
  if (std::fabs(v) < 1) {
    // For 0.008 the inverse is 125, which gives "1/125". For 0.3 it is 3.33, too far from a whole
    // number, so the decimal way below gives 3/10. The tolerance grows with the inverse because
    // the rounding error of a double does too, and the 2e9 limit keeps the denominator within 32
    // bits.
    double inv = 1.0 / std::fabs(v);
    if (std::fabs(inv - std::round(inv)) < 1e-6 * inv && inv < 2e9)
      return (v < 0 ? "-1/" : "1/") + std::to_string(llround(inv));
  }
  // Four decimals are kept where they fit. 1234567.5 times 10000 would pass 2e9, so the
  // denominator drops to 1000 and the result is 1234567500/1000, reduced to 2469135/2.
  long long den = 10000;
  while (den > 1 && std::fabs(v * den) > 2e9) den /= 10;
  long long num = llround(v * den);
  // The divisor is taken from the absolute value, so a minus sign stays on the numerator and the
  // denominator stays positive.
  long long g = std::gcd(std::llabs(num), den);
  if (g > 1) { num /= g; den /= g; }
  return std::to_string(num) + "/" + std::to_string(den);
}

// Replaces a tag by a value parsed from text, in the type exiv2 gives that key by default. Parsing
// comes first: if the text does not fit the type, the function returns and the old value stays.
// The old entry must go before the new one is added, since add appends and would leave the key
// twice. exiv2 stores a clone, so v may be freed here.
void setTyped(Exiv2::ExifData& ed, const char* key, const std::string& text) {
  Exiv2::ExifKey k(key);
  Exiv2::Value::AutoPtr v = Exiv2::Value::create(k.defaultTypeId());
  if (v->read(text) != 0) return;
  auto it = ed.findKey(k);
  if (it != ed.end()) ed.erase(it);
  ed.add(k, v.get());
}

// A key that is absent is no error, so callers need not look first.
void eraseKey(Exiv2::ExifData& ed, const char* key) {
  auto it = ed.findKey(Exiv2::ExifKey(key));
  if (it != ed.end()) ed.erase(it);
}

// Returns the eight bytes in front of a user comment that name its character code. A shorter value
// has no complete code and gives an empty array, which buildExif takes as the sign to choose a
// code itself.
QByteArray userCommentCode(const Exiv2::Exifdatum& d) {
  Exiv2::DataBuf buf(d.size());
  if (d.size() < 8) return QByteArray();
  d.copy(buf.pData_, Exiv2::littleEndian);
  return QByteArray(reinterpret_cast<const char*>(buf.pData_), 8);
}

// Fills p from a decoded EXIF block. The reset comes first so that nothing from an earlier picture
// shows through where a tag is absent. With an empty block it stops before EXIF_HasEXIFData is
// set, and editMetadata later removes the EXIF part if that flag is not set.
void readExif(Exiv2::ExifData& ed, TIOParams& p) {
  p.ResetEXIF();
  if (ed.empty()) return;
  p.EXIF_HasEXIFData = true;
  for (const StrField& f : kStrings) {
    auto it = ed.findKey(Exiv2::ExifKey(f.key));
    // Going through c_str() ends the text at the first zero byte, so padding after the terminator
    // does not reach the field.
    if (it != ed.end()) p.*f.field = QString::fromUtf8(it->toString().c_str()).trimmed();
  }
  for (const StrField& f : kVersions) {
    auto it = ed.findKey(Exiv2::ExifKey(f.key));
    if (it == ed.end()) continue;
    QString s;
    // toString() would give the byte values as numbers, "48 50 51 48". Taking them one by one as
    // characters gives "0230". The limit of eight bounds the text if the tag is longer than it
    // should be.
    for (long i = 0; i < it->count() && i < 8; ++i) s += QChar(char(it->toLong(i)));
    p.*f.field = s;
  }
  for (const IntField& f : kInts) {
    auto it = ed.findKey(Exiv2::ExifKey(f.key));
    if (it != ed.end() && it->count() > 0) p.*f.field = int(it->toLong(0));
  }
  for (const RealField& f : kReals) {
    auto it = ed.findKey(Exiv2::ExifKey(f.key));
    if (it != ed.end() && it->count() > 0) p.*f.field = realAt(*it, 0);
  }
  for (const ArrayField& f : kArrays) {
    auto it = ed.findKey(Exiv2::ExifKey(f.key));
    if (it == ed.end()) continue;
    double* out = f.at(p);
    // The loop runs over the size of the field, not of the tag: surplus components are ignored,
    // and realAt supplies zeros for those that are absent.
    for (int i = 0; i < f.count; ++i) out[i] = realAt(*it, i);
  }
  auto iso = ed.findKey(Exiv2::ExifKey("Exif.Photo.ISOSpeedRatings"));
  if (iso != ed.end())
    for (long i = 0; i < 2 && i < iso->count(); ++i) p.EXIF_ISOSpeedRatings[i] = int(iso->toLong(i));
  auto ver = ed.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSVersionID"));
  if (ver != ed.end() && ver->count() > 0) {
    QStringList parts;
    for (long i = 0; i < ver->count() && i < 4; ++i) parts << QString::number(ver->toLong(i));
    p.GPSVersionID = parts.join('.');
  }
  auto uc = ed.findKey(Exiv2::ExifKey("Exif.Photo.UserComment"));
  if (uc != ed.end()) {
    p.EXIF_UserCommentCode = userCommentCode(*uc);
    // comment() gives the text without its character code. If the value is not a CommentValue,
    // toString() is the fallback.
    auto* cv = dynamic_cast<const Exiv2::CommentValue*>(&uc->value());
    std::string text = cv ? cv->comment() : uc->toString();
    p.EXIF_UserComment = QString::fromUtf8(text.c_str()).trimmed();
    // The text can still begin with exiv2's own prefix. section(' ', 1) drops the first word, so
    // "charset=Ascii Hello world" becomes "Hello world".
    if (p.EXIF_UserComment.startsWith(QLatin1String("charset="))) p.EXIF_UserComment = p.EXIF_UserComment.section(' ', 1);
  }
  // Collects the maker note tags for display and lookup. buildExif does not read this list, so a
  // change to it is not saved; the maker note itself travels in EXIF_RawData.
  for (auto it = ed.begin(); it != ed.end(); ++it) {
    if (!Exiv2::ExifTags::isMakerGroup(it->groupName())) continue;
    TIEMakerNoteTag t;
    t.Group = QString::fromStdString(it->groupName());
    t.Name = QString::fromStdString(it->tagName());
    t.Tag = it->tag();
    // Text and opaque bytes are kept as Text alone, without Values. Both forms stop at 4096
    // entries or bytes, since a maker note tag can hold large binary tables.
    bool numeric = it->typeId() != Exiv2::asciiString && it->typeId() != Exiv2::undefined && it->typeId() != Exiv2::comment;
    if (numeric)
      for (long i = 0; i < it->count() && i < 4096; ++i) t.Values.push_back(it->toLong(i));
    t.Text = QString::fromUtf8(it->toString().substr(0, 4096).c_str());
    p.EXIF_MakerNote.push_back(std::move(t));
  }
  Exiv2::ExifThumbC thumb(ed);
  Exiv2::DataBuf tb = thumb.copy();
  // The embedded thumbnail is used if it is a JPEG that decodes; otherwise EXIF_Bitmap is left as
  // it is. It is read into its own TIOParams so that the thumbnail's properties do not overwrite
  // those of the picture in p.
  if (tb.size_ > 0 && std::string(thumb.mimeType()) == "image/jpeg") {
    QByteArray jpeg(reinterpret_cast<const char*>(tb.pData_), int(tb.size_));
    TIEBitmap pic;
    TIOParams tp;
    ReadJob job{QString(), jpeg, pic, tp, false, QString()};
    if (ReadJPEG(job)) p.EXIF_Bitmap = std::move(pic);
  }
  // Keep the block for the tags without a field (structure tags are dropped by exiv2).
  Exiv2::Blob blob;
  // Encoding in little endian is a free choice: the block starts with a TIFF header that states
  // its byte order, and decode in buildExif follows that header.
  Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, ed);
  if (!blob.empty()) p.EXIF_RawData = QByteArray(reinterpret_cast<const char*>(blob.data()), int(blob.size()));
}

// Builds the text form exiv2 parses for a tag of several fractions, separated by blanks: 52, 30
// and 0 give "52/1 30/1 0/1".
std::string joinReals(const double* v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + rationalText(v[i]);
  return s;
}

void buildExif(Exiv2::ExifData& ed, const TIOParams& pc) {
  TIOParams& p = const_cast<TIOParams&>(pc);  // the array accessors are shared with reading
  // ed belongs to the picture being written. Its own tags are dropped here, so the result is made
  // from p alone and is not a mixture of both.
  ed.clear();
  if (!p.EXIF_RawData.isEmpty()) {
    try {
      Exiv2::ExifParser::decode(ed, reinterpret_cast<const Exiv2::byte*>(p.EXIF_RawData.constData()), uint32_t(p.EXIF_RawData.size()));
    } catch (const std::exception&) {
      // A block that makes exiv2 throw may have filled ed in part. That part is discarded and the
      // save goes on with the fields alone.
      ed.clear();
    }
  }
  for (const StrField& f : kStrings) {
    const QString& v = p.*f.field;
    if (v.isEmpty()) eraseKey(ed, f.key);
    else setTyped(ed, f.key, v.toUtf8().toStdString());
  }
  for (const StrField& f : kVersions) {
    QByteArray v = (p.*f.field).toLatin1();
    if (v.isEmpty()) { eraseKey(ed, f.key); continue; }
    std::string bytes;
    // The reverse of the reading loop: exiv2 parses undefined bytes from decimal numbers, so
    // "0230" is passed as "48 50 51 48".
    for (char c : v) bytes += (bytes.empty() ? "" : " ") + std::to_string(int(uint8_t(c)));
    setTyped(ed, f.key, bytes);
  }
  // 0 means "no value" for the fields, but some tags hold a real 0 (flash
  // did not fire, sea level): a 0 that the kept block holds stays.
  auto storedZero = [&ed](const char* key) {
    auto it = ed.findKey(Exiv2::ExifKey(key));
    // This looks at ed as decoded from the kept block, so it has to be asked before the tag is
    // erased or replaced.
    return it != ed.end() && it->count() > 0 && it->toFloat(0) == 0.0f;
  };
  for (const IntField& f : kInts) {
    int v = p.*f.field;
    // A zero field has three outcomes. If the kept block holds 0 as well, the tag stays. If the
    // field is the altitude reference and there is GPS data, 0 is written, as it means above sea
    // level. Otherwise the tag goes: a kept Flash of 1 with the field set to 0 is removed.
    bool keepZero = f.field == &TIEExifFields::GPSAltitudeRef && !p.GPSVersionID.isEmpty();
    if (v == 0 && storedZero(f.key)) continue;
    if (v == 0 && !keepZero) eraseKey(ed, f.key);
    else setTyped(ed, f.key, std::to_string(v));
  }
  for (const RealField& f : kReals) {
    double v = p.*f.field;
    if (v == 0 && storedZero(f.key)) continue;
    if (v == 0) eraseKey(ed, f.key);
    else setTyped(ed, f.key, rationalText(v));
  }
  for (const ArrayField& f : kArrays) {
    const double* v = f.at(p);
    bool any = false;
    for (int i = 0; i < f.count; ++i) any = any || v[i] != 0;
    // All zeros normally means no value, but 0, 0, 0 is a real latitude on the equator and a real
    // longitude at Greenwich. With GPS data present, these two rows are therefore written even
    // when they are zero.
    bool gpsPos = f.at == kArrays[4].at || f.at == kArrays[5].at;
    if (!any && !(gpsPos && !p.GPSVersionID.isEmpty())) eraseKey(ed, f.key);
    else setTyped(ed, f.key, joinReals(v, f.count));
  }
  // The first speed decides whether the tag exists; the second is added if it is not 0. 100 and
  // 200 give "100 200", 100 and 0 give "100".
  if (p.EXIF_ISOSpeedRatings[0] == 0) eraseKey(ed, "Exif.Photo.ISOSpeedRatings");
  else setTyped(ed, "Exif.Photo.ISOSpeedRatings", p.EXIF_ISOSpeedRatings[1]
                    ? std::to_string(p.EXIF_ISOSpeedRatings[0]) + " " + std::to_string(p.EXIF_ISOSpeedRatings[1])
                    : std::to_string(p.EXIF_ISOSpeedRatings[0]));
  // This has to follow the table loops, which may have written GPS tags from fields that are still
  // set. Without a version the whole group is removed, including tags that came from the kept
  // block. erase returns the next entry, so the loop must not advance again after it.
  if (p.GPSVersionID.isEmpty()) {
    for (auto it = ed.begin(); it != ed.end();) it = it->groupName() == "GPSInfo" ? ed.erase(it) : std::next(it);
  } else {
    std::string v;
    for (const QString& part : p.GPSVersionID.split('.')) v += (v.empty() ? "" : " ") + std::to_string(part.toInt());
    setTyped(ed, "Exif.GPSInfo.GPSVersionID", v);
  }
  // Either half keeps the tag: a code without text is still written, as its eight bytes alone.
  if (p.EXIF_UserComment.isEmpty() && p.EXIF_UserCommentCode.isEmpty()) {
    eraseKey(ed, "Exif.Photo.UserComment");
  } else {
    QByteArray code = p.EXIF_UserCommentCode.left(8);
    bool ascii = true;
    for (QChar c : p.EXIF_UserComment) ascii = ascii && c.unicode() < 128;
    // A code that came with the picture is respected. If there is none, the text decides: plain
    // ASCII takes the ASCII code, and one character from 128 upward is enough for UNICODE.
    if (code.isEmpty()) code = ascii ? QByteArray("ASCII\0\0\0", 8) : QByteArray("UNICODE\0", 8);
    // The text begins at byte 8 of the tag, so a shorter code is filled up with zeros.
    code = code.leftJustified(8, '\0', true);
    eraseKey(ed, "Exif.Photo.UserComment");
    Exiv2::ExifKey k("Exif.Photo.UserComment");
    if (code.startsWith("UNICODE")) {
      // For this code the text is not stored as UTF-8. CommentValue takes UTF-8 after the charset
      // prefix and does the conversion to two-byte characters itself.
      Exiv2::CommentValue cv;
      cv.read("charset=Unicode " + p.EXIF_UserComment.toUtf8().toStdString());
      ed.add(k, &cv);
    } else {
      // ASCII, JIS and the undefined codes (zeros or eight blanks) keep the
      // code bytes exactly as given, followed by the text.
      QByteArray raw = code + p.EXIF_UserComment.toUtf8();
      Exiv2::DataValue dv(reinterpret_cast<const Exiv2::byte*>(raw.constData()), long(raw.size()), Exiv2::invalidByteOrder, Exiv2::undefined);
      ed.add(k, &dv);
    }
  }
  Exiv2::ExifThumb thumb(ed);
  // The thumbnail from the kept block may show an older state of the picture, so it is always
  // removed, and EXIF_Bitmap alone decides whether there is a new one.
  thumb.erase();
  if (!p.EXIF_Bitmap.IsEmpty()) {
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    // An EXIF block in a JPEG file has to fit a segment with a 16-bit length. A thumbnail of 60000
    // bytes or more, or one that cannot be coded, is left out and the save goes on without it.
    if (p.EXIF_Bitmap.ToQImage().save(&buf, "JPG", 75) && jpeg.size() < 60000)
      thumb.setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()), long(jpeg.size()));
  }
}

// Copies the datasets as raw bytes in their order in the file. Repeated datasets, such as several
// keywords, stay separate items. Numbers are copied in big endian, the byte order of IPTC, so Data
// holds them as the file does.
void readIptc(const Exiv2::IptcData& id, TIOParams& p) {
  p.IPTC_Info.Clear();
  for (auto it = id.begin(); it != id.end(); ++it) {
    TIEIPTCItem item;
    item.Recordnumber = it->record();
    item.Dataset = it->tag();
    Exiv2::DataBuf buf(it->size());
    if (it->size() > 0) {
      it->copy(buf.pData_, Exiv2::bigEndian);
      item.Data = QByteArray(reinterpret_cast<const char*>(buf.pData_), int(it->size()));
    }
    p.IPTC_Info.Items().push_back(std::move(item));
  }
}

void buildIptc(Exiv2::IptcData& id, const TIOParams& p) {
  id.clear();
  bool nonAscii = false, hasCharset = false;
  for (const TIEIPTCItem& it : p.IPTC_Info.Items()) {
    for (char c : it.Data) nonAscii = nonAscii || uint8_t(c) >= 128;
    hasCharset = hasCharset || (it.Recordnumber == 1 && it.Dataset == 90);
  }
  // Escape, percent sign, G in dataset 1:90 declares the text as UTF-8. It is added if some item
  // has a byte from 128 upward and the list has no 1:90 of its own. IptcKey takes the dataset
  // first and the record second.
  if (nonAscii && !hasCharset) {
    Exiv2::StringValue v("\x1b%G");
    id.add(Exiv2::IptcKey(90, 1), &v);
  }
  for (const TIEIPTCItem& it : p.IPTC_Info.Items()) {
    // Items outside these ranges are skipped, not reported. The check also has to come before the
    // casts to 16 bits, which would turn a negative number into another valid-looking one.
    if (it.Recordnumber < 1 || it.Recordnumber > 9 || it.Dataset < 0 || it.Dataset > 255) continue;
    Exiv2::TypeId type = Exiv2::IptcDataSets::dataSetType(uint16_t(it.Dataset), uint16_t(it.Recordnumber));
    Exiv2::Value::AutoPtr v = Exiv2::Value::create(type);
    // Three ways to store the bytes: undefined types as raw data, strings as they are, and other
    // types parsed from text. Where parsing fails, as for a binary number copied by readIptc, the
    // string form carries the bytes over unchanged.
    if (type == Exiv2::string || type == Exiv2::undefined || v->read(it.Data.toStdString()) != 0) {
      Exiv2::DataValue raw(reinterpret_cast<const Exiv2::byte*>(it.Data.constData()), long(it.Data.size()));
      Exiv2::StringValue sv(it.Data.toStdString());
      if (type == Exiv2::undefined) id.add(Exiv2::IptcKey(uint16_t(it.Dataset), uint16_t(it.Recordnumber)), &raw);
      else id.add(Exiv2::IptcKey(uint16_t(it.Dataset), uint16_t(it.Recordnumber)), &sv);
    } else {
      id.add(Exiv2::IptcKey(uint16_t(it.Dataset), uint16_t(it.Recordnumber)), v.get());
    }
  }
}

QString what(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

}  // namespace

// Reads the three kinds of metadata from a picture file in memory. If exiv2 throws midway the
// result is false, but p may already hold the parts read before that, so a caller should not take
// p as untouched. err may be null.
bool ReadMetadata(const QByteArray& data, TIOParams& p, QString* err) {
  quietExiv2();
  try {
    Exiv2::Image::AutoPtr img = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(data.constData()), long(data.size()));
    if (!img.get()) return false;
    img->readMetadata();
    readExif(img->exifData(), p);
    readIptc(img->iptcData(), p);
    p.XMP_Info = QByteArray::fromStdString(img->xmpPacket());
    return true;
  } catch (const std::exception& e) {
    if (err) *err = QStringLiteral("The metadata cannot be read: %1").arg(what(e));
    return false;
  }
}

namespace {
// Changes the metadata of a whole picture file held in memory: the parts
// chosen get p's metadata (removed when p is null). exiv2 works on a copy in
// memory; nothing is written to disk here.
bool editMetadata(QByteArray& file, const TIOParams* p, int parts, QString* err, const char* failText) {
  quietExiv2();
  try {
    Exiv2::Image::AutoPtr img = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(file.constData()), long(file.size()));
    if (!img.get()) {
      if (err) *err = QStringLiteral("This file format cannot carry metadata.");
      return false;
    }
    // writeMetadata writes all kinds of metadata. Without reading first, the parts that were not
    // chosen would be empty in img and would be lost from the file.
    img->readMetadata();
    if (parts & MetaExif) {
      if (p && p->EXIF_HasEXIFData) buildExif(img->exifData(), *p);
      else img->clearExifData();
    }
    if (parts & MetaIptc) {
      if (p && p->IPTC_Info.Count() > 0) buildIptc(img->iptcData(), *p);
      else img->clearIptcData();
    }
    if (parts & MetaXmp) {
      if (p && !p->XMP_Info.isEmpty()) {
        // Setting the packet is not enough: exiv2 would otherwise build a new one from its parsed
        // properties. The flag makes it write the packet text as given.
        img->setXmpPacket(p->XMP_Info.toStdString());
        img->writeXmpFromPacket(true);
      } else {
        // exiv2 holds XMP twice, as packet text and as parsed properties, and can write from
        // either, so both are cleared.
        img->clearXmpPacket();
        img->clearXmpData();
      }
    }
    img->writeMetadata();
    Exiv2::BasicIo& io = img->io();
    const long n = io.size();
    // The position after writing is not at the start, so it is set back before the copy. The
    // exceptions thrown here are caught below and become the error text like those of exiv2.
    if (n <= 0 || io.seek(0, Exiv2::BasicIo::beg) != 0) throw std::runtime_error("the changed file is empty");
    QByteArray out(qsizetype(n), Qt::Uninitialized);
    if (io.read(reinterpret_cast<Exiv2::byte*>(out.data()), n) != n) throw std::runtime_error("the changed file cannot be read back");
    // The caller's bytes are replaced as the last step, so after a failure file still holds the
    // picture as it was.
    file = std::move(out);
    return true;
  } catch (const std::exception& e) {
    if (err) *err = QStringLiteral("%1: %2").arg(QLatin1String(failText), what(e));
    return false;
  }
}

// The file at path read, changed and written back whole through a checked sink.
bool rewrite(const QString& path, const TIOParams* p, int parts, QString* err, const char* failText) {
  QByteArray file;
  QString why;
  // The limit is 4 GiB; written as 4LL, the shift is done in 64 bits, where an int would overflow.
  if (!vcl::ReadRegularFile(path, 4LL << 30, &file, &why)) {
    if (err) *err = QStringLiteral("%1: %2").arg(QLatin1String(failText), why);
    return false;
  }
  // The change is made completely in memory before the sink for the same path is created, so a
  // picture exiv2 cannot handle never gets as far as being written.
  if (!editMetadata(file, p, parts, err, failText)) return false;
  vcl::TFileSink out(path);
  out.Write(file);
  // Close gives the verdict for the whole write, and the function reports success after it alone.
  if (!out.Close()) {
    if (err) *err = TImageEnIO::WriteErrorText(out.Error());
    return false;
  }
  return true;
}
}  // namespace

// parts is a set of flags. A chosen part that is empty in p is removed from the file, not left
// alone.
bool WriteMetadata(const QString& path, const TIOParams& p, QString* err, int parts) {
  return rewrite(path, &p, parts, err, "Writing the metadata failed");
}

// The null pointer stands for removal: each chosen part is cleared, and MetaAll chooses them all.
bool RemoveMetadata(const QString& path, QString* err) { return rewrite(path, nullptr, MetaAll, err, "Removing the metadata failed"); }

bool EditMetadataInMemory(QByteArray& file, const TIOParams* p, int parts, QString* err) {
  return editMetadata(file, p, parts, err, p ? "Writing the metadata failed" : "Removing the metadata failed");
}

}  // namespace ieio
