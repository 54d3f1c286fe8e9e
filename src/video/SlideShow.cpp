#include "video/SlideShow.h"

#include <QCoreApplication>
#include <QThread>
#include <QVBoxLayout>

#include "imagepack/view/TImageEnView.h"

TSnap_Form* Snap_Form = nullptr;
bool TSnap_Form::AssertOnRefusal = true;

std::function<void(int percent)>& ScratchProgressSink() {
  static std::function<void(int)> sink;
  return sink;
}

TSnap_Form::TSnap_Form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Snap_Form"));
  setWindowTitle(QStringLiteral("Diashow"));
  snap_Timer1 = new vcl::TTimer(this, 15000, false);
  ImageEnView1 = new TImageEnView(this);
  ImageEnView1->setObjectName(QStringLiteral("ImageEnView1"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ImageEnView1);

  // The fixed settings: no borrower ever leaves an undo snapshot behind.
  ImageEnView1->SetAutoUndo(false);
  proc_.Attach(&ImageEnView1->LayerList(), &ImageEnView1->SelectionPlane());
  proc_.AutoUndo = false;
  ImageEnView1->SetBackground(0x000000);
  ImageEnView1->SetMouseInteract(miSelect);  // a drag selects a rectangle of the picture
  ImageEnView1->SetZoomFilter(rfLanczos3);
  ImageEnView1->OnProgress = [this](int p) { forwardProgress(p); };
  ImageEnView1->OnFinishWork = [this] { forwardProgress(0); };
  giveBack();
}

void TSnap_Form::forwardProgress(int percent) {
  // The slide show and the full-screen view show their own picture: their
  // work is not the main window's.
  if (isVisible() || !ScratchProgressSink()) return;
  progressShown_ = percent != 0;
  ScratchProgressSink()(percent);
}

TScratchBorrow TSnap_Form::Borrow(const char* borrower) {
  const QString who = QString::fromLatin1(borrower ? borrower : "?");
  const QCoreApplication* app = QCoreApplication::instance();
  if (app && QThread::currentThread() != app->thread()) {
    qWarning("scratch view: %s refused, not on the interface thread", qPrintable(who));
    Q_ASSERT_X(!AssertOnRefusal, "TSnap_Form::Borrow", "scratch view borrowed off the interface thread");
    return {};
  }
  if (!holder_.isEmpty()) {
    // A command that processes events while it works must not have its
    // picture replaced by the next one.
    qWarning("scratch view: %s refused, %s holds it", qPrintable(who), qPrintable(holder_));
    Q_ASSERT_X(!AssertOnRefusal, "TSnap_Form::Borrow", "scratch view borrowed twice");
    return {};
  }
  if (!ImageEnView1) return {};
  holder_ = who;
  progressShown_ = false;
  return TScratchBorrow(this, ImageEnView1);
}

void TSnap_Form::giveBack() {
  holder_.clear();
  if (progressShown_) forwardProgress(0);
  progressShown_ = false;
  // Nothing of a borrower's reader or writer settings reaches the next one.
  io_.Params() = TIOParams();
  io_.AttachedIEBitmap(nullptr);
  proc_.ClearAllUndo();
  proc_.ClearAllRedo();
  if (!ImageEnView1) return;
  TIELayerList& layers = ImageEnView1->LayerList();
  while (layers.LayersCount() > 1) ImageEnView1->LayersRemove(layers.LayersCount() - 1);
  ImageEnView1->SetLayersCurrent(0);
  TIEBitmap blank(1, 1);
  blank.Fill(TRGB{255, 255, 255});
  layers[0].SetBitmap(blank, true);
  ImageEnView1->Deselect();
  ImageEnView1->Update();
}

TScratchBorrow::TScratchBorrow(TScratchBorrow&& o) noexcept : owner_(o.owner_), view_(o.view_) {
  o.owner_ = nullptr;
  o.view_ = nullptr;
}

TScratchBorrow& TScratchBorrow::operator=(TScratchBorrow&& o) noexcept {
  if (this != &o) {
    Release();
    owner_ = o.owner_;
    view_ = o.view_;
    o.owner_ = nullptr;
    o.view_ = nullptr;
  }
  return *this;
}

TIEBitmap& TScratchBorrow::Picture() const { return view_->IEBitmap(); }

TImageEnProc& TScratchBorrow::Proc() const { return owner_->proc_; }

TImageEnIO& TScratchBorrow::IO() const {
  // The current layer may have changed since the last call.
  owner_->io_.AttachedIEBitmap(&view_->IEBitmap());
  return owner_->io_;
}

const TScratchBorrow& TScratchBorrow::Clean() const {
  TIELayerList& layers = view_->LayerList();
  while (layers.LayersCount() > 1) view_->LayersRemove(layers.LayersCount() - 1);
  view_->SetLayersCurrent(0);
  view_->Deselect();
  owner_->io_.Params() = TIOParams();
  return *this;
}

const TScratchBorrow& TScratchBorrow::Assign(const TIEBitmap& picture) const {
  view_->LayerList()[view_->LayersCurrent()].SetBitmap(picture, true);
  view_->Update();
  return *this;
}

void TScratchBorrow::Progress(int percent) const { view_->DoProgress(percent); }

void TScratchBorrow::Release() {
  if (!view_) return;
  view_ = nullptr;
  if (owner_) owner_->giveBack();
  owner_ = nullptr;
}

TScratchBorrow BorrowScratchView(const char* borrower) {
  if (!Snap_Form) Snap_Form = new TSnap_Form;  // hidden until the slide show
  return Snap_Form->Borrow(borrower);
}
