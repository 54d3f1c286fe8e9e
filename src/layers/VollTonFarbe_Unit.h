#pragma once
// The settings windows of two fill layers of the layer palette: a solid
// colour at an opacity (TVollTonFarbeForm, painting the document's current
// layer while it runs) and a pattern of mirrored tiles from the program's
// "Muster" folder with an opacity and a blend mode (TMusterForm, working on
// its own preview; its result is the preview's current layer).
#include "forms/DialogForm.h"
#include "imagepack/TIERenderOperation.h"
#include "layers/LyrSettingSlots.h"

#include <QPointer>

#include "imagepack/view/TImageEnView.h"

class QMenu;
class TImageEnMView;
class TImageEnView;

class TVollTonFarbeForm : public TDialogForm, public TLyrSettingWindow {
  Q_OBJECT
public:
  explicit TVollTonFarbeForm(QWidget* owner = nullptr);

  vcl::TLabel* Label1 = nullptr;
  vcl::TColorSelector* ColorSelector = nullptr;
  vcl::TAdvTrackBar* Deckung_AdvTrackBar = nullptr;
  bool Active() const { return active_; }
  QDialog* Dialog() override { return this; }
  void BeginRun(const TLyrSlotRun& run) override { canvas_ = run.Canvas; }

  void FormActivate() override;
  // Transparency and the whole layer filled with the colour; repaint.
  void FillLayer();
  void Deckung_AdvTrackBarChange();

protected:
  void FormClosing() override;

private:
  bool active_ = false;
  QPointer<TImageEnView> canvas_;  // the slot's document, when the palette runs the window
};

class TMusterForm : public TDialogForm, public TLyrSettingWindow {
  Q_OBJECT
public:
  explicit TMusterForm(QWidget* owner = nullptr);

  TImageEnMView* ImageEnMView1 = nullptr;
  TImageEnView* ImageEnView1() override { return ImageEnView1_; }  // the preview; its current layer is the result
  QDialog* Dialog() override { return this; }
  void BeginRun(const TLyrSlotRun& run) override { canvas_ = run.Canvas; }
  TImageEnView* ImgView = nullptr;       // hidden: the chosen pattern
  vcl::TAdvTrackBar* LayerDeckung_AdvTrackBar = nullptr;
  vcl::TLabel* Label1 = nullptr;
  vcl::TAdvGlowButton* Operation_AdvGlowButton = nullptr;
  QMenu* Operation_AdvPopupMenu = nullptr;
  QString filename;  // the chosen pattern picture

  int ChosenIndex() const { return chosen_; }
  // The thumbnails of the "Muster" folder, by file name.
  void FillList();
  // Tiles the base with pattern k of the list (nothing when k is outside it).
  void Tile(int k);
  void OperationChosen(int operation, const QString& caption);
  void LayerDeckung_AdvTrackBarChange();
  void FormActivate() override;

private:
  TImageEnView* ImageEnView1_ = nullptr;
  QPointer<TImageEnView> canvas_;
  TIEBitmap base_;  // the document layer the preview started from
  int chosen_ = -1;
  int storedIdx_ = 0;
};
