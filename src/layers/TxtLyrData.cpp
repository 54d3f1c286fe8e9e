/*
 * Packs a text layer's settings into a fixed-layout byte block held in the layer's UserData, and
 * unpacks them again. One field list drives both directions: Encode runs it with a Writer, Decode
 * with a Reader. The record's key also names the temp files of the gradient and picture fills, so
 * it is built from, and checked against, a small set of characters.
 */
#include "layers/TxtLyrData.h"

#include <QLocale>
#include <cstring>

#include "imagepack/TIELayer.h"
#include "platform/Paths.h"

namespace layers {
namespace {

// One place lists every field with its offset, so that writing and reading
// cannot drift apart.
template <class Rec, class Io>
void VisitFields(Rec& d, Io&& io) {
  // The offsets are the stored format, so moving one makes existing blocks read wrongly. A string
  // slot spans 256 bytes, a length byte and then the characters: FontName at 256 ends where
  // FontSize starts at 512. Bytes 787 and 885 to 887 belong to no field.
  io.Str(0, d.TxtLyrKey);
  io.Str(256, d.FontName);
  io.Int(512, d.FontSize);
  io.Str(516, d.Text);
  io.Int(772, d.TextColor);
  io.Flag(776, d.Bold);
  io.Flag(777, d.Italic);
  io.Flag(778, d.Underline);
  io.Flag(779, d.Transparent);
  io.Int(780, d.BackColor);
  io.Flag(784, d.TextGradient);
  io.Flag(785, d.BackGradient);
  io.Flag(786, d.PictureFill);
  io.Int(788, d.ShadowSize);
  io.Int(792, d.ShadowAngle);
  io.Int(796, d.ShadowDistance);
  io.Int(800, d.ShadowColor);
  io.Int(804, d.GlowSizeOut);
  io.Int(808, d.GlowOutOverflow);
  io.Int(812, d.GlowOutColor);
  io.Int(816, d.GlowSizeIn);
  io.Int(820, d.GlowInOverflow);
  io.Int(824, d.GlowInColor);
  io.Int(828, d.GlowSize1);
  io.Int(832, d.GlowOffset1);
  io.Int(836, d.GlowAngle1);
  io.Int(840, d.GlowColor1);
  io.Int(844, d.GlowSize2);
  io.Int(848, d.GlowOffset2);
  io.Int(852, d.GlowAngle2);
  io.Int(856, d.GlowColor2);
  io.Int(860, d.FrameSize);
  io.Int(864, d.FrameColor);
  io.Int(868, d.Angle);
  io.Int(872, d.Opacity);
  io.Int(876, d.Outline);
  io.Int(880, d.TextShape);
  io.Flag(884, d.Forward);
  io.Int(888, d.Phase);
  io.Int(892, d.LetterAngle);
  io.Int(896, d.OffsXY);
}

struct Writer {
  uint8_t* p;
  void Str(int off, const QString& s) {
    // Cut before the conversion, so the length fits its single byte; characters outside Latin-1
    // are lost here.
    const QByteArray b = s.left(TTxtLyrData::kMaxText).toLatin1();
    const int n = int(std::min<qsizetype>(b.size(), TTxtLyrData::kMaxText));
    p[off] = uint8_t(n);
    std::memcpy(p + off + 1, b.constData(), size_t(n));
  }
  template <class T>
  void Int(int off, const T& v) {
    // Low byte first whatever the machine's byte order: 300 is stored as 44, 1, 0, 0.
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) p[off + i] = uint8_t(u >> (8 * i));
  }
  void Flag(int off, const bool& v) { p[off] = v ? 1 : 0; }
};

struct Reader {
  const uint8_t* p;
  void Str(int off, QString& s) {
    const int n = std::min<int>(p[off], TTxtLyrData::kMaxText);
    s = QString::fromLatin1(reinterpret_cast<const char*>(p + off + 1), n);
  }
  template <class T>
  void Int(int off, T& v) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= uint32_t(p[off + i]) << (8 * i);
    v = T(u);
  }
  // Only 1 counts as set; another non-zero byte reads as false.
  void Flag(int off, bool& v) { v = p[off] == 1; }
};

// Only ASCII letters, digits, '-' and '_' can name a temp file anywhere.
bool IsKeyChar(QChar c) { return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'-' || c == u'_'); }

// Gives an empty path for an empty key or one with a foreign character. A decoded key can hold any
// text, and a slash in it would lead out of the temp folder.
QString TempFile(const QString& prefix, const QString& key, const char* ext) {
  if (key.isEmpty()) return {};
  for (QChar c : key)
    if (!IsKeyChar(c)) return {};
  return platform::ProgramFolder() + QStringLiteral("temp/") + prefix + key + QLatin1String(ext);
}

}  // namespace

QByteArray TTxtLyrData::Encode() const {
  // Zero filling gives the gaps and the unused string tails a fixed value, so equal records encode
  // to equal blocks.
  QByteArray block(kSize, '\0');
  VisitFields(*this, Writer{reinterpret_cast<uint8_t*>(block.data())});
  return block;
}

std::optional<TTxtLyrData> TTxtLyrData::Decode(const QByteArray& block) {
  // Length is the only check; bytes beyond kSize are ignored.
  if (block.size() < kSize) return std::nullopt;
  TTxtLyrData d;
  VisitFields(d, Reader{reinterpret_cast<const uint8_t*>(block.constData())});
  return d;
}

void SetTxtLyrData(TIELayer& layer, const TTxtLyrData& data) { layer.UserData = data.Encode(); }

std::optional<TTxtLyrData> GetTxtLyrData(const TIELayer& layer) {
  if (layer.UserData.isEmpty()) return std::nullopt;
  return TTxtLyrData::Decode(layer.UserData);
}

bool HasTxtLyrData(const TIELayer& layer) { return GetTxtLyrData(layer).has_value(); }

// Drops separators: "05.03.2024 14:07:09" becomes "05032024140709". With a format that stops at
// seconds, two calls within one second give the same key.
QString MakeTxtLyrKey(const QDateTime& when, const QString& dateTimeFormat) {
  const QString text = QLocale().toString(when, dateTimeFormat);
  QString key;
  for (QChar c : text)
    if (IsKeyChar(c)) key += c;
  return key.left(TTxtLyrData::kMaxText);
}

QString MakeTxtLyrKey(const QDateTime& when) {
  // The platform's date-time text: the short date (with a four-digit year)
  // and the time with seconds.
  const QLocale loc;
  QString date = loc.dateFormat(QLocale::ShortFormat);
  // Without the test, "yyyy" would itself be doubled, as it contains "yy" twice.
  if (!date.contains(QStringLiteral("yyyy"))) date.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
  return MakeTxtLyrKey(when, date + QStringLiteral(" HH:mm:ss"));
}

QString TextGradientFile(const QString& key) { return TempFile(QStringLiteral("Gradient"), key, ".jpg"); }
QString BackGradientFile(const QString& key) { return TempFile(QStringLiteral("BGradient"), key, ".jpg"); }
QString PictureFillFile(const QString& key) { return TempFile(QStringLiteral("Picbmp"), key, ".png"); }

}  // namespace layers
