#pragma once
// TIEEditScope: one undoable edit of a picture, as a scope.
//
// Making the scope records the captioned undo step (the layers and the
// selection as they are now). The edit then changes the picture; Commit()
// keeps the step. A scope that ends without Commit() - an error return, an
// exception, a Cancel - puts the picture and the selection back as the step
// holds them and drops the step, so a failed edit leaves the picture and the
// undo list exactly as they were; the redo list that recording the step
// cleared comes back too.
//
//   bool Posterize(TImageEnProc& proc, int levels) {
//     TIEEditScope step(proc, "Posterize");
//     TIEBitmap& bmp = proc.Layers()->CurrentLayer().Bitmap();
//     if (!PosterizeBitmap(bmp, levels)) return false;  // the picture comes back, no step
//     step.Commit();
//     return true;
//   }
//
// Most editor commands get their step from the operation runner, which also
// asks about a pending paste and converts the layer; it hands the step over
// open, and the command commits it once its own change is done:
//
//   TIEEditScope step;
//   if (!RunPixelOperation("Negativ", false, true, &step)) return;
//   Negative(ActiveChild->Layers().CurrentLayer().Bitmap());
//   step.Commit();
//
// Rules:
//  - The scope records nothing when made with record = false (a mask or one
//    colour channel being edited) or when the processing object has no
//    picture; Commit() and the roll-back then do nothing either.
//  - The roll-back touches the picture only while the scope's step is still
//    the newest one (when another step was kept on top, the Undo command ran
//    or the list was emptied meanwhile, it leaves everything alone), and not
//    at all once the processing object is gone.
//  - Restore() puts the picture back and keeps the scope open: a live
//    preview starts every run from the same state.
//  - Fold() keeps the change but not the step: for a step that only held a
//    state to restart from, inside an outer step that records the change
//    (a dialog's live preview inside the dispatcher's step).
//  - A scope can be moved (handed over open); it cannot be copied.
// Not thread-safe: a scope belongs to the thread that owns the picture.
#include <QString>
#include <cstdint>
#include <deque>
#include <memory>

#include "imagepack/TImageEnProc.h"

class TIEEditScope {
public:
  TIEEditScope() = default;  // holds no step: one can be moved in later
  TIEEditScope(TImageEnProc& proc, const QString& caption, bool record = true);
  ~TIEEditScope();  // not committed: Rollback()
  TIEEditScope(TIEEditScope&& o) noexcept;
  // An open step held before is rolled back first.
  TIEEditScope& operator=(TIEEditScope&& o) noexcept;
  TIEEditScope(const TIEEditScope&) = delete;
  TIEEditScope& operator=(const TIEEditScope&) = delete;

  // A step was recorded and is neither committed, folded nor rolled back.
  bool IsOpen() const { return proc_ != nullptr; }
  QString Caption() const { return caption_; }

  // Keeps the step and the change.
  void Commit();
  // Puts the picture and selection back as the step holds them and drops the
  // step. False when there was nothing of ours to put back.
  bool Rollback();
  // Puts the picture and selection back as the step holds them; the scope
  // stays open. False when the step is no longer ours.
  bool Restore();
  // Drops the step, keeps the change.
  void Fold();
  // Names the open step anew (a command whose caption carries a value the
  // user chose after the step was taken). Nothing when the step is not ours.
  void Recaption(const QString& caption);

private:
  // The processing object while it lives and our step is its newest.
  TImageEnProc* ours() const;
  void end() noexcept;
  void rollbackQuietly() noexcept;

  TImageEnProc* proc_ = nullptr;
  std::weak_ptr<const void> life_;
  std::deque<TIEUndoStep> redo_;  // what recording cleared (shares the pixels)
  uint64_t serial_ = 0;
  QString caption_;
};
