#pragma once
// The fade dialog: after an action the user weakens it by giving the action
// layer ("TempLayer") less opacity or another blend operation, watching the
// picture while doing so. Opacity and operation go onto the layer at once;
// OK or Cancel only tell the caller whether to merge the layer afterwards.
#include <QPointer>
#include <functional>

#include "forms/DialogForm.h"
#include "vcl/Controls.h"
#include "vcl/Timers.h"

class QMenu;
class TOpacityDropDown;
class TIELayerList;

// What the dialog reaches of the main window and the current document.
struct TFadeTarget {
  std::function<TIELayerList*()> Layers;        // the current document's layers; null without one
  std::function<void()> Repaint;                // the document view shows the layers anew
  std::function<void(const QString&)> HelpTopic;
  std::function<void()> Help;                   // F1
  std::function<void(QWidget*)> Language;       // texts of the user's language for a window
};

class TSetLayer_Form : public TDialogForm {
  Q_OBJECT
public:
  TSetLayer_Form(QWidget* owner, TFadeTarget target);
  ~TSetLayer_Form() override;

  static constexpr const char* ActionLayerName = "TempLayer";

  vcl::TLabel* Modus_Label;
  vcl::TAdvGlowButton* Operation_AdvGlowButton;
  QMenu* Operation_AdvPopupMenu;
  vcl::TAdvGlowButton* deckung_AdvGlowButton;
  vcl::TAdvEdit* Deckung_AdvLUEdit;
  vcl::TAdvTrackBar* LayerDeckung_AdvTrackBar;
  vcl::TTimer* Timer1;

  // The first showing takes the action layer's opacity and operation.
  void FormActivate() override;
  void Normal1Click(vcl::TMenuItem* item);
  void Menuitem2Mod();
  void LayerDeckung_AdvTrackBarChange();
  void deckung_AdvGlowButtonDropDown();
  void Timer1Timer();

  // Slider position from a mouse x within the slider (its thumb tracks the
  // pointer while the left button is held).
  static int PositionAt(int x, int sliderWidth);

protected:
  // The floating slider lets the pointer go.
  void FormClosing() override;

private:
  TIELayerList* layers() const;
  void repaint();
  TFadeTarget target_;
  TOpacityDropDown* dropDown_;
};
