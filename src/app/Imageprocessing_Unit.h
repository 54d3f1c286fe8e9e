#pragma once
// The operation runner: one named, undoable step on the current layer of
// the current document. The name is the undo caption and picks the per-pixel
// rule; most callers only want the captioned undo step before they change the
// layer themselves, about twenty names carry a rule of their own (copies of a
// result that a dialog prepared in one of its views, or fixed pixel and
// transparency rules).
//
// The step is an edit scope (imagepack/TIEEditScope.h): a run that fails
// after recording it leaves the picture and the undo list as they were. A
// caller that changes the layer itself after the run passes a scope of its
// own; the runner hands the step over open, and the caller commits it:
//
//   TIEEditScope step;
//   if (!RunPixelOperation("Sepia", false, true, &step)) return;
//   ... change the layer ...
//   step.Commit();
//
// Without one, the runner commits the step when its run is done.
//
// Two levels:
//  - runner::RunStep does the work over the picture model alone (a processing
//    object attached to a layer list and selection), so every rule can be
//    tested pixel by pixel without a window;
//  - RunPixelOperation is the editor's entry point: it checks the current
//    document, asks about a pending paste, drives the cursor, progress bar and
//    repaint, and hands the model part to RunStep.
#include <QChar>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "imagepack/TIEBitmap.h"
#include "imagepack/TIEEditScope.h"
#include "imagepack/TIEMask.h"

class TImageEnProc;
class TScratchBorrow;

// The colour channel being edited: 'A' all channels; R, G, B, C, M, Y, K,
// L, a, b one colour channel; 'X' alpha or a copied channel; 'T' a tone channel.
extern QChar EditChannel;
// While the mask is being edited no undo step is recorded.
extern bool MaskEditActive;
// The current layer was 8-bit grey before the last step.
extern bool GrayLayerActive;

struct TOpaqueBounds {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
// What "Skew_RotTransRect" found; the caller presets it.
extern TOpaqueBounds OpaqueBounds;

// One colour channel of RGB, CMYK or Lab: the runner records no undo step of
// its own then (the action layer's channel write-back does).
bool IsSingleChannel(QChar c);

// The views that other windows fill before they run a rule that reads them,
// and the channel views the write-back fills. Each window registers its
// picture here while it exists; a rule whose view is missing changes nothing.
struct TRunnerViews {
  const TIEBitmap* ShadowsHighlights = nullptr;  // shadows/highlights result
  const TIEBitmap* Posterize = nullptr;          // posterize result
  const TIEBitmap* Scratch = nullptr;            // scratch view (blur, sharpen, gradient strip, ...)
  const TIEBitmap* Levels = nullptr;             // levels result
  const TIEBitmap* Mask = nullptr;               // mask dialog's picture
  const TIEBitmap* Displacement = nullptr;       // the displaced picture, with its alpha
  TIEBitmap* ChannelRGB = nullptr;               // the palette's colour picture
  TIEBitmap* ChannelAlpha = nullptr;             // the palette's alpha-channel view
  int UndefinedAreaIndex = -1;                   // displacement: 0 = fill undefined areas
  uint32_t UndefinedAreaColor = 0xFFFFFF;        // displacement fill, 0x00BBGGRR
};
TRunnerViews& RunnerViews();

// Hooks of other windows that the runner calls at fixed points.
struct TRunnerHooks {
  // "HochpassSharpen": the high-pass dialog renders its result into the layer
  // once the step began (see runner::BeforeLoopHooks).
  std::function<void()> RenderHighPass;
  // The palette's alpha-channel view repaints after each step.
  std::function<void()> RepaintAlphaView;
  // The palette re-selects the edited channel (its channel views redraw).
  std::function<void(QChar channel)> ReselectChannel;
};
TRunnerHooks& RunnerHooks();

namespace runner {

// Which picture a rule reads besides the work bitmap.
enum class TRuleSource { None, ShadowsHighlights, Posterize, Scratch, Levels, Mask, Displacement };

// What a rule sees of one step.
struct TRuleContext {
  TIEBitmap* work = nullptr;   // 24-bit; alpha plane = layer alpha over the area
  int left = 0, top = 0;       // layer coordinates of work pixel (0, 0)
  int layerWidth = 0, layerHeight = 0;
  int layerPosX = 0, layerPosY = 0;  // the layer's place in the picture
  QChar channel = 'A';
  const TIEBitmap* source = nullptr;  // the rule's view, 24-bit, or null
  const TRunnerViews* views = nullptr;
  uint32_t backColor = 0;             // main window's background colour
  TOpaqueBounds* bounds = nullptr;
};

using TRowRule = void (*)(TRuleContext& c, int y);

struct TPixelRule {
  const char* name;
  TRuleSource source;
  bool writesAlpha;  // the work bitmap needs an alpha plane
  TRowRule row;
  // On a layer that was 8-bit grey the rule's view, made grey, replaces the
  // layer after the step, so the layer stays grey (every other step leaves it
  // 24-bit). Runs with or without the loop.
  bool greyTakesView = false;
};

// Every named pixel rule, in one table.
const std::vector<TPixelRule>& PixelRules();
// Names compare whole and case-sensitively; null when the name has no rule.
const TPixelRule* FindPixelRule(const QString& name);

// Steps during which another window draws into the layer after the step began,
// loop or not: the step's name and the hook that draws.
struct TBeforeLoopHook {
  const char* name;
  std::function<void()> TRunnerHooks::*hook;
};
const std::vector<TBeforeLoopHook>& BeforeLoopHooks();
// The hook of the named step, or null when it has none or none is set.
const std::function<void()>* BeforeLoopHook(const QString& name, const TRunnerHooks& hooks);

// Hue 0..359 and saturation 0..99 of a pixel, on channel values scaled to 0..99.
void RedEyeHueSat(TRGB p, int& hue, int& sat);

struct TRunEnv {
  QChar Channel = 'A';
  // The selection in picture coordinates, for a processing object that has
  // none attached (the document's canvas keeps the selection itself).
  const TIEMask* Selection = nullptr;
  bool MaskEditActive = false;
  const TRunnerViews* Views = nullptr;
  uint32_t BackColor = 0;
  TOpaqueBounds* Bounds = nullptr;
  int ProgressPosition = 0;                 // the bar's position before the step
  std::function<void(int)> Progress;        // called when the integer percentage changes
  std::function<void()> BeforeLoop;         // runs after the step began, loop or not
};

struct TRunOutcome {
  bool GrayBefore = false;  // the layer was 8-bit grey before the step
  QRect Area;               // the work area in layer coordinates
};

// Steps 4 to 11 of one run on proc's current layer: undo switch, begin
// (captioned undo step, 24-bit layer, work area), the rule loop, end (back
// through the selection), grey levels. False when the step cannot begin; a
// step recorded before that is rolled back. With open, the recorded step is
// handed over uncommitted (open holds no step when none was recorded).
bool RunStep(TImageEnProc& proc, const QString& name, bool runLoop, bool autoUndo, TRunEnv& env,
             TRunOutcome* out = nullptr, TIEEditScope* open = nullptr);

}  // namespace runner

// The editor's step on the current document's current layer. True when the
// step began; False when the layer may not be changed, the user keeps a
// pending paste, or a command of the same document is processing messages.
// With open, the step is handed over uncommitted (see above).
bool RunPixelOperation(const QString& Name, bool RunLoop, bool AutoUndo, TIEEditScope* open = nullptr);

// The step `name` (a rule that reads the scratch view: "USMsharpen",
// "Relief", "BewUnscharf", ...) with the borrowed scratch view's picture as
// the rule's source; the runner sees it only during this one step.
bool RunScratchOperation(const TScratchBorrow& scratch, const QString& name, bool autoUndo);
