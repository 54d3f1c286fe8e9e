// The effect-text record: every setting of the text layer editor, kept as a
// fixed 900-byte block in the user data of the layer it rendered, so the text
// can be edited again later. The block is stored unchanged in layer files, so
// its byte layout is part of the file format.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

class TIELayer;

namespace layers {

struct TTxtLyrData {
  static constexpr int kSize = 900;
  static constexpr int kMaxText = 255;  // characters of each string field

  QString TxtLyrKey;  // names the layer's temp files; empty = no key
  QString FontName;
  int32_t FontSize = 0;
  QString Text;
  uint32_t TextColor = 0;  // 0x00BBGGRR
  bool Bold = false, Italic = false, Underline = false, Transparent = false;
  uint32_t BackColor = 0;
  bool TextGradient = false, BackGradient = false, PictureFill = false;
  int32_t ShadowSize = 0, ShadowAngle = 0, ShadowDistance = 0;
  uint32_t ShadowColor = 0;
  int32_t GlowSizeOut = 0, GlowOutOverflow = 0;
  uint32_t GlowOutColor = 0;
  int32_t GlowSizeIn = 0, GlowInOverflow = 0;
  uint32_t GlowInColor = 0;
  int32_t GlowSize1 = 0, GlowOffset1 = 0, GlowAngle1 = 0;
  uint32_t GlowColor1 = 0;
  int32_t GlowSize2 = 0, GlowOffset2 = 0, GlowAngle2 = 0;
  uint32_t GlowColor2 = 0;
  int32_t FrameSize = 0;
  uint32_t FrameColor = 0;
  int32_t Angle = 0;
  int32_t Opacity = 100;  // percent
  int32_t Outline = 0;    // pen width; 0 = filled text
  int32_t TextShape = 0;  // 0 Normal, 1 Ellipse, 2 Cosine, 3 Vertical, 4 Horizontal, 5 Arc
  bool Forward = false;
  int32_t Phase = 0;
  int32_t LetterAngle = -1;  // -1 = automatic
  int32_t OffsXY = 0;

  // The 900 bytes, little-endian. Strings go out in the single-byte form
  // (Latin-1; characters it cannot hold become '?'), cut to 255 characters;
  // unused bytes are zero so that equal records give equal blocks.
  QByteArray Encode() const;
  // Reads a block; nullopt when it is shorter than the record (a block is
  // never read past its end). Length bytes above 255 are taken as 255 and
  // only a flag byte of exactly 1 counts as true.
  static std::optional<TTxtLyrData> Decode(const QByteArray& block);

  bool operator==(const TTxtLyrData&) const = default;
};

// Attaches the record to the layer: a block already there is overwritten in
// place (its length becomes 900), otherwise a new one is made.
void SetTxtLyrData(TIELayer& layer, const TTxtLyrData& data);
// The layer's record; nullopt when it has no user data or a block too short.
std::optional<TTxtLyrData> GetTxtLyrData(const TIELayer& layer);
bool HasTxtLyrData(const TIELayer& layer);

// A new key: the date and time in the user's short format with ':', '.' and
// ' ' removed (German format: the 14 digits ddMMyyyyhhmmss). Characters a
// file name cannot hold ('/', '\\' and the like) are dropped as well.
QString MakeTxtLyrKey(const QDateTime& when, const QString& dateTimeFormat);
QString MakeTxtLyrKey(const QDateTime& when = QDateTime::currentDateTime());

// The key's temp files in the program's temp folder; empty when the key
// could not name a file safely (it is checked, as it comes from a file).
QString TextGradientFile(const QString& key);  // temp/Gradient<key>.jpg
QString BackGradientFile(const QString& key);  // temp/BGradient<key>.jpg
QString PictureFillFile(const QString& key);   // temp/Picbmp<key>.png

}  // namespace layers
