#pragma once
// The "Filter Effekte FX" dialog: one of the engine's 29 effects on a copy of
// the current layer, with the chosen effect's controls built from its
// description, a preview that the workers fill block by block after every
// change, and a split view (the untouched picture right of a movable dashed
// line). "Anwenden" is enabled only when the current run's last block is in,
// so the document never gets a half-finished preview.
//
// The source is taken once, when the dialog first shows (and after
// "Open..."); activating the window again never re-takes it, which would
// apply the effect on top of its own preview. Repaints follow the arriving
// blocks through a timer at about 30 per second; each finished block is
// copied into the view once. Closing stops and joins the workers first; the
// block a worker is computing is the most it waits for.
//
// The opener hands the picture in (SetPicture), runs the dialog modally and,
// on OK, writes Result() into the layer.
#include <QImage>
#include <QPointer>
#include <memory>

#include "forms/DialogForm.h"
#include "fxengine/EffectCatalogue.h"
#include "fxengine/GfxRunner.h"
#include "fxengine/StopWatch.h"
#include "imagepack/view/TImageEnView.h"
#include "vcl/Timers.h"

class QScrollBar;

namespace fx {

// The preview view with the split overlay: left of the line the view's
// picture (the result), right of it OrigRender, the untouched source drawn
// at the view's zoom and scroll, rendered again only when RenderDirty is set
// or the client size changed. The line is 4-row runs of magenta and white.
// A press within 10 picture columns of the line drags it; Shift+press and a
// held Space scroll; the wheel zooms at the pointer.
class TFxSplitView : public TImageEnView {
  Q_OBJECT
public:
  explicit TFxSplitView(QWidget* parent = nullptr);

  void SetOriginal(std::shared_ptr<const TIEBitmap> original);
  bool SplitOn = false;
  bool PicLoaded = false;
  bool RenderDirty = true;
  int SplitX = -1;  // picture column; -1: the middle of the visible part at the next paint
  bool SplitDrag = false;
  // SplitX limited to 0 .. width - 1, then a repaint.
  void SetSplitPos(int x);
  // The screen column of the line (after the next paint placed it).
  int SplitScreenColumn() const;
  int OrigRenders() const { return origRenders_; }

protected:
  void paintOverlays(QPainter& p) override;
  bool overlayMousePress(QMouseEvent* e) override;
  bool overlayMouseMove(QMouseEvent* e) override;
  bool overlayMouseRelease(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

private:
  std::shared_ptr<const TIEBitmap> original_;
  QImage OrigRender;
  int origRenders_ = 0;
  bool spaceScroll_ = false;
};

// The effect table of the dialogs made from now on: a test brings effects
// that wait at a gate; an empty span gives the engine's dispatch table back.
void SetEffectTableForDialogs(std::span<const TGfxEffect> table);

class TEffekteFX_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TEffekteFX_Form(QWidget* owner = nullptr);
  ~TEffekteFX_Form() override;

  // The picture to work on (the opener's copy of the current layer).
  void SetPicture(const TIEBitmap& picture);
  // The finished preview of the current run (what "Anwenden" applies).
  TIEBitmap Result() const;
  // The current run's last block is in and it did not fail: "Anwenden" may apply.
  bool ResultReady() const { return runner_->FxThreadDone() && !failed_; }

  // ---- controls (names as the window designer gave them) ----
  vcl::TPanel* pnlTools;
  vcl::TLabel* labFilter;
  vcl::TComboBox* cmbFX;
  vcl::TAdvShape* shpPro;
  vcl::TLabel* lblSetting;
  QWidget* pnlCtrls;
  vcl::TLabel* lblTime;
  QScrollBar* sbThreads;
  vcl::TLabel* lblThreads;
  vcl::TCheckBox* chkSplit;
  vcl::TButton* btnOpen;
  vcl::TButton* btnToggleFit;
  vcl::TAdvGlowButton* btnApply;  // OK_AdvGlowButton
  QFrame* pnlView;
  TFxSplitView* imgView;
  vcl::TTimer* RepaintTimer;  // coalesces the repaints while blocks arrive

  TGfxRunner& Runner() { return *runner_; }
  TEffectCatalogue& Catalogue() { return *catalogue_; }
  TStopWatch fxTime{true};
  int FxCurrent() const { return catalogue_->Current(); }
  int FxItem = 3;  // the list index of the settings
  static constexpr int kProgressWidth = 137;

  // ---- handlers ----
  void FormActivate() override;
  void cmbFXChange();
  void StartEffect();
  void StopThreads();
  void btnToggleFitClick();
  void chkSplitClick();
  void btnOpenClick();
  void OK_AdvGlowButtonClick() override;

protected:
  void FormClosing() override;

private:
  void takeSource();
  void showBlocks();
  void progress(int percent);
  void finished(qint64 ms);
  void failedRun(const QString& message);

  std::unique_ptr<TGfxRunner> runner_;
  std::unique_ptr<TEffectCatalogue> catalogue_;
  std::shared_ptr<const TIEBitmap> source_;  // GfxSrc
  TGfxEngine::TBlockStamps shown_{};
  bool failed_ = false;
};

}  // namespace fx
