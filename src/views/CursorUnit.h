#pragma once
// The cursor picker "Cursors" of the cursor-stamp tool: the 72 stamp
// pointers (numbers 20 to 91) twelve at a time on picture buttons, six pages
// that wrap around, a pointer file (.cur, .ani) loadable into the first slot
// with the right mouse button, and the clicked pointer made the stamp. A
// press selects, a double click closes; Esc closes.
#include <QImage>
#include <QPoint>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <functional>

#include "vcl/Controls.h"

// What the picker reaches of the main window.
struct TCursorPickerTarget {
  std::function<bool()> HasDocument;
  // The picture and hot spot of pointer number.
  std::function<QImage(int number, QPoint* hotSpot)> Picture;
  // Loads a pointer file as pointer 20; false with the reason when it is refused.
  std::function<bool(const QString& path, QString* error)> LoadFirst;
  // The pointer chosen: the document's pointer and the stamp.
  std::function<void(int number)> Select;
};

class TCursor_Form : public QWidget {
  Q_OBJECT
public:
  static constexpr int kFirst = 20, kPerPage = 12, kPages = 6;

  explicit TCursor_Form(QWidget* parent = nullptr);
  TCursorPickerTarget Target;

  // SpeedButton1 .. SpeedButton12: their Tag is the pointer number they show,
  // not a text, so they are plain buttons the language walk passes over.
  std::array<QToolButton*, kPerPage> SpeedButtons{};
  vcl::TSpeedButton *SpeedButton13, *SpeedButton14;          // next page, previous page
  vcl::TLabel* LoadText;

  int Page() const { return page_; }
  // Shows the current page's pointers on the twelve buttons.
  void ShowPage();
  void NextPage();
  void PreviousPage();
  // The pointer number on button i (0..11) of the current page.
  int NumberOn(int button) const { return page_ * kPerPage + kFirst + button; }
  // Draws pointer index on the button's face (32 x 32 on the button colour) and keeps index in its Tag.
  void AssignSpeedButton(int index, QToolButton* button);
  // A picture button pressed: with a document its pointer becomes the stamp.
  void SpeedButtonClick(QToolButton* button);
  // The right mouse button on the first button: a pointer file as pointer 20.
  void LoadFirstCursor();

protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  int page_ = 0;
};

extern TCursor_Form* Cursor_Form;
