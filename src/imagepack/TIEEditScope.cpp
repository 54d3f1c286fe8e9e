#include "imagepack/TIEEditScope.h"

#include <utility>

TIEEditScope::TIEEditScope(TImageEnProc& proc, const QString& caption, bool record) : caption_(caption) {
  if (!record || !proc.Layers()) return;
  redo_ = proc.redo_;
  proc.SaveUndoCaptioned(caption);
  if (!proc.CanUndo()) return;
  proc_ = &proc;
  life_ = proc.Lifetime();
  serial_ = proc.UndoStep(0).Serial;
}

TIEEditScope::~TIEEditScope() { rollbackQuietly(); }

void TIEEditScope::rollbackQuietly() noexcept {
  // Ending a scope may not throw: should putting the picture back run out of
  // memory, the step stays as the way back.
  try {
    Rollback();
  } catch (...) {
    end();
  }
}

TIEEditScope::TIEEditScope(TIEEditScope&& o) noexcept
    : proc_(std::exchange(o.proc_, nullptr)), life_(std::move(o.life_)), redo_(std::move(o.redo_)),
      serial_(o.serial_), caption_(std::move(o.caption_)) {}

TIEEditScope& TIEEditScope::operator=(TIEEditScope&& o) noexcept {
  if (this == &o) return *this;
  rollbackQuietly();
  proc_ = std::exchange(o.proc_, nullptr);
  life_ = std::move(o.life_);
  redo_ = std::move(o.redo_);
  serial_ = o.serial_;
  caption_ = std::move(o.caption_);
  return *this;
}

TImageEnProc* TIEEditScope::ours() const {
  if (!proc_ || life_.expired()) return nullptr;
  return proc_->CanUndo() && proc_->UndoStep(0).Serial == serial_ ? proc_ : nullptr;
}

void TIEEditScope::end() noexcept {
  proc_ = nullptr;
  life_.reset();
  redo_.clear();
}

void TIEEditScope::Commit() { end(); }

void TIEEditScope::Recaption(const QString& caption) {
  TImageEnProc* p = ours();
  if (!p) return;
  caption_ = caption;
  p->undo_.front().Caption = caption;
}

bool TIEEditScope::Rollback() {
  TImageEnProc* p = ours();
  std::deque<TIEUndoStep> redo = std::move(redo_);
  end();
  if (!p) return false;
  p->Undo();
  p->ClearUndo();
  // Nothing was recorded for redo since ours (that would have been a step of
  // its own on top): the list recording cleared is whole again.
  if (p->redo_.empty()) p->redo_ = std::move(redo);
  return true;
}

bool TIEEditScope::Restore() {
  TImageEnProc* p = ours();
  if (!p) return false;
  p->Undo();
  return true;
}

void TIEEditScope::Fold() {
  if (TImageEnProc* p = ours()) p->ClearUndo();
  end();
}
