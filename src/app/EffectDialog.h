#pragma once
// The shape every tool dialog of the editor shares, built once:
//  - its settings section of Mervalo.ini, read when the dialog is made
//    (Init) and written when it closes (RW_Ini(true/false));
//  - a preview timer of 100 ms with a countdown: a change re-arms the
//    countdown, the preview runs when it runs out; releasing a slider
//    previews at once;
//  - work on the current layer of the current document (the action layer
//    while one exists); a dialog with a live preview opens an edit scope of
//    its own on first activation, starts each preview by restoring from it
//    and folds it on close (the preview stays, the step goes), so the newest
//    undo step is the dispatcher's; a dialog destroyed without closing puts
//    the picture back;
//  - OK (mrOk), Reset (every registered slider back to its default and a new
//    preview), Esc = Cancel;
//  - a right click on a slider resets that slider (vcl::TAdvTrackBar).
// A dialog fills in RW_Ini, Preview, and where it has them FormActivate and
// ResultPicture.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <vector>

#include "imagepack/TIEEditScope.h"
#include "vcl/Controls.h"
#include "vcl/Timers.h"

class TIEBitmap;
class TIELayer;
class TMDIChild;

namespace vcl {
class TIniFile;
}

class EffectDialog : public QDialog {
  Q_OBJECT
public:
  // section: the dialog's settings section in Mervalo.ini ("" for none).
  EffectDialog(QWidget* owner, const QString& objectName, const QString& section);
  ~EffectDialog() override;

  // Reads the settings; call once when the dialog is made (after its controls exist).
  void Init();

  // ---- what a dialog fills in ----
  // Reads (true) or writes (false) the dialog's settings section.
  virtual void RW_Ini(bool read, vcl::TIniFile& ini);
  // Recomputes the preview on the work layer (after the snapshot was restored).
  virtual void Preview() {}
  // Activation: the first one sets up the preview. With DialogRepeatApply set
  // (a repeat without showing the dialog) it prepares the result with the
  // stored settings.
  virtual void FormActivate();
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
  QString Section() const { return section_; }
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

  // A slider of the dialog: changes arm the countdown, releasing it and the
  // right-click reset preview at once, Reset puts it back to its default.
  vcl::TAdvTrackBar* AddSlider(const QString& name, int min, int max, int def, int countdownTicks = 2);
  const std::vector<vcl::TAdvTrackBar*>& Sliders() const { return sliders_; }

  // The buttons; their clicks are OK_AdvGlowButtonClick and so on.
  vcl::TAdvGlowButton* OK_AdvGlowButton = nullptr;
  vcl::TAdvGlowButton* Cancel_AdvGlowButton = nullptr;
  vcl::TAdvGlowButton* Reset_AdvGlowButton = nullptr;
  virtual void OK_AdvGlowButtonClick();
  virtual void Cancel_AdvGlowButtonClick();
  virtual void Reset_AdvGlowButtonClick();

  // The first activation runs the set-up; the customiser asks for it again.
  bool FirstActivation() const { return firstActivation_; }
  void SetFirstActivation(bool pending) { firstActivation_ = pending; }

  // Writes the settings, stops the preview and drops the dialog's own undo
  // step; runs once, on done() or when the caller ends a run that the dialog
  // seam answered.
  void FormClose();
  void done(int r) override;
  // Esc and the window's close box are Cancel (mrCancel), accept is OK (mrOk).
  void reject() override;
  void accept() override;

protected:
  void showEvent(QShowEvent* e) override;
  QWidget* Body() const { return body_; }  // where a dialog puts its own controls

private:
  void tick();
  QString section_;
  QPointer<TMDIChild> doc_;
  QWidget* body_ = nullptr;
  std::vector<vcl::TAdvTrackBar*> sliders_;
  int countdown_ = 0;
  int previews_ = 0;
  TIEEditScope preview_;  // the live preview's own step
  bool firstActivation_ = true;
  bool closed_ = false;
};
