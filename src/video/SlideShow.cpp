#include "video/SlideShow.h"

#include <QVBoxLayout>

#include "imagepack/view/TImageEnView.h"

TSnap_Form* Snap_Form = nullptr;

TSnap_Form::TSnap_Form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Snap_Form"));
  setWindowTitle(QStringLiteral("Diashow"));
  snap_Timer1 = new vcl::TTimer(this, 15000, false);
  ImageEnView1 = new TImageEnView(this);
  ImageEnView1->setObjectName(QStringLiteral("ImageEnView1"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ImageEnView1);
  giveBack();
}

TScratchBorrow TSnap_Form::Borrow(const char* borrower) {
  const QString who = QString::fromLatin1(borrower ? borrower : "?");
  if (!holder_.isEmpty()) {
    // A command that processes events while it works must not have its
    // picture replaced by the next one.
    qWarning("scratch view: %s refused, %s holds it", qPrintable(who), qPrintable(holder_));
    return {};
  }
  if (!ImageEnView1) return {};
  holder_ = who;
  return TScratchBorrow(this, ImageEnView1);
}

void TSnap_Form::giveBack() {
  holder_.clear();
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
