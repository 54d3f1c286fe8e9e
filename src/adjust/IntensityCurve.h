#pragma once
// The tone-curve model: per channel a list of nodes in the 256 x 256 curve
// area (screen orientation: x the input, y = 255 - output, 16.16 fixed
// point), the Catmull-Rom spline through them in Bezier form, the 256-entry
// table sampled from it, and the application of the edited channels'
// tables to a picture. Channel 0 maps all three components, 1..3 red, green
// and blue (or L, a, b), 4 has a curve and a table but maps nothing. The
// curve file (".crv") stores the nodes and the edited marks.
//
// No widgets here: the curve control, the quick correction and the Lab
// dialog use the model; the control paints it and turns the mouse into its
// edits.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "imagepack/TIEBitmap.h"

struct TFixedPoint {
  int32_t X = 0, Y = 0;  // 16.16
  bool operator==(const TFixedPoint&) const = default;
};
constexpr int32_t FixedOf(int v) { return v * 65536; }

using TLUT8 = std::array<uint8_t, 256>;

class TIntensityCurveModel {
public:
  static constexpr int Channels = 5;
  static constexpr int DefaultResolution = 10000;

  TIntensityCurveModel();

  // True: every channel the four-node identity (0,255), (0,255), (255,0),
  // (255,0); the edited marks stay. Sets the fresh-reset flag.
  void ResetCurve();
  const std::vector<TFixedPoint>& Nodes(int channel) const { return nodes_[size_t(clampChannel(channel))]; }
  void SetNodes(int channel, std::vector<TFixedPoint> nodes);
  bool Edited(int channel) const { return edited_[size_t(clampChannel(channel))]; }
  void SetEdited(int channel, bool e) { edited_[size_t(clampChannel(channel))] = e; }
  int Channel() const { return channel_; }
  void SetChannel(int c) { channel_ = clampChannel(c); }
  int Resolution = DefaultResolution;  // samples per Bezier segment
  bool FreshReset() const { return freshReset_; }

  // The Bezier point list of a channel (node, control, control, node, ...);
  // empty for two nodes or fewer.
  std::vector<TFixedPoint> BezierPoints(int channel) const;
  // The channel's table. A channel in its reset state maps every value to
  // itself; otherwise the spline is sampled at t = k / Resolution.
  TLUT8 ChannelLUT(int channel) const;
  // Cells of the 256 x 256 area the last computed curve passes (x, y).
  bool OnCurve(int x, int y) const;
  // Recomputes the hit map of a channel's curve (the table computation does too).
  void ComputeHitMap(int channel);

  // Maps src into dst through the edited channels' tables: channel 0 all
  // three components, 1..3 one each, every channel reading src (a later
  // channel replaces its component). Same size 24-bit pictures only.
  bool Apply(const TIEBitmap& src, TIEBitmap& dst) const;

  // Adds a node at (x, y) of the current channel after the segment passing
  // near it. False with *error set when no segment is near.
  bool AddPointsAnywhere(int x, int y, QString* error = nullptr);
  // Moves inner node p of the current channel to (x, y); false outside the
  // area or for the end nodes.
  bool MovePointsAnywhere(int p, int x, int y);
  // Fits a free-hand stroke (screen points) with Bezier segments: its end
  // points become the current channel's nodes. Fewer than three points:
  // nothing changes (false).
  bool FitFreeHand(const std::vector<QPoint>& points, double smooth = 50, double precision = 5);

  // The curve file: little endian, 21 + 8 x (N0 + N1 + N2 + N3) bytes.
  QByteArray FileBytes() const;
  // Reads a curve file's bytes; a damaged one leaves the model reset and
  // false with *error. On success the current channel is the first flagged one.
  bool ReadFileBytes(const QByteArray& bytes, QString* error = nullptr);
  // The name written: path with its extension replaced by "." + extension.
  static QString CurveFileName(const QString& path, const QString& extension = QStringLiteral("crv"));
  bool SaveToFile(const QString& path, QString* error = nullptr, const QString& extension = QStringLiteral("crv")) const;
  bool LoadFromFile(const QString& path, QString* error = nullptr);

  static constexpr qint64 MaxFileSize = 1024 * 1024;

private:
  static int clampChannel(int c) { return c < 0 ? 0 : (c >= Channels ? Channels - 1 : c); }
  int search(int channel, int x, int y);
  bool isReset(int channel) const;
  std::array<std::vector<TFixedPoint>, Channels> nodes_;
  std::array<bool, Channels> edited_{};
  int channel_ = 0;
  int addVertex_ = -1;
  bool freshReset_ = true;
  std::vector<uint8_t> hits_ = std::vector<uint8_t>(256 * 256, 0);
};
