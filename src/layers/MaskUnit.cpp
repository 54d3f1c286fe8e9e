/*
 * Shows a picture view that fills a stay-on-top tool window. The constructor enters the window in
 * the global MaskForm and restores its stored place, which closing writes again.
 */
#include "layers/MaskUnit.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include "forms/FormSettings.h"
#include "imagepack/view/TImageEnView.h"
#include "vcl/Graphics.h"

TMaskForm* MaskForm = nullptr;

TMaskForm::TMaskForm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  MaskForm = this;
  setObjectName(QStringLiteral("MaskForm"));
  setWindowTitle(QStringLiteral("MaskForm"));
  resize(530, 279);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  ImageEnView1 = new TImageEnView(this);
  ImageEnView1->setObjectName(QStringLiteral("ImageEnView1"));
  // Zoom and scroll with the mouse; no selection.
  ImageEnView1->SetMouseInteract(miZoom | miScroll);
  col->addWidget(ImageEnView1);
  forms::RW_FormPos(this, QStringLiteral("MaskForm"), true);
}

TMaskForm::~TMaskForm() {
  // A window created later has taken over the pointer, so it is cleared just when it still points
  // here.
  if (MaskForm == this) MaskForm = nullptr;
}

void TMaskForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Set at each showing, so a ViewCursor assigned after construction or a changed palette takes
  // effect the next time the window appears.
  ImageEnView1->SetBackground(vcl::FromQColor(palette().color(QPalette::Window)));
  ImageEnView1->SetViewCursor(ViewCursor);
}

void TMaskForm::closeEvent(QCloseEvent* e) {
  forms::RW_FormPos(this, QStringLiteral("MaskForm"), false);
  QWidget::closeEvent(e);
}

void TMaskForm::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}
