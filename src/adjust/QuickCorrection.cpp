/*
 * Computes the quick correction of a picture from one set of parameters. Tick copies the opening
 * picture, saturates it in RGB, splits it into Lab planes, corrects those and merges them back;
 * vibrance and clarity then work on the RGB result. The functions before it translate slider
 * values into node moves, which are applied to a straight curve and read out as a 256-entry table.
 * Lightness tables are chained into one and written to the L plane before a step that needs the
 * actual pixels.
 */
#include "adjust/QuickCorrection.h"

#include <QFileInfo>
#include <cmath>

#include "adjust/ToneTables.h"
#include "imagepack/IEBlur.h"
#include "imagepack/IEColorOps.h"
#include "mytools/MyTools.h"
#include "vcl/Numbers.h"

namespace quickcorr {

namespace {

int trunc(long double v) { return int(vcl::Trunc(v)); }

// The four-node straight curve of a reset channel.
std::vector<TFixedPoint> resetNodes() {
  // The unmoved line is y = 255 - x. Both ends are doubled because moveNodes refuses the first and
  // last node: the inner copies, 1 and 2, are the ones that can move.
  return {{FixedOf(0), FixedOf(255)}, {FixedOf(0), FixedOf(255)}, {FixedOf(255), FixedOf(0)}, {FixedOf(255), FixedOf(0)}};
}

// The curve control's moves: a move outside 0..255 or to a node the curve
// does not have (or an end node) is ignored.
void moveNodes(std::vector<TFixedPoint>& nodes, const std::vector<TNodeMove>& moves) {
  for (const TNodeMove& m : moves)
    if (m.node > 0 && m.node < int(nodes.size()) - 1 && m.x >= 0 && m.x <= 255 && m.y >= 0 && m.y <= 255)
      nodes[size_t(m.node)] = {FixedOf(m.x), FixedOf(m.y)};
}

TLUT8 lutOf(std::vector<TFixedPoint> nodes) {
  TIntensityCurveModel m;
  m.ResetCurve();
  m.SetNodes(1, std::move(nodes));
  return m.ChannelLUT(1);
}

// Nodes inserted into a reset curve, in x order after the first end.
std::vector<TFixedPoint> withInserted(std::initializer_list<std::pair<int, int>> inserted) {
  std::vector<TFixedPoint> n = resetNodes();
  // Insertion starts behind both copies of the left end, so the first new node has index 2 and the
  // right end's inner copy moves up. The iterator is renewed from each insert, since the vector
  // may reallocate; the nodes are not sorted, so callers pass them in x order.
  auto at = n.begin() + 2;
  for (auto [x, y] : inserted) at = n.insert(at, TFixedPoint{FixedOf(x), FixedOf(y)}) + 1;
  return n;
}

// The built-in contrast presets 1..8: nodes 1, 2 (x < 0: not moved) and 3
// of the curve with (128, 128) inserted.
constexpr TNodeMove kPresets[8][3] = {
    {{1, 63, 192}, {2, -1, -1}, {3, 191, 64}},  {{1, 63, 200}, {2, -1, -1}, {3, 191, 55}},
    {{1, 63, 208}, {2, -1, -1}, {3, 191, 47}},  {{1, 63, 216}, {2, -1, -1}, {3, 191, 39}},
    {{1, 63, 160}, {2, 128, 110}, {3, 191, 64}}, {{1, 63, 192}, {2, -1, -1}, {3, 191, 78}},
    {{1, 63, 155}, {2, 128, 105}, {3, 191, 60}}, {{1, 63, 172}, {2, -1, -1}, {3, 191, 65}},
};

// The other two tables stay the identity, so a call changes one Lab plane in place.
void mapPlane(TIEBitmap& lab, int channel, const TLUT8& lut) {
  TIEChannelTables t = TIEChannelTables::Identity();
  (channel == 0 ? t.R : channel == 1 ? t.G : t.B) = lut;  // L red, a green, b blue
  ApplyToneTables(lab, lab, t, nullptr);
}

}  // namespace

// Pulls one end of the line inwards: p = 40 moves the right node to (215, 0), p = -40 the left one
// to (40, 255).
std::vector<TNodeMove> ColourCastMoves(int p) {
  if (p > 0) return {{2, 255 - p, 0}, {1, 0, 255}};
  if (p < 0) return {{2, 255, 0}, {1, -p, 255}};
  return {};
}

// Each step bends a fresh straight curve, and Tick feeds one step's output into the next, so the
// order of the list affects the result. Nodes start on the line y = 255 - x and leave it by the
// slider's amount: Highlights 52 moves (210, 45) to (210, 65), as 20.8 is cut to 20.
std::vector<TLightStep> LightnessSteps(const TQuickParams& p) {
  std::vector<TLightStep> s;
  if (p.Highlights > 0) s.push_back({"highlights", {{2, 210, 45 + trunc(0.4L * p.Highlights)}, {1, 60, 195}}});
  if (p.Shadows > 0)
    s.push_back({"shadows", {{2, 192, 63 - trunc(0.1L * p.Shadows)}, {1, 50, 205 - trunc(0.8L * p.Shadows)}}});
  if (p.Exposure > 0) s.push_back({"exposure", {{2, 255 - p.Exposure, 0}, {1, 0, 255 - p.Exposure}}});
  if (p.Exposure < 0) s.push_back({"exposure", {{2, 255, -p.Exposure}, {1, -p.Exposure, 255}}});
  if (p.White < 255 || p.Black > 0)
    s.push_back({"black and white", {{1, trunc(0.9L * p.Black), 255}, {2, 255 - trunc(0.9L * (255 - p.White)), 0}}});
  // Both amounts carry the slider's sign. Brightness 70 gives 1 and 31, so the nodes are (254, 0)
  // and (144, 49); -70 gives (255, 1) and (206, 111).
  const int g = trunc(0.02L * p.Brightness), h = trunc(0.45L * p.Brightness);
  if (p.Brightness > 0) s.push_back({"brightness", {{2, 255 - g, 0}, {1, 175 - h, 80 - h}}});
  if (p.Brightness < 0) s.push_back({"brightness", {{2, 255, -g}, {1, 175 - h, 80 - h}}});
  return s;
}

// The indices fit only the six-node curve with (96, 159) and (159, 96) inserted. At splits 64, 128
// and 193 and zero amounts the four nodes lie on the straight line. For SplitL 205, RegionLights
// 52 puts node 4 at (222, 25) and -52 puts it at (219, 56). A target outside 0..255 is dropped by
// moveNodes, not limited.
std::vector<TNodeMove> RegionMoves(const TQuickParams& p) {
  const int dT = p.SplitT - 64, dM = p.SplitM - 128, dL = p.SplitL - 193;
  const int ql = p.RegionLights, qb = p.RegionBright, qd = p.RegionDark, qs = p.RegionShadows;
  return {
      ql > 0 ? TNodeMove{4, 210 + dL, 45 - trunc(0.4L * ql)}
             : TNodeMove{4, 210 + trunc(0.8L * dL), 45 - trunc(0.8L * dL) - trunc(0.4L * ql)},
      qb > 0 ? TNodeMove{3, 159 + trunc(0.6L * dM), 96 - trunc(0.5L * qb)}
             : TNodeMove{3, 159 + trunc(0.6L * dM), 96 - trunc(0.6L * dM) - trunc(0.5L * qb)},
      TNodeMove{2, 96 + trunc(0.6L * dM), 159 - trunc(0.6L * dM) - trunc(0.3L * qd)},
      qs > 0 ? TNodeMove{1, 45 + dT, 210 - trunc(0.6L * dT) - trunc(0.3L * qs)}
             : TNodeMove{1, 45 + trunc(0.8L * dT), 210 - trunc(0.5L * dT) - trunc(0.3L * qs)},
  };
}

std::vector<TNodeMove> ContrastMoves(int k) {
  // k = 50 gives 7.5, cut to 7: the nodes become (72, 197) and (183, 58). At k = 0 they lie on the
  // straight line.
  const int t = trunc(0.15L * k);
  return {{2, 65 + t, 190 + t}, {3, 190 - t, 65 - t}};
}

// No value is returned only in curve mode with a preset outside 1..8. Tick dereferences the result
// unchecked, so its own conditions must keep matching these.
std::optional<std::vector<TFixedPoint>> ContrastPanelNodes(const TQuickParams& p) {
  if (p.CurveMode) {
    if (p.Preset < 1 || p.Preset > 8) return std::nullopt;
    std::vector<TFixedPoint> n = withInserted({{128, 128}});
    for (const TNodeMove& m : kPresets[p.Preset - 1])
      if (m.x >= 0) moveNodes(n, {m});
    return n;
  }
  if (!(p.RegionLights || p.RegionBright || p.RegionDark || p.RegionShadows)) return resetNodes();
  std::vector<TFixedPoint> n = withInserted({{96, 159}, {159, 96}});
  moveNodes(n, RegionMoves(p));
  return n;
}

bool Tick(const TIEBitmap& opening, const TQuickParams& p, TIEBitmap& out, QString* error,
          const std::function<void(int)>& progress) {
  auto report = [&progress](int percent) {
    if (progress) progress(percent);
  };
  // Starting from the opening picture each time keeps repeated ticks from adding up. It must not
  // be the same object as out, which is changed below.
  out = opening;
  if (out.IsEmpty()) return true;
  if (out.PixelFormat() != ie24RGB) out.ConvertTo(ie24RGB);
  if (p.Saturation != 0) IESaturateBitmap(out, out, trunc(p.Saturation * 2.55L));
  TIEBitmap lab;
  if (!mytools::SplitLab(out, lab, QLatin1Char('m'), true)) {
    if (error) *error = QStringLiteral("The Lab tables are not available.");
    return false;
  }
  report(10);
  // Stays false when no Lab step ran; the merge is then skipped and out keeps its RGB pixels
  // without a conversion through Lab.
  bool changed = false;
  // Tint and temperature: the a and b planes, once.
  for (auto [channel, pos] : {std::pair{1, p.Tint}, std::pair{2, p.Temperature}}) {
    if (pos == 0) continue;
    std::vector<TFixedPoint> n = resetNodes();
    moveNodes(n, ColourCastMoves(pos));
    mapPlane(lab, channel, lutOf(n));
    changed = true;
  }
  report(30);
  // The lightness steps on L, one table.
  TLUT8 light;
  for (int v = 0; v < 256; ++v) light[size_t(v)] = uint8_t(v);
  // Chains tables by lookup: if light maps 100 to 120 and next maps 120 to 130, light[100] becomes
  // 130.
  auto follow = [&light](const TLUT8& next) {
    for (uint8_t& v : light) v = next[v];
  };
  for (const TLightStep& step : LightnessSteps(p)) {
    std::vector<TFixedPoint> n = resetNodes();
    moveNodes(n, step.moves);
    follow(lutOf(n));
    changed = true;
  }
  report(50);
  // The contrast-curve panel.
  auto flushLight = [&] {
    mapPlane(lab, 0, light);
    // Back to the identity, or the next flush would apply the same lightness steps a second time.
    for (int v = 0; v < 256; ++v) light[size_t(v)] = uint8_t(v);
  };
  report(70);
  if (p.CurveMode) {
    if (p.Preset >= 1 && p.Preset <= 8) {
      follow(lutOf(*ContrastPanelNodes(p)));
      changed = true;
    } else if (p.Preset >= 9 || (p.Preset <= 0 && p.UserCurve)) {
      // A saved curve (read again every tick; gone: the curve stays straight) or the user's own.
      TIntensityCurveModel file;
      const TIntensityCurveModel* curve = p.UserCurve;
      if (p.Preset >= 9) {
        // A preset from 9 up never falls back to the user's curve, even when its file cannot be
        // loaded.
        curve = nullptr;
        if (QFileInfo(p.PresetFile).isFile() && file.LoadFromFile(p.PresetFile)) curve = &file;
      }
      if (curve) {
        // This curve works on the Lab picture itself, so the lightness steps collected so far must
        // be in the pixels first.
        flushLight();
        curve->Apply(lab, lab);
        changed = true;
      }
    }
  } else if (p.RegionLights || p.RegionBright || p.RegionDark || p.RegionShadows) {
    follow(lutOf(*ContrastPanelNodes(p)));
    changed = true;
  }
  // The noise and sharpening filters read the L pixels, so no lightness step may still be waiting
  // in the table.
  flushLight();
  // Noise: colour (a, b), then luminance (L); radii in tenths.
  const mytools::TBlurDiffChannels ab = mytools::bdGreen | mytools::bdBlue;
  for (auto [radius, strength, threshold, channels] :
       {std::tuple{p.ColourRadius, p.ColourStrength, p.ColourThreshold, ab},
        std::tuple{p.LumRadius, p.LumStrength, p.LumThreshold, mytools::TBlurDiffChannels(mytools::bdRed)}}) {
    // Radii count tenths, so 15 means 1.5; zero or less switches this pass off.
    if (radius <= 0) continue;
    if (p.NoiseFilter == 0)
      mytools::BlurSelectedChannels(lab, {.Channels = channels, .Median = false, .Threshold = 0, .Radius = radius / 10.0});
    else
      mytools::SmoothByThreshold(lab, {.Channels = channels, .Threshold = threshold, .Mixing = double(strength),
                                       .Radius = radius / 10.0});
    changed = true;
  }
  report(90);
  if (p.SharpRadius > 0) {
    mytools::LocalContrastUSM(lab, {.Threshold = p.SharpThreshold, .Radius = p.SharpRadius / 10.0,
                                    .DarkStrength = double(p.SharpStrength), .LightStrength = double(p.SharpStrength)});
    changed = true;
  }
  // A table pass of its own, since the filters have changed L since the last flush. The two nodes
  // inserted at the centre are the ones ContrastMoves spreads apart.
  if (p.Contrast != 0) {
    std::vector<TFixedPoint> n = withInserted({{128, 128}, {128, 128}});
    moveNodes(n, ContrastMoves(p.Contrast));
    mapPlane(lab, 0, lutOf(n));
    changed = true;
  }
  if (changed && !mytools::MergeLab(lab, out, QStringLiteral("m"))) {
    // Drops the saturation already applied to out, so a failed merge leaves the opening picture.
    out = opening;
    if (error) *error = QStringLiteral("The Lab tables are not available.");
    return false;
  }
  if (p.Vibrance != 0) mytools::ApplySaturationCurve(out, p.Vibrance);
  // The square root makes the radius grow ever more slowly with the slider: 25 gives a high-pass
  // radius of 5, and -25 a blur of 5 / 5 = 1.
  if (p.Clarity > 0)
    mytools::HighPassBlend(out, {.Blend = mytools::THighPassBlend::SoftLight, .Threshold = 0, .Opacity = 80,
                                 .Radius = std::sqrt(double(p.Clarity))});
  else if (p.Clarity < 0)
    IEBlur(out, std::sqrt(double(-p.Clarity)) / 5);
  return true;
}

}  // namespace quickcorr
