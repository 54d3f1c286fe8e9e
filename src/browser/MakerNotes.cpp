/*
 * Turns a picture's maker-note tags into caption and value rows by walking one constant table,
 * kLines, whose entries say where a value is stored and how it is shown. CanonRows goes through
 * the table in order, so the rows come out in table order whatever the order of the tags. Find
 * picks the tag and Value reduces it to a number; the entry's kind then decides the text.
 * CanonIsoText reads the same table by position. Nothing is kept between calls.
 */
#include "browser/MakerNotes.h"

#include <initializer_list>
#include <optional>

namespace makernotes {

namespace {

// For a kMap line value is compared for equality; for a kBits line it is a mask tested against the
// stored number.
struct TText {
  int value;
  const char* text;
};
// Only kMap and kBits lines use texts; the other kinds compute their text from the value and leave
// the list empty.
enum TKind { kMap, kBits, kInteger, kText, kSelfTimer, kFocalLength };
// texts merely refers to its array. The arrays live as long as kLines because they are written in
// its initializer; a TLine built inside a function must not outlive that function.
struct TLine {
  const char* caption;
  int tag, index;  // tag 1: camera settings, 4: shot info, else a single value
  TKind kind;
  std::initializer_list<TText> texts;
};

// clang-format off
const TLine kLines[] = {
  {"Macro mode", 1, 1, kMap, {{1, "Macro"}, {2, "Normal"}}},
  {"Self timer", 1, 2, kSelfTimer, {}},
  {"Quality", 1, 3, kMap, {{2, "Normal"}, {3, "Fine"}, {5, "Superfine"}}},
  {"Flash mode", 1, 4, kMap, {{0, "Flash not fired"}, {1, "Auto"}, {2, "On"}, {3, "Red-eye reduction"}, {4, "Slow synchro"},
                              {5, "Auto + Red-eye reduction"}, {6, "On + Red-eye reduction"}, {16, "External flash"}}},
  {"Continuous drive mode", 1, 5, kMap, {{0, "Single or Timer"}, {1, "Continuous"}}},
  {"Focus Mode", 1, 7, kMap, {{0, "One-Shot"}, {1, "AI Servo"}, {2, "AI Focus"}, {3, "MF"}, {4, "Single"}, {5, "Continuous"}, {6, "MF"}}},
  {"Image size", 1, 8, kMap, {{0, "Large"}, {1, "Medium"}, {2, "Small"}}},
  {"\"Easy shooting\" mode", 1, 11, kMap, {{0, "Full Auto"}, {1, "Manual"}, {2, "Landscape"}, {3, "Fast Shutter"}, {4, "Slow Shutter"},
                                           {5, "Night"}, {6, "B&W"}, {7, "Sepia"}, {8, "Portrait"}, {9, "Sports"},
                                           {10, "Macro / Close-Up"}, {11, "Pan Focus"}}},
  {"Digital Zoom", 1, 12, kMap, {{0, "None"}, {1, "2x"}, {2, "4x"}}},
  {"Contrast", 1, 13, kMap, {{0, "Normal"}, {1, "High"}, {65535, "Low"}}},
  {"Saturation", 1, 14, kMap, {{0, "Normal"}, {1, "High"}, {65535, "Low"}}},
  {"Sharpness", 1, 15, kMap, {{0, "Normal"}, {1, "High"}, {65535, "Low"}}},
  {"ISO", 1, 16, kMap, {{15, "Auto"}, {16, "50"}, {17, "100"}, {18, "200"}, {19, "400"}}},
  {"Metering mode", 1, 17, kMap, {{3, "Evaluative"}, {4, "Partial"}, {5, "Center-weighted"}}},
  {"Focus type", 1, 18, kMap, {{0, "Manual"}, {1, "Auto"}, {3, "Close-up (macro)"}, {8, "Locked (pan mode)"}}},
  {"AF point selected", 1, 19, kMap, {{12288, "None (MF)"}, {12289, "Auto-selected"}, {12290, "Right"}, {12291, "Center"}, {12292, "Left"}}},
  {"Exposure mode", 1, 20, kMap, {{0, "\"Easy shooting\" (use field 11)"}, {1, "Program"}, {2, "Tv-priority"}, {3, "Av-priority"},
                                  {4, "Manual"}, {5, "A-DEP"}}},
  {"Focal length", 1, 24, kFocalLength, {}},
  {"Flash Activity", 1, 28, kMap, {{0, "Did not fire"}, {1, "fired"}}},
  {"Flash details", 1, 29, kBits, {{16384, "External E-TTL"}, {8192, "Internal flash"}, {2048, "FP sync used"},
                                   {128, "2nd(\"rear\")-curtain sync used"}, {16, "FP sync enabled"}}},
  {"Focus mode", 1, 32, kMap, {{0, "Single"}, {1, "Continuous"}}},
  {"White balance", 4, 7, kMap, {{0, "Auto"}, {1, "Sunny"}, {2, "Cloudy"}, {3, "Tungsten"}, {4, "Flourescent"}, {5, "Flash"}, {6, "Custom"}}},
  {"Sequence number", 4, 9, kInteger, {}},
  {"AF point used", 4, 14, kBits, {{4, "Left"}, {2, "Center"}, {1, "Right"}}},
  {"Flash bias", 4, 15, kMap, {{0, "0 EV"}, {12, "0.33 EV"}, {16, "0.50 EV"}, {20, "0.67 EV"}, {32, "1 EV"}, {44, "1.33 EV"},
                               {48, "1.50 EV"}, {52, "1.67 EV"}, {64, "2 EV"}, {65472, "-2 EV"}, {65484, "-1.67 EV"},
                               {65488, "-1.50 EV"}, {65492, "-1.33 EV"}, {65504, "-1 EV"}, {65516, "-0.67 EV"},
                               {65520, "-0.50 EV"}, {65524, "-0.33 EV"}}},
  {"Subject Distance", 4, 19, kInteger, {}},
  {"Image type", 6, 0, kText, {}},
  {"Firmware version", 7, 0, kText, {}},
  {"Image Number", 8, 0, kInteger, {}},
  {"Owner name", 9, 0, kText, {}},
  {"Camera serial number", 12, 0, kInteger, {}},
};
// clang-format on

// exiv2 splits the arrays of tags 1 and 4 into groups of their own, one tag per index.
const TIEMakerNoteTag* Find(const std::vector<TIEMakerNoteTag>& tags, int tag, int index) {
  // For tags 1 and 4 the index is the tag number looked for within the group. For the single
  // values the tag itself is looked for, and index plays no part.
  const char* group = tag == 1 ? "CanonCs" : tag == 4 ? "CanonSi" : "Canon";
  const int wanted = tag == 1 || tag == 4 ? index : tag;
  for (const TIEMakerNoteTag& t : tags)
    if (t.Group == QLatin1String(group) && t.Tag == wanted) return &t;
  return nullptr;
}

// An array value as the unsigned 16-bit number the camera stores (so -1 is
// 65535); a single value as it is.
std::optional<long long> Value(const std::vector<TIEMakerNoteTag>& tags, int tag, int index) {
  // A missing tag and a tag without values both end as nullopt, so front() is never called on an
  // empty list.
  const TIEMakerNoteTag* t = Find(tags, tag, index);
  if (!t || t->Values.empty()) return std::nullopt;
  // The table is written for unsigned numbers: a stored -1 becomes 65535 and finds "Low", and -64
  // becomes 65472 and finds "-2 EV". Without the cast no negative setting would match.
  return tag == 1 || tag == 4 ? (long long)uint16_t(t->Values.front()) : (long long)t->Values.front();
}

// 'g' drops trailing zeros, and 15 digits hide binary rounding: 5.8 gives "5.8" and 10.0 gives
// "10".
QString Shortest(double v) { return QString::number(v, 'g', 15); }

}  // namespace

QString CanonIsoText(int code) {
  // 12 is the position of the "ISO" line in kLines, counted from 0. A line inserted or removed
  // above it must change this number too, or codes are looked up in another line's texts.
  for (const TText& t : kLines[12].texts)
    if (t.value == code) return QString::fromUtf8(t.text);
  return QString();
}

std::vector<TRow> CanonRows(const std::vector<TIEMakerNoteTag>& tags) {
  std::vector<TRow> rows;
  if (tags.empty()) return rows;
  for (const TLine& l : kLines) {
    const QString caption = QString::fromUtf8(l.caption);
    if (l.kind == kText) {
      // The text is taken from the tag directly, without Value, so a tag that is present gives a
      // row even if its text is empty.
      if (const TIEMakerNoteTag* t = Find(tags, l.tag, l.index)) rows.push_back({caption, t->Text.trimmed()});
      continue;
    }
    if (l.kind == kFocalLength) {
      // One row is made from three settings: index 24 and index 23, each divided by the units at
      // index 25. With 173, 519 and 32 the row reads "5.40625 - 16.21875". If one is absent, or
      // the units are 0 and would divide by zero, there is no row.
      const auto units = Value(tags, 1, 25), longest = Value(tags, 1, 24), shortest = Value(tags, 1, 23);
      if (units && *units != 0 && longest && shortest)
        rows.push_back({caption, Shortest(double(*longest) / *units) + QStringLiteral(" - ") + Shortest(double(*shortest) / *units)});
      continue;
    }
    const auto v = Value(tags, l.tag, l.index);
    if (!v) continue;
    switch (l.kind) {
      case kMap:
        for (const TText& t : l.texts)
          if (t.value == *v) rows.push_back({caption, QString::fromUtf8(t.text)});
        break;
      // Several rows can share the caption, in table order: 5 for "AF point used" contains 4 and 1
      // and gives "Left" and "Right". A value of 0 gives none.
      case kBits:
        for (const TText& t : l.texts)
          if (*v & t.value) rows.push_back({caption, QString::fromUtf8(t.text)});
        break;
      case kInteger: rows.push_back({caption, QString::number(*v)}); break;
      // The number is in tenths of a second: 100 gives "10 s", 105 gives "10.5 s".
      case kSelfTimer:
        rows.push_back({caption, *v == 0 ? QStringLiteral("Off") : Shortest(*v / 10.0) + QStringLiteral(" s")});
        break;
      default: break;
    }
  }
  return rows;
}

}  // namespace makernotes
