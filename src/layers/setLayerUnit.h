#pragma once
// The fade dialog: after an action the user weakens it by giving the action
// layer ("TempLayer") less opacity or another blend operation, watching the
// picture while doing so. Opacity and operation go onto the layer at once;
// OK or Cancel only tell the caller whether to merge the layer afterwards.
#include <QDialog>
#include <QPointer>
#include <functional>

#include "vcl/Controls.h"
#include "vcl/Timers.h"

class QMenu;
class TIELayerList;

// What the dialog reaches of the main window and the current document.
struct TFadeTarget {
  std::function<TIELayerList*()> Layers;        // the current document's layers; null without one
  std::function<void()> Repaint;                // the document view shows the layers anew
  std::function<void(const QString&)> HelpTopic;
  std::function<void()> Help;                   // F1
  std::function<void(QWidget*)> Language;       // texts of the user's language for a window
};

class TSetLayer_Form : public QDialog {
  Q_OBJECT
public:
  TSetLayer_Form(QWidget* owner, TFadeTarget target);
  ~TSetLayer_Form() override;

  static constexpr const char* HelpTopic = "aktionabschwachen.htm";
  static constexpr const char* ActionLayerName = "TempLayer";

  vcl::TLabel* Modus_Label;
  vcl::TAdvGlowButton* Operation_AdvGlowButton;
  QMenu* Operation_AdvPopupMenu;
  vcl::TAdvGlowButton* deckung_AdvGlowButton;
  vcl::TAdvEdit* Deckung_AdvLUEdit;
  vcl::TAdvTrackBar* LayerDeckung_AdvTrackBar;
  vcl::TTimer* Timer1;
  vcl::TAdvGlowButton* OK_AdvGlowButton;
  vcl::TAdvGlowButton* Cancel_AdvGlowButton;

  void FormActivate();
  void Normal1Click(vcl::TMenuItem* item);
  void Menuitem2Mod();
  void LayerDeckung_AdvTrackBarChange();
  void deckung_AdvGlowButtonDropDown();
  void Timer1Timer();
  // Position and the settings: [SetLayer_Form] Top and Left of Mervalo.ini.
  void RW_Ini(bool read);

  // Slider position from a mouse x within the slider (its thumb tracks the
  // pointer while the left button is held).
  static int PositionAt(int x, int sliderWidth);

protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void done(int r) override;
  // Esc and the close box are Cancel (mrCancel), OK is mrOk.
  void reject() override;
  void accept() override;

private:
  TIELayerList* layers() const;
  void repaint();
  TFadeTarget target_;
  bool closed_ = false;
  bool activated_ = false;
};
