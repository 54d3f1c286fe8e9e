#pragma once
// A colour curve: one tone curve for each of red, green and blue and one over
// all channels, each a polyline through its points (straight lines between
// neighbouring points, flat before the first and after the last). The
// channel's own curve applies first, then the curve of all channels.
//
// The text form, as settings and dialogs keep it: up to four curves
// separated by "|", each a comma-separated list of x,y pairs of whole
// numbers 0..255, the curve of all channels first, then red, green and blue:
//   "0,64,127,127,255,191|0,0,255,255|0,0,255,255|0,0,255,255"
// A curve left out, or given without points, is the identity. Two points
// with the same x: the later one holds.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "imagepack/TIEBitmap.h"

class TIEColorCurve {
public:
  using TPoints = std::vector<std::pair<int, int>>;
  using TTable = std::array<uint8_t, 256>;
  enum TCurve { AllChannels = 0, Red = 1, Green = 2, Blue = 3 };
  // The longest text and the most points of one curve a text may hold.
  static constexpr size_t kMaxTextLength = 16384;
  static constexpr size_t kMaxPoints = 256;

  TIEColorCurve() = default;  // four identity curves

  // Reads the text form. False (and the curves left as they were) for a text
  // that is too long, has more than four curves or more than kMaxPoints
  // points in one, an odd count of numbers, or a value that is not a whole
  // number 0..255.
  bool SetCurveString(const std::string& text);
  std::string CurveString() const;

  // Adds a point to one curve (values clamped to 0..255; an existing point
  // at x moves). Ignored once the curve holds kMaxPoints points.
  void AddPoint(TCurve curve, int x, int y);
  const TPoints& Points(TCurve curve) const { return points_[curve]; }

  // The 256 values of one curve alone, and of a channel (Red, Green or Blue)
  // with the curve of all channels after its own.
  static TTable Polyline(const TPoints& points);
  TTable ChannelTable(TCurve channel) const;

  // Maps the picture in place: 24-bit pictures per channel, 8-bit grey by
  // the curve of all channels; other formats and the alpha plane stay.
  void Apply(TIEBitmap& bmp) const;

private:
  std::array<TPoints, 4> points_;
};
