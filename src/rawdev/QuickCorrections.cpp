/*
 * Turns slider values into successive curve applications on a 24-bit copy of the developed
 * picture, then blurs or sharpens that copy and ends with saturation and vibrance. Each block of
 * sliders reads the picture left by the block before it, so the order of the blocks decides the
 * result. The caller's curve is reset at the start and keeps the points of the last step run
 * afterwards.
 */
#include "rawdev/QuickCorrections.h"

#include "imagepack/IEBlur.h"
#include "imagepack/IEColorOps.h"
#include "mytools/MyTools.h"
#include "vcl/Numbers.h"

namespace rawdev {

namespace {

// trunc: the fraction dropped toward zero, in extended precision (0.9 x 255
// and the like must not land one below a whole number).
int trunc(long double v) { return int(v); }

class TCurveSteps {
public:
  TCurveSteps(TIntensityCurveModel& curve, TIEBitmap& work, const TCurveTrace& trace)
      : curve_(curve), work_(work), trace_(trace) {}
  // Point p of channel 0 becomes in -> out.
  void Move(int p, int in, int out) { curve_.MovePointsAnywhere(p, in, 255 - out); }
  // The model's Y axis runs downward, hence 255 - out: output 210 is stored as 45.
  void Add(int in, int out) { curve_.AddPointsAnywhere(in, 255 - out); }
  // The work picture through the curve from the step's source.
  void Apply() {
    curve_.Apply(source_, work_);
    if (trace_) trace_(step_, CurvePoints(curve_, 0));
  }
  // Must come before the step's first Apply. The copy taken here makes repeated Apply calls in one
  // step start from the same picture instead of adding up.
  void Begin(int step) {
    step_ = step;
    source_ = work_;
  }

private:
  TIntensityCurveModel& curve_;
  TIEBitmap& work_;
  const TCurveTrace& trace_;
  TIEBitmap source_;
  int step_ = 0;
};

}  // namespace

std::vector<QPoint> CurvePoints(const TIntensityCurveModel& curve, int channel) {
  std::vector<QPoint> out;
  for (const TFixedPoint& p : curve.Nodes(channel)) out.emplace_back(p.X >> 16, 255 - (p.Y >> 16));
  return out;
}

TQuickResult RunQuickCorrections(const TIEBitmap& developed, const TQuickSliders& s, TIntensityCurveModel& curve,
                                 const TCurveTrace& trace, const std::function<void(int)>& progress) {
  auto tell = [&](int p) {
    if (progress) progress(p);
  };
  TQuickResult r;
  // With no slider active this untouched copy is the result, in its own pixel format; only the
  // work copy is converted.
  r.picture = developed;
  TIEBitmap work = developed;
  if (work.PixelFormat() != ie24RGB) work.ConvertTo(ie24RGB);
  tell(10);
  // Neutral curves in every channel; the corrections work on all colours.
  curve.ResetCurve();
  for (int c = TIntensityCurveModel::Channels - 1; c >= 0; --c) curve.SetEdited(c, false);
  curve.SetChannel(0);
  tell(50);
  TCurveSteps steps(curve, work, trace);
  bool used = false;
  if (s.highlights > 0) {
    steps.Begin(3);
    // At 50 the cut is 20, so 210 goes to 190 while 60 stays put.
    const int e = trunc(0.4L * s.highlights);
    steps.Move(2, 210, 210 - e);
    steps.Move(1, 60, 60);
    steps.Apply();
    used = true;
  }
  if (s.fillLight > 0) {
    steps.Begin(4);
    steps.Move(2, 192, 192 + trunc(0.1L * s.fillLight));
    steps.Move(1, 50, 50 + trunc(0.8L * s.fillLight));
    steps.Apply();
    used = true;
  }
  if (s.exposure != 0) {
    steps.Begin(5);
    const int t = trunc(1.5L * s.exposure);
    if (s.exposure < 0) {
      steps.Move(2, 255, 255 - std::abs(t));
      steps.Move(1, std::abs(t), 0);
    } else {
      steps.Move(2, 255 - t, 255);
      steps.Move(1, 0, t);
    }
    steps.Apply();
    used = true;
  }
  if (s.white < 250 || s.black > 0) {
    steps.Begin(6);
    steps.Move(1, trunc(0.9L * s.black), 0);
    steps.Apply();
    steps.Move(2, 255 - trunc(0.9L * (255 - s.white)), 255);
    // Reads the same source as the Apply above, so it replaces that result; what counts is the
    // curve with both ends moved. Black 20 and white 235 give 18 -> 0 and 237 -> 255.
    steps.Apply();
    used = true;
  }
  if (s.brightness != 0) {
    steps.Begin(7);
    const int e = trunc(0.02L * s.brightness);
    if (s.brightness < 0) steps.Move(2, 255, 255 - std::abs(e));
    else steps.Move(2, 255 - e, 255);
    const int m = trunc(0.45L * s.brightness);
    steps.Move(1, 175 - m, 175 + m);
    steps.Apply();
    used = true;
  }
  if (s.contrast != 0) {
    steps.Begin(8);
    steps.Move(1, 0, 0);
    steps.Move(2, 255, 255);
    // Three extra nodes let indices 1 to 4 all lie between the ends; nodes 2 and 3 then get their
    // final place from c below.
    for (int i = 0; i < 3; ++i) steps.Add(128, 128);
    steps.Move(4, 240, 240);
    steps.Move(3, 185, 185);
    steps.Move(2, 70, 70);
    steps.Move(1, 15, 15);
    const int c = trunc(0.2L * s.contrast);
    steps.Move(3, 170 - c, 170 + c);
    steps.Move(2, 85 + c, 85 - c);
    steps.Apply();
    used = true;
  }
  tell(70);
  if (s.clarity < 0) {
    IEBlur(work, std::abs(s.clarity) / 10.0);
    used = true;
  } else if (s.clarity > 0) {
    mytools::TUnsharpParams p;
    p.Radius = s.clarity / 6.0;
    mytools::UnsharpMaskView(work, p);
    used = true;
  }
  tell(90);
  // Saturation alone also switches to the 24-bit work copy, but leaves curveUsed false.
  if (used || s.saturation != 0) {
    r.picture = work;
    if (s.saturation != 0) {
      const TIEBitmap from = r.picture;
      mytools::SaturateBitmap(r.picture, from, trunc(2.55L * s.saturation));
    }
  }
  if (s.vibrance != 0) mytools::ApplySaturationCurve(r.picture, s.vibrance);
  r.curveUsed = used;
  tell(0);
  return r;
}

}  // namespace rawdev
