#include "app/Imageprocessing_Unit.h"

#include <algorithm>
#include <optional>

#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "imagepack/TImageEnProc.h"
#include "layers/GradientMap.h"
#include "mytools/MyTools.h"
#include "vcl/Numbers.h"
#include "video/SlideShow.h"

QChar EditChannel = QLatin1Char('A');
bool MaskEditActive = false;
bool GrayLayerActive = false;
TOpaqueBounds OpaqueBounds;

bool IsSingleChannel(QChar c) {
  switch (c.unicode()) {
    case 'B': case 'C': case 'G': case 'K': case 'L': case 'M': case 'R': case 'Y': case 'a': case 'b':
      return true;
    default:
      return false;
  }
}

TRunnerViews& RunnerViews() {
  static TRunnerViews views;
  return views;
}

TRunnerHooks& RunnerHooks() {
  static TRunnerHooks hooks;
  return hooks;
}

namespace runner {
namespace {

constexpr TRGB kWhite{255, 255, 255};

TRGB* workRow(TRuleContext& c, int y) { return reinterpret_cast<TRGB*>(c.work->ScanLine(y)); }

// The source row of the rule's view, or null when the view does not reach it.
const TRGB* sourceRow(const TRuleContext& c, int sy) {
  if (!c.source || sy < 0 || sy >= c.source->Height()) return nullptr;
  return reinterpret_cast<const TRGB*>(c.source->ScanLine(sy));
}

// Copies whole pixels from source row sy starting at source column sx0.
void copyFromSource(TRuleContext& c, int y, int sx0, int sy) {
  const TRGB* s = sourceRow(c, sy);
  if (!s) return;
  TRGB* w = workRow(c, y);
  const int x0 = std::max(0, -sx0);
  const int x1 = std::min(c.work->Width(), c.source->Width() - sx0);
  for (int x = x0; x < x1; ++x) w[x] = s[sx0 + x];
}

// Dialog results laid out like the work bitmap.
void copyAtWork(TRuleContext& c, int y) { copyFromSource(c, y, 0, y); }
// The levels view holds the whole layer: the work area's pixels at their place.
void copyLevels(TRuleContext& c, int y) { copyFromSource(c, y, c.left, c.top + y); }

void copyMask(TRuleContext& c, int y) {
  copyFromSource(c, y, 0, y);
  if (!sourceRow(c, y)) return;
  uint8_t* a = c.work->AlphaScanLine(y);
  const int n = std::min(c.work->Width(), c.source->Width());
  std::fill(a, a + n, uint8_t(255));
}

// Filter results in the scratch view, laid out like the layer. While one
// colour channel of RGB is edited only that channel is taken over.
void copyScratchChannel(TRuleContext& c, int y) {
  const TRGB* s = sourceRow(c, c.top + y);
  if (!s) return;
  TRGB* w = workRow(c, y);
  const int x0 = std::max(0, -c.left);
  const int x1 = std::min(c.work->Width(), c.source->Width() - c.left);
  const char ch = char(c.channel.unicode());
  for (int x = x0; x < x1; ++x) {
    const TRGB& p = s[c.left + x];
    switch (ch) {
      case 'R': w[x].r = p.r; break;
      case 'G': w[x].g = p.g; break;
      case 'B': w[x].b = p.b; break;
      default: w[x] = p;
    }
  }
}

// Gradient map: the scratch view's row 0 holds the 256 colours of the map.
void gradientMap(TRuleContext& c, int y) {
  TRGB* w = workRow(c, y);
  const uint8_t* a = c.work->AlphaScanLine(y);
  const TRGB* strip = sourceRow(c, 0);
  GradientMapRow(w, a, c.work->Width(), strip, strip ? c.source->Width() : 0);
}

void redEyeGreen(TRuleContext& c, int y) {
  TRGB* w = workRow(c, y);
  for (int x = 0; x < c.work->Width(); ++x) {
    int hue, sat;
    RedEyeHueSat(w[x], hue, sat);
    if ((hue < 30 && sat > 30) || hue > 330) w[x].r = w[x].b = w[x].g;
  }
}

void reTransparency(TRuleContext& c, int y) {
  TRGB* w = workRow(c, y);
  uint8_t* a = c.work->AlphaScanLine(y);
  for (int x = 0; x < c.work->Width(); ++x) {
    a[x] = 255;
    w[x] = kWhite;
  }
}

void fillTransparent(TRuleContext& c, int y) {
  const uint8_t* ca = static_cast<const TIEBitmap*>(c.work)->AlphaScanLine(y);
  if (!ca) return;  // an opaque layer has nothing to fill
  TRGB* w = workRow(c, y);
  uint8_t* a = c.work->AlphaScanLine(y);
  const TRGB fill = TColor2TRGB(c.backColor);
  for (int x = 0; x < c.work->Width(); ++x)
    if (a[x] < 255) {
      w[x] = fill;
      a[x] = 255;
    }
}

// Every second row darkened to half.
void scanlines(TRuleContext& c, int y) {
  if ((y & 1) == 0) return;
  uint8_t* p = c.work->ScanLine(y);
  for (int i = 0, n = c.work->Width() * 3; i < n; ++i) p[i] = uint8_t(p[i] >> 1);
}

// Every second row lightened halfway to white.
void scanlinesLight(TRuleContext& c, int y) {
  if ((y & 1) == 0) return;
  uint8_t* p = c.work->ScanLine(y);
  for (int i = 0, n = c.work->Width() * 3; i < n; ++i) p[i] = uint8_t(p[i] + (255 - p[i]) / 2);
}

// Displacement: the displaced picture's transparent pixels make the layer
// transparent; undefined areas are filled with a colour on request.
void displace(TRuleContext& c, int y) {
  const TIEBitmap* d = c.source;
  TRGB* w = workRow(c, y);
  uint8_t* a = c.work->AlphaScanLine(y);
  const int py = c.top + y;
  const uint8_t* da = (d && py >= 0 && py < d->Height()) ? d->AlphaScanLine(py) : nullptr;
  const bool fill = c.views && c.views->UndefinedAreaIndex == 0;
  const TRGB fillColor = TColor2TRGB(c.views ? c.views->UndefinedAreaColor : 0xFFFFFF);
  for (int x = 0; x < c.work->Width(); ++x) {
    const int px = c.left + x;
    if (da && px >= 0 && px < d->Width() && da[px] == 0) a[x] = 0;
    if (fill && a[x] == 0) {
      a[x] = 255;
      w[x] = fillColor;
    }
  }
}

// The opaque bounds of a rotated layer, tightened by one pixel on each side
// so that the anti-aliased rim is cut away.
void opaqueBounds(TRuleContext& c, int y) {
  if (!c.bounds) return;
  const uint8_t* a = static_cast<const TIEBitmap*>(c.work)->AlphaScanLine(y);
  TOpaqueBounds& b = *c.bounds;
  const int py = c.top + y;
  for (int x = 0; x < c.work->Width(); ++x) {
    if (a && a[x] == 0) continue;
    const int px = c.left + x;
    if (px < b.Left) b.Left = px + 1;
    if (py < b.Top) b.Top = py + 1;
    if (px > b.Right) b.Right = px - 1;
    if (py > b.Bottom) b.Bottom = py - 1;
  }
}

// Neighbour spreading: each unchanged pixel (from the scratch copy) is offered
// to its eight neighbours; beyond the area's edge a neighbour is the pixel's
// own row or column. One pass grows the light (or dark) areas by one pixel.
template <bool Light>
void spread(TRuleContext& c, int y) {
  const TRGB* s = sourceRow(c, c.top + y);
  if (!s) return;
  const int w = c.work->Width(), h = c.work->Height();
  TRGB* up = workRow(c, y > 0 ? y - 1 : y);
  TRGB* row = workRow(c, y);
  TRGB* down = workRow(c, y + 1 < h ? y + 1 : y);
  auto offer = [](TRGB& n, const TRGB& v) {
    if (Light ? (v.r > n.r && v.g > n.g && v.b > n.b) : (v.r < n.r && v.g < n.g && v.b < n.b)) n = v;
  };
  const int x0 = std::max(0, -c.left);
  const int x1 = std::min(w, c.source->Width() - c.left);
  for (int x = x0; x < x1; ++x) {
    const TRGB v = s[c.left + x];
    const int l = x > 0 ? x - 1 : x, r = x + 1 < w ? x + 1 : x;
    offer(row[l], v);
    offer(row[r], v);
    offer(up[l], v);
    offer(up[x], v);
    offer(up[r], v);
    offer(down[l], v);
    offer(down[x], v);
    offer(down[r], v);
  }
}

// The edited channel goes back into the palette's channel view, which shows
// the whole picture: at the picture pixel of each work pixel (an action layer
// made from a selection lies inside the picture at its own place).
void channelWriteBack(TRuleContext& c, int y) {
  if (!c.views) return;
  const TRGB* w = reinterpret_cast<const TRGB*>(static_cast<const TIEBitmap*>(c.work)->ScanLine(y));
  const char ch = char(c.channel.unicode());
  TIEBitmap* target = ch == 'X' ? c.views->ChannelAlpha : c.views->ChannelRGB;
  if (!target || target->IsEmpty()) return;
  int byte;  // 0 = B, 1 = G, 2 = R, 3 = all three
  switch (ch) {
    case 'X': byte = 3; break;
    case 'R': case 'C': case 'K': case 'L': byte = 2; break;
    case 'G': case 'M': case 'a': byte = 1; break;
    case 'B': case 'Y': case 'b': byte = 0; break;
    default: return;
  }
  const int py = c.layerPosY + c.top + y, px0 = c.layerPosX + c.left;
  if (py < 0 || py >= target->Height()) return;
  const int x0 = std::max(0, -px0);
  const int x1 = std::min(c.work->Width(), target->Width() - px0);
  if (target->PixelFormat() == ie24RGB) {
    TRGB* t = reinterpret_cast<TRGB*>(target->ScanLine(py));
    for (int x = x0; x < x1; ++x) {
      TRGB& d = t[px0 + x];
      switch (byte) {
        case 0: d.b = w[x].b; break;
        case 1: d.g = w[x].g; break;
        case 2: d.r = w[x].r; break;
        default: d = w[x];
      }
    }
  } else if (target->PixelFormat() == ie8g) {
    // A grey channel view holds the channel itself.
    uint8_t* t = target->ScanLine(py);
    for (int x = x0; x < x1; ++x) {
      const TRGB& p = w[x];
      t[px0 + x] = byte == 0 ? p.b : byte == 1 ? p.g : p.r;
    }
  }
}

const TIEBitmap* viewFor(TRuleSource s, const TRunnerViews& v) {
  switch (s) {
    case TRuleSource::ShadowsHighlights: return v.ShadowsHighlights;
    case TRuleSource::Posterize: return v.Posterize;
    case TRuleSource::Scratch: return v.Scratch;
    case TRuleSource::Levels: return v.Levels;
    case TRuleSource::Mask: return v.Mask;
    case TRuleSource::Displacement: return v.Displacement;
    case TRuleSource::None: break;
  }
  return nullptr;
}

}  // namespace

const std::vector<TPixelRule>& PixelRules() {
  using S = TRuleSource;
  static const std::vector<TPixelRule> rules = {
      {"TiefenLichter", S::ShadowsHighlights, false, copyAtWork},
      {"TW_Stufen", S::Posterize, false, copyLevels},
      {"BewUnscharf", S::Scratch, false, copyAtWork},
      {"Tonwertkor", S::Levels, false, copyLevels, true},
      {"Maske", S::Mask, true, copyMask},
      {"USMsharpen", S::Scratch, false, copyScratchChannel},
      {"USM+sharpen", S::Scratch, false, copyScratchChannel},
      {"USM+movingsharpen", S::Scratch, false, copyScratchChannel},
      {"Pixeldistribution", S::Scratch, false, copyScratchChannel},
      {"Relief", S::Scratch, false, copyScratchChannel},
      {"Verlaufsumsetzung", S::Scratch, false, gradientMap},
      {"RedeyeGreen", S::None, false, redEyeGreen},
      {"ReTransparenz", S::None, true, reTransparency},
      {"FillTransparent", S::None, false, fillTransparent},
      {"Scanlines", S::None, false, scanlines},
      {"Scanlines1", S::None, false, scanlinesLight},
      {"Versetzennew", S::Displacement, true, displace},
      {"Skew_RotTransRect", S::None, false, opaqueBounds},
      {"DarkArea", S::Scratch, false, spread<false>},
      {"LightArea", S::Scratch, false, spread<true>},
      {"Re_Channels", S::None, false, channelWriteBack},
  };
  return rules;
}

const TPixelRule* FindPixelRule(const QString& name) {
  for (const TPixelRule& r : PixelRules())
    if (name == QLatin1String(r.name)) return &r;
  return nullptr;
}

const std::vector<TBeforeLoopHook>& BeforeLoopHooks() {
  static const std::vector<TBeforeLoopHook> hooks = {
      {"HochpassSharpen", &TRunnerHooks::RenderHighPass},
  };
  return hooks;
}

const std::function<void()>* BeforeLoopHook(const QString& name, const TRunnerHooks& hooks) {
  for (const TBeforeLoopHook& h : BeforeLoopHooks())
    if (name == QLatin1String(h.name)) return hooks.*h.hook ? &(hooks.*h.hook) : nullptr;
  return nullptr;
}

void RedEyeHueSat(TRGB p, int& hue, int& sat) {
  // The integer HSV model of the colour dialogs.
  int value;
  IERGBToIntHSV(p.r, p.g, p.b, hue, sat, value);
}

bool RunStep(TImageEnProc& proc, const QString& name, bool runLoop, bool autoUndo, TRunEnv& env, TRunOutcome* out,
             TIEEditScope* open) {
  TIELayerList* layers = proc.Layers();
  if (!layers) return false;
  proc.AutoUndo = IsSingleChannel(env.Channel) ? false : (autoUndo && !env.MaskEditActive);

  TIELayer& layer = layers->CurrentLayer();
  const bool grayBefore = layer.IsImageLayer() && layer.Bitmap().PixelFormat() == ie8g;
  if (out) out->GrayBefore = grayBefore;

  const TPixelRule* named = FindPixelRule(name);
  const TPixelRule* rule = runLoop ? named : nullptr;
  if (!layer.IsImageLayer() || layer.Bitmap().IsEmpty()) return false;
  // The undo step holds the layer as it was, before the conversion to 24 bits.
  TIEEditScope step(proc, name, proc.AutoUndo);
  // A rule that makes pixels transparent needs a plane before the work copy is taken.
  if (rule && rule->writesAlpha) layer.Bitmap().EnsureAlphaChannel(255);

  const TIEMask* sel = proc.Selection() ? proc.Selection() : env.Selection;
  QRect area;
  TIEBitmap* bmp = nullptr;
  TImageEnProc work(layers, nullptr);
  TIEMask selection;
  if (rule) {
    // The pixel work runs on its own processing object over the same layers, so
    // the selection can come from the canvas whatever proc has attached.
    if (sel) selection = *sel;
    work.Attach(layers, sel ? &selection : nullptr);
    work.AutoUndo = false;
    bmp = work.BeginImageProcessing(name, &area);
    if (!bmp) return false;
  } else {
    // Only a caption (or rows without a rule): nothing is written back, so the
    // layer keeps sharing its pixels with the undo step just recorded.
    TIEBitmap& b = layer.Bitmap();
    if (b.PixelFormat() != ie24RGB) b.ConvertTo(ie24RGB);
    area = b.Rect();
    if (sel && !sel->IsEmpty()) {
      const QRect box = sel->BoundingBox().translated(-layer.PosX, -layer.PosY).intersected(b.Rect());
      if (!box.isEmpty()) area = box;
    }
  }
  if (out) out->Area = area;
  if (env.BeforeLoop) env.BeforeLoop();

  if (runLoop) {
    TRuleContext c;
    TIEBitmap source;  // the rule's view as 24-bit pixels (shares when it is already)
    if (rule) {
      c.work = bmp;
      c.left = area.left();
      c.top = area.top();
      c.layerWidth = layers->CurrentLayer().Bitmap().Width();
      c.layerHeight = layers->CurrentLayer().Bitmap().Height();
      c.layerPosX = layers->CurrentLayer().PosX;
      c.layerPosY = layers->CurrentLayer().PosY;
      c.channel = env.Channel;
      c.views = env.Views;
      c.backColor = env.BackColor;
      c.bounds = env.Bounds;
      if (rule->source != TRuleSource::None && env.Views) {
        if (const TIEBitmap* v = viewFor(rule->source, *env.Views); v && !v->IsEmpty()) {
          source = *v;
          if (source.PixelFormat() != ie24RGB) source.ConvertTo(ie24RGB);
          c.source = &source;
        }
      }
    }
    const int y1 = 0, y2 = area.height();
    const long double step = y2 > y1 ? 100.0L / (y2 - y1) : 0;
    for (int y = y1; y < y2; ++y) {
      const int pos = int(vcl::Trunc((y - y1 + 1) * step));
      if (pos != env.ProgressPosition) {
        env.ProgressPosition = pos;
        if (env.Progress) env.Progress(pos);
      }
      if (rule) rule->row(c, y);
    }
  }

  if (rule) work.EndImageProcessing();

  // Levels on a grey layer: the dialog's grey result replaces the layer.
  if (named && named->greyTakesView && grayBefore && env.Views) {
    if (const TIEBitmap* v = viewFor(named->source, *env.Views); v && !v->IsEmpty()) {
      TIEBitmap g = *v;
      g.ConvertTo(ie8g);
      layers->CurrentLayer().SetBitmap(g, false);
    }
  }
  if (open) *open = std::move(step);
  else step.Commit();
  return true;
}

}  // namespace runner

bool RunPixelOperation(const QString& Name, bool RunLoop, bool AutoUndo, TIEEditScope* open) {
  if (!Form1 || !Form1->Active_Child(true)) return false;
  TMDIChild* c = ActiveChild;
  if (Form1->DocumentBusy(c)) return false;
  // Both are asked, in this order, before either answer counts.
  const bool image = mytools::IsImageLayer(c->Layers());
  const bool pasteOK = Form1->SelPasteOK();
  if (!image || !pasteOK || !ActiveChild) return false;
  TImageEnVect* v = c->ImageEnVect;

  // The wait cursor goes before the repaint, and also when a rule or hook throws.
  std::optional<mytools::TBusyCursor> cursor;
  cursor.emplace();
  runner::TRunEnv env;
  env.Channel = EditChannel;
  env.MaskEditActive = MaskEditActive;
  env.Selection = &v->Selection().Mask();
  env.Views = &RunnerViews();
  env.BackColor = uint32_t(Form1->back_color);
  env.Bounds = &OpaqueBounds;
  env.ProgressPosition = Form1->ProgressBar1 ? Form1->ProgressBar1->Position() : 0;
  env.Progress = [](int p) { Form1->Set_Progressbar1(p); };
  if (const auto* hook = runner::BeforeLoopHook(Name, RunnerHooks())) env.BeforeLoop = *hook;
  runner::TRunOutcome out;
  TIEEditScope step;
  const bool begun = runner::RunStep(c->Proc(), Name, RunLoop, AutoUndo, env, &out, &step);
  GrayLayerActive = out.GrayBefore;
  if (!begun) return false;
  if (RunnerHooks().RepaintAlphaView) RunnerHooks().RepaintAlphaView();
  cursor.reset();
  Form1->Set_Progressbar1(0);
  // One repaint of the whole canvas: the compositor clips it to what changed.
  v->LockPaint();
  c->PictureChanged();
  v->UnlockPaint();
  if (IsSingleChannel(EditChannel) && RunnerHooks().ReselectChannel) RunnerHooks().ReselectChannel(EditChannel);
  if (open) *open = std::move(step);
  else step.Commit();
  return true;
}

bool RunScratchOperation(const TScratchBorrow& scratch, const QString& name, bool autoUndo) {
  if (!scratch) return false;
  struct TShown {
    explicit TShown(const TIEBitmap* p) { RunnerViews().Scratch = p; }
    ~TShown() { RunnerViews().Scratch = nullptr; }
  } shown(&scratch.Picture());
  return RunPixelOperation(name, true, autoUndo);
}
