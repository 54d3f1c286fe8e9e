/*
 * Hides a text in row 0 of a 24-bit picture as channel differences from row 1. Even columns of row
 * 0 become copies of row 1 and serve as the sign that a text is there; odd columns carry one
 * UTF-16 unit each, and three @ end the text. Reader and writer both choose the direction of a
 * difference from row 1, which stays unchanged, so they agree.
 */
#include "tools/HiddenText.h"

#include <algorithm>

namespace tools {

namespace {

constexpr int kBright = 210;  // from here on a channel takes the difference downward
const QString kEndMark = QStringLiteral("@@@");

// Reads rows 0 and 1 of an at least two-row, 24-bit picture.
QString readRows(const TRGB* row0, const TRGB* row1, int width, bool& found) {
  QString text;
  int marks = 0;
  found = true;
  for (int x = 0; x < width; ++x) {
    const TRGB a = row0[x], b = row1[x];
    if (x % 2 == 0) {
      if (a.r != b.r || a.g != b.g || a.b != b.b) {
        found = false;
        return {};
      }
      continue;
    }
    auto diff = [](int top, int below) { return below >= kBright ? below - top : top - below; };
    const int code = diff(a.r, b.r) + diff(a.g, b.g) + diff(a.b, b.b);
    // A lone @ is also dropped, so a text that contains one fails the read-back and is reported as
    // Unreadable.
    if (code == '@') {
      if (++marks == 3) break;
      continue;
    }
    text += QChar(char16_t(std::clamp(code, 0, 0xFFFF)));
  }
  return text;
}

}  // namespace

// Width 11 has five odd columns; three go to the end mark, which leaves 2 characters.
int HiddenTextCapacity(int width) { return std::max(0, (width - 1) / 2 - 3); }

THiddenTextResult WriteHiddenText(TIEBitmap& picture, const QString& text) {
  if (picture.PixelFormat() != ie24RGB) return THiddenTextResult::NotTrueColour;
  if (picture.Height() < 2) return THiddenTextResult::TooFewRows;
  const int width = picture.Width();
  if (text.size() > HiddenTextCapacity(width)) return THiddenTextResult::TooLong;
  // The two rows are written on a copy first: the picture changes only when
  // the copy reads back as the text.
  const TRGB* below = picture.PPixels_ie24RGB(0, 1);
  std::vector<TRGB> top(below, below + width);
  const QString marked = text + kEndMark;
  for (int k = 1; k <= marked.size(); ++k) {
    const int c = marked.at(k - 1).unicode();
    // The letter A is 65: red and green move by 21 and blue by 23. A large code can wrap a byte,
    // which the read-back below catches.
    const int e = c / 3;
    TRGB& p = top[size_t(2 * k - 1)];
    auto put = [](uint8_t& channel, int amount) {
      channel = uint8_t(channel >= kBright ? channel - amount : channel + amount);
    };
    put(p.r, e);
    put(p.g, e);
    put(p.b, c - 2 * e);
  }
  bool found = false;
  if (readRows(top.data(), below, width, found) != text || !found) return THiddenTextResult::Unreadable;
  std::copy(top.begin(), top.end(), picture.PPixels_ie24RGB(0, 0));
  return THiddenTextResult::Written;
}

std::optional<QString> ReadHiddenText(const TIEBitmap& picture) {
  if (picture.PixelFormat() != ie24RGB || picture.Height() < 2) return std::nullopt;
  bool found = false;
  const QString text = readRows(picture.PPixels_ie24RGB(0, 0), picture.PPixels_ie24RGB(0, 1), picture.Width(), found);
  if (!found) return std::nullopt;
  return text;
}

}  // namespace tools
