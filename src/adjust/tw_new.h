#pragma once
// The levels window (modeless) and the table applier the tone dialogs share.
#include <QWidget>
#include <functional>

#include "adjust/ToneTables.h"

class TImageEnView;

class TTW_Form : public QWidget {
  Q_OBJECT
public:
  explicit TTW_Form(QWidget* parent = nullptr);
  TImageEnView* View_ImageEnView = nullptr;  // result view; comes with the picture views

  // Maps from through the tables into to over the current document's
  // selection (or the whole picture), and tells the main window's clipping
  // indicators what happened. The tables are the caller's own: each dialog
  // keeps its set. Never an undo step of its own. False, with a message,
  // when the pictures cannot be mapped (not 24-bit, sizes differ): nothing
  // is changed then.
  static bool applyfilter(const TIEChannelTables& filter, const TIEBitmap& frombitmap, TIEBitmap& tobitmap);
};

extern TTW_Form* TW_Form;

namespace tone {
// What the main window gives the tone dialogs.
struct THooks {
  // The highlight and shadow indicators: red when a value went up / down.
  std::function<void(bool highlights, bool shadows)> Clipping;
  // The main window's caption (the histogram's file name is made from it).
  std::function<QString()> MainCaption;
};
THooks& Hooks();
}  // namespace tone
