// Our own PDF writer: objects, cross-reference table and the image filters.
#include "imagepack/io/PdfDocument.h"

#include <QDateTime>
#include <QHash>
#include <cstring>
#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "vcl/AtomicFile.h"
#include "imagepack/io/Codecs.h"
#include "imagepack/io/TiffPages.h"

namespace ieio {

// ---- paper --------------------------------------------------------------------------------

namespace {
struct TPaper {
  const char* name;
  double w, h;  // points
};
// The position in this table is the paper index used in the settings and in the list of names. New
// sizes change the index of those after them, and PdfPaperIndex relies on A4 being at 4.
const TPaper kPapers[] = {{"A0", 2384, 3370},       {"A1", 1684, 2384},       {"A2", 1191, 1684},
                          {"A3", 842, 1191},        {"A4", 595, 842},         {"A5", 420, 595},
                          {"A6", 297, 420},         {"B5", 499, 709},         {"US Letter", 612, 792},
                          {"US Legal", 612, 1008},  {"US Ledger", 1224, 792}, {"US Tabloid", 792, 1224}};
}  // namespace

// The automatic entry comes after the table and so has index 12, for which PdfPaperPoints returns
// an empty size. WritePdfDocument then makes the page as large as its picture.
QStringList PdfPaperNames(bool german) {
  QStringList names;
  for (const TPaper& p : kPapers) names << QString::fromLatin1(p.name);
  names << (german ? QStringLiteral("Automatisch") : QStringLiteral("Automatic"));
  return names;
}

QSizeF PdfPaperPoints(int index) {
  if (index < 0 || index >= int(std::size(kPapers))) return {};
  return QSizeF(kPapers[index].w, kPapers[index].h);
}

// Names of both languages are accepted whatever language is in use, so a stored setting survives a
// change of language. An unknown name gives A4.
int PdfPaperIndex(const QString& name) {
  const QStringList de = PdfPaperNames(true), en = PdfPaperNames(false);
  for (int i = 0; i < int(de.size()); ++i)
    if (name.compare(de[i], Qt::CaseInsensitive) == 0 || name.compare(en[i], Qt::CaseInsensitive) == 0) return i;
  return 4;
}

// ---- filters --------------------------------------------------------------------------------

QByteArray PdfRunLengthEncode(const QByteArray& data) {
  QByteArray out;
  const int n = int(data.size());
  int i = 0;
  while (i < n) {
    int run = 1;
    while (i + run < n && run < 128 && data[i + run] == data[i]) ++run;
    if (run >= 2) {
      // A run of 2 to 128 equal bytes is coded as 255 down to 129 and then the byte. A literal
      // stretch has its length less one, 0 to 127, in front. The bytes A A A B give 254 A, 0 B and
      // the end mark 128.
      out.append(char(257 - run));
      out.append(data[i]);
      i += run;
      continue;
    }
    // A literal stretch up to the next run of two or more, at most 128 bytes.
    int len = 1;
    while (i + len < n && len < 128 && !(i + len + 1 < n && data[i + len] == data[i + len + 1])) ++len;
    out.append(char(len - 1));
    out.append(data.constData() + i, len);
    i += len;
  }
  out.append(char(128));
  return out;
}

namespace {
// Packs codes of varying width into bytes, highest bit first. A code must fit its width, or it
// would change bits already waiting in acc_. Putting 256 with 9 bits emits 0x80 and keeps one zero
// bit for the next code.
class TBitWriter {
public:
  void Put(uint32_t code, int width) {
    acc_ = (acc_ << width) | code;
    bits_ += width;
    while (bits_ >= 8) {
      // Bits already emitted stay in the upper part of acc_. The mask hides them here, and later
      // shifts push them out.
      out.append(char((acc_ >> (bits_ - 8)) & 0xFF));
      bits_ -= 8;
    }
  }
  void Flush() {
    // The last byte is filled with zero bits on the right. Without this call up to seven bits of
    // the final code would be lost.
    if (bits_ > 0) out.append(char((acc_ << (8 - bits_)) & 0xFF));
    bits_ = 0;
  }
  QByteArray out;

private:
  uint64_t acc_ = 0;
  int bits_ = 0;
};
}  // namespace

QByteArray PdfLzwEncode(const QByteArray& data) {
  // The decoder reads a code with the width its table size asks for, one code
  // early (EarlyChange 1); it adds its entry one code after us, which the
  // early change makes up for: our width follows our own table size.
  TBitWriter bits;
  QHash<uint32_t, int> table;
  // Codes 0 to 255 are the single bytes, 256 clears the table and 257 ends the data, so the first
  // new entry is 258.
  int next = 258;
  // Nine bits last while the table size is below 512; at 512 the width becomes 10, and it stops at
  // 12.
  auto widthFor = [](int n) {
    int w = 9;
    while (n >= (1 << w) && w < 12) ++w;
    return w;
  };
  bits.Put(256, 9);
  int prefix = -1;
  for (const char ch : data) {
    const int c = static_cast<unsigned char>(ch);
    if (prefix < 0) {
      prefix = c;
      continue;
    }
    // The string found so far is known by its code, which has at most 12 bits, so code and next
    // byte together form a unique key. For A A A the output is 65, then 258 for the pair entered
    // in between.
    const uint32_t key = (uint32_t(prefix) << 8) | uint32_t(c);
    if (auto it = table.constFind(key); it != table.constEnd()) {
      prefix = *it;
      continue;
    }
    bits.Put(uint32_t(prefix), widthFor(next));
    table.insert(key, next++);
    if (next >= 4093) {  // the table is full: start again
      // The clear code is still written with the width of the full table, since the decoder
      // switches back to nine bits after reading it.
      bits.Put(256, widthFor(next));
      table.clear();
      next = 258;
    }
    prefix = c;
  }
  if (prefix >= 0) {
    bits.Put(uint32_t(prefix), widthFor(next));
    // The decoder adds an entry for the last code although none was entered here, so the end code
    // needs the width for one entry more.
    bits.Put(257, widthFor(next + 1));
  } else {
    bits.Put(257, 9);
  }
  bits.Flush();
  return bits.out;
}

// Expects 24-bit rows and returns one bit per pixel, 1 for black, rows filled to whole bytes with
// white. The weights add up to 1000, so the brightness stays within 0 to 255: pure red gives 76
// and turns black, pure green gives 149 and turns white.
QByteArray PdfBlackAndWhite(const TIEBitmap& picture) {
  const int w = picture.Width(), h = picture.Height(), stride = (w + 7) / 8;
  QByteArray out(qsizetype(stride) * h, '\0');
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = picture.ScanLine(y);  // blue, green, red
    uint8_t* o = reinterpret_cast<uint8_t*>(out.data()) + qsizetype(y) * stride;
    for (int x = 0; x < w; ++x) {
      const int lum = (row[3 * x + 2] * 299 + row[3 * x + 1] * 587 + row[3 * x] * 114) / 1000;
      if (lum < 128) o[x >> 3] |= uint8_t(0x80 >> (x & 7));
    }
  }
  return out;
}

// Codes packed rows with 1 as black; a negative k gives Group 4, otherwise one-dimensional Group
// 3. Too few bytes for the size or a failure in libtiff gives an empty array, which ImageOf
// reports as an error.
QByteArray PdfFaxEncode(const QByteArray& bits, int width, int height, int k) {
  if (width <= 0 || height <= 0 || bits.size() < qsizetype((width + 7) / 8) * height) return {};
  // libtiff's fax coder writes a TIFF in memory; its one strip is the code.
  vcl::TFileSink mem;
  TIFF* t = OpenTIFFWrite(mem);
  if (!t) return {};
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(width));
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(height));
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);  // 1 = black, as our rows
  TIFFSetField(t, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
  // One strip for the whole picture is what allows the code to be taken out as a single piece with
  // TIFFReadRawStrip below.
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(height));
  TIFFSetField(t, TIFFTAG_COMPRESSION, k < 0 ? COMPRESSION_CCITTFAX4 : COMPRESSION_CCITTFAX3);
  if (k >= 0) TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, 0);  // one-dimensional
  const int stride = (width + 7) / 8;
  bool ok = true;
  QByteArray row(stride, '\0');
  for (int y = 0; y < height && ok; ++y) {
    std::memcpy(row.data(), bits.constData() + qsizetype(y) * stride, size_t(stride));
    ok = TIFFWriteScanline(t, row.data(), uint32_t(y), 0) >= 0;
  }
  ok = ok && TIFFWriteDirectory(t);
  // The file is closed before mem is examined, so that what libtiff still has to write is
  // included. It is closed after a failure too, to free the handle.
  TIFFClose(t);
  if (!ok || !mem.Ok()) return {};
  alignas(std::max_align_t) unsigned char storage[128];
  TIFF* r = OpenTIFFMemory(mem.Data(), storage);
  if (!r) return {};
  QByteArray out;
  const tmsize_t n = TIFFRawStripSize(r, 0);
  if (n > 0) {
    out.resize(qsizetype(n));
    if (TIFFReadRawStrip(r, 0, out.data(), n) != n) out.clear();
  }
  TIFFClose(r);
  return out;
}

// Writes text as UTF-16 with the high byte first, after the byte order mark. Escaping works on
// bytes because either half of a character can look like a delimiter: U+010D contains the byte of
// a carriage return, which a PDF reader would turn into a line feed if it stood there bare.
QByteArray PdfTextString(const QString& text) {
  QByteArray raw("\xFE\xFF", 2);
  for (const QChar c : text) {
    raw.append(char(c.unicode() >> 8));
    raw.append(char(c.unicode() & 0xFF));
  }
  QByteArray out("(");
  for (const char b : raw) {
    if (b == '(' || b == ')' || b == '\\') out.append('\\');
    if (b == '\r') {
      out.append("\\r");
      continue;
    }
    if (b == '\n') {
      out.append("\\n");
      continue;
    }
    out.append(b);
  }
  out.append(')');
  return out;
}

// ---- the document ----------------------------------------------------------------------------

namespace {

// compressBound gives the largest possible result, so one call is enough. size goes in as the room
// available and comes back as the length used. A failure gives an empty array.
QByteArray FlateOf(const QByteArray& data) {
  uLongf size = compressBound(uLong(data.size()));
  QByteArray out(qsizetype(size), '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                uLong(data.size()), 6) != Z_OK)
    return {};
  out.resize(qsizetype(size));
  return out;
}

// The page's image XObject: its dictionary entries and its coded data.
struct TImage {
  QByteArray dict, data;
};

// Works on a copy because the pages are const and may need converting to 24 bits. The coding and
// the /Filter entry must be chosen together, since a reader decodes by the dictionary alone.
bool ImageOf(const TIEBitmap& picture, const TPdfSettings& s, TImage& img, QString& err) {
  TIEBitmap b = picture;
  if (b.PixelFormat() != ie24RGB) b.ConvertTo(ie24RGB);
  const int w = b.Width(), h = b.Height();
  const QByteArray size = "/Width " + QByteArray::number(w) + " /Height " + QByteArray::number(h);
  if (s.compression == pdfG4Fax || s.compression == pdfG3Fax) {
    const int k = s.compression == pdfG4Fax ? -1 : 0;
    img.data = PdfFaxEncode(PdfBlackAndWhite(b), w, h, k);
    if (img.data.isEmpty()) {
      err = QStringLiteral("The picture cannot be coded for fax compression.");
      return false;
    }
    // /K must agree with the coder used: -1 for Group 4, 0 for one-dimensional Group 3. With
    // BlackIs1 false the decoder turns black into 0, which is black in DeviceGray.
    img.dict = size + " /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /CCITTFaxDecode /DecodeParms << /K " +
               QByteArray::number(k) + " /Columns " + QByteArray::number(w) + " /Rows " + QByteArray::number(h) +
               " /BlackIs1 false >>";
    return true;
  }
  // Pictures are stored blue, green, red; PDF wants red, green, blue.
  QByteArray rgb(qsizetype(w) * h * 3, '\0');
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = b.ScanLine(y);
    char* o = rgb.data() + qsizetype(y) * w * 3;
    for (int x = 0; x < w; ++x) {
      o[3 * x] = char(row[3 * x + 2]);
      o[3 * x + 1] = char(row[3 * x + 1]);
      o[3 * x + 2] = char(row[3 * x]);
    }
  }
  img.dict = size + " /ColorSpace /DeviceRGB /BitsPerComponent 8";
  switch (s.compression) {
    case pdfNone: img.data = rgb; break;
    case pdfRunLength:
      img.data = PdfRunLengthEncode(rgb);
      img.dict += " /Filter /RunLengthDecode";
      break;
    case pdfJpeg: {
      // The JPEG writer takes the picture as it is stored; the coding is RGB.
      TIOParams jp;
      jp.JPEG_Quality = std::clamp(s.jpegQuality, 1, 100);
      QString why;
      // Whatever a failed coder may have left is cleared, so that the shared check below reports
      // the failure.
      if (!EncodeJPEG(b, jp, img.data, why)) img.data.clear();
      img.dict += " /Filter /DCTDecode";
      break;
    }
    case pdfLzw:
      img.data = PdfLzwEncode(rgb);
      img.dict += " /Filter /LZWDecode";
      break;
    default:
      img.data = FlateOf(rgb);
      img.dict += " /Filter /FlateDecode";
  }
  if (img.data.isEmpty()) {
    err = QStringLiteral("The picture cannot be compressed.");
    return false;
  }
  return true;
}

// Fixed notation with a point, whatever the locale: PDF numbers may not have an exponent.
QByteArray Num(double v) { return QByteArray::number(v, 'f', 3); }

}  // namespace

// Builds the whole document in memory and writes it in one go, so an error while coding a page
// leaves out untouched. Objects are numbered by the order in which they are added, and the
// references are computed ahead from that order.
bool WritePdfDocument(vcl::TFileSink& out, const std::vector<TIEBitmap>& pages, const TPdfSettings& s, QString& err) {
  if (pages.empty()) {
    err = QStringLiteral("There is no picture to save.");
    return false;
  }
  QByteArray doc = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<qint64> offsets;  // of objects 1 ..
  auto object = [&](const QByteArray& body) {
    // The offset has to be taken before the object is appended; the size of the list after that is
    // the object's number.
    offsets.push_back(doc.size());
    doc += QByteArray::number(qsizetype(offsets.size())) + " 0 obj\n" + body + "\nendobj\n";
  };
  auto stream = [&](const QByteArray& dict, const QByteArray& data) {
    // /Length counts the data alone. The line break before endstream is not part of it.
    object("<< " + dict + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream");
  };
  const int n = int(pages.size());
  // 1 catalog, 2 pages, 3 info; page i: 4 + 3i page, 5 + 3i content, 6 + 3i image.
  QByteArray kids;
  for (int i = 0; i < n; ++i) kids += QByteArray::number(4 + 3 * i) + " 0 R ";
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [ " + kids + "] /Count " + QByteArray::number(n) + " >>");
  const QByteArray when = "(D:" + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + ")";
  QByteArray info = "<< /CreationDate " + when;
  const std::pair<const char*, const QString*> texts[] = {{"Title", &s.title},       {"Author", &s.author},
                                                          {"Subject", &s.subject},   {"Keywords", &s.keywords},
                                                          {"Creator", &s.creator},   {"Producer", &s.producer}};
  for (const auto& [key, value] : texts)
    if (!value->isEmpty()) info += " /" + QByteArray(key) + " " + PdfTextString(*value);
  object(info + " >>");
  const QSizeF paper = PdfPaperPoints(s.paper);
  const int dpi = std::clamp(s.dpi, 10, 9600);
  for (int i = 0; i < n; ++i) {
    TImage img;
    if (!ImageOf(pages[size_t(i)], s, img, err)) return false;
    // Pixels become points through the resolution: 1000 pixels at 300 dpi are 240 points.
    const double pw = pages[size_t(i)].Width() * 72.0 / dpi, ph = pages[size_t(i)].Height() * 72.0 / dpi;
    double W = pw, H = ph, x = 0, y = 0, w = pw, h = ph;
    if (!paper.isEmpty()) {
      // On paper: fitted inside the margin, keeping its aspect, centred.
      W = paper.width();
      H = paper.height();
      // The margin is held below half of the shorter side so that the room left stays positive. On
      // A4 it is at most 296, which leaves 3 points of width.
      const double m = std::clamp(s.margin, 0, int(std::min(W, H) / 2) - 1);
      // The smaller factor fits both directions, and it may enlarge. 240 by 160 points on A4 with
      // margin 20 gives 2.3125, so 555 by 370 points, placed at x 20 and y 236.
      const double f = std::min((W - 2 * m) / pw, (H - 2 * m) / ph);
      w = pw * f;
      h = ph * f;
      x = (W - w) / 2;
      y = (H - h) / 2;
    }
    // The page refers to two objects that do not exist yet. The two stream calls below must follow
    // in this order, three objects per page, or the numbers point to the wrong ones.
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Num(W) + " " + Num(H) + "] /Resources << /XObject << /Im" +
           QByteArray::number(i) + " " + QByteArray::number(6 + 3 * i) + " 0 R >> >> /Contents " +
           QByteArray::number(5 + 3 * i) + " 0 R >>");
    // An image fills a square of one unit, so the matrix scales it to w by h and moves it to x, y,
    // counted from the lower left corner.
    stream("", "q " + Num(w) + " 0 0 " + Num(h) + " " + Num(x) + " " + Num(y) + " cm /Im" + QByteArray::number(i) + " Do Q");
    stream("/Type /XObject /Subtype /Image " + img.dict, img.data);
  }
  const qint64 xref = doc.size();
  // The count includes entry 0, the head of the free list. Entries must be exactly 20 bytes long,
  // since readers compute their positions; that is why there is a blank before the line feed.
  doc += "xref\n0 " + QByteArray::number(qsizetype(offsets.size() + 1)) + "\n0000000000 65535 f \n";
  for (qint64 o : offsets) doc += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
  doc += "trailer\n<< /Size " + QByteArray::number(qsizetype(offsets.size() + 1)) +
         " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
  if (!out.Write(doc)) {
    err = out.Error();
    return false;
  }
  return true;
}

// Writes to a temporary file and commits it to path at the end. A failure in coding, writing or
// closing returns before Commit, and the sink must be closed first so that the complete file is
// what gets committed.
bool WritePdfFile(const QString& path, const std::vector<TIEBitmap>& pages, const TPdfSettings& s, QString& err) {
  vcl::TTempTarget target(path);
  if (!target.Valid()) {
    err = target.CreateError();
    return false;
  }
  vcl::TFileSink sink(target.TempPath());
  if (!WritePdfDocument(sink, pages, s, err)) return false;
  if (!sink.Close()) {
    err = sink.Error();
    return false;
  }
  return target.Commit(&err);
}

}  // namespace ieio
