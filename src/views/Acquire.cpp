// The acquisition layer's own rules: frames into pictures, the transfer on a
// worker thread, the names of scanned documents and the capability list.
#include "views/Acquire.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

#include "imagepack/io/TImageEnIO.h"
#include "views/AcquireSystem.h"

namespace acquire {

// The result points into options, so it is valid only while that vector lives and is not changed.
const TOption* FindOption(const std::vector<TOption>& options, const QString& name) {
  for (const TOption& o : options)
    if (o.name.compare(name, Qt::CaseInsensitive) == 0) return &o;
  return nullptr;
}

// ---- frames ----------------------------------------------------------------------

namespace {
// Samples per pixel within one frame: a Red, Green or Blue frame carries one, although the picture
// it belongs to has three.
int channelsOf(TFrameParams::TFormat f) { return f == TFrameParams::RGB ? 3 : 1; }
bool singleColour(TFrameParams::TFormat f) {
  return f == TFrameParams::Red || f == TFrameParams::Green || f == TFrameParams::Blue;
}
// 16 bits to 8, rounded to the nearest: 65535 -> 255, 32896 -> 128.
inline uint8_t to8(uint16_t v) { return uint8_t((uint32_t(v) * 255u + 32767u) / 65535u); }
}  // namespace

// Ends the whole assembly, not just the frame: the rows are given up and, with error_ set,
// BeginFrame, Append and EndFrame refuse from then on, so the first reason is the one that stays.
// It returns false so that callers can write "return fail(...)".
bool TFrameAssembler::fail(const QString& why) {
  error_ = why;
  rows_.clear();
  rows_.shrink_to_fit();
  complete_ = false;
  inFrame_ = false;
  return false;
}

// Checks the announcement before a row is stored. The first frame fixes the width and whether the
// picture is coloured; later frames have to match it.
bool TFrameAssembler::BeginFrame(const TFrameParams& p) {
  if (!error_.isEmpty()) return false;
  if (complete_ || inFrame_) return fail(QStringLiteral("The device sent a frame after the picture was complete."));
  if (p.depth != 1 && p.depth != 8 && p.depth != 16)
    return fail(QStringLiteral("The device sends %1 bits per sample, which cannot be read.").arg(p.depth));
  if (p.pixelsPerLine <= 0 || p.pixelsPerLine > TImageEnIO::MaxSide || p.lines == 0 || p.lines < -1 ||
      p.lines > TImageEnIO::MaxSide)
    return fail(QStringLiteral("The device announces a picture of %1 x %2 pixels.").arg(p.pixelsPerLine).arg(p.lines));
  // Bits rounded up to whole bytes: 10 grey pixels of 1 bit need (10 + 7) / 8 = 2 bytes, 100 RGB
  // pixels of 16 bits need 600. The product is taken in long long so that wide lines do not
  // overflow an int.
  const long long needed = (static_cast<long long>(p.pixelsPerLine) * channelsOf(p.format) * p.depth + 7) / 8;
  // Padding at the end of a line is allowed, a line shorter than its pixels is not.
  if (p.bytesPerLine < needed || p.bytesPerLine > needed * 2 + 4096)
    return fail(QStringLiteral("The device announces %1 bytes for a line of %2 pixels.")
                    .arg(p.bytesPerLine)
                    .arg(p.pixelsPerLine));
  // With lines at -1 there is nothing to multiply yet; Append then checks the pixel limit line by
  // line.
  if (p.lines > 0 && static_cast<long long>(p.pixelsPerLine) * p.lines > TImageEnIO::MaxPixels)
    return fail(QStringLiteral("The picture of %1 x %2 pixels is too large.").arg(p.pixelsPerLine).arg(p.lines));

  if (framesSeen_ == 0) {
    // A Red, Green or Blue frame also makes a colour picture, so its rows get three bytes per
    // pixel from the start.
    colour_ = p.format != TFrameParams::Gray;
    width_ = p.pixelsPerLine;
    if (p.lines > 0) {
      const size_t rowBytes = size_t(width_) * (colour_ ? 3 : 1);
      rows_.reserve(rowBytes * size_t(p.lines));
      // Counts the line padding too, as taken_ does. A single-colour first frame stands for three
      // of equal size: 600 bytes x 100 lines x 3 = 180000. With an unknown line count expected_
      // stays 0.
      expected_ = static_cast<long long>(p.bytesPerLine) * p.lines * (singleColour(p.format) ? 3 : 1);
    }
  } else {
    // Only the colour frames of a three-pass scan follow one another, each
    // of the same size and each colour once.
    if (!singleColour(p.format) || !singleColour(frame_.format) || p.pixelsPerLine != width_ ||
        (p.lines > 0 && p.lines != rowsTotal_))
      return fail(QStringLiteral("The device's frames do not make one picture."));
  }
  if (singleColour(p.format)) {
    channel_ = p.format == TFrameParams::Red ? 2 : p.format == TFrameParams::Green ? 1 : 0;
    // The bit is set by EndFrame, so only colours whose frame was finished count as sent.
    if (channelsDone_ & (1u << channel_)) return fail(QStringLiteral("The device sent one colour twice."));
  } else {
    channel_ = -1;
  }
  frame_ = p;
  inFrame_ = true;
  rowsThisFrame_ = 0;
  partial_.clear();
  ++framesSeen_;
  return true;
}

// Converts one full line; padding behind the last pixel is not read. The first frame appends a new
// row, later frames fill their channel into the row that is already there. Append has to make sure
// beforehand that there is room, because the later frames write at rowsThisFrame_ without a check
// here.
void TFrameAssembler::convertLine(const uint8_t* in) {
  const int w = width_;
  const bool first = framesSeen_ == 1;
  uint8_t* out;
  if (first) {
    const size_t rowBytes = size_t(w) * (colour_ ? 3 : 1);
    const size_t at = rows_.size();
    rows_.resize(at + rowBytes);
    // Taken after resize, which may move the buffer when the line count was not known and nothing
    // was reserved.
    out = rows_.data() + at;
  } else {
    out = rows_.data() + size_t(rowsThisFrame_) * size_t(w) * 3;
  }
  const int d = frame_.depth;
  auto sample16 = [in](size_t i) {
    uint16_t v;
    // Copied rather than read through a uint16_t pointer, since a line may begin at an odd address
    // inside the caller's block.
    std::memcpy(&v, in + 2 * i, 2);  // host byte order
    return v;
  };
  if (channel_ >= 0) {  // one colour of a three-pass scan into its place of B,G,R
    if (first) std::memset(out, 0, size_t(w) * 3);
    for (int x = 0; x < w; ++x) {
      // Bits are counted from the highest: pixel 10 lies in byte 1, shifted right by 7 - 2 = 5. A
      // set bit gives 255 here, the opposite of the line art below.
      uint8_t v = d == 8 ? in[x] : d == 16 ? to8(sample16(x)) : ((in[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
      out[3 * x + channel_] = v;
    }
  } else if (!colour_) {
    if (d == 8) {
      std::memcpy(out, in, size_t(w));
    } else if (d == 16) {
      for (int x = 0; x < w; ++x) out[x] = to8(sample16(x));
    } else {
      // Line art: a set bit is black.
      for (int x = 0; x < w; ++x) out[x] = ((in[x >> 3] >> (7 - (x & 7))) & 1) ? 0 : 255;
    }
  } else {
    for (int x = 0; x < w; ++x) {
      uint8_t r, g, b;
      if (d == 8) {
        r = in[3 * x], g = in[3 * x + 1], b = in[3 * x + 2];
      } else if (d == 16) {
        r = to8(sample16(3 * size_t(x))), g = to8(sample16(3 * size_t(x) + 1)), b = to8(sample16(3 * size_t(x) + 2));
      } else {
        // Eight colours: the bits come red, green, blue per pixel; set is full intensity.
        auto bit = [in](size_t i) { return ((in[i >> 3] >> (7 - (i & 7))) & 1) ? uint8_t(255) : uint8_t(0); };
        r = bit(3 * size_t(x)), g = bit(3 * size_t(x) + 1), b = bit(3 * size_t(x) + 2);
      }
      // The device sends R,G,B; the rows are kept as B,G,R.
      out[3 * x] = b, out[3 * x + 1] = g, out[3 * x + 2] = r;
    }
  }
  ++rowsThisFrame_;
  // The first frame's line count becomes the picture's height; later frames are measured against
  // it and leave it alone.
  if (first) rowsTotal_ = rowsThisFrame_;
}

// Blocks may be cut anywhere. With 600 bytes per line, a block of 1000 gives one line and leaves
// 400 in partial_; the next 1000 use 200 to finish that line, give another line of 600 and leave
// 200. Data outside a frame is an error even after the last frame, and discards the finished
// picture.
bool TFrameAssembler::Append(const uint8_t* data, size_t n) {
  if (!inFrame_) return error_.isEmpty() ? fail(QStringLiteral("The device sent data outside a frame.")) : false;
  taken_ += static_cast<long long>(n);
  const size_t bpl = size_t(frame_.bytesPerLine);
  const bool first = framesSeen_ == 1;
  while (n > 0) {
    // Room for another line: the announced count, else the reader's limits.
    const int limit = frame_.lines > 0 ? frame_.lines : first ? TImageEnIO::MaxSide : rowsTotal_;
    // Tested while bytes are left, so a single byte beyond the last allowed line already fails,
    // and convertLine is not reached without room for its row.
    if (rowsThisFrame_ >= limit ||
        (first && static_cast<long long>(width_) * (rowsThisFrame_ + 1) > TImageEnIO::MaxPixels))
      return fail(frame_.lines > 0 ? QStringLiteral("The device sent more lines than it announced.")
                                   : QStringLiteral("The picture is too large."));
    // A whole line at the start of the data is converted in place; only lines split between blocks
    // are copied through partial_.
    if (partial_.empty() && n >= bpl) {
      convertLine(data);
      data += bpl;
      n -= bpl;
      continue;
    }
    const size_t take = std::min(n, bpl - partial_.size());
    partial_.insert(partial_.end(), data, data + take);
    data += take;
    n -= take;
    if (partial_.size() == bpl) {
      convertLine(partial_.data());
      partial_.clear();
    }
  }
  return true;
}

bool TFrameAssembler::EndFrame() {
  if (!inFrame_) return false;
  inFrame_ = false;
  // The height to reach: the announced count, else the first frame's height for later frames. A
  // first frame of unknown length gets -1 and may end after any full line, but not after none.
  const int wanted = frame_.lines > 0 ? frame_.lines : framesSeen_ == 1 ? -1 : rowsTotal_;
  if (!partial_.empty() || rowsThisFrame_ == 0 || (wanted > 0 && rowsThisFrame_ != wanted))
    return fail(QStringLiteral("The transfer ended after %1 lines of %2.")
                    .arg(rowsThisFrame_)
                    .arg(wanted > 0 ? wanted : rowsThisFrame_ + 1));
  // Blue is bit 0, green bit 1 and red bit 2, so all three together give 1 + 2 + 4 = 7, which the
  // last frame of a three-pass scan must reach.
  if (channel_ >= 0) channelsDone_ |= 1u << channel_;
  if (frame_.lastFrame) {
    if (channel_ >= 0 && channelsDone_ != 7u) return fail(QStringLiteral("The device left out a colour."));
    complete_ = true;
  }
  return true;
}

TIEBitmap TFrameAssembler::Picture() const {
  if (!complete_ || !error_.isEmpty()) return TIEBitmap();
  TIEBitmap pic;
  pic.AllocateForOverwrite(width_, rowsTotal_, colour_ ? ie24RGB : ie8g);
  // One block copy, relying on the bitmap holding its rows packed like rows_; the smaller size
  // keeps it within both buffers.
  std::memcpy(pic.Bits(), rows_.data(), std::min(rows_.size(), pic.ByteSize()));
  return pic;
}

// ---- sources -------------------------------------------------------------------

namespace {
// Holds the installed source, created at the first call; null means that Sources hands out the
// system's.
std::shared_ptr<IAcquireSource>& installed() {
  static std::shared_ptr<IAcquireSource> s;
  return s;
}
}  // namespace

IAcquireSource& Sources() {
  if (installed()) return *installed();
  return SystemSources();
}

// Replacing the source gives up this share of the old one, so a reference got from Sources earlier
// must not be used after it unless someone else still holds the object.
void SetSources(std::shared_ptr<IAcquireSource> sources) { installed() = std::move(sources); }

int FindStoredSource(const QList<TSourceInfo>& list, const QString& id, int index) {
  if (list.isEmpty()) return -1;
  if (!id.isEmpty())
    for (int i = 0; i < list.size(); ++i)
      if (list[i].id == id) return i;
  return index >= 0 && index < list.size() ? index : 0;
}

// Takes two passes, because the count of equal names is known only at the end of the first. Two
// devices named "Acme X1" with the ids a and b become "Acme X1 (a)" and "Acme X1 (b)". The texts
// are built anew each time, so a second call does not add the ids twice.
void SetDisplayNames(QList<TSourceInfo>& list) {
  QHash<QString, int> seen;
  for (TSourceInfo& s : list) {
    s.display = (s.vendor.isEmpty() ? s.model : s.vendor + QLatin1Char(' ') + s.model).trimmed();
    if (s.display.isEmpty()) s.display = s.id;
    ++seen[s.display];
  }
  for (TSourceInfo& s : list)
    if (seen.value(s.display) > 1) s.display += QStringLiteral(" (%1)").arg(s.id);
}

// ---- the transfer ---------------------------------------------------------------

TAcquireResult RunTransfer(IAcquireDevice& device, const std::function<void(int)>& progress,
                           std::atomic<bool>& cancel) {
  // What the worker tells; the worker ends before this frame returns.
  struct TShared {
    std::atomic<int> percent{0};
    std::atomic<bool> done{false};
    // Not atomic itself: the worker writes it before setting done, and this thread touches it only
    // after join.
    TAcquireResult result;
  } shared;
  // Exceptions are turned into error texts here, since one that leaves a thread's function ends
  // the program.
  std::thread worker([&] {
    TAcquireResult r;
    try {
      r = device.Read([&shared](int p) { shared.percent.store(std::clamp(p, 0, 100)); }, cancel);
    } catch (const std::bad_alloc&) {
      r = TAcquireResult();
      r.error = QStringLiteral("Not enough memory for the picture.");
    } catch (const std::exception& e) {
      r = TAcquireResult();
      r.error = QString::fromLocal8Bit(e.what());
    }
    shared.result = std::move(r);
    // Set last, after the result is in place, because the tick below ends the event loop as soon
    // as it sees it.
    shared.done.store(true);
  });
  QEventLoop loop;
  QTimer tick;
  int told = -1;
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
    const int p = shared.percent.load();
    // told starts at -1, so a first value of 0 is passed on too; after that only changes are.
    if (p != told && progress) progress(told = p);
    if (shared.done.load()) loop.quit();
  });
  tick.start(20);
  // A transfer that is already over skips the loop. If it ends between this test and exec, the
  // next tick sees done within about 20 ms.
  if (!shared.done.load()) loop.exec();
  // The worker uses shared, device and cancel by reference, so it must have ended before this
  // function returns.
  worker.join();
  // Cancel wins even over a picture that arrived whole. The flag is not reset here: if it is still
  // set from an earlier run, this transfer counts as cancelled as well.
  if (cancel.load()) {
    shared.result.picture = TIEBitmap();
    shared.result.cancelled = true;
    shared.result.error.clear();
  }
  // A member of a local is not moved on return by itself; without the move the result would be
  // copied.
  return std::move(shared.result);
}

// ---- names ------------------------------------------------------------------------

QString ExpandScanName(const QString& typed, int number) {
  QString out;
  out.reserve(typed.size() + 8);
  for (int i = 0; i < typed.size(); ++i) {
    // Goes from left to right and skips both characters of a pair, so "%%d" gives the text "%d"
    // and not a number. "Scan%d" with 3 gives "Scan3"; "%5d" and a "%" at the end stay as typed.
    if (typed[i] == QLatin1Char('%') && i + 1 < typed.size()) {
      if (typed[i + 1] == QLatin1Char('d')) {
        out += QString::number(number);
        ++i;
        continue;
      }
      if (typed[i + 1] == QLatin1Char('%')) {
        out += QLatin1Char('%');
        ++i;
        continue;
      }
    }
    out += typed[i];
  }
  return out;
}

QString MenuScanName(const QString& scanName, int documentCount) {
  // "Scan" with three documents open gives "Scan3"; "Scan%d" with none open gives "Scan1".
  if (documentCount >= 2) return scanName + QString::number(documentCount);
  return ExpandScanName(scanName, documentCount + 1);
}

// Changes scanName and counter for the next call. With "Box" and 4, the answer "box" gives "box_5"
// and "Bill" after it gives "Bill_1". An answer of blanks counts as empty; any other keeps its
// blanks.
QString ToolScanName(QString& scanName, int& counter, const QString& answer) {
  const QString name = answer.trimmed().isEmpty() ? QStringLiteral("MervScan") : answer;
  if (name.compare(scanName, Qt::CaseInsensitive) != 0) counter = 0;
  ++counter;
  scanName = name;
  return name + QLatin1Char('_') + QString::number(counter);
}

// ---- capabilities ----------------------------------------------------------------------

namespace {

struct TPaper {
  const char* name;
  double w, h;  // millimetres, portrait
};
// Largest first within each family; the fit picks the largest area.
const TPaper kPapers[] = {
    {"A3", 297, 420},     {"B4", 250, 353},        {"Legal", 215.9, 355.6}, {"A4", 210, 297},
    {"Letter", 215.9, 279.4}, {"Executive", 184.2, 266.7}, {"B5", 176, 250}, {"A5", 148, 210},
    {"B6", 125, 176},     {"A6", 105, 148},
};

// Half a millimetre of slack: a glass of 215.9 mm takes Letter and A4 alike.
constexpr double kSlackMm = 0.5;

// Null when not even A6 fits. A glass of 215.9 x 297 mm takes both Letter and A4, and A4 wins with
// 62370 against about 60322 square millimetres.
const TPaper* largestFitting(double w, double h) {
  const TPaper* best = nullptr;
  for (const TPaper& p : kPapers)
    if (p.w <= w + kSlackMm && p.h <= h + kSlackMm && (!best || p.w * p.h > best->w * best->h)) best = &p;
  return best;
}

// Bool is tested before the conversion to double, which would show it as 1 or 0. Whole numbers
// lose their decimals: 300.0 gives "300", 0.5 gives "0.50".
QString numberText(const QVariant& v) {
  if (!v.isValid()) return QStringLiteral("-");
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  if (v.typeId() == QMetaType::QString) return v.toString();
  const double d = v.toDouble();
  return d == std::floor(d) ? QString::number(static_cast<long long>(d)) : QString::number(d, 'f', 2);
}

// The names are tried in order of preference, passing over missing and inactive options. The first
// active one decides, even if its value is invalid and therefore reads "-".
QString optionText(const std::vector<TOption>& options, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (const TOption* o = FindOption(options, QString::fromLatin1(n)); o && o->active) return numberText(o->value);
  return QStringLiteral("-");
}

// A duplex source counts as a feeder even when its name does not mention one.
bool isFeeder(const QString& source) {
  return source.contains(QLatin1String("ADF"), Qt::CaseInsensitive) ||
         source.contains(QLatin1String("Feeder"), Qt::CaseInsensitive) ||
         source.contains(QLatin1String("Duplex"), Qt::CaseInsensitive);
}

// Millimetres of a geometry option's range (pixels are turned into mm at dpi).
bool extentMm(const TOption* o, double dpi, double* mm) {
  // Accepts the null that FindOption gives for a missing option.
  if (!o || o->constraint != TConstraint::Range) return false;
  // Pixels need a known resolution: 2550 at 300 dpi are 2550 / 300 * 25.4 = 215.9 mm.
  if (o->unit == TUnit::Mm) *mm = o->max;
  else if (o->unit == TUnit::Pixel && dpi > 0) *mm = o->max / dpi * 25.4;
  else return false;
  return *mm > 0;
}

QString deviceTypeText(const TSourceInfo& s) {
  if (s.api == TApi::Dcim) return QStringLiteral("Drive");
  if (s.type.contains(QLatin1String("camera"), Qt::CaseInsensitive)) return QStringLiteral("Camera");
  if (s.type.contains(QLatin1String("scanner"), Qt::CaseInsensitive)) return QStringLiteral("Scanner");
  return QStringLiteral("Unknown");
}

}  // namespace

QString PaperSizesThatFit(double widthMm, double heightMm) {
  const TPaper* portrait = largestFitting(widthMm, heightMm);
  // Landscape swaps the sides of the glass instead of the paper. 215.9 x 297 mm gives "A4/A5", as
  // A5 is the largest sheet that fits lying crosswise.
  const TPaper* landscape = largestFitting(heightMm, widthMm);
  if (!portrait && !landscape) return QStringLiteral("-");
  return QString::fromLatin1(portrait ? portrait->name : "-") + QLatin1Char('/') +
         QString::fromLatin1(landscape ? landscape->name : "-");
}

QStringList CapabilityLines(const TSourceInfo& s, const std::vector<TOption>& options) {
  QStringList lines;
  auto add = [&lines](const char* item, const QString& value) {
    lines << QString::fromLatin1(item) + QStringLiteral(": ") + value;
  };
  const QString dash = QStringLiteral("-");
  add("Device Name", s.vendor.isEmpty() ? s.model : (s.vendor + QLatin1Char(' ') + s.model).trimmed());
  add("API", s.api == TApi::Sane ? QStringLiteral("SANE") : s.api == TApi::Dcim ? QStringLiteral("DCIM") : QStringLiteral("None"));
  add("Device Type", deviceTypeText(s));
  add("Bit Depth", optionText(options, {"depth"}));

  // The glass: the bottom-right corner's range at the current resolution.
  const QString res = optionText(options, {"resolution", "x-resolution"});
  // 0 stands for an unknown resolution; extentMm then refuses ranges given in pixels, while those
  // in millimetres still work.
  const double dpi = res == dash ? 0.0 : res.toDouble();
  const QString yres = optionText(options, {"y-resolution", "resolution"});
  // Without a vertical value of its own the horizontal one applies.
  const double ydpi = yres == dash ? dpi : yres.toDouble();
  double wmm = 0, hmm = 0;
  // Both sides are needed; if either is missing, the size and the paper lines show "-".
  const bool size = extentMm(FindOption(options, QStringLiteral("br-x")), dpi, &wmm) &&
                    extentMm(FindOption(options, QStringLiteral("br-y")), ydpi, &hmm);
  if (size) {
    const double win = wmm / 25.4, hin = hmm / 25.4;
    // 215.9 x 297 mm at 300 dpi reads 8.50" x 11.69" (2550 x 3508 px).
    add("Physical Size", QString::asprintf("%.2f\" x %.2f\" (%d x %d px)", win, hin, int(std::lround(win * dpi)),
                                           int(std::lround(hin * ydpi))));
    lines << QStringLiteral("Max Paper Size: ") + PaperSizesThatFit(wmm, hmm);
  } else {
    add("Physical Size", dash);
    lines << QStringLiteral("Max Paper Size: -");
  }

  // Feeder and duplex from the sources the device offers.
  const TOption* source = FindOption(options, QStringLiteral("source"));
  if (source && source->constraint == TConstraint::StringList) {
    bool feeder = false, duplex = false;
    for (const QString& e : source->strings) {
      feeder = feeder || isFeeder(e);
      duplex = duplex || e.contains(QLatin1String("Duplex"), Qt::CaseInsensitive);
    }
    // Derived from the source selected now, not from a paper sensor: with "Flatbed" chosen out of
    // "Flatbed" and "ADF Duplex", this is False while the other two are True.
    const bool loaded = feeder && isFeeder(source->value.toString());
    auto b = [](bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); };
    add("Feeder Loaded", b(loaded));
    add("Paper Detectable", b(feeder));
    add("Duplex Supported", b(duplex));
  } else {
    // Without a list of sources nothing can be said about a feeder, so the lines show "-" rather
    // than False.
    add("Feeder Loaded", dash);
    add("Paper Detectable", dash);
    add("Duplex Supported", dash);
  }
  add("Contrast", optionText(options, {"contrast"}));
  add("Brightness", optionText(options, {"brightness"}));
  add("Threshold", optionText(options, {"threshold"}));
  // A device with one common resolution shows it in both lines.
  add("XResolution", optionText(options, {"x-resolution", "resolution"}));
  add("YResolution", optionText(options, {"y-resolution", "resolution"}));
  add("PixelType", optionText(options, {"mode"}));
  add("Orientation", optionText(options, {"orientation"}));
  add("Rotation", optionText(options, {"rotation", "rotate"}));
  return lines;
}

}  // namespace acquire
