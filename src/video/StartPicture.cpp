// Start picture fitting and the text layer's property file.
#include "video/StartPicture.h"

#include <QFile>
#include <QFileInfo>
#include <QVariant>
#include <functional>
#include <vector>
#include <algorithm>
#include <cmath>

#include "imagepack/IEGeometry.h"
#include "imagepack/IEResample.h"
#include "imagepack/IEVectorRender.h"
#include "platform/Paths.h"
#include "vcl/AtomicFile.h"

namespace startpicture {

// Returns an exact frame-sized 24-bit picture, or an empty one when the picture or the frame is
// empty. Without autofit the picture is stretched to the frame; with it, the ratio is kept and
// black fills the rest.
TIEBitmap FitToFrame(const TIEBitmap& picture, QSize frame, TResampleFilter filter, bool autofit) {
  if (picture.IsEmpty() || frame.isEmpty()) return TIEBitmap();
  TIEBitmap src = picture;
  if (src.PixelFormat() != ie24RGB) src.ConvertTo(ie24RGB);
  const int W = frame.width(), H = frame.height();
  const long double sx = (long double)W / src.Width(), sy = (long double)H / src.Height();
  // Equal ratios give exactly equal quotients, as 1280/1920 and 720/1080 do. Nothing is distorted
  // or left over then, and the linear filter is used whatever the caller chose.
  if (sx == sy) return IEResample(src, W, H, rfLinear);
  if (!autofit) return IEResample(src, W, H, filter);
  // The side with the smaller scale fills the frame; the other keeps the ratio.
  int w = W, h = H;
  // Example: 4000 x 3000 into 1280 x 720 has scales 0.32 and 0.24. The height fills the frame, the
  // width becomes 4000 * 0.24 = 960, and 160 black columns stand on each side. The lower limit of
  // 1 keeps a very flat or narrow picture from rounding to nothing.
  if (sx >= sy)
    w = std::max(1, int(std::lround((double)(src.Width() * sy))));
  else
    h = std::max(1, int(std::lround((double)(src.Height() * sx))));
  w = std::min(w, W);
  h = std::min(h, H);
  TIECanvas canvas;
  canvas.width = W;
  canvas.height = H;
  canvas.h = iehCenter;
  canvas.v = ievCenter;
  canvas.fill = TRGB{0, 0, 0};
  return IEResizeCanvas(IEResample(src, w, h, filter), canvas);
}

TIELayer DefaultTextLayer(QSize picture) {
  TIELayer l(ielkText);
  l.Name = QStringLiteral("Set Params");
  TIEVectorData& v = l.Vector();
  v.Text = QStringLiteral("- Startbild Text -");
  v.FontColor = 0x00FFFF;  // yellow (red in the low byte)
  v.FontSize = 55;
  v.AutoSize = true;
  v.WordWrap = false;
  v.Alignment = iejCenter;
  l.Effects.FillColor = IEColorNone;  // nothing behind the text
  l.Width = 100;
  l.Height = 40;
  // Must come before the centring, which computes the position from the layer's width and height.
  // A layer wider than the picture gets a negative PosX: 400 on 300 gives -50.
  IEFitVectorLayer(l);
  l.PosX = (picture.width() - l.Width) / 2;
  l.PosY = (picture.height() - l.Height) / 2;
  return l;
}

QString PropertyFile() { return platform::ProgramFolder() + QStringLiteral("SBTxtProp.dat"); }

namespace {

// One row a property: its key, how it is read from and written into a layer.
struct TProp {
  const char* key;
  // Chooses how Format writes the value and how Apply parses it.
  enum { Int, Bool, Colour, Real, Text } type;
  // Apply clamps numbers to these limits; for a colour only hi is used. Text rows are not clamped
  // there: their setters cut the length themselves, so a new limit must be changed in both places.
  double lo, hi;
  std::function<QVariant(const TIELayer&)> get;
  std::function<void(TIELayer&, const QVariant&)> set;
};

// The cast to the field's own type lets one macro serve plain numbers and enums. It does not check
// the value, so lo and hi must cover only what the field may hold.
#define MV_INT(k, field, lo, hi) \
  {k, TProp::Int, lo, hi, [](const TIELayer& l) { return QVariant(int(l.field)); }, \
   [](TIELayer& l, const QVariant& v) { l.field = decltype(l.field)(v.toInt()); }}
#define MV_BOOL(k, field) \
  {k, TProp::Bool, 0, 1, [](const TIELayer& l) { return QVariant(bool(l.field)); }, \
   [](TIELayer& l, const QVariant& v) { l.field = v.toBool(); }}
// Carried as an unsigned 64-bit value, because a 32-bit colour may not fit an int. The upper limit
// is IEColorNone, so "no colour" survives saving and loading.
#define MV_COLOUR(k, field) \
  {k, TProp::Colour, 0, double(IEColorNone), [](const TIELayer& l) { return QVariant(qulonglong(l.field)); }, \
   [](TIELayer& l, const QVariant& v) { l.field = uint32_t(v.toULongLong()); }}

// One table drives both directions: a new row is written by Format and understood by Apply without
// further code. The keys are the file format; after a rename, Apply skips the line in files
// already saved.
const std::vector<TProp>& Props() {
  static const std::vector<TProp> props = {
      {"Name", TProp::Text, 0, 255, [](const TIELayer& l) { return QVariant(l.Name); },
       [](TIELayer& l, const QVariant& v) { l.Name = v.toString().left(255); }},
      {"Text", TProp::Text, 0, 4096, [](const TIELayer& l) { return QVariant(l.Vector().Text); },
       [](TIELayer& l, const QVariant& v) { l.Vector().Text = v.toString().left(4096); }},
      MV_INT("PosX", PosX, -100000, 100000),
      MV_INT("PosY", PosY, -100000, 100000),
      MV_INT("Width", Width, 1, 20000),
      MV_INT("Height", Height, 1, 20000),
      {"Rotate", TProp::Real, -360, 360, [](const TIELayer& l) { return QVariant(l.Rotate); },
       [](TIELayer& l, const QVariant& v) { l.Rotate = v.toDouble(); }},
      MV_INT("Opacity", Transparency, 0, 255),
      {"FontName", TProp::Text, 0, 255, [](const TIELayer& l) { return QVariant(l.Vector().FontName); },
       [](TIELayer& l, const QVariant& v) { l.Vector().FontName = v.toString().left(255); }},
      MV_INT("FontSize", Vector().FontSize, 1, 2000),
      MV_COLOUR("FontColor", Vector().FontColor),
      MV_BOOL("Bold", Vector().Bold),
      MV_BOOL("Italic", Vector().Italic),
      MV_BOOL("Underline", Vector().Underline),
      MV_INT("Alignment", Vector().Alignment, 0, 3),
      MV_INT("Layout", Vector().TextLayout, 0, 2),
      MV_BOOL("AutoSize", Vector().AutoSize),
      MV_BOOL("WordWrap", Vector().WordWrap),
      MV_INT("OutlineWidth", Vector().TextOutlineWidth, 0, 250),
      MV_COLOUR("OutlineColor", Vector().TextOutlineColor),
      MV_COLOUR("FillColor", Effects.FillColor),
      MV_COLOUR("BorderColor", Effects.BorderColor),
      MV_INT("BorderWidth", Effects.BorderWidth, 0, 1000),
      MV_BOOL("Shadow", Effects.ShadowEnabled),
      MV_COLOUR("ShadowColor", Effects.ShadowColor),
  };
  return props;
}
#undef MV_INT
#undef MV_BOOL
#undef MV_COLOUR

QString Escape(QString s) {
  // Backslashes are doubled first; otherwise the one added for a line break would be doubled too.
  // Carriage returns are dropped and do not come back.
  return s.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\n'), QLatin1String("\\n")).remove(QLatin1Char('\r'));
}
QString Unescape(const QString& s) {
  QString out;
  // Reads pair by pair in one pass, so an escaped backslash followed by the letter n stays a
  // backslash and an n instead of turning into a line break. A single backslash at the very end is
  // kept.
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] == QLatin1Char('\\') && i + 1 < s.size()) {
      ++i;
      out += s[i] == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : s[i];
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

QByteArray Format(const TIELayer& layer) {
  QString text;
  for (const TProp& p : Props()) {
    const QVariant v = p.get(layer);
    QString value;
    switch (p.type) {
      case TProp::Bool: value = v.toBool() ? QStringLiteral("1") : QStringLiteral("0"); break;
      case TProp::Real: value = QString::number(v.toDouble(), 'g', 10); break;
      case TProp::Text: value = Escape(v.toString()); break;
      default: value = v.toString();
    }
    text += QLatin1String(p.key) + QLatin1Char('=') + value + QLatin1Char('\n');
  }
  return text.toUtf8();
}

// Changes only what the bytes name: a property without a line, or with a number that does not
// parse, keeps the layer's value. If a key occurs twice, the later line wins.
void Apply(const QByteArray& bytes, TIELayer& layer) {
  for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
    // Splits at the first equals sign, so a text value may contain more of them. Lines without
    // one, or with nothing before it, are skipped.
    const int eq = int(line.indexOf(QLatin1Char('=')));
    if (eq <= 0) continue;
    const QString key = line.left(eq).trimmed();
    QString value = line.mid(eq + 1);
    // Accepts files saved with Windows line ends. The value is not trimmed here, so blanks around
    // a text are kept.
    if (value.endsWith(QLatin1Char('\r'))) value.chop(1);
    const auto it = std::find_if(Props().begin(), Props().end(),
                                 [&](const TProp& p) { return key.compare(QLatin1String(p.key), Qt::CaseInsensitive) == 0; });
    if (it == Props().end()) continue;
    bool ok = true;
    switch (it->type) {
      case TProp::Text: it->set(layer, Unescape(value)); break;
      case TProp::Real: {
        const double d = value.trimmed().toDouble(&ok);
        if (ok && std::isfinite(d)) it->set(layer, std::clamp(d, it->lo, it->hi));
        break;
      }
      case TProp::Colour: {
        const qulonglong c = value.trimmed().toULongLong(&ok);
        // The detour through double loses nothing that matters, since values within the 32-bit
        // range are exact in it.
        if (ok) it->set(layer, qulonglong(std::min<double>(double(c), it->hi)));
        break;
      }
      default: {
        const long long n = value.trimmed().toLongLong(&ok);
        // Serves Int and Bool rows. Clamping comes before the narrowing to int, so PosX=9999999999
        // becomes 100000 instead of overflowing. Bold=7 becomes 1, while Bold=true does not parse
        // and is ignored.
        if (ok) it->set(layer, int(std::clamp<double>(double(n), it->lo, it->hi)));
      }
    }
  }
}

bool Read(const QString& path, TIELayer& layer) {
  const QFileInfo info(path);
  // The size limit of 262144 bytes is checked before the file is loaded into memory. On each false
  // return the layer is untouched; true means only that the file was opened, even if none of its
  // lines applied.
  if (!info.isFile() || info.size() > 256 * 1024) return false;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  Apply(f.readAll(), layer);
  return true;
}

bool Write(const QString& path, const TIELayer& layer, QString* error) {
  // The whole text is built before the writer is called; its result and error text go straight to
  // the caller.
  return vcl::WriteFileAtomic(path, Format(layer), error);
}

}  // namespace startpicture
