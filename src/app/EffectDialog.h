#pragma once
// The shape every tool dialog of the editor shares, on top of the dialog
// life cycle (TDialogForm: settings table, OK/Cancel/Esc, F1):
//  - a preview timer of 100 ms with a countdown: a change re-arms the
//    countdown, the preview runs when it runs out; releasing a slider or
//    resetting it with a right click previews at once;
//  - work on the current layer of the current document (the action layer
//    while one exists); a dialog with a live preview opens an edit scope of
//    its own on first activation, starts each preview by restoring from it
//    and folds it on close (the preview stays, the step goes), so the newest
//    undo step is the dispatcher's; a dialog destroyed without closing puts
//    the picture back;
//  - OK (mrOk), Reset (every slider back to its default and a new preview),
//    Esc = Cancel;
//  - its sliders are rows of its settings table by themselves (key: the
//    slider's name), and so is its place (Form_Top, Form_Left), which comes
//    last.
// A dialog fills in its controls and table rows, Preview, and where it has
// them FormActivate and ResultPicture:
//
//   class TSharpen_Form : public EffectDialog {
//   public:
//     explicit TSharpen_Form(QWidget* owner) : EffectDialog(owner, "Sharpen_Form", "Sharpen") {
//       Amount = AddSlider("Amount_AdvTrackBar", 0, 200, 50);
//       Mode = new vcl::TComboBox(Body());
//       Body()->layout()->addWidget(Mode);
//       Settings().Add({{"Mode", forms::TKeyType::Int, 0, forms::WithinOrDefault(0, 2), forms::Bind(Mode)}});
//       Init();
//     }
//     // The same routine for the preview (shown part) and the result (whole picture).
//     void Preview() override { SharpenLayer(*WorkLayer(), {.amount = Amount->Position()}); }
//     vcl::TAdvTrackBar* Amount;
//     vcl::TComboBox* Mode;
//   };
#include <QPointer>
#include <QString>
#include <vector>

#include "forms/DialogForm.h"
#include "imagepack/TIEEditScope.h"
#include "vcl/Controls.h"
#include "vcl/Timers.h"

class TIEBitmap;
class TIELayer;
class TMDIChild;

class EffectDialog : public TDialogForm {
  Q_OBJECT
public:
  // section: the dialog's settings section in Mervalo.ini ("" for none).
  EffectDialog(QWidget* owner, const QString& objectName, const QString& section);
  ~EffectDialog() override;

  // Adds the place rows after the dialog's own and reads the settings.
  void Init() override;

  // ---- what a dialog fills in ----
  // Recomputes the preview on the work layer (after the snapshot was restored).
  virtual void Preview() {}
  // Activation: the first one sets up the preview. With DialogRepeatApply set
  // (a repeat without showing the dialog) it prepares the result with the
  // stored settings.
  void FormActivate() override;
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
  // The layer the dialog works on: the current layer of the current document.
  TIELayer* WorkLayer() const;
  TMDIChild* Document() const { return doc_; }
  // A live preview keeps its own undo step while the dialog is open.
  bool LivePreview = false;
  bool SnapshotTaken() const { return preview_.IsOpen(); }
  // Puts the picture of the dialog's own undo step back (before each preview).
  void RestoreSnapshot();

  // Re-arms the countdown (ticks of PreviewTimer) after a change.
  void ArmPreview(int ticks = 2);
  void PreviewNow();
  int Countdown() const { return countdown_; }
  int PreviewCount() const { return previews_; }
  vcl::TTimer* PreviewTimer = nullptr;

  // A slider of the dialog and a row of its settings: changes arm the
  // countdown, releasing it and the right-click reset preview at once, Reset
  // puts it back to its default.
  vcl::TAdvTrackBar* AddSlider(const QString& name, int min, int max, int def, int countdownTicks = 2);
  const std::vector<vcl::TAdvTrackBar*>& Sliders() const { return sliders_; }

  vcl::TAdvGlowButton* Reset_AdvGlowButton = nullptr;
  virtual void Reset_AdvGlowButtonClick();

protected:
  // Stops the preview and drops the dialog's own undo step.
  void FormClosing() override;
  QWidget* Body() const { return body_; }  // where a dialog puts its own controls

private:
  void tick();
  QPointer<TMDIChild> doc_;
  QWidget* body_ = nullptr;
  std::vector<vcl::TAdvTrackBar*> sliders_;
  int countdown_ = 0;
  int previews_ = 0;
  TIEEditScope preview_;  // the live preview's own step
  bool placeAdded_ = false;
};
