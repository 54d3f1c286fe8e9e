/*
 * Turns seven slider values into one 256-entry lightness table and applies it to a picture's L
 * plane. TLCurves computes node lists for up to three curves, shapes a single curve model with
 * each list in turn and chains the resulting tables. ComputeOn reads the sliders, splits the
 * picture to Lab, maps L, merges it back and changes the saturation last, on the RGB result. If a
 * step fails it stops there, and the later steps are skipped.
 */
#include "adjust/TL_Unit.h"

#include <QLayout>

#include "adjust/IntensityCurve.h"
#include "adjust/Kontrast_Unit.h"
#include "adjust/tw_new.h"
#include "imagepack/IEColorOps.h"
#include "vcl/Dialogs.h"
#include "vcl/Numbers.h"

int TLPreviewCountdown = 0;

namespace {

int trunc(long double v) { return int(vcl::Trunc(v)); }

// Shadows and highlights: nodes at the ends of the two tone widths b and
// d = 255 - c, or, when the two ranges meet, one node in their middle.
std::vector<TTLNode> shadowsHighlightsNodes(const TTLParams& p) {
  // With both widths at 75, b and c are 112 and d is 143, so the ranges stay apart. Strength 50
  // then gives lo = 28 and the nodes (32,60), (112,112), (143,143) and, with highlight strength 0,
  // (223,223). The nodes at b and d lie on the diagonal and hold the midtones in place.
  int b = trunc(p.TT * 1.5L);
  const int c = trunc(p.TL * 1.5L), d = 255 - c;
  // The lifted node sits at w * w / 270 for narrow widths, for example 20 for w = 75, and at 32
  // above 90. The highlight side mirrors this from 255: c = 75 gives 234.
  auto foot = [](int w) { return w <= 90 ? trunc(w / (270.0L / w)) : 32; };
  if (b < d - 20) {
    const int f = foot(b), lo = trunc(p.ST * (long double)b / 200.0L);
    const int l = d >= 165 ? trunc(255.0L - c / (270.0L / c)) : 223, m = trunc(p.SL * (long double)c / 200.0L);
    return {{f, f + lo}, {b, b}, {d, d}, {l, l - m}};
  }
  // Works for a gap as well as an overlap: b = 150 and d = 105 give 128, b = 135 and d = 140 give
  // 137. The divisor 180 below makes the same strength act more strongly than the 200 used for
  // separate ranges.
  b -= (b - d) / 2;  // integer division towards zero
  const int f = foot(b), lo = trunc(p.ST * (long double)b / 180.0L), h = 255 - b;
  const int l = b >= 165 ? trunc(255.0L - h / (270.0L / h)) : 223, m = trunc(p.SL * (long double)h / 180.0L);
  return {{f, f + lo}, {b, b}, {l, l - m}};
}

}  // namespace

// On false, out may already hold node lists and a partly built table, so the caller must discard
// it.
bool TLCurves(const TTLParams& p, TTLCurves& out, QString* error) {
  out = {};
  out.shadowsHighlights = shadowsHighlightsNodes(p);
  // At 0 the middle nodes would still lie one level under the diagonal, so the curve is left out.
  // 100 gives lo = 28 and the outputs 51, 127 and 203.
  if (p.MK != 0) {
    const int lo = trunc(p.MK / 3.5L);
    out.midtoneContrast = {{0, 0}, {80, 79 - lo}, {128, 127}, {176, 175 + lo}, {255, 255}};
  }
  if (p.MH != 0) {
    // The outer nodes move a third as far as the middle one: 100 gives lo = 29 and the outputs 88,
    // 156 and 184.
    const int lo = trunc(p.MH / 3.4L);
    out.midtoneBrightness = {{32, 32}, {80, 79 + lo / 3}, {128, 127 + lo}, {176, 175 + lo / 3}, {223, 223}};
  }
  // One model, channel 1 (the L plane): each curve gets its nodes added at
  // the middle of the curve before it, then moved to their places.
  TIntensityCurveModel model;
  model.ResetCurve();
  model.SetChannel(1);
  for (int v = 0; v < 256; ++v) out.lightness[size_t(v)] = uint8_t(v);
  for (const std::vector<TTLNode>* nodes : {&out.shadowsHighlights, &out.midtoneContrast, &out.midtoneBrightness}) {
    if (nodes->empty()) continue;
    // The 2 counts the channel's end nodes. Nodes are added but not removed between curves, which
    // works because the lists do not get shorter: 3 or 4 nodes, then 5, then 5. A shorter later
    // list would leave nodes of the previous curve in place.
    while (model.Nodes(1).size() < nodes->size() + 2)
      if (!model.AddPointsAnywhere(128, 128, error)) return false;
    for (size_t i = 0; i < nodes->size(); ++i) {
      const TTLNode n = (*nodes)[i];
      // Index 0 is the first end node, hence i + 1. The model's vertical axis runs downward: the
      // node (32,60) is moved to 32, 195.
      model.MovePointsAnywhere(int(i) + 1, std::clamp(n.input, 0, 255), 255 - std::clamp(n.output, 0, 255));
    }
    // The next curve maps what this one made.
    const TLUT8 lut = model.ChannelLUT(1);
    for (uint8_t& v : out.lightness) v = lut[v];
  }
  return true;
}

TTL_Form::TTL_Form(QWidget* owner) : EffectDialog(owner, QStringLiteral("TL_Form"), QStringLiteral("TL")) {
  UsePreviewRule(QStringLiteral("ShadowsHighlights"));
  UseCountdown(TLPreviewCountdown);
  SetPlaceDefaults(125, 800);
  setWindowTitle(QStringLiteral("Tiefen / Lichter"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  resize(800, 560);
  // A strength, midtone or saturation slider goes to 0 on a right click;
  // the two widths keep their place.
  auto slider = [this](const char* group, const char* label, const char* name, int min, int max, int def,
                       const char* key, const char* hint, bool resets) {
    if (group) Body()->layout()->addWidget(new vcl::TLabel(Body(), QString::fromUtf8(group)));
    Body()->layout()->addWidget(new vcl::TLabel(Body(), QString::fromUtf8(label)));
    vcl::TAdvTrackBar* s = AddSlider(QString::fromLatin1(name), min, max, def, -1, key);
    s->SetCaption(QStringLiteral("%d %%"));
    s->SetHint(QString::fromUtf8(hint));
    // The right-click target, separate from the start value def: shadow strength opens at 50 but
    // resets to 0. For the widths 0 lies outside their range of 50 to 100.
    s->SetDefaultPosition(0);
    s->ResetOnRightClick = resets;
    return s;
  };
  StTiefen_TrackBar = slider("Tiefen aufhellen ", "Stärke", "StTiefen_TrackBar", 0, 100, 50, "TStrong",
                             "Tiefen aufhellen", true);
  TbrTiefen_TrackBar = slider(nullptr, "Tonbreite", "TbrTiefen_TrackBar", 50, 100, 75, "TTbr",
                              "Tonbreite für Tiefen", false);
  StLichter_TrackBar = slider("Lichter abdunkeln ", "Stärke", "StLichter_TrackBar", 0, 100, 0, "LStrong",
                              "Lichter abdunkeln", true);
  TbrLichter_TrackBar = slider(nullptr, "Tonbreite", "TbrLichter_TrackBar", 50, 100, 75, "LTbr",
                               "Tonbreite für Lichter", false);
  Mittelton_TrackBar = slider("Mitteltonkorrektur", "Kontrast", "Mittelton_TrackBar", -100, 100, 0, nullptr,
                              "Mitteltonkontrast korrigieren", true);
  MTHelligkeit_Trackbar = slider(nullptr, "Helligkeit", "MTHelligkeit_Trackbar", -100, 100, 0, nullptr,
                                 "Mitteltonhelligkeit korrigieren", true);
  Farbe_AdvTrackBar = slider(nullptr, "Farbe", "Farbe_AdvTrackBar", -100, 100, 0, nullptr,
                             "Farbsättigung korrigieren", true);
  Autofit_AdvOfficeCheckBox = AddAutofitPreview(this, Body());
  // The box itself stays hidden: a click into the view clears it.
  Autofit_AdvOfficeCheckBox->hide();
  Settings().Add({{QStringLiteral("AutoFit"), forms::TKeyType::Bool, true, {}, forms::Bind(Autofit_AdvOfficeCheckBox)}});
  Init();
}

// Filled by position, so the order must match the fields of TTLParams; all are int, and a swap
// would compile unnoticed.
TTLParams TTL_Form::Params() const {
  return {StTiefen_TrackBar->Position(),  TbrTiefen_TrackBar->Position(),    StLichter_TrackBar->Position(),
          TbrLichter_TrackBar->Position(), Mittelton_TrackBar->Position(), MTHelligkeit_Trackbar->Position(),
          Farbe_AdvTrackBar->Position()};
}

void TTL_Form::ComputeOn(TIEBitmap& picture) {
  if (picture.IsEmpty()) return;
  const TTLParams p = Params();
  TTLCurves curves;
  QString error;
  if (!TLCurves(p, curves, &error)) {
    vcl::MessageDlg(error, vcl::TMsgDlgType::mtError, vcl::mbOK);
    return;
  }
  const tone::THooks& h = tone::Hooks();
  if (!h.SplitLab || !h.MergeLabL) return;
  if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
  TIEBitmap lab;
  if (!h.SplitLab(picture, lab)) return;
  TIEChannelTables t;
  // Identity tables for the other two bytes, so only L changes and the colour planes pass through
  // as they are.
  for (int v = 0; v < 256; ++v) t.R[size_t(v)] = t.G[size_t(v)] = t.B[size_t(v)] = uint8_t(v);
  t.R = curves.lightness;  // L is the red byte
  ApplyToneTables(lab, lab, t, nullptr);
  if (!h.MergeLabL(lab, picture)) return;
  // Scales the slider's -100..100 to the range of about -255..255: 50 becomes 127.
  if (p.F != 0) IESaturateBitmap(picture, picture, trunc(p.F * 2.55L));
}
