#pragma once
// The shape every tool dialog of the editor shares, on top of the dialog life
// cycle (TDialogForm: settings table, OK/Cancel/Esc, F1):
//  - a preview variant: LivePreview computes on the document's current layer
//    (the action layer while one exists), starting every recompute from a
//    snapshot of its own; CopyPreview computes into the dialog's own view from
//    a copy of the layer (the opener copies the view back on OK);
//    ViewportPreview computes only the part of the layer that the dialog's
//    view shows at 100 % (the opener repeats the effect on the whole layer);
//    ReducedPreview computes into the dialog's view on a copy reduced to a
//    fixed width and reruns the effect at full size on OK; TextPreview
//    draws into a text layer of its own over a copy of the layer and touches
//    the document only after OK; ParameterDialog has no preview;
//  - the whole-copy previews (CopyPreview) hold the layer as it is, or
//    resampled for the preview (CopySize: Lanczos3 to 640 pixels wide,
//    linear to at most 1200 wide); the opener applies the same values at
//    full size after OK; by their row, a press in the view shows the copy
//    without the effect and the release re-arms the countdown;
//  - the viewport preview shows its copy at 100 %, scrolled to where the
//    document view is, and takes only scrolling: a press shows the picture
//    without the effect, the release recomputes at the new place; no
//    recompute starts while the button is held, and no mouse or view event
//    gets in while one runs;
//  - a debounced preview: a change re-arms a countdown that the preview timer
//    (Timer1; two-stage dialogs first Timer2) counts down; how far, how fast,
//    when it fires and what releasing a slider does is the dialog's row of the
//    preview-rule table (PreviewRules); the countdown is a variable of the
//    dialog's unit, so it outlives the dialog;
//  - after each recompute: normal cursor, the document repainted, the main
//    window's progress bar at 0 and its histogram redrawn;
//  - OK (completing a preview still counting down first), Reset, Esc = Cancel;
//    a right click on a slider resets it (vcl::TAdvTrackBar);
//  - its sliders are rows of its settings table by themselves, and so is its
//    place (Form_Top, Form_Left), which comes last.
// A dialog fills in its controls and rows and what it computes:
//
//   int PreviewCountdown = 0;  // of the dialog's unit
//   class TSharpen_Form : public EffectDialog {
//   public:
//     explicit TSharpen_Form(QWidget* owner) : EffectDialog(owner, "Sharpen_Form", "Sharpen") {
//       UsePreviewRule("Vignette");
//       UseCountdown(PreviewCountdown);
//       Amount = AddSlider("Amount_AdvTrackBar", 0, 200, 50);
//       Init();
//     }
//     // The same routine for the preview and the result.
//     void Preview() override { SharpenLayer(*WorkLayer(), {.amount = Amount->Position()}); }
//     vcl::TAdvTrackBar* Amount;
//   };
//
// The dialog reaches the document through effect::Hooks(), which the main
// window fills in; without them it works on no document.
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "forms/DialogForm.h"
#include "imagepack/TIEEditScope.h"
#include "imagepack/TIELayer.h"
#include "imagepack/view/TImageEnView.h"
#include "vcl/Controls.h"
#include "vcl/Timers.h"

class TImageEnProc;

// Set by the dispatcher while a dialog is activated without being shown (a
// repeat with the stored settings) and from the modal result; cleared before
// the result is applied. Activate handlers read it.
extern bool DialogRepeatApply;

namespace effect {

enum class TVariant { LivePreview, CopyPreview, ViewportPreview, ReducedPreview, TextPreview, ParameterDialog };

// How a whole-copy preview holds the layer.
enum class TCopySize {
  AsItIs,
  Lanczos640,        // Lanczos3 to 640 pixels wide, also a narrower picture
  Lanczos500,        // Lanczos3 to 500 pixels wide, also a narrower picture
  LinearAtMost1200,  // linear down to 1200 pixels wide; narrower ones as they are
  LanczosSideAtMost800,  // Lanczos3 so that the larger side is at most 800 pixels; smaller ones as they are
};
// The preview copy of a picture by that rule (the height keeps the aspect, at least 1).
TIEBitmap PreviewCopy(const TIEBitmap& picture, TCopySize size);

// When a tick of the countdown recomputes.
enum class TFire {
  BelowZeroAfter,   // the decremented value is below 0 (armed with 2: the third tick)
  AtMostOneBefore,  // the value before the decrement is 1 or less (armed with 5: the fifth tick)
  AtMostZeroAfter,  // the decremented value is 0 or below (armed with 3: the third tick)
};

// What releasing the mouse button on a slider does.
enum class TRelease {
  Recompute,          // at once
  RecomputeWhenIdle,  // at once, unless Timer1 is running
  StartTimer1,        // enables Timer1, which recomputes at its next tick
  StartTimer2,        // enables Timer2, which goes on counting what is left
  Nothing,
};

// What a mouse press in a whole-copy preview's view does.
enum class TViewPress {
  Nothing,
  ReleaseArms,    // releasing the button re-arms the countdown with pressArm
  ShowsOriginal,  // the press shows the copy without the effect (PressedLook), the release re-arms with pressArm
};

// One dialog's preview: its variant and its countdown.
struct TPreviewRule {
  const char* name;
  TVariant variant;
  int arm;            // countdown a control change arms; 0: no countdown
  int interval;       // Timer1 in ms
  int stageInterval;  // Timer2 in ms of a two-stage dialog (counts first); 0: one stage
  TFire fire;
  TRelease release;
  int zoomArm = 0, resizeArm = 0;  // ViewportPreview: a zoom and a resize of the dialog re-arm with these
  // ViewportPreview: scrolling re-arms with this (-1: arm); 0: only the
  // mouse release recomputes. Without a zoomArm the view stays at 100 %.
  int scrollArm = -1;
  // CopyPreview: the mouse in the dialog's view.
  TViewPress press = TViewPress::Nothing;
  int pressArm = 0;
};
// The dialogs of the editor, one row each; the first row is the default of a
// dialog that picks none.
const std::vector<TPreviewRule>& PreviewRules();
const TPreviewRule* FindPreviewRule(const QString& name);

// The document a dialog works on: its canvas (layers, visible part, repaint)
// and processing object (undo).
struct TDocument {
  QPointer<TImageEnView> Canvas;
  TImageEnProc* Proc = nullptr;
  std::weak_ptr<const void> Life;  // of Proc
};

// What the main window gives the dialogs.
struct THooks {
  std::function<TDocument()> CurrentDocument;  // the current document; none: an empty one
  std::function<void()> PreviewShown;          // after a recompute: progress bar 0, histogram
  std::function<void(QWidget* form, TImageEnView* view)> ApplyStyle;  // the style's colours
};
THooks& Hooks();

}  // namespace effect

class EffectDialog : public TDialogForm {
  Q_OBJECT
public:
  // section: the dialog's settings section in Mervalo.ini ("" for none).
  EffectDialog(QWidget* owner, const QString& objectName, const QString& section);
  ~EffectDialog() override;

  // Adds the place rows after the dialog's own and reads the settings.
  void Init() override;

  // ---- what a dialog fills in ----
  // LivePreview: recomputes on the work layer (after the snapshot was restored).
  virtual void Preview() {}
  // The other variants: computes the effect on a picture (the view's copy,
  // the visible part, or the whole layer for the result).
  virtual void ComputeOn(TIEBitmap& picture) { (void)picture; }
  // Activation: the first one sets up the preview. With DialogRepeatApply set
  // (a repeat without showing the dialog) it prepares the result with the
  // stored settings.
  void FormActivate() override;
  // CopyPreview with TViewPress::ShowsOriginal: what the view shows while a
  // button is held on it, made from the copy (default: the copy as it is).
  virtual void PressedLook(TIEBitmap& picture) { (void)picture; }
  // The picture of a named result view after OK (copy back); null when none.
  virtual const TIEBitmap* ResultPicture(const QString& viewName) const;
  // The dispatcher took the result of that view (a view may be emptied then).
  virtual void ResultTaken(const QString& viewName) { (void)viewName; }
  // The document picture for a view that works on a copy of it.
  virtual void ReceiveDocumentPicture(const QString& viewName, const TIEBitmap& picture) {
    (void)viewName;
    (void)picture;
  }

  // ---- the pattern ----
  // Picks the dialog's row of the preview rules (variant, countdown, timers).
  void UsePreviewRule(const QString& name);
  const effect::TPreviewRule& Rule() const { return rule_; }
  effect::TVariant Variant() const { return rule_.variant; }
  void SetVariant(effect::TVariant v) { rule_.variant = v; }
  // The countdown lives in the dialog's unit and outlives the dialog.
  void UseCountdown(int& unitCountdown) { countdown_ = &unitCountdown; }
  int Countdown() const { return *countdown_; }

  // The document at creation, while it is open.
  bool HasDocument() const;
  TImageEnView* Canvas() const { return doc_.Canvas; }
  TImageEnProc* Proc() const;
  // The layer the dialog works on: the current layer of the document.
  TIELayer* WorkLayer() const;
  bool SnapshotTaken() const { return preview_.IsOpen(); }
  // Puts the picture of the dialog's own undo step back (before each preview).
  void RestoreSnapshot();
  // LivePreview: false for a dialog whose recomputes may build on the last
  // one; it restores what it needs itself.
  bool RestoreEachPreview = true;
  // A live preview whose own step is the undo step of the change: keeps it
  // (the closing then leaves it in the list).
  void KeepSnapshotAsStep() { preview_.Commit(); }
  // The caption of the live preview's own undo step (default: the dialog's name).
  QString SnapshotCaption;
  // The document's automatic undo as it was before the command: given back
  // when a live preview closes (the activation switches it off).
  void SetAutoUndoBefore(bool on) { autoUndoBefore_ = on; }

  // A change of a control: re-arms the countdown (ticks < 0: the row's arm).
  void ArmPreview(int ticks = -1);
  // Recomputes now (timers stopped, countdown spent).
  void PreviewNow();
  // A countdown is running: the last change is not computed yet.
  bool PreviewPending() const;
  int PreviewCount() const { return previews_; }
  vcl::TTimer* Timer1 = nullptr;  // the preview timer
  vcl::TTimer* Timer2 = nullptr;  // the first stage of a two-stage dialog

  // A slider of the dialog and a row of its settings: changes arm the
  // countdown, releasing it follows the row's release rule, Reset puts it
  // back to its default. key: its settings key ("" its name, null: not
  // stored); arm: the countdown of its changes (-1 the row's, 0 none).
  vcl::TAdvTrackBar* AddSlider(const QString& name, int min, int max, int def, int arm = -1, const char* key = "");
  const std::vector<vcl::TAdvTrackBar*>& Sliders() const { return sliders_; }
  // The label that tells the user about the right-click reset.
  vcl::TLabel* AddResetHint();
  // The place the dialog takes when none was stored.
  void SetPlaceDefaults(int top, int left);

  // CopyPreview, ViewportPreview and ReducedPreview: the dialog's own view.
  TImageEnView* AddPreviewView(const QString& name);
  TImageEnView* PreviewView() const { return view_; }
  // ReducedPreview: the widest copy the view holds (wider ones are resampled).
  int ReducedWidth = 800;
  // CopyPreview: how the view holds the layer.
  effect::TCopySize CopySize = effect::TCopySize::AsItIs;
  // The picture the view's preview starts from (the copy of the layer).
  const TIEBitmap& PreviewSource() const { return source_; }
  // ViewportPreview (and CopyPreview that shows the original on a press): the
  // mouse is held on the view (the picture without the effect shows), or a
  // recompute runs.
  bool MouseDownOnPreview() const { return mouseDown_; }
  bool Recomputing() const { return computing_; }
  // The label under the viewport preview that tells what a click shows.
  vcl::TLabel* AddOriginalHint();
  // The place rows (Form_Top, Form_Left) now, for a dialog whose stored
  // order puts them first; otherwise Init adds them after the dialog's own.
  // Their keys are "Form_Top" and "Form_Left" unless a dialog's file has others.
  void AddPlaceRows(const char* topKey = "Form_Top", const char* leftKey = "Form_Left");
  // ViewportPreview: the picture part the view shows (picture coordinates).
  QRect VisiblePart() const;

  vcl::TAdvGlowButton* Reset_AdvGlowButton = nullptr;
  virtual void Reset_AdvGlowButtonClick();
  void done(int r) override;

protected:
  // Stops the preview, drops the dialog's own undo step, gives the document
  // its automatic undo back.
  void FormClosing() override;
  QWidget* Body() const { return body_; }  // where a dialog puts its own controls
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  void timer1Tick();
  void timer2Tick();
  bool fires();
  void released();
  void recompute();
  void activateLive();
  void activateCopy(bool reduced);
  void activateViewport();
  void activateText();
  void showBusy(bool on);
  effect::TDocument doc_;
  effect::TPreviewRule rule_;
  int ownCountdown_ = 0;
  int* countdown_ = &ownCountdown_;
  QWidget* body_ = nullptr;
  std::vector<vcl::TAdvTrackBar*> sliders_;
  int previews_ = 0;
  TIEEditScope preview_;  // the live preview's own step
  int autoUndoBefore_ = -1;  // -1: not known
  bool placeAdded_ = false;
  int placeTop_ = -1, placeLeft_ = -1;
  bool busy_ = false;       // the hourglass shows
  bool computing_ = false;  // a recompute runs
  bool mouseDown_ = false;  // a button is held on the preview showing the original
  bool resetting_ = false;  // Reset moves the sliders: one recompute after all of them
  TImageEnView* view_ = nullptr;
  TIEBitmap source_;        // what the view's preview starts from
  double lastZoom_ = 100;
};
