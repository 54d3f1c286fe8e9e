#pragma once
// The slide-show window. Hidden at all other times, its view is the program's
// scratch view: a picture view that commands borrow for whole-picture work
// off screen. A borrower fills it, works on it and takes its result before it
// returns to the user; the borrow gives the view back as a one-pixel picture,
// so no picture outlives the command that put it there.
#include <QPointer>
#include <QWidget>

#include "imagepack/TIEBitmap.h"
#include "vcl/Timers.h"

class TImageEnView;
class TSnap_Form;

// One borrower's hold on the scratch view. Empty (false) when the borrow was
// refused; the holder then ends its command without touching the picture.
// Ending the hold, on every path, leaves the view 1 x 1 and free.
class TScratchBorrow {
public:
  TScratchBorrow() = default;
  TScratchBorrow(TScratchBorrow&& o) noexcept;
  TScratchBorrow& operator=(TScratchBorrow&& o) noexcept;
  TScratchBorrow(const TScratchBorrow&) = delete;
  TScratchBorrow& operator=(const TScratchBorrow&) = delete;
  ~TScratchBorrow() { Release(); }

  explicit operator bool() const { return view_ != nullptr; }
  TImageEnView& View() const { return *view_; }
  // The picture of the view's current layer.
  TIEBitmap& Picture() const;
  // Gives the view back now (blank, 1 x 1).
  void Release();

private:
  friend class TSnap_Form;
  TScratchBorrow(TSnap_Form* owner, TImageEnView* view) : owner_(owner), view_(view) {}
  QPointer<TSnap_Form> owner_;
  TImageEnView* view_ = nullptr;
};

class TSnap_Form : public QWidget {
  Q_OBJECT
public:
  explicit TSnap_Form(QWidget* parent = nullptr);
  // The scratch view; borrowers reach it through Borrow.
  TImageEnView* ImageEnView1 = nullptr;
  vcl::TTimer* snap_Timer1;  // slide-show interval

  // The scratch view for `borrower` (named in the log when refused). A second
  // borrow while one is held is refused: the first borrower's picture stays.
  TScratchBorrow Borrow(const char* borrower);
  bool ScratchInUse() const { return !holder_.isEmpty(); }
  QString ScratchHolder() const { return holder_; }

private:
  friend class TScratchBorrow;
  void giveBack();
  QString holder_;
};

extern TSnap_Form* Snap_Form;

// The scratch view of the program's slide-show window (made hidden when the
// program has none yet).
TScratchBorrow BorrowScratchView(const char* borrower);
