/*
 * Keeps one image view in step with the clipboard. The constructor, the clipboard's change signal,
 * the timer, a mouse press and the delete button all end in ShowClipboard, which reads the picture
 * afresh and replaces the view's bitmap.
 */
#include "views/Clip_Unit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVBoxLayout>

#include "imagepack/view/TImageEnView.h"
#include "platform/ClipboardStore.h"

TClip_Form::TClip_Form(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Clip_Form"));
  setWindowTitle(QStringLiteral("Clipboard"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  resize(605, 412);
  auto* column = new QVBoxLayout(this);
  ImageEnView1 = new TImageEnView(this);
  ImageEnView1->setObjectName(QStringLiteral("ImageEnView1"));
  ImageEnView1->SetAutoFit(true);
  column->addWidget(ImageEnView1, 1);
  Loeschen_Button = new vcl::TButton(this, QStringLiteral("Löschen"));
  Loeschen_Button->setObjectName(QStringLiteral("Loeschen_Button"));
  vcl::SetTag(Loeschen_Button, 5030);
  column->addWidget(Loeschen_Button, 0, Qt::AlignRight);
  connect(Loeschen_Button, &QPushButton::clicked, this, [this] { Loeschen_ButtonClick(); });
  Timer1 = new vcl::TTimer(this, 1000, true);
  Timer1->OnTimer = [this] { ShowClipboard(); };
  // A change of the clipboard shows at once; the timer catches our own store.
  if (QClipboard* cb = QGuiApplication::clipboard())
    connect(cb, &QClipboard::dataChanged, this, [this] { ShowClipboard(); });
  ShowClipboard();
}

void TClip_Form::ShowClipboard() {
  const QImage img = platform::GetClipboardPicture();
  // With no picture a 1 x 1 bitmap takes the place of the old one, so the view does not go on
  // showing what has left the clipboard.
  ImageEnView1->IEBitmap() = img.isNull() ? TIEBitmap(1, 1) : TIEBitmap::FromQImage(img);
  ImageEnView1->Update();
}

void TClip_Form::Loeschen_ButtonClick() {
  platform::ClearClipboardPicture();
  ShowClipboard();
  // Called last, after the clear and the redraw; without a listener it is skipped.
  if (OnCleared) OnCleared();
}

void TClip_Form::mousePressEvent(QMouseEvent* e) {
  ShowClipboard();
  QDialog::mousePressEvent(e);
}
