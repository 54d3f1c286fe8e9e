#pragma once
// The clipboard viewer "Clipboard": shows the picture on the clipboard (on
// opening, on a click and on its timer) and empties the clipboard with
// "Löschen". Escape closes it. Shown modally by the main window.
#include <QDialog>
#include <functional>

#include "vcl/Controls.h"
#include "vcl/Timers.h"

class TImageEnView;

class TClip_Form : public QDialog {
  Q_OBJECT
public:
  explicit TClip_Form(QWidget* parent = nullptr);
  // Shows the clipboard's picture now; a clipboard without one blanks the view.
  void ShowClipboard();
  void Loeschen_ButtonClick();
  TImageEnView* ImageEnView1;
  vcl::TButton* Loeschen_Button;
  vcl::TTimer* Timer1;
  // After "Löschen": the main window sets its clipboard commands from the clipboard's state.
  std::function<void()> OnCleared;

protected:
  void mousePressEvent(QMouseEvent* e) override;
};
