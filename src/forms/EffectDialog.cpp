// The shared shape of the tool dialogs.
#include "forms/EffectDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <climits>
#include <cmath>

#include "imagepack/IEResample.h"
#include "imagepack/TImageEnProc.h"
#include "imagepack/view/TImageEnView.h"
#include "vcl/Numbers.h"

// Turns changes of a dialog's controls into delayed previews. A rule picked by name sets how long
// a change waits and what a recompute works on: the document itself, a copy in the dialog's own
// view, or just the visible part of that copy. Changes reach ArmPreview, which starts a timer; its
// ticks run down a countdown and end in recompute, which calls Preview or ComputeOn. The rule and
// the controls have to be in place before Init and the first showing, when FormActivate takes the
// source picture; FormClosing stops the timers and puts the document's undo setting back.
bool DialogRepeatApply = false;

namespace effect {

namespace {
using V = TVariant;
using F = TFire;
using R = TRelease;
using P = TViewPress;
// clang-format off
const std::vector<TPreviewRule> kRules = {
  // name                 variant              arm  Timer1 Timer2  fires when               release            zoom resize scroll press         press arm
  {"",                    V::LivePreview,      2,   100,   0,      F::AtMostZeroAfter,      R::Recompute},
  {"Sepia",               V::LivePreview,      2,   100,   0,      F::BelowZeroAfter,       R::RecomputeWhenIdle},
  {"Contrast",            V::CopyPreview,      5,   200,   100,    F::AtMostOneBefore,      R::StartTimer2},
  {"Midtones",            V::CopyPreview,      5,   200,   100,    F::AtMostOneBefore,      R::StartTimer2},
  {"Curves",              V::CopyPreview,      0,   0,     0,      F::AtMostOneBefore,      R::Nothing},
  {"Levels",              V::CopyPreview,      3,   100,   0,      F::AtMostOneBefore,      R::Recompute},
  {"ShadowsHighlights",   V::CopyPreview,      5,   200,   100,    F::AtMostOneBefore,      R::StartTimer1},
  {"Blende",              V::LivePreview,      0,   0,     0,      F::AtMostOneBefore,      R::Recompute},
  {"BlackWhitePoint",     V::LivePreview,      3,   150,   0,      F::AtMostOneBefore,      R::Recompute},
  {"GaussianBlur",        V::ViewportPreview,  3,   100,   0,      F::AtMostOneBefore,      R::Recompute,        5,   1},
  {"Vignette",            V::LivePreview,      5,   50,    0,      F::AtMostOneBefore,      R::Recompute},
  {"HueRange",            V::ReducedPreview,   3,   50,    0,      F::AtMostZeroAfter,      R::Recompute},
  {"ColorChange",         V::LivePreview,      5,   50,    0,      F::AtMostOneBefore,      R::Nothing},
  {"Threshold",           V::LivePreview,      0,   100,   0,      F::AtMostOneBefore,      R::Nothing},
  {"RotatePreview",       V::CopyPreview,      3,   50,    0,      F::AtMostZeroAfter,      R::Recompute},
  {"BlackAndWhite",       V::ParameterDialog,  0,   0,     0,      F::AtMostOneBefore,      R::Nothing},
  {"USM",                 V::ViewportPreview,  3,   250,   0,      F::AtMostZeroAfter,      R::Nothing,          0,   0,   0},
  {"Median",              V::ViewportPreview,  10,  50,    0,      F::AtMostZeroAfter,      R::Nothing,          0,   0,   3},
  {"Relief",              V::ViewportPreview,  6,   100,   0,      F::AtMostZeroAfter,      R::Nothing,          0,   0,   5},
  {"ReliefSharpen",       V::ViewportPreview,  6,   100,   0,      F::AtMostZeroAfter,      R::Nothing,          0,   0,   5},
  {"HochpassSharpen",     V::ViewportPreview,  6,   200,   0,      F::AtMostZeroAfter,      R::Nothing,          0,   0,   3},
  {"Hochpass",            V::ViewportPreview,  6,   200,   0,      F::AtMostZeroAfter,      R::Nothing,          0,   0,   2},
  {"LocalKontrast",       V::CopyPreview,      3,   100,   0,      F::AtMostZeroAfter,      R::Nothing},
  {"USMSoft",             V::ViewportPreview,  3,   200,   0,      F::AtMostZeroAfter,      R::Nothing,          0,   0,   1},
  {"SharpenPlus",         V::ViewportPreview,  3,   200,   0,      F::AtMostZeroAfter,      R::Nothing,          0,   5,   3},
  {"PictureEffects",      V::CopyPreview,      1,   250,   0,      F::AtMostZeroAfter,      R::Nothing},
  {"BewUnsharp",          V::ViewportPreview,  10,  100,   0,      F::AtMostZeroAfter,      R::Nothing,          0,   0,   3},
  {"MoBlur",              V::ViewportPreview,  3,   200,   0,      F::AtMostZeroAfter,      R::Nothing,          0,   0,   3},
  {"Reflexion",           V::ViewportPreview,  3,   50,    0,      F::AtMostZeroAfter,      R::Nothing,          0,   0,   3},
  {"Contur",              V::CopyPreview,      3,   250,   0,      F::AtMostZeroAfter,      R::Nothing},
  {"MosaikEffekt",        V::CopyPreview,      3,   100,   0,      F::AtMostZeroAfter,      R::Nothing},
  {"Mosaic",              V::LivePreview,      3,   250,   0,      F::AtMostZeroAfter,      R::Nothing},
  {"Distortion",          V::CopyPreview,      1,   50,    0,      F::AtMostZeroAfter,      R::Nothing},
  {"TrBorder",            V::CopyPreview,      5,   100,   0,      F::AtMostZeroAfter,      R::Nothing},
  {"HandyEffect",         V::CopyPreview,      1,   300,   0,      F::AtMostZeroAfter,      R::Nothing},
  {"SharpProc",           V::LivePreview,      0,   100,   0,      F::AtMostZeroAfter,      R::Nothing},
  {"PicturePaint",        V::CopyPreview,      0,   100,   0,      F::AtMostZeroAfter,      R::Nothing},
  {"NearestColor",        V::CopyPreview,      3,   100,   0,      F::AtMostZeroAfter,      R::Nothing,          0,   0,   -1,  P::ShowsOriginal, 1},
  {"PencilSketch",        V::CopyPreview,      3,   100,   0,      F::AtMostZeroAfter,      R::Nothing},
  {"Vintage",             V::CopyPreview,      5,   100,   0,      F::AtMostZeroAfter,      R::Nothing,          0,   0,   -1,  P::ShowsOriginal, 1},
  {"Bleach",              V::CopyPreview,      3,   100,   0,      F::AtMostZeroAfter,      R::Nothing,          0,   0,   -1,  P::ReleaseArms,   1},
  {"GlowText",            V::TextPreview,      3,   150,   0,      F::BelowZeroAfter,       R::Nothing},
  {"AntialiasText",       V::TextPreview,      3,   75,    0,      F::AtMostZeroAfter,      R::Nothing},
  {"FXText",              V::ParameterDialog,  0,   0,     0,      F::AtMostZeroAfter,      R::Nothing},
  {"CustomColors",        V::CopyPreview,      4,   100,   0,      F::AtMostOneBefore,      R::Nothing},
  {"Posterize",           V::CopyPreview,      0,   0,     0,      F::AtMostZeroAfter,      R::Nothing},
  {"Dither",              V::CopyPreview,      0,   0,     0,      F::AtMostZeroAfter,      R::Nothing},
  {"MaskKontrast",        V::CopyPreview,      5,   200,   100,    F::AtMostZeroAfter,      R::StartTimer2},
};
// clang-format on
}  // namespace

const std::vector<TPreviewRule>& PreviewRules() { return kRules; }

// Exact match on the name, first hit wins. An unknown name gives null, which UsePreviewRule takes
// as "keep the present rule".
const TPreviewRule* FindPreviewRule(const QString& name) {
  for (const TPreviewRule& r : kRules)
    if (name == QLatin1String(r.name)) return &r;
  return nullptr;
}

TIEBitmap PreviewCopy(const TIEBitmap& picture, TCopySize size) {
  if (picture.IsEmpty() || size == TCopySize::AsItIs) return picture;
  const int w = picture.Width(), h = picture.Height();
  auto scaled = [&](int width, TResampleFilter f) {
    // Keeps the proportions: 4000 x 3000 at width 640 gives height 480. A very flat picture would
    // round to 0, so the height is at least 1.
    const int height = std::max(1, int(vcl::Round(static_cast<long double>(h) * width / w)));
    return IEResample(picture, width, height, f);
  };
  // The two fixed widths have no size test, so a picture narrower than 640 or 500 is enlarged to
  // it.
  if (size == TCopySize::Lanczos640) return scaled(640, rfLanczos3);
  if (size == TCopySize::Lanczos500) return scaled(500, rfLanczos3);
  if (size == TCopySize::LanczosSideAtMost800) {
    if (std::max(w, h) <= 800) return picture;
    if (w >= h) return scaled(800, rfLanczos3);
    // For an upright picture the height is the limiting side: 3000 x 4000 becomes 600 x 800.
    const int width = std::max(1, int(vcl::Round(static_cast<long double>(w) * 800 / h)));
    return IEResample(picture, width, 800, rfLanczos3);
  }
  // Only the width counts here: 1000 x 5000 stays as it is, 2400 x 1000 becomes 1200 x 500.
  return w > 1200 ? scaled(1200, rfFastLinear) : picture;
}

// One set of hooks for all dialogs, built at the first call. A hook may be left unset, so test it
// before calling it, as the callers here do.
THooks& Hooks() {
  static THooks h;
  return h;
}

}  // namespace effect

using effect::TFire;
using effect::TRelease;
using effect::TVariant;

EffectDialog::EffectDialog(QWidget* owner, const QString& objectName, const QString& section)
    : TDialogForm(owner, objectName, section), rule_(effect::PreviewRules().front()) {
  if (effect::Hooks().CurrentDocument) doc_ = effect::Hooks().CurrentDocument();
  // Taken before activateLive switches AutoUndo off, so FormClosing can put it back. Without a
  // document nothing is stored here.
  if (TImageEnProc* p = Proc()) autoUndoBefore_ = p->AutoUndo;
  setModal(true);
  Timer1 = new vcl::TTimer(this, rule_.interval, false);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->OnTimer = [this] { timer1Tick(); };
  Timer2 = new vcl::TTimer(this, 100, false);
  Timer2->setObjectName(QStringLiteral("Timer2"));
  Timer2->OnTimer = [this] { timer2Tick(); };

  auto* outer = new QVBoxLayout(this);
  body_ = new QWidget(this);
  // Sliders, labels and the preview view are added to this layout later, so they always stand
  // above the button row.
  new QVBoxLayout(body_);
  outer->addWidget(body_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(MakeOkButton());
  Reset_AdvGlowButton = new vcl::TAdvGlowButton(this, QStringLiteral("Reset"));
  Reset_AdvGlowButton->setObjectName(QStringLiteral("Reset_AdvGlowButton"));
  Reset_AdvGlowButton->SetHint(QStringLiteral("rücksetzen auf Standardeinstellung"));
  buttons->addWidget(Reset_AdvGlowButton);
  buttons->addWidget(MakeCancelButton());
  outer->addLayout(buttons);
  connect(Reset_AdvGlowButton, &QToolButton::clicked, this, [this] { Reset_AdvGlowButtonClick(); });
}

// The wait cursor belongs to the whole application; a dialog destroyed while busy would otherwise
// leave it behind.
EffectDialog::~EffectDialog() { showBusy(false); }

void EffectDialog::Init() {
  // The place rows must be in the table before the base class reads it.
  AddPlaceRows();
  TDialogForm::Init();
}

void EffectDialog::AddPlaceRows(const char* topKey, const char* leftKey) {
  // A dialog that stores its place under other keys calls this itself before Init; the call from
  // Init then adds nothing.
  if (placeAdded_) return;
  placeAdded_ = true;
  // A place never stored (or off the desktop's left or top) leaves the
  // dialog at its default, or where the system puts it.
  Settings().Add({
      {topKey, forms::TKeyType::Int, placeTop_, forms::WithinOrKept(0, INT_MAX), forms::FormTop(this)},
      {leftKey, forms::TKeyType::Int, placeLeft_, forms::WithinOrKept(0, INT_MAX), forms::FormLeft(this)},
  });
}

// Call before Init or AddPlaceRows, which use these values when they build the rows.
void EffectDialog::SetPlaceDefaults(int top, int left) {
  placeTop_ = top;
  placeLeft_ = left;
}

void EffectDialog::UsePreviewRule(const QString& name) {
  if (const effect::TPreviewRule* r = effect::FindPreviewRule(name)) rule_ = *r;
  Timer1->SetInterval(rule_.interval);
  // One-stage rules carry 0 as stage interval; Timer2 then gets the same 100 ms as in the
  // constructor, and ArmPreview leaves it alone.
  Timer2->SetInterval(rule_.stageInterval > 0 ? rule_.stageInterval : 100);
}

// ---- the document ----

bool EffectDialog::HasDocument() const { return doc_.Canvas && !doc_.Life.expired() && doc_.Proc; }

// Null without a document or once its Life has expired. Ask again at each use rather than keeping
// the pointer, since the document can go while the dialog exists.
TImageEnProc* EffectDialog::Proc() const { return HasDocument() ? doc_.Proc : nullptr; }

TIELayer* EffectDialog::WorkLayer() const {
  TImageEnProc* p = Proc();
  if (!p || !p->Layers()) return nullptr;
  // Whatever layer is current at the time of the call. It need not be an image layer, so callers
  // check that before they use its bitmap.
  return &p->Layers()->CurrentLayer();
}

void EffectDialog::RestoreSnapshot() {
  // Only while our step is still the newest: anything else is not ours to restore.
  preview_.Restore();
}

// ---- activation ----

void EffectDialog::FormActivate() {
  // A dialog that is shown again keeps its view and source picture, unless
  // SetFirstActivation(true) was called before the showing.
  if (!FirstActivation()) return;
  SetFirstActivation(false);
  if (effect::Hooks().ApplyStyle) effect::Hooks().ApplyStyle(this, view_);
  // No document: no snapshot and no preview; OK and Cancel still work.
  if (!HasDocument()) return;
  switch (rule_.variant) {
    case TVariant::LivePreview: activateLive(); break;
    case TVariant::CopyPreview: activateCopy(false); break;
    case TVariant::ReducedPreview: activateCopy(true); break;
    case TVariant::ViewportPreview: activateViewport(); break;
    case TVariant::TextPreview: activateText(); break;
    case TVariant::ParameterDialog: break;
  }
}

void EffectDialog::activateLive() {
  TImageEnProc* p = Proc();
  // The effect routines of the preview must record no steps of their own.
  p->AutoUndo = false;
  // A step that is still open is kept: it holds the picture from before the first preview, and a
  // new one would take the previewed state as the original.
  if (!preview_.IsOpen())
    preview_ = TIEEditScope(*p, SnapshotCaption.isEmpty() ? objectName() : SnapshotCaption);
  // The first preview at once: a countdown left pending by an earlier run does not delay it.
  PreviewNow();
}

void EffectDialog::activateCopy(bool reduced) {
  const TIELayer* l = WorkLayer();
  if (!l || !l->IsImageLayer()) return;
  // The unprocessed picture. Each recompute starts from a copy of it, so effects do not pile up
  // from one preview to the next.
  source_ = l->Bitmap();
  if (reduced && source_.Width() > ReducedWidth && ReducedWidth > 0) {
    // Multiplied in 64 bits, as height times width can exceed an int, and divided with truncation.
    // With a ReducedWidth of 500 a 2000 x 3 picture would get height 0, hence the minimum of 1.
    const int h = std::max(1, int(int64_t(source_.Height()) * ReducedWidth / source_.Width()));
    source_ = IEResample(source_, ReducedWidth, h, rfLanczos3);
  } else if (!reduced) {
    source_ = effect::PreviewCopy(source_, CopySize);
  }
  if (view_) {
    view_->SetAutoUndo(false);
    view_->LayerList()[0].SetBitmap(source_, true);
    view_->Update();
  }
  if (reduced) return;  // the first recompute follows the first change
  // The change handler once, and Timer1: the first preview after one interval of it.
  ArmPreview();
  // In a two-stage rule Timer1 recomputes without asking the countdown, so the first preview skips
  // Timer2's part: Contrast shows it after 200 ms instead of 500 + 200 ms. In a one-stage rule
  // ArmPreview has just started this timer and the countdown still has to run out.
  Timer1->SetEnabled(true);
}

void EffectDialog::activateViewport() {
  const TIELayer* l = WorkLayer();
  if (!l || !l->IsImageLayer() || !view_) return;
  source_ = l->Bitmap();
  view_->SetAutoUndo(false);
  view_->LayerList()[0].SetBitmap(source_, true);
  view_->Update();
  view_->SetZoom(100);
  // The preview opens on the same spot the user sees in the document, at 100 %.
  view_->SetViewXY(doc_.Canvas->ViewX(), doc_.Canvas->ViewY());
  // Only scrolling; the selection frame of the copy would hide the effect's edges.
  view_->SetMouseInteract(miScroll);
  view_->HideSelection();
  // Set before the handler is installed, so that its first call can tell a zoom from a scroll.
  lastZoom_ = view_->Zoom();
  view_->OnViewChange = [this] {
    // The recompute's own zoom and scroll are not the user's.
    if (!view_ || computing_) return;
    const bool zoomed = view_->Zoom() != lastZoom_;
    lastZoom_ = view_->Zoom();
    // A negative scrollArm stands for the rule's own arm, and 0 means the dialog does not follow
    // that kind of change. Median has scrollArm 3 at 50 ms: a scroll previews after 150 ms, a
    // change armed with the rule's 10 ticks after 500 ms.
    ArmPreview(zoomed ? rule_.zoomArm : rule_.scrollArm < 0 ? rule_.arm : rule_.scrollArm);
  };
  PreviewNow();
}

void EffectDialog::activateText() {
  const TIELayer* l = WorkLayer();
  if (!l || !l->IsImageLayer() || !view_) return;
  source_ = l->Bitmap();
  view_->SetAutoUndo(false);
  TIELayerList& layers = view_->LayerList();
  layers[0].SetBitmap(source_, true);
  // The dialog's own text layer over the copy, transparent until it draws.
  TIEBitmap text(source_.Width(), source_.Height());
  text.EnsureAlphaChannel(0);
  // On a repeated set-up the text layer already exists and is cleared instead of added, so it
  // stays at index 1, where recompute looks for it.
  if (layers.LayersCount() < 2) layers.LayersAdd(text);
  else layers[1].SetBitmap(text, true);
  view_->Update();
  ArmPreview();
  Timer1->SetEnabled(true);
}

// ---- the countdown ----

void EffectDialog::ArmPreview(int ticks) {
  // Reset moves many sliders at once and arms a single time at its end.
  if (resetting_) return;
  // A negative count asks for the rule's own arm. Zero arms nothing and leaves a countdown that is
  // already running as it is.
  if (ticks < 0) ticks = rule_.arm;
  if (ticks <= 0) return;
  *countdown_ = ticks;
  // Two-stage rules count down on Timer2 and recompute on Timer1; the others do both on Timer1.
  vcl::TTimer* t = rule_.stageInterval > 0 ? Timer2 : Timer1;
  t->SetEnabled(false);  // a fresh interval from this change on
  t->SetEnabled(true);
}

bool EffectDialog::PreviewPending() const { return Timer1->Enabled() || Timer2->Enabled(); }

// Counts one tick down and tells whether the wait is over. Once true it stays true on further
// ticks until ArmPreview sets a new count.
bool EffectDialog::fires() {
  int& c = *countdown_;
  switch (rule_.fire) {
    // One tick more than the count: armed with 2 it passes 1 and 0 and fires at -1, on the third
    // tick, so Sepia waits 300 ms.
    case TFire::BelowZeroAfter: return --c < 0;
    // Fires on the same tick as AtMostZeroAfter, since both tests hold for a count of 1 or less
    // before the tick: armed with 5, on the fifth.
    case TFire::AtMostOneBefore: return c-- <= 1;
    case TFire::AtMostZeroAfter: return --c <= 0;
  }
  return false;
}

void EffectDialog::timer1Tick() {
  if (!Timer1->Enabled()) return;  // a stopped timer does not tick
  if (rule_.stageInterval > 0) {
    // Second stage: Timer2 has run out and the hourglass shows.
    Timer1->SetEnabled(false);
    // Timer2 has been ticking all the while; left on, it would start Timer1 again and recompute
    // without any change.
    Timer2->SetEnabled(false);
    recompute();
    return;
  }
  if (!fires()) return;
  // Stopped before the recompute, so that no further tick comes in while it runs.
  Timer1->SetEnabled(false);
  recompute();
}

void EffectDialog::timer2Tick() {
  if (!Timer2->Enabled() || !fires()) return;
  // Timer2 goes on ticking until Timer1 stops it: enabling Timer1 again
  // would restart its interval at every tick, and it would never come.
  if (Timer1->Enabled()) return;
  // The expensive recompute follows on Timer1; the hourglass tells the user first.
  Timer1->SetEnabled(true);
  showBusy(true);
  // Handles waiting events now, because the recompute to come blocks the event loop.
  QCoreApplication::processEvents();
}

void EffectDialog::released() {
  switch (rule_.release) {
    case TRelease::Recompute: PreviewNow(); break;
    case TRelease::RecomputeWhenIdle:
      // A running Timer1 brings the preview anyway; recomputing here as well would do the work
      // twice.
      if (!Timer1->Enabled()) PreviewNow();
      break;
    // Skips the countdown of a two-stage rule: ShadowsHighlights previews 200 ms after the
    // release.
    case TRelease::StartTimer1: Timer1->SetEnabled(true); break;
    // Goes on with whatever count is left. After PreviewNow that is -1, which fires on the first
    // tick: Contrast then previews after 100 + 200 ms.
    case TRelease::StartTimer2: Timer2->SetEnabled(true); break;
    case TRelease::Nothing: break;
  }
}

// Previews without waiting. Both timers stop first, or a countdown still under way would repeat
// the same work a moment later.
void EffectDialog::PreviewNow() {
  Timer1->SetEnabled(false);
  Timer2->SetEnabled(false);
  recompute();
  *countdown_ = -1;  // spent: below 0 after a completed recompute
}

// ---- the recompute ----

void EffectDialog::recompute() {
  if (!HasDocument() || rule_.variant == TVariant::ParameterDialog) {
    // timer2Tick may already have put up the hourglass, and nothing further down would take it
    // away.
    showBusy(false);
    return;
  }
  // The user looks at the picture without the effect: the release recomputes.
  if (mouseDown_ || computing_) return;
  // Clears the flag on every way out of the function, exceptions included. While it is set, a
  // nested recompute returns at once and the view's own changes arm nothing.
  struct TComputing {
    bool& flag;
    explicit TComputing(bool& f) : flag(f) { flag = true; }
    ~TComputing() { flag = false; }
  } computing(computing_);
  showBusy(true);
  ++previews_;
  switch (rule_.variant) {
    case TVariant::LivePreview:
      // Preview changes the document's picture itself; without going back first, each run would
      // work on the result of the one before.
      if (RestoreEachPreview) RestoreSnapshot();
      Preview();
      break;
    case TVariant::CopyPreview:
    case TVariant::ReducedPreview:
      if (view_ && !source_.IsEmpty()) {
        // ComputeOn changes the bitmap it is given, so it gets a copy and source_ stays
        // unprocessed.
        TIEBitmap work = source_;
        view_->LockPaint();
        ComputeOn(work);
        view_->LayerList()[0].SetBitmap(work, true);
        view_->UnlockPaint();
        view_->Update();
      }
      break;
    case TVariant::TextPreview:
      if (view_ && view_->LayerList().LayersCount() > 1) {
        Preview();
        view_->Update();
      }
      break;
    case TVariant::ViewportPreview:
      if (view_ && !source_.IsEmpty()) {
        // A dialog that does not follow zooms previews at 100 %.
        if (rule_.zoomArm == 0 && view_->Zoom() != 100) view_->SetZoom(100);
        // Taken only after the zoom has been set, since the visible part depends on it.
        const QRect part = VisiblePart();
        TIEBitmap work = source_.Copy(part);  // the hidden work view
        ComputeOn(work);
        TIEBitmap shown = source_;
        // Puts the computed part back where it was cut out: with a part starting at (300, 200),
        // pixel (0, 0) of work lands there. The rest of the picture stays unprocessed until a
        // scroll brings it into view and arms a new preview.
        shown.CopyRect(work, work.Rect(), part.x(), part.y());
        view_->LayerList()[0].SetBitmap(shown, true);
        view_->Update();
      }
      break;
    case TVariant::ParameterDialog: break;
  }
  showBusy(false);
  if (doc_.Canvas) doc_.Canvas->Update();
  if (effect::Hooks().PreviewShown) effect::Hooks().PreviewShown();
}

QRect EffectDialog::VisiblePart() const {
  if (!view_ || source_.IsEmpty()) return QRect();
  const QSize client = view_->viewport()->size();
  // Pixels cut by the window's edge count as visible: edges at 10.5 and 60.5 give 10 and 61.
  const int x1 = int(std::floor(view_->XScr2Bmp(0))), y1 = int(std::floor(view_->YScr2Bmp(0)));
  const int x2 = int(std::ceil(view_->XScr2Bmp(client.width()))), y2 = int(std::ceil(view_->YScr2Bmp(client.height())));
  // QRect takes both corners as inside, hence the - 1: 10 and 61 become columns 10 to 60. The
  // intersection matters when the picture is smaller than the window.
  return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)).intersected(source_.Rect());
}

void EffectDialog::showBusy(bool on) {
  // Qt stacks override cursors, so each set needs exactly one restore; busy_ pairs them and makes
  // repeated calls harmless. Without a QApplication there is no cursor to change.
  if (on == busy_ || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  busy_ = on;
  if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

// ---- controls ----

vcl::TAdvTrackBar* EffectDialog::AddSlider(const QString& name, int min, int max, int def, int arm,
                                           const char* key) {
  auto* s = new vcl::TAdvTrackBar(body_, min, max, def);
  s->setObjectName(name);
  s->setOrientation(Qt::Horizontal);
  s->SetDefaultPosition(def);
  body_->layout()->addWidget(s);
  // With arm 0 a movement previews nothing and only the release can; a negative arm takes the
  // rule's count at the time of the change.
  if (arm != 0) connect(s, &QSlider::valueChanged, this, [this, arm] { ArmPreview(arm); });
  connect(s, &vcl::TAdvTrackBar::Released, this, [this] { released(); });
  sliders_.push_back(s);
  // No key: the value is not stored. An empty key stores it under the slider's object name, any
  // other under that key. The row must be added before Init reads the table.
  if (key) Settings().Add({*key ? QString::fromUtf8(key) : name, forms::TKeyType::Int, def, {}, forms::Bind(s)});
  return s;
}

vcl::TLabel* EffectDialog::AddResetHint() {
  auto* l = new vcl::TLabel(body_, QStringLiteral("Rechter Mausklick auf Regler für Reset"));
  l->setObjectName(QStringLiteral("Label1"));
  body_->layout()->addWidget(l);
  return l;
}

TImageEnView* EffectDialog::AddPreviewView(const QString& name) {
  view_ = new TImageEnView(body_);
  view_->setObjectName(name);
  view_->setMinimumSize(200, 150);
  // Mouse events of a scrolling view arrive at its viewport, so the filter has to sit there and
  // not on the view.
  view_->viewport()->installEventFilter(this);
  body_->layout()->addWidget(view_);
  return view_;
}

// Points into the view's first layer, which the next preview replaces; use it at once. Null when
// there is no view of that name.
const TIEBitmap* EffectDialog::ResultPicture(const QString& viewName) const {
  if (!view_ || view_->objectName() != viewName) return nullptr;
  return &view_->LayerList()[0].Bitmap();
}

bool EffectDialog::eventFilter(QObject* watched, QEvent* e) {
  if (view_ && watched == view_->viewport() && rule_.variant == TVariant::CopyPreview && !source_.IsEmpty() &&
      rule_.press != effect::TViewPress::Nothing) {
    const QEvent::Type t = e->type();
    // A rule with ReleaseArms skips this branch: the press changes nothing and only the release
    // below arms a preview.
    if (t == QEvent::MouseButtonPress && rule_.press == effect::TViewPress::ShowsOriginal && !computing_) {
      // Held, the view shows the copy without the effect; no recompute starts meanwhile.
      mouseDown_ = true;
      TIEBitmap shown = source_;
      PressedLook(shown);
      view_->LayerList()[0].SetBitmap(shown, true);
      view_->Update();
    } else if (t == QEvent::MouseButtonRelease) {
      mouseDown_ = false;
      // One tick in the rules that set it, so NearestColor has its effect back 100 ms after the
      // release.
      ArmPreview(rule_.pressArm);
    }
  }
  if (view_ && watched == view_->viewport() && rule_.variant == TVariant::ViewportPreview && !source_.IsEmpty()) {
    const QEvent::Type t = e->type();
    const bool mouse = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease ||
                       t == QEvent::MouseMove || t == QEvent::MouseButtonDblClick || t == QEvent::Wheel;
    // While a recompute runs the view takes no mouse: it would scroll away
    // from the part being computed.
    if (mouse && computing_) return true;
    if (t == QEvent::MouseButtonPress) {
      // The unprocessed picture while a button is held.
      mouseDown_ = true;
      view_->LayerList()[0].SetBitmap(source_, true);
      view_->Update();
    } else if (t == QEvent::MouseButtonRelease && mouseDown_) {
      // Cleared before PreviewNow, because recompute returns at once while the button counts as
      // held.
      mouseDown_ = false;
      PreviewNow();
    }
  }
  return TDialogForm::eventFilter(watched, e);
}

vcl::TLabel* EffectDialog::AddOriginalHint() {
  auto* l = new vcl::TLabel(body_, QStringLiteral("Klick ins Bild zeigt Original"));
  l->setObjectName(QStringLiteral("Label1"));
  body_->layout()->addWidget(l);
  return l;
}

void EffectDialog::resizeEvent(QResizeEvent* e) {
  TDialogForm::resizeEvent(e);
  // Resizes before the first set-up are ignored, as there is no source picture yet. Later ones
  // wait for resizeArm ticks: SharpenPlus 5 x 200 ms, while 0 lets USM ignore them.
  if (rule_.variant == TVariant::ViewportPreview && !FirstActivation()) ArmPreview(rule_.resizeArm);
}

void EffectDialog::Reset_AdvGlowButtonClick() {
  // The sliders move while their changes arm nothing; the preview follows once.
  resetting_ = true;
  // Covers the sliders made by AddSlider; other controls keep their values unless the dialog
  // resets them itself.
  for (vcl::TAdvTrackBar* s : sliders_) s->SetPosition(s->DefaultPosition());
  resetting_ = false;
  ArmPreview();
}

// ---- closing ----

void EffectDialog::done(int r) {
  if (r == vcl::mrOk) {
    // The result kept is what the controls show.
    if (PreviewPending()) PreviewNow();
    // The preview only ever worked on the reduced copy, so OK computes the effect once more on the
    // full-size layer of the document. Cancel skips this and leaves the layer untouched.
    if (rule_.variant == TVariant::ReducedPreview && HasDocument()) {
      if (TIELayer* l = WorkLayer(); l && l->IsImageLayer()) {
        ComputeOn(l->Bitmap());
        doc_.Canvas->Update();
      }
    }
  }
  TDialogForm::done(r);
}

void EffectDialog::FormClosing() {
  // A tick after closing would start another recompute and, with a live preview, change the
  // document again.
  Timer1->SetEnabled(false);
  Timer2->SetEnabled(false);
  showBusy(false);
  // Drop our own step so the newest one is again the caller's.
  preview_.Fold();
  // Left off, later commands would record no undo step.
  if (rule_.variant == TVariant::LivePreview && autoUndoBefore_ >= 0)
    if (TImageEnProc* p = Proc()) p->AutoUndo = autoUndoBefore_ != 0;
  // The reduced picture is not held in the view while a kept dialog is hidden.
  if (rule_.variant == TVariant::ReducedPreview && view_) {
    view_->LayerList()[0].SetBitmap(TIEBitmap(), true);
    view_->Update();
  }
}
